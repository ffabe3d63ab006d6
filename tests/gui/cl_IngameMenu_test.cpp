#include "gui/cl_IngameMenu.h"

#include "common/cl_CommandDistributor.h"
#include "common/cl_Localizer.h"
#include "gamecomponents/cl_Inventory.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/HotspotMarkers.h"
#include "gui/ICursorOwner.h"
#include "gui/cl_TarqTextAreaOverlayElementFactory.h"
#include "minigames/cl_MinigameManager.h"
#include "support/HeadlessOgre.h"
#include "support/HeadlessOverlays.h"
#include "support/LogCapture.h"
#include "support/RecordingMinigame.h"
#include "support/ViewWorld.h"

#include <gtest/gtest.h>

#include <OgreMaterialManager.h>
#include <Overlay/OgreOverlayManager.h>
#include <Overlay/OgreOverlaySystem.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A loaded scene whose usable objects stand where the test puts them.
class SceneWithHotSpots final : public cl_Scene
{
public:
    SceneWithHotSpots() : cl_Scene(TiXmlElement("scene")) {}
    bool HasBackdrop() const override { return true; }
    void GetHotSpots(HotSpots& hotSpots) const override { hotSpots = m_hotSpots; }

    HotSpots m_hotSpots;
};

class RecordingCursorOwner final : public ICursorOwner
{
public:
    void LoadCursor(const std::string& name) override { m_calls += "load " + name + " "; }
    void SetSmallCursor(bool small) override { m_calls += small ? "small " : "normal "; }
    void PutCursorAside() override { m_calls += "aside "; }
    void RestoreCursor() override { m_calls += "restore "; }

    std::string m_calls;
};

TEST(IngameMenu, HidingThePointerMovesTheHardwareCursorOnlyWhenItIsOn)
{
    struct Case
    {
        const char* name;
        bool hardwareCursor;
        bool withOwner;
        const char* calls;
    } cases[] = {
        {"hardware cursor", true, true, "aside restore "},
        {"pointer drawn by the menu", false, true, ""},
        {"no owner yet", true, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingCursorOwner owner;
        cl_IngameMenu menu;
        menu.SetHardwareCursor(c.hardwareCursor);
        if (c.withOwner)
            menu.SetCursorOwner(&owner);
        menu.HideMouse();
        EXPECT_TRUE(menu.IsMouseHidden());
        menu.ShowMouse();
        EXPECT_FALSE(menu.IsMouseHidden());
        EXPECT_EQ(owner.m_calls, c.calls);
    }
}

TEST(IngameMenu, HotspotMarkersDependOnDifficultyAndSetting)
{
    const struct
    {
        int difficulty;
        const char* setting;
        bool allowed;
    } cases[] = {
        {0, "", true},         {0, "default", true}, {0, "off", false}, {0, "on", true}, {1, "", false},
        {1, "default", false}, {1, "off", false},    {1, "on", true},   {2, "", true},   {1, "always", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cl_IngameMenu::HotspotsAllowed(c.difficulty, c.setting), c.allowed)
            << "difficulty " << c.difficulty << ", hotspots '" << c.setting << "'";
}

// Space shows the demo's "hotspot_hint_normal" only while the player has switched the markers off at the
// easy level (the case above where markers are withheld at difficulty 0): the hint must not promise
// markers that do not come, but name the setting of the settings page that brings them.
TEST(IngameMenuDemo, TheHintForSwitchedOffMarkersNamesTheSettingThatBringsThem)
{
    cl_Localizer localizer;
    for (const char* file : {"data/common/quillmere.tdf", "data/interface/mainmenu.tdf"})
    {
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(std::string(QUILLMERE_DEMO_DIR) + file)) << file;
        for (const TiXmlElement* language = document.RootElement()->FirstChildElement("language"); language;
             language = language->NextSiblingElement("language"))
            localizer.ParseElement(language, "GAMEDATA", false);
    }
    const std::string setting = localizer.FindToken("mm_hotspots");
    const std::string hint = localizer.FindToken("hotspot_hint_normal");
    ASSERT_NE(setting, "mm_hotspots");
    EXPECT_NE(hint.find(setting), std::string::npos) << hint;
}

TEST(IngameMenu, TheHardwareCursorFollowsThePointerWordAndThePress)
{
    RecordingCursorOwner owner;
    cl_IngameMenu menu;
    menu.SetCursorOwner(&owner);
    menu.SetHardwareCursor(true);
    menu.UpdateMousePointer();
    menu.UpdateMousePointer();
    EXPECT_EQ(owner.m_calls, "load mp_none ") << "the cursor is loaded when it changes only";
    menu.m_pointerFlags.wait = true;
    menu.UpdateMousePointer();
    EXPECT_EQ(menu.GetPointerMaterial(), "gui/mp_wait");
    menu.PressMouse();
    menu.ReleaseMouse();
    EXPECT_EQ(owner.m_calls, "load mp_none load mp_wait small normal ");

    owner.m_calls.clear();
    menu.SetPointerMaterial("nofolder");
    EXPECT_EQ(owner.m_calls, "load nofolder ");
}

TEST(IngameMenu, APointerChosenWhileTheHardwareCursorIsHiddenWaitsUntilItShows)
{
    RecordingCursorOwner owner;
    cl_IngameMenu menu;
    menu.SetCursorOwner(&owner);
    menu.SetHardwareCursor(true);
    menu.HideMouse();
    menu.UpdateMousePointer();
    EXPECT_EQ(owner.m_calls, "aside ") << "a cursor loaded now would be the current one and show";
    menu.ShowMouse();
    menu.UpdateMousePointer();
    EXPECT_EQ(owner.m_calls, "aside restore load mp_none ");
}

TEST(IngameMenu, ResetShowsThePointerAgain)
{
    cl_IngameMenu menu;
    menu.HideMouse();
    menu.Reset();
    EXPECT_FALSE(menu.IsMouseHidden());

    // The hardware cursor put aside comes back too, so the next hiding can put the cursor aside again.
    RecordingCursorOwner owner;
    menu.SetCursorOwner(&owner);
    menu.SetHardwareCursor(true);
    menu.HideMouse();
    menu.Reset();
    menu.Reset();
    menu.HideMouse();
    EXPECT_EQ(owner.m_calls, "aside restore aside ");
}
} // namespace

namespace
{
TEST(IngameMenu, HeldSpaceMarksTheHotspotsOfTheSceneAndOfTheRunningMinigame)
{
    LogCapture log;
    HeadlessOgre ogre;
    Ogre::OverlaySystem overlaySystem;
    cl_TarqTextAreaOverlayElementFactory::AddTo(Ogre::OverlayManager::getSingleton());
    for (const char* material : {"gui/hs_take", "gui/hs_use"})
        Ogre::MaterialManager::getSingleton().create(material, "General");
    cl_CommandDistributor distributor;
    cl_SceneManager scenes(distributor);
    auto scene = std::make_unique<SceneWithHotSpots>();
    SceneWithHotSpots& room = *scene;
    room.m_hotSpots = {{0.2f, 0.5f, "take", "items_key"}};
    scenes.SetLoadedScene(std::move(scene));
    std::vector<std::string> seen;
    cl_MinigameManager minigames;
    auto puzzle = std::make_unique<RecordingMinigame>("puzzle", seen);
    puzzle->m_hotSpots = {{0.7f, 0.3f, "use", "mg_button"}};
    minigames.ReplaceMinigame("puzzle", std::move(puzzle));
    minigames.StartMinigame("puzzle", nullptr);

    cl_IngameMenu menu;
    menu.CreateOverlays();
    menu.PressSpace();
    ASSERT_TRUE(menu.AreHotspotsShown());
    const HotspotMarkers& markers = *menu.GetHotspotMarkers();
    EXPECT_EQ(markers.Count(), 2u);
    EXPECT_NE(markers.Find("items_key"), nullptr);
    EXPECT_NE(markers.Find("mg_button"), nullptr);

    // The key is taken while Space is held.
    room.m_hotSpots.clear();
    menu.AddHotspotTime(0.25f);
    menu.UpdateHotspots();
    EXPECT_EQ(markers.Count(), 1u);
    EXPECT_EQ(markers.Find("items_key"), nullptr);
    EXPECT_NEAR(markers.Find("mg_button")->getWidth(), 0.04f * 1.2f, 1e-5f);

    menu.ReleaseSpace(cl_IngameMenu::SPACE_KEY);
    EXPECT_FALSE(menu.AreHotspotsShown());
    EXPECT_EQ(markers.Count(), 0u);

    // Space is held again when the game resets the menu (the player leaves for the main menu, or clicks a
    // marked object that starts a full-screen minigame): the markers go with the reset, as the release that
    // follows no longer reaches them.
    menu.PressSpace();
    ASSERT_EQ(markers.Count(), 1u);
    menu.Reset();
    EXPECT_FALSE(menu.AreHotspotsShown());
    EXPECT_EQ(markers.Count(), 0u);
    menu.DestroyOverlays();
    minigames.StopMinigame();
}
} // namespace

namespace
{
TEST(IngameMenu, HeldSpaceMarksNothingOfTheSceneHiddenBehindAFullScreenMinigame)
{
    LogCapture log;
    HeadlessOgre ogre;
    Ogre::OverlaySystem overlaySystem;
    cl_TarqTextAreaOverlayElementFactory::AddTo(Ogre::OverlayManager::getSingleton());
    Ogre::MaterialManager::getSingleton().create("gui/hs_take", "General");
    cl_CommandDistributor distributor;
    cl_SceneManager scenes(distributor);
    auto scene = std::make_unique<SceneWithHotSpots>();
    scene->m_hotSpots = {{0.2f, 0.5f, "take", "items_key"}};
    scenes.SetLoadedScene(std::move(scene));
    // A name no minigame has runs the empty full-screen scene; the cauldron and the scroll map, which keep
    // the menu over their own scenes, hide the room the same way.
    cl_MinigameManager minigames;
    minigames.StartMinigame("elsewhere", nullptr);

    cl_IngameMenu menu;
    menu.CreateOverlays();
    menu.PressSpace();
    EXPECT_EQ(menu.GetHotspotMarkers()->Count(), 0u) << "the key lies in the room behind";
    menu.ReleaseSpace(cl_IngameMenu::SPACE_KEY);
    menu.DestroyOverlays();
    minigames.StopMinigame();
}
} // namespace

namespace
{
TEST(IngameMenu, TheInventoryRowOpensAtTheBottomEdgeWhenItHasIconsAndClosesAboveIt)
{
    HeadlessOverlays ogre;
    ViewWorld world;
    cl_TarqTextAreaOverlayElementFactory::AddTo(Ogre::OverlayManager::getSingleton());
    cl_IngameMenu menu;
    menu.CreateOverlays();
    const cl_InventoryGui& row = menu.GetInventoryGui();
    const struct
    {
        const char* what;
        void (*before)(cl_IngameMenu& menu, ViewWorld& world);
        float y;
        bool open;
    } cases[] = {
        {"in the middle", [](cl_IngameMenu&, ViewWorld&) {}, 0.5f, false},
        {"at the bottom edge", [](cl_IngameMenu&, ViewWorld&) {}, 0.995f, true},
        {"back on the row", [](cl_IngameMenu&, ViewWorld&) {}, 0.9f, true},
        {"above the row", [](cl_IngameMenu&, ViewWorld&) {}, 0.8f, false},
        {"at the edge during a dialog",
         [](cl_IngameMenu& m, ViewWorld&) { m.GetDialogGui().OnDialogStart(); }, 0.995f, false},
        {"after the dialog", [](cl_IngameMenu& m, ViewWorld&) { m.GetDialogGui().Hide(); }, 0.995f, true},
        {"a dialog starts over the open row",
         [](cl_IngameMenu& m, ViewWorld&) { m.GetDialogGui().OnDialogStart(); }, 0.9f, false},
        {"while the inventory is not allowed",
         [](cl_IngameMenu& m, ViewWorld&)
         {
             m.GetDialogGui().Hide();
             m.SetInventoryAllowed(false);
         },
         0.995f, false},
        {"while the hero carries nothing",
         [](cl_IngameMenu& m, ViewWorld& w)
         {
             m.SetInventoryAllowed(true);
             w.hub.GetInventory().RemoveItem("items_cloth", "characters_hero");
         },
         0.995f, false},
    };
    for (const auto& c : cases)
    {
        c.before(menu, world);
        menu.MoveMouse(0.5f, c.y);
        EXPECT_EQ(row.IsOpen(), c.open) << c.what;
    }
    menu.DestroyOverlays();
}
} // namespace

namespace
{
// The menu's overlays over the demo's new game.
class HeldItem : public testing::Test
{
protected:
    HeldItem()
    {
        cl_TarqTextAreaOverlayElementFactory::AddTo(Ogre::OverlayManager::getSingleton());
        m_menu = std::make_unique<cl_IngameMenu>();
        m_menu->CreateOverlays();
    }
    ~HeldItem() override { m_menu->DestroyOverlays(); }
    // The held item's icon beside the pointer.
    static const Ogre::OverlayElement& Tag()
    {
        return *Ogre::OverlayManager::getSingleton().getOverlayElement("_mousetag");
    }

    HeadlessOverlays ogre;
    ViewWorld world;
    std::unique_ptr<cl_IngameMenu> m_menu;
};

// The held item's icon beside the pointer kept the look it had when the item was taken, and the row made
// the item's icon anew as if it were no longer held. An item a script took from the hero stayed on the
// pointer, to be used once more.
TEST_F(HeldItem, FollowsItsIconTagAndGoesWhenTheHeroLosesIt)
{
    const Ogre::OverlayElement& tag = Tag();
    cl_Inventory& inventory = world.hub.GetInventory();
    inventory.AddItem("items_key", "characters_hero");
    world.hub.SetSelectedItem(&world.Item("items_cloth"));
    EXPECT_EQ(tag.getMaterialName(), "mpt_items_cloth");

    inventory.SetItemIconTag("items_cloth", "_wet");
    EXPECT_EQ(tag.getMaterialName(), "mpt_items_cloth_wet");
    EXPECT_TRUE(tag.isVisible());
    const InventoryItemPanel* icon = m_menu->GetInventoryGui().FindItemPanel("items_cloth");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->selected) << "the new icon in the row is the held one's";

    const struct
    {
        const char* what;
        const char* itemId;
        const char* characterId;
        bool held;
    } losses[] = {
        {"the hero loses another item", "items_key", "characters_hero", true},
        {"the keeper loses the held item", "items_cloth", "characters_keeper", true},
        {"the hero loses the held item", "items_cloth", "characters_hero", false},
    };
    inventory.AddItem("items_cloth", "characters_keeper");
    for (const auto& loss : losses)
    {
        inventory.RemoveItem(loss.itemId, loss.characterId);
        EXPECT_EQ(world.hub.GetSelectedItem() != nullptr, loss.held) << loss.what;
        EXPECT_EQ(tag.isVisible(), loss.held) << loss.what;
    }
}

// A clear takes every item of a character at once, without a removal of each: the held item stayed on the
// pointer after the hero's inventory was cleared, to be used although the party no longer had it.
TEST_F(HeldItem, GoesWhenTheHerosInventoryIsCleared)
{
    const Ogre::OverlayElement& tag = Tag();
    cl_Inventory& inventory = world.hub.GetInventory();
    inventory.AddItem("items_cloth", "characters_keeper");
    world.hub.SetSelectedItem(&world.Item("items_cloth"));
    const struct
    {
        const char* characterId;
        bool held;
    } clears[] = {
        {"characters_keeper", true},
        {"characters_hero", false},
    };
    for (const auto& clear : clears)
    {
        inventory.ClearInventory(clear.characterId);
        EXPECT_EQ(world.hub.GetSelectedItem() != nullptr, clear.held) << clear.characterId;
        EXPECT_EQ(tag.isVisible(), clear.held) << clear.characterId;
    }
}
} // namespace

namespace
{
// The game sets its own font size once the overlays stand; a full-screen minigame's pillarbox range and
// its return to the usual one must not move the inventory row from where the start put it.
TEST(IngameMenu, TheInventoryRowStaysWhereTheStartPutItAfterTheBarsAreLaidOutAgain)
{
    HeadlessOverlays ogre;
    ViewWorld world;
    cl_TarqTextAreaOverlayElementFactory::AddTo(Ogre::OverlayManager::getSingleton());
    cl_IngameMenu menu;
    menu.CreateOverlays();
    menu.SetFontSize(0.03375f);
    const cl_InventoryGui& row = menu.GetInventoryGui();
    const float left = row.GetLeft();
    const float top = row.GetTop();
    const struct
    {
        const char* what;
        float minAspect;
        float maxAspect;
    } cases[] = {
        {"a picture of the screen's own aspect", 4.0f / 3.0f, 4.0f / 3.0f},
        {"the usual range again", 4.0f / 3.0f, 1.6f},
    };
    for (const auto& c : cases)
    {
        menu.SetPillarbox(c.minAspect, c.maxAspect);
        EXPECT_FLOAT_EQ(row.GetLeft(), left) << c.what;
        EXPECT_FLOAT_EQ(row.GetTop(), top) << c.what;
    }
    menu.DestroyOverlays();
}
} // namespace
