/*
 * Sends commands from Lua to the receiver 'itemmanager' and looks at what they leave behind in the
 * scene, the log and the item entries. The table test enters the hall anew for each row, sends one
 * command and then runs that row's check. The other tests drive patch items: a command starts an
 * animation, frames are run by hand, and the entry's waiter, the patch's visibility and the
 * current animation are compared before and after the end. Time passes only through Frames, so
 * each expectation can be worked out from the number of frames run.
 */
#include "graphics/characters/ItemManagerCommands.h"

#include "graphics/backdrop/IPatchAnimationEventListener.h"
#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/characters/cl_PatchItem.h"
#include "graphics/characters/cl_SceneItem.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_SpecialAnimationControl.h"
#include "support/ArgumentText.h"
#include "support/SceneWorld.h"

#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <tinyxml.h>

#include <functional>
#include <string>

namespace
{
// The commands on the demo's hall (the key on the bench, the door in the floor, the lamp on its hook),
// entered anew for each case; the items are built on the world's OGRE scene manager.
class ItemManagerCommands : public testing::Test
{
protected:
    ItemManagerCommands() { world.items.Init(&world.SceneManager()); }
    // Puts the hall back to the start of a new game, so that no moved, scaled or hidden item from
    // an earlier row is left. The scene goes first and its items after it; then the new game's
    // state is read and the scene is entered again. Sixty frames of 1/30 s give it two seconds to
    // run. The log is cleared last, because checks such as the one for an empty log must see only
    // what the command itself wrote.
    void EnterHall()
    {
        world.scenes.UnloadScene();
        world.items.UnloadItems();
        world.assets.LoadGameState(DemoNewGameState());
        world.scenes.SwitchScene("scenes_tower", "default", false, false);
        world.assets.Frames(60, 1.0f / 30.0f);
        world.assets.log.Clear();
    }
    // Dereferences without a check, so it may be asked only for items that are built: those of the
    // hall, or those the command has just made. A test that expects an item may be missing has to
    // ask GetItemObject itself, as the preload row does.
    cl_SceneObject& Item(const std::string& id) const { return *world.items.GetItemObject(id); }
    // Null when the item's node hangs under nothing, which is how an item taken out of the scene
    // shows itself. Callers that read the name of the parent rely on the item being in the scene.
    const Ogre::SceneNode* Parent(const std::string& id) const
    {
        return Item(id).GetSceneNode()->getParentSceneNode();
    }
    bool Active(const std::string& id) const { return Item(id).GetPuppet()->IsActive(); }
    Ogre::Entity& KeyEntity() const { return *Item("items_key").GetPuppet()->GetSubMesh("key").entity; }
    // A submesh counts as shown while its node has a parent; hiding takes the node off its parent
    // and keeps the entity. The pointer turns into the bool.
    bool KeyShown() const
    {
        return Item("items_key").GetPuppet()->GetSubMesh("key").node->getParentSceneNode();
    }
    // The cast is to a reference, so an item of another kind would throw std::bad_cast and fail
    // the test instead of being read as a scene item.
    const cl_SpecialAnimationControl& DoorSpecial() const
    {
        return *dynamic_cast<cl_SceneItem&>(Item("items_door")).GetSpecialControl();
    }
    bool Logged(const std::string& text, int level) const { return world.assets.log.Contains(text, level); }

    // Mutable, so that the const helpers above can reach it as a non-const object.
    mutable SceneWorld world{SceneWorld::DEMO_CHAPTER};
};
} // namespace

TEST_F(ItemManagerCommands, EveryCommandFromLuaOnTheHall)
{
    const int ERROR = cl_Logger::LEVEL_ERROR;
    const int WARNING = cl_Logger::LEVEL_WARNING;
    // Each row is one command and what must hold right after it. The lambdas capture by reference
    // and run inside the loop below, while the fixture and the two levels are still alive. Rows do
    // not build on each other, since the hall is entered again before every one, so they can be
    // added or reordered freely.
    const struct
    {
        const char* name;
        // The arguments of sendcmd after the receiver.
        const char* arguments;
        std::function<void()> check;
    } cases[] = {
        {"an item added by id alone stands at the scene's root", "'AddItem', 'items_lamp'",
         [&]
         {
             // The lamp hangs at "ap_lamp_hook" when the hall is entered, as the row with three
             // arguments shows, so finding it under "_game" proves that the command moved it.
             EXPECT_EQ(Parent("items_lamp")->getName(), "_game");
             EXPECT_TRUE(Active("items_lamp"));
         }},
        {"an item added at a location stands there", "'AddItem', 'items_lamp', 'positions_door'",
         [&]
         {
             // Both places are read as derived positions, that is in the world's coordinates,
             // because the lamp and the mark need not share a parent. The comparison allows 0.01
             // for rounding.
             const Ogre::Vector3 door =
                 world.SceneManager().getSceneNode("positions_door")->_getDerivedPosition();
             EXPECT_TRUE(
                 Item("items_lamp").GetSceneNode()->_getDerivedPosition().positionEquals(door, 0.01f));
         }},
        {"three arguments add nothing", "'AddItem', 'items_lamp', 'positions_door', 'more'",
         [&] { EXPECT_EQ(Parent("items_lamp")->getName(), "ap_lamp_hook"); }},
        {"no argument is refused with a warning", "'AddItem'",
         [&] { EXPECT_TRUE(Logged("Receiver 'itemmanager' refused the command 'AddItem'", WARNING)); }},
        {"an item that cannot be built", "'AddItem', 'items_ghost'",
         [&] { EXPECT_TRUE(Logged("Failed to add item 'items_ghost'!", WARNING)); }},
        {"the key out of the scene, still built", "'RemoveItem', 'items_key'",
         [&]
         {
             // Removing does not destroy: Item() can still find the key, only inactive and with
             // its node under no parent.
             EXPECT_FALSE(Active("items_key"));
             EXPECT_EQ(Parent("items_key"), nullptr);
         }},
        {"removing an item never built does nothing", "'RemoveItem', 'items_ghost'",
         [&] { EXPECT_TRUE(world.assets.log.Lines().empty()); }},
        // The hall's click object is not named after the key's id: the key's own body takes the flags.
        {"the key no longer picked", "'SetItemPickable', 'items_key', false",
         [&] { EXPECT_EQ(KeyEntity().getQueryFlags(), 0u); }},
        {"the key picked", "'SetItemPickable', 'items_key', true",
         [&] { EXPECT_EQ(KeyEntity().getQueryFlags(), 1u); }},
        {"an item built without being placed", "'PreloadItem', 'items_cloth_spare'",
         [&]
         {
             // Asked directly and not through Item(), because a failed preload would leave a null
             // pointer here.
             ASSERT_NE(world.items.GetItemObject("items_cloth_spare"), nullptr);
             EXPECT_FALSE(Active("items_cloth_spare"));
         }},
        {"the door plays where it stands", "'PlayItemAnimation', 'items_door', 'skeletal/open'",
         [&]
         {
             // The current animation is set as soon as the command returns; no frame has to run
             // first. Without a position argument the door also keeps its parent.
             ASSERT_NE(DoorSpecial().GetCurrentAnimation(), nullptr);
             EXPECT_EQ(Parent("items_door")->getName(), "_game");
         }},
        {"the door plays at a position",
         "'PlayItemAnimation', 'items_door', 'skeletal/open', 'positions_key'",
         [&]
         {
             // Two frames, about 0.07 s, run before the door's place is read.
             world.assets.Frames(2, 1.0f / 30.0f);
             ASSERT_NE(DoorSpecial().GetCurrentAnimation(), nullptr);
             const Ogre::Vector3 door =
                 world.SceneManager().getSceneNode("positions_door")->_getDerivedPosition();
             // Proves only that the door has left its own mark by more than 0.01; the exact place
             // at the key is not compared.
             EXPECT_FALSE(
                 Item("items_door").GetSceneNode()->_getDerivedPosition().positionEquals(door, 0.01f))
                 << "moved from its place to the key's";
         }},
        {"the door stops", "'StopItemAnimation', 'items_door'",
         [&] { EXPECT_EQ(DoorSpecial().GetCurrentAnimation(), nullptr); }},
        {"the key twice as big", "'Scale', 'items_key', 2",
         [&] { EXPECT_EQ(Item("items_key").GetSceneNode()->getScale(), Ogre::Vector3(2, 2, 2)); }},
        {"a scale without factor", "'Scale', 'items_key'",
         [&] { EXPECT_TRUE(Logged("Scaling character failed. Insufficient arguments.", ERROR)); }},
        {"a scale of an item never built", "'Scale', 'items_ghost', 2",
         [&] { EXPECT_TRUE(Logged("Scaling item 'items_ghost' failed.", ERROR)); }},
        {"a scale that is no number", "'Scale', 'items_key', 0/0",
         [&]
         {
             // In Lua 0/0 is nan. The argument is refused before the command reaches the key, so
             // the scale of 1 from entering the hall is still there.
             EXPECT_EQ(Item("items_key").GetSceneNode()->getScale(), Ogre::Vector3(1, 1, 1));
             EXPECT_TRUE(
                 Logged("Receiver 'itemmanager' refused the command 'Scale': the argument 'float factor' "
                        "is nan, no number it can use.",
                        WARNING));
         }},
        {"the key's material", "'ChangeCertainMaterial', 'items_key', 'key', 0, 'BaseWhite'",
         [&] { EXPECT_EQ(KeyEntity().getSubEntity(0)->getMaterialName(), "BaseWhite"); }},
        {"a slave the key lacks changes nothing",
         "'ChangeCertainSlaveMaterial', 'items_key', 'key', 0, 'BaseWhite'",
         [&] { EXPECT_NE(KeyEntity().getSubEntity(0)->getMaterialName(), "BaseWhite"); }},
        {"the key hidden", "'HideSubMesh', 'items_key', 'key'", [&] { EXPECT_FALSE(KeyShown()); }},
        {"the key shown", "'ShowSubMesh', 'items_key', 'key'", [&] { EXPECT_TRUE(KeyShown()); }},
        {"a number for the id", "'HideSubMesh', 1, 'key'",
         [&]
         {
             EXPECT_TRUE(
                 Logged("The first parameter in a 'HideSubMesh' command needs to be an item id.", ERROR));
             // The refused command must also leave the scene alone: the key's submesh still hangs
             // on its parent.
             EXPECT_TRUE(KeyShown());
         }},
        {"a number for the submesh", "'ShowSubMesh', 'items_key', 2",
         [&]
         {
             EXPECT_TRUE(Logged("The second parameter in a 'ShowSubMesh' command needs to be a submesh name.",
                                ERROR));
         }},
        {"a submesh the key lacks", "'HideSubMesh', 'items_key', 'blade'",
         [&] {
             EXPECT_TRUE(Logged("Changing visibility of submesh 'blade' of item 'items_key' failed.", ERROR));
         }},
        {"an unknown command", "'Fly', 'items_key'",
         [&] { EXPECT_TRUE(Logged("Receiver 'itemmanager' has no command 'Fly'.", WARNING)); }},
    };
    // An item made for the preload row alone. It borrows the key's mesh, so it needs no mesh of
    // its own.
    TiXmlDocument spare;
    spare.Parse(R"(<item assetref="items_cloth_spare"><puppet><submeshes>
        <submesh meshfile="key.mesh" name="key"/></submeshes></puppet></item>)");
    // Read once ahead of the loop. The definition outlives the UnloadItems in every EnterHall,
    // which drops built items only; otherwise PreloadItem would find nothing to build from when
    // its row comes.
    world.items.ParseElement(spare.RootElement(), "CHAPTERDATA", false);
    for (const auto& c : cases)
    {
        // Names the row in a failure message, since the expectation on the returned text is the
        // same line for all rows.
        SCOPED_TRACE(c.name);
        EnterHall();
        // The first row, for example, runs return sendcmd('itemmanager', 'AddItem', 'items_lamp').
        // The same text is expected from accepted and refused commands, so a failure shows only in
        // the log or the scene, and that is where the checks look.
        EXPECT_EQ(ReturnedText(std::string("return sendcmd('itemmanager', ") + c.arguments + ")"), "");
        c.check();
    }
}

// Follows the entry's command waiter through one whole animation: done before anything plays, open
// from the command on, done again once the patch reaches its end frame.
TEST_F(ItemManagerCommands, APatchItemPlayedByCommandIsWaitedForUntilItsEndFrameAndHidesAgain)
{
    EnterHall();
    const cl_AnimatedPatch* flare = cl_PatchItem::FindAnimatedPatch("torch_flare");
    ASSERT_NE(flare, nullptr);
    // The entry holds both the patch item and the waiter, and the pointer is used to the end of
    // the test, so nothing in between may unload the items.
    cl_ItemEntry* torch = world.items.LoadItem("items_torch");
    ASSERT_NE(torch, nullptr);
    EXPECT_TRUE(torch->commandWaiter.IsDone()) << "nothing played yet";
    EXPECT_EQ(ReturnedText("return sendcmd('itemmanager', 'PlayItemAnimation', 'items_torch', 'flare')"), "");
    // The patch shows at once, before any frame has run.
    EXPECT_TRUE(flare->IsVisible());
    EXPECT_FALSE(torch->commandWaiter.IsDone());
    EXPECT_TRUE(torch->patchItem->IsWaitedFor());
    // Four frames of half a second; the end frame is reached after 1.5 s.
    world.assets.Frames(30, 1.0f / 30.0f);
    // Thirty frames of 1/30 s make 1.0 s, still short of the 1.5 s.
    EXPECT_FALSE(torch->commandWaiter.IsDone());
    // With these 31 the time comes to 61/30, about 2.03 s, safely past the end whatever the
    // rounding of single frames.
    world.assets.Frames(31, 1.0f / 30.0f);
    EXPECT_TRUE(torch->commandWaiter.IsDone());
    EXPECT_FALSE(flare->IsVisible()) << "the patch's own visibility back";
    EXPECT_EQ(torch->patchItem->GetCurrentAnimation(), nullptr);
}

// Taking the item out halfway has to leave the same state as a normal end: patch hidden, no
// animation, waiter done.
TEST_F(ItemManagerCommands, APatchItemTakenOutOfTheSceneStopsWhatItPlays)
{
    EnterHall();
    const cl_AnimatedPatch* flare = cl_PatchItem::FindAnimatedPatch("torch_flare");
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(ReturnedText("return sendcmd('itemmanager', 'PlayItemAnimation', 'items_torch', 'flare')"), "");
    // A third of a second, long before the end frame at 1.5 s, so whatever stops the animation
    // below is the removal and not its natural end.
    world.assets.Frames(10, 1.0f / 30.0f);
    ASSERT_TRUE(flare->IsVisible());
    EXPECT_EQ(ReturnedText("return sendcmd('itemmanager', 'RemoveItem', 'items_torch')"), "");
    // The entry is still there after the removal, so its patch item and waiter can be asked.
    const cl_ItemEntry* torch = world.items.FindItem("items_torch");
    ASSERT_NE(torch, nullptr);
    EXPECT_FALSE(flare->IsVisible()) << "the patch's own visibility back";
    EXPECT_EQ(torch->patchItem->GetCurrentAnimation(), nullptr);
    // If the waiter stayed open, whoever waits for the command would wait for an animation that no
    // longer runs.
    EXPECT_TRUE(torch->commandWaiter.IsDone());
}

// One command, two animations: the event of the first must reach its listener, and the wait must
// last over the follow-up.
TEST_F(ItemManagerCommands, APatchItemPlayedByCommandFiresItsEventsAndFollowsUp)
{
    EnterHall();
    TiXmlDocument definition;
    // "rise" goes forwards from frame 0 to 1, one step of 0.5 s, with its event at 0.25 s. "fall"
    // goes backwards from frame 3 to 0, three steps or 1.5 s.
    definition.Parse(R"(<patchitem assetref="items_flare"><animations>
        <animation name="rise" patch="torch_flare" start="0" end="1" followup="fall"><event time="0.25">lit</event></animation>
        <animation name="fall" patch="torch_flare" start="3" end="0"/></animations></patchitem>)");
    world.items.ParseElement(definition.RootElement(), "CHAPTERDATA", false);
    cl_ItemEntry* flare = world.items.LoadItem("items_flare");
    ASSERT_NE(flare, nullptr);
    struct Listener final : IPatchAnimationEventListener
    {
        // The texts are strung together with a blank after each, so an event fired twice would
        // read "lit lit " and fail the comparison.
        void OnAnimationEvent(const std::string& event) override { heard += event + " "; }
        void OnPatchItemDestroyed(cl_PatchItem*) override {}
        std::string heard;
    } listener;
    // The key joins the animation's name and the event's text with '#'.
    flare->patchItem->AddAnimationEventListener("rise#lit", &listener);
    EXPECT_EQ(ReturnedText("return sendcmd('itemmanager', 'PlayItemAnimation', 'items_flare', 'rise')"), "");
    // Half a second a frame: "rise" ends after 0.5 s, "fall" takes 1.5 s.
    world.assets.Frames(20, 1.0f / 30.0f);
    // Twenty frames are 0.67 s: past the event at 0.25 s and the end of "rise" at 0.5 s, and 0.17
    // s into "fall".
    EXPECT_EQ(listener.heard, "lit ");
    ASSERT_NE(flare->patchItem->GetCurrentAnimation(), nullptr);
    // Compares addresses: the current animation points into the item's own map of animations and
    // is not a copy.
    EXPECT_EQ(flare->patchItem->GetCurrentAnimation(), &flare->patchItem->GetAnimations().at("fall"));
    EXPECT_FALSE(flare->commandWaiter.IsDone());
    // The total is now 80 frames or 2.67 s, beyond the 2.0 s that both animations take together.
    world.assets.Frames(60, 1.0f / 30.0f);
    EXPECT_TRUE(flare->commandWaiter.IsDone()) << "the end of the follow-up ends the wait";
    // The listener lives on this test's stack while the world lasts until the fixture is torn
    // down. Left registered, it would be a dangling pointer in the patch item.
    flare->patchItem->RemoveAnimationEventListener("rise#lit", &listener);
}
