/*
 * Checks the clock that hands each frame's step to its listeners. A listener belongs to a named
 * time group, whose flow scales the step and whose caps bound it, and listeners run in order of
 * priority. A separate list is served with zero steps during loads. TimeRecorder writes down who
 * was called and with what step, and can change registrations or start a nested pass from inside
 * its call. The last tests reach the groups by commands sent through the distributor, and check
 * how the clock registers there and leaves again.
 */
#include "common/IGameTimeListener.h"
#include "common/cl_Command.h"
#include "common/cl_CommandDistributor.h"
#include "common/cl_GameTime.h"
#include "support/Calls.h"
#include "support/LogCapture.h"
#include "support/LogLine.h"
#include "support/ManualGameTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Writes its label to a shared call list and keeps the steps it got; runs a one-off action on its next
// call, as a listener that changes the registrations from inside the update.
class TimeRecorder final : public IGameTimeListener
{
public:
    TimeRecorder(const std::string& label, std::vector<std::string>& calls) : m_label(label), m_calls(calls)
    {
    }

    void Update(float dt) override
    {
        // The call is recorded before the action runs, so in a nested pass the outer call stands
        // ahead of the inner ones.
        steps.push_back(dt);
        m_calls.push_back(m_label);
        // The action is moved out and the member cleared before it runs. An action that starts
        // another pass calls this same recorder again, and with the member still set it would
        // recurse without end.
        std::function<void()> action = std::move(once);
        once = nullptr;
        if (action)
            action();
    }

    std::vector<float> steps;
    std::function<void()> once;

private:
    std::string m_label;
    std::vector<std::string>& m_calls;
};

// Gives each test a fresh clock with its own distributor and log. The distributor is declared
// before the clock because the clock is bound to it and takes itself out on destruction, so it
// must die first.
class GameTime : public testing::Test
{
protected:
    // The call list of one update, emptied for the next.
    Calls Frame(float dt = 0.5f)
    {
        // Clears the shared call list only; the steps kept in each recorder go on growing from
        // frame to frame.
        m_calls.clear();
        m_time.Update(dt);
        return m_calls;
    }

    LogCapture m_log;
    cl_CommandDistributor m_distributor;
    ManualGameTime m_time{m_distributor};
    Calls m_calls;
};

// The values of a group are flow, maximum cap and minimum cap, applied in that order; a negative
// cap is off. Group a turns 0.5 into 0.1 by its maximum and then into 0.3 by its minimum, so the
// minimum has the last word. Group b slows 0.5 to 0.05 and is raised to 0.2.
TEST_F(GameTime, StepsAreScaledThenCappedPerGroup)
{
    const struct
    {
        const char* name;
        const char* group;
        TimeGroup values;
        float expected; // for a frame of 0.5 s
    } cases[] = {
        {"gui held at its maximum", "gui", {1.0f, 0.1f, -1.0f}, 0.1f},
        {"fx held at its maximum", "fx", {1.0f, 0.2f, -1.0f}, 0.2f},
        {"a new group passes the frame", "sound", TimeGroup(), 0.5f},
        {"paused default gets exactly nothing", "default", {0.0f, 1.0f, -1.0f}, 0.0f},
        {"minimum above maximum wins", "a", {1.0f, 0.1f, 0.3f}, 0.3f},
        {"minimum raises a slowed step", "b", {0.1f, -1.0f, 0.2f}, 0.2f},
        {"negative caps are off", "c", {3.0f, -0.5f, -2.0f}, 1.5f},
        {"a maximum of zero holds still", "d", {1.0f, 0.0f, -1.0f}, 0.0f},
        {"negative flow passes unchanged", "e", {-1.0f, -1.0f, -1.0f}, -0.5f},
        {"speed-up below the maximum", "f", {2.0f, 1.5f, -1.0f}, 1.0f},
    };
    std::vector<std::unique_ptr<TimeRecorder>> listeners;
    for (const auto& c : cases)
    {
        // Asking for a group that does not exist creates it and gives a reference to it, so the
        // values can be assigned directly.
        m_time.GetTimeGroup(c.group) = c.values;
        listeners.push_back(std::make_unique<TimeRecorder>(c.name, m_calls));
        m_time.AddListener(listeners.back().get(), c.group, 0);
    }
    Frame(0.5f);
    for (size_t i = 0; i < listeners.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        // Stops here if a listener was missed or called twice, since the next line reads the first
        // step.
        ASSERT_EQ(listeners[i]->steps.size(), 1u);
        EXPECT_FLOAT_EQ(listeners[i]->steps[0], cases[i].expected);
    }
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(GameTime, ListenerOfMissingGroupFollowsDefault)
{
    TimeRecorder listener("x", m_calls);
    m_time.AddListener(&listener, "nowhere", 0);
    // Not even "default" exists: it is made with the values of a new group.
    Frame(0.5f);
    // The group is looked up anew in each frame, so changes act at once: 1.0 * 0.5 = 0.5 is held
    // at 0.2, and with the maximum switched off the next frame gives 0.5.
    m_time.GetTimeGroup("default") = {0.5f, 0.2f, -1.0f};
    Frame(1.0f);
    // "nowhere" was not created on the way, so the listener still follows "default".
    m_time.GetTimeGroup("default").maxCap = -1.0f;
    Frame(1.0f);
    EXPECT_EQ(listener.steps, (std::vector<float>{0.5f, 0.2f, 0.5f}));
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(GameTime, PlayedTimeCountsUnscaledFrames)
{
    // The group is paused, so its listener gets steps of 0, while the played time still adds the
    // raw frames: 0.5 + 0.25.
    m_time.GetTimeGroup("default").timeFlow = 0.0f;
    TimeRecorder listener("x", m_calls);
    m_time.AddListener(&listener, "default", 0);
    Frame(0.5f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(m_time.GetPlayedTime(), 0.75f);
    EXPECT_EQ(listener.steps, (std::vector<float>{0.0f, 0.0f}));

    m_time.SetPlayedTime(100.0f);
    // With no listener left the frame still counts, so the played time does not depend on anyone
    // being called.
    m_time.RemoveListener(&listener);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(m_time.GetPlayedTime(), 100.5f);
}

TEST_F(GameTime, PlayedTimeKeepsCountingFramesOfALongGame)
{
    // Hours into a game, a sixtieth of a second still has to count, or the played time shown on the load
    // page freezes and the autosave timer never runs out.
    for (const double hours : {40.0, 150.0, 1000.0})
    {
        // The total needs double precision. At 40 hours floats lie 1/64 s apart, so a frame of
        // 1/60 s would be rounded to that and a minute would count as 56.25 s. At 150 hours they
        // lie 1/16 s apart and the frame would be lost altogether.
        const double start = hours * 3600.0;
        m_time.SetPlayedTime(start);
        for (int frame = 0; frame < 60 * 60; ++frame)
            Frame(1.0f / 60.0f);
        EXPECT_NEAR(m_time.GetPlayedTime() - start, 60.0, 0.001) << hours << " hours in";
    }
}

TEST_F(GameTime, AZeroStepReachesEveryListenerUncappedAndPlaysNoTime)
{
    // The minimum of 0.2 would raise a scaled step of 0 to 0.2, so the zero step has to go around
    // the caps.
    m_time.GetTimeGroup("gui") = {1.0f, -1.0f, 0.2f};
    TimeRecorder capped("capped", m_calls);
    TimeRecorder plain("plain", m_calls);
    // Registered first but with the higher number, so it must come second: the zero step keeps the
    // order of a normal frame.
    m_time.AddListener(&capped, "gui", 1);
    m_time.AddListener(&plain, "default", 0);
    m_time.NotifyZeroStep();
    EXPECT_EQ(m_calls, (Calls{"plain", "capped"}));
    EXPECT_EQ(capped.steps, (std::vector<float>{0.0f})) << "a minimum cap would make the zero a step";
    EXPECT_EQ(plain.steps, (std::vector<float>{0.0f}));
    EXPECT_EQ(m_time.GetPlayedTime(), 0.0f);
}

TEST_F(GameTime, AZeroStepFromInsideAListenerLeavesTheFrameToRunOn)
{
    // The scene loader steps by zero after each piece it builds, and the curtain, once black, builds the
    // next scene in the middle of a frame: the listeners behind it (the camera) must still get that frame.
    const struct
    {
        const char* name;
        bool lastLeavesInTheZeroStep;
        Calls expected;
    } cases[] = {
        {"the listeners behind get the frame too", false, Calls{"a", "b", "a", "b", "c", "c"}},
        {"one that leaves in the zero step is not called again", true, Calls{"a", "b", "a", "b", "c"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TimeRecorder first("a", m_calls), loader("b", m_calls), last("c", m_calls);
        m_time.AddListener(&first, "default", 0);
        m_time.AddListener(&loader, "default", 1);
        m_time.AddListener(&last, "default", 2);
        // The frame calls a and b, then b starts the zero step, which calls a, b and c; after that
        // the frame goes on to c. The nested pass must therefore not move the position of the
        // outer one.
        loader.once = [this] { m_time.NotifyZeroStep(); };
        // The action fires on the first call c gets, which is the one in the zero step. The outer
        // frame then has to find that c is gone.
        if (c.lastLeavesInTheZeroStep)
            last.once = [this, &last] { m_time.RemoveListener(&last); };
        EXPECT_EQ(Frame(0.5f), c.expected);
        EXPECT_EQ(last.steps.back(), c.lastLeavesInTheZeroStep ? 0.0f : 0.5f);
        // The recorders die at the end of each round while the clock lives on, so they must be
        // taken off its list.
        for (TimeRecorder* listener : {&first, &loader, &last})
            m_time.RemoveListener(listener);
    }
}

TEST_F(GameTime, ListenersRunByPriorityThenRegistration)
{
    const struct
    {
        const char* label;
        int32_t priority;
    } registrations[] = {{"video", 999}, {"scene", 0},  {"items", 3}, {"logic", 0},
                         {"tags", 1},    {"early", -5}, {"puppet", 0}};
    std::vector<std::unique_ptr<TimeRecorder>> listeners;
    for (const auto& r : registrations)
    {
        listeners.push_back(std::make_unique<TimeRecorder>(r.label, m_calls));
        m_time.AddListener(listeners.back().get(), "default", r.priority);
    }
    // Lower numbers run first, negative ones included. At the shared priority 0, scene, logic and
    // puppet keep the order in which they were added.
    const Calls expected{"early", "scene", "logic", "puppet", "tags", "items", "video"};
    EXPECT_EQ(Frame(), expected);
    EXPECT_EQ(Frame(), expected);
}

TEST_F(GameTime, RegisteringAgainMovesTheListener)
{
    m_time.GetTimeGroup("gui") = {1.0f, 0.1f, -1.0f};
    TimeRecorder a("a", m_calls), b("b", m_calls), c("c", m_calls);
    for (TimeRecorder* listener : {&a, &b, &c})
        m_time.AddListener(listener, "default", 0);

    // Same priority: behind the others, and now in "gui".
    m_time.AddListener(&a, "gui", 0);
    EXPECT_EQ(Frame(0.5f), (Calls{"b", "c", "a"}));
    EXPECT_EQ(a.steps, std::vector<float>{0.1f});

    m_time.AddListener(&c, "default", -1);
    EXPECT_EQ(Frame(0.5f), (Calls{"c", "b", "a"}));
    // Two steps after two frames show that moving c left no second entry behind.
    EXPECT_EQ(c.steps, (std::vector<float>{0.5f, 0.5f}));
}

TEST_F(GameTime, RemovalAnswersWhetherTheListenerWasRegistered)
{
    TimeRecorder a("a", m_calls);
    EXPECT_FALSE(m_time.RemoveListener(nullptr));
    EXPECT_FALSE(m_time.RemoveListener(&a));
    // A null listener is ignored on adding, just as its removal answers false; the next frame
    // calls a alone.
    m_time.AddListener(nullptr, "default", 0);
    m_time.AddListener(&a, "default", 0);
    EXPECT_EQ(Frame(), Calls{"a"});
    EXPECT_TRUE(m_time.RemoveListener(&a));
    EXPECT_FALSE(m_time.RemoveListener(&a));
    EXPECT_EQ(Frame(), Calls{});
}

TEST_F(GameTime, LoadsRunTheZeroTimeListOnlyWithZeroSteps)
{
    TimeRecorder loading("loading", m_calls);
    TimeRecorder framed("framed", m_calls);
    m_time.AddListener(&framed, "default", 0);
    // Added twice and followed by a null, yet the list holds one entry: the load below calls it
    // once.
    m_time.AddZeroTimeListener(&loading);
    m_time.AddZeroTimeListener(&loading);
    m_time.AddZeroTimeListener(nullptr);

    // The two lists do not mix: a load leaves out the frame listener, and a frame leaves out the
    // loading listener.
    m_time.UpdateWhileLoading();
    EXPECT_EQ(m_calls, Calls{"loading"});
    EXPECT_EQ(loading.steps, std::vector<float>{0.0f});
    EXPECT_EQ(Frame(), Calls{"framed"});

    m_time.RemoveZeroTimeListener(&loading);
    // UpdateWhileLoading is called directly rather than through Frame, so the call list has to be
    // emptied by hand.
    m_calls.clear();
    m_time.UpdateWhileLoading();
    EXPECT_EQ(m_calls, Calls{});
}

TEST_F(GameTime, AZeroTimeMemberThatLeavesWhileRunSkipsNoOther)
{
    TimeRecorder first("first", m_calls);
    TimeRecorder second("second", m_calls);
    m_time.AddZeroTimeListener(&first);
    m_time.AddZeroTimeListener(&second);
    // Shrinks the zero-time list while it is being walked; second must still get its turn in the
    // same pass and be the one left for the next.
    first.once = [this, &first] { m_time.RemoveZeroTimeListener(&first); };

    m_time.UpdateWhileLoading();
    EXPECT_EQ(m_calls, (Calls{"first", "second"}));
    m_calls.clear();
    m_time.UpdateWhileLoading();
    EXPECT_EQ(m_calls, Calls{"second"});
    m_time.RemoveZeroTimeListener(&second);
}

TEST_F(GameTime, RegistrationsChangedDuringTheUpdate)
{
    // a, b and c run at priorities 0, 1 and 2; d is a spare listener. While a pass runs, the entry it
    // calls next is the one after the listener being called.
    struct Listeners
    {
        TimeRecorder& a;
        TimeRecorder& b;
        TimeRecorder& c;
        TimeRecorder& d;
    };
    // The first list of calls shows how the change affects the pass under way, the second what
    // order it leaves behind. Adding d at priority 0 puts it between a and b; the pass already
    // points at b, so d waits for the next frame. At priority 2 it lands behind c, which is still
    // ahead, and runs at once. Removing the entry the pass points at moves it on to the one after.
    const struct
    {
        const char* name;
        char actor;
        std::function<void(cl_GameTime&, Listeners&)> action;
        Calls firstFrame;
        Calls secondFrame;
    } cases[] = {
        {"removing the next listener skips it", 'a',
         [](cl_GameTime& t, Listeners& l) { t.RemoveListener(&l.b); }, Calls{"a", "c"}, Calls{"a", "c"}},
        {"removing itself", 'a', [](cl_GameTime& t, Listeners& l) { t.RemoveListener(&l.a); },
         Calls{"a", "b", "c"}, Calls{"b", "c"}},
        {"removing itself and then the next", 'a',
         [](cl_GameTime& t, Listeners& l)
         {
             t.RemoveListener(&l.a);
             t.RemoveListener(&l.b);
         },
         Calls{"a", "c"}, Calls{"c"}},
        {"the last removing itself", 'c', [](cl_GameTime& t, Listeners& l) { t.RemoveListener(&l.c); },
         Calls{"a", "b", "c"}, Calls{"a", "b"}},
        {"removing one already called", 'b', [](cl_GameTime& t, Listeners& l) { t.RemoveListener(&l.a); },
         Calls{"a", "b", "c"}, Calls{"b", "c"}},
        {"removing one after the next", 'a', [](cl_GameTime& t, Listeners& l) { t.RemoveListener(&l.c); },
         Calls{"a", "b"}, Calls{"a", "b"}},
        {"adding behind the next runs in this pass", 'a',
         [](cl_GameTime& t, Listeners& l) { t.AddListener(&l.d, "default", 2); }, Calls{"a", "b", "c", "d"},
         Calls{"a", "b", "c", "d"}},
        {"adding before the next waits a frame", 'a',
         [](cl_GameTime& t, Listeners& l) { t.AddListener(&l.d, "default", 0); }, Calls{"a", "b", "c"},
         Calls{"a", "d", "b", "c"}},
        {"moving the next listener to the end", 'a',
         [](cl_GameTime& t, Listeners& l) { t.AddListener(&l.b, "default", 5); }, Calls{"a", "c", "b"},
         Calls{"a", "c", "b"}},
    };
    for (const auto& change : cases)
    {
        SCOPED_TRACE(change.name);
        TimeRecorder a("a", m_calls), b("b", m_calls), c("c", m_calls), d("d", m_calls);
        Listeners listeners{a, b, c, d};
        m_time.AddListener(&a, "default", 0);
        m_time.AddListener(&b, "default", 1);
        m_time.AddListener(&c, "default", 2);
        TimeRecorder& actor = change.actor == 'a' ? a : change.actor == 'b' ? b : c;
        // Runs in the first frame only, since the recorder drops its action when called; the
        // second frame then shows the lasting order.
        actor.once = [this, &change, &listeners] { change.action(m_time, listeners); };
        EXPECT_EQ(Frame(), change.firstFrame);
        EXPECT_EQ(Frame(), change.secondFrame);
        // The list includes d and listeners already removed, which is fine: removing one that is
        // not registered merely answers false.
        for (TimeRecorder* listener : {&a, &b, &c, &d})
            m_time.RemoveListener(listener);
    }
}

TEST_F(GameTime, LocalTimeIsTakenNow)
{
    // The system time is read before and after the call, so the result is bounded without having
    // to know the exact moment.
    const int64_t before = platform::Time64();
    platform::LocalTime now;
    EXPECT_TRUE(m_time.GetLocalTime(now));
    const int64_t after = platform::Time64();
    EXPECT_LE(before, now.time);
    EXPECT_GE(after, now.time);

    platform::LocalTime same;
    // Converting the returned time again must give the same date and clock fields, which ties the
    // two methods to one conversion.
    EXPECT_TRUE(m_time.ToLocalTime(now.time, same));
    EXPECT_EQ(same.year, now.year);
    EXPECT_EQ(same.day, now.day);
    EXPECT_EQ(same.second, now.second);
}

// The receiver "gametime", reached as Lua reaches it: through the distributor.
TEST_F(GameTime, CommandsWriteGroupsAndWarnOnBadArguments)
{
    // Both groups are set back to these values before each case, so a write to the wrong group
    // shows up. Their maximum caps differ, which tells gui from the fallback.
    const TimeGroup gui{0.3f, 0.1f, -1.0f};
    const TimeGroup fallback{0.3f, 1.0f, -1.0f};
    // The '#' stands in place of the line number, which WithoutLineNumber takes out of the logged
    // text, so the messages can be compared whole.
    const std::string site = " -> source\\common\\cl_GameTime(#) <cl_GameTime::ExecuteCmd>";
    const std::string noGroup = "A group name is expected as first argument but couldn't be found!" + site;
    const std::string noValue = "A value type is expected as second argument!" + site;
    const std::string badValue = "The second argument has to be an int or double value!" + site;
    const std::string notFinite =
        "The value for the group 'gui' is no finite number: the group keeps its values." + site;
    using Fill = std::function<void(cl_ArgList&)>;
    const Fill nothing = [](cl_ArgList&) {};
    // An index of -1 appends a new argument. The first filler thus supplies the group name and the
    // second the value, and a filler that does nothing leaves its argument out.
    const auto text = [](const char* value)
    { return [value](cl_ArgList& a) { a.GetArg(-1)->SetString(value); }; };
    const auto number = [](double value)
    { return [value](cl_ArgList& a) { a.GetArg(-1)->SetDouble(value); }; };
    const struct
    {
        const char* name;
        const char* command;
        Fill first;
        Fill second;
        const char* group;
        TimeGroup expected;
        std::vector<LogCapture::Line> lines;
    } cases[] = {
        {"name in lower case", "settimeflow", text("gui"), number(0.5), "gui", {0.5f, 0.1f, -1.0f}, {}},
        {"int value",
         "SetMaxCap",
         text("gui"),
         [](cl_ArgList& a) { a.GetArg(-1)->SetInt(2); },
         "gui",
         {0.3f, 2.0f, -1.0f},
         {}},
        {"minimum cap", "SETMINCAP", text("gui"), number(0.05), "gui", {0.3f, 0.1f, 0.05f}, {}},
        {"extra arguments are ignored",
         "SETTIMEFLOW",
         text("gui"),
         [](cl_ArgList& a)
         {
             a.GetArg(-1)->SetDouble(0.5);
             a.GetArg(-1)->SetString("extra");
         },
         "gui",
         {0.5f, 0.1f, -1.0f},
         {}},
        {"a new group", "SETMAXCAP", text("sequences"), number(0.25), "sequences", {1.0f, 0.25f, -1.0f}, {}},
        {"group names keep their case",
         "SETTIMEFLOW",
         text("GUI"),
         number(0.5),
         "GUI",
         {0.5f, -1.0f, -1.0f},
         {}},
        {"missing value", "SETTIMEFLOW", text("gui"), nothing, "gui", {1.0f, 0.1f, -1.0f}, {{noValue, 2}}},
        {"text value", "SETTIMEFLOW", text("gui"), text("0.5"), "gui", {1.0f, 0.1f, -1.0f}, {{badValue, 2}}},
        {"bool value",
         "SETMAXCAP",
         text("gui"),
         [](cl_ArgList& a) { a.GetArg(-1)->SetBool(true); },
         "gui",
         {0.3f, 1.0f, -1.0f},
         {{badValue, 2}}},
        {"group not a string",
         "SETTIMEFLOW",
         [](cl_ArgList& a) { a.GetArg(-1)->SetInt(5); },
         number(0.5),
         "default",
         {0.5f, 1.0f, -1.0f},
         {{noGroup, 2}}},
        {"no arguments",
         "SETTIMEFLOW",
         nothing,
         nothing,
         "default",
         {1.0f, 1.0f, -1.0f},
         {{noGroup, 2}, {noValue, 2}}},
        {"not a number refused",
         "SETTIMEFLOW",
         text("gui"),
         number(std::nan("")),
         "gui",
         gui,
         {{notFinite, 2}}},
        {"a number no float holds refused",
         "SETMAXCAP",
         text("gui"),
         number(1e300),
         "gui",
         gui,
         {{notFinite, 2}}},
        {"unknown command",
         "Pause",
         text("gui"),
         number(0.0),
         "gui",
         gui,
         {{"Received unknown Cmd 'PAUSE'!" + site, 1}}},
    };
    // A wrong argument does not stop a command: a missing or non-string group becomes \"default\",
    // and a missing or non-numeric value becomes 1, each with a warning. A value that is no finite
    // float is refused instead and the group stays as it was. That includes 1e300, which is a
    // valid double but lies beyond the float range of about 3.4e38.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_time.GetTimeGroup("gui") = gui;
        m_time.GetTimeGroup("default") = fallback;
        m_log.Clear();

        cl_Command cmd(c.command);
        c.first(cmd.m_arguments);
        c.second(cmd.m_arguments);
        // The answer is false and the results stay empty even when the group was written, so
        // success can be seen only in the group itself.
        EXPECT_FALSE(m_distributor.SendCmd("gametime", cmd));
        EXPECT_EQ(cmd.m_results.GetSize(), 0);

        const TimeGroup& written = m_time.GetTimeGroup(c.group);
        EXPECT_FLOAT_EQ(written.timeFlow, c.expected.timeFlow);
        EXPECT_FLOAT_EQ(written.maxCap, c.expected.maxCap);
        EXPECT_FLOAT_EQ(written.minCap, c.expected.minCap);
        for (const auto& [name, untouched] :
             {std::make_pair("gui", gui), std::make_pair("default", fallback)})
        {
            // The written group was checked above, so just the others are compared with their
            // starting values. A group such as GUI or sequences matches neither name, and then
            // both are compared.
            if (name == std::string(c.group))
                continue;
            EXPECT_EQ(m_time.GetTimeGroup(name).timeFlow, untouched.timeFlow) << name;
            EXPECT_EQ(m_time.GetTimeGroup(name).maxCap, untouched.maxCap) << name;
            EXPECT_EQ(m_time.GetTimeGroup(name).minCap, untouched.minCap) << name;
        }

        // The count must match before the loop, because it uses the expected index to read the
        // captured lines.
        ASSERT_EQ(m_log.Lines().size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
        {
            EXPECT_EQ(WithoutLineNumber(m_log.Lines()[i].text), c.lines[i].text);
            EXPECT_EQ(m_log.Lines()[i].level, c.lines[i].level);
        }
    }
}

TEST(GameTimeReceiver, LeavesTheDistributorWhenDestroyed)
{
    LogCapture log;
    cl_CommandDistributor distributor;
    auto time = std::make_unique<ManualGameTime>(distributor);
    cl_Command cmd("SETTIMEFLOW");
    cmd.m_arguments.GetArg(-1)->SetString("gui");
    cmd.m_arguments.GetArg(-1)->SetDouble(0.5);
    // Shows first that the command reaches the clock; without this the failure after its
    // destruction would prove nothing.
    distributor.SendCmd("gametime", cmd);
    EXPECT_FLOAT_EQ(time->GetTimeGroup("gui").timeFlow, 0.5f);

    // The clock must take its name out of the distributor as it dies, or the next command would be
    // sent to a deleted object.
    time.reset();
    EXPECT_FALSE(distributor.SendCmd("gametime", cmd));
    EXPECT_TRUE(log.Contains("A Command-Receiver with the name 'gametime' does not exist!", 2));
}

TEST(GameTimeReceiver, KeepsAForeignRegistrationOfItsName)
{
    LogCapture log;
    cl_CommandDistributor distributor;
    struct Other final : ICommandReceiver
    {
        bool ExecuteCmd(cl_Command&) override { return true; }
    } other;
    // Takes the name before the clock exists, so the clock's own registration is turned down with
    // a warning and the first receiver stays.
    distributor.RegisterCmdReceiver("gametime", &other);
    {
        ManualGameTime time(distributor);
        EXPECT_TRUE(log.Contains("A CmdReceiver with the name gametime is allready registered!", 2));
    }
    cl_Command cmd("SETTIMEFLOW");
    // Only the other receiver answers true, as the clock answers false to its commands. The clock,
    // destroyed by now, has therefore not removed a registration that was not its own.
    EXPECT_TRUE(distributor.SendCmd("gametime", cmd));
}
} // namespace
