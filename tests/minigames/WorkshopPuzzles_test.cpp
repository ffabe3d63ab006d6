#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/scene/cl_Scene.h"
#include "minigames/cl_MGSymbolLock.h"
#include "minigames/cl_MGTable.h"
#include "minigames/cl_MinigameManager.h"
#include "support/SceneWorld.h"

#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace
{
const float WORKSHOP_FRAME = 0.0625f;

// The demo's workshop and altar scenes on headless OGRE, seen from their shot "default", with the altar table
// and the roller chest's lock as the demo configures them (started without a logic).
class WorkshopPuzzles : public testing::Test
{
protected:
    WorkshopPuzzles()
    {
        // The altar's scene, which the world does not read.
        TiXmlDocument altar(QUILLMERE_BUILT_DEMO_DIR "data/chapter1/altar.tdf");
        EXPECT_TRUE(altar.LoadFile());
        world.scenes.ParseElement(altar.RootElement()->FirstChildElement("scene"), "CHAPTERDATA", false);
    }
    void Enter(const std::string& scene)
    {
        world.scenes.SwitchScene(scene, "default", false, false);
        world.camera.ActivateShot("default");
        UpdateBounds();
    }
    // The world bounds the ray queries test, as a rendered frame brings them up to date.
    void UpdateBounds() const { world.SceneManager().getRootSceneNode()->_update(true, false); }
    // The minigame configured by the `minigame` element of the demo's file, started.
    template <class Minigame> Minigame& Start(const std::string& file)
    {
        TiXmlDocument document(QUILLMERE_BUILT_DEMO_DIR "data/chapter1/" + file);
        EXPECT_TRUE(document.LoadFile()) << file;
        const TiXmlElement* element = document.RootElement()->FirstChildElement("minigame");
        auto minigame = std::make_unique<Minigame>();
        Minigame& started = *minigame;
        started.LoadFromXml(element);
        minigames.ReplaceMinigame(element->Attribute("name"), std::move(minigame));
        minigames.StartMinigame(element->Attribute("name"), nullptr);
        UpdateBounds();
        return started;
    }
    // The current scene loaded again, as a change of the quality does: its nodes, objects and patches are
    // made anew as its files have them.
    void LoadAgain() { world.scenes.SetQualityLevel(world.scenes.GetQualityLevel() == 2 ? 1 : 2); }
    // Game time for the minigame, the scenes and their patches.
    void Frames(int count) { world.assets.Frames(count, WORKSHOP_FRAME); }
    Ogre::SceneNode& Node(const std::string& name) const { return *world.SceneManager().getSceneNode(name); }
    cl_Scene& Scene() const { return *world.scenes.GetLoadedScene(); }

    SceneWorld world{SceneWorld::DEMO_CHAPTER};
    cl_MinigameManager minigames;
};
} // namespace

TEST_F(WorkshopPuzzles, ARollerRollsFortyFiveDegreesInHalfASecondFromWhereLuaPutsIt)
{
    Enter("scenes_workshop");
    Ogre::SceneNode& links = Node("positions_ao_schlosswalze_links");
    const Ogre::Quaternion rest = links.getOrientation();
    world.assets.script.ExecuteString("_globals.mg_symbollock_links = 2");
    cl_MGSymbolLock& lock = Start<cl_MGSymbolLock>("rollerchest.tdf");
    const Ogre::Quaternion two = rest * Ogre::Quaternion(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_X);
    EXPECT_TRUE(links.getOrientation().equals(two, Ogre::Degree(0.01f)));

    // The down object below the left roller (backdrop 90, 265).
    lock.MousePressed(90.0f / 800.0f, 265.0f / 600.0f, 0);
    ASSERT_TRUE(lock.IsRolling());
    EXPECT_EQ(cl_MGSymbolLock::GetRollerPosition("links"), 3);
    Frames(8);
    EXPECT_TRUE(lock.IsRolling()) << "exactly 45 degrees do not end the roll yet";
    Frames(1);
    EXPECT_FALSE(lock.IsRolling());
    const Ogre::Quaternion three = rest * Ogre::Quaternion(Ogre::Degree(135.0f), Ogre::Vector3::UNIT_X);
    EXPECT_TRUE(links.getOrientation().equals(three, Ogre::Degree(0.01f)));

    // Started again in the same scene, the roller keeps standing at its position.
    minigames.StopMinigame();
    minigames.StartMinigame("chest_rollers", nullptr);
    EXPECT_TRUE(links.getOrientation().equals(three, Ogre::Degree(0.01f)));
}

TEST_F(WorkshopPuzzles, TheNoteIsTakenByItsClickAndLeavesTheHotspots)
{
    Enter("scenes_workshop");
    cl_MGSymbolLock& lock = Start<cl_MGSymbolLock>("rollerchest.tdf");
    HotSpots spots;
    lock.GetHotspots(spots);
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0].id, "mg_symbollock_note");
    EXPECT_NEAR(spots[0].x, 260.0f / 800.0f, 0.02f);
    EXPECT_NEAR(spots[0].y, 250.0f / 600.0f, 0.02f);

    lock.MousePressed(260.0f / 800.0f, 250.0f / 600.0f, 0);
    EXPECT_FALSE(lock.IsNoteAvailable());
    EXPECT_FALSE(Scene().GetPatch("zettel")->IsVisible());
    lock.GetHotspots(spots);
    EXPECT_TRUE(spots.empty());
    lock.MousePressed(260.0f / 800.0f, 250.0f / 600.0f, 0);
    EXPECT_FALSE(lock.IsRolling());
}

TEST_F(WorkshopPuzzles, AnAltarButtonRunsToItsPressedFrameAndADiscTurnsFortyDegrees)
{
    Enter("scenes_altar");
    cl_MGTable& table = Start<cl_MGTable>("altar.tdf");
    table.OnSceneReady("altar_table");
    UpdateBounds();
    auto* knopf2 = dynamic_cast<cl_AnimatedPatch*>(Scene().GetPatch("knopf2"));
    ASSERT_NE(knopf2, nullptr);
    EXPECT_EQ(knopf2->GetCurrentFrame(), 0);

    // co_button02 over knopf2 (backdrop 74, 204).
    table.MousePressed(74.0f / 800.0f, 204.0f / 600.0f, 0);
    EXPECT_FALSE(table.CanPressButton(2));
    Frames(16);
    EXPECT_EQ(knopf2->GetCurrentFrame(), 6);
    EXPECT_TRUE(table.CanPressButton(2));
    EXPECT_FALSE(knopf2->IsPlaying());
    EXPECT_TRUE(Scene().GetPatch("knopf2_glow")->IsVisible());

    // The outer disc, left of the middle one (backdrop 240, 300).
    Ogre::SceneNode& outer = Node("ao_AltarScheibe_aussen");
    const Ogre::Quaternion rest = outer.getOrientation();
    table.MousePressed(240.0f / 800.0f, 300.0f / 600.0f, 0);
    EXPECT_FALSE(table.CanTurnDisc(1));
    Frames(16);
    EXPECT_TRUE(table.CanTurnDisc(1));
    const Ogre::Quaternion turned = rest * Ogre::Quaternion(Ogre::Degree(40.0f), Ogre::Vector3::UNIT_Y);
    EXPECT_TRUE(outer.getOrientation().equals(turned, Ogre::Degree(0.01f)));
}

TEST_F(WorkshopPuzzles, APressInTheBorderOnlyLeavesEvenOverARoller)
{
    Enter("scenes_workshop");
    cl_MGSymbolLock& lock = Start<cl_MGSymbolLock>("rollerchest.tdf");
    // The left roller's down object moved under the left border (backdrop x 16 at height 20).
    Node("co_positions_walze_links_runter").setPosition(-186.4f, 20.0f, -17.0f);
    UpdateBounds();
    lock.MousePressed(16.0f / 800.0f, 265.0f / 600.0f, 0);
    EXPECT_FALSE(lock.IsRolling());
    EXPECT_EQ(cl_MGSymbolLock::GetRollerPosition("links"), 0);
}

TEST_F(WorkshopPuzzles, ARollCutShortByTheEndLeavesTheRollerOnItsPosition)
{
    Enter("scenes_workshop");
    Ogre::SceneNode& links = Node("positions_ao_schlosswalze_links");
    const Ogre::Quaternion rest = links.getOrientation();
    cl_MGSymbolLock& lock = Start<cl_MGSymbolLock>("rollerchest.tdf");
    lock.ClickObject("co_walze_links_runter");
    Frames(3);
    minigames.StopMinigame();
    EXPECT_FALSE(lock.IsRolling());
    EXPECT_EQ(cl_MGSymbolLock::GetRollerPosition("links"), 1);
    // The room shows the roller where Lua has it, not stuck part of the way.
    const Ogre::Quaternion one = rest * Ogre::Quaternion(Ogre::Degree(45.0f), Ogre::Vector3::UNIT_X);
    EXPECT_TRUE(links.getOrientation().equals(one, Ogre::Degree(0.01f)));
}

TEST_F(WorkshopPuzzles, ARollerWhoseRoomIsLoadedAgainInTheRollEndsOnItsPosition)
{
    Enter("scenes_workshop");
    world.assets.script.ExecuteString("_globals.mg_symbollock_mitte = 2");
    cl_MGSymbolLock& lock = Start<cl_MGSymbolLock>("rollerchest.tdf");
    lock.ClickObject("co_walze_links_runter");
    Frames(3);
    LoadAgain();
    // The rollers of the room made anew, as its file places them.
    struct
    {
        const char* node;
        float degrees; // where Lua has the roller
        Ogre::Quaternion rest;
    } rollers[] = {{"positions_ao_schlosswalze_links", 45.0f, {}},
                   {"positions_ao_schlosswalze_mitte", 90.0f, {}}};
    for (auto& r : rollers)
        r.rest = Node(r.node).getOrientation();
    Frames(8);
    ASSERT_FALSE(lock.IsRolling());
    for (const auto& r : rollers)
    {
        SCOPED_TRACE(r.node);
        const Ogre::Quaternion shown =
            r.rest * Ogre::Quaternion(Ogre::Degree(r.degrees), Ogre::Vector3::UNIT_X);
        EXPECT_TRUE(Node(r.node).getOrientation().equals(shown, Ogre::Degree(0.01f)));
    }
}

TEST_F(WorkshopPuzzles, TheRollersOfARoomLoadedAgainShowAtOnceWhereTheyStand)
{
    const struct
    {
        const char* what;
        int frames;  // from the click to the load
        float links; // where the left roller shows one frame after the load
    } cases[] = {
        {"after the roll", 9, 45.0f},
        {"in the roll, which goes on from where it stood", 3, 22.5f},
    };
    Enter("scenes_workshop");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadAgain();
        world.assets.script.ExecuteString(
            "_globals.mg_symbollock_links = 0 _globals.mg_symbollock_mitte = 2");
        cl_MGSymbolLock& lock = Start<cl_MGSymbolLock>("rollerchest.tdf");
        lock.ClickObject("co_walze_links_runter");
        Frames(c.frames);
        LoadAgain();
        const struct
        {
            const char* node;
            float degrees;
            Ogre::Quaternion rest; // as the file places it
        } rollers[] = {{"positions_ao_schlosswalze_links", c.links,
                        Node("positions_ao_schlosswalze_links").getOrientation()},
                       {"positions_ao_schlosswalze_mitte", 90.0f,
                        Node("positions_ao_schlosswalze_mitte").getOrientation()}};
        Frames(1);
        for (const auto& r : rollers)
        {
            SCOPED_TRACE(r.node);
            const Ogre::Quaternion shown =
                r.rest * Ogre::Quaternion(Ogre::Degree(r.degrees), Ogre::Vector3::UNIT_X);
            EXPECT_TRUE(Node(r.node).getOrientation().equals(shown, Ogre::Degree(0.01f)));
        }
        // The rollers' objects hang there again: the down object below the left roller (backdrop 90, 265).
        Frames(8);
        UpdateBounds();
        lock.MousePressed(90.0f / 800.0f, 265.0f / 600.0f, 0);
        EXPECT_TRUE(lock.IsRolling());
        minigames.StopMinigame();
    }
}

TEST_F(WorkshopPuzzles, AnAltarWhoseRoomIsLoadedAgainShowsItsButtonsAndDiscsAsTheyStand)
{
    const struct
    {
        const char* what;
        int frames; // from the press and the turn to the load
    } cases[] = {
        {"after the press and the turn", 16},
        {"under the press and the turn, which end where they go", 4},
    };
    Enter("scenes_altar");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadAgain();
        world.assets.script.ExecuteString("_globals.mg_table_knopf_2 = nil _globals.mg_table_wheel_1 = nil");
        cl_MGTable& table = Start<cl_MGTable>("altar.tdf");
        table.OnSceneReady("altar_table");
        table.ClickObject("co_button02");
        table.RotateDisc(1);
        Frames(c.frames);
        LoadAgain();
        Ogre::SceneNode& outer = Node("ao_AltarScheibe_aussen");
        const Ogre::Quaternion turned =
            outer.getOrientation() * Ogre::Quaternion(Ogre::Degree(40.0f), Ogre::Vector3::UNIT_Y);
        Frames(16);
        ASSERT_FALSE(table.IsAnimating());
        const auto* knopf2 = dynamic_cast<cl_AnimatedPatch*>(Scene().GetPatch("knopf2"));
        ASSERT_NE(knopf2, nullptr);
        EXPECT_EQ(knopf2->GetCurrentFrame(), 6) << "pressed";
        EXPECT_TRUE(Scene().GetPatch("knopf2_glow")->IsVisible());
        EXPECT_TRUE(outer.getOrientation().equals(turned, Ogre::Degree(0.01f)));
        // The buttons' objects hang there again: co_button02 over knopf2 (backdrop 74, 204).
        UpdateBounds();
        table.MousePressed(74.0f / 800.0f, 204.0f / 600.0f, 0);
        EXPECT_FALSE(table.CanPressButton(2)) << "pressed again";
        minigames.StopMinigame();
    }
}

TEST_F(WorkshopPuzzles, TheAltarsCylinderRisingWhenItsRoomIsLoadedAgainEndsItsRiseAndScroll)
{
    Enter("scenes_altar");
    world.assets.script.ExecuteString("_globals.mg_table_gamestate = 1");
    cl_MGTable& table = Start<cl_MGTable>("altar.tdf");
    for (int frame = 0; frame < 64 && table.GetTransitionStep() < 6; ++frame)
        Frames(1);
    ASSERT_EQ(table.GetTransitionStep(), 6) << "the buttons switched, the cylinder rises";
    Frames(4);
    LoadAgain();
    Ogre::Entity& cylinder = *Scene().FindSceneObject("ao_Spiegelzylinder");
    const Ogre::SceneNode& node = *cylinder.getParentSceneNode();
    const Ogre::Vector3 risen =
        node.getPosition() + node.getOrientation() * Ogre::Vector3(0.0f, 24.934f, 0.0f);
    Frames(16);
    ASSERT_EQ(table.GetGameState(), 2);
    EXPECT_TRUE(node.getPosition().positionEquals(risen, 0.01f));
    const Ogre::TextureUnitState& stripes =
        *cylinder.getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(0)->getTextureUnitState(0);
    EXPECT_NEAR(stripes.getTextureVScroll(), -1.0f, 0.001f) << "scrolled once round";
}

TEST_F(WorkshopPuzzles, AnAltarTurnAndPressWhoseRoomIsLoadedAgainEnd)
{
    Enter("scenes_altar");
    cl_MGTable& table = Start<cl_MGTable>("altar.tdf");
    table.OnSceneReady("altar_table");
    table.ClickObject("co_button02");
    table.RotateDisc(1);
    Frames(4);
    ASSERT_FALSE(table.CanPressButton(2));
    ASSERT_FALSE(table.CanTurnDisc(1));
    LoadAgain();
    Frames(16);
    EXPECT_TRUE(table.CanPressButton(2));
    EXPECT_TRUE(table.CanTurnDisc(1)) << "both animations ended";
}

TEST_F(WorkshopPuzzles, AnAltarWhoseRoomIsLoadedAgainShowsTheLightsItsLastEvaluationGave)
{
    const struct
    {
        int difficulty;
        const char* outer; // the discs' material: the easy difficulty lights those home from the outer one in
    } cases[] = {{0, "scheibe_an"}, {1, "scheibe_aus"}};
    Enter("scenes_altar");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.difficulty);
        // The first set of buttons pressed, the outer disc home and the middle one a step off.
        world.assets.script.ExecuteString(
            "_globals.difficulty = " + std::to_string(c.difficulty) +
            " for _, k in ipairs({2, 5, 7, 9, 10}) do _globals['mg_table_knopf_' .. k] = true end"
            " _globals.mg_table_wheel_1 = 0 _globals.mg_table_wheel_2 = 1 _globals.mg_table_wheel_3 = 0");
        cl_MGTable& table = Start<cl_MGTable>("altar.tdf");
        table.OnSceneReady("altar_table");
        LoadAgain();
        Frames(1);
        const auto material = [this](const char* object, unsigned index)
        { return Scene().FindSceneObject(object)->getSubEntity(index)->getMaterialName(); };
        EXPECT_EQ(material("ao_Spiegelzylinder", 1), "Altar_zylinder_top_glow");
        EXPECT_EQ(material("ao_AltarScheibe_aussen", 0), c.outer);
        EXPECT_EQ(material("ao_AltarScheibe_Mitte", 0), "scheibe_aus");
        EXPECT_EQ(table.GetGameState(), 0);
        minigames.StopMinigame();
    }
}
