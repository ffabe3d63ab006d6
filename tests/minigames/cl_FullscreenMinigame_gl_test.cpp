/*
 * Starts minigames in a running game and checks that their end gives back what they took over:
 * camera, in-game menu, time flow and current scene. The fixture holds a HallGame and reaches the
 * managers as singletons; Frames lets the game work off what a call has only requested. The
 * fullscreen tests look for a scene manager named after the minigame, while the scene test puts a
 * SceneProbe into the manager and follows the change of scene there and back. Mode and minigame
 * both bear on the default time group, so the order of starting, stopping and SetMode decides the
 * expected flow.
 */
#include "minigames/cl_FullscreenMinigame.h"

#include "TarqApp.h"
#include "common/cl_GameTime.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"
#include "minigames/cl_MinigameManager.h"
#include "minigames/cl_SceneMinigame.h"
#include "support/HallGame.h"

#include <OgreRoot.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Pressed as a key other than cl_Minigame::KEY_ESCAPE, which has to leave the minigame running.
constexpr int KEY_SPACE = 57;

// A scene minigame that notes when its scene is ready.
class SceneProbe final : public cl_SceneMinigame
{
public:
    // Keeps a reference, so the vector has to outlive the last scene reported to this probe.
    explicit SceneProbe(std::vector<std::string>& seen) : m_seen(seen) {}
    void OnSceneReady(const std::string& name) override
    {
        // The current scene is noted beside the reported name, so an entry also proves that the
        // change was already made when the call came.
        m_seen.push_back(name + " ready in " + cl_SceneManager::GetInstance()->GetCurrentSceneName());
    }

private:
    std::vector<std::string>& m_seen;
};

// The demo's chapter 1 started as a new game, in the tower hall, in the game mode.
class MinigamesInTheGame : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(Scenes().GetCurrentSceneName(), "scenes_tower"); }

    void Frames(int count) { m_hall.Frames(count); }
    // Draws frames until the condition holds, at most ten seconds of game time; whether it held.
    template <typename Condition> bool FramesUntil(Condition condition)
    {
        // 300 frames at thirty a second. The condition is asked before each frame, so one that
        // already holds draws none; it is asked again for the result and must not change anything
        // itself.
        for (int frame = 0; frame < 300 && !condition(); ++frame)
            Frames(1);
        return condition();
    }
    static cl_SceneManager& Scenes() { return *cl_SceneManager::GetInstance(); }
    static cl_MinigameManager& Minigames() { return *cl_MinigameManager::GetInstance(); }
    static cl_IngameMenu& Menu() { return cl_GUISystem::GetInstance()->GetIngameMenu(); }
    static float DefaultFlow() { return cl_GameTime::GetInstance()->GetTimeGroup("default").timeFlow; }

    HallGame m_hall;
};

TEST_F(MinigamesInTheGame, AFullscreenMinigameGivesBackTheCameraTheMenuAndTheGamesTimeFlow)
{
    for (const bool menuShown : {true, false})
    {
        SCOPED_TRACE(menuShown ? "menu shown" : "menu hidden");
        if (menuShown)
            Menu().Show();
        else
            Menu().Hide();
        // Neither 0 nor 1, so a minigame that gave back a fixed flow instead of the one it found
        // would be noticed.
        cl_GameTime::GetInstance()->GetTimeGroup("default").timeFlow = 0.5f;
        Ogre::Camera* game = m_hall.App().GetCamera();

        Minigames().StartMinigame("nowhere", nullptr);
        Frames(1);
        EXPECT_EQ(m_hall.App().GetCamera()->getName(), "MinigameCam_nowhere");
        EXPECT_TRUE(m_hall.App().GetRoot()->hasSceneManager("minigame_nowhere"));
        EXPECT_FALSE(Menu().IsShown());
        // Changed while the minigame runs: the 0.5 from before the start has to come back, not
        // this later value.
        cl_GameTime::GetInstance()->GetTimeGroup("default").timeFlow = 0.25f;

        Minigames().StopMinigame();
        Frames(1);
        EXPECT_EQ(m_hall.App().GetCamera(), game);
        EXPECT_FALSE(m_hall.App().GetRoot()->hasSceneManager("minigame_nowhere"));
        EXPECT_EQ(Menu().IsShown(), menuShown);
        EXPECT_EQ(DefaultFlow(), 0.5f);
    }
}

TEST_F(MinigamesInTheGame, AFullscreenMinigameEndedBehindTheMainMenuLeavesTheGamesTimeStill)
{
    Minigames().StartMinigame("nowhere", nullptr);
    Frames(1);
    m_hall.App().SetMode(TarqApp::MODE_MAINMENU);
    Frames(1);
    EXPECT_EQ(DefaultFlow(), 0.0f);
    // The minigame began at flow 1. Giving that back now would set the game going while the menu
    // is still up; only the change to MODE_INGAME may do so.
    Minigames().StopMinigame();
    EXPECT_EQ(DefaultFlow(), 0.0f) << "the game runs on behind the menu";
    m_hall.App().SetMode(TarqApp::MODE_INGAME);
    EXPECT_EQ(DefaultFlow(), 1.0f);
}

// A load's chapter starts its charts while the game stands still, and a chart may start a minigame then.
TEST_F(MinigamesInTheGame, AFullscreenMinigameSetUpWhileTheGameStoodStillLeavesThePlayedGameRunning)
{
    for (const int stillMode : {TarqApp::MODE_LOADING, TarqApp::MODE_MAINMENU})
    {
        SCOPED_TRACE(stillMode);
        m_hall.App().SetMode(stillMode);
        ASSERT_EQ(DefaultFlow(), 0.0f);
        // Started at flow 0. By the time it stops, the mode has set the game going, so handing
        // back the 0 found here would freeze it.
        Minigames().StartMinigame("nowhere", nullptr);
        m_hall.App().SetMode(TarqApp::MODE_INGAME);
        Frames(1);

        Minigames().StopMinigame();
        EXPECT_EQ(DefaultFlow(), 1.0f) << "the game stays frozen";
    }
}

// The empty screen standing in for a minigame the data lacks would otherwise hold the player for good: the
// game's Escape does nothing while a minigame runs.
TEST_F(MinigamesInTheGame, EasyAndTheStandInForAMissingMinigameEndOnEscapeAtTheNextFrameWithTheirScene)
{
    for (const std::string name : {"easy", "nowhere"})
    {
        SCOPED_TRACE(name);
        Minigames().StartMinigame(name, nullptr);
        Frames(2);
        Minigames().GetCurrentMinigame()->KeyPressed(KEY_SPACE);
        Frames(2);
        ASSERT_TRUE(Minigames().IsMinigameActive()) << "only Escape ends it";
        Minigames().GetCurrentMinigame()->KeyPressed(cl_Minigame::KEY_ESCAPE);
        // The key alone does not end the minigame; the frame that follows does.
        EXPECT_TRUE(Minigames().IsMinigameActive());
        Frames(1);
        EXPECT_FALSE(Minigames().IsMinigameActive());
        EXPECT_FALSE(m_hall.App().GetRoot()->hasSceneManager("minigame_" + name));
    }
}

TEST_F(MinigamesInTheGame, ASceneMinigameGoesToItsSceneBehindTheCurtainAndBack)
{
    const struct
    {
        const char* name;
        const char* scene;
        bool stopAtOnce; // stopped before the curtain is black
        // What the probe has noted by the end: nothing when the tower hall is already the wanted
        // scene, as no change takes place.
        std::vector<std::string> seen;
        const char* sceneWhileRunning;
    } cases[] = {
        {"another scene", "scenes_yard", false, {"puzzle ready in scenes_yard"}, "scenes_yard"},
        {"the same scene", "scenes_tower", false, {}, "scenes_tower"},
        // Ended before black, it never builds in the scene the curtain brings.
        {"stopped before black", "scenes_yard", true, {}, "scenes_tower"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        auto probe = std::make_unique<SceneProbe>(seen);
        TiXmlElement element("minigame");
        element.SetAttribute("scene", c.scene);
        probe->LoadFromXml(&element);
        Minigames().ReplaceMinigame("puzzle", std::move(probe));

        Minigames().StartMinigame("puzzle", nullptr);
        if (c.stopAtOnce)
            Minigames().StopMinigame();
        else
            EXPECT_TRUE(FramesUntil([&] { return !Scenes().IsChangePending(); }));
        // After an early stop the curtain may still be moving, so the scene is settled only once
        // no change is pending. In the other cases this holds already and draws no frame.
        EXPECT_TRUE(FramesUntil([&] { return !Scenes().IsChangePending(); }));
        // A second more, in which a belated change of scene or a late call to the probe would
        // show.
        Frames(30);
        EXPECT_EQ(Scenes().GetCurrentSceneName(), c.sceneWhileRunning);

        // In the early case the minigame has been stopped before; a second stop must leave the
        // scene and the notes as they are.
        Minigames().StopMinigame();
        EXPECT_TRUE(FramesUntil([&] { return !Scenes().IsChangePending(); }));
        Frames(30);
        EXPECT_EQ(Scenes().GetCurrentSceneName(), "scenes_tower");
        EXPECT_EQ(seen, c.seen);
    }
}
} // namespace
