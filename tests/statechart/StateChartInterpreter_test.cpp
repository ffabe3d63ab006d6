/*
 * Runs small state charts through StateChartInterpreter and compares the exact order of exits,
 * scripts and entries. The fixture loads a chart from text or a file, builds an interpreter for
 * it, and listens to it while a recording binding receives its scripts and conditions; both write
 * to the same trace. A test then starts or restores an owner, sends events, and checks the trace,
 * the active states or the stored history. A chart has to be loaded before anything else is
 * called, and a test's own script handler has to be set after loading, since loading installs the
 * default one.
 */
#include "statechart/StateChartInterpreter.h"

#include "common/StringHelpers.h"
#include "common/XmlParse.h"
#include "common/cl_Argument.h"
#include "statechart/IStateChartListener.h"
#include "support/LogCapture.h"
#include "support/RecordingDataBinding.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Ids = std::vector<std::string>;
using HistoryMap = StateChartInterpreter::HistoryMap;

// The macro has to be a string literal, as it is joined to the literal after it, and has to end in
// a separator. File names are appended to the result directly.
const std::string CHARTS = QUILLMERE_TEST_DATA "statechart/charts/";
const std::string OWNER = "door";

StateChartInterpreter::EventData IntData(int value)
{
    auto data = std::make_shared<cl_Argument>();
    data->SetInt(value);
    return data;
}

// Runs a chart for OWNER. Entries and exits ("+id", "-id"; "@owner" added for other owners) and scripts
// ("run ...") go to one trace. A script "send <event>" sends the event to the running owner, and
// "send <event> to <owner>" to another owner.
class StateChartInterpreterTest : public testing::Test, public IStateChartListener
{
protected:
    void NotifyStateEntered(const std::string& stateId, std::string ownerId) override
    {
        // The initial pseudo state has an empty id, so entering it shows as a bare "+" and leaving
        // it as a bare "-".
        trace.push_back("+" + stateId + (ownerId == OWNER ? "" : "@" + ownerId));
    }
    void NotifyStateExited(const std::string& stateId, std::string ownerId) override
    {
        trace.push_back("-" + stateId + (ownerId == OWNER ? "" : "@" + ownerId));
    }

    // Replaces the interpreter but not the trace or the binding's records: a test that runs a
    // second chart clears what it wants to compare. Listening begins before any Start, so the
    // first entries are traced too.
    void Run(std::unique_ptr<StateChartTemplate> chart, IDataBinding* dataBinding = nullptr)
    {
        ASSERT_TRUE(chart);
        interpreter = std::make_unique<StateChartInterpreter>(dataBinding, std::move(chart));
        interpreter->AddListener(this);
        interpreter->AddOwner(OWNER);
        binding.trace = &trace;
        binding.onScript = [this](const std::string& script, const std::string& ownerId)
        {
            if (script.compare(0, 5, "send ") != 0)
                return;
            std::string target;
            // For "send go to window" the text after "send " splits into event "go" and target
            // "window". An empty first part means the text ended up in target, so the swap makes
            // it the event and leaves target empty, which stands for the running owner.
            std::string event = SplitAtFirst(script.substr(5), " to ", target);
            if (event.empty())
                std::swap(event, target);
            interpreter->SendEvent(event, nullptr, target.empty() ? ownerId : target);
        };
    }
    void RunFile(const std::string& name) { Run(StateChartTemplate::Load(CHARTS + name), &binding); }
    void RunText(const std::string& xml)
    {
        // The name given here is the one that the interpreter's error messages carry, which the
        // tests for endless charts look for.
        Run(StateChartTemplate::LoadFromText(xml, "inline.scxml"), &binding);
    }
    // Drops what starting the chart recorded, so that a test sees only the effects of its own
    // events. Tests about the start itself call interpreter->Start directly.
    void Start()
    {
        interpreter->Start(OWNER);
        trace.clear();
        binding.exitsNotified.clear();
    }
    void Send(const std::string& event) { interpreter->SendEvent(event, nullptr, OWNER); }
    Ids Active() const { return interpreter->GetActiveStateIds(OWNER); }

    // Listener calls and scripts share this one list, which is what makes their relative order
    // testable. It is declared before the interpreter, as is the binding, so both still exist
    // while the interpreter is destroyed.
    Ids trace;
    RecordingDataBinding binding;
    std::unique_ptr<StateChartInterpreter> interpreter;
};

TEST_F(StateChartInterpreterTest, EventNamesMatchPatternsCaseInsensitivelyWithWildcards)
{
    // "*ab" against "aab" needs a matcher that steps back: the star first takes nothing, "ab"
    // fails at the second "a", and the star then has to take one more character. "*b" against
    // "abab" must likewise not settle for the first "b". A star may stand for nothing, as in
    // "character." and "a**", yet "*" alone does not match an empty event name. Wildcards count in
    // the pattern only, so the event "scene.*" is plain text.
    struct Case
    {
        const char* pattern;
        const char* event;
        bool fires;
    } cases[] = {
        {"character.Interact", "CHARACTER.interact", true},
        {"character.Interact", "character.Interac", false},
        {"character.*", "character.Interact", true},
        {"character.*", "character.", true},
        {"character.*", "characters", false},
        {"*", "anything", true},
        {"*", "", false},
        {"?", "x", true},
        {"?", "xy", false},
        {"?", "", false},
        {"", "any.Event", true},
        {"", "", true},
        {"*.done", "Quest.DONE", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*ab", "aab", true},
        {"*b", "abab", true},
        {"a*b", "abc", false},
        {"a?c", "abbc", false},
        {"a**", "a", true},
        {"scene.enter", "scene.enterx", false},
        {"scene.enterx", "scene.enter", false},
        {"scene.enter", "scene.*", false},
    };
    for (const Case& c : cases)
    {
        // A fresh chart for each row, since a row that fires leaves the owner in "t".
        RunText(Format(R"(<scxml initialstate="s"><state id="s"><transition event="%s" target="t"/></state>)"
                       R"(<state id="t"/></scxml>)",
                       c.pattern));
        Start();
        Send(c.event);
        EXPECT_EQ(interpreter->IsInState("t", OWNER), c.fires)
            << "'" << c.pattern << "' vs '" << c.event << "'";
    }
}

TEST_F(StateChartInterpreterTest, StartEntersAndLeavesTheInitialPseudoState)
{
    // The chart first enters and leaves an unnamed pseudo state, then follows its transition to
    // "a". The entry script runs after the entry was reported.
    RunText(
        R"(<scxml initialstate="a"><state id="a"><onentry><script>enter a</script></onentry></state></scxml>)");
    interpreter->Start(OWNER);
    EXPECT_EQ(trace, (Ids{"+", "-", "+a", "run enter a"}));
    EXPECT_EQ(Active(), Ids{"a"});
}

TEST_F(StateChartInterpreterTest, StartWithoutInitialStateActivatesNothing)
{
    // The eventless transition in "a" would lead to "b" if "a" were ever entered; without an
    // initialstate attribute neither Start nor a later event enters anything.
    RunText(R"(<scxml><state id="a"><transition target="b"/></state><state id="b"/></scxml>)");
    interpreter->Start(OWNER);
    Send("go");
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(Active().empty());
}

TEST_F(StateChartInterpreterTest, EventlessTransitionWaitsWhenItsStateIsEnteredAsAnAncestor)
{
    // "inner" is the target of the start and "outer" is entered only on the way to it, so the
    // transition of "outer" is not tried at once. An eventless transition of a state that is
    // itself the target is taken during the start, as the cycle test below shows.
    RunText(R"(<scxml initialstate="inner"><state id="outer"><transition target="elsewhere"/>)"
            R"(<state id="inner"/></state><state id="elsewhere"/></scxml>)");
    Start();
    EXPECT_EQ(Active(), Ids{"inner"});
    Send("anything");
    EXPECT_EQ(Active(), Ids{"elsewhere"}) << "taken on the first event of any name";
}

TEST_F(StateChartInterpreterTest, EventSentInsideATransitionWaitsForTheCurrentOne)
{
    RunFile("queue.scxml");
    // Replaces the handler that RunFile installed. It looks at the configuration right after
    // sending, while the transition from "a" to "b" is still running: "c" must not be active yet.
    // "ping" is taken only once "b" is entered and its entry script has run.
    binding.onScript = [this](const std::string& script, const std::string&)
    {
        if (script != "send ping")
            return;
        Send("ping");
        trace.push_back(interpreter->IsInState("c", OWNER) ? "ping taken at once" : "ping waits");
    };
    Start();
    Send("go");
    EXPECT_EQ(trace, (Ids{"-a", "run send ping", "ping waits", "+b", "run entered b", "-b", "+c"}));
}

TEST_F(StateChartInterpreterTest, EventSentWhileTheChartStartsStopsOrIsRestoredWaitsForThatToEnd)
{
    // Each chart sends "go" to itself from a script that runs halfway through the call; "go" leads from a
    // to b. Taken at once, it left a's initial entry to enter a again beside b.
    const char* const toB = R"(<transition event="go" target="b"/>)";
    // In the first chart "go" waits until "a1" is entered too, and then the transition of "a"
    // leads to "b". When the chart stops, nothing is active by the time the event's turn comes, so
    // it has no effect. In the third, restoring "a" runs the script of its initial transition, and
    // the event is taken after "a1" is entered.
    const struct
    {
        const char* name;
        std::string chart;
        std::function<void(StateChartInterpreter&)> call;
        Ids active;
    } cases[] = {
        {"an entry script as the chart starts",
         Format(R"(<scxml initialstate="a"><state id="a"><onentry><script>send go</script></onentry>%s)"
                R"(<initial id="ai"><transition target="a1"/></initial><state id="a1"/></state>)"
                R"(<state id="b"/></scxml>)",
                toB),
         [](StateChartInterpreter& chart) { chart.Start(OWNER); }, Ids{"b"}},
        {"an exit script as the chart stops",
         Format(R"(<scxml initialstate="a1"><state id="a">%s<state id="a1"><onexit><script>send go</script>)"
                R"(</onexit></state></state><state id="b"/></scxml>)",
                toB),
         [](StateChartInterpreter& chart)
         {
             chart.Start(OWNER);
             chart.Stop(OWNER);
         },
         Ids{}},
        {"an initial transition's script as a saved state is restored",
         Format(R"(<scxml><state id="a">%s<initial id="ai"><transition target="a1"><script>send go</script>)"
                R"(</transition></initial><state id="a1"/></state><state id="b"/></scxml>)",
                toB),
         [](StateChartInterpreter& chart) { chart.Restore({"a"}, OWNER, {}); }, Ids{"b"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunText(c.chart);
        c.call(*interpreter);
        EXPECT_EQ(Active(), c.active);
        // The active ids list the innermost states, so a leftover "a" is asked for by name.
        EXPECT_FALSE(interpreter->IsInState("a", OWNER));
    }
}

TEST_F(StateChartInterpreterTest, EventForAnotherOwnerIsProcessedAtOnce)
{
    RunText(R"(<scxml initialstate="a"><state id="a"><transition event="go" target="b">)"
            R"(<script>send go to window</script></transition></state><state id="b"/></scxml>)");
    // Started before the fixture's owner, so that its entries are wiped from the trace by Start
    // below.
    interpreter->Start("window");
    Start();
    Send("go");
    // The window's whole transition runs inside the door's, between its exit from "a" and its
    // entry into "b": only events for the same owner wait. The window's script also sends "go" to
    // the window, which does wait; by then it is in "b", which has no transition for it, so
    // nothing more is traced.
    EXPECT_EQ(trace,
              (Ids{"-a", "run send go to window", "-a@window", "run send go to window", "+b@window", "+b"}));
}

TEST_F(StateChartInterpreterTest, FirstParallelRegionInDocumentOrderWins)
{
    RunText(R"(<scxml initialstate="p"><parallel id="p">)"
            R"(<state id="r1"><initial id="i1"><transition target="r1a"/></initial>)"
            R"(<state id="r1a"><transition event="go" target="r1b"/></state><state id="r1b"/></state>)"
            R"(<state id="r2"><initial id="i2"><transition target="r2a"/></initial>)"
            R"(<state id="r2a"><transition event="go" target="r2b"/></state><state id="r2b"/></state>)"
            R"(</parallel></scxml>)");
    interpreter->Start(OWNER);
    // Both regions are entered before the initial child of either one.
    EXPECT_EQ(trace, (Ids{"+", "-", "+p", "+r1", "+r2", "+r1a", "+r2a"}));
    EXPECT_EQ(Active(), (Ids{"r1a", "r2a"}));
    // Both regions have a transition for "go", but one event takes only one of them. "r1" comes
    // first in the document, so "r2a" stays active.
    Send("go");
    EXPECT_EQ(Active(), (Ids{"r1b", "r2a"}));
}

TEST_F(StateChartInterpreterTest, SelfTransitionExitsThenEntersButATransitionToAChildDoesNeither)
{
    RunFile("self.scxml");
    Start();
    // A transition from a state to itself leaves and enters it again, with both scripts. The
    // binding is told of the exit as well.
    Send("again");
    EXPECT_EQ(trace, (Ids{"-room", "run exit room", "+room", "run enter room"}));
    EXPECT_EQ(binding.exitsNotified, Ids{"room"});

    trace.clear();
    Send("inside");
    EXPECT_EQ(trace, (Ids{"+corner", "run enter corner"})) << "no active child, so the room's own transition";
    trace.clear();
    // "corner" is active now, so it is left and entered again, while "room" around it stays active
    // and is not reported.
    Send("inside");
    EXPECT_EQ(trace, (Ids{"-corner", "run exit corner", "+corner", "run enter corner"}));
}

TEST_F(StateChartInterpreterTest, FinalStatesSendDoneForTheirParentAndACompletedParallel)
{
    RunFile("quest.scxml");
    Start();
    EXPECT_EQ(Active(), (Ids{"q1", "o1"}));

    // Only one region of the parallel reaches its final state. Its parent's done event is sent at
    // once, but the parallel itself has to wait for the other region.
    Send("close");
    EXPECT_EQ(trace, (Ids{"-o1", "+odone", "run saw other.Done"})) << "quest is not complete: no all.Done";
    EXPECT_EQ(Active(), (Ids{"q1", "odone"}));

    trace.clear();
    // The second region is final now, so the parallel is complete and the chart moves on to "end".
    // The states are left from the inside out, leaves first and "game" last. "end" is entered and
    // left again at once, because a final state at the top level leaves nothing active.
    Send("finish");
    EXPECT_EQ(trace, (Ids{"-q1", "+qdone", "run saw quest.Done", "-qdone", "-odone", "-quest", "-other",
                          "-all", "-game", "+end", "-end"}));
    EXPECT_TRUE(Active().empty()) << "a top-level final state ends the chart";
    for (const char* id : {"end", "game", "all", "qdone"})
        EXPECT_FALSE(interpreter->IsInState(id, OWNER)) << id;
    // The trace was last cleared before the first "finish" and holds its 11 entries; a twelfth
    // would mean that the ended chart still reacts.
    Send("finish");
    EXPECT_EQ(trace.size(), 11u) << "events after the end are dropped";
}

TEST_F(StateChartInterpreterTest, ShallowHistoryRestoresTheChildAndDeepHistoryTheLeaf)
{
    // Shallow history stores the direct child "sa", so the return enters "sa" afresh and ends in
    // its first state "sa1". Deep history stores the leaf "da2" and goes straight back to it.
    struct Case
    {
        const char* enter;
        Ids activeAfterReturn;
        HistoryMap stored;
    } cases[] = {
        {"shallow", {"sa1"}, {{"sh", {"sa"}}}},
        {"deep", {"da2"}, {{"dh", {"da2"}}}},
    };
    for (const Case& c : cases)
    {
        RunFile("history.scxml");
        Start();
        Send(c.enter);
        EXPECT_EQ(Active().size(), 1u) << c.enter << ": the history's own transition on the first visit";
        Send("next");
        Send("leave");
        EXPECT_EQ(Active(), Ids{"hall"});
        EXPECT_EQ(interpreter->GetHistory(OWNER), c.stored) << c.enter;
        Send(c.enter);
        EXPECT_EQ(Active(), c.activeAfterReturn) << c.enter;
    }
}

TEST_F(StateChartInterpreterTest, DeepHistoryReturnsToAStateEnteredWithoutAnInitialChild)
{
    // "cupboard" has no initial child: opened, it rests with nothing active below it.
    RunText(R"(<scxml initialstate="hall"><state id="hall"><transition event="back" target="h"/></state>)"
            R"(<state id="room"><history id="h" type="deep"><transition target="desk"/></history>)"
            R"(<state id="desk"><transition event="open" target="cupboard"/></state>)"
            R"(<state id="cupboard"><state id="shelf"/></state><transition event="leave" target="hall"/>)"
            R"(</state></scxml>)");
    Start();
    // "back" finds no history yet and takes the history's own transition to "desk", "open" moves
    // on to "cupboard", and "leave", defined on "room", stores "cupboard" as the deepest active
    // state. The second "back" must lead there and not to "desk".
    for (const char* event : {"back", "open", "leave"})
        Send(event);
    EXPECT_EQ(interpreter->GetHistory(OWNER), (HistoryMap{{"h", {"cupboard"}}}));
    Send("back");
    EXPECT_EQ(Active(), Ids{"cupboard"});
}

TEST_F(StateChartInterpreterTest, RestoreEntersSavedStatesWithoutTheirEntryContent)
{
    RunFile("restore.scxml");
    // Only "b1" is a known state. Its ancestor "b" is not in the list, yet it is entered first,
    // because a state cannot be active without its parents.
    interpreter->Restore({"", "nowhere", "b1"}, OWNER, {});
    EXPECT_EQ(trace, (Ids{"+b", "+b1"}))
        << "ancestors first, no entry content, empty and unknown ids skipped";
    trace.clear();
    Send("go");
    EXPECT_EQ(trace, (Ids{"-b1", "+b2", "run enter b2"})) << "content runs again after the restore";

    trace.clear();
    interpreter->Stop(OWNER);
    EXPECT_EQ(trace, (Ids{"-b2", "-b", "run exit b"}));
    EXPECT_TRUE(Active().empty());
}

TEST_F(StateChartInterpreterTest, RestoringTheEmptyIdDoesNotStartTheChart)
{
    RunFile("restore.scxml");
    // The initial pseudo state also has an empty id. Taking "" for it would follow its transition
    // and start the chart, so the id is skipped, and the history entry with an empty key is not
    // kept either.
    interpreter->Restore({""}, OWNER, {{"", {""}}});
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(Active().empty());
    EXPECT_TRUE(interpreter->GetHistory(OWNER).empty());
}

TEST_F(StateChartInterpreterTest, SavedConfigurationAndHistoryRoundTrip)
{
    RunFile("history.scxml");
    Start();
    // Leaves a deep history behind while another part of the chart is active: "deep" and "next"
    // reach "da2", "leave" stores it, then "shallow" and "next" reach "sa2". Both the active state
    // and the history have to be carried over.
    for (const char* event : {"deep", "next", "leave", "shallow", "next"})
        Send(event);
    const Ids ids = Active();
    const HistoryMap history = interpreter->GetHistory(OWNER);
    EXPECT_EQ(ids, Ids{"sa2"});

    // A new interpreter for the same file, as after loading a game. The final "leave" and "deep"
    // show that the restored history is really followed: without it the history's own transition
    // would lead to "da1".
    RunFile("history.scxml");
    interpreter->Restore(ids, OWNER, history);
    EXPECT_EQ(Active(), ids);
    EXPECT_EQ(interpreter->GetHistory(OWNER), history);
    Send("leave");
    Send("deep");
    EXPECT_EQ(Active(), Ids{"da2"});
}

TEST_F(StateChartInterpreterTest, ACompoundStateRestingWithoutAnActiveChildSurvivesASavedGame)
{
    // "door" and "hall" have no initial child: entered as targets, they rest with no active child.
    const std::string chart =
        R"(<scxml initialstate="a"><state id="a"><transition event="open" target="door"/>)"
        R"(<transition event="enter" target="hall"/></state>)"
        R"(<state id="door"><transition event="close" target="a"/><state id="ajar"/></state>)"
        R"(<state id="house"><state id="hall"><transition event="close" target="a"/><state id="stairs"/>)"
        R"(</state><state id="yard"/></state></scxml>)";
    const struct
    {
        const char* event;
        // What a save holds: the innermost active state, which here is a compound one. "hall"
        // stands for "house" as well, whose entry the restore has to work out.
        Ids saved;
        Ids enteredOnLoad;
    } cases[] = {
        {"open", {"door"}, {"+door"}},
        {"enter", {"hall"}, {"+house", "+hall"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.event);
        RunText(chart);
        Start();
        Send(c.event);
        const Ids saved = Active();
        EXPECT_EQ(saved, c.saved);

        RunText(chart);
        // Loading the chart again does not clear the trace, which still holds the entries of the
        // first run.
        trace.clear();
        interpreter->Restore(saved, OWNER, {});
        EXPECT_EQ(trace, c.enteredOnLoad);
        Send("close");
        EXPECT_EQ(Active(), Ids{"a"}) << "the loaded chart goes on from where it was saved";
    }
}

TEST_F(StateChartInterpreterTest, ConditionsComeFromTheBindingAndAFailedOneLetsTheTransitionFire)
{
    RunFile("conditions.scxml");
    // The only answer known to the binding is false for "door.closed", so that transition is
    // passed over. "broken(" has no answer, the evaluation fails, and its transition fires.
    binding.answers = {{"door.closed", false}};
    Start();
    interpreter->SendEvent("go", IntData(7), OWNER);
    EXPECT_EQ(Active(), Ids{"broken"}) << "a condition the binding cannot evaluate counts as true";
    ASSERT_EQ(binding.conditions.size(), 2u);
    EXPECT_EQ(binding.conditions[0].text, "door.closed");
    EXPECT_EQ(binding.conditions[1].text, "broken(");
    EXPECT_EQ(binding.conditions[1].ownerId, OWNER);
    // The data sent with the event reaches the condition as well as the script that runs on the
    // transition.
    EXPECT_EQ(binding.conditions[1].eventData, "int 7");
    ASSERT_EQ(binding.scripts.size(), 1u);
    EXPECT_EQ(binding.scripts[0].eventData, "int 7") << "content gets the event data";
}

TEST_F(StateChartInterpreterTest, EmptyConditionsAndAMissingBindingCountAsTrue)
{
    RunFile("conditions.scxml");
    Start();
    Send("free");
    EXPECT_EQ(Active(), Ids{"free"});
    EXPECT_TRUE(binding.conditions.empty()) << "an empty condition never reaches the binding";

    // The binding belongs to the fixture and keeps its records across Run. They are emptied here
    // so that the check below covers the second chart only.
    binding.scripts.clear();
    // Run is called directly, as RunFile would pass the binding. With none, "door.closed" counts
    // as true, so the same "go" that led to "broken" above now leads to "closed", and scripts are
    // skipped.
    Run(StateChartTemplate::Load(CHARTS + "conditions.scxml"), nullptr);
    Start();
    Send("go");
    EXPECT_EQ(Active(), Ids{"closed"});
    EXPECT_TRUE(binding.scripts.empty());
}

TEST_F(StateChartInterpreterTest, QueuedEventKeepsItsDataAfterTheSenderDropsIt)
{
    RunText(R"(<scxml initialstate="a"><state id="a"><transition event="go" target="b">)"
            R"(<script>send later</script></transition></state>)"
            R"(<state id="b"><transition event="later"><script>later</script></transition></state></scxml>)");
    // The handle made by IntData is a temporary that is gone once this handler returns, while the
    // event still waits for the transition to "b" to finish. The queue therefore has to hold a
    // reference of its own.
    binding.onScript = [&](const std::string& script, const std::string&)
    {
        if (script == "send later")
            interpreter->SendEvent("later", IntData(3), OWNER);
    };
    Start();
    Send("go");
    ASSERT_EQ(binding.scripts.size(), 2u);
    EXPECT_EQ(binding.scripts[1].eventData, "int 3") << "read after the sender's handle is gone";
}

TEST_F(StateChartInterpreterTest, TransitionsWithoutKnownTargetsOnlyRunTheirContent)
{
    // A missing target and an unknown one behave alike: "a" is neither left nor entered, and only
    // the script runs.
    for (const char* target : {"", " target=\"nowhere\""})
    {
        LogCapture log;
        RunText(Format(R"(<scxml initialstate="a"><state id="a"><transition event="go"%s>)"
                       R"(<script>content</script></transition></state></scxml>)",
                       target));
        Start();
        Send("go");
        EXPECT_EQ(trace, Ids{"run content"}) << target;
        EXPECT_EQ(Active(), Ids{"a"}) << target;
    }
}

TEST_F(StateChartInterpreterTest, EventlessCycleIsCutWithAnErrorNamingTheChart)
{
    LogCapture log;
    RunText(R"(<scxml initialstate="a"><state id="a"><transition target="b"/></state>)"
            R"(<state id="b"><transition target="a"/></state></scxml>)");
    // Entering "a" leads to "b" and entering "b" back to "a", with each transition nested in the
    // one before. The cut reports one error and leaves one state active; which of the two it is
    // does not matter here.
    interpreter->Start(OWNER);
    EXPECT_EQ(log.Count(cl_Logger::LEVEL_ERROR), 1u);
    EXPECT_TRUE(log.Contains("State chart inline.scxml: transitions for owner door nest more than 100 deep"));
    EXPECT_EQ(Active().size(), 1u);
}

TEST_F(StateChartInterpreterTest, EventlessTransitionsThatBranchAreCutAfterABudgetOfTransitions)
{
    // Each level re-enters x twice: without a budget the depth cap alone would allow 2^100 transitions.
    LogCapture log;
    RunText(R"(<scxml initialstate="x"><state id="x"><transition target="x x"/></state></scxml>)");
    interpreter->Start(OWNER);
    EXPECT_EQ(log.Count(cl_Logger::LEVEL_ERROR), 1u);
    EXPECT_TRUE(log.Contains("State chart inline.scxml: "));
    // Each transition adds at most two lines, "-x" and "+x"; the 2u at the end allows for the
    // entry and exit of the initial pseudo state.
    EXPECT_LE(trace.size(), 2u * StateChartInterpreter::MAX_TRANSITIONS_PER_STEP + 2u);
    EXPECT_EQ(Active(), Ids{"x"});

    log.Clear();
    // An eventless transition is also taken on an event of any name, so this sets off the same
    // branching again.
    Send("again");
    EXPECT_EQ(log.Count(cl_Logger::LEVEL_ERROR), 1u) << "every step gets its own budget";
}

TEST_F(StateChartInterpreterTest, ScriptThatKeepsReenteringStatesIsCutWithAnErrorNamingTheChart)
{
    LogCapture log;
    // Here the cycle runs through queued events, not nested transitions: each "go" waits until the
    // state is entered, so the nesting never gets deep. It takes a separate limit on how long one
    // outermost call keeps working through the queue.
    RunText(
        R"(<scxml initialstate="a">)"
        R"(<state id="a"><onentry><script>send go</script></onentry><transition event="go" target="b"/></state>)"
        R"(<state id="b"><onentry><script>send go</script></onentry><transition event="go" target="a"/></state>)"
        R"(</scxml>)");
    interpreter->Start(OWNER);
    EXPECT_EQ(log.Count(cl_Logger::LEVEL_ERROR), 1u);
    EXPECT_TRUE(log.Contains("State chart inline.scxml: owner door keeps sending itself events"));
    EXPECT_EQ(Active().size(), 1u);

    log.Clear();
    Send("go");
    EXPECT_EQ(log.Count(cl_Logger::LEVEL_ERROR), 1u) << "each outermost send is cut again";
}

TEST_F(StateChartInterpreterTest, OwnerRemovedWhileItsEventRunsEndsTheProcessing)
{
    RunText(R"(<scxml initialstate="a"><state id="a"><transition event="go" target="b">)"
            R"(<script>send later</script></transition></state>)"
            R"(<state id="b"><onentry><script>remove</script></onentry>)"
            R"(<transition event="later" target="a"/></state></scxml>)");
    // "later" is queued while "a" is being left, and the entry script of "b" then removes the
    // owner during the same step. After that script the interpreter must not touch the owner's
    // data. "later" would lead back to "a", so "-b" and "+a" in the trace would give it away.
    // Removing an owner reports no exits.
    binding.onScript = [this](const std::string& script, const std::string& ownerId)
    {
        if (script == "send later")
            interpreter->SendEvent("later", nullptr, ownerId);
        else if (script == "remove")
            interpreter->RemoveOwner(ownerId);
    };
    Start();
    Send("go");
    EXPECT_EQ(trace, (Ids{"-a", "run send later", "+b", "run remove"}))
        << "the queued event went with the owner";
}

TEST_F(StateChartInterpreterTest, OwnerRestoredWhileItsTransitionRunsHasEachStateActiveOnce)
{
    // As when the transition's script loads a game saved in the transition's own target.
    RunText(R"(<scxml initialstate="a"><state id="a"><transition event="go" target="b1">)"
            R"(<script>reload</script></transition></state>)"
            R"(<state id="b"><transition event="leave" target="c"/><state id="b1"/></state>)"
            R"(<state id="c"/></scxml>)");
    binding.onScript = [this](const std::string& script, const std::string& ownerId)
    {
        if (script != "reload")
            return;
        // Replaces the owner's whole configuration while its transition is halfway: "a" is left
        // and "b1" not yet entered. When the script returns, the transition goes on to its target
        // and has to notice that the restore already made "b" and "b1" active. If they were
        // entered a second time, "leave" could take away one copy and keep the other, which the
        // last check rules out.
        interpreter->RemoveOwner(ownerId);
        interpreter->AddOwner(ownerId);
        interpreter->Restore({"b1"}, ownerId, {});
    };
    Start();
    Send("go");
    EXPECT_EQ(trace, (Ids{"-a", "run reload", "+b", "+b1"})) << "the restored states are not entered again";
    Send("leave");
    EXPECT_EQ(Active(), Ids{"c"});
    EXPECT_FALSE(interpreter->IsInState("b", OWNER));
}

TEST_F(StateChartInterpreterTest, OnlyAFinalStateAtTheTopLevelEndsTheChart)
{
    // While the content of the transition from "a" to "b" runs, "a" is left and "b" not yet entered: the
    // chart has no active state, but has not ended.
    const std::string chart =
        R"(<scxml initialstate="a"><state id="a"><transition event="go" target="b"><script>look</script>)"
        R"(</transition><transition event="end" target="done"/><transition event="inner" target="p"/></state>)"
        R"(<state id="b"><state id="b1"/></state>)"
        R"(<state id="p"><transition event="restart" target="p"/><final id="f"/></state>)"
        R"(<final id="done"/></scxml>)";
    // Having no active state is not the same as having ended: a chart stopped by its caller has
    // none, yet HasEnded is false. Once a top-level final state has ended the chart, a later Stop
    // keeps that mark, while Start and Restore clear it.
    const struct
    {
        const char* name;
        std::vector<const char*> events;
        bool ended;
    } cases[] = {
        {"a final state at the top level", {"end"}, true},
        {"a final state inside another", {"inner"}, false},
        {"entering a compound state", {"go"}, false},
        {"ended, then started again", {"end", "start"}, false},
        {"ended, then stopped by the caller", {"end", "stop"}, true},
        {"stopped by the caller", {"stop"}, false},
        {"ended, then restored", {"end", "restore"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunText(chart);
        // What a save from the transition's script would see.
        Ids activeMidway{"(not looked)"};
        bool endedMidway = false;
        binding.onScript = [&](const std::string& script, const std::string& ownerId)
        {
            if (script != "look")
                return;
            activeMidway = interpreter->GetActiveStateIds(ownerId);
            endedMidway = interpreter->HasEnded(ownerId);
        };
        Start();
        // Copying into a std::string makes the comparisons below compare text; on the const char*
        // they would compare pointers.
        for (const std::string event : c.events)
        {
            if (event == "start")
                interpreter->Start(OWNER);
            else if (event == "stop")
                interpreter->Stop(OWNER);
            else if (event == "restore")
                interpreter->Restore({"a"}, OWNER, {});
            else
                Send(event);
        }
        EXPECT_EQ(interpreter->HasEnded(OWNER), c.ended);
        // Only the transition for "go" runs the "look" script. In the other rows activeMidway
        // keeps its placeholder, which also shows in the "go" row if the script never ran.
        if (c.events.front() == std::string("go"))
        {
            EXPECT_EQ(activeMidway, Ids{});
            EXPECT_FALSE(endedMidway);
        }
    }
}

TEST_F(StateChartInterpreterTest, OwnersKeepSeparateConfigurations)
{
    RunFile("restore.scxml");
    Start();
    // "window" is restored in the same interpreter, without AddOwner, while the fixture's owner
    // rests in "a". Neither sees the other's states, an unknown owner simply has none, and
    // removing one owner leaves the other active.
    interpreter->Restore({"b1"}, "window", {});
    EXPECT_EQ(Active(), Ids{"a"});
    EXPECT_EQ(interpreter->GetActiveStateIds("window"), Ids{"b1"});
    EXPECT_FALSE(interpreter->IsInState("b1", OWNER));
    EXPECT_TRUE(interpreter->IsInState("b1", "window"));
    EXPECT_TRUE(interpreter->GetActiveStateIds("never registered").empty());

    interpreter->RemoveOwner(OWNER);
    EXPECT_TRUE(Active().empty());
    EXPECT_TRUE(interpreter->IsInState("b1", "window"));
}

TEST_F(StateChartInterpreterTest, AnOwnerRemovedAndAddedAgainStartsWithoutItsOldHistories)
{
    RunFile("history.scxml");
    Start();
    // Stores a deep history with "da2" in it. If RemoveOwner kept it, the "deep" further down
    // would return to "da2"; a fresh owner takes the history's own transition to "da1".
    for (const char* event : {"deep", "next", "leave"})
        Send(event);
    ASSERT_FALSE(interpreter->GetHistory(OWNER).empty());

    interpreter->RemoveOwner(OWNER);
    interpreter->AddOwner(OWNER);
    EXPECT_TRUE(interpreter->GetHistory(OWNER).empty());
    Start();
    Send("deep");
    EXPECT_EQ(Active(), Ids{"da1"}) << "the history's own transition, as on a first visit";
}

TEST_F(StateChartInterpreterTest, AChartAsDeepAsTheXmlLimitAllowsEntersAndLeavesItsDeepestState)
{
    // The nesting comes to one level for scxml, one for each state and one for the transition in
    // the innermost state, which adds up to MAX_XML_DEPTH exactly.
    const int levels = MAX_XML_DEPTH - 2; // below scxml, with a transition inside
    std::string xml = "<scxml initialstate=\"s" + std::to_string(levels) + "\">";
    for (int i = 1; i <= levels; ++i)
        xml += "<state id=\"s" + std::to_string(i) + "\">";
    xml += "<transition event=\"leave\" target=\"out\"/>";
    for (int i = 1; i <= levels; ++i)
        xml += "</state>";
    RunText(xml + "<state id=\"out\"/></scxml>");
    Start();
    EXPECT_TRUE(interpreter->IsInState("s" + std::to_string(levels), OWNER));
    Send("leave");
    EXPECT_EQ(Active(), Ids{"out"});
    // "leave" is defined on the innermost state, so all the nested states are left, one line each,
    // and "out" is entered: levels + 1 lines.
    EXPECT_EQ(trace.size(), static_cast<size_t>(levels + 1));
}

// Stops listening to the chart the first time it hears of a state being left, or entered.
class LeavingListener : public IStateChartListener
{
public:
    // The flag picks which of the two notifications triggers the removal. RemoveListener is then
    // called from inside the interpreter's own round of notifications, so its list of listeners
    // changes while it is being walked. The interpreter is held by reference and has to outlive
    // this object.
    LeavingListener(StateChartInterpreter& interpreter, bool onExit)
        : m_interpreter(interpreter), m_onExit(onExit)
    {
    }
    void NotifyStateEntered(const std::string&, std::string) override
    {
        if (!m_onExit)
            m_interpreter.RemoveListener(this);
    }
    void NotifyStateExited(const std::string&, std::string) override
    {
        if (m_onExit)
            m_interpreter.RemoveListener(this);
    }

private:
    StateChartInterpreter& m_interpreter;
    const bool m_onExit;
};

TEST_F(StateChartInterpreterTest, AListenerThatStopsListeningWhileToldLetsTheNextOneHearTheState)
{
    for (const bool onExit : {true, false})
    {
        SCOPED_TRACE(onExit ? "stops on an exit" : "stops on an entry");
        RunText(R"(<scxml initialstate="a"><state id="a"><transition event="go" target="b"/></state>)"
                R"(<state id="b"/></scxml>)");
        Start();
        LeavingListener leaving(*interpreter, onExit);
        // Run added the fixture first. It is removed and added again so that it stands right
        // behind the leaving listener, the place that a plain walk over the list would skip once
        // the entry before it is gone. A skipped call would show as a missing "-a" or "+b".
        interpreter->RemoveListener(this);
        interpreter->AddListener(&leaving);
        interpreter->AddListener(this);
        Send("go");
        EXPECT_EQ(trace, (Ids{"-a", "+b"}));
    }
}

TEST(StateChartInterpreterSharing, InterpretersOfOneTemplateKeepTheirOwnConfigurations)
{
    // The template is const and shared by both interpreters, so active states and histories have
    // to live in the interpreters.
    const std::shared_ptr<const StateChartTemplate> chart = StateChartTemplate::LoadFromText(
        R"(<scxml initialstate="a">
  <state id="a"><transition event="go" target="b"/></state>
  <state id="b">
    <initial id="b_start"><transition target="b1"/></initial>
    <history id="b_history"><transition target="b1"/></history>
    <state id="b1"><transition event="next" target="b2"/></state>
    <state id="b2"/>
    <transition event="back" target="a"/>
  </state>
</scxml>)",
        "shared.scxml");
    ASSERT_TRUE(chart);
    auto first = std::make_unique<StateChartInterpreter>(nullptr, chart);
    StateChartInterpreter second(nullptr, chart);
    for (StateChartInterpreter* interpreter : {first.get(), &second})
    {
        interpreter->AddOwner(OWNER);
        interpreter->Start(OWNER);
    }

    // "go" enters "b1", "next" moves to "b2", "back" leaves "b" and stores "b2" in its history.
    // The second "go" targets "b" itself, not the history, so it follows the initial transition to
    // "b1" while the stored "b2" stays.
    for (const char* event : {"go", "next", "back", "go"})
        second.SendEvent(event, nullptr, OWNER);
    EXPECT_EQ(second.GetActiveStateIds(OWNER), Ids{"b1"});
    EXPECT_EQ(second.GetHistory(OWNER), (HistoryMap{{"b_history", {"b2"}}}));
    EXPECT_EQ(first->GetActiveStateIds(OWNER), Ids{"a"}) << "the same owner in another interpreter";
    EXPECT_TRUE(first->GetHistory(OWNER).empty());

    first->Restore({"b2"}, OWNER, {});
    EXPECT_EQ(second.GetActiveStateIds(OWNER), Ids{"b1"});

    // Destroys one interpreter while the other is in the middle of its chart; "next" then still
    // has to find its transition in the shared template.
    first.reset();
    second.SendEvent("next", nullptr, OWNER);
    EXPECT_EQ(second.GetActiveStateIds(OWNER), Ids{"b2"}) << "the template outlives the first interpreter";
}
} // namespace
