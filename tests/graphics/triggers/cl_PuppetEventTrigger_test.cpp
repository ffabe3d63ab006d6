/*
 * Checks which puppet events make a cl_PuppetEventTrigger run a Lua script. A test reads a trigger
 * from a piece of XML, dispatches events on the puppet and compares the Lua string "trace" with
 * the expected letters. The table test also compares the logged warnings. The puppet is shared by
 * the triggers of a test, so the lifetime of a trigger decides whether it still hears an event.
 */
#include "graphics/triggers/cl_PuppetEventTrigger.h"

#include "graphics/puppets/cl_Puppet.h"
#include "support/HeadlessOgre.h"
#include "support/ScriptSystemFixture.h"

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Triggers of the object "door" on a puppet; their scripts append to the Lua string "trace".
class EventTriggers : public ScriptSystemFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since Run needs its script system.
        ScriptSystemFixture::SetUp();
        Run("trace = ''");
    }
    // A trigger on puppet (may be null) that has read the children.
    std::unique_ptr<cl_PuppetEventTrigger> Load(cl_Puppet* puppet, const std::string& children)
    {
        // The document below dies on return while the trigger lives on, so the later events show
        // that the trigger needs nothing from the XML after LoadFromXml.
        auto trigger = std::make_unique<cl_PuppetEventTrigger>(puppet, "door");
        TiXmlDocument document;
        document.Parse(("<trigger>" + children + "</trigger>").c_str());
        EXPECT_FALSE(document.Error()) << children;
        trigger->LoadFromXml(document.RootElement());
        return trigger;
    }

    // Declared before the puppet, which is built on its scene manager and has to be destroyed
    // before it.
    HeadlessOgre m_ogre;
    cl_Puppet m_puppet{m_ogre.SceneManager()};
};

TEST_F(EventTriggers, AnEventTheTriggerListensToRunsItsScript)
{
    const struct
    {
        const char* name;
        const char* children;
        // Events dispatched on the puppet, in this order, once the trigger is loaded.
        std::vector<std::string> fired;
        const char* trace;
        // The exact list of warnings, in order and with repeats; an empty list demands that none
        // was logged.
        std::vector<std::string> warnings;
    } cases[] = {
        {"the script of the event runs",
         R"(<puppetevent>step</puppetevent><script event="step">trace = trace .. 's'</script>)",
         {"step", "step"},
         "ss",
         {}},
        {"a later script of one event replaces the earlier",
         R"(<script event="step">trace = trace .. 'a'</script><puppetevent>step</puppetevent>
            <script event="step">trace = trace .. 'b'</script>)",
         {"step"},
         "b",
         {}},
        {"an event without script runs nothing",
         R"(<puppetevent>hit</puppetevent><script event="step">trace = trace .. 's'</script>)",
         {"hit"},
         "",
         {}},
        {"only events listened to arrive",
         R"(<puppetevent>step</puppetevent><script event="step">trace = trace .. 's'</script>
            <script event="hit">trace = trace .. 'h'</script>)",
         {"hit", "step"},
         "s",
         {}},
        {"a script without event or text is skipped",
         R"(<puppetevent>step</puppetevent><script>trace = trace .. 'x'</script><script event="step"/>
            <script event="step"><b/></script>)",
         {"step"},
         "",
         {"A script of 'door' without event or text was skipped.",
          "A script of 'door' without event or text was skipped.",
          "A script of 'door' without event or text was skipped."}},
        {"a puppetevent without text is skipped",
         R"(<puppetevent/><puppetevent>step</puppetevent><script event="step">trace = trace .. 's'</script>)",
         {"step"},
         "s",
         {"A puppetevent of 'door' without text was skipped."}},
        {"a failing script is the script system's to report",
         R"(<puppetevent>step</puppetevent><script event="step">error('creak')</script>)",
         {"step"},
         "",
         {}},
    };
    for (const auto& c : cases)
    {
        Run("trace = ''");
        m_capture.Clear();
        // Lives for one round. Were the trigger of the first case still listening, its 's' would
        // join the "b" expected from the second.
        const std::unique_ptr<cl_PuppetEventTrigger> trigger = Load(&m_puppet, c.children);
        for (const std::string& event : c.fired)
            m_puppet.DispatchAnimationEvent(event);
        EXPECT_EQ(Value("trace"), c.trace) << c.name;
        std::vector<std::string> warnings;
        for (const LogCapture::Line& line : m_capture.Lines())
        {
            // Errors are left out, so the failing script of the last case may be reported without
            // breaking its empty list. The text is cut at " -> "; without that mark find gives
            // npos and substr keeps the whole line.
            if (line.level == cl_Logger::LEVEL_WARNING)
                warnings.push_back(line.text.substr(0, line.text.find(" -> ")));
        }
        EXPECT_EQ(warnings, c.warnings) << c.name;
    }
}

TEST_F(EventTriggers, WithoutAPuppetNothingIsListenedToButTheScriptsAreKept)
{
    const std::unique_ptr<cl_PuppetEventTrigger> trigger =
        Load(nullptr, R"(<puppetevent>step</puppetevent><script event="step">trace = trace .. 's'</script>)");
    // Called directly, as there is no puppet to dispatch the event.
    trigger->OnAnimationEvent("step");
    EXPECT_EQ(Value("trace"), "s");
    trigger->LoadFromXml(nullptr);
    trigger->OnAnimationEvent("step");
    EXPECT_EQ(Value("trace"), "ss") << "a null element reads nothing";
}

TEST_F(EventTriggers, ADestroyedTriggerNoLongerListens)
{
    // Listening twice to "step" checks that destruction undoes a repeated registration too; one
    // left behind would let the puppet call into a destroyed trigger.
    std::unique_ptr<cl_PuppetEventTrigger> trigger =
        Load(&m_puppet, R"(<puppetevent>step</puppetevent><puppetevent>step</puppetevent>
                      <puppetevent>hit</puppetevent><script event="step">trace = trace .. 's'</script>)");
    // Shares the puppet and the event name, so removing the first trigger by event alone would
    // silence this one and leave the trace empty.
    const std::unique_ptr<cl_PuppetEventTrigger> other = Load(
        &m_puppet, R"(<puppetevent>step</puppetevent><script event="step">trace = trace .. 'o'</script>)");
    trigger.reset();
    m_puppet.DispatchAnimationEvent("step");
    m_puppet.DispatchAnimationEvent("hit");
    EXPECT_EQ(Value("trace"), "o") << "the other trigger still listens";
}
} // namespace
