/*
 * Drives the real sequence player through play, queue, abort and skip calls and checks what
 * listeners, owners, Lua and the log get to see of it. Sequences are built from small XML texts,
 * mostly a timed wait and a script that appends a word to a Lua string, so that string shows which
 * actions ran and the listener's trace shows which runs started and ended. Time passes only when a
 * test draws frames or updates a layer itself, which is why many expectations name the exact
 * frame. Lua hooks let the owner call back into the player in the middle of its own notifications.
 * The later tests click on items of the demo game and follow the sequences the player picks or
 * makes up for them.
 */
#include "gamecomponents/cl_SequencePlayer.h"

#include "assets/cl_AssetLogic.h"
#include "assets/cl_CharacterAsset.h"
#include "assets/cl_ItemAsset.h"
#include "assets/sequences/cl_SeqAction.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/cl_Command.h"
#include "common/cl_Logger.h"
#include "common/cl_SyncManager.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_Inventory.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/scene/cl_SceneManager.h"
#include "statechart/StateChartTemplate.h"
#include "support/ArgumentText.h"
#include "support/AssetWorld.h"
#include "support/FunctionReceiver.h"
#include "support/HeadlessOgre.h"
#include "support/SceneDefinition.h"
#include "support/SequenceStandIns.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Notes what the player tells its listeners, "; " between the notes.
class RecordingPlayerListener final : public ISequencePlayerListener
{
public:
    void OnSequenceStarted(cl_SequenceAsset* sequence, int layer) override
    {
        Note("started " + sequence->GetId() + " " + std::to_string(layer));
    }
    void OnSequenceUninterruptible(cl_SequenceAsset* sequence) override
    {
        Note("uninterruptible " + sequence->GetId());
    }
    void OnSequenceAborted(cl_SequenceAsset* sequence) override { Note("aborted " + sequence->GetId()); }
    void OnSequenceFinished(cl_SequenceAsset* sequence) override { Note("finished " + sequence->GetId()); }

    // Swapping with an empty string hands the notes over and starts a new trace, so each
    // expectation sees only what happened since the one before it. An expected "" therefore means
    // that nothing was reported in between.
    std::string TakeTrace()
    {
        std::string taken;
        taken.swap(m_trace);
        return taken;
    }

private:
    // The separator goes in front of every note but the first, which gives "finished first;
    // started second 3" without a trailing "; ".
    void Note(const std::string& note) { m_trace += (m_trace.empty() ? "" : "; ") + note; }

    std::string m_trace;
};

// The demo's new game with the game components' real sequence player, a hero in the scene who is the
// current character, and an owner logic whose chart notes in the Lua string "heard" the sequence events
// it gets and then calls the Lua functions "onDone" and "onAbort" when they are set. Lua reaches the
// test's own sequences through the receiver "test": "play" and "enqueue" (name, layer), "abortall".
class PlayerTest : public testing::Test
{
protected:
    // The order matters: the chapter and its game state are loaded first, and both characters are
    // in the manager before the hero is made the current one. The log is cleared last, so that
    // tests counting or searching log lines find only their own.
    PlayerTest()
    {
        m_world.LoadChapter(DemoChapterFolder());
        EXPECT_TRUE(m_world.LoadGameState(DemoNewGameState()));
        m_scenes.CreateCurtain(nullptr, nullptr);
        m_characters.AddCharacter(
            std::make_unique<cl_Character>(m_ogre.SceneManager(), nullptr, "characters_hero"));
        m_characters.AddCharacter(
            std::make_unique<cl_Character>(m_ogre.SceneManager(), nullptr, "characters_keeper"));
        m_hub.SetCurrentCharacter("characters_hero");
        m_owner.Start();
        // Both strings must exist before a script action or the owner's chart appends to them,
        // because Lua raises an error when it concatenates nil.
        EXPECT_TRUE(m_world.script.ExecuteString("heard = '' order = ''"));
        Player().AddListener(&m_listener);
        m_world.log.Clear();
    }
    // The listener is declared after m_hub and so is destroyed before the player. It has to be
    // taken off here, or the player would be left with a pointer to a dead object.
    ~PlayerTest() override { Player().RemoveListener(&m_listener); }

    cl_SequencePlayer& Player() { return m_hub.GetSequencePlayer(); }
    // A sequence of the test read from its actions' XML text, owned by m_owner, named id.
    cl_SequenceAsset& Make(const std::string& id, const std::string& actions)
    {
        std::unique_ptr<cl_SequenceAsset> sequence = ReadSequence(
            *m_world.poolManager.GetSequencePool(), "<asset id='" + id + "'>" + actions + "</asset>");
        sequence->SetOwnerLogic(&m_owner);
        // The reference is taken before the pointer moves into the map. The asset itself stays
        // where it is on the heap, so the reference holds until the id is made again.
        cl_SequenceAsset& made = *sequence;
        // Making an id a second time destroys the sequence that had it. A test that does so must
        // first get the old one out of the player, as the loop over the owners' hooks does with
        // AbortAll.
        m_sequences[id] = std::move(sequence);
        return made;
    }
    // A script action that appends word to the Lua string "order".
    static std::string Note(const std::string& word)
    {
        return "<action type='ScriptAction'>order = order .. '" + word + " '</action>";
    }
    static std::string Wait(float seconds)
    {
        return "<action type='WaitAction' duration='" + std::to_string(seconds) + "'/>";
    }
    // The text begins with the Lua type, as in "string first second ", "int 1" or "bool true", so
    // an expectation checks the type along with the value.
    static std::string Lua(const std::string& expression) { return ReturnedText("return " + expression); }
    // At the default of 0.5 s a frame, a Wait(1.0f) is still running after one frame and ends in
    // the second.
    void Frames(int count, float dt = 0.5f) { m_world.Frames(count, dt); }
    cl_ItemAsset& Item(const std::string& id) { return dynamic_cast<cl_ItemAsset&>(m_world.Asset(id)); }
    // Gives the type names of the foreground's actions in their order, with a space between them.
    // The result is empty both without a front sequence and for one that has no actions.
    std::string FrontTypes()
    {
        const cl_SequenceAsset* front = Player().GetFrontSequence(cl_SequencePlayer::FOREGROUND);
        std::string types;
        if (!front)
            return types;
        for (const auto& action : front->GetActions())
            types += (types.empty() ? "" : " ") + action->GetTypeName();
        return types;
    }

    // Lets Lua hooks call the player while it is still busy notifying. "abortall" carries no
    // arguments and so is handled before any are read; of the rest, whatever is not "play"
    // enqueues.
    bool RunTestCommand(cl_Command& cmd)
    {
        if (cmd.m_name == "abortall")
        {
            Player().AbortAll();
            return true;
        }
        // A name that was not made through Make throws std::out_of_range here, so a hook may only
        // name sequences its test has already built.
        cl_SequenceAsset& sequence = *m_sequences.at(cmd.m_arguments.GetArg(0)->GetString());
        const int layer = cmd.m_arguments.GetArg(1)->GetInt();
        if (cmd.m_name == "play")
            Player().PlaySequence(&sequence, layer, false);
        else
            Player().EnqueueSequence(&sequence, layer, false);
        return true;
    }

    // The script system in here is handed to the managers, the hub and the receiver below. It must
    // stay declared ahead of them, so that it is built before them and destroyed after them.
    AssetWorld m_world;
    HeadlessOgre m_ogre;
    cl_SyncManager m_sync;
    cl_SceneManager m_scenes{m_world.script};
    cl_CharacterManager m_characters{m_world.script};
    cl_GameComponents m_hub{m_world.script};
    RecordingPlayerListener m_listener;
    std::map<std::string, std::unique_ptr<cl_SequenceAsset>> m_sequences;
    FunctionReceiver m_test{m_world.script, "test", [this](cl_Command& cmd) { return RunTestCommand(cmd); }};
    // The transitions name no target, so the chart stays in its one state and hears every further
    // event. The word goes into "heard" before the hook runs, which keeps the words in the order
    // of the events even when the hook causes another one.
    cl_AssetLogic m_owner{
        StateChartTemplate::LoadFromText(
            "<scxml initialstate='s'><state id='s'>"
            "<transition event='sequence.Done'><script>heard = heard .. 'Done ' if onDone then onDone() end"
            "</script></transition><transition event='sequence.Abort'><script>heard = heard .. 'Abort ' "
            "if onAbort then onAbort() end</script></transition></state></scxml>",
            "owner.scxml"),
        "owner"};
};
} // namespace

// With frames of 0.5 s, the wait of 1.0 s is half over after the first frame. In the second it
// ends, "first" is written, the sequence finishes and the next one starts, all before the frame is
// over.
TEST_F(PlayerTest, AnEmptyLayerStartsAtOnceAndTheNextStartsInTheFrameTheFrontFinishes)
{
    cl_SequenceAsset& first = Make("first", Wait(1.0f) + Note("first"));
    cl_SequenceAsset& second = Make("second", Note("second"));
    Player().EnqueueSequence(&first, 3, false);
    EXPECT_EQ(m_listener.TakeTrace(), "started first 3");
    Player().EnqueueSequence(&second, 3, false);
    EXPECT_EQ(m_listener.TakeTrace(), "");
    Frames(1);
    EXPECT_EQ(m_listener.TakeTrace(), "");
    Frames(1);
    EXPECT_EQ(m_listener.TakeTrace(), "finished first; started second 3");
    // The second sequence's script has already run in the frame that started it, although its end
    // is only reported one frame later.
    EXPECT_EQ(Lua("order"), "string first second ");
    Frames(1);
    EXPECT_EQ(m_listener.TakeTrace(), "finished second");
    EXPECT_EQ(Player().GetFrontSequence(3), nullptr);
    EXPECT_EQ(Lua("heard"), "string Done Done ");
}

TEST_F(PlayerTest, PlayingWhatPlaysChangesNothingAndAnotherSequenceReplacesTheLayer)
{
    cl_SequenceAsset& first = Make("first", Wait(1.0f));
    cl_SequenceAsset& queued = Make("queued", Note("queued"));
    cl_SequenceAsset& other = Make("other", Wait(1.0f));
    Player().PlaySequence(&first, -1, false);
    Frames(1);
    // The sequence is 0.5 s into its 1.0 s here. If this call started it anew, it would still be
    // waiting after the next frame instead of finishing in it.
    Player().PlaySequence(&first, -1, false);
    EXPECT_EQ(m_listener.TakeTrace(), "started first -1");
    Frames(1);
    EXPECT_EQ(m_listener.TakeTrace(), "finished first") << "the run went on";
    // Without actions the sequence stays at the front until the next update, and nothing in it
    // changes whether the foreground may be interrupted. What is read below can thus only come
    // from the two calls.
    cl_SequenceAsset& empty = Make("empty", "");
    Player().PlaySequence(&empty, -1, true);
    // The run began as interruptible through the true above. This false would show in the check
    // that follows if a call for the sequence already playing took over any of its arguments.
    Player().PlaySequence(&empty, -1, false);
    EXPECT_TRUE(Player().IsForegroundInterruptible()) << "not even the flag changed";
    Frames(1);
    m_listener.TakeTrace();

    Player().PlaySequence(&first, -1, false);
    Player().EnqueueSequence(&queued, -1, false);
    Player().PlaySequence(&other, -1, false);
    EXPECT_EQ(m_listener.TakeTrace(), "started first -1; aborted first; started other -1");
    EXPECT_TRUE(m_world.log.Contains("PlaySequence of 'other' aborted the playback of sequence 'first'.",
                                     cl_Logger::LEVEL_WARNING));
    // Four frames are 2 s, twice what "other" needs. A queued sequence that had survived the
    // replacement would have had time to run and write its word.
    Frames(4);
    EXPECT_EQ(m_listener.TakeTrace(), "finished other");
    EXPECT_EQ(Lua("order"), "string ") << "the queued sequence went without a word";
    // In order: "first" done, "empty" done, "first" aborted, "other" done. The dropped "queued"
    // adds nothing, since its owner hears only of runs that had started.
    EXPECT_EQ(Lua("heard"), "string Done Done Abort Done ");
}

// The player recognises the playing sequence by its id and not by its address: another object
// called "first" counts as the one already playing, while "First" is a different sequence and
// replaces it.
TEST_F(PlayerTest, ACopyOfThePlayingSequenceIsNotPlayedAndIdsDifferingInCaseAreOthers)
{
    cl_SequenceAsset& first = Make("first", Wait(1.0f));
    const std::unique_ptr<cl_SequenceAsset> copy = ReadSequence(
        *m_world.poolManager.GetSequencePool(), "<asset id='first'>" + Note("copy") + "</asset>");
    copy->SetOwnerLogic(&m_owner);
    Player().PlaySequence(&first, -1, false);
    // Had the copy been played, its script would have added "copy " to the string checked at the
    // end.
    Player().PlaySequence(copy.get(), -1, false);
    EXPECT_EQ(m_listener.TakeTrace(), "started first -1");
    cl_SequenceAsset& capital = Make("First", Note("capital"));
    Player().PlaySequence(&capital, -1, false);
    EXPECT_EQ(m_listener.TakeTrace(), "aborted first; started First -1");
    Frames(1);
    EXPECT_EQ(Lua("order"), "string capital ");
}

TEST_F(PlayerTest, AbortsAreCarriedOutAtTheLayersUpdateAndARequestIsCancelledByQueuingTheFront)
{
    cl_SequenceAsset& first = Make("first", Wait(1.0f));
    cl_SequenceAsset& next = Make("next", Wait(1.0f));
    Player().PlaySequence(&first, -1, true);
    Player().EnqueueSequence(&next, -1, true);
    // This only notes the wish to abort. Enqueuing the sequence that is at the front takes the
    // wish back, so the update after it finds nothing to abort.
    Player().RequestAbortForeground();
    Player().EnqueueSequence(&first, -1, true);
    // The layer is updated directly instead of through a frame, so neither wait of 1.0 s comes any
    // closer to its end and only the requests can change what plays.
    Player().UpdateLayer(-1);
    EXPECT_EQ(m_listener.TakeTrace(), "started first -1; uninterruptible first") << "the abort was cancelled";

    Player().RequestAbortForeground();
    EXPECT_EQ(m_listener.TakeTrace(), "");
    Player().UpdateLayer(-1);
    // One update both carries out the abort and starts the next in the queue. AbortSequence below
    // needs no update: its notice is there as soon as the call returns.
    EXPECT_EQ(m_listener.TakeTrace(), "aborted first; started next -1; uninterruptible next");

    Player().AbortSequence(-1);
    EXPECT_EQ(m_listener.TakeTrace(), "aborted next");
    EXPECT_FALSE(Player().IsForegroundPlaying());
    EXPECT_EQ(Lua("heard"), "string Abort Abort ");
}

TEST_F(PlayerTest, AbortSequenceLeavesTheNextToTheLayersUpdateAndAbortAllForgetsEveryQueue)
{
    Player().PlaySequence(&Make("a", Wait(1.0f)), 2, false);
    Player().EnqueueSequence(&Make("b", Wait(1.0f)), 2, false);
    Player().PlaySequence(&Make("c", Wait(1.0f)), -1, false);
    EXPECT_EQ(Player().GetSequenceCaller(2), &m_owner);
    EXPECT_EQ(Player().GetSequenceCaller(7), nullptr) << "a layer never used";
    Player().AbortSequence(2);
    EXPECT_EQ(m_listener.TakeTrace(), "started a 2; started c -1; aborted a");
    // A short frame is enough to start "b", and at 0.1 s it leaves "b" far from the end of its
    // wait, so AbortAll still finds it playing.
    Frames(1, 0.1f);
    EXPECT_EQ(m_listener.TakeTrace(), "started b 2") << "at the layer's next update";

    Player().AbortAll();
    // The foreground, layer -1, is aborted before layer 2, although the sequence on layer 2 was
    // the first to be played.
    EXPECT_EQ(m_listener.TakeTrace(), "aborted c; aborted b");
    EXPECT_FALSE(Player().IsForegroundPlaying());
    EXPECT_EQ(Player().GetFrontSequence(2), nullptr);
    // A foreground on which nothing plays counts as interruptible, even though "c" had been
    // started with false.
    EXPECT_TRUE(Player().IsForegroundInterruptible());
}

TEST_F(PlayerTest, OwnersMayPlayQueueAndAbortFromTheEventsOfTheirSequences)
{
    const struct
    {
        const char* name;
        // Most hooks clear themselves before they act, as they would otherwise run again at the
        // end of the sequence they start. The one that repeats A counts instead: runs goes from 1
        // to 2 to 3 and then stops, which makes three runs in all.
        const char* hook; // Lua run before
        // "frames" draws four frames of 0.1 s; anything else calls AbortAll with no frame drawn.
        const char* operation;
        const char* trace;
        const char* order;
    } cases[] = {
        {"another sequence from the end",
         "onDone = function() onDone = nil sendcmd('test', 'play', 'B', -1) end", "frames",
         "finished A; started B -1; finished B", "string A B "},
        {"the same sequence again from its end",
         "runs = 1 onDone = function() if runs < 3 then runs = runs + 1 sendcmd('test', 'play', 'A', -1) end "
         "end",
         "frames", "finished A; started A -1; finished A; started A -1; finished A", "string A A A "},
        {"queued from the end", "onDone = function() onDone = nil sendcmd('test', 'enqueue', 'B', -1) end",
         "frames", "finished A; started B -1; finished B", "string A B "},
        {"everything aborted from the end",
         "onDone = function() onDone = nil sendcmd('test', 'abortall') end", "frames",
         "finished A; aborted W", "string A "},
        {"a sequence played while everything is aborted",
         "onAbort = function() sendcmd('test', 'play', 'B', 2) end", "abortall", "aborted A; aborted W",
         "string A "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_world.script.ExecuteString("order = '' onDone = nil onAbort = nil"));
        cl_SequenceAsset& a = Make("A", Note("A"));
        Make("B", Note("B"));
        // A's script runs within this call, so "A " is in the string even in the case that draws
        // no frames. Its end is only reported in the next frame, which leaves time to set the hook
        // first.
        Player().PlaySequence(&a, -1, false);
        // A bystander on another layer: its 60 s outlast the 0.4 s of frames, so it turns up in a
        // trace only when everything is aborted.
        Player().PlaySequence(&Make("W", Wait(60.0f)), 5, false);
        ASSERT_TRUE(m_world.script.ExecuteString(c.hook));
        m_listener.TakeTrace();
        if (std::string(c.operation) == "frames")
            Frames(4, 0.1f);
        else
            Player().AbortAll();
        EXPECT_EQ(m_listener.TakeTrace(), c.trace);
        EXPECT_EQ(Lua("order"), c.order);
        // W still waits after the cases that aborted nothing. The next pass makes A, B and W anew
        // and destroys the old ones, so the player has to let go of them first.
        Player().AbortAll();
    }
    EXPECT_TRUE(m_world.log.Contains("Sequence 'B' is not played: every sequence is being aborted.",
                                     cl_Logger::LEVEL_WARNING));
}

TEST_F(PlayerTest, ASequenceEndedWhileItsActionsRunKeepsThemUntilTheyAreDone)
{
    // A script ends the sequence it runs in and sends it a new definition: the actions still on the stack,
    // and those the skip has yet to move on, must outlive it. Once nothing of it runs, a definition is taken.
    ASSERT_TRUE(m_world.script.ExecuteString(
        R"(definition = "<asset><action type='ScriptAction'>order = order .. 'new '</action></asset>")"));
    // The same command runs inside the sequence, where it must be refused, and again from the test
    // once the sequence is over, where it must be taken. It reads the Lua globals "sequence" and
    // "definition".
    const std::string redefine = "sendcmd('poolmanager', 'SetAsset', sequence, definition)";
    const std::string abort = "sendcmd('game', 'AbortSequence', -1) ";
    const struct
    {
        const char* name;
        std::string actions;
        std::string onAbort; // run by the owner as it hears the abort
        bool skip;           // else the sequence is only played
    } cases[] = {
        {"by its own script", "<action type='ScriptAction'>" + abort + redefine + "</action>" + Note("old"),
         "", false},
        {"by its owner hearing the abort", "<action type='ScriptAction'>" + abort + "</action>" + Note("old"),
         "onAbort = function() onAbort = nil " + redefine + " end", false},
        {"by the end of an action the skip moves on, before the next one",
         "<action id='first' type='OnScreenTextAction' textref='texts_key'/>"
         "<action id='second' type='OnScreenTextAction' textref='texts_key'/><action id='end' "
         "type='ScriptAction'>" +
             abort + redefine +
             "</action><tarqstructure start='first'>"
             "<trigger type='OnStart'><input actionid='first'/><output listenerid='second'/></trigger>"
             "<trigger type='OnDone'><input actionid='first'/><output listenerid='end'/></trigger>"
             "</tarqstructure>",
         "", true},
    };
    cl_SequencePool& pool = *m_world.poolManager.GetSequencePool();
    // The pool holds on to each case's sequence, so every case needs an id of its own:
    // sequences_redefined_0, then _1, then _2.
    int number = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string id = "sequences_redefined_" + std::to_string(number++);
        // The sequence goes into the pool and not into m_sequences, because SetAsset finds its
        // asset by the id known to the pool manager.
        ASSERT_TRUE(pool.AddAsset(ReadSequence(pool, "<asset id='" + id + "'>" + c.actions + "</asset>")));
        auto& sequence = dynamic_cast<cl_SequenceAsset&>(m_world.Asset(id));
        // The owner has to be set for the abort to reach the onAbort hook, on which the second
        // case depends.
        sequence.SetOwnerLogic(&m_owner);
        ASSERT_TRUE(
            m_world.script.ExecuteString("order = '' onAbort = nil sequence = '" + id + "' " + c.onAbort));
        m_world.log.Clear();

        Player().PlaySequence(&sequence, -1, false);
        if (c.skip)
            Player().SkipForeground();
        Frames(2, 0.1f);

        EXPECT_FALSE(Player().IsForegroundPlaying());
        EXPECT_EQ(Lua("order"), "string ") << "nothing of the sequence ran after its end";
        EXPECT_TRUE(m_world.log.Contains(
            "Sequence '" + id + "' is under way; its new definition is not taken.", cl_Logger::LEVEL_ERROR));
        ASSERT_TRUE(m_world.script.ExecuteString(redefine));
        // The original definitions had two or three actions, so a single one shows that the new
        // definition replaced them. It was taken into the same object, which is why the reference
        // from before can be played again.
        ASSERT_EQ(sequence.GetActions().size(), 1u);
        Player().PlaySequence(&sequence, -1, false);
        Frames(1, 0.1f);
        EXPECT_EQ(Lua("order"), "string new ");
        EXPECT_FALSE(Player().IsForegroundPlaying());
    }
}

TEST_F(PlayerTest, TheFlagsOfCharacterAndItemDecideWhetherAClickPlays)
{
    // The refusal has no actions and so stays at the front until the next update, where it can be
    // examined right after the click. The reference is taken before the pool becomes its owner.
    auto refusal = std::make_unique<cl_SequenceAsset>();
    refusal->SetId("sequences_refuse");
    cl_SequenceAsset& refuse = *refusal;
    ASSERT_TRUE(m_world.poolManager.GetSequencePool()->AddAsset(std::move(refusal)));
    // With both flags set, one common bit is enough: 6 & 4 is 4 and plays, 2 & 4 is 0 and refuses.
    // Character flags of 0 ask for nothing, while item flags of 0 refuse a character that has
    // some. In 0x10004 the bit 0x10000 rules out the click altogether, so not even the refusal
    // plays, although 4 & 0x10004 shares a bit.
    const struct
    {
        const char* name;
        int characterFlags;
        int itemFlags;
        bool refusalSequence;
        const char* played;
    } cases[] = {
        {"no flags", 0, 0, true, "sequences_take_key"},
        {"a shared bit", 6, 4, true, "sequences_take_key"},
        {"the item's flags only", 0, 4, true, "sequences_take_key"},
        {"the character's flags only: no shared bit", 2, 0, true, "sequences_refuse"},
        {"no shared bit: the refusal", 2, 4, true, "sequences_refuse"},
        {"no shared bit and no refusal sequence", 2, 4, false, ""},
        {"the item allows no interaction", 0, 0x10004, true, ""},
        {"no interaction beats a shared bit", 4, 0x10004, true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Loading must also take the previous case's sequence off the foreground, or the cases
        // that expect none would find the one before them.
        ASSERT_TRUE(m_world.LoadGameState(DemoNewGameState()));
        auto& hero = dynamic_cast<cl_CharacterAsset&>(m_world.Asset("characters_hero"));
        hero.SetInteractionFlags(c.characterFlags);
        hero.SetForbiddenInteractSequence(c.refusalSequence ? "sequences_refuse" : "none");
        Item("items_key").SetInteractionFlags(c.itemFlags);
        m_listener.TakeTrace();
        Player().VisualizeInteraction(&Item("items_key"), nullptr);
        const cl_SequenceAsset* front = Player().GetFrontSequence(-1);
        EXPECT_EQ(front ? front->GetId() : "", c.played);
        if (front == &refuse)
        {
            // The refusal is played in the name of the character and not of the item clicked: its
            // events go to the hero's logic, and it has neither a target nor an interaction as its
            // caller.
            EXPECT_EQ(refuse.GetOwnerLogic(), hero.GetLogic());
            EXPECT_EQ(refuse.GetCallerName(), "none");
            EXPECT_EQ(refuse.GetInteractionTarget(), nullptr);
            EXPECT_TRUE(refuse.IsBlocking());
            EXPECT_FALSE(refuse.IsInterruptible());
        }
    }
}

TEST_F(PlayerTest, AClickWithoutSequenceGetsADefaultOne)
{
    const struct
    {
        const char* name;
        const char* mode;
        bool carried;
        bool held;
        // The types of the actions in the sequence made up for the click, in order. It is empty
        // when no sequence is made, as for a held item the lamp has no use for.
        const char* actions;
        bool exitArmed;
        // Where the character is to walk out and come in.
        const char* location;
        const char* log;
    } cases[] = {
        {"a walk first", "look", false, false, "MoveToInteractionTargetAction AutoInteractionAction", false,
         "undefined", "'look' :: 'items_lamp'"},
        {"no walk to what the character carries", "look", true, false, "AutoInteractionAction", false,
         "undefined", "'look' :: 'items_lamp'"},
        {"a leave arms the exit at the lamp", "leave", false, false, "AutoInteractionAction", true,
         "items_lamp", "'leave' :: 'items_lamp'"},
        {"a carried exit leads nowhere", "leave", true, false, "AutoInteractionAction", false, "undefined",
         "'leave' :: 'items_lamp'"},
        {"a use is the data's mistake", "use", false, false, "AutoInteractionAction", false, "undefined",
         "Empty Use-Sequence created for item 'items_lamp'!"},
        {"a held item the lamp does not take", "look", false, true, "", false, "undefined", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_world.LoadGameState(DemoNewGameState()));
        // The exit and its location belong to the scene manager, which lives through all the
        // cases, so an exit armed by one "leave" would still be armed in the next case.
        m_scenes.SetExitArmed(false);
        m_scenes.SetLocation("undefined");
        m_world.log.Clear();
        cl_ItemAsset& lamp = Item("items_lamp");
        lamp.SetInteractionMode(c.mode);
        if (c.carried)
            m_hub.GetInventory().AddItem("items_lamp", "characters_hero");
        Player().VisualizeInteraction(&lamp, c.held ? &Item("items_key") : nullptr);
        EXPECT_EQ(FrontTypes(), c.actions);
        EXPECT_EQ(m_scenes.IsExitArmed(), c.exitArmed);
        EXPECT_EQ(m_scenes.GetLocation(), c.location);
        if (*c.log)
        {
            EXPECT_TRUE(m_world.log.Contains(c.log));
        }
        // The case with the held item leaves no front sequence, so there is nothing to examine. In
        // the others the events go to the lamp's logic and the mode of the click is the caller's
        // name.
        if (const cl_SequenceAsset* front = Player().GetFrontSequence(-1))
        {
            EXPECT_EQ(front->GetInteractionTarget(), &lamp);
            EXPECT_EQ(front->GetCallerName(), c.mode);
            EXPECT_EQ(front->GetOwnerLogic(), lamp.GetLogic());
        }
    }
}

TEST_F(PlayerTest, AWalkKeepsTheForegroundInterruptibleUntilTheInteractionBegins)
{
    Item("items_lamp").SetInteractionMode("look");
    m_listener.TakeTrace();
    Player().VisualizeInteraction(&Item("items_lamp"), nullptr);
    // The sequence made up for the click has no id, hence the two spaces after "started". With no
    // scene to walk in, the walk ends at once, so the interaction begins and the notice comes
    // within the same call.
    EXPECT_EQ(m_listener.TakeTrace(), "started  -1; uninterruptible ");
    EXPECT_FALSE(Player().IsForegroundInterruptible());
}

TEST_F(PlayerTest, UsedByAndExamineTraceAndPlayTheirSequences)
{
    m_world.log.Clear();
    Player().VisualizeInteraction(&Item("items_door"), &Item("items_key"));
    const cl_SequenceAsset* front = Player().GetFrontSequence(-1);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetId(), "sequences_unlock_door");
    EXPECT_EQ(front->GetCallerName(), "used_by");
    EXPECT_EQ(front->GetUsedItem(), &Item("items_key"));
    EXPECT_TRUE(m_world.log.Contains("'used_by' :: 'items_door' with 'items_key'", cl_Logger::TOPIC_DIALOG));

    // The lamp has no look of its own: it hears "examine" at once. The door has its own look.
    const struct
    {
        const char* item;
        const char* types;
        // Whether the sequence is over after one frame of 0.5 s: the lamp's single action is,
        // while the door's spoken line is still going on.
        bool endsAtOnce;
    } looks[] = {{"items_lamp", "AutoInteractionAction", true}, {"items_door", "SpeachAction", false}};
    for (const auto& look : looks)
    {
        SCOPED_TRACE(look.item);
        // Clears the sequence left by the step before, so that the front read below is the one
        // Examine has just played.
        Player().AbortAll();
        Player().Examine(&Item(look.item));
        front = Player().GetFrontSequence(-1);
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(FrontTypes(), look.types);
        EXPECT_EQ(front->GetCallerName(), "examine");
        EXPECT_TRUE(
            m_world.log.Contains(std::string("'examine' :: '") + look.item + "'", cl_Logger::TOPIC_DIALOG));
        Frames(1);
        EXPECT_EQ(Player().IsForegroundPlaying(), !look.endsAtOnce);
    }
}

TEST_F(PlayerTest, ABlockingRunHoldsTheBusyCountOfTheCharacterItWasTakenFrom)
{
    cl_Character& hero = *m_characters.GetCharacter("characters_hero");
    cl_Character& keeper = *m_characters.GetCharacter("characters_keeper");
    cl_SequenceAsset& blocking = Make("blocking", Wait(1.0f));
    blocking.SetBlocking(true);

    Player().PlaySequence(&blocking, -1, false);
    EXPECT_EQ(hero.GetBusyCount(), 1);
    Player().AbortSequence(-1);
    EXPECT_EQ(hero.GetBusyCount(), 0) << "given back at the abort";
    Player().PlaySequence(&blocking, -1, false);
    // Playing the sequence that already plays starts no new run, so it must not take a second
    // count: one end could give back only one of the two.
    Player().PlaySequence(&blocking, -1, false);
    EXPECT_EQ(hero.GetBusyCount(), 1) << "counted once per run";

    // Changing the current character in the middle of a run moves the count along: the hero drops
    // to 0 and the keeper has 1 until the wait ends two frames later.
    m_hub.SetCurrentCharacter("characters_keeper");
    EXPECT_EQ(keeper.GetBusyCount(), 1);
    Frames(2);
    EXPECT_EQ(hero.GetBusyCount(), 0);
    EXPECT_EQ(keeper.GetBusyCount(), 0) << "given back to the character the count was handed to";

    Player().PlaySequence(&blocking, -1, false);
    // No character has this id, so there is nobody to move the count to and it stays with the
    // keeper. When the run ends, the current character is no help in finding him; the player has
    // to remember whom it counted.
    m_hub.SetCurrentCharacter("characters_nobody");
    EXPECT_EQ(keeper.GetBusyCount(), 1) << "no character took the count over";
    Frames(2);
    EXPECT_EQ(keeper.GetBusyCount(), 0) << "the character it was taken from, not whoever is current";
}

TEST_F(PlayerTest, ADemoClickOnTheKeyPutsItIntoTheHerosPocket)
{
    m_hub.SetMouseOverObject(&Item("items_key"));
    // The click follows the way the game takes: the object under the mouse is set first, and
    // Interact then plays the sequence for it. One frame is enough here because the walk cannot
    // take place.
    EXPECT_TRUE(m_hub.Interact());
    Frames(1);
    EXPECT_NE(m_hub.GetInventory().FindItem("characters_hero", "items_key"), nullptr);
    EXPECT_TRUE(m_world.Logic("items_key").IsInState("carried")) << "the key heard 'take'";
    EXPECT_TRUE(m_world.log.Contains("'take' :: 'items_key'", cl_Logger::TOPIC_DIALOG));
    EXPECT_FALSE(Player().IsForegroundPlaying());
    EXPECT_EQ(m_characters.GetCharacter("characters_hero")->GetBusyCount(), 0);
    // The key lies in the hall until the take: the walk sets out for it (and, with no scene here to walk
    // in, says so) instead of finding it pocketed already.
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 1u);
    EXPECT_TRUE(m_world.log.Contains("MoveToInteractionTargetAction failed to positon the avatar!",
                                     cl_Logger::LEVEL_ERROR));
    EXPECT_FALSE(m_world.log.Contains("the InteractionTarget is in the inventory", cl_Logger::LEVEL_WARNING));
}

TEST_F(PlayerTest, TheDemoDoorsSequenceRunsDownEitherBranchAndCountsTheTryHalfASecondLater)
{
    // With the key the closing cutscene follows. Without scene, camera shots, puppets or sounds here its
    // walk, animation and creak end at once (logged), as do the camera move and the fades; without voices
    // the keeper speaks for his line's reading time (58 bytes: 4.35 s), then the hero (16 bytes: the
    // floor of 2.0 s). Each speaker's turn is one letter of "spoke".
    const struct
    {
        const char* name;
        const char* before;
        const char* door;
        const char* rattled;
        const char* spoke;
        // At 0.25 s a frame, 4.35 s of speech take 18 frames and 2.0 s take 8, which leaves 24 of
        // the 50 for the rest, the fades among it. Without the key the sequence ends with the
        // delayed trigger at 0.5 s, so 2 frames.
        int frames; // of 0.25 s until the sequence has ended
    } cases[] = {
        {"without the key the door rattles", "_globals.key_taken = nil", "string locked", "bool true", "", 2},
        // Its curtain fades of 1 s each take 12 frames: steps of at most 0.1 s, the end reported one later.
        {"with the key it is unlocked and the cutscene plays", "_globals.key_taken = true", "string closed",
         "bool false", "KH", 50},
    };
    const cl_Character& hero = *m_characters.GetCharacter("characters_hero");
    const cl_Character& keeper = *m_characters.GetCharacter("characters_keeper");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_world.LoadGameState(DemoNewGameState()));
        // The door's globals are reset for each case. The tries in particular must start from nil,
        // since both cases expect to have counted exactly one.
        ASSERT_TRUE(m_world.script.ExecuteString(std::string(c.before) + " _globals.door_rattled = nil "
                                                                         "_globals.door_tries = nil"));
        ASSERT_TRUE(m_world.script.ExecuteString("sendcmd('game', 'PlaySequence', 'items_door', 'unlock')"));
        EXPECT_EQ(Player().GetSequenceCaller(-1), &m_world.Logic("items_door"));
        // No frame has been drawn yet: the branch is already chosen, and the door's state set,
        // within the call that plays the sequence.
        EXPECT_EQ(Lua("_globals.door"), c.door);
        EXPECT_EQ(Lua("_globals.door_rattled == 1"), c.rattled);
        Frames(1, 0.25f);
        EXPECT_TRUE(Player().IsForegroundPlaying()) << "the delayed trigger waits";
        Frames(1, 0.25f);
        EXPECT_EQ(Lua("_globals.door_tries"), "int 1");
        std::string spoke;
        // Starts at 2 for the two frames drawn above. The limit of 100 turns a sequence that does
        // not end into a failed expectation instead of an endless loop.
        int frames = 2;
        for (; Player().IsForegroundPlaying() && frames < 100; ++frames)
        {
            const char speaker = keeper.IsSpeaking() ? 'K' : hero.IsSpeaking() ? 'H' : '\0';
            // Only a change of speaker adds a letter, so the many frames of the keeper's line give
            // a single K. Frames in which nobody speaks add nothing.
            if (speaker && (spoke.empty() || spoke.back() != speaker))
                spoke += speaker;
            Frames(1, 0.25f);
        }
        EXPECT_EQ(spoke, c.spoke);
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(PlayerTest, TheDemoTowerPlaysItsBackgroundOnLayerOneOnceItIsShownForAsLongAsItIsShown)
{
    ASSERT_TRUE(m_world.script.ExecuteString("_globals.tower_ticks = 0"));
    ParseScenes(m_scenes, {"scenes_tower", "scenes_hall"});
    m_scenes.SwitchScene("scenes_tower", "default", true, false);
    EXPECT_EQ(Player().GetSequenceCaller(1), &m_world.Logic("scenes_tower"));
    // 3.5 s bring three ticks and leave a further run under way. After the switch to the hall that
    // run still ends and counts the fourth, and the 3 s drawn there would show another run if one
    // followed.
    Frames(7);
    EXPECT_EQ(Lua("_globals.tower_ticks"), "int 3");
    m_scenes.SwitchScene("scenes_hall", "default", true, false);
    Frames(6);
    EXPECT_EQ(Lua("_globals.tower_ticks"), "int 4") << "the last run ends; none follows";
    EXPECT_EQ(Player().GetFrontSequence(1), nullptr);
}
