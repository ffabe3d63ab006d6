/*
 * Loads whole scene documents through the scene loader and checks what they leave in the scene,
 * the camera, the music, the characters, OGRE and the log. Most tests build their document with
 * SceneA, load it through SceneWorld, look at the result and unload it; a few call the loader
 * directly to pass a backdrop's name, a scene without a scene manager or a reload. The world
 * records the calls to the triggers and effects managers, which shows the order of the steps.
 * Loading and unloading have to come in pairs within a test, since its cases share one world.
 */
#include "graphics/scene/cl_SceneLoader.h"

#include "assets/cl_SceneAsset.h"
#include "common/cl_Command.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/scene/cl_Scene.h"
#include "sound/cl_SoundMixer.h"
#include "sound/cl_SoundPool.h"
#include "support/Calls.h"
#include "support/FunctionReceiver.h"
#include "support/HeadlessTextures.h"
#include "support/SceneStandIns.h"
#include "support/SceneWorld.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <tinyxml.h>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
// A `scene` element of location A around the body.
std::string SceneA(const std::string& body, const std::string& attributes = "")
{
    return "<scene assetref=\"scenes_a\" " + attributes + ">" + body + "</scene>";
}

// A backdrop whose camera is the document's camera "cam", looking straight down from (0, 500, 0).
const char* const BACKDROP = R"(
    <backdrop name="default" width="800" height="600" fov="horizontal" cam="cam"/>)";
// Kept apart from BACKDROP because cameras belong inside osmdata, while a backdrop stands directly
// under the scene element. A test that needs both puts each in its place.
const char* const CAMERA = R"(
    <cameras><camera name="cam" FOV="0.8"><position x="0" y="500" z="0"/>
        <rotation x="0" y="0" z="0" w="1"/></camera></cameras>)";

class SceneLoading : public testing::Test
{
protected:
    SceneWorld m_world;
    // Bound to a member of m_world, which therefore has to stay declared above it: members are
    // initialised in the order of their declaration.
    cl_SceneLoader& m_loader = m_world.loader;
};
} // namespace

TEST_F(SceneLoading, AnEmptySceneLoadsWithTheDefaultsAndTellsOnlyItsTime)
{
    // Building the world may have logged lines of its own, and this test counts lines.
    m_world.assets.log.Clear();
    cl_Scene& scene = m_world.LoadScene("<scene assetref=\"scenes_b\"/>");
    EXPECT_EQ(scene.GetEnvironmentParameters().type, ENVIRONMENT_OPEN);
    // Without an environment element running is allowed, whereas a running attribute that is not
    // exactly "true" gives 0.
    EXPECT_EQ(scene.GetEnvironmentParameters().running, 1.0f);
    EXPECT_EQ(scene.GetEnvironmentParameters().navmeshRim, 0.0f);
    EXPECT_EQ(scene.GetEnvironmentParameters().surface, 0);
    EXPECT_TRUE(m_loader.GetQualityConstraints().empty());
    EXPECT_TRUE(scene.GetBackdrops().empty());
    EXPECT_FALSE(scene.IsExitArmed());
    EXPECT_FALSE(scene.IsOverlay());
    // Of the loader only its time; placing the current character may tell of loading him.
    EXPECT_EQ(m_world.assets.log.Count(cl_Logger::LEVEL_ERROR) +
                  m_world.assets.log.Count(cl_Logger::LEVEL_WARNING),
              0u);
    size_t loaderLines = 0;
    // The comparison adds 1 for a line that names the loader and 0 for the others.
    for (const LogCapture::Line& line : m_world.assets.log.Lines())
        loaderLines += line.text.find("cl_SceneLoader") != std::string::npos;
    EXPECT_EQ(loaderLines, 1u);
    EXPECT_TRUE(m_world.assets.log.Contains("Loading Scene took 0 ms", cl_Logger::LEVEL_INFO));
    // The triggers and effects managers are called even when the scene has no element for them,
    // and are then told that there is none.
    EXPECT_EQ(m_world.calls, (Calls{"triggers load none", "effects load none"}));
}

TEST_F(SceneLoading, TheSceneElementsValuesAndTheirEdgeCases)
{
    struct Case
    {
        const char* name;
        std::string xml;
        // A std::function holds both the checks that capture nothing and those that capture the
        // parameters helper by reference.
        std::function<void(const cl_Scene&)> check;
    };
    const auto parameters = [](const cl_Scene& scene) { return scene.GetEnvironmentParameters(); };
    // The values follow a few rules. Words such as "true" and "narrow" must match in case, or the
    // default type or a plain no is taken. Of several exits the first counts, so a door followed
    // by a border leaves the exit unarmed. A surface is cut towards zero, 2.9 to 2 and -2.9 to -2,
    // and one too large for an int becomes INT_MAX.
    const Case cases[] = {
        {"a border exit", SceneA(R"(<exit type="border" target="scenes_b"/>)"),
         [](const cl_Scene& scene)
         {
             EXPECT_TRUE(scene.IsExitArmed());
             EXPECT_EQ(scene.GetExitTarget(), "scenes_b");
         }},
        {"a second exit is ignored",
         SceneA(R"(<exit type="door" target="scenes_b"/><exit type="border" target="x"/>)"),
         [](const cl_Scene& scene) { EXPECT_FALSE(scene.IsExitArmed()); }},
        {"an overlay", SceneA("", "isOverlay=\"true\""),
         [](const cl_Scene& scene) { EXPECT_TRUE(scene.IsOverlay()); }},
        {"an overlay is exactly true", SceneA("", "isOverlay=\"True\""),
         [](const cl_Scene& scene) { EXPECT_FALSE(scene.IsOverlay()); }},
        {"a click object's key is its asset and position",
         SceneA(R"(<clickobjects><clickobject name="co_x" asset="a" position="b"/>
                   <clickobject name="co_y" asset="a" position="b"/></clickobjects>)"),
         [](const cl_Scene& scene) {
             // The key is the asset "a" followed by the position "b". Both click objects share it,
             // so the later co_y replaces co_x and one entry is left.
             EXPECT_EQ(scene.GetClickObjects(), (std::map<std::string, std::string>{{"ab", "co_y"}}));
         }},
        {"running is exactly true", SceneA(R"(<environment running="True"/>)"),
         [&](const cl_Scene& scene) { EXPECT_EQ(parameters(scene).running, 0.0f); }},
        {"running true", SceneA(R"(<environment running="true"/>)"),
         [&](const cl_Scene& scene) { EXPECT_EQ(parameters(scene).running, 1.0f); }},
        {"surface 2.9 is 2", SceneA(R"(<environment surface="2.9"/>)"),
         [&](const cl_Scene& scene) { EXPECT_EQ(parameters(scene).surface, 2); }},
        {"surface -2.9 is -2", SceneA(R"(<environment surface="-2.9"/>)"),
         [&](const cl_Scene& scene) { EXPECT_EQ(parameters(scene).surface, -2); }},
        {"a surface beyond an int is held", SceneA(R"(<environment surface="1e30"/>)"),
         [&](const cl_Scene& scene) { EXPECT_EQ(parameters(scene).surface, INT_MAX); }},
        {"narrow, and a rim", SceneA(R"(<environment type="narrow" navmeshrim="12.5"/>)"),
         [&](const cl_Scene& scene)
         {
             EXPECT_EQ(parameters(scene).type, ENVIRONMENT_NARROW);
             EXPECT_EQ(parameters(scene).navmeshRim, 12.5f);
         }},
        {"tight", SceneA(R"(<environment type="tight"/>)"),
         [&](const cl_Scene& scene) { EXPECT_EQ(parameters(scene).type, ENVIRONMENT_TIGHT); }},
        {"another type word keeps 2", SceneA(R"(<environment type="Narrow"/>)"),
         [&](const cl_Scene& scene) { EXPECT_EQ(parameters(scene).type, ENVIRONMENT_OPEN); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The check runs on the scene while it is still loaded; the unload has to come after it.
        c.check(m_world.LoadScene(c.xml));
        m_world.UnloadScene();
    }
}

TEST_F(SceneLoading, AConstraintAllowsItsNameBetweenItsLevels)
{
    // Both ends of a range count: 1 to 2 allows mid and high. ao_rug is given twice, and the
    // second range takes the place of the first. Were the two joined, the rug would also be
    // allowed at low.
    const std::string xml = SceneA(R"(<quality><constraint name="ao_vase" min="1" max="2"/>
        <constraint name="ao_rug" min="0" max="0"/><constraint name="ao_rug" min="2" max="2"/></quality>)");
    const struct
    {
        const char* name;
        bool allowed[3]; // at low, mid, high
    } cases[] = {
        {"ao_vase", {false, true, true}},
        {"ao_rug", {false, false, true}}, // a repeated name replaces
        {"ao_anything", {true, true, true}},
    };
    // The level serves both as the quality to load at and as the index into the allowed values, so
    // the columns have to stay in the order low, mid, high.
    for (int level = 0; level < 3; ++level)
    {
        m_world.LoadScene(xml, level);
        for (const auto& c : cases)
            EXPECT_EQ(m_loader.IsAllowedByQuality(c.name), c.allowed[level]) << c.name << " at " << level;
        m_world.UnloadScene();
    }
    // A scene without constraints follows the ones above. Had the ranges been kept, a name could
    // stay forbidden in a scene that never mentions it.
    m_world.LoadScene(SceneA(""));
    EXPECT_TRUE(m_loader.IsAllowedByQuality("ao_vase")) << "every load starts without constraints";
}

TEST_F(SceneLoading, AnElementWithoutARequiredAttributeIsLeftOutNamingSceneAndElement)
{
    // Each case pairs an incomplete element with a check of what must still come through, mostly a
    // complete neighbour of the same kind, so that one slip does not cost the scene its other
    // elements.
    const struct
    {
        const char* name;
        std::string xml;
        const char* logged;
        std::function<void(const cl_Scene&)> restLoads;
    } cases[] = {
        {"click object", SceneA(R"(<clickobjects><clickobject name="co_x" position="b"/>
            <clickobject name="co_y" asset="a" position="b"/></clickobjects>)"),
         "Scene 'scenes_a', clickobject 'co_x': 'asset' is missing; left out.",
         [](const cl_Scene& scene) { EXPECT_EQ(scene.GetClickObjects().size(), 1u); }},
        {"border exit", SceneA(R"(<exit type="border"/>)"), "Scene 'scenes_a', 'exit': 'target' is missing",
         [](const cl_Scene& scene) { EXPECT_FALSE(scene.IsExitArmed()); }},
        {"constraint", SceneA(R"(<quality><constraint name="ao_x" min="1"/><constraint name="ao_y" min="1"
            max="1"/></quality>)"),
         "Scene 'scenes_a', constraint 'ao_x': 'max' is missing",
         [this](const cl_Scene&) { EXPECT_EQ(m_loader.GetQualityConstraints().size(), 1u); }},
        {"backdrop", SceneA(R"(<backdrop name="hall" width="800" height="600"/>)" + std::string(BACKDROP)),
         "Scene 'scenes_a', backdrop 'hall': 'cam' is missing",
         [](const cl_Scene& scene) { EXPECT_EQ(scene.GetBackdrops().size(), 1u); }},
        {"shot",
         SceneA(R"(<shots><shot name="far" x="1" y="2"/><shot name="near" x="1" y="2" z="3"/></shots>)"),
         "Scene 'scenes_a', shot 'far': 'z' is missing",
         [this](const cl_Scene&)
         {
             EXPECT_FALSE(m_world.camera.HasShot("far"));
             EXPECT_TRUE(m_world.camera.HasShot("near"));
         }},
        {"shot generator", SceneA(R"(<shots><shotactivator type="pan"/></shots>)"),
         "Scene 'scenes_a', 'shotactivator': 'name' is missing", [](const cl_Scene&) {}},
        {"music", SceneA(R"(<sound><music loop="true"/></sound>)"),
         "Scene 'scenes_a', 'music': 'name' is missing",
         [this](const cl_Scene&) { EXPECT_EQ(m_world.sound.GetMixer().GetCurrentMusicName(), "before"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Music is started before each load so that the music case can tell the outcomes apart: an
        // element without a name must leave "before" playing and not fade to silence.
        m_world.sound.GetMixer().PlayMusic("before", 0.0f, false, false);
        // Cleared after the music starts, so that what is searched below comes from this load.
        m_world.assets.log.Clear();
        c.restLoads(m_world.LoadScene(c.xml));
        EXPECT_TRUE(m_world.assets.log.Contains(c.logged, cl_Logger::LEVEL_ERROR));
        m_world.UnloadScene();
    }
}

// The item is looked up only when it is placed, so a misspelt asset left the click object unused unseen.
TEST_F(SceneLoading, AClickObjectWhoseAssetNoPoolHoldsIsNamedAndKept)
{
    const struct
    {
        const char* name;
        const char* asset;
        const char* logged; // nullptr: nothing is logged
    } cases[] = {
        {"an item of the chapter", "items_key", nullptr},
        {"a character of the chapter", "characters_keeper", nullptr},
        {"a misspelt item", "items_kye",
         "Scene 'scenes_a', clickobject 'co_x': the asset 'items_kye' is in no pool, so no item is clicked "
         "through it."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_world.assets.log.Clear();
        const cl_Scene& scene = m_world.LoadScene(SceneA(R"(<clickobjects><clickobject name="co_x" asset=")" +
                                                         std::string(c.asset) + R"(" position="b"/>
               </clickobjects>)"));
        // The misspelt asset is logged but still entered, under the key "items_kyeb". The warning
        // does not change what the scene holds.
        EXPECT_EQ(scene.GetClickObjects(),
                  (std::map<std::string, std::string>{{std::string(c.asset) + "b", "co_x"}}));
        // Counting, and not just searching, also catches a warning given twice and one given for
        // an asset that does exist.
        EXPECT_EQ(m_world.assets.log.CountContaining("clickobject", cl_Logger::LEVEL_WARNING),
                  c.logged ? 1u : 0u);
        if (c.logged)
            EXPECT_TRUE(m_world.assets.log.Contains(c.logged, cl_Logger::LEVEL_WARNING));
        m_world.UnloadScene();
    }
}

TEST_F(SceneLoading, ARepeatedBackdropNameReplacesTheFirstBackdrop)
{
    const std::string backdrop = R"(<backdrop name="default" width="800" height="600" cam="cam"/>)";
    m_world.LoadScene(SceneA(backdrop));
    // A scene with one backdrop gives the number of nodes to compare with, so the test need not
    // know how many nodes a backdrop makes.
    const unsigned short nodesOfOne = m_world.root->numChildren();
    m_world.UnloadScene();

    cl_Scene& scene = m_world.LoadScene(
        SceneA(R"(<backdrop name="default" width="400" height="300" cam="cam"/>)" + backdrop));
    // The test stops here if the count is wrong, since the active backdrop is used next.
    ASSERT_EQ(scene.GetBackdrops().size(), 1u);
    // The first backdrop is 400 wide and the second 800, so the width tells which of the two was
    // kept.
    EXPECT_EQ(scene.GetActiveBackdrop()->GetWidth(), 800.0f);
    EXPECT_EQ(m_world.root->numChildren(), nodesOfOne) << "the first backdrop's nodes are gone";
    m_world.UnloadScene();
    // Unloading also has to remove the nodes of the backdrop that took the place of the first.
    EXPECT_EQ(m_world.root->numChildren(), 0u);
}

TEST_F(SceneLoading, ABackdropTheSceneLacksOpensItsDefaultOneNamingBoth)
{
    // A saved game names the backdrop it was on; the scene's data may have lost it since.
    const std::string xml =
        SceneA(std::string(BACKDROP) + R"(<backdrop name="cellar" width="800" height="600" cam="cam"/>)" +
               "<osmdata>" + CAMERA + "</osmdata>");
    // The first row asks for a backdrop the scene has, and then the warning must not appear. The
    // second asks for "attic", which it lacks, and gets "default" along with a warning that names
    // both.
    const struct
    {
        const char* asked;
        const char* shown;
        bool named;
    } cases[] = {
        {"cellar", "cellar", false},
        {"attic", "default", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked);
        m_world.assets.log.Clear();
        // The scene is put in place and loaded in two steps here, so that the name of the wanted
        // backdrop can be handed to the loader.
        cl_Scene& scene = m_world.PutScene(xml);
        m_loader.LoadScene(scene, cl_SceneLoader::QUALITY_HIGH, false, c.asked);
        EXPECT_EQ(scene.GetActiveBackdropName(), c.shown);
        EXPECT_NE(scene.GetActiveBackdrop(), nullptr);
        EXPECT_EQ(m_world.assets.log.Contains("The scene 'scenes_a' has no backdrop 'attic'; it shows its "
                                              "backdrop 'default'.",
                                              cl_Logger::LEVEL_WARNING),
                  c.named);
        m_world.UnloadScene();
    }
}

TEST_F(SceneLoading, TheSceneMusicFadesToItsNameOrToSilence)
{
    m_world.LoadScene(SceneA(R"(<sound><music name="theme" loop="true"/></sound>)"));
    EXPECT_EQ(m_world.sound.GetMixer().GetCurrentMusicName(), "theme");
    m_world.UnloadScene();
    // An empty sound element differs from none at all: this one asks for silence, while the scene
    // without it below leaves the music alone.
    m_world.LoadScene(SceneA("<sound/>"));
    EXPECT_EQ(m_world.sound.GetMixer().GetCurrentMusicName(), "");
    m_world.UnloadScene();
    // Music is started by hand because the scene before has just faded it out; without it the last
    // check would have nothing to find.
    m_world.sound.GetMixer().PlayMusic("theme", 0.0f, false, false);
    m_world.LoadScene(SceneA(""));
    EXPECT_EQ(m_world.sound.GetMixer().GetCurrentMusicName(), "theme") << "without sound the music plays on";
}

TEST_F(SceneLoading, MusicWithoutASoundDefinitionIsNamedWithItsSceneAndFile)
{
    TiXmlDocument sounds;
    // The pool knows "tower" and not "towr", so of the two names in the loop just the misspelt one
    // may be warned about.
    sounds.Parse("<sounds><sound id='tower' src='tower.ogg'/></sounds>");
    ASSERT_TRUE(m_world.sound.GetSoundPool().Load(*sounds.RootElement()));
    for (const char* music : {"tower", "towr"})
    {
        SCOPED_TRACE(music);
        m_world.assets.log.Clear();
        // The line break before the sound element moves it to the second row, which is the row the
        // message has to give.
        m_world.LoadScene(SceneA(std::string("\n<sound><music name=\"") + music + "\"/></sound>"),
                          cl_SceneLoader::QUALITY_HIGH, "tower.tdf");
        EXPECT_EQ(m_world.sound.GetMixer().GetCurrentMusicName(), music) << "asked for all the same";
        // The name is compared as a std::string, because comparing two char pointers would compare
        // addresses and not the text. The count must be 1 for the misspelt name and 0 for the
        // other.
        EXPECT_EQ(
            m_world.assets.log.CountContaining("Scene 'scenes_a', element 'music' in 'tower.tdf' (row 2): "
                                               "the music 'towr' has no sound definition.",
                                               cl_Logger::LEVEL_WARNING),
            music == std::string("towr") ? 1u : 0u);
        m_world.UnloadScene();
    }
}

// An author looks a slip up in the file; the scene and the element alone do not say which file or row.
TEST_F(SceneLoading, ASlipIsNamedWithTheSceneTheFileAndTheRow)
{
    const std::string file = QUILLMERE_TEST_DATA "graphics/scene/scene_slips.xml";
    m_world.assets.log.Clear();
    SceneWorld::Mesh("urn.mesh");
    // The document is handed over as text, so the file name is passed along as well; the loader
    // needs it for its messages.
    m_world.LoadScene(ReadTextFile(file), cl_SceneLoader::QUALITY_HIGH, file);
    EXPECT_TRUE(m_world.SceneManager().hasSceneNode("op_after")) << "the rest loads";

    // Each slip is listed with the element, file, row and level it must be logged with. The light
    // without a type comes from an included file, so its message has to give the name of that file
    // and its row there, not the place of the include element.
    const struct
    {
        const char* slip;
        const char* element;
        std::string file;
        int row;
        int level;
    } slips[] = {
        {"Scene 'scenes_a', clickobject 'co_key': the asset 'items_kye' is in no pool, so no item is clicked "
         "through it.",
         "clickobject", file, 5, cl_Logger::LEVEL_WARNING},
        {"Scene 'scenes_a', clickobject 'co_lock': 'asset' is missing; left out.", "clickobject", file, 6,
         cl_Logger::LEVEL_ERROR},
        {"Scene 'scenes_a', 'include': 'nowhere.xml' cannot be read; left out.", "include", file, 9,
         cl_Logger::LEVEL_ERROR},
        {"Scene 'scenes_a', light 'lamp': 'type' is missing; left out.", "light", "include_slip.xml", 4,
         cl_Logger::LEVEL_ERROR},
        {"Scene 'scenes_a', entity 'ao_ghost': cannot be made (", "entity", file, 12, cl_Logger::LEVEL_ERROR},
        {"Scene 'scenes_a', entity 'em_carpet': there is no navmesh to lay the surface over (the scene state "
         "names ''); left out.",
         "entity", file, 13, cl_Logger::LEVEL_WARNING},
        {"Scene 'scenes_a', 'property': Render queue 300 does not exist; 105 is used.", "property", file, 16,
         cl_Logger::LEVEL_WARNING},
        {"Scene 'scenes_a', helper 'op_after': Helper 'op_after' allready existed and was overridden!",
         "helper", file, 19, cl_Logger::LEVEL_WARNING},
        {"Scene 'scenes_a', 'curtain': Backdrop contains unknown childs!", "curtain", file, 21,
         cl_Logger::LEVEL_WARNING},
    };
    for (const auto& slip : slips)
    {
        SCOPED_TRACE(slip.slip);
        const std::string place = "See element '" + std::string(slip.element) + "' in '" + slip.file +
                                  "' (row " + std::to_string(slip.row) + ").";
        size_t named = 0;
        // A line counts if it has the right level, begins with the slip and names the place
        // somewhere behind it. The bool is added as 0 or 1, and the sum must be exactly 1, so a
        // slip logged twice fails as well.
        for (const LogCapture::Line& line : m_world.assets.log.Lines())
            named += line.level == slip.level && line.text.find(slip.slip) == 0 &&
                     line.text.find(place) != std::string::npos;
        EXPECT_EQ(named, 1u) << place;
    }
}

TEST_F(SceneLoading, LoadsAndUnloadsInTheOrderOfItsSteps)
{
    // What each step shows when the managers are called, and when the scripts run.
    Calls seen;
    // Writes down, as one line of text, what already exists at the moment of a call: value source,
    // controller, backdrops, helper, lights, shot, music, camera and the keeper. Comparing these
    // lines shows which steps ran before the call and which are still to come.
    const auto look = [&](const std::string& call)
    {
        const cl_Scene& scene = m_world.Scene();
        const Ogre::SceneManager& ogre = m_world.SceneManager();
        seen.push_back(
            call + ": value source " + (m_world.valueSources.GetFloatSource("glow") ? "yes" : "no") +
            ", controller " + (m_world.controllers.GetController("tick") ? "yes" : "no") + ", backdrops " +
            std::to_string(scene.GetBackdrops().size()) + ", helper " +
            (ogre.hasSceneNode("op_chair") ? "yes" : "no") + ", lights " +
            std::to_string(scene.GetLights().size()) + ", shot " +
            (m_world.camera.HasShot("far") ? "yes" : "no") + ", music '" +
            m_world.sound.GetMixer().GetCurrentMusicName() + "', camera " +
            (m_world.camera.IsRunning() ? "running" : "still") + ", keeper " +
            (m_world.characters.GetCharacter("characters_keeper")->GetPuppet()->IsActive() ? "in" : "out"));
    };
    // The world calls this when the triggers or effects manager is called, during loading as well
    // as unloading.
    m_world.onCall = look;
    // The scene's own scripts report through this receiver. They send a command to "probe", and
    // its name, initscript or exitscript, labels the line.
    FunctionReceiver probe(m_world.assets.script, "probe",
                           [&](cl_Command& command)
                           {
                               look(command.m_name);
                               return true;
                           });
    m_world.AddCharacter("characters_keeper");
    // The elements stand in another order than the steps that read them. The value sources come
    // last in the document, yet "glow" exists at the first recorded call, so the loader's steps
    // and not the document decide the order.
    const std::string xml = SceneA(std::string(R"(
        <initscript>sendcmd("probe", "initscript")</initscript>
        <exitscript>sendcmd("probe", "exitscript")</exitscript>
        <sound><music name="theme"/></sound>
        <effects/>
        <controller><script name="tick">x = 1</script></controller>
        <shots><shot name="far" x="0" y="0" z="0"/></shots>
        <osmdata>)") + CAMERA +
                                   R"(<lights><light name="lamp" type="omni" on="true"/></lights>
            <helpers><node name="op_chair"/><node name="positions_door"/></helpers></osmdata>)" +
                                   BACKDROP + R"(
        <triggers/>
        <valuesources><float type="static" name="glow"/></valuesources>)");
    m_world.LoadScene(xml);
    m_world.UnloadScene();
    // On loading, the value sources come before the triggers, then the controllers, backdrops,
    // helpers, lights and shots before the effects, and the music, camera and characters just
    // before the init script. On unloading, the exit script runs first and still finds the whole
    // scene. When the triggers and effects are taken down the helper nodes still exist, while the
    // music plays on.
    const Calls expected = {
        "triggers load: value source yes, controller no, backdrops 0, helper no, lights 0, shot no, music "
        "'', camera "
        "still, keeper out",
        "effects load: value source yes, controller yes, backdrops 1, helper yes, lights 1, shot yes, music "
        "'', "
        "camera still, keeper out",
        "initscript: value source yes, controller yes, backdrops 1, helper yes, lights 1, shot yes, music "
        "'theme', "
        "camera running, keeper in",
        "exitscript: value source yes, controller yes, backdrops 1, helper yes, lights 1, shot yes, music "
        "'theme', "
        "camera running, keeper in",
        "triggers remove: value source no, controller no, backdrops 0, helper yes, lights 0, shot no, music "
        "'theme', camera still, keeper out",
        "effects unload: value source no, controller no, backdrops 0, helper yes, lights 0, shot no, music "
        "'theme', camera still, keeper out",
    };
    EXPECT_EQ(seen, expected);
    // The helper was still there when the effects were unloaded, so the last steps of the unload
    // must have removed it. The scene also gives up its pointers to the scene manager and the
    // camera.
    EXPECT_FALSE(m_world.SceneManager().hasSceneNode("op_chair"));
    EXPECT_EQ(m_world.Scene().GetSceneManager(), nullptr);
    EXPECT_EQ(m_world.Scene().GetCamera(), nullptr);
}

TEST_F(SceneLoading, UnloadingAnUnloadedSceneDoesNothing)
{
    // Counts the runs of the exit script, which must not run again when the scene is already gone.
    int exits = 0;
    FunctionReceiver probe(m_world.assets.script, "probe",
                           [&](cl_Command&)
                           {
                               ++exits;
                               return true;
                           });
    m_world.LoadScene(SceneA(R"(<exitscript>sendcmd("probe", "exit")</exitscript><triggers/>)"));
    m_world.UnloadScene();
    m_world.UnloadScene();
    EXPECT_EQ(exits, 1);
    // One load and one unload are recorded although unload was called twice. The scene has a
    // triggers element but no effects, hence "none" on the effects calls alone.
    EXPECT_EQ(m_world.calls,
              (Calls{"triggers load", "effects load none", "triggers remove", "effects unload none"}));
}

TEST_F(SceneLoading, ASceneWithoutOgreSceneManagerIsNotBuilt)
{
    cl_Scene& scene = m_world.PutScene(SceneA(BACKDROP));
    // Taken away after the scene is in place and before the load, so that the loader meets a scene
    // that is complete but for this.
    scene.SetSceneManager(nullptr);
    m_loader.LoadScene(scene, cl_SceneLoader::QUALITY_HIGH, false, "default");
    EXPECT_TRUE(m_world.assets.log.Contains("The scene 'scenes_a' has no OGRE scene manager",
                                            cl_Logger::LEVEL_ERROR));
    // The loader has to give up before its first step: neither a backdrop is made nor a manager
    // called, although the document holds a backdrop.
    EXPECT_TRUE(scene.GetBackdrops().empty());
    EXPECT_TRUE(m_world.calls.empty());
}

TEST_F(SceneLoading, AReloadKeepsCharactersBackdropAndShot)
{
    // The keeper stands where the scene state puts him; the guest where the game put him.
    cl_Character& keeper = m_world.AddCharacter("characters_keeper");
    cl_Character& guest = m_world.AddCharacter("characters_guest");
    // Two backdrops and two shots are needed, because the test has to leave the defaults. Were
    // "cellar" the default backdrop, a reload that forgot the active one would go unnoticed.
    const std::string xml = SceneA(std::string(BACKDROP) + R"(
        <backdrop name="cellar" width="800" height="600" fov="horizontal" cam="cam"/>
        <shots><shot name="far" x="0" y="-500" z="0" backdrop="cellar"/>
            <shot name="near" x="10" y="-500" z="0" zoom="2" backdrop="cellar"/></shots>
        <osmdata>)" + CAMERA + R"(<helpers><node name="positions_door"><position x="5" y="0" z="7"/></node>
            <node name="positions_guest"><position x="20" y="0" z="30"/></node></helpers></osmdata>)");
    cl_Scene& scene = m_world.LoadScene(xml, cl_SceneLoader::QUALITY_LOW);
    // From here the game changes what the load set up: the guest is placed by hand, the other
    // backdrop is shown and a shot is active. None of this is in the document, so the reload has
    // to carry it over by itself.
    guest.SetLocation("positions_guest");
    guest.SetActive(true);
    scene.ActivateBackdrop("cellar");
    m_world.camera.ActivateShot("near");

    // Without an element the loader reads again the one the scene already has; just the quality
    // level changes.
    m_loader.ReloadScene(nullptr, cl_SceneLoader::QUALITY_MID);
    EXPECT_EQ(m_loader.GetQualityLevel(), cl_SceneLoader::QUALITY_MID);
    EXPECT_EQ(scene.GetSceneManager(), &m_world.SceneManager());
    EXPECT_EQ(scene.GetCamera(), m_world.ogreCamera);
    EXPECT_EQ(scene.GetActiveBackdropName(), "cellar");
    EXPECT_EQ(m_world.camera.GetStaticShotName(), "near");
    // The zoom of 2 comes from the shot "near", so this shows that the shot was made active again
    // and not merely remembered by name.
    EXPECT_EQ(scene.GetActiveBackdrop()->GetZoom(), 2.0f);
    for (const cl_Character* character : {&keeper, &guest})
        EXPECT_TRUE(character->GetPuppet()->IsActive()) << character->GetName();
    // The two characters are treated differently. The keeper goes to the position the scene state
    // gives him, 5, 0, 7, and the guest, whom the state does not place, is left where he stood.
    EXPECT_EQ(keeper.GetSceneNode()->getPosition(), Ogre::Vector3(5, 0, 7)) << "placed anew from the state";
    EXPECT_EQ(guest.GetSceneNode()->getPosition(), Ogre::Vector3(20, 0, 30)) << "kept";

    TiXmlDocument changed;
    // The new document has the default backdrop alone, so the active "cellar" cannot be brought
    // back and the reload has to fall back.
    changed.Parse(SceneA(std::string(BACKDROP) + "<osmdata>" + CAMERA + "</osmdata>").c_str());
    m_loader.ReloadScene(changed.RootElement(), cl_SceneLoader::QUALITY_MID);
    EXPECT_EQ(scene.GetBackdrops().size(), 1u) << "the new element is read";
    EXPECT_EQ(scene.GetActiveBackdropName(), "default") << "the old backdrop is gone: the default shows";

    // The reloads above left the guest in the scene; a plain unload does not.
    m_world.UnloadScene();
    EXPECT_FALSE(guest.GetPuppet()->IsActive()) << "leaving the scene takes everybody out";
}

TEST_F(SceneLoading, LoadingAnotherSceneAndThenTheFirstAgainLeavesOgreAsTheFirstLeftIt)
{
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(QUILLMERE_TEST_DATA "graphics/scenes/locations.xml"));
    const TiXmlElement* first = document.RootElement()->FirstChildElement("scene");
    const TiXmlElement* second = first->NextSiblingElement("scene");
    // Turns an element back into text, since the world loads its scenes from strings. The result
    // is returned as a std::string of its own, so it outlives the printer.
    const auto text = [](const TiXmlElement& element)
    {
        TiXmlPrinter printer;
        element.Accept(&printer);
        return printer.Str();
    };
    // The meshes, textures and shadow materials are made before the first inventory, so that none
    // of them shows up later as a difference between the two.
    for (const char* mesh : {"door.mesh", "floor.mesh", "pillar.mesh", "navmesh_a.mesh", "navmesh_b.mesh"})
        SceneWorld::Mesh(mesh);
    m_world.textures.AddTexture("hall.png", 800, 600);
    m_world.textures.AddTexture("yard.png", 800, 600);
    MakeShadowMaterials();

    // Every OGRE object by kind and name.
    const auto inventory = [this]()
    {
        Ogre::SceneManager& ogre = m_world.SceneManager();
        std::set<std::string> names;
        // The node tree is walked with a list of nodes still to visit, beginning at the root,
        // instead of by recursion.
        std::vector<const Ogre::Node*> nodes{ogre.getRootSceneNode()};
        while (!nodes.empty())
        {
            const Ogre::Node* node = nodes.back();
            nodes.pop_back();
            // The kind is put before the name because a node and an entity or light may share a
            // name, and a set would keep just one of them.
            names.insert("node " + node->getName());
            for (const Ogre::Node* child : node->getChildren())
                nodes.push_back(child);
        }
        for (const auto& entity : ogre.getMovableObjects("Entity"))
            names.insert("entity " + entity.first);
        for (const auto& light : ogre.getMovableObjects("Light"))
            names.insert("light " + light.first);
        for (const auto& animation : ogre.getAnimations())
            names.insert("animation " + animation.first);
        for (auto materials = Ogre::MaterialManager::getSingleton().getResourceIterator();
             materials.hasMoreElements(); materials.moveNext())
            names.insert("material " + materials.peekNextValue()->getName());
        return names;
    };
    m_world.LoadScene(text(*first));
    const std::set<std::string> firstTime = inventory();
    // These two checks make sure the first inventory really holds objects of the scene. Two scenes
    // that had both loaded nothing would otherwise compare as equal.
    EXPECT_TRUE(firstTime.count("entity ao_pillar"));
    EXPECT_TRUE(firstTime.count("animation swing"));
    m_world.UnloadScene();
    // The other location is loaded and unloaded in between, so whatever it leaves behind shows up
    // in the second inventory of the first.
    m_world.LoadScene(text(*second));
    m_world.UnloadScene();
    m_world.LoadScene(text(*first));
    // Only the template of the other location's patch texture and the material its patch gave back stay,
    // until the chapter ends.
    std::set<std::string> expected = firstTime;
    expected.insert("material PatchTemplate/yard.png");
    expected.insert("material yard");
    // Comparing the whole sets finds objects left behind as well as objects the second load failed
    // to make.
    EXPECT_EQ(inventory(), expected);
}
