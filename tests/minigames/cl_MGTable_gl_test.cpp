#include "minigames/cl_MGTable.h"

#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/scene/cl_Scene.h"
#include "minigames/cl_MinigameManager.h"
#include "support/SceneWindow.h"

#include <OgreEntity.h>
#include <OgreMaterial.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using WindowColour = SceneWindow::Colour;

const int TABLE_WIDTH = 400;
const int TABLE_HEIGHT = 300;
const float TABLE_FRAME = 0.0625f;

const WindowColour DARK_DISC{70, 70, 90};
const WindowColour DARK_NOTCH{200, 200, 220};
const WindowColour LIT_DISC{230, 190, 60};
const WindowColour RELEASED{60, 20, 20};
const WindowColour HALF_WAY{150, 20, 20};
const WindowColour PRESSED{240, 20, 20};

// The demo's altar table in its scene on a 400 x 300 window (half a pixel per backdrop unit), configured
// from the demo's altar.tdf and run by a minigame manager without a starting logic (and without the candle
// holder, which only the second stage asks about).
class AltarWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.Load("scenes_altar", cl_SceneLoader::QUALITY_HIGH, "altar.tdf"));
        m_window.script.ExecuteString("_globals.difficulty = 0");
        m_window.camera.ActivateShot("default");
        TiXmlDocument document(QUILLMERE_BUILT_DEMO_DIR "data/chapter1/altar.tdf");
        ASSERT_TRUE(document.LoadFile());
        auto table = std::make_unique<cl_MGTable>();
        table->LoadFromXml(document.RootElement()->FirstChildElement("minigame"));
        m_table = table.get();
        m_minigames.ReplaceMinigame("altar_table", std::move(table));
        m_minigames.StartMinigame("altar_table", nullptr);
        m_table->OnSceneReady("altar_table");
        Render();
    }

    // Game time for the table and the scene's patches, then a frame.
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            m_window.gameTime.Update(TABLE_FRAME);
        Render();
    }
    void Render()
    {
        m_window.SceneManager().getRootSceneNode()->_update(true, false);
        m_window.Render();
    }
    // The table left and started again in its scene, which stays current, with Lua in that stage.
    void StartAgain(int stage)
    {
        m_minigames.StopMinigame();
        m_window.script.ExecuteString("_globals.mg_table_gamestate = " + std::to_string(stage));
        m_minigames.StartMinigame("altar_table", nullptr);
    }
    WindowColour AtBackdrop(int x, int y) const { return m_window.At(x / 2, y / 2); }
    void Press(int x, int y) { m_table->MousePressed(x / 800.0f, y / 600.0f, 0); }
    // How many lines logged so far hold the text.
    long LinesAbout(const std::string& text) const
    {
        const std::vector<LogCapture::Line>& lines = m_window.log.Lines();
        return std::count_if(lines.begin(), lines.end(),
                             [&text](const LogCapture::Line& line)
                             { return line.text.find(text) != std::string::npos; });
    }

    SceneWindow m_window{TABLE_WIDTH, TABLE_HEIGHT};
    cl_MinigameManager m_minigames;
    cl_MGTable* m_table = nullptr;
};
} // namespace

TEST_F(AltarWindow, APressedButtonShowsItsPressedFrameAndTheDiscsLightUpAtTheTransition)
{
    // Buttons 2 (left, second row) and 7 (right, second row) released, the discs dark.
    EXPECT_TRUE(SceneWindow::Near(AtBackdrop(74, 204), RELEASED));
    EXPECT_TRUE(SceneWindow::Near(AtBackdrop(726, 204), RELEASED));
    EXPECT_TRUE(SceneWindow::Near(AtBackdrop(240, 300), DARK_DISC));

    // The first set through the buttons' click objects: 2, 5, 7, 9, 10.
    for (const auto& at : {std::pair{74, 204}, {74, 504}, {726, 204}, {726, 404}, {726, 504}})
        Press(at.first, at.second);
    // Seven frames a second: frame 3 after half a second, 6 (pressed) after 6/7 s.
    Frames(8);
    EXPECT_TRUE(SceneWindow::Near(AtBackdrop(74, 204), HALF_WAY));
    EXPECT_EQ(m_table->GetGameState(), 0);
    Frames(8);
    EXPECT_TRUE(SceneWindow::Near(AtBackdrop(74, 204), PRESSED));
    // Every disc home: the discs light up and the transition begins.
    EXPECT_EQ(m_table->GetGameState(), 1);
    EXPECT_TRUE(SceneWindow::Near(AtBackdrop(240, 300), LIT_DISC));
    for (const LogCapture::Line& line : m_window.log.Lines())
    {
        if (line.level & cl_Logger::LEVEL_ERROR)
            ADD_FAILURE() << line.text;
    }
}

TEST_F(AltarWindow, AButtonPatchThatCannotPlayToItsPressedFrameEndsAtItsEndAndIsLogged)
{
    const struct
    {
        const char* patch;
        int frames;
        float duration;
    } broken[] = {
        {"knopf2", 4, 32.0f}, // the pressed frame 6 lies past the strip
        {"knopf5", 16, 0.0f}, // no time to play in
    };
    for (const auto& b : broken)
    {
        auto* patch = dynamic_cast<cl_AnimatedPatch*>(m_window.Scene().GetPatch(b.patch));
        ASSERT_NE(patch, nullptr) << b.patch;
        patch->SetFrameLayout(b.frames, 4);
        patch->SetDuration(b.duration);
    }
    // The first set: the transition still comes, once the short strip has played through its 32 units.
    for (const auto& at : {std::pair{74, 204}, {74, 504}, {726, 204}, {726, 404}, {726, 504}})
        Press(at.first, at.second);
    Frames(40);
    EXPECT_EQ(m_table->GetGameState(), 1);
    for (const auto& b : broken)
        EXPECT_TRUE(m_window.log.Contains(std::string("'") + b.patch + "'", cl_Logger::LEVEL_WARNING))
            << b.patch;
}

TEST_F(AltarWindow, AMissingButtonPatchIsLoggedOnceEachTimeTheTableIsShown)
{
    // The author reads one line about it, not one for every press of that button.
    m_window.Scene().AddPatch("knopf2", nullptr);
    m_window.log.Clear();
    StartAgain(0);
    for (int press = 0; press < 3; ++press)
    {
        Press(74, 204);
        Frames(16);
    }
    EXPECT_EQ(LinesAbout("'knopf2'"), 1);
    StartAgain(0);
    EXPECT_EQ(LinesAbout("'knopf2'"), 2);
}

TEST_F(AltarWindow, AButtonPatchTooShortIsLoggedOnceEachTimeTheTableIsShown)
{
    // Its pressed frame 6 lies past the strip: one line tells it, not one for every press that goes there.
    auto& patch = dynamic_cast<cl_AnimatedPatch&>(*m_window.Scene().GetPatch("knopf5"));
    patch.SetFrameLayout(4, 4);
    patch.SetDuration(32.0f);
    const auto pressTwice = [this]
    {
        // Whether the button was up or down, one of the two presses goes to the pressed frame.
        for (int press = 0; press < 2; ++press)
        {
            Press(74, 504);
            Frames(40);
        }
    };
    m_window.log.Clear();
    StartAgain(0);
    pressTwice();
    pressTwice();
    EXPECT_EQ(LinesAbout("'knopf5'"), 1);
    StartAgain(0);
    pressTwice();
    EXPECT_EQ(LinesAbout("'knopf5'"), 2);
}

TEST_F(AltarWindow, EveryWarningAboutAWrongTableNamesIt)
{
    // A game may hold two tables: the author must tell which one is wrong.
    const struct
    {
        const char* what;
        const char* fault; // the text the warning quotes from the wrong data
        std::function<void()> make;
    } cases[] = {
        {"a button patch missing", "'knopf2'",
         [this]
         {
             m_window.Scene().AddPatch("knopf2", nullptr);
             Press(74, 204);
         }},
        {"a button patch too short", "'knopf5'",
         [this]
         {
             dynamic_cast<cl_AnimatedPatch&>(*m_window.Scene().GetPatch("knopf5")).SetFrameLayout(4, 4);
             Press(74, 504);
         }},
        {"a disc count off the steps", "mg_table_wheel_1 = -1",
         [this]
         {
             m_window.script.ExecuteString("_globals.mg_table_wheel_1 = -1");
             StartAgain(0);
         }},
        {"a material missing", "'Altar_zylinder_top_glow'",
         [this]
         {
             Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
             materials.remove(materials.getByName("Altar_zylinder_top_glow"));
             StartAgain(1);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_window.log.Clear();
        c.make();
        const std::vector<LogCapture::Line>& lines = m_window.log.Lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&c](const LogCapture::Line& line)
                                {
                                    return line.level == cl_Logger::LEVEL_WARNING &&
                                           line.text.find(c.fault) != std::string::npos &&
                                           line.text.find("'altar_table'") != std::string::npos;
                                }));
    }
}

TEST_F(AltarWindow, StartedAgainInItsSceneTheTableTurnsTheDiscsAsFarAsLuaSaysOnly)
{
    // The scene is current: each start sets the table up in it at once.
    m_window.script.ExecuteString("_globals.mg_table_wheel_1 = 2");
    std::vector<int> notches[2];
    for (std::vector<int>& seen : notches)
    {
        m_minigames.StopMinigame();
        m_minigames.StartMinigame("altar_table", nullptr);
        Render();
        seen = m_window.Extent(DARK_NOTCH);
    }
    ASSERT_GE(notches[0][2], 0) << "no notch seen";
    EXPECT_EQ(notches[1], notches[0]);
}

TEST_F(AltarWindow, ComingBackAfterTheFirstStageShowsTheDiscsLitAndTheCylinderTopGlowingAsTheyWereLeft)
{
    const WindowColour glowingTop{200, 240, 255};
    // Left while the transition ran, and left in the second stage.
    for (const int stage : {1, 2})
    {
        // First the plain table of the first stage: dark discs, a plain top.
        StartAgain(0);
        StartAgain(stage);
        // The candle holder this window lacks would keep the cylinder on the table.
        m_window.Scene().FindSceneObject("ao_Spiegelzylinder")->setVisible(true);
        Render();
        EXPECT_TRUE(SceneWindow::Near(AtBackdrop(240, 300), LIT_DISC)) << "stage " << stage;
        EXPECT_TRUE(SceneWindow::Near(AtBackdrop(400, 300), glowingTop)) << "stage " << stage;
    }
}

TEST_F(AltarWindow, TheCylinderStripesComeBackWhereTheStageHasThemThoughARiseWasCutShort)
{
    // The side's material outlives the table's scene, and with it any scroll left half way.
    Ogre::Entity* cylinder = m_window.Scene().FindSceneObject("ao_Spiegelzylinder");
    ASSERT_NE(cylinder, nullptr);
    const Ogre::TextureUnitState* stripes =
        cylinder->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(0)->getTextureUnitState(0);
    StartAgain(1);
    for (int frame = 0; frame < 100 && m_table->GetTransitionStep() < 6; ++frame)
        Frames(1);
    ASSERT_EQ(m_table->GetTransitionStep(), 6) << "the cylinder rises";
    Frames(8);
    ASSERT_NE(stripes->getTextureVScroll(), 0.0f);

    const struct
    {
        int stage;
        float u;
    } cases[] = {{1, 0.0f}, {0, 0.0f}, {2, 4.0f / 9.0f}};
    m_window.script.ExecuteString("_globals.mg_table_wheels = 4");
    for (const auto& c : cases)
    {
        StartAgain(c.stage);
        EXPECT_FLOAT_EQ(stripes->getTextureUScroll(), c.u) << "stage " << c.stage;
        EXPECT_FLOAT_EQ(stripes->getTextureVScroll(), 0.0f) << "stage " << c.stage;
    }
}
