/*
 * Checks the application object as a whole: what it builds and takes down, how its modes and
 * frames work together, how it ends, and how it answers settings and script commands. The fixture
 * keeps one application at a time in a copy of the demo folder, and the tables call Restart so
 * that each case begins with a new one. Tests drive it through SetMode, Lua commands and hand-made
 * frames, then read the outcome from the singletons, the captured log and the list of started
 * minigames. The frame cap and the autosave on leaving are tested without the fixture.
 */
#include "TarqApp.h"

#include "assets/cl_GameState.h"
#include "common/cl_Command.h"
#include "common/cl_Config.h"
#include "common/cl_GameTime.h"
#include "common/cl_Localizer.h"
#include "common/cl_Logger.h"
#include "common/cl_ScriptSystem.h"
#include "common/cl_SyncManager.h"
#include "common/cl_TarqdataLoader.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_SaveGameManager.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/effects/cl_EffectManager.h"
#include "graphics/scene/cl_SceneManager.h"
#include "graphics/triggers/cl_TriggerManager.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_MainMenu.h"
#include "minigames/cl_MinigameManager.h"
#include "platform/StopSignals.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundChannel.h"
#include "support/ArgumentText.h"
#include "support/CursorFileBuilder.h"
#include "support/DemoWorkingFolder.h"
#include "support/LogCapture.h"
#include "support/MenuWorld.h"
#include "support/RecordingMinigame.h"

#include <gtest/gtest.h>

#include <OgreFrameListener.h>
#include <boost/filesystem/operations.hpp>
#include <tinyxml.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
TEST(FrameCap, ComesFromTheFpscapSetting)
{
    // A number above zero is held between 10 and 1000, so 5 becomes 10 and 5000 becomes 1000. Zero
    // and negative numbers mean no cap. Leading blanks and trailing text are ignored, and text
    // without a number gives 100.
    const struct
    {
        const char* setting;
        int cap; // 0: no cap
    } cases[] = {
        {"60", 60},
        {"5", 10},
        {"1", 10},
        {"10", 10},
        {"11", 11},
        {"999", 999},
        {"1000", 1000},
        {"5000", 1000},
        {"0", 0},
        {"-3", 0},
        // Too large for an int, and still a number past the limits.
        {"99999999999", 1000},
        {"-99999999999", 0},
        {" 42", 42},
        {"42fps", 42},
        // No number would switch the cap off: the cap the loop writes when none is set.
        {"abc", 100},
        {"fast", 100},
        {"", 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TarqApp::FrameCap(c.setting), c.cap) << '"' << c.setting << '"';

    // The capture begins after the table, whose unreadable values warn as well. So the line found
    // here comes from the one call below.
    LogCapture log;
    TarqApp::FrameCap("fast");
    EXPECT_TRUE(log.Contains("the setting 'fpscap' is 'fast'", cl_Logger::LEVEL_WARNING));
}

TEST(FrameCap, SleepsAwayWhatIsLeftOfTheFrameBudget)
{
    // The budget is 1000 / cap in whole milliseconds, rounded down: 60 fps gives 16, and 10 fps
    // gives 100, of which 60 are left after 40. A frame over its budget sleeps 0, never a negative
    // time, and a cap of 0 must not be divided by.
    const struct
    {
        int cap;
        uint32_t elapsed;
        int sleep;
    } cases[] = {
        {100, 3, 7}, {100, 0, 10}, {100, 10, 0}, {100, 15, 0}, // over budget: the next frame at once
        {60, 0, 16}, {60, 16, 0},  {1000, 0, 1}, {10, 40, 60}, {0, 0, 0}, // no cap
    };
    for (const auto& c : cases)
        EXPECT_EQ(TarqApp::FrameSleep(c.cap, c.elapsed), c.sleep) << c.cap << " fps, " << c.elapsed << " ms";
}

// The application built in a copy of the source demo, with HOME in a temporary folder; its log captured.
class Application : public testing::Test
{
protected:
    void SetUp() override { Restart(); }
    void TearDown() override { Stop(); }

    // A new application in the same working folder and home, for the next case of a table.
    // Its "default" and "easy" minigames note their starts in m_started and end at their first update.
    void Restart()
    {
        // The old application has to go first. Assigning straight to m_app would build the new one
        // while the old one still existed, and both would claim the same singletons.
        Stop();
        m_app = std::make_unique<TarqApp>();
        // Begins after the application is built, so lines logged during its start are not in the
        // capture. Tests that expect an empty log depend on this.
        m_log = std::make_unique<LogCapture>();
        m_started.clear();
        for (const char* name : {"default", "easy"})
            AddQuickMinigame(name);
    }
    void AddQuickMinigame(const char* name)
    {
        auto minigame = std::make_unique<RecordingMinigame>("minigame", m_started);
        // Set before the minigame is handed over, as the manager owns it afterwards.
        minigame->m_done = true;
        cl_MinigameManager::GetInstance()->ReplaceMinigame(name, std::move(minigame));
    }
    // How often a minigame was started under the name.
    size_t Starts(const std::string& name) const
    {
        // Compares whole entries: Starts("easy") counts "minigame start easy". The name is the one
        // asked for, so a splash served by the "default" minigame still counts under its own name.
        return static_cast<size_t>(std::count(m_started.begin(), m_started.end(), "minigame start " + name));
    }
    void Stop()
    {
        // The capture goes while the logger it listens to still exists.
        m_log.reset();
        m_app.reset();
    }

    // The result lists each returned value with its type, as in "string de" or "string function,
    // int 1"; a call that returns nothing gives an empty text.
    static std::string Lua(const std::string& code) { return ReturnedText(code); }

    static bool Frame(TarqApp& app, float seconds)
    {
        Ogre::FrameEvent event{};
        event.timeSinceLastFrame = seconds;
        return app.UpdateFrame(event);
    }

    // How many log lines mention the text.
    size_t Mentions(const std::string& text) const
    {
        size_t count = 0;
        // The comparison adds 1 or 0, so a line that holds the text twice still counts once.
        for (const LogCapture::Line& line : m_log->Lines())
            count += line.text.find(text) != std::string::npos;
        return count;
    }

    static cl_IngameMenu& IngameMenu() { return cl_GUISystem::GetInstance()->GetIngameMenu(); }
    static cl_MainMenu& MainMenu() { return cl_GUISystem::GetInstance()->GetMainMenu(); }
    static float DefaultTimeFlow() { return cl_GameTime::GetInstance()->GetTimeGroup("default").timeFlow; }
    // "0110": channels 1 and 2 muted.
    static std::string MutedChannels()
    {
        std::string muted;
        for (int channel = 0; channel < cl_Sound::CHANNEL_COUNT; ++channel)
            muted += cl_Sound::GetInstance()->GetChannel(channel).IsMuted() ? '1' : '0';
        return muted;
    }

    // Declared first and so destroyed last: the folder is still there while the application shuts
    // down.
    DemoWorkingFolder m_game{QUILLMERE_DEMO_DIR};
    std::vector<std::string> m_started; // outlives the application, whose minigames note into it
    std::unique_ptr<TarqApp> m_app;
    std::unique_ptr<LogCapture> m_log;
};

TEST_F(Application, StartsWithTheSettingsAndLuaFilesOfTheWorkingFolder)
{
    EXPECT_EQ(m_app->GetWorkingFolder(), m_game.Path().string() + "/");
    // UserFile with an empty name gives the user folder itself, ending in a slash as the
    // application reports it.
    EXPECT_EQ(m_app->GetUserFolder(), m_game.UserFile(""));
    EXPECT_TRUE(boost::filesystem::is_directory(m_app->GetUserFolder()));
    EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_NONE);
    // config.xml of the working folder, ExportedFunctions.lua beside it, Functions.lua in the pimbdata
    // folder.
    EXPECT_EQ(cl_Config::GetInstance()->GetValue("language"), "de");
    EXPECT_EQ(Lua("return type(Quit), _globals.difficulty"), "string function, int 1");
    // The settings' announcement of their values reached the application.
    EXPECT_TRUE(IngameMenu().HasSubtitles());
}

TEST_F(Application, EverySubsystemLivesExactlyAsLongAsTheApplication)
{
    const auto alive = []
    {
        // Kept as a list instead of one combined answer, so that a failure shows which entry is
        // wrong. The 19 in both comparisons is the number of entries here; a new subsystem needs
        // its own entry and both numbers raised.
        return std::vector<bool>{
            cl_TarqdataLoader::GetInstance() != nullptr,  cl_Logger::GetInstance() != nullptr,
            cl_Config::GetInstance() != nullptr,          cl_ScriptSystem::GetInstance() != nullptr,
            cl_GameTime::GetInstance() != nullptr,        cl_GameState::GetInstance() != nullptr,
            cl_TriggerManager::GetInstance() != nullptr,  cl_GUISystem::GetInstance() != nullptr,
            cl_SceneManager::GetInstance() != nullptr,    cl_CharacterManager::GetInstance() != nullptr,
            cl_ItemManager::GetInstance() != nullptr,     cl_Camera::GetInstance() != nullptr,
            cl_Sound::GetInstance() != nullptr,           cl_SyncManager::GetInstance() != nullptr,
            cl_MinigameManager::GetInstance() != nullptr, cl_Localizer::GetInstance() != nullptr,
            cl_EffectManager::GetInstance() != nullptr,   BaseApplication::GetInstance() != nullptr,
            cl_GameComponents::GetInstance() != nullptr,
        };
    };
    EXPECT_EQ(alive(), std::vector<bool>(19, true));

    // The loader came first: every parser found it and registered, so data files reach them.
    cl_TarqdataLoader::GetInstance()->ParseTdf(
        "GAMEDATA",
        "<tarqdata><minigame name='probe' "
        "type='probe'/><language><tokens>probe|Sonde</tokens></language></tarqdata>",
        "probe.tdf", false);
    // The refusal proves that the minigame parser was reached: the element was read and its
    // unknown type reported, exactly once. The token of the same data shows that the localizer's
    // parser was reached too.
    EXPECT_EQ(Mentions("The minigame 'probe' (group 'GAMEDATA') has the unknown type 'probe'"), 1u);
    EXPECT_EQ(cl_Localizer::GetInstance()->FindToken("probe"), "Sonde");
    // The script system came before every receiver: each one answers.
    for (const char* receiver : {"tarq", "gametime", "triggermanager", "game", "gui", "scenemanager",
                                 "charactermanager", "itemmanager", "camera", "sound", "effectmanager"})
        Lua(std::string("sendcmd('") + receiver + "', 'NoSuchCommand')");
    // None of the receivers knows the command, which is of no interest here. What is counted is
    // the message about a receiver that cannot be found.
    EXPECT_EQ(Mentions("does not exist"), 0u);

    // The lambda captures nothing and asks the singletons afresh, so it can be called again after
    // the application is gone.
    Stop();
    EXPECT_EQ(alive(), std::vector<bool>(19, false));
}

TEST_F(Application, AnotherApplicationCanFollowAndKeepsXmlWhitespace)
{
    Stop();
    // This is a switch of TinyXML shared by the whole process. It is put in the opposite state
    // first, so that finding it off afterwards can only be the work of the new application.
    TiXmlBase::SetCondenseWhiteSpace(true);
    m_app = std::make_unique<TarqApp>();
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    // Put back before the expectation, so that a failure here does not change how the following
    // tests read XML.
    TiXmlBase::SetCondenseWhiteSpace(false);
    EXPECT_FALSE(condensed);
}

TEST_F(Application, ModesSwitchMenusTimeSoundAndSplashes)
{
    // Leaving mode 3 is what stops the time and mutes channels 1 and 2: {3, 1} gives 0.0 and
    // "0110", while {1} alone has no game to pause and keeps 1.0 and "0000". Entering mode 3 again
    // undoes both. The end splash after the game shows the same paused state, as it too was
    // reached by leaving mode 3.
    const struct
    {
        const char* name;
        std::vector<int> modes; // entered in this order from mode 0
        bool ingameMenuShown;
        bool pointerHidden;
        bool mainMenuShown;
        float defaultTimeFlow;
        const char* mutedChannels;
        const char* startedMinigame; // "" for none
    } cases[] = {
        {"entering the game", {3}, true, false, false, 1.0f, "0000", ""},
        {"leaving the game pauses it and mutes channels 2 and 1",
         {3, 1},
         false,
         false,
         true,
         0.0f,
         "0110",
         ""},
        {"entering the game again", {3, 1, 3}, true, false, false, 1.0f, "0000", ""},
        {"the main menu hides the in-game menu", {1}, false, false, true, 1.0f, "0000", ""},
        {"start splash", {1, 5}, true, true, false, 1.0f, "0000", "startsplash"},
        {"start splash left for the main menu", {1, 5, 1}, false, false, true, 1.0f, "0000", "startsplash"},
        {"end splash after the game", {3, 6}, false, true, false, 0.0f, "0110", "endsplash"},
        {"easy minigame leaves the pointer", {1, 7}, true, false, false, 1.0f, "0000", "easy"},
        {"the game from the easy minigame", {1, 7, 3}, true, false, false, 1.0f, "0000", "easy"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        for (int mode : c.modes)
            m_app->SetMode(mode);
        EXPECT_EQ(m_app->GetMode(), c.modes.back());
        EXPECT_EQ(IngameMenu().IsShown(), c.ingameMenuShown);
        EXPECT_EQ(IngameMenu().IsMouseHidden(), c.pointerHidden);
        EXPECT_EQ(MainMenu().IsShown(), c.mainMenuShown);
        EXPECT_EQ(DefaultTimeFlow(), c.defaultTimeFlow);
        EXPECT_EQ(MutedChannels(), c.mutedChannels);
        // All three names are checked in each case: the expected one must have started exactly
        // once and the other two not at all. The comparison on the right gives 1 or 0 for that.
        for (const char* minigame : {"startsplash", "endsplash", "easy"})
            EXPECT_EQ(Starts(minigame), std::string(minigame) == c.startedMinigame) << minigame;
    }
}

TEST_F(Application, TheModeItIsInAlreadyChangesNothing)
{
    m_app->SetMode(TarqApp::MODE_INGAME);
    // Changed behind the application's back: a second SetMode(3) would undo each of these.
    cl_Sound::GetInstance()->GetChannel(1).Mute();
    // Neither 0 nor 1, the two values a mode change sets, so a repeated switch could not leave
    // this value by chance.
    cl_GameTime::GetInstance()->GetTimeGroup("default").timeFlow = 0.5f;
    IngameMenu().Hide();
    IngameMenu().HideMouse();

    m_app->SetMode(TarqApp::MODE_INGAME);
    EXPECT_EQ(MutedChannels(), "0100");
    EXPECT_EQ(DefaultTimeFlow(), 0.5f);
    EXPECT_FALSE(IngameMenu().IsShown());
    EXPECT_TRUE(IngameMenu().IsMouseHidden());
}

TEST_F(Application, FramesEndSplashesAndQuit)
{
    // A frame answers true while the program goes on. With an end splash registered, the frame
    // after "quit" only changes to mode 6; the splash is over at its first update, so the next
    // frame answers false. Without one, the first frame already ends the program, still in its old
    // mode.
    const struct
    {
        const char* name;
        int mode;
        bool endSplashRegistered;
        bool quit;
        // Per frame: whether it lets the program go on, then the mode after it.
        std::vector<std::pair<bool, int>> frames;
        size_t endSplashStarts;
    } cases[] = {
        {"a frame in the game", 3, false, false, {{true, 3}, {true, 3}}, 0},
        {"start splash over", 5, false, false, {{true, 1}}, 0},
        {"easy minigame over", 7, false, false, {{true, 1}}, 0},
        {"end splash over", 6, false, false, {{false, 6}}, 0},
        {"quit without end splash ends the same frame", 3, false, true, {{false, 3}}, 0},
        {"quit with end splash shows it, then ends", 1, true, true, {{true, 6}, {false, 6}}, 1},
        {"quit in the start splash goes to the end splash", 5, true, true, {{true, 6}, {false, 6}}, 1},
        {"quit during the end splash does not restart it", 6, true, true, {{false, 6}}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        // Has to come before the frames: whether an end splash is registered decides if quitting
        // shows one first.
        if (c.endSplashRegistered)
            AddQuickMinigame("endsplash");
        m_app->SetMode(c.mode);
        m_log->Clear();
        // Emptied after the mode is set, because entering mode 6 starts the splash itself. Only
        // starts caused by the frames are counted, so the last case expects 0.
        m_started.clear();
        if (c.quit)
            Lua("sendcmd('tarq', 'quit')");
        float idle = 0.0f;
        for (const auto& frame : c.frames)
        {
            EXPECT_EQ(Frame(*m_app, 0.25f), frame.first);
            EXPECT_EQ(m_app->GetMode(), frame.second);
            // A frame that ends the program does not add to the idle time: two frames answering
            // true and false leave 0.25. Sums of 0.25 are exact in a float, so they can be
            // compared with EXPECT_EQ.
            idle += frame.first ? 0.25f : 0.0f;
        }
        EXPECT_EQ(Starts("endsplash"), c.endSplashStarts);
        EXPECT_EQ(m_app->GetIdleTime(), idle);
        // The start splash hides the pointer. When its end leads to the main menu, the pointer has
        // to be visible again or the menu could not be used.
        if (m_app->GetMode() == TarqApp::MODE_MAINMENU)
        {
            EXPECT_FALSE(IngameMenu().IsMouseHidden());
        }
    }
}

TEST_F(Application, FramesDriveTheGameTime)
{
    m_app->SetMode(TarqApp::MODE_INGAME);
    // Compared as a difference, so the test does not depend on the played time the game starts
    // with.
    const double played = cl_GameTime::GetInstance()->GetPlayedTime();
    Frame(*m_app, 0.5f);
    EXPECT_FLOAT_EQ(cl_GameTime::GetInstance()->GetPlayedTime() - played, 0.5f);
}

TEST_F(Application, AFatalErrorIsToldOnStandardErrorAndMakesTheRunAFailure)
{
    // The message has to reach the terminal as "title: text" with a line end, while the log gets
    // it as an error. Reporting alone sets the exit code; no frame has to run for that.
    testing::internal::CaptureStderr();
    m_app->ReportFatalError("The Quillmere can't start", "cannot find plugins.cfg in /games/.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The Quillmere can't start: cannot find plugins.cfg in /games/.\n");
    EXPECT_TRUE(m_log->Contains("cannot find plugins.cfg in /games/.", cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(m_app->GetExitCode(), EXIT_FAILURE);
}

// The log file lies in the user folder too: a line in the log alone would reach nobody.
TEST_F(Application, AUserFolderThatCannotBeMadeIsToldOnStandardError)
{
    // The application from SetUp has already made the folder, so it is stopped and the folder
    // removed before the obstacle is put there.
    Stop();
    const std::string folder = m_game.UserFile("");
    boost::filesystem::remove_all(folder);
    // The folder name ends in a slash, which is cut off to get a file name. A plain file in that
    // place keeps the folder from being made even for root, whom missing permissions would not
    // stop.
    WriteTextFile(folder.substr(0, folder.size() - 1), "a file where the folder belongs");

    // Captures only what the construction prints; the text is taken back before the expectations,
    // so they can report normally.
    testing::internal::CaptureStderr();
    m_app = std::make_unique<TarqApp>();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("Warning: the folder " + folder + " cannot be made"), std::string::npos) << told;
    EXPECT_EQ(m_app->GetExitCode(), EXIT_SUCCESS) << "the game is still played";
}

// An account with no home at all (no HOME, none in its entry) had the settings, save games and log kept in
// /Quillmere/ at the root of the disk, shared by every account; the game's own folder keeps them instead.
TEST_F(Application, WithoutAnyHomeTheUserFolderLiesInTheGamesFolder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run as an account that has no entry";
    Stop();
    // Starts from an arbitrary id and counts up to the first one without an account entry, which
    // getpwuid reports as null.
    uid_t stranger = 54321;
    while (getpwuid(stranger))
        ++stranger;
    // Both sources of a home have to be missing: the variable is removed here, and the chosen user
    // has no entry to read one from.
    unsetenv("HOME");
    // Only the real user changes, the one whose entry names the home; files are still reached as root.
    ASSERT_EQ(setresuid(stranger, 0, 0), 0);
    testing::internal::CaptureStderr();
    m_app = std::make_unique<TarqApp>();
    const std::string told = testing::internal::GetCapturedStderr();
    // Put back before anything is checked, so that a failing expectation does not leave the
    // following tests running under the strange user. The effective user is still root, which is
    // what allows the change.
    ASSERT_EQ(setresuid(0, 0, 0), 0);

    const std::string folder = m_game.Path().string() + "/Quillmere/";
    EXPECT_EQ(m_app->GetUserFolder(), folder);
    EXPECT_TRUE(boost::filesystem::is_directory(folder));
    EXPECT_NE(
        told.find("Warning: there is no home folder; the settings, the save games and the log are kept in " +
                  folder),
        std::string::npos)
        << told;
}

// The next start offers to resume the autosave: a player who leaves from the main menu by closing the
// window keeps the game behind the menu as one who chose the menu's quit.
TEST(LeavingTheMainMenu, KeepsTheGameBehindItInTheAutosave)
{
    // Both ways of leaving are run against the same check. The lambdas capture nothing, so they
    // convert to the plain function pointer of the table.
    const struct
    {
        const char* way;
        void (*leave)(TarqApp& app);
    } ways[] = {
        {"the menu's quit",
         [](TarqApp&) { cl_GUISystem::GetInstance()->GetMainMenu().ExecuteEvent("quitgame", false); }},
        {"closing the window", [](TarqApp& app) { app.windowClosed(app.GetWindow()); }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.way);
        // A new world for each way. With a shared one, the autosave written by the first way would
        // make the second pass without doing anything.
        MenuWorld world;
        // Entering the game and then the menu needs a started game behind it; without one there
        // would be nothing to keep.
        ASSERT_TRUE(world.Saves().NewGame("chapter1", 0));
        world.app->SetMode(TarqApp::MODE_INGAME);
        world.app->SetMode(TarqApp::MODE_MAINMENU);
        // Going to the menu does not write the autosave yet, so the one found below was written by
        // the leaving itself.
        ASSERT_FALSE(world.Saves().HasAutosave());
        way.leave(*world.app);
        EXPECT_TRUE(world.Saves().HasAutosave());
    }
}

TEST_F(Application, AStopSignalEndsTheFrameAsQuitDoes)
{
    // Has to come before the signal is raised: the default action of SIGTERM would end the test
    // program.
    platform::CatchStopSignals();
    m_app->SetMode(TarqApp::MODE_INGAME);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    // The signal is only noted when it arrives. The next frame looks at the note and turns it into
    // a quit request, so the program stops between frames, with a successful exit code.
    EXPECT_FALSE(m_app->IsQuitRequested());
    EXPECT_FALSE(Frame(*m_app, 0.25f));
    EXPECT_TRUE(m_app->IsQuitRequested());
    EXPECT_EQ(m_app->GetExitCode(), EXIT_SUCCESS);
}

TEST_F(Application, AnswersTheTarqCommandsFromLua)
{
    // Each call is pasted into "return sendcmd('tarq', ...)". Names must match whole and in case:
    // 'quitx', 'qui' and 'Quit' do nothing. An unknown key still returns an empty string, shown as
    // "string ", while a missing argument refuses the command, which then returns nothing at all.
    // 'focus' takes either no numbers or all three; with two it is refused for the missing z.
    const struct
    {
        const char* call;
        const char* results;
        bool quits;
        const char* warning; // "" for none
    } cases[] = {
        {"'quit'", "", true, ""},
        {"'quit', 'now'", "", true, ""},
        {"'quitx'", "", false, ""},
        {"'qui'", "", false, ""},
        {"'Quit'", "", false, ""},
        {"'GetConfigValue', 'language'", "string de", false, ""},
        {"'GetConfigValue', 'nosuchkey'", "string ", false, ""},
        {"'GetConfigValue', 'language', 'extra'", "string de", false, ""},
        {"'GetConfigValue'", "", false,
         "Receiver 'tarq' refused the command 'GetConfigValue': the argument 'string key' is missing."},
        {"'GetConfigValue', true", "string ", false, "not a 'string'"},
        // Without a running game and without saves these do nothing (the save games show what they do).
        {"'quickload'", "", false, ""},
        {"'quicksave'", "", false, ""},
        {"'autoload'", "", false, ""},
        {"'autosave'", "", false, ""},
        {"'focus', 1, 2, 3", "", false, "finds no focus control 'focus' of a current character"},
        {"'focus'", "", false, "finds no focus control 'focus' of a current character"},
        {"'focus', 1, 2", "", false,
         "Receiver 'tarq' refused the command 'focus': the argument 'number z' is missing."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        // A quit request stays set, so without a new application the rows after 'quit' would find
        // it still there.
        Restart();
        EXPECT_EQ(Lua(std::string("return sendcmd('tarq', ") + c.call + ")"), c.results);
        EXPECT_EQ(m_app->IsQuitRequested(), c.quits);
        EXPECT_EQ(m_app->GetExitCode(), EXIT_SUCCESS) << "a player's quit is no failure";
        if (*c.warning)
        {
            EXPECT_TRUE(m_log->Contains(c.warning, cl_Logger::LEVEL_WARNING));
        }
        else
        {
            // A row without a warning expects an entirely empty log, so an unexpected line of any
            // level fails it.
            EXPECT_TRUE(m_log->Lines().empty());
        }
    }
}

TEST_F(Application, OnlyQuitAnswersTrue)
{
    for (const char* name : {"quit", "GetConfigValue", "quicksave", "Unknown"})
    {
        cl_Command command(name);
        // All four commands carry the same argument. It serves 'GetConfigValue' as its key, and
        // even then the answer is false: the return value does not tell whether a command was
        // carried out.
        command.m_arguments.GetArg(-1)->SetString("language");
        EXPECT_EQ(m_app->ExecuteCmd(command), std::string(name) == "quit") << name;
    }
}

TEST_F(Application, AppliesSettingsWhenTheyAreLoadedOrSaved)
{
    // The demo's settings ask for quality "high".
    const int demo = 2;
    // Values are compared exactly, including case. For the quality "mid" is 1 and "high" is 2, and
    // anything else, such as "MID", falls to 0. Subtitles are on only for "true", so "TRUE"
    // switches them off.
    const struct
    {
        const char* key;
        const char* value;
        int quality;
        bool subtitles;
    } cases[] = {
        {"quality", "mid", 1, true},        {"quality", "high", 2, true},
        {"quality", "MID", 0, true},        {"quality", "low", 0, true},
        {"subtitle", "false", demo, false}, {"subtitle", "TRUE", demo, false},
        {"subtitle", "true", demo, true},   {"unknown", "high", demo, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        Restart();
        // A change made in the settings pages waits until the settings are saved.
        m_app->OnPreferenceChanged(c.key, c.value, true);
        // The third argument was true, so the demo's values must still be in force. This has to be
        // checked before the same change is sent with false, which applies it.
        EXPECT_EQ(cl_SceneManager::GetInstance()->GetQualityLevel(), demo);
        EXPECT_TRUE(IngameMenu().HasSubtitles());

        m_app->OnPreferenceChanged(c.key, c.value, false);
        EXPECT_EQ(cl_SceneManager::GetInstance()->GetQualityLevel(), c.quality);
        EXPECT_EQ(IngameMenu().HasSubtitles(), c.subtitles);
    }
}

TEST_F(Application, SavingTheSettingsAppliesWhatWasChanged)
{
    cl_Config& config = *cl_Config::GetInstance();
    // Setting a value does not apply it. Save announces the changed values, and the scene manager
    // takes over the new quality only then.
    config.SetValue("quality", "mid");
    EXPECT_EQ(cl_SceneManager::GetInstance()->GetQualityLevel(), 2) << "the demo's high";
    config.Save();
    EXPECT_EQ(cl_SceneManager::GetInstance()->GetQualityLevel(), 1);

    // Before OGRE runs there is no render setting to change and nothing to save for it.
    config.SetValue("resolution", "1024 x 768 @ 32-bit colour");
    config.SetValue("FSAA", "4");
    config.Save();
    EXPECT_FALSE(boost::filesystem::exists(m_game.UserFile("ogre.cfg")));
}

TEST_F(Application, ReadsACursorsFilesOnlyTheFirstTimeItIsAsked)
{
    // A small valid picture: two by two pixels need exactly four colours, here opaque black and
    // white.
    CursorBitmap bitmap;
    bitmap.width = 2;
    bitmap.height = 2;
    bitmap.colours = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
    const std::string folder = m_game.PathOf("data/interface/textures/");
    boost::filesystem::create_directories(folder);
    // A cursor consists of two files, the name itself and the name with "_small". Both have to be
    // readable for the first load to succeed.
    for (const char* file : {"probe.cur", "probe_small.cur"})
        ASSERT_TRUE(WriteBytes(folder + file, EncodeCursorFile(bitmap, 0, 0)));
    m_app->LoadCursor("probe");

    // Gone now: reading them again would be logged.
    boost::filesystem::remove(folder + "probe.cur");
    boost::filesystem::remove(folder + "probe_small.cur");
    m_log->Clear();
    m_app->LoadCursor("probe");
    // No line about the cursor, although its files are gone: the second request was answered
    // without touching the disk.
    EXPECT_EQ(Mentions("probe"), 0u);

    // A failed load is remembered as well. The first request names both absent files once each;
    // the second, below, logs nothing, so a cursor asked for again and again does not fill the
    // log.
    m_app->LoadCursor("missing");
    EXPECT_EQ(Mentions("data/interface/textures/missing.cur"), 1u);
    EXPECT_EQ(Mentions("data/interface/textures/missing_small.cur"), 1u);
    m_log->Clear();
    m_app->LoadCursor("missing");
    EXPECT_EQ(Mentions("missing"), 0u);
}
} // namespace
