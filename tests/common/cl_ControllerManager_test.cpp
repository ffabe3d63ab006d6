/*
 * Tests the manager that builds light, script and scene object tag controllers from XML and finds
 * or removes them by name. Lights react when a value source changes, which the tests cause through
 * a script command; scripts and tags act on frames, which the tests cause by updating a manual
 * game time. Sources have to be loaded before the lights that use them, since a light binds its
 * source when it is built. Errors and warnings are checked in the captured log.
 */
#include "common/IGameTimeListener.h"
#include "common/cl_Controller.h"
#include "common/cl_ControllerManager.h"
#include "common/cl_ValueSourceManager.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "support/HeadlessOgre.h"
#include "support/ManualGameTime.h"
#include "support/ScriptSystemFixture.h"
#include "support/TestMeshes.h"

#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Parses XML texts for a test and keeps the documents alive as long as it.
class XmlTexts
{
public:
    // The returned element belongs to its document. The documents are held by pointer, so elements
    // handed out earlier stay valid when the vector grows.
    const TiXmlElement* operator()(const std::string& text)
    {
        m_documents.push_back(std::make_unique<TiXmlDocument>());
        m_documents.back()->Parse(text.c_str());
        EXPECT_FALSE(m_documents.back()->Error()) << text;
        return m_documents.back()->RootElement();
    }

private:
    std::vector<std::unique_ptr<TiXmlDocument>> m_documents;
};

class Controllers : public ScriptSystemFixture
{
protected:
    // An ASSERT in a helper ends just the helper: the test goes on after a failed load, though it
    // is reported as failed.
    void LoadSources(const std::string& floats)
    {
        ASSERT_TRUE(m_sources.LoadFromXml(m_xml("<valuesources>" + floats + "</valuesources>")));
    }
    void Load(const std::string& children)
    {
        m_controllers.LoadFromXml(&Scene(), m_xml("<controllers>" + children + "</controllers>"));
    }
    void Remove(const std::string& children)
    {
        m_controllers.RemoveByXml(m_xml("<controllers>" + children + "</controllers>"));
    }
    // Goes through the script system, the way a game script would change the source, so the
    // command handling of the value sources is exercised too.
    void SetSource(const std::string& name, float value)
    {
        Run("sendcmd('valuemanager', 'SetValue', '" + name + "', " + std::to_string(value) + ")");
    }
    Ogre::SceneManager& Scene() const { return m_ogre.SceneManager(); }

    // The channels differ from each other, and diffuse from specular, so a mixed-up channel or
    // colour would show. The controllers find the light by the name "lamp".
    Ogre::Light* AuthoredLamp()
    {
        Ogre::Light* lamp = Scene().createLight("lamp");
        lamp->setDiffuseColour(Ogre::ColourValue(0.8f, 0.6f, 0.4f, 1.0f));
        lamp->setSpecularColour(Ogre::ColourValue(0.5f, 0.4f, 0.2f, 1.0f));
        return lamp;
    }

    // The order is one of dependency: the value sources need the game time. Destruction runs the
    // other way, so the controllers go first, while sources, time and scene still exist.
    XmlTexts m_xml;
    HeadlessOgre m_ogre;
    ManualGameTime m_time{m_system};
    cl_ValueSourceManager m_sources{m_system, m_time};
    cl_ControllerManager m_controllers;
};

TEST_F(Controllers, LightControllerScalesTheAuthoredColours)
{
    Ogre::Light* lamp = AuthoredLamp();
    const Ogre::ColourValue diffuse = lamp->getDiffuseColour();
    const Ogre::ColourValue specular = lamp->getSpecularColour();
    // The source starts at 0.9, yet the lamp has to keep its full colours until the first change.
    LoadSources(R"(<float type="static" name="flicker"><params value="0.9"/></float>)");
    Load(R"(<light name="lamp"><intensity src="flicker"/></light>)");
    EXPECT_EQ(lamp->getDiffuseColour(), diffuse) << "nothing changes until the source does";

    // Going back to 1 after 0 is the point: scaling the current colour instead of the authored one
    // would leave the lamp black for good.
    for (float value : {1.0f, 0.5f, 0.0f, 1.0f})
    {
        SetSource("flicker", value);
        EXPECT_EQ(lamp->getDiffuseColour(), diffuse * value) << value;
        EXPECT_EQ(lamp->getSpecularColour(), specular * value) << value;
    }
    SetSource("flicker", 0.5f);
    EXPECT_EQ(lamp->getDiffuseColour().a, 0.5f) << "alpha is scaled too";
}

TEST_F(Controllers, LightControllerWithoutSourceOrLightChangesNothing)
{
    Ogre::Light* lamp = AuthoredLamp();
    const Ogre::ColourValue diffuse = lamp->getDiffuseColour();
    // Loaded before the sources exist on purpose. The lamp gets a controller without a source, and
    // "ghost" names a light that isn't in the scene.
    Load(
        R"(<light name="lamp"><intensity src="late"/></light><light name="ghost"><intensity src="flicker"/></light>)");
    EXPECT_TRUE(m_capture.Contains("The light controller 'ghost' has no light of its name",
                                   cl_Logger::LEVEL_WARNING));
    // Both sources appear too late: the controllers don't look for them again, so setting them to
    // 0.5 must not dim the lamp.
    LoadSources(R"(<float type="static" name="late"/><float type="static" name="flicker"/>)");
    SetSource("late", 0.5f);
    SetSource("flicker", 0.5f);
    EXPECT_EQ(lamp->getDiffuseColour(), diffuse) << "built while its source was missing: stays unbound";
}

TEST_F(Controllers, LightKeepsItsLastColoursWhenTheSourceGoes)
{
    Ogre::Light* lamp = AuthoredLamp();
    const Ogre::ColourValue diffuse = lamp->getDiffuseColour();
    LoadSources(R"(<float type="static" name="flicker"/>)");
    Load(R"(<light name="lamp"><intensity src="flicker"/></light>)");
    SetSource("flicker", 0.5f);
    // Removing the source while a controller follows it must leave the light at its last colours,
    // here half of the authored ones, and must leave no dangling link.
    m_sources.RemoveByXml(m_xml(R"(<valuesources><float name="flicker"/></valuesources>)"));
    EXPECT_EQ(lamp->getDiffuseColour(), diffuse * 0.5f);
    // The binding is to the source object and not to its name, so a namesake created later has no
    // effect.
    LoadSources(R"(<float type="static" name="flicker"/>)");
    SetSource("flicker", 1.0f);
    EXPECT_EQ(lamp->getDiffuseColour(), diffuse * 0.5f) << "a new source of the name is not followed";
}

// The first controller of a name stays and the second is refused. Being refused must also cut it
// off from its source and from the frame updates, or it would keep acting unseen.
TEST_F(Controllers, DuplicateNamesAreRefusedAndTheRefusedControllerIsDeleted)
{
    Ogre::Light* lamp = AuthoredLamp();
    const Ogre::ColourValue diffuse = lamp->getDiffuseColour();
    LoadSources(R"(<float type="static" name="flicker"/><float type="static" name="other"/>)");
    Load(R"(<script name="s">first = true</script>
            <light name="lamp"><intensity src="flicker"/></light>
            <light name="lamp"><intensity src="other"/></light>
            <script name="s">second = true</script>)");
    EXPECT_TRUE(
        m_capture.Contains("Controller with the name 'lamp' does allready exist!", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(
        m_capture.Contains("Controller with the name 's' does allready exist!", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(m_capture.Contains("<cl_ControllerManager::AddController>"));

    // Had the refused controller survived, this would turn the lamp's red from 0.8 to 0.2.
    SetSource("other", 0.25f);
    EXPECT_EQ(lamp->getDiffuseColour(), diffuse) << "the refused light controller does not follow its source";
    m_time.Update(0.1f);
    EXPECT_TRUE(IsTrue("first"));
    EXPECT_TRUE(IsTrue("second == nil")) << "the refused script controller does not run";
}

// Removing by pointer hands the controller back to the caller alive, unlike RemoveByXml, which
// deletes it. Null is refused with an error in both directions.
TEST_F(Controllers, AddAndRemoveByPointer)
{
    EXPECT_FALSE(m_controllers.AddController("x", nullptr));
    EXPECT_TRUE(m_capture.Contains("Controller with the name 'x' cant be added. Pointer is NULL!",
                                   cl_Logger::LEVEL_ERROR));
    m_controllers.RemoveController(nullptr);
    EXPECT_TRUE(m_capture.Contains("Controller-Pointer can't be removed, because it is NULL.",
                                   cl_Logger::LEVEL_ERROR));

    Load(R"(<script name="s">frames = (frames or 0) + 1</script>)");
    cl_Controller* script = m_controllers.GetController("s");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetManager(), &m_controllers);
    m_controllers.RemoveController(script);
    EXPECT_EQ(m_controllers.GetController("s"), nullptr);
    // Reading through the pointer is valid here because the removal did not delete the object; its
    // link to the manager has to be cleared.
    EXPECT_EQ(script->GetManager(), nullptr);
    // The caller owns it now; taking it back works like a new controller.
    EXPECT_TRUE(m_controllers.AddController("again", std::unique_ptr<cl_Controller>(script)));
    EXPECT_EQ(m_controllers.GetController("again"), script);
}

TEST_F(Controllers, RemoveByXmlDeletesOnlyTheNamedControllers)
{
    AuthoredLamp();
    Scene().getRootSceneNode()->createChildSceneNode("prop");
    Load(R"(<light name="lamp"/>
            <script name="a">a = (a or 0) + 1</script>
            <script name="b">b = (b or 0) + 1</script>
            <sceneobjecttag name="t" scenenode="prop" bone="hand" sceneobject="hero"/>)");
    m_time.Update(0.1f);
    // Only the name attribute counts: "anything" removes the tag controller "t". An unknown name
    // and an element without a name have to be passed over.
    Remove(R"(<script name="a"/><anything name="t"/><light name="nothing"/><script/>)");
    EXPECT_EQ(m_controllers.GetController("a"), nullptr);
    EXPECT_EQ(m_controllers.GetController("t"), nullptr);
    EXPECT_NE(m_controllers.GetController("b"), nullptr);
    EXPECT_NE(m_controllers.GetController("lamp"), nullptr);
    m_time.Update(0.1f);
    // Script "a" ran in the first frame alone, "b" in both.
    EXPECT_TRUE(IsTrue("a == 1 and b == 2"));
}

// An error is logged the first time a script fails and not again, so that a broken script doesn't
// flood the log at every frame. It is still run, as its fault may pass.
TEST_F(Controllers, ScriptControllerRunsEveryFrameAndSaysItsErrorOnce)
{
    // The counter is raised before error() is called, so it counts the attempts of the failing
    // script.
    Load(R"(<script name="count">frames = (frames or 0) + 1</script>
            <script name="broken">tries = (tries or 0) + 1; error("boom")</script>
            <script name="other">error("bang")</script>)");
    // A frame of zero length still has to run the scripts.
    for (int frame = 0; frame < 3; ++frame)
        m_time.Update(0.0f);
    EXPECT_TRUE(IsTrue("frames == 3"));
    EXPECT_TRUE(IsTrue("tries == 3")) << "a failing script still runs every frame";
    ASSERT_EQ(m_capture.Count(cl_Logger::LEVEL_ERROR), 2u) << "once for each failing script";
    EXPECT_TRUE(m_capture.Contains("The script controller 'broken' fails", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(m_capture.Contains("boom", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(m_capture.Contains("The script controller 'other' fails", cl_Logger::LEVEL_ERROR));
}

// A child that can't work must be reported and must not be registered. A script that holds nothing
// but a comment counts as one without text.
TEST_F(Controllers, ChildrenWithMissingAttributesAreLoggedAndSkipped)
{
    Scene().getRootSceneNode()->createChildSceneNode("prop");
    struct Case
    {
        const char* xml;
        const char* message;
    } cases[] = {
        {R"(<light/>)", "A light controller has no name and was skipped!"},
        {R"(<script>x = 1</script>)", "A script controller has no name and was skipped!"},
        {R"(<script name="x"/>)", "The script controller 'x' has no script text: skipped."},
        {R"(<script name="x"><!-- a comment --></script>)",
         "The script controller 'x' has no script text: skipped."},
        {R"(<sceneobjecttag name="x" scenenode="missing" bone="hand"/>)",
         "The sceneobjecttag controller 'x' needs an existing scenenode and a bone: skipped."},
        {R"(<sceneobjecttag name="x" scenenode="prop"/>)",
         "The sceneobjecttag controller 'x' needs an existing scenenode and a bone: skipped."},
    };
    for (const Case& c : cases)
    {
        // Two pairs of cases expect the same message, so a leftover from the case before would
        // hide a missing one.
        m_capture.Clear();
        Load(c.xml);
        EXPECT_EQ(m_controllers.GetController("x"), nullptr) << c.xml;
        EXPECT_TRUE(m_capture.Contains(c.message, cl_Logger::LEVEL_ERROR)) << c.xml;
    }
    // The node "prop" exists, but without a scene manager there is nowhere to look it up.
    m_controllers.LoadFromXml(
        nullptr, m_xml(R"(<controllers><sceneobjecttag name="x" scenenode="prop" bone="b"/></controllers>)"));
    EXPECT_EQ(m_controllers.GetController("x"), nullptr) << "no scene manager: no node";
    m_controllers.LoadFromXml(&Scene(), nullptr);
}

// Moves a bone by one unit along x each frame, as an animation would at priority 0.
class BoneMover final : public IGameTimeListener
{
public:
    // OGRE resets bones that aren't manually controlled to their binding pose when it applies
    // animations, which would undo the movement.
    explicit BoneMover(Ogre::Bone& bone) : m_bone(bone) { m_bone.setManuallyControlled(true); }
    void Update(float) override { m_bone.translate(1.0f, 0.0f, 0.0f); }

private:
    Ogre::Bone& m_bone;
};

// The hero stands at x = 5, its hand is one unit up, and the mover adds one unit of x per frame.
// The prop has to be at (6, 1, 0) after the first frame; a tag that ran before the mover would lag
// behind at x = 5.
TEST_F(Controllers, TagControllerPlacesItsNodeAfterThePriorityZeroListeners)
{
    MakeTestTriangle("hero", {{"root", -1, Ogre::Vector3::ZERO}, {"hand", 0, Ogre::Vector3(0, 1, 0)}});
    cl_CharacterManager characters(m_system);
    cl_Character* hero = characters.AddCharacter(std::make_unique<cl_Character>(Scene(), "hero"));
    ASSERT_TRUE(hero->GetPuppet()->AddSubMesh("hero", "body"));
    hero->SetLocation(st_ObjectPlacement{Scene().getRootSceneNode(), Ogre::Vector3(5, 0, 0)});
    Ogre::SceneNode* prop = Scene().getRootSceneNode()->createChildSceneNode("prop");
    Ogre::SceneNode* ghostProp = Scene().getRootSceneNode()->createChildSceneNode("ghostprop");

    // The tag controllers come first, so only their priority can put them behind the mover.
    Load(R"(<sceneobjecttag name="t" scenenode="prop" bone="hand" sceneobject="hero"/>
            <sceneobjecttag name="g" scenenode="ghostprop" bone="hand" sceneobject="ghost"/>)");
    BoneMover mover(*hero->GetPuppet()->GetSubMesh("body").entity->getSkeleton()->getBone("hand"));
    m_time.AddListener(&mover, "default", 0);

    for (int frame = 1; frame <= 3; ++frame)
    {
        m_time.Update(0.1f);
        EXPECT_TRUE(prop->getPosition().positionEquals(Ogre::Vector3(5.0f + frame, 1, 0), 1e-5f))
            << "frame " << frame << ": " << prop->getPosition();
    }
    EXPECT_EQ(ghostProp->getPosition(), Ogre::Vector3::ZERO) << "no such object: nothing placed";

    // The new character shares the hero's puppet, so after the fourth frame its hand is at x = 5 +
    // 4 = 9. The tag that found no "ghost" until now has to pick it up without being loaded again.
    characters.AddCharacter(std::make_unique<cl_Character>(Scene(), hero->GetPuppet(), "ghost"));
    m_time.Update(0.1f);
    EXPECT_TRUE(ghostProp->getPosition().positionEquals(Ogre::Vector3(9, 1, 0), 1e-5f))
        << "tried again next frame";
    // The mover is a local object and the game time belongs to the fixture, which outlives it.
    m_time.RemoveListener(&mover);
}

// The time is held by pointer so that it can be destroyed by hand before the controllers. The test
// passes if their destruction at the end of the scope goes without a crash.
TEST(ControllersAtShutdown, ControllersMayOutliveTheGameTime)
{
    LogCapture capture;
    cl_LuaScriptSystem scripts;
    auto time = std::make_unique<ManualGameTime>(scripts);
    cl_ControllerManager controllers;
    TiXmlDocument document;
    document.Parse(R"(<controllers><script name="s">x = 1</script></controllers>)");
    // A script controller needs no scene, so null will do for the scene manager.
    controllers.LoadFromXml(nullptr, document.RootElement());
    ASSERT_NE(controllers.GetController("s"), nullptr);
    // The application deletes the game time before the controller manager; the script controller must
    // not reach back into it then.
    time.reset();
}
} // namespace
