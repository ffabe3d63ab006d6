/*
 * Sends scene manager commands from Lua through sendcmd on the demo's hall, then compares the text
 * Lua gets back and the state left in the scene, the game state, the log and the Ogre objects. The
 * tests share one way in: EnterHall clears what an earlier command may have left, loads a new game
 * and empties the log before a command is sent. The two tables run their cases one after another
 * in a single world, so a case depends on that re-entry for its starting state. The first table
 * checks effects and answers, the second the refusal of unusable numbers.
 */
#include "graphics/scene/SceneManagerCommands.h"

#include "assets/cl_AssetLogic.h"
#include "assets/cl_SceneAsset.h"
#include "common/cl_Logger.h"
#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/backdrop/cl_Patch.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_PatchItem.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/scene/cl_Scene.h"
#include "support/ArgumentText.h"
#include "support/SceneWorld.h"

#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <tinyxml.h>

#include <functional>
#include <string>

namespace
{
// The commands on the demo's hall, entered anew for each case.
class SceneManagerCommands : public testing::Test
{
protected:
    // Puts the shared world back to a known start. The order matters: the flags are reset and the
    // old scene is unloaded before the new game state and the hall are loaded, and the log is
    // emptied last.
    void EnterHall()
    {
        // The failed switch in the first table leaves this flag set, and the flag outlives the
        // scene, so it has to be reset by hand. The same goes for the interaction block below.
        world.scenes.SetSwitchToSceneNoSpawn(false);
        world.scenes.SetInteractionBlocked(false);
        world.scenes.UnloadScene();
        world.assets.LoadGameState(DemoNewGameState());
        world.scenes.SwitchScene("scenes_tower", "default", false, false);
        // Two seconds of game time, 60 frames of 1/30 s, pass before the scene is used.
        world.assets.Frames(60, 1.0f / 30.0f);
        // The picture unshifted.
        world.camera.ActivateShot("default");
        // Read after the load and before the command, so that the two rotation cases can compare
        // against the turn the scene itself gave the light.
        windowTurn = Node("window_light").getOrientation();
        // Drops what loading wrote, so a later look into the log finds the command's own lines.
        // The refusal test counts on this when it expects exactly one line.
        world.assets.log.Clear();
    }
    // Loads the logic of one asset from XML text. The text must have a root element, since the
    // parsed root is dereferenced unchecked.
    void GiveParameters(const std::string& id, const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        world.assets.Logic(id).LoadFromXml(*document.RootElement());
    }
    // Needs a loaded scene, as the pointer is dereferenced unchecked. The reference must not be
    // kept across EnterHall, which unloads the scene.
    cl_Scene& Hall() const { return *world.scenes.GetLoadedScene(); }
    Ogre::SceneNode& Node(const std::string& name) const { return *world.SceneManager().getSceneNode(name); }
    Ogre::Light& Light(const std::string& name) const { return *world.SceneManager().getLight(name); }
    cl_Character& Keeper() const { return *world.characters.GetCharacter("characters_keeper"); }
    // The light mask of the keeper's first part.
    uint32_t KeeperLightMask() const
    {
        // In Ogre a light reaches an object when the AND of their two masks is not 0, which is
        // what the lamp cases test with this value. The puppet must have at least one part, or
        // front() has nothing to return.
        const cl_Puppet& puppet = *Keeper().GetPuppet();
        return puppet.GetSubMesh(puppet.GetSubMeshNames().front()).entity->getLightMask();
    }
    std::string State(const std::string& id, const char* attribute)
    {
        const char* value = world.assets.gameState.GetItemState(id)->Attribute(attribute);
        return value ? value : "(none)";
    }
    std::string LocationIn(const std::string& scene, const std::string& id)
    {
        // An id that is no scene gives "(no scene)" and not the empty text, because the checks
        // read "" as "not placed in this scene". A mistyped scene id therefore cannot pass as a
        // successful removal.
        auto* asset = dynamic_cast<cl_SceneAsset*>(&world.assets.Asset(scene));
        return asset ? asset->FindObjectLocation(id) : "(no scene)";
    }

    // GoogleTest builds a new fixture, and so a new world, for each TEST_F. The cases inside one
    // table share it.
    SceneWorld world{SceneWorld::DEMO_CHAPTER};
    // The window light's orientation as loaded.
    Ogre::Quaternion windowTurn;
};

// Compares with a tolerance of 0.01, since positions such as -503.2 have no exact float form. On
// failure the message gives the position seen, which a plain true or false would hide.
testing::AssertionResult Near(const Ogre::Vector3& seen, const Ogre::Vector3& expected)
{
    if (seen.positionEquals(expected, 0.01f))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << seen.x << ", " << seen.y << ", " << seen.z << ")";
}
} // namespace

// Each row holds a command's arguments, the expected answer and a check of the result. Rows may
// follow in any order, because the loop enters the hall again before each one.
TEST_F(SceneManagerCommands, EveryCommandFromLuaOnTheHall)
{
    // A quarter turn about the vertical axis, the same turn the two RotateSceneNode cases ask for
    // with 0, 90, 0.
    const Ogre::Quaternion quarterYaw(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    const struct
    {
        const char* name;
        // The arguments of sendcmd after the receiver.
        const char* arguments;
        // What Lua gets back.
        const char* answer;
        // Run after the command has returned. The checks look the scene's objects up again by
        // name, since those of an earlier case went with its scene.
        std::function<void()> check;
    } cases[] = {
        {"a backdrop that is none changes nothing", "'ActivateBackdrop', 'nowhere'", "",
         [&] { EXPECT_EQ(Hall().GetActiveBackdropName(), "default"); }},
        {"going to the yard", "'GoToScene', 'scenes_yard'", "",
         [&]
         {
             // The change of scene needs frames to happen, so three seconds, 90 frames of 1/30 s,
             // pass before the result is read.
             world.assets.Frames(90, 1.0f / 30.0f);
             EXPECT_EQ(world.scenes.GetCurrentSceneName(), "scenes_yard");
             EXPECT_EQ(State("characters_hero", "currentscene"), "scenes_yard");
         }},
        {"a switch to no scene keeps the no-spawn flag for the next change",
         "'SwitchToScene', 'scenes_nowhere'", "",
         [&]
         {
             // The flag stays set although no scene was entered, and the hall remains the current
             // scene.
             EXPECT_TRUE(world.scenes.IsSwitchToSceneNoSpawn());
             EXPECT_EQ(world.scenes.GetCurrentSceneName(), "scenes_tower");
         }},
        {"the key goes where its parameters say", "'SetLocation', 'items_key', 'there', 'spot'", "",
         [&]
         {
             // 'there' and 'spot' are parameter names, not ids. The loop gives the key's logic
             // there = scenes_yard and spot = items_cloth, so the key must turn up at items_cloth
             // in the yard.
             EXPECT_EQ(LocationIn("scenes_yard", "items_key"), "items_cloth");
             EXPECT_EQ(State("items_key", "currentscene"), "scenes_yard");
         }},
        {"two arguments are refused", "'SetLocation', 'items_key', 'there'", "",
         [&]
         {
             // With the location argument left out the key is not placed in the yard, and the log
             // names the command.
             EXPECT_EQ(LocationIn("scenes_yard", "items_key"), "");
             EXPECT_TRUE(world.assets.log.Contains("SetLocation"));
         }},
        {"an argument more is ignored", "'SetLocation', 'items_key', 'there', 'spot', 'more'", "",
         [&] { EXPECT_EQ(LocationIn("scenes_yard", "items_key"), "items_cloth"); }},
        {"the keeper to a node, an argument more ignored",
         "'SetToSceneNode', 'characters_keeper', 'op_door', 1", "",
         [&] {
             // The derived position is the one in the world, so the comparison holds whatever node
             // the keeper hangs from.
             EXPECT_TRUE(Near(Keeper().GetSceneNode()->_getDerivedPosition(), {0, 0, -503.2f}));
         }},
        {"the keeper goes where his parameters say",
         "'SetLocationOfCharacter', 'characters_keeper', 'there', 'spot'", "",
         [&] { EXPECT_EQ(LocationIn("scenes_yard", "characters_keeper"), "items_cloth"); }},
        {"the keeper to a node", "'SetToSceneNode', 'characters_keeper', 'op_door'", "",
         [&] {
             EXPECT_TRUE(Near(Keeper().GetSceneNode()->_getDerivedPosition(), {0, 0, -503.2f}));
         }},
        {"a light's mask", "'SetLightMask', 'hall_lamp', 4", "",
         [&] { EXPECT_EQ(Light("hall_lamp").getLightMask(), 4u); }},
        {"the keeper lit by the lamp", "'AddLightMask', 'characters_keeper', 'hall_lamp'", "",
         [&] { EXPECT_NE(KeeperLightMask() & Light("hall_lamp").getLightMask(), 0u); }},
        {"the keeper no longer lit by the lamp", "'RemoveLightMask', 'characters_keeper', 'hall_lamp'", "",
         [&] { EXPECT_EQ(KeeperLightMask() & Light("hall_lamp").getLightMask(), 0u); }},
        {"the door's state, recorded", "'SetVisualState', 'items_door', 'open'", "",
         [&] { EXPECT_EQ(State("items_door", "visualisation"), "open"); }},
        {"the keeper out of the hall", "'RemoveCharacterFromScene', 'characters_keeper'", "",
         [&] { EXPECT_EQ(LocationIn("scenes_tower", "characters_keeper"), ""); }},
        {"the hero out of every scene", "'RemoveCharacterFromAllScenes', 'characters_hero'", "",
         [&] { EXPECT_EQ(LocationIn("scenes_tower", "characters_hero"), ""); }},
        {"the key out of the hall", "'RemoveItemFromScene', 'items_key'", "",
         [&] { EXPECT_EQ(LocationIn("scenes_tower", "items_key"), ""); }},
        {"the pillar's patch hidden", "'SetPatchVisible', 'hall_pillar', false", "",
         [&] { EXPECT_FALSE(Hall().GetPatch("hall_pillar")->IsVisible()); }},
        {"a patch's visibility", "'GetPatchVisible', 'hall_pillar'", "bool true", [] {}},
        {"an unknown patch answers nothing", "'GetPatchVisible', 'nowhere'", "", [] {}},
        {"a patch moved", "'SetPatchPosition', 'hall_pillar', 10, 20", "",
         [&] { EXPECT_NE(Hall().GetPatch("hall_pillar"), nullptr); }},
        {"the torch stopped", "'StopPatchAnimation', 'torch'", "",
         [&] { EXPECT_FALSE(dynamic_cast<cl_AnimatedPatch&>(*Hall().GetPatch("torch")).IsPlaying()); }},
        {"the torch's time", "'SetPatchAnimationTimePosition', 'torch', 1.5", "",
         [&] {
             // No frame runs between the command and this check, so the time has not moved on from
             // 1.5. The cast to a reference throws if the patch is not an animated one.
             EXPECT_FLOAT_EQ(dynamic_cast<cl_AnimatedPatch&>(*Hall().GetPatch("torch")).GetTimePosition(),
                             1.5f);
         }},
        {"the torch started", "'StartPatchAnimation', 'torch'", "",
         [&] { EXPECT_TRUE(dynamic_cast<cl_AnimatedPatch&>(*Hall().GetPatch("torch")).IsPlaying()); }},
        {"the debug view", "'ToggleDebugView'", "", [&] { EXPECT_TRUE(Hall().IsDebugView()); }},
        // The axes' mesh is common data, which this world does not read: the attempt shows in the log.
        {"a node shown", "'VisualizeSceneNode', 'op_door'", "",
         [&] { EXPECT_TRUE(world.assets.log.Contains("axes.mesh")); }},
        {"a node's position", "'GetSceneNodePosition', 'op_door'", "int 0, int 0, double -503.20001220703125",
         [] {}},
        {"no node is at the origin", "'GetSceneNodePosition', 'nowhere'", "int 0, int 0, int 0", [] {}},
        {"a node placed", "'SetSceneNodePosition', 'op_door', 1, 2, 3", "",
         [&] {
             // The position is replaced, not added to: the node stood at 0, 0, -503.2 before.
             EXPECT_TRUE(Near(Node("op_door").getPosition(), {1, 2, 3}));
         }},
        {"a node moved up and snapped back onto the floor",
         "'MoveSceneNode', 'op_door', 10, 50, 0, false, true", "",
         [&] {
             // The move is added to 0, 0, -503.2 and gives 10, 50, -503.2. The last argument,
             // true, then brings the height from 50 back to 0 and leaves the other two coordinates
             // alone.
             EXPECT_TRUE(Near(Node("op_door").getPosition(), {10, 0, -503.2f}));
         }},
        {"a node moved without snapping", "'MoveSceneNode', 'op_door', 10, 50, 0, false, false", "",
         [&] {
             EXPECT_TRUE(Near(Node("op_door").getPosition(), {10, 50, -503.2f}));
         }},
        {"a node turned in its own space", "'RotateSceneNode', 'window_light', 0, 90, 0, true", "",
         [&] {
             // The extra turn stands on the right, so it applies about the node's own axes before
             // the loaded turn.
             EXPECT_TRUE(
                 Node("window_light").getOrientation().equals(windowTurn * quarterYaw, Ogre::Degree(0.1f)));
         }},
        {"a node turned in the world's space", "'RotateSceneNode', 'window_light', 0, 90, 0, false", "",
         [&] {
             // Here the extra turn stands on the left and applies about the world's axes. The two
             // cases can tell the spaces apart because quaternion products depend on their order.
             EXPECT_TRUE(
                 Node("window_light").getOrientation().equals(quarterYaw * windowTurn, Ogre::Degree(0.1f)));
         }},
        {"the lamp's hook hidden", "'SetSceneNodeVisible', 'ap_lamp_hook', false", "", [] {}},
        {"black, cancelling nothing", "'FadeToBlack', 0", "",
         [&] { EXPECT_TRUE(world.scenes.GetCurtain()->IsBlack()); }},
        {"clear again", "'FadeFromBlack', 0", "",
         [&] { EXPECT_FALSE(world.scenes.GetCurtain()->IsBlack()); }},
        {"the lamp off", "'DisableLight', 'hall_lamp'", "",
         [&] { EXPECT_FALSE(Light("hall_lamp").isVisible()); }},
        {"the lamp on", "'EnableLight', 'hall_lamp'", "",
         [&] { EXPECT_TRUE(Light("hall_lamp").isVisible()); }},
        {"the spot's cookie", "'SetCookieTexture', 'hall_spot', 'glow.png'", "",
         [&]
         {
             // The texture's name is kept as a std::string in the light's user data. The cast
             // throws if another type, or nothing, is stored there.
             EXPECT_EQ(Ogre::any_cast<std::string>(Light("hall_spot").getUserObjectBindings().getUserAny()),
                       "glow.png");
         }},
        {"a point light takes no cookie", "'SetCookieTexture', 'hall_lamp', 'glow.png'", "",
         [&] { EXPECT_FALSE(Light("hall_lamp").getUserObjectBindings().getUserAny().has_value()); }},
        {"the pillar's material swapped", "'SwapMaterial', 'Demo/Props', 'BaseWhite'", "",
         [&] {
             // The swap goes by material name and reaches the pillar through its first sub-entity.
             // The next case expects Demo/Props there again, which relies on the hall being loaded
             // anew.
             EXPECT_EQ(world.SceneManager().getEntity("ao_pillar")->getSubEntity(0)->getMaterialName(),
                       "BaseWhite");
         }},
        {"a material that does not exist swaps nothing and is named",
         "'SwapMaterial', 'Demo/Props', 'Demo/Propz'", "",
         [&]
         {
             // The replacement is looked up before anything is changed, so the pillar keeps its
             // material, and the log quotes the name that was not found.
             EXPECT_EQ(world.SceneManager().getEntity("ao_pillar")->getSubEntity(0)->getMaterialName(),
                       "Demo/Props");
             EXPECT_TRUE(world.assets.log.Contains("'Demo/Propz'"));
         }},
        {"the keeper twice as big", "'ScaleSceneObject', 'characters_keeper', 2", "",
         [&] {
             EXPECT_TRUE(Near(Keeper().GetPuppet()->GetSceneNode()->getScale(), {2, 2, 2}));
         }},
        {"fog of four arguments keeps its colour", "'SetFogParams', 0.5, 10, 20, 1", "",
         [&]
         {
             // The second argument, 10, becomes the start. The fourth is the first part of a
             // colour and has no effect unless the other two parts follow, so the hall's own 0.5,
             // 0.5, 0.55 stays.
             EXPECT_EQ(world.SceneManager().getFogMode(), Ogre::FOG_LINEAR);
             EXPECT_FLOAT_EQ(world.SceneManager().getFogStart(), 10.0f);
             EXPECT_EQ(world.SceneManager().getFogColour(), Ogre::ColourValue(0.5f, 0.5f, 0.55f));
         }},
        {"fog of five arguments keeps its colour", "'SetFogParams', 0.5, 10, 20, 1, 1", "",
         [&] { EXPECT_EQ(world.SceneManager().getFogColour(), Ogre::ColourValue(0.5f, 0.5f, 0.55f)); }},
        {"fog of six arguments takes the colour", "'SetFogParams', 0.5, 10, 30, 1, 0, 0.25", "",
         [&]
         {
             // The third argument is the end, and the last three, 1, 0 and 0.25, are red, green
             // and blue.
             EXPECT_FLOAT_EQ(world.SceneManager().getFogEnd(), 30.0f);
             EXPECT_EQ(world.SceneManager().getFogColour(), Ogre::ColourValue(1.0f, 0.0f, 0.25f));
         }},
        {"interaction blocked", "'BlockInteraction', true", "",
         [&] { EXPECT_TRUE(world.scenes.IsInteractionBlocked()); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EnterHall();
        // Given after the hall is entered, and in every case, though few commands look parameters
        // up. The key and the keeper get the same pair, so both end at items_cloth in the yard.
        GiveParameters("items_key", "<logic><parameter name='there' assetid='scenes_yard'/>"
                                    "<parameter name='spot' assetid='items_cloth'/></logic>");
        GiveParameters("characters_keeper", "<logic><parameter name='there' assetid='scenes_yard'/>"
                                            "<parameter name='spot' assetid='items_cloth'/></logic>");
        // Builds a line such as return sendcmd('scenemanager', 'ToggleDebugView'). The returned
        // text names type and value, with whole numbers as int and others as double, and is empty
        // when nothing comes back.
        EXPECT_EQ(ReturnedText(std::string("return sendcmd('scenemanager', ") + c.arguments + ")"), c.answer);
        c.check();
    }
}

// Covers nan, both infinities and 1e300, which is finite in Lua but beyond a float's range of
// about 3.4e38. A refused command must log one warning and leave the scene as it was.
TEST_F(SceneManagerCommands, ANumberThatIsNoNumberRefusesTheCommandAndNamesTheArgument)
{
    const struct
    {
        const char* arguments;
        // The message up to the offending value; the loop adds the common ending. It names the
        // argument by type and name, so a wrong position in the list is noticed too.
        const char* refusal;
    } cases[] = {
        {"'SetSceneNodePosition', 'op_door', 1, 0/0, 3",
         "Receiver 'scenemanager' refused the command 'SetSceneNodePosition': the argument 'double y' is "
         "nan"},
        {"'MoveSceneNode', 'op_door', 1/0, 0, 0, false, false",
         "Receiver 'scenemanager' refused the command 'MoveSceneNode': the argument 'double x' is inf"},
        {"'RotateSceneNode', 'op_door', 0, 0, -1/0, true",
         "Receiver 'scenemanager' refused the command 'RotateSceneNode': the argument 'double z' is -inf"},
        {"'ScaleSceneObject', 'characters_keeper', 0/0",
         "Receiver 'scenemanager' refused the command 'ScaleSceneObject': the argument 'double factor' is "
         "nan"},
        {"'ScaleSceneObject', 'characters_keeper', 1e300",
         "Receiver 'scenemanager' refused the command 'ScaleSceneObject': the argument 'double factor' is "
         "1e+300"},
        {"'FadeToBlack', 0/0",
         "Receiver 'scenemanager' refused the command 'FadeToBlack': the argument 'double seconds' is nan"},
        {"'SetFogParams', 0.5, 10, 20, 1, 0, 0/0",
         "Receiver 'scenemanager' refused the command 'SetFogParams': the argument 'double blue' is nan"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        EnterHall();
        // Taken after entering the hall and before the command, as the values to find unchanged
        // afterwards.
        const Ogre::Vector3 door = Node("op_door").getPosition();
        const Ogre::Quaternion doorTurn = Node("op_door").getOrientation();
        const Ogre::ColourValue fog = world.SceneManager().getFogColour();
        const bool black = world.scenes.GetCurtain()->IsBlack();
        EXPECT_EQ(ReturnedText(std::string("return sendcmd('scenemanager', ") + c.arguments + ")"), "");
        EXPECT_EQ(world.assets.log.Lines().size(), 1u);
        EXPECT_TRUE(world.assets.log.Contains(std::string(c.refusal) + ", no number it can use.",
                                              cl_Logger::LEVEL_WARNING));
        // The same set is checked whichever command was refused, so a side effect on something
        // else would show as well. Exact equality is meant here, since an untouched value cannot
        // differ by rounding.
        EXPECT_EQ(Node("op_door").getPosition(), door);
        EXPECT_EQ(Node("op_door").getOrientation(), doorTurn);
        EXPECT_TRUE(Near(Keeper().GetPuppet()->GetSceneNode()->getScale(), {1, 1, 1}));
        // A fade accepted with nan seconds could be running without being black yet, so both
        // states are checked.
        EXPECT_FALSE(world.scenes.GetCurtain()->IsFading());
        EXPECT_EQ(world.scenes.GetCurtain()->IsBlack(), black);
        EXPECT_EQ(world.SceneManager().getFogColour(), fog);
    }
}

// Lua receives two numbers and reduces them to two comparisons, as the exact rounding left in them
// is not fixed.
TEST_F(SceneManagerCommands, TheViewOfTheHallsDefaultShotIsNotShifted)
{
    EnterHall();
    // The camera turned to look across the floor leaves no more than rounding in the shift.
    EXPECT_EQ(ReturnedText("local x, y = sendcmd('scenemanager', 'GetScrollOffset') "
                           "return math.abs(x) < 1e-4, math.abs(y) < 1e-4"),
              "bool true, bool true");
}

TEST_F(SceneManagerCommands, APatchItemTakesAVisualStateAtOnce)
{
    // This test alone works with a loaded item, so the items get the Ogre scene manager first,
    // before the hall is entered and the torch is loaded.
    world.items.Init(&world.SceneManager());
    EnterHall();
    ASSERT_NE(world.items.LoadItem("items_torch"), nullptr);
    const cl_PatchItem* torch = world.items.GetPatchItem("items_torch");
    ASSERT_NE(torch, nullptr);
    EXPECT_EQ(ReturnedText("return sendcmd('scenemanager', 'SetVisualState', 'items_torch', 'out')"), "");
    // No frame runs after the command, so the item itself must have changed during the call. The
    // next line checks that the game state recorded it too.
    EXPECT_EQ(torch->GetCurrentVisualState(), "out");
    EXPECT_EQ(State("items_torch", "visualisation"), "out");
}
