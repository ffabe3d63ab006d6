/*
 * Drives cl_TriggerManager through its whole cycle: triggers are loaded from XML, updated frame by
 * frame, switched by command and removed by the same XML. A test moves the avatar, a value source
 * or a patch, calls Update and reads from the Lua global "log" which scripts ran. Reading empties
 * that global, so an expectation covers just the steps since the last read. The later tests let a
 * script remove or switch off triggers while Update is still running.
 */
#include "graphics/triggers/cl_TriggerManager.h"

#include "common/XmlParse.h"
#include "common/cl_Argument.h"
#include "common/cl_Command.h"
#include "common/cl_CommandDistributor.h"
#include "common/cl_StaticFloat.h"
#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/scene/cl_Scene.h"
#include "support/BackdropWorld.h"
#include "support/FunctionReceiver.h"
#include "support/LogCapture.h"
#include "support/MakeArgument.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A refused add must leave the manager as it was, with the reason logged as an error.
TEST(TriggerManager, RefusesANullTriggerAndANameInUse)
{
    LogCapture log;
    cl_CommandDistributor distributor;
    cl_TriggerManager triggers(distributor);
    triggers.AddTrigger("step", nullptr);
    EXPECT_TRUE(log.Contains("Can't add a NULL ptr, stupid!", cl_Logger::LEVEL_ERROR));
    triggers.AddTrigger("step", std::make_unique<cl_Trigger>());
    // Marks the first trigger, so that the check after the second add can tell which of the two
    // was kept.
    triggers.GetTrigger("step")->SetEnabled(false);
    triggers.AddTrigger("step", std::make_unique<cl_Trigger>());
    EXPECT_TRUE(log.Contains("Trigger with the name 'step' does allready exist!", cl_Logger::LEVEL_ERROR));
    EXPECT_FALSE(triggers.GetTrigger("step")->IsEnabled()) << "the first stays";
    // The trigger was built without a name; it gets the one it is added under.
    EXPECT_EQ(triggers.GetTrigger("step")->GetName(), "step");
    EXPECT_EQ(triggers.GetTrigger("bell"), nullptr);
}

// A loaded scene with the avatar at the origin, the value source "level" (0) and the patches "torch"
// (animated, 10 s, shown) and "glow"; triggers read from text whose scripts append to the Lua global "log"
// ("A" for activate scripts, "D" for deactivate scripts unless the text says otherwise).
class Triggers : public testing::Test
{
protected:
    Triggers()
    {
        m_world.AddAvatar(Ogre::Vector3::ZERO);
        // The collection owns the source; a test that changes the value fetches it back by name.
        m_world.valueSources.AddFloatSource("level", std::make_unique<cl_StaticFloat>(0.0f));
        m_torch.SetDuration(10.0f);
        m_torch.SetFrameLayout(20, 5);
        // With playback off the patch stands where a test puts it, so the times passed are the
        // ones set by hand.
        m_torch.SetPlaying(false);
        m_world.scene->AddPatch("torch", &m_torch);
        m_world.scene->AddPatch("glow", &m_glow);
    }
    // Loads one trigger of that type and name with the attributes and children, and the two scripts.
    void Load(const std::string& type, const std::string& attributes, const std::string& children,
              const std::string& name = "t")
    {
        // The attributes go into the tag as they are and the children before the two scripts. Both
        // scripts start from (log or '') because the global is nil until something has written it.
        Load("<triggers><trigger type=\"" + type + "\" name=\"" + name + "\" " + attributes + ">" + children +
             R"(<script event="activate">log = (log or '') .. 'A'</script>
                <script event="deactivate">log = (log or '') .. 'D'</script></trigger></triggers>)");
    }
    void Load(const std::string& xml)
    {
        // The document is reused, so Remove takes back the triggers of the latest Load alone.
        // Those loaded earlier stay in the manager and work on without their XML.
        m_document.Clear();
        ParseXml(m_document, xml, "triggers test");
        m_triggers.LoadFromXml(m_document.RootElement());
    }
    void Remove() { m_triggers.RemoveByXml(m_document.RootElement()); }
    // What the scripts wrote since the last call.
    std::string Log()
    {
        cl_Argument log;
        m_world.script.GetGlobal("log", log);
        m_world.script.ExecuteString("log = ''");
        // As long as no script has written the global it is no string, which counts as an empty
        // log.
        return log.GetType() == cl_Argument::TYPE_STRING ? log.GetString() : std::string();
    }
    // Sends the command to the receiver "triggermanager" as Lua's sendcmd does; its answer.
    bool Send(const std::string& name, const std::vector<cl_Argument>& arguments)
    {
        cl_Command command(name);
        for (const cl_Argument& argument : arguments)
            *command.m_arguments.GetArg(-1) = argument;
        return m_triggers.ExecuteCmd(command);
    }
    // For names known to be loaded: GetTrigger answers null for an unknown one, and this
    // dereferences the answer.
    cl_Trigger& Trigger(const std::string& name = "t") { return *m_triggers.GetTrigger(name); }

    // The order of the members matters: the backdrop comes from the world, the patches are built
    // on the backdrop and the manager on the world's script system. Destruction runs the other
    // way, so the manager goes before the patches and the world.
    BackdropWorld m_world;
    cl_Backdrop& m_backdrop = m_world.AddBackdrop("default");
    cl_AnimatedPatch m_torch{m_backdrop, 32.0f, 32.0f};
    cl_Patch m_glow{m_backdrop, 64.0f, 64.0f};
    cl_TriggerManager m_triggers{m_world.script};
    TiXmlDocument m_document;
};

TEST_F(Triggers, BadDefinitionsAreLoggedAndSkipped)
{
    const struct
    {
        const char* xml;
        // Errors that have to appear; others may be logged besides them.
        std::vector<const char*> errors;
    } cases[] = {
        {"<trigger/>", {"Couldn't load triggers from xml - triggers node expected."}},
        {R"(<triggers><trigger name="a"/><trigger type="valuesrc"/></triggers>)",
         {"Incomplete trigger definition in xml."}},
        {R"(<triggers><trigger type="Proximity" name="a"/></triggers>)",
         {"Unknown trigger type 'Proximity'... creating a matching Trigger failed!",
          "Can't add a NULL ptr, stupid!"}},
        {R"(<triggers><trigger type="valuesrc" name="b"/><trigger type="proximity" name="b"/></triggers>)",
         {"Trigger with the name 'b' does allready exist!"}},
    };
    // The manager is kept from case to case, which is why "b" of the last one can be looked up
    // after the loop.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        // Without this an error of an earlier case could satisfy a later one.
        m_world.log.Clear();
        Load(c.xml);
        for (const char* error : c.errors)
            EXPECT_TRUE(m_world.log.Contains(error, cl_Logger::LEVEL_ERROR)) << error;
        // No case may yield an "a": it lacks a type in the second, and in the third "Proximity" is
        // unknown because type names are case sensitive. There the failed creation hands null to
        // AddTrigger, hence two errors.
        EXPECT_EQ(m_triggers.GetTrigger("a"), nullptr);
    }
    EXPECT_NE(m_triggers.GetTrigger("b"), nullptr) << "the first of the name stays";
    // Replaces the document that Remove hands over with one whose root is no triggers node.
    m_document.Clear();
    ParseXml(m_document, "<trigger/>", "remove");
    Remove();
    EXPECT_TRUE(m_world.log.Contains("Couldn't remove triggers from xml - triggers node expected.",
                                     cl_Logger::LEVEL_ERROR));
}

TEST_F(Triggers, ProximityHasHysteresisAndWaitsForACharacter)
{
    // The trigger switches on at a distance of 100 or less and off at 150 or more; in between it
    // keeps its state. So 120 is tried twice: after 80 it stays on, after 150 it stays off.
    Load("proximity", "", R"(<range activate="100" deactivate="150"/><position x="0" y="0" z="0"/>)");
    const struct
    {
        float z; // the avatar's, its distance from the point
        const char* log;
    } steps[] = {{200.0f, ""}, {100.0f, "A"}, {80.0f, ""},  {120.0f, ""},
                 {149.0f, ""}, {150.0f, "D"}, {120.0f, ""}, {100.0f, "A"}};
    for (const auto& step : steps)
    {
        m_world.MoveAvatar(Ogre::Vector3(0, 0, step.z));
        m_triggers.Update(0.1f);
        EXPECT_EQ(Log(), step.log) << step.z;
    }
    m_world.hub.SetCurrentCharacter("");
    m_world.MoveAvatar(Ogre::Vector3(0, 0, 0));
    m_triggers.Update(0.1f);
    EXPECT_EQ(Log(), "") << "no current character, no change";
    // The last step left it triggered, and a missing character must not count as one out of range.
    EXPECT_TRUE(Trigger().IsTriggered());
}

// Out of the scene the character's body is unhooked and parked at the origin: it must not count as
// standing there, nor as having walked away from where he stood.
TEST_F(Triggers, ProximityIgnoresACharacterOutOfTheScene)
{
    // The avatar stands 400 from the origin, so at first just "desk" is in range. Counting the
    // parked body would log a "D" for "desk" (400 away, beyond 20) and an "A" for "origin"
    // (distance 0).
    Ogre::SceneNode& desk = m_world.AddNode("desk", Ogre::Vector3(0, 0, 400));
    Load("proximity", "", R"(<range activate="10" deactivate="20"/><position x="0" y="0" z="400"/>)", "desk");
    Load("proximity", "", R"(<range activate="100" deactivate="150"/>)", "origin");
    m_world.MoveAvatar(Ogre::Vector3(0, 0, 400));
    m_triggers.Update(0.1f);
    EXPECT_EQ(Log(), "A") << "the desk's";

    m_world.characters.RemoveFromScene("hero");
    m_triggers.Update(0.1f);
    EXPECT_EQ(Log(), "") << "neither the desk left nor the origin reached";
    EXPECT_TRUE(Trigger("desk").IsTriggered());
    EXPECT_FALSE(Trigger("origin").IsTriggered());

    cl_Character& hero = *m_world.characters.GetCharacter("hero");
    hero.SetLocation(&desk);
    hero.SetActive(true);
    m_triggers.Update(0.1f);
    // "desk" stayed triggered all the while, so the return is no new activation and its script
    // doesn't run twice.
    EXPECT_EQ(Log(), "") << "back where he left";
}

TEST_F(Triggers, ProximityPointsAreTheOriginANodeOrTheLastPointOfAMissingNode)
{
    m_world.AddNode("torch_fire", Ogre::Vector3(0, 0, 300));
    // Without a position element the point is the origin, where the avatar starts.
    Load("proximity", "", R"(<range activate="10" deactivate="20"/>)", "origin");
    Load("proximity", "",
         R"(<range activate="10" deactivate="20"/><position x="0" y="0" z="300">torch_fire</position>)",
         "node");
    // No node "cellar" exists, so the coordinates of the element have to serve.
    Load("proximity", "",
         R"(<range activate="10" deactivate="20"/><position x="0" y="0" z="500">cellar</position>)",
         "missing");
    // A range without attributes gives 0 for both distances. Standing on the point then meets both
    // conditions, and as an update makes one change at most, the state flips from frame to frame.
    Load("proximity", "", R"(<range/><position x="0" y="0" z="5"/>)", "zero");
    m_triggers.Update(0.1f);
    EXPECT_TRUE(Trigger("origin").IsTriggered());
    EXPECT_FALSE(Trigger("node").IsTriggered());
    // 5 away from the node at 300, within its activate range of 10.
    m_world.MoveAvatar(Ogre::Vector3(0, 0, 295));
    m_triggers.Update(0.1f);
    EXPECT_TRUE(Trigger("node").IsTriggered());
    m_world.MoveAvatar(Ogre::Vector3(0, 0, 500));
    m_triggers.Update(0.1f);
    EXPECT_TRUE(Trigger("missing").IsTriggered()) << "the point of the element stays";
    m_world.MoveAvatar(Ogre::Vector3(0, 0, 5));
    m_triggers.Update(0.1f);
    EXPECT_TRUE(Trigger("zero").IsTriggered()) << "both ranges 0: on the point";
    Log();
    m_triggers.Update(0.1f);
    EXPECT_FALSE(Trigger("zero").IsTriggered()) << "and off the next frame";
}

TEST_F(Triggers, ADisabledTriggerStaysTriggeredAndSilentUntilEnabledAgain)
{
    Load("proximity", "", R"(<range activate="100" deactivate="150"/>)");
    m_triggers.Update(0.1f);
    EXPECT_EQ(Log(), "A");
    EXPECT_FALSE(Send("SetEnabled", {MakeArgument("t"), MakeArgument(false)}));
    // 400 is well past the 150 for deactivation, yet a disabled trigger isn't evaluated. The
    // change is noticed at the first update after enabling, which gives the "D" at the end.
    m_world.MoveAvatar(Ogre::Vector3(0, 0, 400));
    m_triggers.Update(0.1f);
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(Trigger().IsTriggered());
    // Goes through Lua instead of calling ExecuteCmd directly, which also shows that the manager
    // is registered as the receiver "triggermanager".
    ASSERT_TRUE(m_world.script.ExecuteString("sendcmd('triggermanager', 'SetEnabled', 't', true)"));
    m_triggers.Update(0.1f);
    EXPECT_EQ(Log(), "D");
}

TEST_F(Triggers, AValueSourceRangeHoldsItsBounds)
{
    // Equal bounds leave a single value in range, so 1.0 has to count as inside on both sides,
    // while 0.999 and 1.001 are outside.
    Load("valuesrc", "", R"(<valuesrc>level</valuesrc><activerange min="1.0" max="1.0"/>)");
    // No source "depth" exists. The range includes 0, so a missing source read as 0 would wrongly
    // trigger it.
    Load("valuesrc", "", R"(<valuesrc>depth</valuesrc><activerange min="-1" max="1"/>)", "missing");
    // The cast holds because the fixture added "level" as a cl_StaticFloat.
    auto& level = static_cast<cl_StaticFloat&>(*m_world.valueSources.GetFloatSource("level"));
    const struct
    {
        float value;
        const char* log;
    } steps[] = {{0.999f, ""}, {1.0f, "A"}, {1.0f, ""}, {1.001f, "D"}, {1.0f, "A"}};
    for (const auto& step : steps)
    {
        level.SetValue(step.value);
        m_triggers.Update(0.1f);
        EXPECT_EQ(Log(), step.log) << step.value;
    }
    EXPECT_FALSE(Trigger("missing").IsTriggered());
}

TEST_F(Triggers, APatchEventPulsesWhenThePatchPassesItsTimeEitherWay)
{
    // "soon" is no number and counts as time 0, which the last two steps show: arriving at 0.0
    // backwards gives no pulse, leaving it forwards does. The time a step starts from is thus
    // included and the one it ends on is not.
    Load("patchevent", "", R"(<patch>torch</patch><time>0.5</time><time>soon</time>)");
    // "glow" is a plain patch without a time. Its trigger has the same scripts, so a pulse of it
    // would show up as an extra "AD".
    Load("patchevent", "", R"(<patch>glow</patch><time>0.5</time>)", "plain");
    const struct
    {
        float time;
        float speed;
        // A pulse activates and deactivates within one update, hence "AD" together. The first step
        // gives none because there is no earlier time to compare with.
        const char* log;
    } steps[] = {
        {0.4f, 1.0f, ""}, {0.6f, 1.0f, "AD"}, {0.4f, -1.0f, "AD"}, {0.0f, -1.0f, ""}, {0.1f, 1.0f, "AD"}};
    for (const auto& step : steps)
    {
        m_torch.SetSpeed(step.speed);
        m_torch.SetTimePosition(step.time);
        m_triggers.Update(0.1f);
        EXPECT_EQ(Log(), step.log) << step.time;
    }
    m_torch.Hide();
    // This update sees the patch hidden and drops the remembered 0.1. Otherwise the jump to 0.7
    // would pass 0.5 and pulse.
    m_triggers.Update(0.1f);
    m_torch.Show();
    m_torch.SetTimePosition(0.7f);
    m_triggers.Update(0.1f);
    EXPECT_EQ(Log(), "") << "a hidden patch forgets its time";
}

TEST_F(Triggers, LoadingRunsTheActivateScriptOfATriggeredOneAndRemovingRunsNoScript)
{
    // The activate script runs while loading, even though the trigger is disabled; being disabled
    // just keeps updates from changing it.
    Load("valuesrc", R"(triggered="true" enabled="false")", R"(<valuesrc>level</valuesrc>)");
    EXPECT_EQ(Log(), "A");
    EXPECT_TRUE(Trigger().IsTriggered());
    EXPECT_FALSE(Trigger().IsEnabled());
    m_triggers.Update(0.1f);
    EXPECT_EQ(Log(), "");
    Remove();
    // The trigger was still triggered when removed, and its deactivate script must not run for
    // that.
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(m_triggers.GetTrigger("t"), nullptr);
}

TEST_F(Triggers, AScriptThatRemovesTriggersLeavesTheUpdateSound)
{
    // "level" is 0 and inside both ranges, so without the removal one update would log "ab".
    Load(R"(<triggers>
        <trigger type="valuesrc" name="a"><valuesrc>level</valuesrc><activerange min="-1" max="1"/>
            <script event="activate">log = (log or '') .. 'a'; sendcmd('probe', 'remove')</script></trigger>
        <trigger type="valuesrc" name="b"><valuesrc>level</valuesrc><activerange min="-1" max="1"/>
            <script event="activate">log = (log or '') .. 'b'</script></trigger></triggers>)");
    FunctionReceiver probe(m_world.script, "probe",
                           [this](cl_Command&)
                           {
                               // Runs inside the activate script of "a", in the middle of Update:
                               // it takes away the trigger whose script is running as well as the
                               // one still to come.
                               Remove();
                               return false;
                           });
    m_triggers.Update(0.1f);
    EXPECT_EQ(Log(), "a") << "the second was removed before its turn";
    EXPECT_EQ(m_triggers.GetTrigger("a"), nullptr);
    // A further update must find nothing left of the removed triggers.
    m_triggers.Update(0.1f);
}

// A patch passing two times in one frame gives two pulses; the first one's activate script switches its
// trigger off or has it removed (as a scene switch does), so nothing more of that trigger may run.
TEST_F(Triggers, APulseWhoseActivateScriptSwitchesOffOrRemovesItsTriggerEndsThere)
{
    const struct
    {
        const char* name;
        const char* call;
    } cases[] = {
        {"switched off", "sendcmd('triggermanager', 'SetEnabled', 't', false)"},
        {"removed", "sendcmd('probe', 'remove')"},
        {"removed by a rebuild of the scene that updates the triggers", "sendcmd('probe', 'rebuild')"},
    };
    FunctionReceiver probe(m_world.script, "probe",
                           [this](cl_Command& command)
                           {
                               Remove();
                               // Starts a second Update inside the running one. The outer one must
                               // still notice afterwards that its trigger is gone.
                               if (command.GetName() == "rebuild")
                                   m_triggers.Update(0.0f);
                               return false;
                           });
    m_torch.SetSpeed(1.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The step from 0.4 to 0.6 passes both times and would log "ADAD" if nothing interfered.
        // The call stands behind the logging, so the first "A" is written before the trigger is
        // switched off or removed.
        Load(std::string(R"(<triggers><trigger type="patchevent" name="t">
            <patch>torch</patch><time>0.5</time><time>0.55</time>
            <script event="activate">log = (log or '') .. 'A'; )") +
             c.call + R"(</script>
            <script event="deactivate">log = (log or '') .. 'D'</script></trigger></triggers>)");
        // A new trigger has no remembered time, so this update just sets the starting point; the
        // way back from the 0.6 of the previous case gives no pulse.
        m_torch.SetTimePosition(0.4f);
        m_triggers.Update(0.1f);
        m_torch.SetTimePosition(0.6f);
        m_triggers.Update(0.1f);
        EXPECT_EQ(Log(), "A");
        // Just the case that switches off still finds the trigger. Its pulse is over although the
        // deactivate script was skipped, so it must not stay triggered.
        if (const cl_Trigger* left = m_triggers.GetTrigger("t"))
            EXPECT_FALSE(left->IsTriggered());
        // Frees the name "t" for the next case. Where the script has removed the trigger already,
        // this second removal must do no harm.
        Remove();
    }
}

TEST_F(Triggers, TheReceiverOnlySwitchesByNameAndAnswersFalse)
{
    // One trigger serves all cases and keeps its state between them, so their order matters: "on"
    // leaves it enabled, and the text after it is what turns it off.
    Load("valuesrc", "", R"(<valuesrc>level</valuesrc>)");
    const struct
    {
        const char* name;
        const char* command;
        std::vector<cl_Argument> arguments;
        bool enabled; // afterwards
        // Part of the expected warning; null means that warnings aren't checked.
        const char* warning;
    } cases[] = {
        {"off", "SetEnabled", {MakeArgument("t"), MakeArgument(false)}, false, nullptr},
        {"on", "SetEnabled", {MakeArgument("t"), MakeArgument(true)}, true, nullptr},
        {"a text is no bool", "SetEnabled", {MakeArgument("t"), MakeArgument("true")}, false, "bool"},
        {"unknown name", "SetEnabled", {MakeArgument("u"), MakeArgument(true)}, false, nullptr},
        {"one argument",
         "SetEnabled",
         {MakeArgument("t")},
         false,
         "Receiver 'triggermanager' refused the command 'SetEnabled': the argument 'bool enabled' is "
         "missing."},
        {"another command", "Enable", {MakeArgument("t"), MakeArgument(true)}, false, "Enable"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_world.log.Clear();
        EXPECT_FALSE(Send(c.command, c.arguments));
        EXPECT_EQ(Trigger().IsEnabled(), c.enabled);
        if (c.warning)
        {
            EXPECT_TRUE(m_world.log.Contains(c.warning, cl_Logger::LEVEL_WARNING));
        }
    }
}
} // namespace
