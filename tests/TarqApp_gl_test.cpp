#include "TarqApp.h"

#include "assets/cl_Asset.h"
#include "assets/cl_AssetLogic.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_SpokentextAsset.h"
#include "assets/cl_SpokentextPool.h"
#include "assets/sequences/cl_SeqAction.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "common/cl_Argument.h"
#include "common/cl_Config.h"
#include "common/cl_GameTime.h"
#include "common/cl_Logger.h"
#include "common/cl_ScriptSystem.h"
#include "common/cl_TarqdataLoader.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_SaveGameManager.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_FocusTargetControl.h"
#include "gui/cl_GUISystem.h"
#include "platform/Desktop.h"
#include "platform/particles/ParticleSystemManager.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"
#include "sound/cl_SoundPool.h"
#include "support/DemoWorkingFolder.h"
#include "support/LoadedLibraries.h"
#include "support/LogCapture.h"
#include "support/Recording.h"

#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreViewport.h>
#include <boost/filesystem/operations.hpp>

#include <X11/Xlib.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// The real application with its set-up steps in reach of the test, and a frame listener of the test's own
// that sends "quit" from Lua in the frame it is told to.
class TestedApp : public TarqApp
{
public:
    using TarqApp::setup;

    struct QuitInFrame : Ogre::FrameListener
    {
        bool frameStarted(const Ogre::FrameEvent&) override
        {
            if (++started == quitFrame)
                cl_ScriptSystem::GetInstance()->ExecuteString("sendcmd('tarq', 'quit')");
            return true;
        }
        int quitFrame = 0;
        int started = 0;
    };

    ~TestedApp() override
    {
        if (m_root)
            m_root->removeFrameListener(&m_frames);
    }

    QuitInFrame m_frames;

protected:
    void createScene() override
    {
        TarqApp::createScene();
        m_root->addFrameListener(&m_frames);
    }
};

// The demo game as the build lays it out, as working folder, with HOME in a temporary folder; without its
// splash screens, so that it starts at the main menu and ends when asked.
class StartedGame : public testing::Test
{
protected:
    StartedGame() { m_game.LeaveOutSplashScreens(); }
    void Start()
    {
        m_app = std::make_unique<TestedApp>();
        m_log = std::make_unique<LogCapture>();
        ASSERT_TRUE(m_app->setup());
        KeepLoadedLibraries();
    }
    void TearDown() override
    {
        m_log.reset();
        m_app.reset();
    }

    std::string UserFile(const std::string& name) const { return ReadTextFile(m_game.UserFile(name)); }

    // The video mode in the user's OGRE settings without blanks: OGRE pads a narrow one (" 800 x  640").
    std::string SavedVideoMode() const
    {
        const std::string config = UserFile("ogre.cfg");
        const std::string key = "Video Mode=";
        const size_t start = config.find(key);
        std::string mode;
        for (size_t at = start == std::string::npos ? config.size() : start + key.size();
             at < config.size() && config[at] != '\n'; ++at)
        {
            if (config[at] != ' ')
                mode += config[at];
        }
        return mode;
    }

    // The title the X server shows for the window.
    static std::string WindowTitle(Ogre::RenderWindow& window)
    {
        unsigned long id = 0;
        window.getCustomAttribute("WINDOW", &id);
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return "(no display)";
        char* name = nullptr;
        std::string title = XFetchName(display, id, &name) && name ? name : "";
        if (name)
            XFree(name);
        XCloseDisplay(display);
        return title;
    }

    DemoWorkingFolder m_game{QUILLMERE_BUILT_DEMO_DIR};
    std::unique_ptr<TestedApp> m_app;
    std::unique_ptr<LogCapture> m_log;
};

TEST_F(StartedGame, OpensItsWindowOnTheMainMenu)
{
    Start();
    Ogre::RenderWindow& window = *m_app->GetWindow();
    EXPECT_EQ(WindowTitle(window), "The Quillmere");
    EXPECT_TRUE(window.isFullScreen());

    // A first start: the desktop's mode, full screen, written to the user folder with OGRE's log.
    const platform::ScreenSize desktop = platform::DesktopSize();
    const std::string ogreConfig = UserFile("ogre.cfg");
    EXPECT_NE(ogreConfig.find("Render System=OpenGL Rendering Subsystem"), std::string::npos) << ogreConfig;
    EXPECT_NE(ogreConfig.find("Full Screen=Yes"), std::string::npos) << ogreConfig;
    EXPECT_EQ(SavedVideoMode(), std::to_string(desktop.width) + "x" + std::to_string(desktop.height))
        << ogreConfig;
    EXPECT_NE(UserFile("welk.log").find("Finished loading resource group GAMEDATA"), std::string::npos);

    EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_MAINMENU);
    EXPECT_TRUE(cl_GUISystem::GetInstance()->GetMainMenu().IsShown());
    EXPECT_EQ(cl_Sound::GetInstance()->GetMixer().GetCurrentMusicName(), "artefaktthema");
    // The data files of the groups were read while they were initialised.
    std::vector<std::string> chapters;
    cl_TarqdataLoader::GetInstance()->GetChapterIds(chapters);
    EXPECT_EQ(chapters, std::vector<std::string>{"chapter1"});

    ASSERT_EQ(window.getNumViewports(), 1u);
    Ogre::Viewport& viewport = *window.getViewport(0);
    EXPECT_EQ(viewport.getZOrder(), 0);
    EXPECT_EQ(viewport.getActualWidth(), static_cast<int>(window.getWidth()));
    EXPECT_EQ(viewport.getActualHeight(), static_cast<int>(window.getHeight()));
    EXPECT_EQ(viewport.getBackgroundColour(), Ogre::ColourValue::Black);
    // The main menu shows its book through its own camera; the game's comes back when the game starts.
    EXPECT_EQ(viewport.getCamera()->getName(), "MenuCam");
    EXPECT_EQ(viewport.getCamera(), m_app->GetCamera());
    ASSERT_NE(m_app->GetPreviousCamera(), nullptr);
    Ogre::Camera& camera = *m_app->GetPreviousCamera();
    EXPECT_EQ(camera.getName(), "LocationCam");
    EXPECT_FLOAT_EQ(camera.getFOVy().valueDegrees(), 33.75f);
    EXPECT_FLOAT_EQ(camera.getNearClipDistance(), 5.0f);
    EXPECT_EQ(camera.getDerivedPosition(), Ogre::Vector3(0, 0, 1));
    EXPECT_TRUE(camera.getDerivedDirection().positionEquals(Ogre::Vector3(0, 0, -1)));

    // The game's particle emitter is there, and the demo's particle scripts were read with GAMEDATA.
    const particles::ParticleSystemManager& library = particles::ParticleSystemManager::getSingleton();
    EXPECT_NE(library.getEmitterFactory("Entity"), nullptr);
    EXPECT_NE(library.getSystemTemplate("Demo/TorchFire"), nullptr);
    EXPECT_NE(library.getSystemTemplate("Demo/DoorDust"), nullptr);
    EXPECT_FALSE(m_log->Contains("effects.psys"));

    cl_GameTime& time = *cl_GameTime::GetInstance();
    EXPECT_EQ(time.GetTimeGroup("default").maxCap, 1.0f);
    EXPECT_EQ(time.GetTimeGroup("gui").maxCap, 0.1f);
    EXPECT_EQ(time.GetTimeGroup("fx").maxCap, 0.2f);
}

TEST_F(StartedGame, QuitFromLuaEndsTheLoopAtTheEndOfThatFrame)
{
    // Without "fpscap" the loop repairs it to 100 and saves the settings before the first frame.
    const std::string config = m_game.PathOf("config.xml");
    std::string text = ReadTextFile(config);
    text.erase(text.find("    <fpscap>"), std::string("    <fpscap>60</fpscap>\n").size());
    WriteTextFile(config, text);

    m_app = std::make_unique<TestedApp>();
    m_app->m_frames.quitFrame = 2;
    m_app->go();
    KeepLoadedLibraries();
    EXPECT_EQ(m_app->m_frames.started, 2);
    EXPECT_TRUE(m_app->IsQuitRequested());
    EXPECT_FALSE(m_app->GetWindow()->isClosed());
    EXPECT_NE(UserFile("config.xml").find("<fpscap>100</fpscap>"), std::string::npos)
        << UserFile("config.xml");
}

TEST_F(StartedGame, BrokenDataCostsOnlyWhatIsBroken)
{
    // A font file nobody shipped and an OGRE setting the render system does not know.
    const std::string fonts = m_game.PathOf("data/interface/quillmere.fontdef");
    std::string text = ReadTextFile(fonts);
    text.replace(text.find("DejaVuSerif.ttf"), std::string("DejaVuSerif.ttf").size(), "Missing.ttf");
    WriteTextFile(fonts, text);
    WriteTextFile(m_game.UserFile("ogre.cfg"), "Render System=OpenGL Rendering Subsystem\n\n"
                                               "[OpenGL Rendering Subsystem]\nNo Such Option=1\n");

    Start();
    EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_MAINMENU);
    EXPECT_TRUE(m_log->Contains("Missing.ttf", cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(UserFile("ogre.cfg").find("No Such Option"), std::string::npos);
    EXPECT_NE(UserFile("welk.log").find("No Such Option"), std::string::npos);
}

TEST_F(StartedGame, RenderSettingsChangeWhenTheSettingsAreSaved)
{
    Start();
    namespace fs = boost::filesystem;
    fs::remove(m_game.UserFile("ogre.cfg"));
    // A change made in the settings pages waits until the settings are saved.
    // The GL render system keeps only a video mode it offers (Xvfb offers its screen's, in OGRE's own
    // spelling); OGRE's settings are written either way.
    const std::string offered =
        m_app->GetRoot()->getRenderSystem()->getConfigOptions().at("Video Mode").possibleValues.back();
    m_app->OnPreferenceChanged("resolution", offered, true);
    m_app->OnPreferenceChanged("FSAA", "4", true);
    EXPECT_FALSE(fs::exists(m_game.UserFile("ogre.cfg")));

    m_app->OnPreferenceChanged("resolution", offered, false);
    EXPECT_NE(UserFile("ogre.cfg").find("Video Mode=" + offered), std::string::npos) << UserFile("ogre.cfg");
    m_app->OnPreferenceChanged("FSAA", "4", false);
    EXPECT_NE(UserFile("ogre.cfg").find("FSAA=4"), std::string::npos) << UserFile("ogre.cfg");

    // A configuration that cannot be written is logged; the game goes on.
    fs::remove(m_game.UserFile("ogre.cfg"));
    fs::create_directory(m_game.UserFile("ogre.cfg"));
    m_app->OnPreferenceChanged("FSAA", "0", false);
    EXPECT_TRUE(m_log->Contains("Couldn't change the render setting 'FSAA'", cl_Logger::LEVEL_ERROR));
}

TEST_F(StartedGame, SetCameraShowsAnotherCameraInTheMainViewport)
{
    Start();
    Ogre::Camera* menuCamera = m_app->GetRoot()->getSceneManager("sm_menu")->createCamera("menu");
    m_app->SetCamera(menuCamera);
    EXPECT_EQ(m_app->GetWindow()->getViewport(0)->getCamera(), menuCamera);
    EXPECT_EQ(m_app->GetWindow()->getViewport(0)->getBackgroundColour(), Ogre::ColourValue::Black);
    EXPECT_EQ(m_app->GetCamera(), menuCamera);
    EXPECT_TRUE(m_app->GetRoot()->renderOneFrame());
}

TEST_F(StartedGame, SetCameraRemembersTheCameraItReplacesUntilItIsGivenBack)
{
    Start();
    Ogre::Camera* location = m_app->GetCamera();
    Ogre::SceneManager* menuScene = m_app->GetRoot()->getSceneManager("sm_menu");
    Ogre::Camera* menu = menuScene->createCamera("menu");
    Ogre::Camera* shot = menuScene->createCamera("shot");

    m_app->SetCamera(menu);
    EXPECT_EQ(m_app->GetPreviousCamera(), location);
    m_app->SetCamera(shot);
    EXPECT_EQ(m_app->GetPreviousCamera(), menu);

    m_app->RestorePreviousCamera();
    EXPECT_EQ(m_app->GetCamera(), menu);
    EXPECT_EQ(m_app->GetWindow()->getViewport(0)->getCamera(), menu);
    EXPECT_EQ(m_app->GetPreviousCamera(), nullptr);
    m_app->RestorePreviousCamera();
    EXPECT_EQ(m_app->GetCamera(), menu) << "nothing to give back";
}

// A minigame's, a video's or the loading screen's camera goes with its scene manager, also when another
// switch (the menu over a minigame, a minigame started by the end of another) came between: the window must
// never keep showing it, nor give it back later.
TEST_F(StartedGame, ACameraGoneWithItsSceneManagerIsNeitherShownNorGivenBack)
{
    Start();
    Ogre::Camera* location = m_app->GetRoot()->getSceneManager("sm_game")->getCamera("LocationCam");
    Ogre::Camera* menu = m_app->GetRoot()->getSceneManager("sm_menu")->createCamera("menu");
    enum Step
    {
        SHOW_GONE,
        SHOW_MENU,
        GIVE_BACK_GONE,
        GIVE_BACK_MENU
    };
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        const char* shown;
        const char* previous;
    } cases[] = {
        {"shown when it goes", {SHOW_GONE}, "LocationCam", ""},
        {"previous when it goes", {SHOW_GONE, SHOW_MENU}, "menu", "LocationCam"},
        {"the menu over a minigame that ends", {SHOW_GONE, SHOW_MENU, GIVE_BACK_GONE}, "menu", "LocationCam"},
        {"then the menu closes", {SHOW_GONE, SHOW_MENU, GIVE_BACK_GONE, GIVE_BACK_MENU}, "LocationCam", ""},
        {"given back in turn", {SHOW_GONE, GIVE_BACK_GONE}, "LocationCam", ""},
    };
    auto name = [](const Ogre::Camera* camera) { return camera ? camera->getName() : std::string(); };
    for (const auto& c : cases)
    {
        // The location camera shown, nothing recorded.
        m_app->SetCamera(location);
        m_app->SetCamera(location);
        m_app->RestorePreviousCamera();
        Ogre::SceneManager* minigame = m_app->GetRoot()->createSceneManager(
            Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, "minigame_test");
        Ogre::Camera* gone = minigame->createCamera("gone");
        for (const Step step : c.steps)
        {
            if (step == SHOW_GONE || step == SHOW_MENU)
                m_app->SetCamera(step == SHOW_GONE ? gone : menu);
            else
                m_app->GiveBackCamera(step == GIVE_BACK_GONE ? gone : menu);
        }
        m_app->GetRoot()->destroySceneManager(minigame);
        EXPECT_EQ(name(m_app->GetWindow()->getViewport(0)->getCamera()), c.shown) << c.name;
        EXPECT_EQ(name(m_app->GetCamera()), c.shown) << c.name;
        EXPECT_EQ(name(m_app->GetPreviousCamera()), c.previous) << c.name;
        EXPECT_TRUE(m_app->GetRoot()->renderOneFrame()) << c.name;
    }
}

TEST_F(StartedGame, LoadingAChapterShowsTheLoadingCameraThroughTheCameraSwitchAndGivesTheOldOneBack)
{
    Start();
    // Notes which camera the game shows while the chapter's resources load.
    struct CameraWhileLoading : Ogre::ResourceGroupListener
    {
        explicit CameraWhileLoading(TarqApp& game) : app(game) {}
        void resourceGroupLoadStarted(const Ogre::String& group, size_t) override
        {
            if (group == "CHAPTERDATA")
                seen = app.GetCamera()->getName() + " " +
                       app.GetWindow()->getViewport(0)->getCamera()->getName();
        }
        TarqApp& app;
        std::string seen;
    } whileLoading(*m_app);
    Ogre::Camera* location = m_app->GetCamera();
    Ogre::ResourceGroupManager::getSingleton().addResourceGroupListener(&whileLoading);
    cl_TarqdataLoader::GetInstance()->LoadChapter("chapter1");
    Ogre::ResourceGroupManager::getSingleton().removeResourceGroupListener(&whileLoading);

    EXPECT_EQ(whileLoading.seen, "loadingscreencam loadingscreencam");
    EXPECT_EQ(m_app->GetCamera(), location);
    EXPECT_EQ(m_app->GetWindow()->getViewport(0)->getCamera(), location);
    EXPECT_EQ(m_app->GetPreviousCamera(), nullptr);
    EXPECT_FALSE(m_app->GetRoot()->hasSceneManager("loading_screen"));
    const std::string log = UserFile("welk.log");
    const size_t loading = log.find("LoadChapter");
    ASSERT_NE(loading, std::string::npos);
    EXPECT_NE(log.find("SetCamera", loading), std::string::npos);
    EXPECT_NE(log.find("SetCamera", log.find("Loading Done", loading)), std::string::npos);
}

// A load of a game of another chapter, asked for by a chart's transition or a sequence's script, used to
// delete the asset that asked, with its logic or actions, while the transition or the script still ran in it.
TEST_F(StartedGame, AChartsOrASequencesScriptLoadsAGameOfAnotherChapterWhenTheNextFrameStarts)
{
    // Two chapters of logic alone: one to save a game of, one whose chart and sequence load what they are
    // told to.
    m_game.WriteFile("pimb/saved/gamestate.xml", "<gamestate/>");
    m_game.WriteFile("pimb/saved/tasks/saved.xml", "<asset id='tasks_saved'/>");
    m_game.WriteFile("pimb/loading/gamestate.xml", "<gamestate/>");
    m_game.WriteFile("pimb/loading/tasks/loader.xml",
                     "<asset id='tasks_loader'><logic statechart='charts/loader.scxml'/></asset>");
    m_game.WriteFile("pimb/loading/charts/loader.scxml",
                     "<scxml initialstate='home'><state id='home'><transition event='load' target='away'>"
                     "<script>sendcmd('tarq', eventdata)</script></transition></state>"
                     "<state id='away'/></scxml>");
    m_game.WriteFile("pimb/loading/sequences/loader.xml",
                     "<asset id='sequences_loader'><action id='load' type='TarqScriptAction'>"
                     "sendcmd('tarq', load_command)</action></asset>");
    Start();
    cl_TarqdataLoader& loader = *cl_TarqdataLoader::GetInstance();
    loader.ParseTdf("GAMEDATA",
                    "<tarqdata><chapterdata id='saved'><pimbdata>saved</pimbdata></chapterdata>"
                    "<chapterdata id='loading'><pimbdata>loading</pimbdata></chapterdata></tarqdata>",
                    "chapters.tdf", false);
    m_app->SetMode(TarqApp::MODE_INGAME);
    cl_SaveGameManager& saves = m_app->GetSaveGameManager();
    ASSERT_TRUE(saves.NewGame("saved", 0));
    ASSERT_TRUE(saves.Quicksave());
    ASSERT_TRUE(saves.Autosave());
    cl_PoolManager& pools = *cl_PoolManager::GetInstance();
    const struct
    {
        const char* who;
        const char* assetId;
        // Asks for the load named.
        void (*ask)(cl_PoolManager& pools, const std::string& command);
        // Whether what asked ran to its end in the game it began in.
        bool (*ended)(const cl_Asset& asker);
    } askers[] = {
        {"a chart's transition", "tasks_loader",
         [](cl_PoolManager& pools, const std::string& command)
         {
             cl_Argument load;
             load.SetString(command);
             pools.SendToAssetDelayed("tasks_loader", "load", load, 0.0f);
         },
         [](const cl_Asset& asker) { return asker.GetLogic()->IsInState("away"); }},
        {"a sequence's script", "sequences_loader",
         [](cl_PoolManager& pools, const std::string& command)
         {
             cl_Argument load;
             load.SetString(command);
             cl_ScriptSystem::GetInstance()->SetGlobal("load_command", load);
             dynamic_cast<cl_SequenceAsset&>(*pools.FindAsset("sequences_loader")).Start();
         },
         [](const cl_Asset& asker)
         { return dynamic_cast<const cl_SequenceAsset&>(asker).FindAction("load")->IsDone(); }},
    };
    for (const auto& asker : askers)
    {
        for (const char* command : {"quickload", "autoload"})
        {
            SCOPED_TRACE(std::string(asker.who) + ", " + command);
            ASSERT_TRUE(saves.NewGame("loading", 0));
            asker.ask(pools, command);
            EXPECT_EQ(loader.GetCurrentChapterId(), "loading");
            ASSERT_NE(pools.FindAsset(asker.assetId), nullptr);
            EXPECT_TRUE(asker.ended(*pools.FindAsset(asker.assetId)));

            EXPECT_TRUE(m_app->GetRoot()->renderOneFrame());
            EXPECT_EQ(loader.GetCurrentChapterId(), "saved");
            EXPECT_EQ(pools.FindAsset(asker.assetId), nullptr);
            EXPECT_NE(pools.FindAsset("tasks_saved"), nullptr);
            EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_INGAME);
        }
    }
}

// A chapter start or a game over waits until the player may act. A game loaded meanwhile is another game,
// which neither may throw away once its scene stands.
TEST_F(StartedGame, AChapterStartOrGameOverAskedForBeforeALoadLeavesTheLoadedGame)
{
    m_game.WriteFile("pimb/other/gamestate.xml", "<gamestate/>");
    Start();
    cl_TarqdataLoader& loader = *cl_TarqdataLoader::GetInstance();
    loader.ParseTdf("GAMEDATA",
                    "<tarqdata><chapterdata id='other'><pimbdata>other</pimbdata></chapterdata></tarqdata>",
                    "chapters.tdf", false);
    m_app->SetMode(TarqApp::MODE_INGAME);
    cl_SaveGameManager& saves = m_app->GetSaveGameManager();
    ASSERT_TRUE(saves.NewGame("chapter1", 0));
    ASSERT_TRUE(saves.Quicksave());
    const struct
    {
        const char* what;
        void (*ask)(cl_GameComponents& hub);
    } asks[] = {
        {"a chapter start", [](cl_GameComponents& hub) { hub.RequestChapterStart("other", 0); }},
        {"a game over", [](cl_GameComponents& hub) { hub.RequestGameOver(); }},
    };
    for (const auto& ask : asks)
    {
        SCOPED_TRACE(ask.what);
        ASSERT_TRUE(saves.NewGame("other", 0));
        ask.ask(*cl_GameComponents::GetInstance());
        ASSERT_TRUE(saves.LoadEntry(saves.GetQuicksaveEntry()));
        for (int frame = 0; frame < 60; ++frame)
            EXPECT_TRUE(m_app->GetRoot()->renderOneFrame(1.0f / 30.0f));
        EXPECT_TRUE(cl_GameComponents::GetInstance()->CanInteract()) << "the loaded scene stands";
        EXPECT_EQ(loader.GetCurrentChapterId(), "chapter1");
        EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_INGAME);
    }
}

TEST_F(StartedGame, FocusSetsAndClearsTheTargetOfTheCurrentCharactersFocusControl)
{
    Start();
    cl_TarqdataLoader::GetInstance()->LoadChapter("chapter1");
    cl_ScriptSystem& lua = *cl_ScriptSystem::GetInstance();
    lua.ExecuteString("sendcmd('game', 'SetCurrentCharacter', 'characters_hero')");
    cl_Character* hero = cl_CharacterManager::GetInstance()->GetCharacter("characters_hero");
    ASSERT_NE(hero, nullptr);
    const auto* focus = dynamic_cast<const cl_FocusTargetControl*>(hero->GetPuppet()->GetControl("focus"));
    ASSERT_NE(focus, nullptr);

    lua.ExecuteString("sendcmd('tarq', 'focus', 10, 170.5, -200)");
    EXPECT_TRUE(focus->HasTarget());
    EXPECT_EQ(focus->GetTargetPosition(), Ogre::Vector3(10, 170.5f, -200));
    EXPECT_TRUE(hero->IsFocusing());
    lua.ExecuteString("sendcmd('tarq', 'focus', 40)");
    EXPECT_EQ(focus->GetTargetPosition(), Ogre::Vector3(10, 170.5f, -200)) << "refused";
    lua.ExecuteString("sendcmd('tarq', 'focus', 0/0, 170.5, math.huge)");
    EXPECT_EQ(focus->GetTargetPosition(), Ogre::Vector3(10, 170.5f, -200)) << "no number: refused";

    // Left alone with a glance due, he keeps looking where he was told.
    hero->UpdateGlances();
    EXPECT_TRUE(focus->HasTarget());
    EXPECT_EQ(focus->GetTargetPosition(), Ogre::Vector3(10, 170.5f, -200));

    lua.ExecuteString("sendcmd('tarq', 'focus')");
    EXPECT_FALSE(focus->HasTarget());
    EXPECT_FALSE(hero->IsFocusing()) << "his glances may look round again";
}

TEST_F(StartedGame, TheKeepersAnswerSpeaksWithTheVoiceOfTheChaptersSpeechFolder)
{
    Start();
    cl_TarqdataLoader::GetInstance()->LoadChapter("chapter1");
    const auto* line = dynamic_cast<cl_SpokentextAsset*>(
        cl_PoolManager::GetInstance()->FindAsset("spokentexts_keeper_tower"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetLeafId(), "keeper_tower");
    cl_Sound& sound = *cl_Sound::GetInstance();
    EXPECT_TRUE(sound.GetSoundPool().SoundExists("keeper_tower"));
    EXPECT_TRUE(sound.GetMixer().PlaySpokenText(*line, nullptr));
    EXPECT_FALSE(m_log->Contains("No Speach file"));
}

TEST_F(StartedGame, EverySpokenLineOfTheChapterHasAVoiceOfItsOwnThatLastsAsLongAsItIsSaid)
{
    // A subtitle stands as long as its voice: a voice far shorter than its line takes the text away
    // before it can be read. Spoken German takes well over 50 ms a character.
    constexpr float LEAST_SECONDS_A_CHARACTER = 0.05f;
    Start();
    cl_TarqdataLoader::GetInstance()->LoadChapter("chapter1");
    std::vector<cl_Asset*> lines;
    cl_PoolManager::GetInstance()->GetSpokentextPool()->GetAllAssets(lines);
    ASSERT_FALSE(lines.empty());
    const cl_SoundPool& sounds = cl_Sound::GetInstance()->GetSoundPool();
    std::set<std::string> leaves;
    for (const cl_Asset* asset : lines)
    {
        const auto& line = dynamic_cast<const cl_SpokentextAsset&>(*asset);
        SCOPED_TRACE(line.GetId());
        const std::string& leaf = line.GetLeafId();
        ASSERT_FALSE(leaf.empty()) << "no voice named";
        EXPECT_TRUE(leaves.insert(leaf).second) << "another line speaks with the voice '" << leaf << "'";
        EXPECT_TRUE(sounds.SoundExists(leaf));
        const std::string text = cl_PoolManager::GetInstance()->GetSpokentextPool()->GetText(line.GetId());
        const Recording voice =
            Recording::FromWave(QUILLMERE_BUILT_DEMO_DIR "data/lang/de/chapter1/speech/" + leaf + ".wav");
        EXPECT_GE(voice.Seconds(), LEAST_SECONDS_A_CHARACTER * static_cast<float>(text.size())) << text;
    }
}
} // namespace
