/*
 * Loads small locations from inline XML into a SceneWorld and compares what comes of them with the
 * Ogre scene graph, the captured log and the location's asset, which holds its state. Edits made
 * on the asset reach the scene while it is loaded, and unloading writes the atmosphere items back
 * to it. The state outlives an unload, so a second load in one test starts from what the first one
 * left. The last two tests build a cl_Scene straight from a parsed element, without loading it.
 */
#include "graphics/scene/cl_Scene.h"

#include "assets/cl_ItemAsset.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_SceneAsset.h"
#include "assets/cl_ScenePool.h"
#include "common/StringHelpers.h"
#include "common/XmlNumbers.h"
#include "common/XmlParse.h"
#include "graphics/backdrop/cl_Patch.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/scene/cl_SceneObject.h"
#include "support/LogCapture.h"
#include "support/SceneWorld.h"

#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace
{
// A scene element of the location with helper nodes of those names.
std::string WithHelpers(const std::string& scene, const std::vector<std::string>& helpers,
                        const std::string& more = "")
{
    std::string xml = "<scene assetref=\"" + scene + "\"><osmdata>" + more + "<helpers>";
    for (const std::string& helper : helpers)
        xml += "<helper name=\"" + helper + "\"/>";
    return xml + "</helpers></osmdata></scene>";
}

std::string NameOf(const Ogre::SceneNode* node)
{
    return node ? node->getName() : "(none)";
}

class SceneTest : public testing::Test
{
protected:
    cl_SceneAsset& Asset() const { return *m_world.Scene().GetAsset(); }
    // Ogre's getSceneNode throws on an unknown name, so hasSceneNode is asked first and a missing
    // node comes back as null.
    Ogre::SceneNode* Node(const std::string& name) const
    {
        return m_world.SceneManager().hasSceneNode(name) ? m_world.SceneManager().getSceneNode(name)
                                                         : nullptr;
    }

    SceneWorld m_world;
};

// Location A as its state has it: the key at its click object, the lamp on the hook, the hero at the start
// and the keeper at the door, a shelf to move the key to, and the key's patch on the backdrop.
class SceneA : public SceneTest
{
protected:
    SceneA()
    {
        m_world.textures.AddTexture("hall.png", 800, 600);
        m_world.AddItem("items_key");
        m_world.AddItem("items_lamp");
        m_world.AddCharacter("characters_hero");
        m_world.AddCharacter("characters_keeper");
    }

    cl_Scene& Load() { return m_world.LoadScene(XML); }
    cl_SceneObject& Item(const std::string& id) { return *m_world.items.GetItemObject(id); }
    Ogre::Entity& ClickObject(const std::string& name) const
    {
        return *m_world.SceneManager().getEntity(name);
    }

    // The key has two click object entries under one entity name, one for each position, so a move
    // of the key has to hang the single co_key entity under another node. The initialiser runs
    // after the base class has built m_world; its call of SceneWorld::Mesh supplies flat.mesh,
    // which the two later entities then name outright.
    std::string XML = R"(<scene assetref="scenes_a">
        <clickobjects><clickobject name="co_key" position="positions_key" asset="items_key"/>
            <clickobject name="co_key" position="positions_shelf" asset="items_key"/></clickobjects>
        <backdrop name="default" width="800" height="600" cam="cam">
            <scenepatch id="items_key" src="hall.png" width="20" height="20"/></backdrop>
        <osmdata><entities>
            <entity name="co_key" filename=")" +
                      SceneWorld::Mesh("flat.mesh") +
                      R"("/><entity name="cm_shelf" filename="flat.mesh"/>
            <entity name="sm_shadow" filename="flat.mesh"/></entities>
          <helpers><helper name="positions_start"/><helper name="positions_door"/>
            <helper name="ap_hook"><position x="0" y="50" z="0"/></helper></helpers></osmdata>
        </scene>)";
};
} // namespace

// The order of choice, as the rows show it: the point named after the location (items_key looks
// for sp_key), then the one named after the source scene, then sp_default, then the first sp_ node
// by name. Only that last resort warns. The prefix has to open the name, so positions_sp_x is
// passed over, and without a warning.
TEST_F(SceneTest, TheSpawnPointDependsOnLocationAndSourceScene)
{
    const struct
    {
        std::vector<std::string> nodes;
        const char* location;
        const char* source;
        const char* expected;
        bool warned;
    } cases[] = {
        {{"sp_default", "sp_scenes_b"}, "", "scenes_b", "sp_scenes_b", false},
        {{"sp_default", "sp_scenes_c"}, "", "scenes_b", "sp_default", false},
        {{"sp_zeta", "sp_alpha", "op_chair"}, "", "scenes_b", "sp_alpha", true},
        {{"op_chair", "positions_sp_x"}, "", "scenes_b", "(none)", false},
        {{"sp_key", "sp_scenes_b", "sp_default"}, "items_key", "scenes_b", "sp_key", false},
        {{"sp_scenes_b", "sp_default"}, "items_key", "scenes_b", "sp_scenes_b", false},
        {{"sp_default"}, "positions_key", "scenes_b", "sp_default", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.location) + " from " + c.source + " to " + c.expected);
        const cl_Scene& scene = m_world.LoadScene(WithHelpers("scenes_b", c.nodes));
        m_world.assets.log.Clear();
        EXPECT_EQ(NameOf(scene.GetSpawnPointNode(c.location, c.source)), c.expected);
        EXPECT_EQ(m_world.assets.log.Contains(
                      "No spawnpoint defined for entering the current scene from scene 'scenes_b'!",
                      cl_Logger::LEVEL_WARNING),
                  c.warned);
        // Several rows share node names such as sp_default, and Ogre allows a scene node name once
        // per scene manager, so the nodes must be gone before the next row loads.
        m_world.UnloadScene();
    }
    const cl_Scene& scene =
        m_world.LoadScene(WithHelpers("scenes_b", {"sp_default", "sp_default_target", "sp_scenes_c"}));
    // The target belongs to the spawn point that is chosen: its name plus _target. Coming from
    // scenes_c the choice is sp_scenes_c, which has no target node, and the answer is none instead
    // of sp_default_target.
    EXPECT_EQ(NameOf(scene.GetTargetNode("", "scenes_b")), "sp_default_target");
    EXPECT_EQ(NameOf(scene.GetTargetNode("", "scenes_c")), "(none)");
}

TEST_F(SceneTest, PositionsOfCharactersAndObjects)
{
    cl_Character& hero = m_world.AddCharacter("characters_hero");
    m_world.AddCharacter("characters_keeper");
    const cl_Scene& scene = m_world.LoadScene(
        WithHelpers("scenes_b", {"positions_hero", "positions_hero_target", "op_chair", "op_chair_target",
                                 "op_characters_keeper", "op_characters_keeper_target",
                                 "op_characters_keeper_target_characters_keeper"}));
    // The hero gets a named location and so resolves to that node; the keeper gets none and is
    // sought like an object, under op_ and its id. As the current character, the hero also answers
    // to the empty name and to avatar.
    hero.SetLocation("positions_hero");
    m_world.hub.SetCurrentCharacter("characters_hero");
    const struct
    {
        const char* name;
        const char* position;
        // For the keeper both op_characters_keeper_target and the longer name ending in
        // _target_characters_keeper exist, and the longer, more specific one wins. The empty name
        // and avatar find the hero's position but no target.
        const char* target;
    } cases[] = {
        {"", "positions_hero", "(none)"},
        {"avatar", "positions_hero", "(none)"},
        {"characters_hero", "positions_hero", "positions_hero_target"},
        {"characters_keeper", "op_characters_keeper", "op_characters_keeper_target_characters_keeper"},
        {"chair", "op_chair", "op_chair_target"},
        {"table", "(none)", "(none)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameOf(scene.ResolvePosition(c.name)), c.position);
        EXPECT_EQ(NameOf(scene.ResolveTargetPosition(c.name)), c.target);
    }
    // A default placement carries no location name, so the empty name no longer leads to
    // positions_hero, though that node is still in the scene.
    hero.SetLocation(st_ObjectPlacement());
    EXPECT_EQ(NameOf(scene.ResolvePosition("")), "(none)") << "no named location: op__characters_hero, op_";
}

TEST_F(SceneTest, ANodeOfTheLoadedSceneOnly)
{
    cl_Scene& scene = m_world.LoadScene(WithHelpers("scenes_b", {"op_chair"}));
    EXPECT_EQ(scene.GetSceneNode("SceneRoot"), m_world.root);
    EXPECT_EQ(scene.GetSceneRoot(), m_world.root);
    EXPECT_EQ(NameOf(scene.GetSceneNode("op_chair")), "op_chair");
    EXPECT_EQ(scene.GetSceneNode("op_table"), nullptr);
    m_world.UnloadScene();
    // The scene object outlives its nodes, so it can still be asked. Once unloaded it answers null
    // for a name it knew before and logs an error, as GetSceneRoot does too.
    EXPECT_EQ(scene.GetSceneNode("op_chair"), nullptr);
    EXPECT_TRUE(m_world.assets.log.Contains(
        "Cannot retrieve scenenode 'op_chair' because this scene is not loaded.", cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(scene.GetSceneRoot(), nullptr);
    EXPECT_TRUE(m_world.assets.log.Contains("Cannot retrieve SceneRoot because this scene is not loaded.",
                                            cl_Logger::LEVEL_ERROR));
}

TEST_F(SceneTest, ASceneKeptOverAReloadOfThePoolsFindsItsAssetAnew)
{
    // The scene manager keeps its scenes from one chapter to the next, while the pools' reload deletes the
    // assets they were built with.
    cl_Scene& scene = m_world.LoadScene(WithHelpers("scenes_b", {}));
    m_world.UnloadScene();
    m_world.assets.poolManager.ReloadPools(QUILLMERE_TEST_DATA "graphics/scenes/", "", nullptr);
    const cl_Asset* reloaded = m_world.assets.poolManager.GetScenePool()->FindAsset("scenes_b");
    ASSERT_NE(reloaded, nullptr);
    scene.SetSceneManager(&m_world.SceneManager());
    m_world.loader.LoadScene(scene, cl_SceneLoader::QUALITY_HIGH, false, "default");
    EXPECT_EQ(scene.GetAsset(), reloaded);
}

// The name in the state decides which navmesh the characters get; the first environment is taken,
// and recorded, only while the state has no name. Once recorded, the name survives unloading, even
// if no mesh of the scene matches it.
TEST_F(SceneTest, TheStatesNavmeshOrElseTheFirstEnvironmentIsCurrent)
{
    const std::string placement =
        R"(<position x="0" y="0" z="0"/><rotation x="0" y="0" z="0" w="1"/><scale x="1" y="1" z="1"/>)";
    const auto environments = [&](const std::vector<std::string>& files)
    {
        std::string xml = R"(<scene assetref="scenes_b"><environment navmeshrim="12"/><osmdata><entities>)";
        for (const std::string& file : files)
            xml += "<entity name=\"nm_" + file + "\" filename=\"" + SceneWorld::Mesh(file) + "\">" +
                   placement + "</entity>";
        return xml + "</entities></osmdata></scene>";
    };
    cl_Scene& none = m_world.LoadScene(environments({}));
    EXPECT_EQ(none.GetNavmesh(), nullptr);
    EXPECT_EQ(Asset().GetNavMesh(), "") << "nothing is recorded";
    m_world.UnloadScene();

    // walk_b.mesh comes first in the XML, yet walk_a.mesh is expected: first means first by name.
    // Loading also writes it to the state, which was empty until now.
    cl_Scene& scene = m_world.LoadScene(environments({"walk_b.mesh", "walk_a.mesh"}));
    EXPECT_EQ(Asset().GetNavMesh(), "walk_a.mesh");
    EXPECT_EQ(m_world.characters.GetNavmesh(), scene.FindNavmesh("walk_a.mesh"));
    scene.SetNavmesh("walk_b.mesh");
    EXPECT_EQ(m_world.characters.GetNavmesh(), scene.FindNavmesh("walk_b.mesh"));
    m_world.assets.log.Clear();
    // The unknown name is recorded all the same and takes the navmesh away from the characters,
    // instead of leaving them on walk_b.mesh.
    scene.SetNavmesh("walk_c.mesh");
    EXPECT_EQ(Asset().GetNavMesh(), "walk_c.mesh");
    EXPECT_EQ(m_world.characters.GetNavmesh(), nullptr) << "no navmesh of an unknown name";
    EXPECT_TRUE(
        m_world.assets.log.Contains("The scene 'scenes_b' has no navmesh 'walk_c.mesh'; the characters have "
                                    "none now.",
                                    cl_Logger::LEVEL_WARNING));
    scene.ApplyNavmesh();
    EXPECT_EQ(m_world.characters.GetNavmesh(), nullptr);
    m_world.UnloadScene();

    m_world.assets.log.Clear();
    // The same meshes as before, but the state now holds walk_c.mesh, so walk_a.mesh is not picked
    // as it was at the earlier load.
    m_world.LoadScene(environments({"walk_b.mesh", "walk_a.mesh"}));
    EXPECT_EQ(m_world.characters.GetNavmesh(), nullptr) << "the state's name stands";
    EXPECT_TRUE(
        m_world.assets.log.Contains("The state of the scene 'scenes_b' names the navmesh 'walk_c.mesh', "
                                    "which the scene does not have; the characters have none.",
                                    cl_Logger::LEVEL_WARNING));
}

TEST_F(SceneA, SpawnsWhatTheStatePlacesHere)
{
    cl_Scene& scene = Load();
    EXPECT_EQ(ClickObject("co_key").getParentSceneNode(), Node("co_positions_key"));
    EXPECT_EQ(Ogre::any_cast<std::string>(ClickObject("co_key").getUserObjectBindings().getUserAny()),
              "items_key");
    EXPECT_TRUE(scene.GetPatch("items_key")->IsVisible());
    EXPECT_TRUE(Item("items_key").GetPuppet()->IsActive());
    EXPECT_EQ(Item("items_key").GetSceneNode()->getParent(), m_world.root);
    for (const char* id : {"characters_hero", "characters_keeper"})
        EXPECT_TRUE(m_world.characters.GetCharacter(id)->GetPuppet()->IsActive()) << id;
    EXPECT_EQ(m_world.characters.GetCharacter("characters_keeper")->GetLocationName(), "positions_door");
    EXPECT_EQ(dynamic_cast<cl_ItemAsset&>(m_world.assets.Asset("characters_hero")).GetCurrentScene(),
              "scenes_a")
        << "a character placed nowhere before is in this scene now";
    EXPECT_EQ(dynamic_cast<cl_ItemAsset&>(m_world.assets.Asset("characters_keeper")).GetCurrentScene(),
              "scenes_a");
    // An atmosphere item hangs under the node its state names, not under the root as the key does,
    // and its position is the offset from that node.
    EXPECT_EQ(Item("items_lamp").GetSceneNode()->getParent(), Node("ap_hook"));
    EXPECT_EQ(Item("items_lamp").GetSceneNode()->getPosition(), Ogre::Vector3(1, 2, 3));
    // The measured time is part of the text, so these lines match only if the clock shows no whole
    // millisecond passing during the spawn.
    EXPECT_TRUE(m_world.assets.log.Contains("Adding Sceneobject items_key took 0 ms", cl_Logger::LEVEL_INFO));
    EXPECT_TRUE(
        m_world.assets.log.Contains("Adding Puppet characters_keeper took 0 ms", cl_Logger::LEVEL_INFO));
}

TEST_F(SceneA, EditsOfTheStateReachTheLoadedScene)
{
    cl_Scene& scene = Load();
    // The edits go to the asset alone; the scene hears of them because it listens while loaded.
    // Removing the key has to undo three things that spawning did: attach the click object, show
    // the patch and activate the puppet.
    Asset().RemoveSceneObject("items_key");
    EXPECT_FALSE(ClickObject("co_key").isAttached());
    EXPECT_FALSE(scene.GetPatch("items_key")->IsVisible());
    EXPECT_FALSE(Item("items_key").GetPuppet()->IsActive());

    Asset().AddSceneObject("items_key", "positions_key");
    EXPECT_EQ(ClickObject("co_key").getParentSceneNode(), Node("co_positions_key"));
    EXPECT_TRUE(Item("items_key").GetPuppet()->IsActive());

    // Added while it is already placed, the key moves: no removal is needed in between, and co_key
    // goes to the node of the new position.
    Asset().AddSceneObject("items_key", "positions_shelf");
    EXPECT_EQ(ClickObject("co_key").getParentSceneNode(), Node("co_positions_shelf"))
        << "the key's own click object";
    EXPECT_EQ(Item("items_key").GetSceneNode()->getPosition(), Node("positions_shelf")->getPosition());

    Asset().RemovePuppet("characters_keeper");
    EXPECT_FALSE(m_world.characters.GetCharacter("characters_keeper")->GetPuppet()->IsActive());
    Asset().AddPuppet("characters_keeper", "positions_start");
    EXPECT_TRUE(m_world.characters.GetCharacter("characters_keeper")->GetPuppet()->IsActive());
    Asset().AddPuppet("characters_keeper", "positions_door");
    EXPECT_EQ(m_world.characters.GetCharacter("characters_keeper")->GetLocationName(), "positions_door");
}

TEST_F(SceneA, ActivatedTwiceTheSceneListensOnce)
{
    cl_Scene& scene = Load();
    scene.Activate();
    m_world.assets.log.Clear();
    // Binding the state again makes the asset report its placements to its listeners. A scene
    // registered twice would log the key's line twice.
    Asset().BindState(&m_world.assets.gameState);
    size_t keys = 0;
    for (const LogCapture::Line& line : m_world.assets.log.Lines())
        keys += line.text.find("Adding Sceneobject items_key") != std::string::npos;
    EXPECT_EQ(keys, 1u);
    m_world.UnloadScene();
    m_world.assets.log.Clear();
    // Had the second Activate registered the scene once more, a single removal on unload could
    // leave a listener behind, and this edit would activate the puppet.
    Asset().AddSceneObject("items_key", "positions_shelf");
    EXPECT_FALSE(Item("items_key").GetPuppet()->IsActive()) << "an unloaded scene no longer listens";
}

TEST_F(SceneA, AnAtmosphereItemComesBackWhereItWasLeft)
{
    Load();
    // The node is held by reference across the unload, which takes it out of the scene graph but
    // does not destroy it.
    Ogre::SceneNode& lamp = *Item("items_lamp").GetSceneNode();
    lamp.setPosition(4, 5, 6);
    m_world.UnloadScene();
    EXPECT_EQ(lamp.getParent(), nullptr) << "out of the scene";
    std::vector<const TiXmlElement*> atmoObjects;
    Asset().GetAtmoObjects(atmoObjects);
    ASSERT_EQ(atmoObjects.size(), 1u);
    EXPECT_STREQ(atmoObjects[0]->Attribute("parent"), "ap_hook");
    EXPECT_STREQ(atmoObjects[0]->Attribute("offset"), "4 5 6");

    Load();
    EXPECT_EQ(lamp.getParent(), Node("ap_hook"));
    EXPECT_EQ(lamp.getPosition(), Ogre::Vector3(4, 5, 6));
    // Ogre takes w first, so 0, 0, 1, 0 is a half turn about the y axis. The rotation comes from
    // the state, where it is kept as text, so it is compared with a tolerance of 0.01 degrees.
    EXPECT_TRUE(lamp.getOrientation().equals(Ogre::Quaternion(0, 0, 1, 0), Ogre::Degree(0.01f)));
}

TEST_F(SceneA, AnAtmosphereItemWithoutItsParentStaysOut)
{
    Load();
    m_world.UnloadScene();
    std::vector<const TiXmlElement*> atmoObjects;
    Asset().GetAtmoObjects(atmoObjects);
    // GetAtmoObjects hands out read-only pointers into the asset's own XML. Casting const away
    // edits that state in place, and the next Load reads the changed parent.
    const_cast<TiXmlElement*>(atmoObjects[0])->SetAttribute("parent", "nowhere");
    m_world.assets.log.Clear();
    Load();
    EXPECT_TRUE(m_world.assets.log.Contains(
        "The scene 'scenes_a' has no node 'nowhere' to put the item 'items_lamp' under; the item stays out.",
        cl_Logger::LEVEL_WARNING));
    EXPECT_EQ(Item("items_lamp").GetSceneNode()->getParent(), nullptr);
}

// OGRE normalises a node's orientation: a stored one of no length would become NaNs that hide the item.
TEST_F(SceneA, AnAtmosphereItemWhoseRotationIsNoOrientationIsNotTurned)
{
    for (const char* rotation : {"0 0 0 0", "nan 1 0 0"})
    {
        SCOPED_TRACE(rotation);
        Load();
        // The unload writes the lamp's placement to the state, so the bad rotation is set after
        // it; set earlier, it could be overwritten.
        m_world.UnloadScene();
        std::vector<const TiXmlElement*> atmoObjects;
        Asset().GetAtmoObjects(atmoObjects);
        const_cast<TiXmlElement*>(atmoObjects[0])->SetAttribute("rotation", rotation);
        m_world.assets.log.Clear();
        Load();
        EXPECT_EQ(Item("items_lamp").GetSceneNode()->getOrientation(), Ogre::Quaternion::IDENTITY);
        EXPECT_TRUE(m_world.assets.log.Contains(
            Format("The rotation '%s' of the item 'items_lamp' in the scene 'scenes_a' is no orientation and "
                   "is ignored.",
                   rotation),
            cl_Logger::LEVEL_WARNING));
        m_world.UnloadScene();
    }
}

TEST_F(SceneA, DebugViewsAndShadows)
{
    cl_Scene& scene = Load();
    scene.ToggleDebugView();
    EXPECT_TRUE(ClickObject("co_key").getVisible());
    EXPECT_TRUE(ClickObject("cm_shelf").getVisible());
    scene.ToggleDebugView();
    EXPECT_FALSE(ClickObject("cm_shelf").getVisible());

    Ogre::Entity& receiver = ClickObject("sm_shadow");
    // 0 hides the shadow receiver and leaves Ogre's shadows off; 1 and 2 show it. A visible
    // receiver does not by itself give Ogre a shadow technique.
    scene.SetShadowsEnabled(0);
    EXPECT_FALSE(receiver.getVisible());
    EXPECT_EQ(m_world.SceneManager().getShadowTechnique(), Ogre::SHADOWTYPE_NONE);
    scene.SetShadowsEnabled(1);
    EXPECT_TRUE(receiver.getVisible());
    EXPECT_EQ(m_world.SceneManager().getShadowTechnique(), Ogre::SHADOWTYPE_NONE)
        << "location A has no shadow light and no shadow textures";
    scene.SetShadowsEnabled(2);
    EXPECT_TRUE(receiver.getVisible());

    scene.VisualizeSceneNode("positions_door");
    EXPECT_TRUE(
        m_world.assets.log.Contains("The axes to show a node cannot be made", cl_Logger::LEVEL_ERROR));
    // The failed load leaves OGRE an empty mesh of that name.
    Ogre::MeshManager::getSingleton().remove(
        Ogre::MeshManager::getSingleton().getByName("axes.mesh", Ogre::RGN_AUTODETECT));
    SceneWorld::Mesh("axes.mesh");
    scene.VisualizeSceneNode("positions_door");
    // One entity serves for whichever node is shown, so this reference stays good while the axes
    // move from the door to the start. An unknown node merely detaches them; the unload destroys
    // them.
    Ogre::Entity& axes = ClickObject("sceneNodeVis");
    EXPECT_EQ(axes.getParentSceneNode(), Node("positions_door"));
    EXPECT_EQ(axes.getRenderQueueGroup(), 100);
    scene.VisualizeSceneNode("positions_start");
    EXPECT_EQ(axes.getParentSceneNode(), Node("positions_start"));
    scene.VisualizeSceneNode("nowhere");
    EXPECT_FALSE(axes.isAttached());
    m_world.UnloadScene();
    EXPECT_FALSE(m_world.SceneManager().hasEntity("sceneNodeVis"));
}

TEST_F(SceneTest, APreloadReadsTheItemFilesOnce)
{
    TiXmlDocument document;
    document.Parse(R"(<scene assetref="scenes_b"><preload><patchitem id="items_key"/><patchitem/></preload>
        <items><include itemfile="no_items.tdf"/><include/></items></scene>)");
    cl_Scene scene(*document.RootElement());
    scene.Preload();
    scene.Preload();
    EXPECT_TRUE(scene.IsPreloaded());
    // A try to read the file leaves a log line with its name, so counting those lines counts the
    // reads; the second Preload must add none.
    size_t reads = 0;
    for (const LogCapture::Line& line : m_world.assets.log.Lines())
        reads += line.text.find("no_items.tdf") != std::string::npos;
    EXPECT_EQ(reads, 1u);
}

// The scene keeps its definition past the file's parsed document: a slip in it found at a later load
// still names the file, as it does while the file is read.
TEST(SceneDefinition, ASlipFoundInTheKeptDefinitionNamesItsFile)
{
    // Declared outside the block so that it outlives the document, which is destroyed at the
    // closing brace.
    std::unique_ptr<cl_Scene> scene;
    {
        TiXmlDocument document;
        // The file name is handed to ParseXml and does not appear in the XML itself. The line
        // break puts environment in row 2, the row the message must name.
        ParseXml(document, "<scene assetref='scenes_a'>\n  <environment navmeshrim='wide'/>\n</scene>",
                 "scenes.tdf");
        scene = std::make_unique<cl_Scene>(*document.RootElement());
    }
    LogCapture log;
    EXPECT_EQ(NumberAttribute(*scene->GetDefinition().FirstChildElement("environment"), "navmeshrim", 0.0f),
              0.0f);
    EXPECT_TRUE(
        log.Contains("The attribute 'navmeshrim' of the element 'environment' in 'scenes.tdf' (row 2) is "
                     "'wide', which is no number; 0 is taken.",
                     cl_Logger::LEVEL_WARNING));
}
