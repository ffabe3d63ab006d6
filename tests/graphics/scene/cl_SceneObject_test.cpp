/*
 * Exercises cl_SceneObject on real OGRE nodes and entities in one shared test scene, mostly
 * through a cl_Character named "door". Placement, focus, saved state, light masks, materials and
 * visual states are set on the object and then read back from its scene node, its puppet, printed
 * XML or the captured log. A second fixture adds the hub and the character and item managers, so
 * that lookups by name have something to find. Tables of cases rebuild the door for each row where
 * state would otherwise carry over.
 */
#include "graphics/scene/cl_SceneObject.h"

#include "common/XmlParse.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/effects/cl_BaseEffect.h"
#include "graphics/effects/cl_EffectManager.h"
#include "graphics/triggers/cl_EventTrigger.h"
#include "support/HeadlessOgre.h"
#include "support/LogCapture.h"
#include "support/PrintedXml.h"
#include "support/ScriptSystemFixture.h"
#include "support/TestBody.h"

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Turns +x to -z and +z to +x, so (10, 0, 0) becomes (0, 0, -10); the expected positions below
// rest on this.
const Ogre::Quaternion QUARTER_TURN(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);

// Gives each test a scene with one prepared body in it. The body lives in the scene of m_ogre, so
// the two members must stay in this order: they are built from top to bottom and destroyed in
// reverse, which lets the door go while its scene still exists.
class SceneObjects : public ScriptSystemFixture
{
protected:
    Ogre::SceneManager& Scene() const { return m_ogre.SceneManager(); }

    HeadlessOgre m_ogre;
    // Built through Scene(), which reads m_ogre, so m_ogre has to be initialised first. Tests
    // replace it with a new body when they need a fresh start.
    std::unique_ptr<cl_Character> m_door = MakeTestBody(Scene(), "door");
};

// "parent (x, y, z)" of the object's placement, "none" for no parent; rotations are checked apart.
std::string PlacementText(const st_ObjectPlacement& placement)
{
    // The coordinates are rounded to whole numbers, so the float noise of a turned node
    // (-14.999999) still prints as -15. A deviation of less than a half therefore goes unnoticed
    // here.
    const Ogre::Vector3& p = placement.position;
    return (placement.parent ? placement.parent->getName() : std::string("none")) + " (" +
           std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.y)) + ", " +
           std::to_string(std::lround(p.z)) + ")";
}

// Runs short scripts of placement steps on a fresh door and compares the final placement and the
// answers of the restores. Named nodes are resolved by SetLocation relative to "_game", while a
// st_ObjectPlacement is taken with the parent it names.
TEST_F(SceneObjects, PlacementsAreRememberedAndRestored)
{
    // "_game" stands at (100, 0, 0), a quarter turn about y; "spot" is its child at (10, 0, 0), turned a
    // quarter more; "step" a child of spot at (0, 0, 5): at (100, 0, -15) in the world.
    Ogre::SceneNode* game =
        Scene().getRootSceneNode()->createChildSceneNode("_game", Ogre::Vector3(100, 0, 0));
    game->setOrientation(QUARTER_TURN);
    Ogre::SceneNode* spot = game->createChildSceneNode("spot", Ogre::Vector3(10, 0, 0));
    spot->setOrientation(QUARTER_TURN);
    // The two quarter turns add up to a half turn, so (0, 0, 5) points to (0, 0, -5) in the world:
    // 100, 0, -10 for spot plus that gives (100, 0, -15). Less the root's position this is (0, 0,
    // -15); turned back into the root's own axes it would be (15, 0, 0), which is not what is
    // expected.
    spot->createChildSceneNode("step", Ogre::Vector3(0, 0, 5));
    Ogre::SceneNode* shelf =
        Scene().getRootSceneNode()->createChildSceneNode("shelf", Ogre::Vector3(1, 2, 3));
    // The orientation is left to its default; the table compares only parent and position.
    const st_ObjectPlacement onShelf{shelf, Ogre::Vector3(1, 0, 0)};

    const struct
    {
        const char* name;
        // In "shelf", "spot", "spot", "restore" the second "spot" must not be remembered: if it
        // were, the restore would find the door already there, answer false and leave it at spot.
        std::vector<std::string> steps; // "shelf", "spot", "step", "_game", "null", "unknown", "restore"
        const char* placement;
        std::vector<bool> restored; // what each "restore" answered
    } cases[] = {
        {"a placement is taken", {"shelf"}, "shelf (1, 0, 0)", {}},
        {"restoring goes back to before the last change",
         {"shelf", "spot", "restore"},
         "shelf (1, 0, 0)",
         {true}},
        {"placing where it stands keeps the remembered placement",
         {"shelf", "spot", "spot", "restore"},
         "shelf (1, 0, 0)",
         {true}},
        {"restoring where it stands answers false",
         {"shelf", "restore", "restore"},
         "none (0, 0, 0)",
         {true, false}},
        {"a fresh object stands at its remembered placement", {"restore"}, "none (0, 0, 0)", {false}},
        {"the scene root itself", {"_game"}, "_game (0, 0, 0)", {}},
        {"a child of the root gives its own position", {"spot"}, "_game (10, 0, 0)", {}},
        {"deeper, the world offset from the root, not turned back", {"step"}, "_game (0, 0, -15)", {}},
        {"a null node changes nothing", {"shelf", "null"}, "shelf (1, 0, 0)", {}},
        {"an unknown location changes nothing", {"shelf", "unknown"}, "shelf (1, 0, 0)", {}},
    };
    for (const auto& c : cases)
    {
        // A fresh body keeps the placement and the remembered placement of one case out of the
        // next. The new body is made before the assignment destroys the old one, so for a moment
        // two bodies named "door" share the scene.
        m_door = MakeTestBody(Scene(), "door");
        std::vector<bool> restored;
        for (const std::string& step : c.steps)
        {
            // "shelf", "null" and "restore" choose a particular call; every other word is passed
            // on as a location name. The cast on the null pointer picks the node overload, as a
            // bare nullptr would not say which one is meant.
            if (step == "shelf")
                EXPECT_TRUE(m_door->SetLocation(onShelf));
            else if (step == "null")
                m_door->SetLocation(static_cast<Ogre::SceneNode*>(nullptr));
            else if (step == "restore")
                restored.push_back(m_door->RestorePlacement());
            else
                m_door->SetLocation(step);
        }
        EXPECT_EQ(PlacementText(m_door->GetPlacement()), c.placement) << c.name;
        EXPECT_EQ(restored, c.restored) << c.name;
    }

    // This warning was logged by the "unknown" case inside the loop above.
    EXPECT_TRUE(m_capture.Contains("Location 'unknown' could not be resolved! Nothing changed!",
                                   cl_Logger::LEVEL_WARNING));
    m_door->SetLocation("");
    EXPECT_TRUE(m_capture.Contains("Location '' could not be resolved!", cl_Logger::LEVEL_WARNING))
        << "OGRE would throw for a node without name";
    // Starts again so that the orientations come from these two locations alone. For "spot", a
    // child of the root, its own quarter turn is expected.
    m_door = MakeTestBody(Scene(), "door");
    m_door->SetLocation("spot");
    EXPECT_TRUE(m_door->GetPlacement().orientation.equals(QUARTER_TURN, Ogre::Degree(0.01f)));
    // The step has no turn of its own and stands at a half turn in the world. 180 degrees less the
    // root's 90 leaves 90, so neither its own nor its world orientation would pass.
    m_door->SetLocation("step");
    EXPECT_TRUE(m_door->GetPlacement().orientation.equals(QUARTER_TURN, Ogre::Degree(0.01f)))
        << "the world turn less the root's";
}

// The puppet's finish-fades flag is raised by a placement that moves the object. Nothing here
// lowers it but the test itself, so it is cleared by hand before each step whose effect is to be
// seen.
TEST_F(SceneObjects, APlacementLetsThePuppetSkipItsFadesOnlyWhenItMoves)
{
    Ogre::SceneNode* game = Scene().getRootSceneNode()->createChildSceneNode("_game");
    cl_ControlledPuppet& puppet = *m_door->GetPuppet();
    m_door->SetLocation(st_ObjectPlacement{game});
    EXPECT_TRUE(puppet.GetFinishFades());
    puppet.SetFinishFades(false);
    m_door->SetLocation(st_ObjectPlacement{game});
    EXPECT_FALSE(puppet.GetFinishFades()) << "it did not move";
    // Moves the door away so that the restore has somewhere to go back to. This move raises the
    // flag too, hence the reset before RestorePlacement; otherwise the last check would pass
    // without the restore doing anything.
    m_door->SetLocation(st_ObjectPlacement{game, Ogre::Vector3(0, 0, 1)});
    puppet.SetFinishFades(false);
    EXPECT_TRUE(m_door->RestorePlacement());
    EXPECT_TRUE(puppet.GetFinishFades());
    EXPECT_EQ(m_door->GetSceneNode()->getParent(), game);

    // Without _game the node forms change nothing.
    Scene().destroySceneNode(game);
    // The door's node lost its parent when game was destroyed. An empty placement and a node given
    // without a "_game" to measure from must both leave it that way.
    m_door->SetLocation(st_ObjectPlacement());
    m_door->SetLocation(Scene().getRootSceneNode());
    EXPECT_EQ(m_door->GetSceneNode()->getParent(), nullptr);
}

// The focus node takes the object's placement when no bone is named, the bone's world position
// when one is, and the bone of a slave when a slave is named as well.
TEST_F(SceneObjects, TheFocusNodeFollowsTheFocusBone)
{
    m_door->SetLocation(st_ObjectPlacement{Scene().getRootSceneNode(), Ogre::Vector3(3, 0, 0), QUARTER_TURN});
    Ogre::SceneNode* focus = m_door->GetFocusNode();
    m_door->SetFocus("", "");
    EXPECT_EQ(focus->getPosition(), Ogre::Vector3(3, 0, 0));
    EXPECT_TRUE(focus->getOrientation().equals(QUARTER_TURN, Ogre::Degree(0.01f)));

    m_door->SetFocus("hand", "");
    // The hand sits 2 above the body's origin, so (3, 0, 0) becomes (3, 2, 0); the quarter turn
    // about y does not affect that height.
    EXPECT_TRUE(focus->getPosition().positionEquals(Ogre::Vector3(3, 2, 0), 1e-5f)) << focus->getPosition();
    EXPECT_EQ(m_door->GetFocusBone(), "hand");

    Ogre::SceneNode* lamp = m_door->GetPuppet()->GetSlave("lamp").node;
    // OGRE's addChild throws for a node that already has a parent, so this relies on the lamp's
    // node being free. Under the scene root its local position is also its world position.
    Scene().getRootSceneNode()->addChild(lamp);
    lamp->setPosition(0, 0, 7);
    m_door->SetFocus("hand", "lamp");
    // Now the hand of the lamp counts: (0, 0, 7) plus the height of 2. The door's x of 3 must no
    // longer appear.
    EXPECT_TRUE(focus->getPosition().positionEquals(Ogre::Vector3(0, 2, 7), 1e-5f)) << focus->getPosition();
    EXPECT_EQ(m_door->GetFocusSlave(), "lamp");
    EXPECT_EQ(focus->getParent(), nullptr) << "a free node";
}

// Saves a changed body, loads the state into a second body, then saves again into the same element
// to check that old entries are replaced rather than added to.
TEST_F(SceneObjects, TheBodyStateSurvivesASaveAndARestore)
{
    cl_ControlledPuppet& puppet = *m_door->GetPuppet();
    // All 32 bits are set to check that the mask survives being written as a decimal number. A
    // float could not hold it: 4294967295 would round to 4294967296.
    puppet.GetSubMesh("frame").entity->setLightMask(0xFFFFFFFF);
    puppet.GetSubMesh("leaf").entity->setLightMask(3);
    // Hiding a submesh this way also takes its node out of the tree, which is why both attributes
    // are false in the saved leaf.
    puppet.SetSubMeshVisible("leaf", false);
    puppet.SetSubMeshAssetRef("frame", "items_frame");
    puppet.GetSlave("key").node->setVisible(false);

    TiXmlElement state("items_door");
    m_door->cl_SceneObject::SaveState(&state); // the scene object's part of the character's state
    // Submeshes are written in full, but a slave gets an element only while it is hidden, so the
    // visible lamp does not appear.
    EXPECT_EQ(
        PrintedXml(&state),
        "<items_door><submeshes>"
        R"(<frame attached="true" visible="true" assetref="items_frame" lightmask="4294967295.000000" />)"
        R"(<leaf attached="false" visible="false" assetref="parent" lightmask="3.000000" />)"
        R"(</submeshes><slaves><key visible="false" /></slaves></items_door>)");

    std::unique_ptr<cl_Character> loaded = MakeTestBody(Scene(), "door");
    loaded->RestoreState(&state);
    const cl_ControlledPuppet& restored = *loaded->GetPuppet();
    EXPECT_EQ(restored.GetSubMesh("frame").entity->getLightMask(), 0xFFFFFFFFu);
    EXPECT_EQ(restored.GetSubMesh("frame").assetRef, "items_frame");
    EXPECT_EQ(restored.GetSubMesh("leaf").entity->getLightMask(), 3u);
    EXPECT_EQ(restored.GetSubMesh("leaf").node->getParent(), nullptr);
    EXPECT_FALSE(restored.GetSubMesh("leaf").entity->getVisible());
    EXPECT_FALSE(restored.GetSlave("key").entity->getVisible());
    // The lamp has no element in the state, and a missing element leaves a slave as it is.
    EXPECT_TRUE(restored.GetSlave("lamp").entity->getVisible());

    // A slave shown again loses its element; the submesh elements are updated in place.
    puppet.GetSlave("key").node->setVisible(true);
    puppet.SetSubMeshVisible("leaf", true);
    m_door->cl_SceneObject::SaveState(&state);
    EXPECT_EQ(PrintedXml(state.FirstChildElement("slaves")), "<slaves />");
    EXPECT_EQ(PrintedXml(state.FirstChildElement("submeshes")->FirstChildElement("leaf")),
              R"(<leaf attached="true" visible="true" assetref="parent" lightmask="3.000000" />)");
    // A second "submeshes" element would leave the outdated one in front, where FirstChildElement
    // finds it on loading.
    EXPECT_EQ(state.FirstChildElement("submeshes")->NextSiblingElement("submeshes"), nullptr);
}

// Each row restores one submesh element into a fresh door and checks the frame's mask and the leaf
// together, so a row also shows that the part it does not mention stays untouched.
TEST_F(SceneObjects, RestoringTakesWhatItCanAndSkipsWhatThePuppetLacks)
{
    const struct
    {
        const char* name;
        const char* state;
        // 0x7FFFFFFF is expected wherever the frame's mask is not restored. For "4294967297.5" the
        // fraction is dropped, and 4294967297 is 2^32 + 1, so the low 32 bits are 1; -1 wraps to
        // all bits set.
        uint32_t frameMask;
        // attached="false" alone also hides the leaf ("0 0"), whereas visible="false" alone leaves
        // its node attached ("1 0"). A value of "no" counts as false too.
        const char* leaf; // "attached visible assetref"
    } cases[] = {
        {"a mask that does not scan is 0", R"(<frame lightmask="junk"/>)", 0, "1 1 parent"},
        {"only the low 32 bits are kept", R"(<frame lightmask="4294967297.5"/>)", 1, "1 1 parent"},
        {"a negative mask wraps", R"(<frame lightmask="-1"/>)", 0xFFFFFFFF, "1 1 parent"},
        {"a mask beyond 64 bits is 0", R"(<frame lightmask="1e30"/>)", 0, "1 1 parent"},
        {"a mask that is no number at all is 0", R"(<frame lightmask="nan"/>)", 0, "1 1 parent"},
        {"a detached submesh", R"(<leaf attached="false"/>)", 0x7FFFFFFF, "0 0 parent"},
        {"hidden in place", R"(<leaf visible="false"/>)", 0x7FFFFFFF, "1 0 parent"},
        {"attached but hidden", R"(<leaf attached="true" visible="no"/>)", 0x7FFFFFFF, "1 0 parent"},
        {"an asset reference", R"(<leaf assetref="items_leaf"/>)", 0x7FFFFFFF, "1 1 items_leaf"},
        {"unknown submeshes change nothing", R"(<handle attached="false" visible="false" lightmask="1"/>)",
         0x7FFFFFFF, "1 1 parent"},
    };
    for (const auto& c : cases)
    {
        m_door = MakeTestBody(Scene(), "door");
        TiXmlDocument document;
        document.Parse((std::string("<door><submeshes>") + c.state + "</submeshes></door>").c_str());
        m_door->RestoreState(document.RootElement());
        const st_SubMesh leaf = m_door->GetPuppet()->GetSubMesh("leaf");
        const std::string leafText = std::string(leaf.node->getParent() ? "1 " : "0 ") +
                                     (leaf.entity->getVisible() ? "1 " : "0 ") + leaf.assetRef;
        EXPECT_EQ(m_door->GetPuppet()->GetSubMesh("frame").entity->getLightMask(), c.frameMask) << c.name;
        EXPECT_EQ(leafText, c.leaf) << c.name;
    }

    // A missing state is accepted. The slaves that follow cover a known one, one the puppet lacks
    // and one without the attribute, and the unknown "chain" must not stop the rest from being
    // read.
    m_door->RestoreState(nullptr);
    TiXmlDocument slaves;
    slaves.Parse(R"(<door><slaves><lamp visible="false"/><chain visible="false"/><key/></slaves></door>)");
    m_door->RestoreState(slaves.RootElement());
    EXPECT_FALSE(m_door->GetPuppet()->GetSlave("lamp").entity->getVisible());
    EXPECT_TRUE(m_door->GetPuppet()->GetSlave("key").entity->getVisible()) << "no visible attribute";
}

// A puppet's state is written by the object that owns it. Parts whose names are not valid XML
// names are left out with an error, while the remaining parts are still saved.
TEST_F(SceneObjects, OnlyAnOwnPuppetIsSavedAndOnlyNamesThatCanBeElements)
{
    // This character is built around the door's puppet instead of one of its own, so its element
    // must stay empty.
    cl_Character borrower(Scene(), m_door->GetPuppet(), "door_twin");
    TiXmlElement borrowed("door_twin");
    borrower.cl_SceneObject::SaveState(&borrowed);
    EXPECT_EQ(PrintedXml(&borrowed), "<door_twin />");
    // Nothing is expected beyond the call returning: without an element to write to, saving does
    // nothing.
    borrower.SaveState(nullptr);

    // A name that cannot be an element would make the saved game unreadable.
    m_door->GetPuppet()->AddSubMesh("body_leaf", "leaf 2");
    // "leaf 2" fails because of its space and "2nd key" because an XML name cannot begin with a
    // digit. The slave is hidden next, since a visible slave would get no element and its name
    // would not matter.
    m_door->GetPuppet()->AddSlaveObject("2nd key", "body_key", "parent");
    m_door->GetPuppet()->GetSlave("2nd key").node->setVisible(false);
    TiXmlElement state("door");
    m_door->cl_SceneObject::SaveState(&state);
    TiXmlDocument reread;
    // Parsing the printed text again shows that a saved game holding this element could be read.
    reread.Parse(PrintedXml(&state).c_str());
    EXPECT_FALSE(reread.Error()) << PrintedXml(&state);
    EXPECT_TRUE(
        m_capture.Contains("The submesh 'leaf 2' of 'door' cannot name an element; its state is not saved.",
                           cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(
        m_capture.Contains("The slave '2nd key' of 'door' cannot name an element; its state is not saved.",
                           cl_Logger::LEVEL_ERROR));
    EXPECT_NE(state.FirstChildElement("submeshes")->FirstChildElement("frame"), nullptr);
}

// The new mask is worked out once, from the first submesh by name, and then given to every
// submesh. Differences between the submeshes are lost in the process.
TEST_F(SceneObjects, LightMasksChangeFromTheFirstSubmeshByName)
{
    cl_ControlledPuppet& puppet = *m_door->GetPuppet();
    puppet.GetSubMesh("frame").entity->setLightMask(0x0F);
    puppet.GetSubMesh("leaf").entity->setLightMask(0xF0);
    // From the frame: 0x0F with 0x100 added is 0x10F. The leaf receives the same value, and its
    // own 0xF0 is gone.
    m_door->AddLightMask(0x100);
    EXPECT_EQ(puppet.GetSubMesh("frame").entity->getLightMask(), 0x10Fu);
    EXPECT_EQ(puppet.GetSubMesh("leaf").entity->getLightMask(), 0x10Fu);
    // 0x10F without bit 1 is 0x10E.
    m_door->RemoveLightMask(1);
    EXPECT_EQ(puppet.GetSubMesh("leaf").entity->getLightMask(), 0x10Eu);
    EXPECT_EQ(puppet.GetSlave("lamp").entity->getLightMask(), 0x7FFFFFFFu) << "slaves keep theirs";

    // Without submeshes there is nothing to mask; the slaves keep theirs.
    cl_Character bare(Scene(), "bare");
    bare.GetPuppet()->AddSlaveObject("lamp", "body_lamp", "parent");
    bare.GetPuppet()->GetSlave("lamp").entity->setLightMask(0x10);
    bare.RemoveLightMask(1);
    bare.AddLightMask(0x20);
    // Had the two calls reached the slave, the mask would be 0x30.
    EXPECT_EQ(bare.GetPuppet()->GetSlave("lamp").entity->getLightMask(), 0x10u);
}

// Sets materials, transparency, query flags and scale through the object and reads them back from
// the OGRE parts. Names and indices that do not fit must be passed over without harm to the parts
// that do.
TEST_F(SceneObjects, MaterialsAndQueryFlagsReachTheNamedParts)
{
    Ogre::MaterialPtr glass = Ogre::MaterialManager::getSingleton().create("door_glass", Ogre::RGN_DEFAULT);
    // SetTransparency works on a texture unit of a pass, and a newly created material has none.
    glass->getTechnique(0)->getPass(0)->createTextureUnitState();
    cl_ControlledPuppet& puppet = *m_door->GetPuppet();

    m_door->SetSubMeshMaterial("leaf", 0, "door_glass");
    EXPECT_EQ(puppet.GetSubMesh("leaf").entity->getSubEntity(0)->getMaterialName(), "door_glass");
    // A material that does not exist, a sub-entity other than the first and a submesh the puppet
    // lacks: none of these may put door_glass on the frame's first sub-entity.
    m_door->SetSubMeshMaterial("frame", 0, "no_such_material");
    m_door->SetSubMeshMaterial("frame", 1, "door_glass");
    m_door->SetSubMeshMaterial("handle", 0, "door_glass");
    EXPECT_NE(puppet.GetSubMesh("frame").entity->getSubEntity(0)->getMaterialName(), "door_glass");
    m_door->SetSubEntityMaterial("key", 0, "door_glass");
    m_door->SetSubEntityMaterial("key", 3, "door_glass");
    EXPECT_EQ(puppet.GetSlave("key").entity->getSubEntity(0)->getMaterialName(), "door_glass");

    // The material has one pass and one texture unit, so an index of 1 for either is already out
    // of range.
    m_door->SetTransparency("leaf", 0, 1, 0, 0.5f);
    m_door->SetTransparency("leaf", 0, 0, 1, 0.5f);
    Ogre::Pass* pass = glass->getTechnique(0)->getPass(0);
    EXPECT_FALSE(pass->isTransparent()) << "a pass or texture unit index out of range does nothing";
    // The change is made in the material itself, as the pass read from glass shows. Everything
    // that wears door_glass is affected, here the slave "key" as well as the leaf.
    m_door->SetTransparency("leaf", 0, 0, 0, 0.5f);
    EXPECT_TRUE(pass->isTransparent());
    // The manual value is multiplied by the texture's alpha: a texel of 0.8 ends up at 0.4. Parts
    // of the texture that are already clear stay clear.
    const Ogre::LayerBlendModeEx& alpha = pass->getTextureUnitState(0)->getAlphaBlendMode();
    EXPECT_EQ(alpha.operation, Ogre::LBX_MODULATE);
    EXPECT_EQ(alpha.source1, Ogre::LBS_MANUAL);
    EXPECT_EQ(alpha.source2, Ogre::LBS_TEXTURE);
    EXPECT_EQ(alpha.alphaArg1, 0.5f);
    EXPECT_EQ(alpha.alphaArg2, 1.0f);

    m_door->SetQueryFlags(6);
    for (Ogre::MovableObject* part : puppet.GetMovableObjects())
        EXPECT_EQ(part->getQueryFlags(), 6u) << part->getName();
    m_door->SetScale(2.0f);
    EXPECT_EQ(m_door->GetSceneNode()->getScale(), Ogre::Vector3(2, 2, 2));
}

// OGRE would paint the slave in its plain white default.
TEST_F(SceneObjects, ASlavesMaterialThatDoesNotExistIsNamedAndTheSlaveKeepsItsOwn)
{
    Ogre::MaterialManager::getSingleton().create("door_brass", Ogre::RGN_DEFAULT);
    const LogCapture log;
    // A material of its own is set first, so that keeping it can be told apart from falling back
    // to a default.
    m_door->SetSubEntityMaterial("key", 0, "door_brass");
    m_door->SetSubEntityMaterial("key", 0, "door_gone");
    EXPECT_EQ(m_door->GetPuppet()->GetSlave("key").entity->getSubEntity(0)->getMaterialName(), "door_brass");
    EXPECT_TRUE(
        log.Contains("The material 'door_gone' for the slave 'key' of 'door' does not exist; the slave "
                     "keeps its material.",
                     cl_Logger::LEVEL_WARNING));
}

TEST_F(SceneObjects, TheDebugDescriptionShowsStatePlacementPuppetAndControls)
{
    Ogre::SceneNode* shelf = Scene().getRootSceneNode()->createChildSceneNode("shelf");
    m_door->SetLocation(st_ObjectPlacement{shelf, Ogre::Vector3(1, 2, 3)});
    m_door->SetVisualState("open");
    m_door->SetFocus("hand", "");
    TiXmlElement info("debug");
    m_door->WriteDebugInfo(info);
    // The rotation is printed with w first, so "1 0 0 0" is no turn at all.
    EXPECT_EQ(PrintedXml(&info),
              R"(<debug visualstate="open" assetref="door">)"
              R"(<location parent="shelf" offset="1 2 3" rotation="1 0 0 0" />)"
              R"(<puppet><animtree /><control name="idle" enabled="true" active="false" />)"
              R"(</puppet><focus bone="hand" slave="" /></debug>)");
}

// Runs the demo's own item definition instead of XML written for the test, so a change to the door
// in items.tdf can make this fail. Its visual states switch the leaves, a script global and the
// dust effect; its trigger counts the creaks.
TEST_F(SceneObjects, TheDemoDoorSwapsItsLeavesAndCreaks)
{
    TiXmlDocument items;
    ASSERT_TRUE(LoadXmlFile(items, QUILLMERE_DEMO_DIR "data/chapter1/items.tdf"));
    // The door has to be the first item in the file. The ASSERT checks end the test here if it is
    // not, before the element is used further.
    const TiXmlElement* door = items.RootElement()->FirstChildElement("item");
    ASSERT_NE(door, nullptr);
    ASSERT_STREQ(door->Attribute("assetref"), "items_door");
    cl_Character object(Scene(), "items_door");
    cl_ControlledPuppet& puppet = *object.GetPuppet();
    // Both submeshes use the same mesh; what counts is their names, which the door's visual states
    // refer to.
    puppet.AddSubMesh("body_leaf", "leaf_closed");
    puppet.AddSubMesh("body_leaf", "leaf_open");
    // The hall's dust that the open door raises (no particle library here: it stays without particles).
    cl_EffectManager effects(m_system);
    TiXmlDocument hall;
    hall.Parse("<effects><effect id='hall_door_dust' type='particle' enabled='false'>"
               "<template>Demo/DoorDust</template></effect></effects>");
    effects.LoadEffects(
        hall.RootElement(), [](const std::string&) { return true; }, &Scene());
    m_capture.Clear(); // the puppet's loading progress
    cl_VisualStateHolder::LoadVisualStatesFromXml(door->FirstChildElement("visualstates"), object);
    object.GetEventTrigger().LoadFromXml(door->FirstChildElement("trigger"));
    // The door's scripts write into this table, so it must exist before the first change of state.
    Run("_globals = {}");

    object.SetVisualState("open");
    EXPECT_FALSE(puppet.GetSubMesh("leaf_closed").entity->getVisible());
    EXPECT_TRUE(puppet.GetSubMesh("leaf_open").entity->getVisible());
    EXPECT_TRUE(IsTrue("_globals.door_open"));
    EXPECT_TRUE(effects.FindEffect("hall_door_dust")->IsActive());
    object.SetVisualState("closed");
    EXPECT_TRUE(puppet.GetSubMesh("leaf_closed").entity->getVisible());
    EXPECT_FALSE(puppet.GetSubMesh("leaf_open").entity->getVisible());
    // The value has to be false and not merely absent, so the closed state must write it.
    EXPECT_EQ(Value("_globals.door_open"), "false");
    EXPECT_FALSE(effects.FindEffect("hall_door_dust")->IsActive());

    puppet.DispatchAnimationEvent("creak");
    puppet.DispatchAnimationEvent("step");
    // Only "creak" is counted. The event "step" has no effect, and the empty log below shows that
    // it is not reported either.
    EXPECT_EQ(Value("_globals.door_creaks"), "1");
    EXPECT_TRUE(m_capture.Lines().empty());
}

// An item of the item manager, until scene items exist.
class StandInItem final : public cl_SceneObject
{
public:
    StandInItem(Ogre::SceneManager& sceneManager, const std::string& name)
        : cl_SceneObject(sceneManager, name)
    {
    }
    // The animation calls are left empty, as the tests with these items only look them up, place
    // them and inspect their puppets.
    void PlayAnimation(const std::string&, const std::string&, const Ogre::Vector3&, const Ogre::Quaternion&,
                       ISyncedActionInitiator*) override
    {
    }
    void StartAnimation(const std::string&, ISyncedActionInitiator*) override {}
    void StopAnimation() override {}
    void AbortAll() override {}
};

// The hub with the hero as the current character, the character manager with the hero and "twin", the item
// manager with the items "chest", "twin" and "bell" (known also as "bell_rung").
class Resolving : public SceneObjects
{
protected:
    // The members are complete before this body runs, so the managers can be filled here. An item
    // and a character are both named "twin" on purpose, to show which one a lookup prefers.
    Resolving()
    {
        m_hero = m_characters.AddCharacter(std::make_unique<cl_Character>(Scene(), "hero"));
        m_twin = m_characters.AddCharacter(std::make_unique<cl_Character>(Scene(), "twin"));
        m_chest = m_items.AddSceneItem(std::make_unique<StandInItem>(Scene(), "chest"))->sceneItem.get();
        m_items.AddSceneItem(std::make_unique<StandInItem>(Scene(), "twin"));
        m_bell = m_items.AddSceneItem(std::make_unique<StandInItem>(Scene(), "bell"), {"bell_rung"})
                     ->sceneItem.get();
        m_hub.SetCurrentCharacter("hero");
    }

    // The hub is built before the managers and outlives them. The scene belongs to the base class
    // and is destroyed after all of these, so the managed objects can still release their nodes.
    cl_GameComponents m_hub{m_system};
    cl_CharacterManager m_characters{m_system};
    cl_ItemManager m_items{m_system};
    // The managers own these objects; the plain pointers are valid as long as the managers keep
    // them.
    cl_SceneObject* m_hero;
    cl_SceneObject* m_twin;
    cl_SceneObject* m_chest;
    cl_SceneObject* m_bell;
};

// An empty name and "avatar" both mean the current character. An alias leads to the item's own
// name, and case matters: "Chest" finds nothing.
TEST_F(Resolving, NamesResolveToTheCurrentCharacterACharacterOrAnItem)
{
    const struct
    {
        const char* name;
        const char* expected; // the object's name, "null" for none
    } cases[] = {
        {"", "hero"},       {"avatar", "hero"},    {"hero", "hero"},  {"twin", "twin"},
        {"chest", "chest"}, {"bell_rung", "bell"}, {"Chest", "null"}, {"nobody", "null"},
    };
    for (const auto& c : cases)
    {
        const cl_SceneObject* found = cl_SceneObject::ResolveByName(c.name);
        EXPECT_EQ(found ? found->GetName() : "null", c.expected) << "\"" << c.name << "\"";
        const cl_SceneObject* loaded = cl_SceneObject::ResolveOrLoadByName(c.name);
        EXPECT_EQ(loaded, found) << "\"" << c.name << "\": nothing more to load";
    }
    // Both objects are named "twin", so the table's comparison by name could not tell them apart;
    // the pointer can.
    EXPECT_EQ(cl_SceneObject::ResolveByName("twin"), m_twin) << "the character before the item";

    m_hub.SetCurrentCharacter("");
    EXPECT_EQ(cl_SceneObject::ResolveByName("avatar"), nullptr);
    EXPECT_EQ(cl_SceneObject::ResolveByName(""), nullptr);
}

// GetItemObject is more than a lookup for an item with aliases: here it takes the item out of the
// scene, resets its position and deactivates it. Code that only wants to ask for such an item must
// expect this.
TEST_F(Resolving, AnAliasedItemThatIsNotPlacedLeavesTheSceneWhenItIsLookedUp)
{
    Ogre::SceneNode* shelf = Scene().getRootSceneNode()->createChildSceneNode("shelf");
    for (cl_SceneObject* item : {m_chest, m_bell})
    {
        // Both items start placed and active, so what differs afterwards comes from the lookup
        // alone.
        item->SetLocation(st_ObjectPlacement{shelf, Ogre::Vector3(1, 0, 0)});
        item->SetActive(true);
    }
    EXPECT_EQ(m_items.GetItemObject("chest"), m_chest);
    EXPECT_EQ(m_chest->GetSceneNode()->getParent(), shelf) << "without aliases its placement stays";
    EXPECT_TRUE(m_chest->GetPuppet()->IsActive());
    EXPECT_EQ(m_items.GetItemObject("bell"), m_bell);
    EXPECT_EQ(m_bell->GetSceneNode()->getParent(), nullptr);
    EXPECT_EQ(m_bell->GetSceneNode()->getPosition(), Ogre::Vector3::ZERO);
    EXPECT_FALSE(m_bell->GetPuppet()->IsActive());
    EXPECT_EQ(m_items.GetItemObject("lantern"), nullptr);
}

TEST_F(Resolving, AllCharactersAndItemsAreCollectedOnce)
{
    std::set<cl_SceneObject*> objects;
    // Two characters and three items: the item "twin" counts beside the character of that name,
    // because objects are told apart by pointer and not by name.
    EXPECT_EQ(cl_SceneObject::CollectSceneObjects(objects), 5u) << "the bell's two names are one item";
    EXPECT_EQ(objects.count(m_bell), 1u);
    EXPECT_EQ(objects.count(m_door.get()), 0u) << "managed by neither";
}

// The owner of a part is its asset reference, or the name of the object itself where that
// reference is "parent".
TEST_F(Resolving, APickedEntityBelongsToTheAssetOfItsPart)
{
    cl_ControlledPuppet& chest = *m_chest->GetPuppet();
    chest.AddSubMesh("body_frame", "box");
    chest.AddSubMesh("body_leaf", "lid");
    // The box is left as added and so answers with "chest", while the lid now answers for an asset
    // of its own.
    chest.SetSubMeshAssetRef("lid", "items_lid");
    chest.AddSlaveObject("coin", "body_key", "items_coin");
    chest.AddSlaveObject("lock", "body_key", "parent");
    // Listed with the characters, it would answer for the hero's parts if it were searched.
    m_characters.AddCharacter(std::make_unique<cl_Character>(Scene(), m_hero->GetPuppet(), "borrower"));
    m_hero->GetPuppet()->AddSubMesh("body_leaf", "hat");

    // A part is found by the name of its entity or, as with "box", by the name of the submesh. A
    // name that matches no part gives an empty string.
    const struct
    {
        std::string entity;
        const char* owner;
    } cases[] = {
        {chest.GetSubMesh("box").entity->getName(), "chest"},
        {"box", "chest"},
        {chest.GetSubMesh("lid").entity->getName(), "items_lid"},
        {chest.GetSlave("coin").entity->getName(), "items_coin"},
        {chest.GetSlave("lock").entity->getName(), "chest"},
        {m_hero->GetPuppet()->GetSubMesh("hat").entity->getName(), "hero"},
        {"co_chest", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cl_SceneObject::FindOwnerOfEntity(c.entity), c.owner) << c.entity;
}
} // namespace
