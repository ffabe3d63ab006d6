/*
 * Loads small scene documents written as XML strings and checks what becomes of them in OGRE's
 * scene manager, in the cl_Scene and in the log. A test wraps its elements into a whole document,
 * hands that to the world's LoadScene and then looks up entities, nodes, materials or animations
 * by name. The world, its log and OGRE's managers live on from one load to the next within a test,
 * so the tests that load repeatedly unload in between, and those that reuse a message clear the
 * log. Materials, textures and meshes have to be in place before the load, because the entities
 * take them up while they are made.
 */
#include "graphics/scene/cl_SceneLoader.h"

#include "assets/cl_SceneAsset.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/navigation/cl_Navmesh.h"
#include "graphics/scene/cl_Scene.h"
#include "support/BackdropWorld.h"
#include "support/SceneStandIns.h"
#include "support/SceneWorld.h"

#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreEntity.h>
#include <OgreKeyFrame.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
// Location A whose scene document holds the children.
std::string Document(const std::string& children, const std::string& sceneChildren = "")
{
    // Two places are open to a test: sceneChildren go directly below the scene element, where the
    // tests put quality limits, backdrops and the environment, and children go inside osmdata,
    // where entities, helpers, cameras and lights are read. An element passed through the wrong
    // parameter lands on the wrong level.
    return "<scene assetref=\"scenes_a\">" + sceneChildren + "<osmdata>" + children + "</osmdata></scene>";
}

// An entity element of a flat mesh.
std::string Entity(const std::string& name, const std::string& children = "")
{
    // SceneWorld::Mesh is asked for the mesh here and its return value becomes the filename, so
    // building the string also provides the mesh. That has to happen before the load that reads
    // the string. All entities built this way share the one flat mesh.
    return "<entity name=\"" + name + "\" filename=\"" + SceneWorld::Mesh("flat.mesh") + "\">" + children +
           "</entity>";
}

// GoogleTest builds this fixture anew for each test, so what one test loads, removes or logs
// through m_world is not carried on by the fixture into the next.
class SceneDocument : public testing::Test
{
protected:
    // Members are constructed before the body runs, so m_world is up by the time the shadow
    // materials are made. Tests of the prefixes sm_ and smx_ count on these materials.
    SceneDocument() { MakeShadowMaterials(); }

    Ogre::SceneManager& Ogre() const { return m_world.SceneManager(); }
    Ogre::Entity* Find(const std::string& name) const
    {
        // OGRE's getEntity throws for an unknown name. Asking first turns a missing entity into a
        // null pointer, which a test can expect or assert against.
        return Ogre().hasEntity(name) ? Ogre().getEntity(name) : nullptr;
    }
    Ogre::SceneNode* Node(const std::string& name) const
    {
        // Guarded like Find, since getSceneNode throws as well. Nodes and entities have separate
        // name spaces: "chair" can have a node while it has no entity.
        return Ogre().hasSceneNode(name) ? Ogre().getSceneNode(name) : nullptr;
    }
    static std::string MaterialOf(const Ogre::Entity& entity)
    {
        // Looks at the first sub-entity only, which is enough for the meshes used here as long as
        // they have one submesh.
        return entity.getSubEntity(0)->getMaterialName();
    }

    SceneWorld m_world;
};
} // namespace

// The prefix decides whether an entity is made at all, and with it the visibility, the material,
// the masks and the names of the nodes. The rows go through the prefixes one by one, each in a
// location of its own.
TEST_F(SceneDocument, EntitiesAreMadeByThePrefixesOfTheirNames)
{
    struct Case
    {
        const char* name;
        std::string entities;
        // Runs while the location is still loaded. A failing ASSERT inside returns from the lambda
        // alone, so the loop still unloads and goes on to the next row.
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a click mesh is invisible walkable ground on its placement node", Entity("cm_floor"),
         [this]
         {
             Ogre::Entity* entity = Find("cm_floor");
             ASSERT_NE(entity, nullptr);
             EXPECT_FALSE(entity->getVisible());
             EXPECT_FALSE(entity->getCastShadows());
             // OGRE's queries find an object when its flags share a bit with the query's mask.
             // Click meshes answer to 4, click objects to 1 and ambient boxes to 8, so one mask
             // can pick out one kind; the 0 of a shadow receiver matches no mask.
             EXPECT_EQ(entity->getQueryFlags(), 4u);
             EXPECT_EQ(MaterialOf(*entity), "clickMeshMat");
             // The prefix is cut off before the node names are built: "cm_floor" leaves "floor",
             // which gives "co_positions_floor" and "positions_floor". The entity hangs on the
             // first, while the second is the one filed in the scene's nodes.
             EXPECT_EQ(entity->getParentSceneNode(), Node("co_positions_floor"));
             EXPECT_EQ(m_world.Scene().GetNodes().at("positions_floor"), Node("positions_floor"));
             EXPECT_EQ(m_world.Scene().FindClickObject("cm_floor"), entity);
         }},
        {"a click object waits unattached for its item, its two nodes placed alike",
         Entity("co_door", R"(<position x="1" y="2" z="3"/><rotation x="0" y="1" z="0" w="0"/>
             <scale x="2" y="4" z="2"/>)"),
         [this]
         {
             Ogre::Entity* entity = Find("co_door");
             ASSERT_NE(entity, nullptr);
             EXPECT_FALSE(entity->getVisible());
             EXPECT_EQ(entity->getQueryFlags(), 1u);
             EXPECT_EQ(MaterialOf(*entity), "clickObjectMat");
             // An entity without a node is not part of the scene graph, so it is neither drawn nor
             // hit by a ray until something attaches it.
             EXPECT_FALSE(entity->isAttached());
             EXPECT_EQ(m_world.Scene().GetNodes().count("positions_door"), 1u);
             for (const char* name : {"co_positions_door", "positions_door"})
             {
                 SCOPED_TRACE(name);
                 const Ogre::SceneNode* node = Node(name);
                 ASSERT_NE(node, nullptr);
                 EXPECT_EQ(node->getPosition(), Ogre::Vector3(1, 2, 3));
                 // OGRE's constructor takes w first, the element names x, y, z and w. So y="1"
                 // with w="0" becomes (0, 0, 1, 0), half a turn round the y axis; a mixed-up order
                 // would show here.
                 EXPECT_EQ(node->getOrientation(), Ogre::Quaternion(0, 0, 1, 0));
                 EXPECT_EQ(node->getScale(), Ogre::Vector3(2, 4, 2));
             }
         }},
        {"a name without a known prefix makes only a placement node", Entity("chair"),
         [this]
         {
             // The lookup gives null because no entity exists, yet its node does. The node is
             // reachable through OGRE alone, for the scene files nothing under that name.
             EXPECT_EQ(Find("chair"), nullptr);
             EXPECT_NE(Node("positions_chair"), nullptr);
             EXPECT_EQ(m_world.Scene().GetNodes().count("positions_chair"), 0u);
         }},
        {"an ambient box is lit by the plain lights", Entity("Box1"),
         [this]
         {
             Ogre::Entity* entity = Find("Box1");
             ASSERT_NE(entity, nullptr);
             EXPECT_TRUE(entity->getVisible());
             // A light reaches an object when their light masks share a bit. 0x7FFFFFFF has every
             // bit but the highest and the receiver's 0x80000000 has just the highest, so no bit
             // is common: a light kept to one of the two masks never lights objects of the other.
             EXPECT_EQ(entity->getLightMask(), 0x7FFFFFFFu);
             EXPECT_EQ(entity->getQueryFlags(), 8u);
             // Unlike a click mesh, an ambient entity hangs on a node that bears its own full
             // name, with no "positions_" in front.
             EXPECT_EQ(entity->getParentSceneNode(), Node("Box1"));
             EXPECT_EQ(m_world.Scene().FindSceneObject("Box1"), entity);
         }},
        {"a shadow receiver is lit by the shadow lights alone", Entity("sm_floor"),
         [this]
         {
             Ogre::Entity* entity = Find("sm_floor");
             ASSERT_NE(entity, nullptr);
             // The receiver's material replaces the one the mesh brought along, so the entity
             // shows shadows and not its own surface.
             EXPECT_EQ(MaterialOf(*entity), "Tarq/DepthShadowmap/Receiver");
             // OGRE draws queues in rising order and puts objects into 50 by default, so a
             // receiver in 80 is drawn after the ordinary objects.
             EXPECT_EQ(entity->getRenderQueueGroup(), 80);
             EXPECT_EQ(entity->getLightMask(), 0x80000000u);
             EXPECT_EQ(entity->getQueryFlags(), 0u);
             EXPECT_EQ(m_world.Scene().GetShadowReceivers(), std::vector<Ogre::Entity*>{entity});
             EXPECT_FALSE(m_world.loader.HasExtendedDepthShadows());
         }},
        {"smx_wall does not start with sm_: the extended receiver", Entity("smx_wall"),
         [this]
         {
             Ogre::Entity* entity = Find("smx_wall");
             ASSERT_NE(entity, nullptr);
             // The name is the receiver material's with the entity's name behind it. Two extended
             // receivers thus never share a material, which lets them show different textures.
             EXPECT_EQ(MaterialOf(*entity), "Tarq/DepthShadowMapEx/Receiver/smx_wall");
             EXPECT_EQ(entity->getRenderQueueGroup(), 80);
             EXPECT_TRUE(m_world.loader.HasExtendedDepthShadows());
         }},
        {"render queues of the properties",
         Entity("ao_a", R"(<properties><property renderqueue="60"/></properties>)") +
             Entity("ao_b", R"(<properties><property renderqueue="high"/></properties>)") +
             Entity("ao_c", R"(<properties><property renderqueue="300"/></properties>)"),
         [this]
         {
             // Three entities in one document, one good and two bad values: a property that cannot
             // be used costs the entity its queue and not its existence.
             EXPECT_EQ(Find("ao_a")->getRenderQueueGroup(), 60);
             // 50 is OGRE's main queue, the one an entity has when nothing is set.
             EXPECT_EQ(Find("ao_b")->getRenderQueueGroup(), 50) << "no number";
             // OGRE keeps a queue id in eight bits, where 300 would wrap round to 44 and draw the
             // entity too early. It is held at 105, OGRE's last queue, and the log names the
             // number that was asked for.
             EXPECT_EQ(Find("ao_c")->getRenderQueueGroup(), 105) << "past the last queue";
             EXPECT_TRUE(
                 m_world.assets.log.Contains("Render queue 300 does not exist", cl_Logger::LEVEL_WARNING));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_world.LoadScene(Document("<entities>" + c.entities + "</entities>"));
        c.check();
        // Needed before the next row, which expects to find only what its own document made, such
        // as a list of shadow receivers with a single entry.
        m_world.UnloadScene();
    }
}

TEST_F(SceneDocument, AnAmbientEntityOutsideItsQualityIsNotMade)
{
    // Equal bounds let exactly one level through. With min and max both 2 the vase is expected at
    // QUALITY_HIGH and left out at QUALITY_MID.
    const std::string xml = Document("<entities>" + Entity("ao_vase") + "</entities>",
                                     R"(<quality><constraint name="ao_vase" min="2" max="2"/></quality>)");
    m_world.LoadScene(xml, cl_SceneLoader::QUALITY_MID);
    EXPECT_EQ(Find("ao_vase"), nullptr);
    // The same document is loaded twice, so the first visit has to be gone before the second can
    // show that the level alone made the difference.
    m_world.UnloadScene();
    m_world.LoadScene(xml, cl_SceneLoader::QUALITY_HIGH);
    EXPECT_NE(Find("ao_vase"), nullptr);
}

TEST_F(SceneDocument, AReceiverWithoutItsMaterialKeepsItsOwnAndIsReported)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // The fixture's constructor has just made this material, so it is taken away again here,
    // before the load looks for it.
    materials.remove(materials.getByName("Tarq/DepthShadowmap/Receiver", Ogre::RGN_AUTODETECT));
    m_world.LoadScene(Document("<entities>" + Entity("sm_floor") + "</entities>"));
    const Ogre::Entity* entity = Find("sm_floor");
    // The missing material must not cost the entity: it is made all the same, and the lines below
    // read its material name.
    ASSERT_NE(entity, nullptr);
    // The flat mesh names no material: OGRE's default.
    EXPECT_EQ(MaterialOf(*entity), "BaseWhite");
    EXPECT_TRUE(m_world.assets.log.Contains("the material 'Tarq/DepthShadowmap/Receiver' does not exist",
                                            cl_Logger::LEVEL_ERROR));
}

// The texture travels from the entity's own material, named by its submesh, into the entity's
// private copy of the receiver material. Two entities are needed to show it: with one shared copy
// both would end up with the texture set last.
TEST_F(SceneDocument, EachExtendedReceiverShowsItsOwnTexture)
{
    m_world.textures.AddTexture("grass.png", 4, 4);
    m_world.textures.AddTexture("stone.png", 4, 4);
    for (const char* texture : {"grass", "stone"})
    {
        // A material newly created by OGRE already has one technique with one pass, so both
        // indices 0 exist without being added.
        Ogre::MaterialPtr own = Ogre::MaterialManager::getSingleton().create(texture, Ogre::RGN_DEFAULT);
        own->getTechnique(0)->getPass(0)->createTextureUnitState(std::string(texture) + ".png");
        // The mesh is made first and then fetched by name, because the material is set on its
        // submesh. An entity takes over the submesh's material name when it is created, so this
        // has to be finished before the load.
        SceneWorld::Mesh(std::string(texture) + ".mesh");
        Ogre::MeshManager::getSingleton()
            .getByName(std::string(texture) + ".mesh", Ogre::RGN_DEFAULT)
            ->getSubMesh(0)
            ->setMaterialName(texture);
    }
    m_world.LoadScene(Document(R"(<entities><entity name="smx_lawn" filename="grass.mesh"/>
        <entity name="smx_path" filename="stone.mesh"/></entities>)"));
    const auto textureOf = [this](const char* entity)
    {
        // Indices count from 0: pass 1 with texture unit 1 is the second texture of the second
        // pass. The first pass and the first texture are not where the entity's own picture goes.
        const Ogre::Pass* pass = Find(entity)->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(1);
        return pass->getTextureUnitState(1)->getTextureName();
    };
    EXPECT_EQ(textureOf("smx_lawn"), "grass.png");
    EXPECT_EQ(textureOf("smx_path"), "stone.png");
    m_world.UnloadScene();
    // The copy belongs to the location and goes with it. If it stayed, the next visit would meet a
    // material of that name already there.
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists(
        "Tarq/DepthShadowMapEx/Receiver/smx_lawn", Ogre::RGN_DEFAULT));
}

// A material script may define a material without any technique; OGRE reads past its list for the first one.
TEST_F(SceneDocument, AnExtendedReceiverWhoseMaterialHasNoTechniqueIsReported)
{
    m_world.textures.AddTexture("grass.png", 4, 4);
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    const struct
    {
        const char* name;
        // The material whose techniques are removed for the row; the other one stays whole, so the
        // two reports can be told apart.
        const char* bare;
        const char* report;
    } cases[] = {
        {"the entity's own material", "empty_lawn",
         "its own material has no texture to show on the shadow receiver"},
        {"the receiver", "Tarq/DepthShadowMapEx/Receiver",
         "the material 'Tarq/DepthShadowMapEx/Receiver' has no second texture in its second pass for "
         "'grass.png'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // On the first pass this repeats the constructor's call; on the second it brings back the
        // receiver material that the end of the first pass removed.
        MakeShadowMaterials();
        Ogre::MaterialPtr own = materials.create("empty_lawn", Ogre::RGN_DEFAULT);
        // The texture matters in the row of the receiver: its report quotes 'grass.png', which has
        // to be readable from the entity's material. In the first row it vanishes together with
        // the technique.
        own->getTechnique(0)->getPass(0)->createTextureUnitState("grass.png");
        SceneWorld::Mesh("empty_lawn.mesh");
        Ogre::MeshManager::getSingleton()
            .getByName("empty_lawn.mesh", Ogre::RGN_DEFAULT)
            ->getSubMesh(0)
            ->setMaterialName("empty_lawn");
        // Comes after the texture was added, since getTechnique(0) needs a technique, and before
        // the load, which is to find the bare material.
        materials.getByName(c.bare, Ogre::RGN_DEFAULT)->removeAllTechniques();
        m_world.LoadScene(Document(R"(<entities><entity name="smx_lawn" filename="empty_lawn.mesh"/>
            </entities>)"));
        // A receiver that cannot show its texture is reported but still made.
        EXPECT_NE(Find("smx_lawn"), nullptr);
        EXPECT_TRUE(m_world.assets.log.Contains(c.report, cl_Logger::LEVEL_ERROR));
        // The entity uses the materials, so the location goes first and they are removed
        // afterwards.
        m_world.UnloadScene();
        // Made anew, whole, for the next case.
        for (const char* made : {"Tarq/DepthShadowMapEx/Receiver", "empty_lawn"})
            materials.remove(made, Ogre::RGN_DEFAULT);
        // Without this a report from the row before could still be found and pass for one of the
        // next row.
        m_world.assets.log.Clear();
    }
}

// Covers which name prefixes turn a helper, and what a repeated helper does. "xsp_default"
// contains "sp_" but does not begin with it, so it shows that only the start of the name counts;
// "positions_door" shows the same for the longer "positions_characters_".
TEST_F(SceneDocument, HelpersAreFiledAndSpawnPointsTurnedAQuarter)
{
    m_world.LoadScene(Document(R"(<helpers>
        <helper name="sp_default"/><helper name="xsp_default"/><helper name="op_chair"/>
        <helper name="ap_seat"><rotation x="0" y="0" z="0" w="1"/></helper>
        <helper name="positions_characters_hero"/><helper name="positions_door"/>
        <helper name="op_chair"><position x="1" y="0" z="0"/></helper></helpers>)"));
    // 90 degrees round the upward axis, the turn expected on top of whatever rotation the element
    // gives.
    const Ogre::Quaternion quarter(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    const struct
    {
        const char* name;
        bool turned;
    } cases[] = {{"sp_default", true},
                 {"xsp_default", false},
                 {"ap_seat", true},
                 {"positions_characters_hero", true},
                 {"positions_door", false}};
    for (const auto& c : cases)
    {
        // at() throws for a helper that was not filed, so the lookup is itself a check.
        const Ogre::SceneNode* node = m_world.Scene().GetNodes().at(c.name);
        // "ap_seat" states the identity rotation outright and "sp_default" states none; both must
        // come out at the quarter turn. Compared within a hundredth of a degree because the turn
        // is computed in floats.
        EXPECT_TRUE(node->getOrientation().equals(c.turned ? quarter : Ogre::Quaternion::IDENTITY,
                                                  Ogre::Degree(0.01f)))
            << c.name;
    }
    EXPECT_TRUE(m_world.assets.log.Contains("Helper 'op_chair' allready existed and was overridden!",
                                            cl_Logger::LEVEL_WARNING));
    // Node names are unique within a scene manager, so the repeated helper keeps to one node,
    // which ends up at the later position.
    EXPECT_EQ(Node("op_chair")->getPosition(), Ogre::Vector3(1, 0, 0)) << "the second element moves it";
}

// One document with the odd cases of parents and animations side by side: a parent nobody
// declares, a parent that is the node itself, the scene root as a parent, and two helpers that
// share an animation name.
TEST_F(SceneDocument, NodesFindTheirParentsAndAnimations)
{
    m_world.LoadScene(Document(R"(<helpers>
        <helper name="op_lamp" parent="hook"><position x="0" y="-5" z="0"/>
          <animations><animation name="swing" length="2">
            <key time="0"><rotation x="0" y="0" z="0" w="1"/></key>
            <key time="1"><position x="1" y="-5" z="0"/><scale x="2" y="2" z="2"/></key>
          </animation></animations></helper>
        <helper name="op_bell" parent="hook">
          <animations><animation name="swing" length="9"><key time="0.5"/></animation></animations></helper>
        <helper name="op_rope" parent="op_rope"/>
        <helper name="op_top" parent="_game"/>
        </helpers>)"));
    EXPECT_EQ(Node("op_top")->getParent(), m_world.root) << "a node made before the location is found";
    // "hook" has no element of its own and is named only as a parent. It gets a plain node at the
    // origin below the root, and both helpers hang on that same node.
    Ogre::SceneNode* hook = Node("hook");
    ASSERT_NE(hook, nullptr) << "a missing parent is made first";
    EXPECT_EQ(hook->getParent(), m_world.root);
    EXPECT_EQ(hook->getPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(Node("op_lamp")->getParent(), hook);
    EXPECT_EQ(Node("op_lamp")->getPosition(), Ogre::Vector3(0, -5, 0));

    ASSERT_TRUE(Ogre().hasAnimation("swing"));
    const Ogre::Animation* swing = Ogre().getAnimation("swing");
    // Both helpers name "swing", with lengths 2 and 9. The second adds its track to the existing
    // animation and its length is not used.
    EXPECT_EQ(swing->getLength(), 2.0f) << "the first element makes the animation";
    EXPECT_EQ(swing->getInterpolationMode(), Ogre::Animation::IM_LINEAR);
    ASSERT_EQ(swing->getNumNodeTracks(), 2u);
    // getNodeTrack takes a track's handle, not an index. The handles begin at 1 here, in the order
    // of the helpers.
    EXPECT_EQ(swing->getNodeTrack(1)->getAssociatedNode(), Node("op_lamp"));
    EXPECT_EQ(swing->getNodeTrack(2)->getAssociatedNode(), Node("op_bell"));
    const Ogre::NodeAnimationTrack* lamp = swing->getNodeTrack(1);
    ASSERT_EQ(lamp->getNumKeyFrames(), 2u);
    // The key holds the position as the element writes it, in the parent's space. Measured from
    // the lamp's own place (0, -5, 0) it would have been (1, 0, 0).
    EXPECT_EQ(lamp->getNodeKeyFrame(1)->getTranslate(), Ogre::Vector3(1, -5, 0));
    EXPECT_EQ(lamp->getNodeKeyFrame(1)->getScale(), Ogre::Vector3(2, 2, 2));
    // This key has neither position, rotation nor scale, and still counts as a key frame at its
    // time.
    EXPECT_EQ(swing->getNodeTrack(2)->getNodeKeyFrame(0)->getTime(), 0.5f);

    // A node as its own parent would close a ring in the tree, so the helper falls back to the
    // root and the log names it.
    EXPECT_EQ(Node("op_rope")->getParent(), m_world.root) << "a node cannot hang below itself";
    EXPECT_TRUE(m_world.assets.log.Contains("Scene 'scenes_a', helper 'op_rope': cannot hang below 'op_rope'",
                                            cl_Logger::LEVEL_ERROR));
    m_world.UnloadScene();
    // Animations are kept by the scene manager and not by the nodes, so they need removing of
    // their own. The invented parent "hook" goes too, though no element declared it.
    EXPECT_FALSE(Ogre().hasAnimation("swing"));
    EXPECT_EQ(Node("hook"), nullptr);
}

// Unloading must tell the location's nodes from those others have hung into the same tree. The
// nodes of others are made before the load, after it, and below one of the location's own nodes.
TEST_F(SceneDocument, UnloadingTakesTheLocationsNodesAndLeavesTheOthersWhereTheyHang)
{
    Ogre::SceneNode* before = m_world.root->createChildSceneNode("figure_before");
    m_world.LoadScene(Document(R"(<helpers>
        <helper name="op_a"/><helper name="op_b"/><helper name="op_c" parent="op_b"/><helper name="op_d"/>
        </helpers>)"));
    Ogre::SceneNode* after = m_world.root->createChildSceneNode("figure_after");
    // Hung by hand below a node that the unload destroys, which is the case where a foreign node
    // could be dragged along.
    Ogre::SceneNode* held = Node("op_b")->createChildSceneNode("figure_held");
    m_world.UnloadScene();
    for (const char* name : {"op_a", "op_b", "op_c", "op_d"})
        EXPECT_EQ(Node(name), nullptr) << name;
    EXPECT_EQ(before->getParent(), m_world.root) << "made before the location";
    EXPECT_EQ(after->getParent(), m_world.root) << "made while it was loaded";
    EXPECT_EQ(Node("figure_held"), held) << "hung below a node of the location: it stays, without a parent";
    EXPECT_EQ(held->getParent(), nullptr);
    // The two left are "figure_before" and "figure_after". The location's nodes are gone and
    // "figure_held" no longer hangs anywhere, so it does not count.
    EXPECT_EQ(m_world.root->numChildren(), 2u);
}

// A camera element is applied to the backdrops whose cam attribute carries its name. It sets their
// camera and field of view, and turns and places their plane.
TEST_F(SceneDocument, ACameraSetsUpTheBackdropsThatNameIt)
{
    const std::string backdrops =
        R"(<backdrop name="default" width="800" height="600" fov="horizontal" cam="cam"/>
        <backdrop name="other" width="800" height="600" fov="horizontal" cam="other"/>)";
    const struct
    {
        const char* name;
        const char* camera;
        Ogre::Quaternion tilting;
        // Worked through for the second row: the camera stands at (0, 500, 0) and the target at
        // (0, 400, 10), an offset of (0, -100, 10). Ten times that is (0, -1000, 100), and added
        // to the camera it gives (0, -500, 100). Without a target the plane lies 1000 straight
        // below the camera.
        Ogre::Vector3 lookAt; // ten times as far as the target
    } cases[] = {
        {"without tilting and target", "", BackdropWorld::PLANE_ORIENTATION, Ogre::Vector3(0, -500, 0)},
        {"a tilting and a target",
         R"(<tilting x="0" y="0" z="0" w="1"/><target><position x="0" y="400" z="10"/></target>)",
         Ogre::Quaternion::IDENTITY, Ogre::Vector3(0, -500, 100)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The camera element is left open so that the row's tilting and target can go inside it
        // before it is closed.
        cl_Scene& scene = m_world.LoadScene(Document(std::string(R"(<cameras><camera name="cam" FOV="0.8">
            <position x="0" y="500" z="0"/><rotation x="0" y="0" z="0" w="1"/>)") +
                                                         c.camera + "</camera></cameras>",
                                                     backdrops));
        const cl_Backdrop& backdrop = *scene.GetBackdrop("default");
        EXPECT_EQ(backdrop.GetCamera(), m_world.ogreCamera);
        EXPECT_FLOAT_EQ(backdrop.GetFieldOfView(), 0.8f);
        // Without a tilting the plane keeps its default orientation; with one, the tilting takes
        // its place and is not added to it.
        EXPECT_TRUE(backdrop.GetPlaneNode()->getOrientation().equals(c.tilting, Ogre::Degree(0.01f)));
        EXPECT_TRUE(backdrop.GetPlaneNode()->getPosition().positionEquals(c.lookAt, 0.01f))
            << backdrop.GetPlaneNode()->getPosition();
        EXPECT_EQ(scene.GetBackdrop("other")->GetCamera(), nullptr) << "a camera no backdrop names";
        m_world.UnloadScene();
    }
}

// The include elements stand behind the helpers, yet "op_own" already names a parent that comes
// from an included file.
TEST_F(SceneDocument, IncludesAreReadFirstAndMayIncludeMore)
{
    m_world.LoadScene(Document(R"(<helpers><helper name="op_own" parent="op_outer"/></helpers>
        <include src="include_outer.xml"/><include src="include_self.xml"/>)"));
    ASSERT_NE(Node("op_inner"), nullptr);
    // A position other than zero proves that the node was read from its own element. A parent made
    // only because someone named it would lie at the origin.
    EXPECT_EQ(Node("op_inner")->getPosition(), Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(Node("op_outer")->getParent(), Node("op_inner"));
    EXPECT_EQ(Node("op_own")->getParent(), Node("op_outer"));
    // The file that includes itself is still read once; just the inner repetition is refused,
    // which ends what would otherwise go on forever.
    EXPECT_NE(Node("op_self"), nullptr);
    EXPECT_TRUE(m_world.assets.log.Contains("Scene 'scenes_a', 'include': 'include_self.xml' includes itself",
                                            cl_Logger::LEVEL_ERROR));
}

// Each row holds one element that cannot be used. The complaint has to name the scene and the
// element, and the rest of the document has to load regardless.
TEST_F(SceneDocument, WhatCannotBeReadIsLoggedWithSceneAndElementAndTheRestLoads)
{
    const struct
    {
        const char* name;
        std::string children;
        // Matched as a part of the logged line. Texts that stop at an open bracket leave the
        // reason behind it open.
        const char* logged;
    } cases[] = {
        {"a missing include", R"(<include src="nowhere.xml"/>)",
         "Scene 'scenes_a', 'include': 'nowhere.xml' cannot be read; left out."},
        {"a broken include", R"(<include src="include_broken.xml"/>)",
         "Scene 'scenes_a', 'include': 'include_broken.xml' is broken"},
        {"a missing mesh", R"(<entities><entity name="ao_ghost" filename="ghost.mesh"/></entities>)",
         "Scene 'scenes_a', entity 'ao_ghost': cannot be made ("},
        {"a repeated entity", "<entities>" + Entity("ao_twin") + Entity("ao_twin") + "</entities>",
         "Scene 'scenes_a', entity 'ao_twin': cannot be made ("},
        {"an entity without mesh", R"(<entities><entity name="ao_bare"/></entities>)",
         "Scene 'scenes_a', entity 'ao_bare': 'filename' is missing; left out."},
        {"a navmesh without placement",
         R"(<entities><entity name="nm_floor" filename="flat.mesh"/></entities>)",
         "Scene 'scenes_a', entity 'nm_floor': its 'position' needs the numbers x, y and z; left out."},
        {"a camera turned by nothing", R"(<cameras><camera name="cam" FOV="1"><position x="0" y="1" z="0"/>
            <rotation x="0" y="0" z="0" w="0"/></camera></cameras>)",
         "Scene 'scenes_a', camera 'cam': its 'rotation' needs the numbers x, y, z and w; left out."},
        {"a camera without rotation",
         R"(<cameras><camera name="cam" FOV="1"><position x="0" y="1" z="0"/></camera></cameras>)",
         "Scene 'scenes_a', camera 'cam': its 'rotation' needs the numbers x, y, z and w; left out."},
        {"a camera of no field of view",
         R"(<cameras><camera name="cam" FOV="wide"><position x="0" y="1" z="0"/>
            <rotation x="0" y="0" z="0" w="1"/></camera></cameras>)",
         "Scene 'scenes_a', camera 'cam': its 'FOV' needs a number above 0; left out."},
        {"a fog of another type", R"(<fogMode type="7" density="1" linearStart="0" linearEnd="1"/>)",
         "Scene 'scenes_a', 'fogMode': knows no fog of type 7; left out."},
        {"a node named like the scene root", R"(<lights><light name="_game" type="omni"/></lights>)",
         "Scene 'scenes_a', light '_game': cannot have the node '_game'."},
        {"a helper without name", R"(<helpers><helper><position x="1" y="0" z="0"/></helper>
            <helper name="op_after"/></helpers>)",
         "Scene 'scenes_a', 'helper': 'name' is missing; left out."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared before the load so that only this row's complaint can match.
        m_world.assets.log.Clear();
        // The sound helper is put behind the bad element, so it is made only if reading went on
        // past it.
        m_world.LoadScene(Document(c.children + R"(<helpers><helper name="op_after"/></helpers>)"));
        // A rotation of four zeros is complete in numbers but describes no turn, so it gets the
        // same message as a missing one. For the repeated entity the complaint concerns the second
        // one.
        EXPECT_TRUE(m_world.assets.log.Contains(c.logged, cl_Logger::LEVEL_ERROR));
        EXPECT_NE(Node("op_after"), nullptr) << "the rest loads";
        m_world.UnloadScene();
    }
}

// The same mesh file serves two navmesh entities and a surface entity, over two visits. The second
// visit matters because the surface can be laid only once the scene state names a navmesh.
TEST_F(SceneDocument, NavigationMeshesComeFromTheirEntities)
{
    const std::string navmesh = SceneWorld::Mesh("walk.mesh");
    // Spelled out even though it moves nothing, because a navmesh entity without its placement is
    // left out.
    const std::string placement =
        R"(<position x="0" y="0" z="0"/><rotation x="0" y="0" z="0" w="1"/><scale x="1" y="1" z="1"/>)";
    const std::string entities = "<entities><entity name=\"nm_walk\" filename=\"" + navmesh + "\">" +
                                 placement + "</entity><entity name=\"nm_again\" filename=\"" + navmesh +
                                 "\">" + placement + "</entity><entity name=\"em_carpet\" filename=\"" +
                                 navmesh + "\">" + placement + "</entity></entities>";
    cl_Scene& scene = m_world.LoadScene(Document(entities, R"(<environment surface="3"/>)"));
    // Environments go by their mesh file and not by the entity's name, so "nm_walk" and "nm_again"
    // share one.
    ASSERT_EQ(scene.GetEnvironments().size(), 1u) << "a repeated environment replaces the first";
    const cl_Navmesh* walk = scene.FindNavmesh(navmesh);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetDefaultSurface(), 3);
    EXPECT_EQ(scene.GetNavmesh(), walk) << "the first visit makes the first environment current";
    EXPECT_EQ(m_world.characters.GetNavmesh(), walk);
    // On this visit the surface entity found no navmesh named in the state and was skipped, so the
    // triangle has no surface beyond the default 3.
    EXPECT_TRUE(walk->GetTriangle(0).surfaces.empty());
    EXPECT_TRUE(m_world.assets.log.Contains(
        "Scene 'scenes_a', entity 'em_carpet': there is no navmesh to lay the surface over (the scene state "
        "names ''); left out.",
        cl_Logger::LEVEL_WARNING));
    m_world.UnloadScene();
    // The navmesh goes with the location, so the characters must not keep a pointer to it.
    EXPECT_EQ(m_world.characters.GetNavmesh(), nullptr);

    // The state names the navmesh now: the next visit lays the surface over it.
    cl_Scene& again = m_world.LoadScene(Document(entities, R"(<environment surface="3"/>)"));
    EXPECT_EQ(again.GetNavmeshName(), navmesh);
    // The carpet uses the navmesh's own mesh and placement, so it covers triangle 0 exactly. The
    // default surface 3 is kept apart and does not appear in this set.
    EXPECT_EQ(again.GetNavmesh()->GetTriangle(0).surfaces, std::set<int>{0});
}

TEST_F(SceneDocument, AmbientLightAndFogAreSetAndTheUnloadClearsTheFog)
{
    m_world.LoadScene(Document(R"(<lightColor r="0.25" g="0.5" b="0.75"/>
        <fogMode type="3" density="0.5" linearStart="100" linearEnd="200"><color r="0" g="0" b="1"/></fogMode>)"));
    // These values are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(Ogre().getAmbientLight(), Ogre::ColourValue(0.25f, 0.5f, 0.75f));
    // The element's type is OGRE's own numbering of fog modes, where 3 is linear.
    EXPECT_EQ(Ogre().getFogMode(), Ogre::FOG_LINEAR);
    EXPECT_EQ(Ogre().getFogColour(), Ogre::ColourValue::Blue);
    EXPECT_EQ(Ogre().getFogDensity(), 0.5f);
    EXPECT_EQ(Ogre().getFogStart(), 100.0f);
    EXPECT_EQ(Ogre().getFogEnd(), 200.0f);
    m_world.UnloadScene();
    // Fog is a setting of the scene manager, which outlives the location. Left alone it would lie
    // over the next one, so it goes back to OGRE's defaults: none, white, density 0.001.
    EXPECT_EQ(Ogre().getFogMode(), Ogre::FOG_NONE);
    EXPECT_EQ(Ogre().getFogColour(), Ogre::ColourValue::White);
    EXPECT_EQ(Ogre().getFogDensity(), 0.001f);
}
