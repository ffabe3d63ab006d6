/*
 * Runs the pool manager through whole chapters: the tests send events to assets, let frames pass,
 * save and load, and then ask for chart states, log lines and the number of pending events. One
 * fixture starts the demo chapter as a new game before each test; the other writes small chapters
 * into a temporary folder and lets their Lua scripts call back into the pool manager through a
 * receiver. A chapter is loaded before a game state, because loading the state starts the charts
 * of the assets the chapter brought in. Pending events move on only with frames, so the tests
 * count frame times.
 */
#include "assets/cl_Asset.h"
#include "assets/cl_AssetLogic.h"
#include "assets/cl_AssetPool.h"
#include "assets/cl_CharacterPool.h"
#include "assets/cl_ItemPool.h"
#include "assets/cl_PoolManager.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/cl_ArgList.h"
#include "common/cl_ArgTable.h"
#include "common/cl_Command.h"
#include "common/cl_Logger.h"
#include "gui/ILoadingProgress.h"
#include "support/ArgumentText.h"
#include "support/AssetWorld.h"
#include "support/FunctionReceiver.h"
#include "support/MakeArgument.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Ids = std::vector<std::string>;

// The demo's first chapter, started as a new game; what its charts ask of the receiver "game" is noted as
// "<command> <arguments>".
class DemoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_world.LoadChapter(DemoChapterFolder());
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // half started game.
        ASSERT_TRUE(m_world.LoadGameState(DemoNewGameState()));
    }
    bool InState(const std::string& id, const std::string& state)
    {
        return m_world.Logic(id).IsInState(state);
    }
    cl_PoolManager& Pools() { return m_world.poolManager; }

    AssetWorld m_world;
    Ids m_gameCommands;
    // Declared last because it takes the script of m_world and its handler writes to
    // m_gameCommands: both have to exist before it and outlive it. It is in place before SetUp, so
    // commands sent while the new game starts are noted as well.
    FunctionReceiver m_game{m_world.script, "game",
                            [this](cl_Command& cmd)
                            {
                                std::string noted = cmd.m_name;
                                for (int index = 0; index < cmd.m_arguments.GetSize(); ++index)
                                    noted += " " + cmd.m_arguments.GetArg(index)->GetString();
                                m_gameCommands.push_back(noted);
                                return false;
                            }};
};

TEST_F(DemoTest, EveryDemoLogicStartsAndAnswersIsInState)
{
    // A chart can be in several states at once. The hero has to answer yes for four of them, not
    // just for the one entered last.
    const struct
    {
        const char* id;
        Ids states;
    } logics[] = {
        {"characters_hero", {"awake", "active", "standing", "calm"}},
        {"items_key", {"lying"}},
        {"items_door", {"door", "locked"}},
        {"scenes_tower", {"lit"}},
    };
    for (const auto& logic : logics)
    {
        ASSERT_TRUE(m_world.Logic(logic.id).HasStateChart()) << logic.id;
        for (const std::string& state : logic.states)
            EXPECT_TRUE(InState(logic.id, state)) << logic.id << " in " << state;
        // An id the chart does not have is simply a state it is not in. The counts below also show
        // that asking for it logs neither an error nor a warning.
        EXPECT_FALSE(InState(logic.id, "nowhere")) << logic.id;
    }
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 0u);
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 0u);
    EXPECT_EQ(m_gameCommands, Ids{"SetCurrentHint characters_hero texts_tower_hint"})
        << "the tower gives the hero a hint as the game starts";

    // Every pool read its share of the chapter.
    for (const char* id : {"items_lamp", "texts_key", "topics_tower", "topics_bye", "sequences_take_key"})
        EXPECT_NE(Pools().FindAsset(id), nullptr) << id;
    // Asks the sequence pool itself, so the sequence has to be stored there and not merely be
    // found by the manager's search over the pools.
    EXPECT_EQ(Pools().GetSequencePool()->FindAsset("sequences_take_key")->GetType(), "sequence");
    EXPECT_EQ(m_world.Logic("items_key").GetParam("owner"), "characters_hero");
}

TEST_F(DemoTest, TriggersRunAfterTheEventThatEnteredAState)
{
    // With a delay of 0 the event is handled before the call returns, so the new state can be
    // asked for without running a frame.
    Pools().SendToAsset(&m_world.Asset("items_key"), "character.Interact", MakeArgument("characters_hero"),
                        0.0f);
    EXPECT_TRUE(InState("items_key", "carried"));
    cl_Argument checks;
    // The counter is a field of the table _globals. The script copies it to a plain global first,
    // which GetGlobal can then read by its name.
    ASSERT_TRUE(m_world.script.ExecuteString("checks = _globals.key_checks"));
    ASSERT_TRUE(m_world.script.GetGlobal("checks", checks));
    // Exactly one check: the trigger has already run when SendToAsset returns, and it has not run
    // twice for the one event.
    EXPECT_EQ(checks.GetInt(), 1);
}

TEST_F(DemoTest, TaggedAssetsComePoolByPoolInIdOrder)
{
    // An asset has to carry every tag of the list: "tower" finds twelve assets, "portable tower"
    // only the key, which is one of the twelve. An empty list finds nothing rather than
    // everything. The items come before the scene because of the order of the pools, and within a
    // pool the ids are sorted.
    const struct
    {
        const char* tags;
        Ids ids;
    } cases[] = {
        {"tower",
         {"items_bell", "items_chest", "items_credits_scroll", "items_door", "items_hall_doorway",
          "items_key", "items_lamp", "items_noticeboard", "items_picture_frame", "items_torch",
          "items_wallmap", "scenes_tower"}},
        {"portable tower", {"items_key"}},
        {"player", {"characters_hero"}},
        {"", {}},
        {"tower  portable tower", {}}, // a double space makes one tag "portable tower" of the rest
    };
    for (const auto& c : cases)
    {
        // A new list for each case, so that no case depends on what GetTaggedAssets does with
        // entries already in it.
        Ids ids;
        Pools().GetTaggedAssets(c.tags, ids);
        EXPECT_EQ(ids, c.ids) << "'" << c.tags << "'";
    }
}

TEST_F(DemoTest, ADelayedEventFiresWhenItsDelayIsUsedUpInDefaultTime)
{
    Pools().SendToAsset(&m_world.Asset("items_key"), "character.Interact", MakeArgument("x"), 2.0f);
    // Three frames of 0.5 leave 1.5, 1.0 and then 0.5 of the delay. While the rest is above 0 the
    // event waits, so the key must still be lying after each of them.
    for (int frame = 1; frame <= 3; ++frame)
    {
        m_world.Frames(1, 0.5f);
        EXPECT_TRUE(InState("items_key", "lying")) << "frame " << frame;
    }
    m_world.Frames(1, 0.5f);
    EXPECT_TRUE(InState("items_key", "carried")) << "2.0 - 4 x 0.5 is not above 0";
}

TEST_F(DemoTest, NothingFiresWhileDefaultTimeStands)
{
    // A save may hold an event that is due at once.
    m_world.SaveGameState();
    // The record is put into the tree by hand, in the form a save writes. Its delay cannot be read
    // as a number, which must make the event due and not lose it.
    TiXmlElement* due = new TiXmlElement("delayedevent");
    due->SetAttribute("receiver", "items_key");
    due->SetAttribute("eventstring", "character.Interact");
    due->SetAttribute("delay", "not a number");
    // LinkEndChild hands the element over to the tree, which deletes it later; it must not be
    // deleted here.
    m_world.gameState.GetRoot()->LinkEndChild(due);
    // Reads the records from the tree into the pending events. The door's event is added after
    // that, so one event that is due and one that has to wait are pending together.
    Pools().NotifyGameStateLoaded(&m_world.gameState);
    Pools().SendToAssetDelayed("items_door", "character.Examine", MakeArgument(""), 0.5f);

    // With a time flow of 0 the default group gets no time from the ten frames, though their 5
    // seconds are ten times the door's delay. The key's event is due already and has to wait all
    // the same.
    m_world.gameTime.GetTimeGroup("default").timeFlow = 0.0f;
    m_world.Frames(10, 0.5f);
    EXPECT_TRUE(InState("items_key", "lying"));
    // An assert that fails raises a Lua error, and ExecuteString then does not return true. This
    // lets a test check a global without fetching it.
    EXPECT_EQ(m_world.script.ExecuteString("assert(_globals.door_examined == nil)"), true);

    m_world.gameTime.GetTimeGroup("default").timeFlow = 1.0f;
    // One frame is enough for both: the key's event was due, and the door's delay is used up by
    // 0.5 - 0.5 = 0.
    m_world.Frames(1, 0.5f);
    EXPECT_TRUE(InState("items_key", "carried"));
    EXPECT_TRUE(m_world.script.ExecuteString("assert(_globals.door_examined == 1)"));
}

TEST_F(DemoTest, DelayedOnceReplacesThePendingEventAndRestartsItsDelay)
{
    // At time 0 the first event is set for 1.0. The second replaces it at 0.5 and is set for 1.5.
    // So the key must still be lying at 1.0 and be carried at 1.5.
    Pools().SendToAssetDelayedOnce("items_key", "character.Interact", MakeArgument("first"), 1.0f);
    m_world.Frames(1, 0.5f);
    Pools().SendToAssetDelayedOnce("items_key", "character.Interact", MakeArgument("second"), 1.0f);
    // The two calls differ in their data and still leave one record: the receiver and the event
    // name decide what is replaced.
    EXPECT_EQ(m_world.PendingEvents(), 1u);
    m_world.Frames(1, 0.5f);
    EXPECT_TRUE(InState("items_key", "lying")) << "the first would have fired now";
    m_world.Frames(1, 0.5f);
    EXPECT_TRUE(InState("items_key", "carried"));
    EXPECT_EQ(m_world.PendingEvents(), 0u);

    // The key is carried at this point, and item.Used takes it out of that state. No frame
    // follows, so the change can only come from the call itself.
    Pools().SendToAssetDelayed("items_key", "item.Used", MakeArgument(""), -1.0f);
    EXPECT_FALSE(InState("items_key", "carried")) << "a delay below 0 sends at once";
}

TEST_F(DemoTest, FindAssetLooksAtCharactersBeforeItems)
{
    // An item with the hero's id. The item pool accepts it, since an id has to be unique only
    // within its pool; the pool owns the asset from then on.
    auto twin = std::make_unique<cl_Asset>();
    twin->SetId("characters_hero");
    ASSERT_TRUE(Pools().GetItemPool()->AddAsset(std::move(twin)));
    EXPECT_EQ(Pools().FindAsset("characters_hero")->GetPool(), Pools().GetCharacterPool());
    EXPECT_EQ(Pools().FindItemOrCharacter("characters_hero")->GetPool(), Pools().GetCharacterPool());
    EXPECT_EQ(Pools().FindItemOrCharacter("items_key")->GetPool(), Pools().GetItemPool());
    // The scene exists and has this id, but this search covers just the item and the character
    // pool.
    EXPECT_EQ(Pools().FindItemOrCharacter("scenes_tower"), nullptr);
    EXPECT_EQ(Pools().FindAsset("nobody"), nullptr);
}

// Stream printing leaves out line breaks and indents, so an expected element can be written as one
// line. A null element gives an empty string, so a missing element shows up as a failed comparison
// and not as a crash.
std::string Printed(const TiXmlElement* element)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    if (element)
        element->Accept(&printer);
    return printer.Str();
}

// Parses the save again and prints it without its databinding element. The document owns the
// elements, so the text has to be made before the function returns.
std::string WithoutGlobals(const std::string& gamestate)
{
    TiXmlDocument document;
    document.Parse(gamestate.c_str());
    TiXmlElement* root = document.RootElement();
    if (!root)
        return "(no tree)";
    if (TiXmlElement* globals = root->FirstChildElement("databinding"))
        root->RemoveChild(globals);
    return Printed(root);
}

// The hero asleep with a remembered walk in a cross mood, the key carried and three events pending.
TEST_F(DemoTest, ASaveAndALoadGiveTheSameStatesHistoriesAndPendingEvents)
{
    // The order matters: sleeping comes last, so that walking and cross are the states the hero
    // leaves, and the history has something to remember besides the start states.
    for (const char* event : {"character.Walk", "character.Annoy", "character.Sleep"})
        Pools().SendToAsset(&m_world.Asset("characters_hero"), event, MakeArgument(""), 0.0f);
    Pools().SendToAsset(&m_world.Asset("items_key"), "character.Interact", MakeArgument(""), 0.0f);
    // The three events carry an int, a string and a nested table, so that each kind has to pass
    // through the save. The text in the table holds an ampersand, which XML must escape.
    cl_Argument number;
    number.SetInt(7);
    cl_Argument table;
    table.SetTable();
    table.GetTable()->GetValue("who")->SetString("hero & co");
    table.GetTable()->GetValue("list")->SetList();
    table.GetTable()->GetValue("list")->GetList()->GetArg(-1)->SetDouble(0.25);
    Pools().SendToAssetDelayed("characters_hero", "character.Wake", number, 1.5f);
    Pools().SendToAssetDelayed("items_door", "character.UseItem", MakeArgument("items_key"), 3.0f);
    Pools().SendToAssetDelayed("items_door", "character.Examine", table, 4.0f);
    const std::string saved = m_world.SaveGameState();
    TiXmlElement* root = m_world.gameState.GetRoot();
    // The first record is the event queued first. Its data is written with a type, so that 7 can
    // come back as an int, and the delay is still the full 1.5 because no frame has passed.
    EXPECT_EQ(
        Printed(root->FirstChildElement("delayedevent")),
        "<delayedevent receiver=\"characters_hero\" eventstring=\"character.Wake\" eventdatatype=\"int\" "
        "eventdata=\"7\" delay=\"1.500000\" />");
    // The active state and the remembered ones are kept apart: asleep stands directly in the
    // logic, walking and cross inside the history that recalls them.
    EXPECT_EQ(
        Printed(m_world.gameState.GetLogicState("characters_hero")),
        "<logic idref=\"characters_hero\"><state stateid=\"asleep\" /><history stateid=\"awake_history\">"
        "<state stateid=\"walking\" /><state stateid=\"cross\" /></history></logic>");

    // A new game in between, then the save comes back.
    ASSERT_TRUE(m_world.LoadGameState(DemoNewGameState()));
    // Shows that the new game really replaced the states; otherwise the checks after the second
    // load could pass without anything being restored.
    EXPECT_TRUE(InState("characters_hero", "standing"));
    ASSERT_TRUE(m_world.LoadGameState(saved));
    EXPECT_EQ(m_world.gameState.GetRoot()->FirstChildElement("delayedevent"), nullptr)
        << "a load takes the events out of the tree";
    EXPECT_TRUE(InState("characters_hero", "asleep"));
    EXPECT_TRUE(InState("items_key", "carried"));
    // The globals are the binding's to keep (and the key's trigger counts every check, loads included).
    EXPECT_EQ(WithoutGlobals(m_world.SaveGameState()), WithoutGlobals(saved))
        << "the same states, histories, events";

    // Three frames of 0.5 use up the delay of 1.5, so the hero's restored Wake event fires. The
    // two events for the door, at 3.0 and 4.0, are still pending. Waking brings back the walk and
    // the mood from the history.
    m_world.Frames(3, 0.5f);
    EXPECT_TRUE(InState("characters_hero", "walking"));
    EXPECT_TRUE(InState("characters_hero", "cross")) << "woken as he fell asleep";
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 0u) << "the int data came back as an int";
}

// The key used up and the door walked through: both charts ran into a final state at their top level, which
// ends a chart. A load must not start them over, with the door locked again behind the hero.
TEST_F(DemoTest, ChartsThatRanToTheirEndStayEndedThroughASaveAndALoad)
{
    const auto send = [this](const char* id, const char* event, const char* data)
    { Pools().SendToAsset(&m_world.Asset(id), event, MakeArgument(data), 0.0f); };
    send("items_key", "character.Interact", "characters_hero");
    send("items_door", "character.UseItem", "items_key");
    send("items_key", "item.Used", "");
    send("items_door", "character.Interact", "characters_hero");
    send("items_door", "character.Enter", "characters_hero");
    ASSERT_TRUE(m_world.script.ExecuteString("assert(_globals.door == 'gone')"));
    // A chart that has ended has no active state, so the expected list is empty. The assertions
    // are fatal because the rest of the test means nothing unless both charts have ended before
    // the save.
    const Ids ended;
    ASSERT_EQ(m_world.Logic("items_door").GetActiveStateIds(), ended);
    ASSERT_EQ(m_world.Logic("items_key").GetActiveStateIds(), ended);
    const std::string saved = m_world.SaveGameState();

    // The new game starts both charts again, so only the load of the save can bring back their
    // end.
    ASSERT_TRUE(m_world.LoadGameState(DemoNewGameState()));
    ASSERT_TRUE(m_world.LoadGameState(saved));
    EXPECT_EQ(m_world.Logic("items_door").GetActiveStateIds(), ended);
    EXPECT_EQ(m_world.Logic("items_key").GetActiveStateIds(), ended);
    EXPECT_TRUE(m_world.script.ExecuteString("assert(_globals.door == 'gone')"))
        << "the door's first state ran its entry again";
    send("items_key", "character.Interact", "characters_hero");
    EXPECT_FALSE(InState("items_key", "carried")) << "an ended chart takes no events";
    // Prints just the logics element of a save. The globals and the other parts may differ between
    // two saves without a chart having changed.
    const auto logics = [](const std::string& gamestate)
    {
        TiXmlDocument document;
        document.Parse(gamestate.c_str());
        return Printed(document.RootElement() ? document.RootElement()->FirstChildElement("logics")
                                              : nullptr);
    };
    EXPECT_EQ(logics(m_world.SaveGameState()), logics(saved));

    // Once more, as a load after a load.
    ASSERT_TRUE(m_world.LoadGameState(m_world.SaveGameState()));
    EXPECT_EQ(m_world.Logic("items_door").GetActiveStateIds(), ended);
}

// A chapter of its own in a temporary folder. Lua reaches the pool manager through the test receiver:
// trace(text), send(id, event[, data]), once(id, event, delay), remove(id, event).
class ChapterTest : public testing::Test
{
protected:
    // Defined before a chapter is loaded, because charts may call these functions as soon as they
    // are entered. send leaves out its data when it is nil, so the receiver gets two arguments and
    // passes on an empty cl_Argument.
    ChapterTest()
    {
        m_world.script.ExecuteString(
            "function trace(text) sendcmd('test', 'trace', text) end\n"
            "function send(id, event, data) if data == nil then sendcmd('test', 'send', id, event)\n"
            "  else sendcmd('test', 'send', id, event, data) end end\n"
            "function once(id, event, delay) sendcmd('test', 'once', id, event, delay) end\n"
            "function remove(id, event) sendcmd('test', 'remove', id, event) end");
    }

    // Ends in a slash because callers append a file name directly, as in Folder("common") +
    // "items.xml".
    std::string Folder(const std::string& sub = "chapter") const { return m_folder.PathOf(sub) + "/"; }
    void Write(const std::string& relative, const std::string& text) const
    {
        m_folder.WriteFile(relative, text);
    }
    // An asset file chapter/<pool>/<id>.xml for an asset whose logic runs the chart text.
    void Charted(const std::string& pool, const std::string& id, const std::string& chart) const
    {
        // The asset names its chart relative to the chapter folder, so the file is written to
        // chapter/charts and referred to as charts/<id>.scxml.
        Write("chapter/charts/" + id + ".scxml", chart);
        Write("chapter/" + pool + "/" + id + ".xml",
              "<asset id=\"" + id + "\"><logic statechart=\"charts/" + id + ".scxml\"/></asset>");
    }
    void Start(const std::string& gamestate = "<gamestate/>")
    {
        m_world.LoadChapter(Folder());
        ASSERT_TRUE(m_world.LoadGameState(gamestate));
        // Drops what the charts traced while they started, so a test compares only what it causes
        // itself.
        m_trace.clear();
    }
    cl_PoolManager& Pools() { return m_world.poolManager; }

    TemporaryFolder m_folder;
    AssetWorld m_world;
    Ids m_trace;
    FunctionReceiver m_receiver{
        m_world.script, "test",
        [this](cl_Command& cmd)
        {
            const cl_ArgList& args = cmd.m_arguments;
            auto text = [&args](int index) { return args.GetArg(index)->GetString(); };
            if (cmd.m_name == "trace")
                m_trace.push_back(text(0));
            else if (cmd.m_name == "send")
            {
                // The data lives on this stack only; the chart may still need it after the send returns.
                const cl_Argument data = args.GetSize() > 2 ? *args.GetArg(2) : cl_Argument();
                // A script that runs during one send can call this again, so the handler may be
                // entered a second time before the first call has finished.
                Pools().SendToAsset(Pools().FindAsset(text(0)), text(1), data, 0.0f);
            }
            else if (cmd.m_name == "once")
                Pools().SendToAssetDelayedOnce(text(0), text(1), cl_Argument(),
                                               static_cast<float>(args.GetArg(2)->GetDouble()));
            else if (cmd.m_name == "remove")
                Pools().RemoveDelayedEvents(text(0), text(1));
            return true;
        }};
};

TEST_F(ChapterTest, EventDataOfNestedSendsStaysValid)
{
    Charted("items", "items_a", R"(<scxml initialstate="idle">
  <state id="idle">
    <transition event="go" target="busy"><script>
      send('items_a', 'self', 'queued data')
      send('items_b', 'inner', 'inner data')
      trace('a after: ' .. eventdata)
    </script></transition>
  </state>
  <state id="busy">
    <transition event="self"><script>trace('a self: ' .. eventdata)</script></transition>
  </state>
</scxml>)");
    Charted("items", "items_b", R"(<scxml initialstate="idle">
  <state id="idle"><transition event="inner"><script>trace('b: ' .. eventdata)</script></transition></state>
</scxml>)");
    Start();
    {
        // The data goes at the end of this block, and the trace is checked after that. items_a is
        // still handling "go" when it sends itself "self", so that event waits; items_b is idle
        // and handles "inner" at once. Back in items_a, eventdata must be the outer data again.
        auto outer = std::make_unique<cl_Argument>(MakeArgument("outer data"));
        Pools().SendToAsset(Pools().FindAsset("items_a"), "go", *outer, 0.0f);
    }
    EXPECT_EQ(m_trace, (Ids{"b: inner data", "a after: outer data", "a self: queued data"}))
        << "the event sent to the busy chart waited with its own data";
}

TEST_F(ChapterTest, AHandlerThatQueuesItsOwnEventAgainKeepsOneRecordPending)
{
    Charted("items", "items_clock", R"(<scxml initialstate="ticking">
  <state id="ticking"><transition event="tick"><script>trace('tick') once('items_clock', 'tick', 1.0)</script></transition></state>
</scxml>)");
    Start();
    Pools().SendToAssetDelayedOnce("items_clock", "tick", cl_Argument(), 1.0f);
    Ids frames;
    for (int frame = 1; frame <= 20; ++frame)
    {
        // Emptied before each frame, so that a trace afterwards means a tick in this very frame.
        m_trace.clear();
        m_world.Frames(1, 0.25f);
        if (!m_trace.empty())
            frames.push_back(std::to_string(frame));
        // The record that fired is gone and the one its handler queued is there, so the count is
        // neither 0 nor 2 in any frame.
        EXPECT_EQ(m_world.PendingEvents(), 1u) << "frame " << frame;
    }
    // The new record is visited in the walk that queued it, so it loses that frame's time at once.
    EXPECT_EQ(frames, (Ids{"4", "7", "10", "13", "16", "19"}));
}

// A clock ticking faster than the frames: were its new record sent in the walk that queued it, every
// tick would queue the next one within the same frame, and the frame would never end (here it stops by
// itself after 20 ticks).
TEST_F(ChapterTest, AnEventQueuedDuringTheWalkWaitsForTheNextFrameEvenWhenDue)
{
    Charted("items", "items_clock", R"(<scxml initialstate="ticking">
  <state id="ticking"><transition event="tick"><script>
    trace('tick') ticks = (ticks or 0) + 1
    if ticks ~= 20 then once('items_clock', 'tick', 0.1) end
  </script></transition></state>
</scxml>)");
    Start();
    Pools().SendToAssetDelayedOnce("items_clock", "tick", cl_Argument(), 0.1f);
    for (int frame = 1; frame <= 3; ++frame)
    {
        m_trace.clear();
        m_world.Frames(1, 0.25f);
        // A record queued during the walk is at 0.1 - 0.25 = -0.15 when the walk ends. It is due
        // but stays pending, and gives the one tick of the next frame.
        EXPECT_EQ(m_trace, Ids{"tick"}) << "frame " << frame;
        EXPECT_EQ(m_world.PendingEvents(), 1u) << "frame " << frame;
    }
}

TEST_F(ChapterTest, RecordsRemovedDuringTheWalkLeaveTheOthersCounted)
{
    Charted("items", "items_a", R"(<scxml initialstate="s">
  <state id="s">
    <transition event="go"><script>trace('go') remove('items_a', 'far')</script></transition>
    <transition event="later"><script>trace('later')</script></transition>
    <transition event="far"><script>trace('far')</script></transition>
  </state>
</scxml>)");
    Start();
    // Queued first, so that it stands before the other two. The script of "go" removes it in the
    // middle of the walk, and "later", due in the same frame, must be neither skipped nor sent
    // twice.
    Pools().SendToAssetDelayed("items_a", "far", cl_Argument(), 5.0f);
    Pools().SendToAssetDelayed("items_a", "go", cl_Argument(), 0.5f);
    Pools().SendToAssetDelayed("items_a", "later", cl_Argument(), 0.5f);
    m_world.Frames(1, 0.5f);
    EXPECT_EQ(m_trace, (Ids{"go", "later"}));
    EXPECT_EQ(m_world.PendingEvents(), 0u);
}

TEST_F(ChapterTest, ALoadStopsBindsRestoresAndStartsEveryPoolInTurn)
{
    const std::string chart = R"(<scxml initialstate="start">
  <state id="start">
    <onentry><script>trace('restore ' .. this .. ' sees ' .. tostring(_globals.mark))</script></onentry>
    <onexit><script>trace('stop ' .. this)</script></onexit>
    <transition event="game.Started"><script>trace('started ' .. this)</script></transition>
  </state>
</scxml>)";
    Charted("scenes", "scenes_b", chart);
    Charted("items", "items_a", chart);
    const std::string gamestate = R"(<gamestate><databinding><_globals I="S" V="T">
  <mark I="S" V="S">saved</mark></_globals></databinding></gamestate>)";
    // The pools take turns within each step: both charts are entered before either gets
    // game.Started, and items come before scenes each time.
    const Ids expected = {"restore items_a sees saved", "restore scenes_b sees saved", "started items_a",
                          "started scenes_b"};
    Start(gamestate);
    // Changes the global after the first load. If the second load entered the charts before it put
    // the globals back, they would trace "live" and not "saved".
    m_world.script.ExecuteString("_globals.mark = 'live'");
    ASSERT_TRUE(m_world.LoadGameState(gamestate));
    EXPECT_EQ(m_trace, expected) << "the stop runs no content; globals come back before the charts start";
}

class RecordingProgress final : public ILoadingProgress
{
public:
    void OnDataLoadStarted(int count) override { calls.push_back("begin " + std::to_string(count)); }
    void OnDataLoaded() override { calls.push_back("step"); }
    void OnDataLoadEnded() override { calls.push_back("end"); }
    Ids calls;
};

TEST_F(ChapterTest, AChapterSwitchReplacesTheAssetsChapterFirstThenCommon)
{
    Charted("items", "items_a", R"(<scxml initialstate="s"><state id="s">
  <onexit><script>trace('exit')</script></onexit></state></scxml>)");
    Write("chapter/items/shared.xml", "<asset id=\"items_shared\" name=\"chapter\"/>");
    Write("common/items.xml", "<assetpool><asset id=\"items_shared\" name=\"common\"/>"
                              "<asset id=\"items_common\"/></assetpool>");
    Write("other/texts.xml", "<assetpool><asset id=\"texts_other\"/></assetpool>");
    RecordingProgress progress;
    m_world.LoadChapter(Folder(), Folder("common"), &progress);
    // Starts the chart of items_a, so that the later switch deletes a chart that is running and
    // has content in its onexit.
    ASSERT_TRUE(m_world.LoadGameState("<gamestate/>"));

    // The number announced at the start must be the number of steps that follow, here ten, with a
    // single end after them.
    Ids expected = {"begin 10"};
    expected.insert(expected.end(), 10, "step");
    expected.push_back("end");
    EXPECT_EQ(progress.calls, expected);
    // The chapter is read before the common folder, so its asset keeps the id and the common one
    // is only logged as a duplicate.
    EXPECT_EQ(Pools().FindAsset("items_shared")->GetName(), "chapter");
    EXPECT_NE(Pools().FindAsset("items_common"), nullptr);
    EXPECT_TRUE(
        m_world.log.Contains("Duplicate asset id 'items_shared' in " + Folder("common") + "items.xml"));

    m_trace.clear();
    // The new chapter has no items_shared of its own, so this time the one from the common folder
    // is taken.
    m_world.LoadChapter(Folder("other"), Folder("common"));
    EXPECT_EQ(Pools().FindAsset("items_a"), nullptr);
    EXPECT_NE(Pools().FindAsset("texts_other"), nullptr);
    EXPECT_EQ(Pools().FindAsset("items_shared")->GetName(), "common");
    EXPECT_EQ(m_trace, Ids{}) << "deleted charts run no exit content";
}

TEST_F(ChapterTest, AClearedTreeIsLetGoOf)
{
    Charted("items", "items_a", R"(<scxml initialstate="s"><state id="s"/></scxml>)");
    Start();
    cl_AssetLogic& logic = m_world.Logic("items_a");
    // HasInteractionItem takes an asset, so this one stands in for the key. It belongs to no pool
    // and only its id counts.
    cl_Asset key;
    key.SetId("items_key");
    logic.AddInteractionItem("items_key", "");
    ASSERT_TRUE(logic.HasInteractionItem(&key));

    // The logic was bound to the tree that is cleared here. The calls that follow must neither
    // touch the old elements nor make new ones, so the item added next is not found.
    m_world.gameState.Clear();
    logic.AddInteractionItem("items_key", "");
    logic.SaveState();
    EXPECT_FALSE(logic.HasInteractionItem(&key));
    EXPECT_TRUE(logic.IsInState("s")) << "the chart runs on";
}

// Assets of two pools with one id share their logic's state (and, for an item and a character, the item
// state): a save keeps one chart's states for both, and only one of them gets the id's events.
TEST_F(ChapterTest, AnIdThatTwoPoolsShareIsLoggedWithBothFiles)
{
    Charted("items", "twin", R"(<scxml initialstate="lying"><state id="lying"/></scxml>)");
    Write("chapter/characters/twin.xml", "<asset id=\"twin\"/>");
    Write("common/texts.xml", "<assetpool><asset id=\"twin\"/><asset id=\"texts_single\"/></assetpool>");
    m_world.LoadChapter(Folder(), Folder("common"));

    const std::string item = Folder() + "items/twin.xml";
    // The messages name the files differently: the pool file of the common folder by its bare
    // name, the single asset file by its whole path. Both point to the item as the other owner of
    // the id.
    const std::string others[] = {"texts.xml (pool texts)",
                                  Folder() + "characters/twin.xml (pool characters)"};
    for (const std::string& other : others)
        EXPECT_TRUE(m_world.log.Contains("Asset id 'twin' of " + other + " is also the id of " + item +
                                             " (pool items)",
                                         cl_Logger::LEVEL_WARNING))
            << other;
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 2u) << "ids of one pool only are no fault";
}
} // namespace
