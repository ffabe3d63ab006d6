/*
 * Checks what an object does when its visual state changes, using a test body with four visible
 * parts and one control. States written as XML are read into the body, and SetVisualState then
 * leaves the old state and runs the new one's elements kind by kind. The tests read the outcome
 * from the Lua string trace, the visibility of the parts and the captured log. Scripts can also
 * call back into C++ through a receiver named probe, which lets a state change or delete an object
 * while it is being entered.
 */
#include "graphics/scene/cl_VisualStateHolder.h"

#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_PuppetControl.h"
#include "support/FunctionReceiver.h"
#include "support/HeadlessOgre.h"
#include "support/LogLine.h"
#include "support/PrintedXml.h"
#include "support/ScriptSystemFixture.h"
#include "support/TestBody.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A door's body with visual states read from XML; the states' scripts append to the Lua string "trace".
class VisualStates : public ScriptSystemFixture
{
protected:
    void SetUp() override
    {
        ScriptSystemFixture::SetUp();
        Run("trace = ''");
        m_capture.Clear(); // the door's loading progress
    }

    // The document dies with this call, so the loaded states must not depend on it afterwards. A
    // failed ASSERT returns from this helper only and not from the test that called it.
    void Load(const std::string& states)
    {
        TiXmlDocument document;
        document.Parse(states.c_str());
        ASSERT_FALSE(document.Error()) << states;
        cl_VisualStateHolder::LoadVisualStatesFromXml(document.RootElement(), *m_door);
    }
    // Which parts show, as "frame leaf lamp key" with a '-' before each hidden one; then the idle control.
    std::string Looks() const
    {
        const cl_ControlledPuppet& puppet = *m_door->GetPuppet();
        const auto look = [](const std::string& name, const Ogre::Entity* entity)
        { return (entity->getVisible() ? "" : "-") + name; };
        return look("frame", puppet.GetSubMesh("frame").entity) + " " +
               look("leaf", puppet.GetSubMesh("leaf").entity) + " " +
               look("lamp", puppet.GetSlave("lamp").entity) + " " +
               look("key", puppet.GetSlave("key").entity) +
               (puppet.GetControl("idle")->IsEnabled() ? " idle" : " -idle");
    }
    // The error lines logged, each without its source line and operation.
    std::vector<std::string> Errors() const
    {
        // The part after the arrow names a place in the source and is cut off. A line without an
        // arrow is kept whole, since find then gives npos.
        std::vector<std::string> errors;
        for (const LogCapture::Line& line : m_capture.Lines())
        {
            if (line.level == cl_Logger::LEVEL_ERROR)
                errors.push_back(line.text.substr(0, line.text.find(" -> ")));
        }
        return errors;
    }

    // Declared before the door, so it is built first and destroyed last: the door's body is made
    // in its scene manager.
    HeadlessOgre m_ogre;
    std::unique_ptr<cl_Character> m_door = MakeTestBody(m_ogre.SceneManager(), "door");
};

// The entries of one kind form one element, and a missing part ends that element but not those
// after it. In the first row with chain, the slave element stops there, so key stays visible, yet
// the mesh element still hides leaf. In the row on the fixed order the file lists emo first and
// slave last, while the errors come as slave, mesh, control, emotion; frame stays visible because
// handle, missing, stands before it.
TEST_F(VisualStates, EnteringAStateRunsItsElementsByKindAndStopsAnElementAtItsFirstMissingPart)
{
    const struct
    {
        const char* name;
        const char* states; // the `visualstate` children
        // Set one after the other on the same body; trace, looks and errors are read once, after
        // the last.
        std::vector<std::string> switches;
        const char* trace;
        const char* looks;
        std::vector<std::string> errors;
    } cases[] = {
        {"the empty name enters \"default\"",
         R"(<visualstate name="default"><script>trace = trace .. 'd'</script></visualstate>)",
         {""},
         "d",
         "frame leaf lamp key idle",
         {}},
        {"a state without elements becomes current and runs nothing",
         R"(<visualstate name="open"><mesh name="leaf"/></visualstate>)",
         {"shut"},
         "",
         "frame leaf lamp key idle",
         {}},
        {"entering the current state again re-applies it",
         R"(<visualstate name="open"><script>trace = trace .. 'o'</script></visualstate>)",
         {"open", "open"},
         "oo",
         "frame leaf lamp key idle",
         {}},
        {"slaves and meshes shown and hidden, a control disabled",
         R"(<visualstate name="open">
              <slave name="key" visible="false"/><slave name="lamp" visible="true"/>
              <mesh name="leaf" visible="false"/><ctrl name="idle" enabled="false"/>
            </visualstate>)",
         {"open"},
         "",
         "frame -leaf lamp -key -idle",
         {}},
        {"a slave without visible is hidden; only \"true\" shows or enables",
         R"(<visualstate name="open"><slave name="key"/><slave name="lamp" visible="TRUE"/>
              <ctrl name="idle" enabled="yes"/></visualstate>)",
         {"open"},
         "",
         "frame leaf -lamp -key -idle",
         {}},
        {"a missing slave ends its element only",
         R"(<visualstate name="open"><slave name="chain" visible="false"/><slave name="key" visible="false"/>
              <mesh name="leaf" visible="false"/></visualstate>)",
         {"open"},
         "",
         "frame -leaf lamp key idle",
         {"The SlaveObject with the id 'chain' could not be found!"}},
        {"kinds run in their fixed order whatever the file's order",
         R"(<visualstate name="open">
              <emo name="smile"/><script>trace = trace .. 's'</script><ctrl name="walk"/>
              <mesh name="handle"/><mesh name="frame" visible="false"/><slave name="chain"/>
            </visualstate>)",
         {"open"},
         "s",
         "frame leaf lamp key idle",
         {"The SlaveObject with the id 'chain' could not be found!",
          "The SubMesh with the id 'handle' could not be found!",
          "The Ctrl with the id 'walk' could not be found in 'door'!",
          "The Emotion 'smile' could not be set because no FaceCtrl was found!"}},
        {"two states of one name run both, the first one's first",
         R"(<visualstate name="open"><script>trace = trace .. '1'</script><mesh name="leaf"/></visualstate>
            <visualstate name="shut"><script>trace = trace .. 'x'</script></visualstate>
            <visualstate name="open"><script>trace = trace .. '2'</script><mesh name="leaf" visible="true"/>
            </visualstate>)",
         {"open"},
         "12",
         "frame leaf lamp key idle",
         {}},
        {"a visualstate without name is skipped",
         R"(<visualstate><script>trace = trace .. 'n'</script></visualstate>
            <visualstate name=""><script>trace = trace .. 'e'</script></visualstate>)",
         {"", ""},
         "",
         "frame leaf lamp key idle",
         {}},
        {"submeshes are also found by their entity's name",
         R"(<visualstate name="open"><mesh name="puppet#_entity1"/></visualstate>)",
         {"open"},
         "",
         "frame -leaf lamp key idle",
         {}},
    };
    for (const auto& c : cases)
    {
        // A new body for each row, since hidden parts and loaded states would otherwise carry over
        // to the next.
        m_door = MakeTestBody(m_ogre.SceneManager(), "door");
        std::string states = c.states;
        const std::string node = m_door->GetSceneNode()->getName();
        // The entity's name begins with the node's name, which is known only once the body is
        // made. The seven characters of puppet# are replaced by it: a node named N would give
        // N_entity1, which is the leaf.
        const size_t mark = states.find("puppet#");
        if (mark != std::string::npos)
            states.replace(mark, 7, node);
        Run("trace = ''");
        Load("<visualstates>" + states + "</visualstates>");
        m_capture.Clear();
        for (const std::string& state : c.switches)
            m_door->SetVisualState(state);
        EXPECT_EQ(Value("trace"), c.trace) << c.name;
        EXPECT_EQ(Looks(), c.looks) << c.name;
        EXPECT_EQ(Errors(), c.errors) << c.name;
        // The empty name is stored as default. A state that no element defines becomes current as
        // well, as shut does in the second row.
        EXPECT_EQ(m_door->GetCurrentVisualState(), c.switches.back().empty() ? "default" : c.switches.back())
            << c.name;
    }
}

// Notes its calls as "<name>+" (Activate) and "<name>-" (Deactivate).
class RecordingElement final : public IVisualStateElement
{
public:
    RecordingElement(const std::string& name, std::string& calls) : m_name(name), m_calls(calls) {}
    void Activate(cl_VisualStateHolder&) override { m_calls += m_name + "+ "; }
    void Deactivate(cl_VisualStateHolder&) override { m_calls += m_name + "- "; }

private:
    std::string m_name;
    // One string shared by the elements of both states, so that it shows their order against one
    // another. It must outlive them.
    std::string& m_calls;
};

// Step by step: open gives a+ b+, ajar makes open run a- b- and has nothing of its own, shut gives
// s+, and open again gives s- a+ b+. The elements of one state run in the order they were added,
// though s was added between a and b.
TEST_F(VisualStates, LeavingRunsTheOldStatesElementsBeforeTheNameChanges)
{
    std::string calls;
    m_door->AddVisualStateElement("open", std::make_unique<RecordingElement>("a", calls));
    m_door->AddVisualStateElement("shut", std::make_unique<RecordingElement>("s", calls));
    m_door->AddVisualStateElement("open", std::make_unique<RecordingElement>("b", calls));

    for (const char* state : {"open", "ajar", "shut", "open"})
        m_door->SetVisualState(state);
    EXPECT_EQ(calls, "a+ b+ a- b- s+ s- a+ b+ ") << "leaving a state no element defines runs nothing";

    calls.clear();
    // Dropping the elements runs no Deactivate, although open is current, and neither does the
    // change to shut that follows.
    m_door->ClearVisualStates();
    m_door->SetVisualState("shut");
    EXPECT_EQ(calls, "");
    EXPECT_EQ(m_door->GetCurrentVisualState(), "shut");
}

TEST_F(VisualStates, AScriptThatDeletesTheObjectIsTheLastThingItsStateRuns)
{
    FunctionReceiver probe(m_system, "probe",
                           [this](cl_Command&)
                           {
                               // The door is destroyed while its own SetVisualState is still
                               // running. From here on the holder may not touch its members, so
                               // the rest of this state and the second entry named gone must be
                               // skipped.
                               m_door.reset();
                               return false;
                           });
    // What must not run would leave a mark: 2 and 3 would show in trace, and the emotion would log
    // an error, as the body has no FaceCtrl.
    Load(R"(<visualstates>
              <visualstate name="gone"><script>trace = trace .. '1'; sendcmd('probe', 'drop')</script>
                <script>trace = trace .. '2'</script><emo name="smile"/></visualstate>
              <visualstate name="gone"><script>trace = trace .. '3'</script></visualstate>
            </visualstates>)");
    m_capture.Clear();
    m_door->SetVisualState("gone");
    EXPECT_EQ(m_door, nullptr);
    EXPECT_EQ(Value("trace"), "1");
    EXPECT_EQ(Errors(), std::vector<std::string>{}) << "nothing ran on the object that is gone";
}

TEST_F(VisualStates, StatesThatKeepSettingEachOtherAreCutOnceWithALogLine)
{
    // Each script sends "<object> <state>" to the probe, which sets that state.
    std::unique_ptr<cl_Character> lamp = MakeTestBody(m_ogre.SceneManager(), "lamp");
    // Captures by reference, because door and lamp are replaced for each row below. The calls
    // nest: SetVisualState runs a script, its sendcmd arrives here, and the next SetVisualState
    // starts before the first has returned.
    FunctionReceiver probe(m_system, "probe",
                           [&](cl_Command& command)
                           {
                               const std::string& target = command.m_name;
                               // The text "door shut" splits at position 4 into the object door
                               // and the state shut; a name other than lamp means the door.
                               const size_t space = target.find(' ');
                               cl_Character& object = target.substr(0, space) == "lamp" ? *lamp : *m_door;
                               object.SetVisualState(target.substr(space + 1));
                               return false;
                           });
    const auto states = [](const std::string& open, const std::string& shut)
    {
        return "<visualstates><visualstate name=\"open\"><script>trace = trace .. 'o'; sendcmd('probe', '" +
               open +
               "')</script></visualstate><visualstate name=\"shut\"><script>trace = trace .. 's'; "
               "sendcmd('probe', '" +
               shut +
               "')</script></visualstate><visualstate name=\"calm\"><script>"
               "trace = trace .. 'c'</script></visualstate></visualstates>";
    };
    // The door's "open" runs first; the call after the last allowed one sets the door's "open" again.
    const struct
    {
        const char* name;
        std::string doorStates;
        std::string lampStates;
    } cases[] = {
        {"one object's two states", states("door shut", "door open"), "<visualstates/>"},
        {"two objects setting each other", states("lamp shut", "lamp open"),
         states("door shut", "door open")},
    };
    // One letter for each call that is allowed, beginning with o; a limit of 4 would give osos.
    // The second row must give the same text although its calls alternate between two objects, so
    // the nesting is counted across objects and not for each one.
    std::string expected;
    for (int i = 0; i < cl_VisualStateHolder::MAX_NESTED_STATES; ++i)
        expected += i % 2 ? 's' : 'o';
    for (const auto& c : cases)
    {
        m_door = MakeTestBody(m_ogre.SceneManager(), "door");
        lamp = MakeTestBody(m_ogre.SceneManager(), "lamp");
        Load(c.doorStates);
        TiXmlDocument lampDocument;
        lampDocument.Parse(c.lampStates.c_str());
        cl_VisualStateHolder::LoadVisualStatesFromXml(lampDocument.RootElement(), *lamp);
        Run("trace = ''");
        m_capture.Clear();
        m_door->SetVisualState("open");
        EXPECT_EQ(Value("trace"), expected) << c.name;
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find("'door'"), std::string::npos) << c.name << ": " << errors[0];
        EXPECT_NE(errors[0].find("'open'"), std::string::npos) << c.name << ": " << errors[0];

        m_capture.Clear();
        m_door->SetVisualState("calm");
        // Only the last letter is looked at, because trace still holds the chain from before. That
        // calm runs shows that the count came back down when the nested calls returned.
        EXPECT_EQ(Value("trace").back(), 'c') << c.name << ": the next change of state runs again";
        EXPECT_EQ(Errors(), std::vector<std::string>{}) << c.name;
    }
}

// Names are compared by their bytes, so Zed comes before closed: capital Z is 90, small c is 99.
// The two states named open give one entry, and nothing in the output marks which state is
// current.
TEST_F(VisualStates, SavedAreTheDistinctDefinedNamesInByteOrder)
{
    Load(R"(<visualstates><visualstate name="open"><script/></visualstate>
            <visualstate name="closed"><script/></visualstate><visualstate name="default"><script/></visualstate>
            <visualstate name="open"><script/></visualstate><visualstate name="Zed"><script/></visualstate>
            <visualstate name="empty"/></visualstates>)");
    m_door->SetVisualState("open");
    TiXmlElement saved("state");
    m_door->SaveVisualState(saved);
    EXPECT_EQ(PrintedXml(&saved), R"(<state><vs name="Zed" /><vs name="closed" /><vs name="default" />)"
                                  R"(<vs name="open" /></state>)")
        << "a state without elements defines nothing";
}

TEST_F(VisualStates, EntriesThatCannotBeReadAreLoggedWithTheirStateAndLeftOut)
{
    Load(R"(<visualstates><visualstate name="open">
              <slave visible="true"/><mesh/><ctrl enabled="true"/><emo strength="1"/><emo name=""/>
              <effect name=""/><trigger/><light name=""/>
              <slave name="key" visible="false"/><script/>
            </visualstate></visualstates>)");
    std::vector<std::string> lines;
    for (const LogCapture::Line& line : m_capture.Lines())
        lines.push_back(WithoutLineNumber(line.text));
    const std::string where = " -> source\\graphics\\scene\\cl_VisualStateHolder(#) "
                              "<cl_VisualStateHolder::LoadVisualStatesFromXml>";
    // The order is by kind and not by file: the control and the emotions stand before the effect
    // in the XML but are reported after the light. Whole lines are compared, so the wording has to
    // match to the letter.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Could not load a slavestate in vs 'open'." + where,
                         "Could not load a meshstate in vs 'open'." + where,
                         "Could not load an effectstate in vs 'open'." + where,
                         "Could not load an triggerstate in vs 'open'." + where,
                         "Could not load an lightstate in vs 'open'," + where,
                         "Could not load a controlerstate in vs 'open'." + where,
                         "Could not load a emotion in vs 'open'." + where,
                         "Could not load a emotion in vs 'open'." + where,
                     }));
    EXPECT_EQ(m_capture.Count(cl_Logger::LEVEL_ERROR), 8u);

    m_capture.Clear();
    m_door->SetVisualState("open");
    // The slave element lost its nameless entry but kept the one for key beside it.
    EXPECT_EQ(Looks(), "frame leaf lamp -key idle") << "the readable entries still run";
    EXPECT_TRUE(m_capture.Lines().empty()) << "elements left empty run nothing";
}

TEST_F(VisualStates, OnlyAVisualstatesElementIsRead)
{
    const char* const expected = "Couldn't load visualstates from xml - visualstates node expected.";
    Load(R"(<visualstate name="open"><mesh name="leaf"/></visualstate>)");
    EXPECT_TRUE(m_capture.Contains(expected, cl_Logger::LEVEL_ERROR));
    m_capture.Clear();
    cl_VisualStateHolder::LoadVisualStatesFromXml(nullptr, *m_door);
    EXPECT_TRUE(m_capture.Contains(expected, cl_Logger::LEVEL_ERROR));
    m_door->SetVisualState("open");
    // The leaf would be hidden had its state been taken in, since a mesh entry without visible
    // hides.
    EXPECT_EQ(Looks(), "frame leaf lamp key idle");
}

// The XML lists these kinds as light, trigger, effect, patch, and the errors come in the opposite
// order. Each one misses its part and the next still runs.
TEST_F(VisualStates, ThePatchEffectTriggerAndLightKindsRunInTheirPlaceWithoutStoppingTheOthers)
{
    Load(R"(<visualstates><visualstate name="open">
              <script>trace = trace .. 's'</script>
              <light name="sun"/><trigger name="step"/><effect name="smoke"/><patch name="glow"/>
            </visualstate></visualstates>)");
    m_door->SetVisualState("open");
    EXPECT_EQ(Value("trace"), "s");
    // Nothing of the scene exists here: each names what it misses, in kind order.
    const std::vector<std::string> expected = {
        "Patch with the id 'glow' could not be found!",
        "The Effect with the id 'smoke' could not be found!",
        "The Trigger with the id 'step' could not be found!",
        "Light 'sun' could not be found.",
    };
    std::vector<std::string> errors;
    for (const LogCapture::Line& line : m_capture.Lines())
    {
        if (line.level == cl_Logger::LEVEL_ERROR)
            errors.push_back(line.text);
    }
    // ASSERT ends the test on a wrong count; the loop below is bounded by the size of expected and
    // would otherwise read past the end of a shorter errors.
    ASSERT_EQ(errors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(errors[i].find(expected[i]), std::string::npos) << errors[i];
}
} // namespace
