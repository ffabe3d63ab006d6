#include "minigames/cl_MGLockpick.h"

#include "common/XmlParse.h"
#include "common/cl_Logger.h"
#include "common/cl_ScriptSystem.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"
#include "minigames/cl_MinigameManager.h"
#include "support/HallGame.h"
#include "support/LogCapture.h"
#include "support/RecycledBackdrop.h"
#include "support/SceneWindow.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <OISMouse.h>
#include <OgreSceneManager.h>
#include <tinyxml.h>

#include <memory>

namespace
{
// The demo's lock room, current already when the lock pick starts: no curtain falls, so the lock is built
// at once.
class LockInItsScene : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.Load("scenes_lock", cl_SceneLoader::QUALITY_HIGH, "lockpick.tdf"));
        m_window.scenes.CreateCurtain(&m_window.SceneManager(), m_window.Scene().GetCamera());
        TiXmlDocument document;
        document.Parse("<minigame name='chest_lock' type='lockpick' scene='scenes_lock' pinWidth='0.04'"
                       " barrierTexture='lock_barriers.png' barrierOffset='30' barrierWidth='30'"
                       " barrierHeight='300'>"
                       "<barriers background='lock_background.png' x='100' y='150' width='600' height='300'"
                       " minY='0.1' maxY='0.9' maxX='0.9'>"
                       "<barrier textureIndex='0' position='0.3' size='0.4' bottom='0.15' top='0.1'/>"
                       "</barriers></minigame>");
        m_lock.LoadFromXml(document.RootElement());
        m_patchesBefore = Patches();
    }

    size_t Patches() const { return m_window.Scene().GetActiveBackdrop()->GetPatches().size(); }
    // The room's backdrop made anew where the last recycled one lay, as a reload can.
    void RecycleBackdrop() const
    {
        cl_Scene& scene = m_window.Scene();
        scene.DestroyBackdrops();
        scene.AddBackdrop(std::make_unique<RecycledBackdrop>(800.0f, 600.0f, "default"))
            ->Init(m_window.SceneManager().getSceneNode("_game"), &m_window.SceneManager(), "", false);
        scene.ActivateBackdrop("default");
    }
    bool PinShows() const { return m_window.SceneManager().hasManualObject("mg_lockpick_pin"); }

    SceneWindow m_window{200, 150};
    cl_MGLockpick m_lock;
    size_t m_patchesBefore = 0;
};

// As a change of the quality setting in the main menu over the running game does; the backdrop's picture
// steps the game time while it is built again.
void ChangeQuality(HallGame& game)
{
    game.ChangeQuality();
}

// The lock's room read again, its backdrop without a picture: nothing steps the game time on the way.
void ReadBareRoomAgain(HallGame& /*game*/)
{
    TiXmlDocument document;
    ASSERT_TRUE(LoadXmlFile(document, QUILLMERE_BUILT_DEMO_DIR "data/chapter1/lockpick.tdf"));
    TiXmlElement* room = document.RootElement()->FirstChildElement("scene");
    TiXmlElement* backdrop = room->FirstChildElement("backdrop");
    while (backdrop->FirstChild())
        backdrop->RemoveChild(backdrop->FirstChild());
    cl_SceneManager::GetInstance()->ParseElement(room, "CHAPTERDATA", false);
}
} // namespace

TEST_F(LockInItsScene, EachRunBuildsTheLockAtOnceAndTakesItAwayAtItsEnd)
{
    for (int run = 1; run <= 2; ++run)
    {
        SCOPED_TRACE(run);
        m_lock.Start("chest_lock");
        EXPECT_EQ(Patches(), m_patchesBefore + 2) << "the lock's face and its barrier";
        EXPECT_TRUE(PinShows());
        m_window.Render();
        m_lock.End();
        EXPECT_EQ(Patches(), m_patchesBefore);
        EXPECT_FALSE(PinShows());
    }
    EXPECT_FALSE(m_window.scenes.IsChangePending()) << "no scene change was asked for";
}

TEST_F(LockInItsScene, ALockWhoseBackdropWasMadeAnewWhereItLayIsLetGo)
{
    RecycleBackdrop();
    m_lock.Start("chest_lock");
    ASSERT_TRUE(PinShows());
    RecycleBackdrop();
    EXPECT_TRUE(m_lock.Update(0.1f));
    EXPECT_TRUE(m_window.log.Contains("went with its scene", cl_Logger::LEVEL_WARNING));
    EXPECT_FALSE(PinShows());
    m_lock.MousePressed(0.5f, 0.5f, 0);
    EXPECT_FALSE(m_lock.IsGrabbed());
    m_lock.End();
    // The next run builds the lock on the backdrop made anew and takes it away again.
    m_lock.Start("chest_lock");
    EXPECT_EQ(Patches(), 2u) << "the lock's face and its barrier";
    EXPECT_TRUE(PinShows());
    m_lock.End();
    EXPECT_EQ(Patches(), 0u);
}

TEST_F(LockInItsScene, UntilItsLockIsBuiltARunTakesNoPickNotEvenTheLastRunsOne)
{
    // Played from the study: the lock's room comes behind the curtain, the study again after the end.
    ASSERT_TRUE(m_window.Load("scenes_study", cl_SceneLoader::QUALITY_HIGH));
    for (int run = 1; run <= 2; ++run)
    {
        SCOPED_TRACE(run);
        m_lock.Start("chest_lock");
        m_lock.MousePressed(0.5f, 0.5f, 0);
        EXPECT_FALSE(m_lock.IsGrabbed()) << "the curtain still falls over the study";
        ASSERT_TRUE(m_window.Load("scenes_lock", cl_SceneLoader::QUALITY_HIGH, "lockpick.tdf"));
        m_lock.NotifyFadedToBlack();
        EXPECT_TRUE(PinShows());
        m_lock.MousePressed(0.5f, 0.5f, 0);
        EXPECT_TRUE(m_lock.IsGrabbed()) << "the lock is built";
        m_lock.MouseReleased(0.5f, 0.5f, 0);
        m_lock.End();
        ASSERT_TRUE(m_window.Load("scenes_study", cl_SceneLoader::QUALITY_HIGH));
    }
}

TEST(LockPickInTheGame, ALockThatWentWithItsSceneIsLetGoAndNoPickIsTakenAfter)
{
    const struct
    {
        const char* what;
        void (*loadAgain)(HallGame&);
    } cases[] = {
        {"the quality changed", ChangeQuality},
        {"the room read again", ReadBareRoomAgain},
    };
    HallGame game;
    LogCapture log;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        log.Clear();
        cl_MinigameManager& minigames = *cl_MinigameManager::GetInstance();
        minigames.StartMinigame("chest_lock", nullptr);
        game.Frames(60);
        const cl_SceneManager& scenes = *cl_SceneManager::GetInstance();
        ASSERT_EQ(scenes.GetCurrentSceneName(), "scenes_lock");
        const Ogre::SceneManager& sceneManager = *scenes.GetOgreSceneManager();
        ASSERT_TRUE(sceneManager.hasManualObject(cl_MGLockpick::PIN_NAME)) << "the lock is built";

        c.loadAgain(game);
        // Taken and pushed right away, before another frame.
        auto& lock = dynamic_cast<cl_MGLockpick&>(*minigames.GetCurrentMinigame());
        lock.MousePressed(0.5f, 0.5f, 0);
        OIS::MouseState pushed;
        pushed.width = 800;
        pushed.height = 600;
        pushed.X.rel = 40;
        cl_GUISystem::GetInstance()->MouseMoved(OIS::MouseEvent(nullptr, pushed));
        game.Frames(1);

        EXPECT_TRUE(log.Contains("went with its scene", cl_Logger::LEVEL_WARNING));
        EXPECT_FALSE(lock.IsGrabbed());
        EXPECT_FALSE(lock.GetPin().IsBegun()) << "no pick is taken for the rest of the run";
        EXPECT_FALSE(sceneManager.hasManualObject(cl_MGLockpick::PIN_NAME)) << "no pick over a lock gone";
        minigames.StopMinigame();
        game.Frames(60);
        EXPECT_EQ(scenes.GetCurrentSceneName(), "scenes_tower") << "the run ends as ever";
    }
}

TEST(LockPickInTheGame, AGameClosingOverTheLockBuildsNoSceneAndLeavesNoChangePending)
{
    const struct
    {
        const char* what;
        bool black; // the author's ending faded the picture out first
        void (*close)(cl_GameComponents& hub);
        size_t scenesBuilt;
    } closings[] = {
        {"a chapter start behind a black curtain", true,
         [](cl_GameComponents& hub) { hub.RequestChapterStart("chapter1", 0); }, 1},
        {"a game over over the lock in view", false, [](cl_GameComponents& hub) { hub.RequestGameOver(); },
         0},
        {"a game over behind a black curtain", true, [](cl_GameComponents& hub) { hub.RequestGameOver(); },
         0},
    };
    HallGame game;
    LogCapture log;
    cl_MinigameManager& minigames = *cl_MinigameManager::GetInstance();
    cl_SceneManager& scenes = *cl_SceneManager::GetInstance();
    for (const auto& c : closings)
    {
        SCOPED_TRACE(c.what);
        if (!scenes.HasLoadedScene()) // after a game over: a new game
        {
            cl_ScriptSystem::GetInstance()->ExecuteString("sendcmd('game', 'StartChapter', 'chapter1')");
            game.Frames(1);
        }
        minigames.StartMinigame("chest_lock", nullptr);
        game.Frames(90);
        ASSERT_EQ(scenes.GetCurrentSceneName(), "scenes_lock");
        if (c.black)
            scenes.FadeToBlack(0.0f);
        log.Clear();
        c.close(*cl_GameComponents::GetInstance());
        game.Frames(1);
        EXPECT_FALSE(minigames.IsMinigameActive());
        size_t built = 0;
        for (const LogCapture::Line& line : log.Lines())
            built += line.text.find("Loading Scene took") != std::string::npos ? 1 : 0;
        EXPECT_EQ(built, c.scenesBuilt)
            << "the hall the lock was started from is not built for the closing game";
        EXPECT_FALSE(scenes.IsChangePending()) << "no way back is left for the next game";
    }

    // A chapter start whose new game cannot be read closes nothing: the game the menu goes back to is the
    // lock as it was, not the lock's room with no lock to pick and no way out.
    cl_ScriptSystem::GetInstance()->ExecuteString("sendcmd('game', 'StartChapter', 'chapter1')");
    game.Frames(1);
    minigames.StartMinigame("chest_lock", nullptr);
    game.Frames(90);
    ASSERT_EQ(scenes.GetCurrentSceneName(), "scenes_lock");
    WriteTextFile("pimb/chapter1/gamestate.xml", "<gamestate>");
    log.Clear();
    cl_GameComponents::GetInstance()->RequestChapterStart("chapter1", 0);
    game.Frames(1);
    EXPECT_TRUE(log.Contains("chapter1/gamestate.xml", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(minigames.IsMinigameActive()) << "the lock still runs for the game the menu goes back to";
    EXPECT_EQ(scenes.GetCurrentSceneName(), "scenes_lock");
}

TEST(LockPickInTheGame, APickLetGoShowsThePointerThatTellsWhatAPressWhereItStandsDoes)
{
    // The pointer moves on unseen while the pick is held: it may come back anywhere, the border too.
    const struct
    {
        const char* where;
        float x, y;
        bool leave;
        bool use;
    } releases[] = {{"in the border", 0.97f, 0.5f, true, false}, {"over the lock", 0.5f, 0.5f, false, true}};
    HallGame game;
    cl_MinigameManager& minigames = *cl_MinigameManager::GetInstance();
    minigames.StartMinigame("chest_lock", nullptr);
    game.Frames(60);
    auto& lock = dynamic_cast<cl_MGLockpick&>(*minigames.GetCurrentMinigame());
    const cl_IngameMenu& menu = cl_GUISystem::GetInstance()->GetIngameMenu();
    for (const auto& r : releases)
    {
        SCOPED_TRACE(r.where);
        lock.MousePressed(0.5f, 0.5f, 0);
        ASSERT_TRUE(lock.IsGrabbed());
        lock.MouseReleased(r.x, r.y, 0);
        EXPECT_EQ(menu.m_pointerFlags.leave, r.leave);
        EXPECT_EQ(menu.m_pointerFlags.use, r.use);
    }
    minigames.StopMinigame();
}

TEST(LockPickInTheGame, ALockThatGoesUnderAHeldPickShowsThePointerForWhereItStands)
{
    // The pointer moved on unseen while the pick was held; once the lock is gone a press does nothing but
    // in the border, and its look says so before the next move.
    const struct
    {
        const char* where;
        int x;
        bool leave;
    } pointers[] = {{"in the border", 776, true}, {"over where the lock was", 400, false}};
    HallGame game;
    cl_MinigameManager& minigames = *cl_MinigameManager::GetInstance();
    const cl_IngameMenu& menu = cl_GUISystem::GetInstance()->GetIngameMenu();
    for (const auto& p : pointers)
    {
        SCOPED_TRACE(p.where);
        minigames.StartMinigame("chest_lock", nullptr);
        game.Frames(60);
        auto& lock = dynamic_cast<cl_MGLockpick&>(*minigames.GetCurrentMinigame());
        lock.MousePressed(0.5f, 0.5f, 0);
        ASSERT_TRUE(lock.IsGrabbed());
        OIS::MouseState state;
        state.width = 800;
        state.height = 600;
        state.X.abs = p.x;
        state.Y.abs = 300;
        cl_GUISystem::GetInstance()->MouseMoved(OIS::MouseEvent(nullptr, state));
        game.ChangeQuality();
        game.Frames(1);
        ASSERT_FALSE(lock.IsGrabbed());
        EXPECT_EQ(menu.m_pointerFlags.leave, p.leave);
        EXPECT_FALSE(menu.m_pointerFlags.use) << "no pick can be taken";
        minigames.StopMinigame();
        game.Frames(60);
    }
}

TEST(LockPickInTheGame, ThePointerOverTheLockOffersThePickOnlyOnceAPressWouldTakeIt)
{
    // Started from the tower: the curtain falls over it before the lock's room is built behind it.
    HallGame game;
    cl_MinigameManager& minigames = *cl_MinigameManager::GetInstance();
    const cl_IngameMenu& menu = cl_GUISystem::GetInstance()->GetIngameMenu();
    game.Frames(60); // the hall in full view
    minigames.StartMinigame("chest_lock", nullptr);
    auto& lock = dynamic_cast<cl_MGLockpick&>(*minigames.GetCurrentMinigame());
    OIS::MouseState state;
    state.width = 800;
    state.height = 600;
    state.X.abs = 400;
    state.Y.abs = 300;
    cl_GUISystem::GetInstance()->MouseMoved(OIS::MouseEvent(nullptr, state));
    ASSERT_EQ(cl_SceneManager::GetInstance()->GetLoadedScene()->GetId(), "scenes_tower");
    EXPECT_FALSE(menu.m_pointerFlags.use) << "the curtain still falls";
    lock.MousePressed(0.5f, 0.5f, 0);
    EXPECT_FALSE(lock.IsGrabbed());

    game.Frames(60);
    ASSERT_EQ(cl_SceneManager::GetInstance()->GetLoadedScene()->GetId(), "scenes_lock");
    EXPECT_TRUE(menu.m_pointerFlags.use) << "the lock is built under the pointer that has not moved";
    lock.MousePressed(0.5f, 0.5f, 0);
    EXPECT_TRUE(lock.IsGrabbed());
    lock.MouseReleased(0.5f, 0.5f, 0);
    minigames.StopMinigame();
}
