/*
 * Runs .scxml charts from the test data and the demo game on real interpreters that share one Lua
 * data binding, and compares what happens with an expected trace. A test starts a chart for an
 * owner and sends it events. The interpreter reports entries and exits to the fixture as its
 * listener, while Lua code in the charts reaches the fixture through commands to "chart", and both
 * append to one list, so their relative order is tested too. Where a demo chart talks to a game
 * manager, the test registers a receiver under that manager's name that records, answers or merely
 * accepts the commands.
 */
#include "statechart/cl_StateChartSystem.h"

#include "common/cl_Argument.h"
#include "common/cl_Command.h"
#include "statechart/IStateChartListener.h"
#include "statechart/StateChartInterpreter.h"
#include "statechart/cl_SCLuaDataBinding.h"
#include "support/FunctionReceiver.h"
#include "support/MakeArgument.h"
#include "support/ScriptSystemFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Ids = std::vector<std::string>;
using EventData = StateChartInterpreter::EventData;

// The macro is joined to the literal by the preprocessor's string concatenation, so it must be a
// string literal that already ends in a slash.
const std::string SYSTEM_CHARTS = QUILLMERE_TEST_DATA "statechart/luacharts/";
const std::string DEMO_CHARTS = QUILLMERE_DEMO_DIR "pimb/chapter1/charts/";
const std::string DOOR = "door";

// Event data is shared and constant, so an event can wait in a queue after the sender's text is
// gone. A null pointer, not an empty text, stands for an event without data.
EventData TextData(const std::string& text)
{
    return std::make_shared<const cl_Argument>(MakeArgument(text));
}

TEST(StateChartSystem, OwnsOneBindingWhileItLives)
{
    // The instance is shared by the whole process, so a system that outlived an earlier test would
    // show up here.
    EXPECT_EQ(cl_StateChartSystem::GetInstance(), nullptr);
    {
        // The inner block ends the system's life before the last check, which needs the destructor
        // to have run.
        const cl_StateChartSystem system;
        EXPECT_EQ(cl_StateChartSystem::GetInstance(), &system);
        ASSERT_NE(system.GetDataBinding(), nullptr);
        EXPECT_EQ(system.GetDataBinding(), cl_StateChartSystem::GetInstance()->GetDataBinding());
    }
    EXPECT_EQ(cl_StateChartSystem::GetInstance(), nullptr);
}

// Charts run as the asset logic runs them: with the state-chart system's binding over the real Lua script
// system, each owner's global holding its id. Entries and exits ("+id", "-id"; "@owner" added for owners
// other than "door") and the charts' trace(text) calls go to one trace; send(event[, owner[, data]]) in
// Lua sends an event to an owner (the running one by default) through the test receiver "chart".
class StateChartScenario : public ScriptSystemFixture, public IStateChartListener
{
protected:
    void SetUp() override
    {
        ScriptSystemFixture::SetUp();
        // The base set-up has to come first, as this runs Lua code. The known values of this and
        // eventdata let a test see whether a run puts them back. In send, the data argument is
        // left out when it is nil, and Command recognises an event without data by that missing
        // third argument.
        Run("_globals = {} this = 'nobody' eventdata = 'none'\n"
            "function trace(text) sendcmd('chart', 'trace', text) end\n"
            "function send(event, owner, data)\n"
            "  if data == nil then sendcmd('chart', 'send', event, owner or this)\n"
            "  else sendcmd('chart', 'send', event, owner or this, data) end\n"
            "end");
    }

    void NotifyStateEntered(const std::string& stateId, std::string ownerId) override
    {
        m_trace.push_back("+" + stateId + (ownerId == DOOR ? "" : "@" + ownerId));
    }
    void NotifyStateExited(const std::string& stateId, std::string ownerId) override
    {
        m_trace.push_back("-" + stateId + (ownerId == DOOR ? "" : "@" + ownerId));
    }

    // A pool manager that delivers at once what the charts send each other.
    // A receiver that notes each command's name and first argument, and takes it.
    static FunctionReceiver::Handler NoteCommands(std::string& notes)
    {
        // The string is captured by reference, so it must be declared before the receiver that
        // uses this handler and outlive it. Each command noted this way needs at least one
        // argument, as the first is read without a check.
        return [&notes](cl_Command& cmd)
        {
            notes += cmd.m_name + " " + cmd.m_arguments.GetArg(0)->GetString() + " ";
            return true;
        };
    }

    // Hands the event over inside the sending chart's own call, so no later frame or update is
    // needed. Commands other than SendToAsset are accepted and dropped, but they need a first
    // argument too, because the owner is read before the name is compared.
    FunctionReceiver::Handler DeliverAtOnce()
    {
        return [this](cl_Command& cmd)
        {
            const std::string owner = cmd.m_arguments.GetArg(0)->GetString();
            // The target must have been loaded before: at() throws std::out_of_range for an owner
            // without an interpreter.
            if (cmd.m_name == "SendToAsset")
                m_interpreters.at(owner)->SendEvent(cmd.m_arguments.GetArg(1)->GetString(), nullptr, owner);
            return true;
        };
    }

    // Loads the chart for the owner, which gets its global; a chart that does not load runs as an empty one.
    StateChartInterpreter& Load(const std::string& path, const std::string& ownerId = DOOR)
    {
        // This refers to the slot in the map, so loading a chart for the same owner again destroys
        // the old interpreter and ends any reference Load returned for it. Other owners'
        // interpreters are untouched.
        std::unique_ptr<StateChartInterpreter>& interpreter = m_interpreters[ownerId];
        interpreter = std::make_unique<StateChartInterpreter>(m_charts.GetDataBinding(),
                                                              StateChartTemplate::Load(path));
        // The listener and the owner are added before the caller starts or restores the chart, so
        // that its first entries already reach the trace.
        interpreter->AddListener(this);
        interpreter->AddOwner(ownerId);
        m_system.SetGlobal(ownerId, MakeArgument(ownerId));
        return *interpreter;
    }
    // Loads and starts the chart; the trace starts empty afterwards.
    void Start(const std::string& path, const std::string& ownerId = DOOR)
    {
        Load(path, ownerId).Start(ownerId);
        ExpectBalanced();
        // Drops the entries of the initial states, so a test compares only what its own events
        // cause. The trace is common to all owners, so starting a second chart also clears what
        // the first one wrote.
        m_trace.clear();
    }
    void Send(const std::string& event, EventData data = nullptr, const std::string& ownerId = DOOR)
    {
        // Charts that send to each other go straight to SendEvent, through Command or
        // DeliverAtOnce, so the check after this line runs only once the outermost event is
        // finished and not in the middle of a Lua call.
        m_interpreters.at(ownerId)->SendEvent(event, std::move(data), ownerId);
        ExpectBalanced();
    }
    Ids Active(const std::string& ownerId = DOOR) const
    {
        return m_interpreters.at(ownerId)->GetActiveStateIds(ownerId);
    }

    // Members are destroyed in reverse order, so the system declared here outlives the
    // interpreters that were built with its binding.
    cl_StateChartSystem m_charts;
    std::map<std::string, std::unique_ptr<StateChartInterpreter>> m_interpreters;
    Ids m_trace;

private:
    bool Command(cl_Command& cmd)
    {
        if (cmd.m_name == "trace")
            m_trace.push_back(cmd.m_arguments.GetArg(0)->GetString());
        else if (cmd.m_name == "send")
        {
            const std::string ownerId = cmd.m_arguments.GetArg(1)->GetString();
            EventData data;
            // A missing third argument leaves data null. An argument that is there gets copied,
            // because the event may be queued and handled after this command has ended.
            if (const cl_Argument* argument = cmd.m_arguments.GetArg(2))
                data = std::make_shared<const cl_Argument>(*argument);
            m_interpreters.at(ownerId)->SendEvent(cmd.m_arguments.GetArg(0)->GetString(), data, ownerId);
        }
        return true;
    }

    // Declared last and so destroyed first: no command can arrive once the trace and the
    // interpreters are gone.
    const FunctionReceiver m_receiver{m_system, "chart", [this](cl_Command& cmd) { return Command(cmd); }};
};

TEST_F(StateChartScenario, EventNamesMatchPatternsCaseInsensitivelyWithWildcards)
{
    Start(SYSTEM_CHARTS + "matching.scxml");
    struct Case
    {
        const char* event;
        // Null means that no transition takes the event, so the trace must stay empty.
        const char* traced;
    } cases[] = {
        {"CHARACTER.interact", "character.Interact CHARACTER.interact"},
        {"character.Look", "character.* character.Look"},
        {"Character.", "character.* Character."},
        {"characters", nullptr},
        {"scene.Enter", "scene.???er scene.Enter"},
        {"scene.Entered", nullptr},
        {"Quest.DONE", "*.done Quest.DONE"},
    };
    for (const Case& c : cases)
    {
        m_trace.clear();
        Send(c.event, TextData(c.event));
        EXPECT_EQ(m_trace, c.traced ? Ids{c.traced} : Ids{}) << c.event;
    }
    // Events that nothing matches are dropped without a log line.
    EXPECT_TRUE(m_capture.Lines().empty());
}

TEST_F(StateChartScenario, EventSentFromLuaInsideATransitionWaitsForTheCurrentOne)
{
    Start(SYSTEM_CHARTS + "queue.scxml");
    Send("go");
    // The text "ping sent" comes before b is entered, yet b is left only after its own entry
    // content has run. The queued ping is therefore handled in b, not in the state that was active
    // when it was sent.
    EXPECT_EQ(m_trace, (Ids{"-a", "ping sent", "+b", "entered b", "-b", "+c"}));
}

TEST_F(StateChartScenario, FirstParallelRegionWinsAndFinalsSendDone)
{
    Start(SYSTEM_CHARTS + "quest.scxml");
    EXPECT_EQ(Active(), (Ids{"q1", "o1"}));
    Send("ping");
    // A single entry shows that only one of the two parallel regions handled the event.
    EXPECT_EQ(m_trace, Ids{"quest took ping"});

    m_trace.clear();
    Send("close");
    EXPECT_EQ(m_trace, (Ids{"-o1", "+odone", "other.Done"})) << "the parallel is not complete yet";

    m_trace.clear();
    // A value set by hand makes the source of eventdata visible: if quest.Done saw "finish data",
    // the data of the event before it would have leaked into it.
    Run("eventdata = 'left from before'");
    Send("finish", TextData("finish data"));
    // The region "other" has been in its final state since "close", so reaching qdone completes
    // the parallel as well. Its states are left from the inside out, the leaves first, then both
    // regions, then "all" and "game", before the chart goes on to "end".
    EXPECT_EQ(m_trace, (Ids{"-q1", "+qdone", "quest.Done, eventdata left from before", "-qdone", "-odone",
                            "-quest", "-other", "-all", "-game", "all.Done", "+end", "the end", "-end"}))
        << "a .Done event has no data of its own";
    EXPECT_TRUE(Active().empty()) << "a top-level final state ends the chart";
}

TEST_F(StateChartScenario, SelfTransitionRunsExitThenEntry)
{
    Start(SYSTEM_CHARTS + "room.scxml");
    Send("again");
    EXPECT_EQ(m_trace, (Ids{"-room", "exit room", "+room", "enter room"}));
    m_trace.clear();
    Send("inside");
    // Neither "-room" nor "enter room" is in the list: the parent stays entered while its child is
    // added.
    EXPECT_EQ(m_trace, (Ids{"+corner", "enter corner"})) << "a transition to its own child leaves the room";
}

TEST_F(StateChartScenario, ShallowHistoryReturnsToTheChildAndDeepHistoryToTheLeaf)
{
    struct Case
    {
        const char* enter;
        // The history states sh and dh are entered and left like ordinary states on the way. The
        // shallow one brings back only sa, which then starts at sa1 again, while the deep one
        // brings back the leaf da2.
        Ids traceOfReturn;
    } cases[] = {
        {"shallow", {"-hall", "+shallowwing", "enter shallowwing", "+sh", "-sh", "+sa", "+sa1", "enter sa1"}},
        {"deep", {"-hall", "+deepwing", "enter deepwing", "+dh", "-dh", "+da", "+da2", "enter da2"}},
    };
    for (const Case& c : cases)
    {
        // Loading the chart anew for each case keeps the history of one case out of the next.
        Start(SYSTEM_CHARTS + "history.scxml");
        for (const char* event : {c.enter, "next", "leave"})
            Send(event);
        m_trace.clear();
        Send(c.enter);
        EXPECT_EQ(m_trace, c.traceOfReturn) << c.enter;
    }
}

TEST_F(StateChartScenario, RestoreRunsNoEntryContentButEvaluatesConditions)
{
    // Only the leaf is named. Its ancestors are found from the chart and reported from the outside
    // in, and no "enter" text follows, since the entry content is not run.
    Load(SYSTEM_CHARTS + "history.scxml", "window").Restore({"sa2"}, "window", {});
    EXPECT_EQ(m_trace, (Ids{"+shallowwing@window", "+sa@window", "+sa2@window"}));

    m_trace.clear();
    // The condition is evaluated during Restore, so the global has to be set beforehand.
    Run("_globals.skip = true");
    Load(SYSTEM_CHARTS + "history.scxml", "tower").Restore({"da2"}, "tower", {});
    EXPECT_EQ(m_trace,
              (Ids{"+deepwing@tower", "+da@tower", "+da2@tower", "-da2@tower", "+da1@tower", "enter da1"}))
        << "the eventless transition of da2 holds, and the state it enters runs its content";
    // Restore goes through neither Start nor Send, which would have made this check.
    ExpectBalanced();
}

TEST_F(StateChartScenario, ConditionsThatCannotBeEvaluatedLetTheirTransitionFire)
{
    Start(SYSTEM_CHARTS + "conditions.scxml");
    struct Case
    {
        const char* event;
        const char* data;
        bool fires;
        // In "number" and "syntax" the condition fails to evaluate, so the transition fires and an
        // error is logged. The other four evaluate quietly, two to false and two to true.
        bool reported;
    } cases[] = {
        {"undefined", nullptr, false, false}, {"number", nullptr, true, true},
        {"syntax", nullptr, true, true},      {"numberthenbool", nullptr, false, false},
        {"eventdata", "key", true, false},    {"this", nullptr, true, false},
    };
    for (const Case& c : cases)
    {
        m_capture.Clear();
        // Reset for each case, so that a 1 can only come from the event sent next.
        Run("taken = 0");
        Send(c.event, c.data ? TextData(c.data) : nullptr);
        EXPECT_EQ(Value("taken"), c.fires ? "1" : "0") << c.event;
        EXPECT_EQ(m_capture.Contains("A condition could not be evaluated", cl_Logger::LEVEL_ERROR),
                  c.reported)
            << c.event;
        if (!c.reported)
        {
            // An unreported case must log nothing at all, not merely lack the message looked for
            // above.
            EXPECT_TRUE(m_capture.Lines().empty()) << c.event;
        }
    }

    // With the binding enabled both events fire, "number" because its condition fails and "this"
    // because it holds. Disabling it must stop the two alike.
    m_charts.GetDataBinding()->SetDisabled(true);
    Run("taken = 0");
    for (const char* event : {"number", "this"})
        Send(event);
    EXPECT_EQ(Value("taken"), "0") << "a disabled binding answers false";
}

TEST_F(StateChartScenario, ThisAndEventdataAreRestoredAfterNestedRuns)
{
    // The window's chart is started first, because the door's chart sends to it and that send
    // needs an interpreter to be there.
    Start(SYSTEM_CHARTS + "nested.scxml", "window");
    Start(SYSTEM_CHARTS + "nested.scxml");
    Send("go", TextData("ring"));
    // The window's run is nested in the door's: it sees its own name and the data "from door", and
    // afterwards the door finds its own name and "ring" again.
    EXPECT_EQ(m_trace,
              (Ids{"door before: door, ring", "window sees: window, from door", "door after: door, ring"}));
    // Once the outermost event is done, the values given in SetUp are back.
    EXPECT_EQ(Value("this .. ', ' .. eventdata"), "nobody, none");
    EXPECT_TRUE(m_capture.Lines().empty());
}

TEST_F(StateChartScenario, BadChartsAreLoggedWithTheirNameAndRunWithoutHarm)
{
    struct Case
    {
        const char* file;
        const char* logged;
        // False for the two charts that are stopped by a limit. Their trace is not compared, only
        // the logged message.
        bool settles;
        // For bad_target the text appears without an exit or entry: the transition's content runs,
        // but the chart stays in its state.
        Ids traceOfGo;
    } cases[] = {
        {"bad_xml.scxml", ": Error reading end tag. (row 5, column 3)", true, {}},
        {"bad_utf8.scxml", ": Error parsing Element. (row 2, column 47)", true, {}},
        {"bad_target.scxml",
         ": a transition of state 'a' names the unknown state 'nowhere'",
         true,
         {"went nowhere"}},
        {"bad_duplicate.scxml", ": the state id 'b' is used more than once", true, {"-a", "+b", "second b"}},
        {"bad_cycle.scxml", ": transitions for owner door nest more than 100 deep", false, {}},
        {"bad_reenter.scxml", ": owner door keeps sending itself events", false, {}},
    };
    for (const Case& c : cases)
    {
        m_capture.Clear();
        Start(SYSTEM_CHARTS + c.file);
        // Looked for before "go" is sent, so loading or starting the chart must already log the
        // problem, with the chart's path in front.
        EXPECT_TRUE(m_capture.Contains("State chart " + SYSTEM_CHARTS + c.file + c.logged)) << c.file;
        Send("go");
        if (c.settles)
        {
            EXPECT_EQ(m_trace, c.traceOfGo) << c.file;
        }
    }
}

TEST_F(StateChartScenario, DemoChartsPlayTheTowerDoorAndItsKey)
{
    Start(DEMO_CHARTS + "door.scxml", "items_door");
    Start(DEMO_CHARTS + "key.scxml", "items_key");
    auto door = [this](const std::string& event, const char* data = nullptr)
    { Send(event, data ? TextData(data) : nullptr, "items_door"); };

    door("character.Interact");
    door("character.UseItem", "items_stone");
    EXPECT_EQ(Active("items_door"), Ids{"locked"}) << "only the key unlocks the door";
    door("character.UseItem", "items_key");
    EXPECT_EQ(Active("items_door"), Ids{"closed"}) << "through the eventless transition of unlocking";
    std::string asked;
    const auto note = [&asked](cl_Command& cmd)
    {
        asked += cmd.m_name + " ";
        // Each word is followed by a blank, which is why the expected texts below end in one.
        for (int i = 0; i < cmd.m_arguments.GetSize(); ++i)
            asked += cmd.m_arguments.GetArg(i)->GetString() + " ";
        return true;
    };
    // Every receiver gets a copy of the handler, but all copies write to the same string, so
    // commands to different managers are recorded in the order they were sent.
    const FunctionReceiver items(m_system, "itemmanager", note);
    door("character.Interact");
    EXPECT_EQ(Value("_globals.door"), "open");
    EXPECT_EQ(asked, "PlayItemAnimation items_door skeletal/open ") << "the door swings open";

    m_trace.clear();
    asked.clear();
    const FunctionReceiver game(m_system, "game", note);
    const FunctionReceiver pools(m_system, "poolmanager", note);
    door("character.Examine");
    EXPECT_EQ(Active("items_door"), Ids{"open"}) << "the history returns to the open door";
    EXPECT_EQ(Value("_globals.door_examined"), "1");
    EXPECT_EQ(asked, "AddChoice items_door door.Wait wait AddChoice items_door door.Knock knock QueryChoice "
                     "items_door ");
    // The test plays the player's pick itself: this is the event named in the second AddChoice
    // above.
    door("door.Knock");
    EXPECT_EQ(Value("_globals.door_answer"), "knock");
    EXPECT_EQ(Active("items_door"), Ids{"open"}) << "the answer leaves the door as it was";

    door("character.Enter");
    EXPECT_TRUE(Active("items_door").empty()) << "door.Done leads to the final state that ends the chart";
    EXPECT_EQ(Value("_globals.door"), "gone");

    asked.clear();
    Send("character.Interact", nullptr, "items_key");
    EXPECT_EQ(asked, "SetInteractionMode items_key use AddCharacterToParty characters_keeper ")
        << "the key carried is used from the inventory, and the keeper joins the party";
    Send("item.Used", nullptr, "items_key");
    EXPECT_TRUE(Active("items_key").empty());
    // Lua's "and" yields its second operand when the first holds, so "true" needs both globals
    // set.
    EXPECT_EQ(Value("_globals.key_taken and _globals.key_used"), "true");
    EXPECT_TRUE(m_capture.Lines().empty());
}

TEST_F(StateChartScenario, DemoHeroTalksOnlyToPeopleAndSpinsTheWheelAfterAnyOtherClick)
{
    const std::string hero = "characters_hero";
    Start(DEMO_CHARTS + "hero.scxml", hero);
    std::string asked;
    const FunctionReceiver game(m_system, "game", NoteCommands(asked));
    const auto standing = [this, &hero] { return m_interpreters.at(hero)->IsInState("standing", hero); };

    for (const char* thing : {"items_door", "items_chest", "items_noticeboard"})
    {
        Send("character.Interact", TextData(thing), hero);
        EXPECT_TRUE(standing()) << "a click on " << thing << " is no talk";
    }
    Send("character.Interact", TextData("items_wheel"), hero);
    // The string was not cleared after the three earlier clicks, so this also shows that they sent
    // no command to the game.
    EXPECT_EQ(asked, "StartMinigame items_wheel ") << "the wheel spins all the same";

    Send("character.Interact", TextData("characters_keeper"), hero);
    EXPECT_TRUE(m_interpreters.at(hero)->IsInState("talking", hero)) << "a person is talked to";
    Send("topic.Exit", nullptr, hero);
    EXPECT_TRUE(standing());
    EXPECT_TRUE(m_capture.Lines().empty());
}

TEST_F(StateChartScenario, DemoHeroSwingsTheHatchOpenOnlyWhileItIsShut)
{
    const std::string hero = "characters_hero";
    const std::string hatch = "items_hatch";
    Start(DEMO_CHARTS + "hero.scxml", hero);
    Start(DEMO_CHARTS + "hatch.scxml", hatch);
    std::string started;
    const FunctionReceiver game(m_system, "game", NoteCommands(started));
    // Takes the commands meant for the scene manager; their content is not checked.
    const FunctionReceiver scenes(m_system, "scenemanager", [](cl_Command&) { return true; });

    Send("character.Interact", TextData(hatch), hero);
    EXPECT_EQ(started, "StartMinigame items_hatch ");
    // The clip has played to its end.
    Send("done", nullptr, hatch);
    started.clear();
    Send("character.Interact", TextData(hatch), hero);
    EXPECT_EQ(started, "") << "an open hatch does not swing again";
    EXPECT_TRUE(m_interpreters.at(hero)->IsInState("standing", hero));
    EXPECT_TRUE(m_capture.Lines().empty());
}

TEST_F(StateChartScenario, DemoHeroIsFreeForTheWheelOnceHisTalkWithTheKeeperEnds)
{
    const std::string hero = "characters_hero";
    const std::string keeper = "characters_keeper";
    Start(DEMO_CHARTS + "hero.scxml", hero);
    Start(DEMO_CHARTS + "keeper.scxml", keeper);
    // The two charts reach each other through this receiver. The end of the talk is sent to the
    // keeper alone, so the hero can learn of it only from the keeper's chart.
    const FunctionReceiver pools(m_system, "poolmanager", DeliverAtOnce());
    std::string started;
    const FunctionReceiver game(m_system, "game", NoteCommands(started));

    Send("character.Interact", TextData(keeper), hero);
    // The dialog system tells only the partner that the talk is over.
    Send("character.DialogExit", nullptr, keeper);
    Send("character.Interact", TextData("items_wheel"), hero);
    // The wheel starting is the proof that the hero has left the talk.
    EXPECT_EQ(started, "StartMinigame items_wheel ");
    EXPECT_TRUE(m_capture.Lines().empty());
}

TEST_F(StateChartScenario, DemoHeroLeavesHisStaffInTheHall)
{
    std::string staff;
    const FunctionReceiver characters(m_system, "charactermanager",
                                      [&staff](cl_Command& cmd)
                                      {
                                          staff += cmd.m_name + " " + cmd.m_arguments.GetArg(0)->GetString() +
                                                   " " + cmd.m_arguments.GetArg(1)->GetString() + " ";
                                          return true;
                                      });
    const auto accept = [](cl_Command&) { return true; };
    const FunctionReceiver game(m_system, "game", accept);
    const FunctionReceiver sound(m_system, "sound", accept);

    const std::string yard = "scenes_yard";
    Start(DEMO_CHARTS + "yard.scxml", yard);
    Send("scene.Enter", TextData("scenes_tower"), yard);
    EXPECT_EQ(staff, "HideSlave characters_hero staff ") << "he walks into the yard without it";

    // The hall is entered again whatever its own chart has come to.
    const std::string hall = "scenes_tower";
    struct Case
    {
        const char* name;
        // These events bring the hall's chart to a different point for each case before the entry
        // under test.
        std::vector<const char*> before;
        bool keyTaken;
    } cases[] = {
        {"a new game, before it has started", {}, false},
        {"the lit hall the first time", {"game.Started"}, false},
        {"back from the yard without the key", {"game.Started", "scene.Enter", "scene.Leave"}, false},
        {"back from the yard with the key", {"game.Started", "scene.Enter", "scene.Leave"}, true},
    };
    for (const Case& c : cases)
    {
        // Lua globals outlast the chart that Start replaces, so each case has to set this one
        // again.
        Run(std::string("_globals.key_taken = ") + (c.keyTaken ? "true" : "false"));
        Start(DEMO_CHARTS + "tower.scxml", hall);
        for (const char* event : c.before)
            Send(event, TextData(yard), hall);
        // Commands caused by the preparing events are dropped, so only the last entry counts.
        staff.clear();
        Send("scene.Enter", TextData(yard), hall);
        EXPECT_EQ(staff, "ShowSlave characters_hero staff ") << c.name;
    }
    // A new game enters the hall from no scene: the staff is the hero's already, and a game run without a
    // window has no figure to show it on.
    Start(DEMO_CHARTS + "tower.scxml", hall);
    staff.clear();
    Send("scene.Enter", TextData(""), hall);
    Send("game.Started", nullptr, hall);
    Send("scene.Enter", TextData(""), hall);
    EXPECT_EQ(staff, "");
    EXPECT_TRUE(m_capture.Lines().empty());
}

TEST_F(StateChartScenario, DemoHeroIsLeftTalkingOnlyWhileADialogWithTheKeeperRuns)
{
    const std::string hero = "characters_hero";
    const std::string keeper = "characters_keeper";
    const FunctionReceiver pools(m_system, "poolmanager", DeliverAtOnce());
    bool dialogActive = false;
    const FunctionReceiver game(m_system, "game",
                                [&dialogActive](cl_Command& cmd)
                                {
                                    // The answer travels back in the command's results. The flag
                                    // is captured by reference and read when a chart asks, so one
                                    // receiver serves all the cases.
                                    if (cmd.m_name == "IsDialogActive")
                                        cmd.m_results.GetArg(-1)->SetBool(dialogActive);
                                    return true;
                                });
    // The keeper's click sequence ends, or is cut short, with or without a dialog running.
    struct Case
    {
        const char* name;
        const char* sequenceEvent;
        bool dialogActive;
        bool talking;
    } cases[] = {
        {"walk up to him cut short by another click", "sequence.Abort", false, false},
        {"nothing to say: his empty sequence is done", "sequence.Done", false, false},
        {"his talk sequence done with the dialog open", "sequence.Done", true, true},
    };
    for (const Case& c : cases)
    {
        Start(DEMO_CHARTS + "hero.scxml", hero);
        Start(DEMO_CHARTS + "keeper.scxml", keeper);
        // Must be set before the sequence event, as the charts may ask about the dialog while
        // handling it.
        dialogActive = c.dialogActive;
        Send("character.Interact", TextData(keeper), hero);
        // The event goes to the keeper while the check below looks at the hero, so it passes only
        // if the keeper's chart tells him through the pool manager.
        Send(c.sequenceEvent, nullptr, keeper);
        EXPECT_EQ(m_interpreters.at(hero)->IsInState("talking", hero), c.talking) << c.name;
    }
    EXPECT_TRUE(m_capture.Lines().empty());
}
} // namespace
