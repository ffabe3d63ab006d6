#include "gamecomponents/cl_VideoPlayer.h"

#include "TarqApp.h"
#include "assets/sequences/cl_SeqAction.h"
#include "common/cl_GameTime.h"
#include "common/cl_Logger.h"
#include "common/cl_ScriptSystem.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_SaveGameManager.h"
#include "graphics/scene/cl_Curtain.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"
#include "minigames/cl_MinigameManager.h"
#include "platform/TheoraClipWriter.h"
#include "sound/cl_PlaybackObject.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"
#include "support/ActionProbe.h"
#include "support/DemoWorkingFolder.h"
#include "support/GameComponentsStandIns.h"
#include "support/LoadedLibraries.h"
#include "support/LogCapture.h"
#include "support/Recording.h"
#include "support/ScreenCapture.h"
#include "support/ToneFiles.h"
#include "support/WaitUntil.h"
#include "support/WaveDriver.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <OgreCamera.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Colour = ScreenCapture::Colour;

const Colour RED{220, 40, 40};
const Colour GREEN{40, 200, 60};
const Colour BLUE{40, 60, 220};
const Colour BLACK{0, 0, 0};
const float FRAME = 0.04f;
const float VIDEO_PITCH = 550.0f;
const float MUSIC_PITCH = 440.0f; // "artefaktthema" made a steady tone, played as a location plays its music
const float MARKER_PITCH = 1320.0f; // "common\menue_klick_ok" made a steady tone

// A clip of width x height with count frames of each colour in turn, 25 a second, and its own tone.
TheoraClipSpec Clip(int width, int height, const std::vector<Colour>& colours, int count = 1)
{
    TheoraClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.toneFrequency = VIDEO_PITCH;
    spec.channels = 2; // heard as it is, not placed in space
    for (const Colour& colour : colours)
    {
        const TheoraClipColour frame{static_cast<uint8_t>(colour.r), static_cast<uint8_t>(colour.g),
                                     static_cast<uint8_t>(colour.b)};
        spec.frames.insert(spec.frames.end(), static_cast<size_t>(count), frame);
    }
    return spec;
}

testing::AssertionResult Near(const Colour& seen, const Colour& expected)
{
    // The codec keeps a solid colour within a few steps.
    return NearScreenColour(seen, expected, 10);
}

// The application with its set-up in reach of the test.
class VideoApp : public TarqApp
{
public:
    using TarqApp::keyPressed;
    using TarqApp::setup;
    using TarqApp::TarqApp;
};

// The demo game as the build lays it out, started in the game mode (where the game's time, and a video's,
// flows) with a recording dialog system; its data/video folder holds the clips each test writes before it
// starts the game. Frames are drawn with the frame time the test gives, so the game time moves on by
// exactly that much.
class VideoOnScreen : public testing::Test
{
protected:
    void TearDown() override
    {
        m_log.reset();
        m_app.reset();
    }

    void AddClip(const std::string& name, const TheoraClipSpec& spec)
    {
        const std::vector<unsigned char> bytes = WriteTheoraClip(spec);
        ASSERT_FALSE(bytes.empty());
        std::ofstream(m_game.PathOf("data/video/" + name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void Start()
    {
        // Mesa's llvmpipe draws on worker threads that are still winding down as the process ends; under
        // load the leak checker's walk over them crashes. Drawing on the calling thread leaves none.
        setenv("LP_NUM_THREADS", "0", 0);
        m_game.LeaveOutSplashScreens();
        cl_GameComponents::Components components;
        components.dialogSystem = std::make_unique<RecordingDialogSystem>(m_calls);
        m_app = std::make_unique<VideoApp>(std::move(components));
        m_log = std::make_unique<LogCapture>();
        ASSERT_TRUE(m_app->setup());
        KeepLoadedLibraries();
        m_app->SetMode(TarqApp::MODE_INGAME);
        Frame(0.0f); // OGRE learns the screen's size
    }

    void Frame(float dt = FRAME) { m_app->GetRoot()->renderOneFrame(dt); }
    // Draws frames without moving the time on until the screen's centre shows the colour: the worker may
    // still be decoding the frame due.
    testing::AssertionResult Shows(const Colour& colour)
    {
        Colour seen{};
        const bool shown = WaitUntil(
            [&]
            {
                Frame(0.0f);
                seen = Screen().At(Width() / 2, Height() / 2);
                return Near(seen, colour);
            },
            std::chrono::milliseconds(30000));
        if (shown)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << Near(seen, colour).message();
    }

    // What the player sees now.
    ScreenCapture Screen() const
    {
        void* display = nullptr;
        m_app->GetWindow()->getCustomAttribute("DISPLAY", &display);
        return ScreenCapture(display);
    }
    int Width() const { return static_cast<int>(m_app->GetWindow()->getWidth()); }
    int Height() const { return static_cast<int>(m_app->GetWindow()->getHeight()); }
    // The colour of the texel (x, y) of the texture.
    static Colour TextureAt(const Ogre::TexturePtr& texture, int x, int y)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(texture->getWidth()) * texture->getHeight() * 3);
        texture->getBuffer()->blitToMemory(
            Ogre::PixelBox(texture->getWidth(), texture->getHeight(), 1, Ogre::PF_BYTE_RGB, pixels.data()));
        const uint8_t* pixel =
            &pixels[(static_cast<size_t>(y) * texture->getWidth() + static_cast<size_t>(x)) * 3];
        return {pixel[0], pixel[1], pixel[2]};
    }
    static Ogre::TexturePtr Texture(const std::string& name)
    {
        return Ogre::TextureManager::getSingleton().getByName(name);
    }

    static cl_VideoPlayer& Video() { return cl_GameComponents::GetInstance()->GetVideoPlayer(); }
    static cl_IngameMenu& Menu() { return cl_GUISystem::GetInstance()->GetIngameMenu(); }
    static cl_Curtain& Curtain() { return *cl_SceneManager::GetInstance()->GetCurtain(); }
    static cl_SoundMixer& Mixer() { return cl_Sound::GetInstance()->GetMixer(); }
    std::string CameraShown() const { return m_app->GetWindow()->getViewport(0)->getCamera()->getName(); }
    std::string CameraRecorded() const
    {
        return m_app->GetPreviousCamera() ? m_app->GetPreviousCamera()->getName() : "none";
    }
    size_t CallsOf(const std::string& call) const
    {
        return static_cast<size_t>(std::count(m_calls.begin(), m_calls.end(), call));
    }

    DemoWorkingFolder m_game{QUILLMERE_BUILT_DEMO_DIR};
    Calls m_calls;
    std::unique_ptr<VideoApp> m_app;
    std::unique_ptr<LogCapture> m_log;
};

TEST_F(VideoOnScreen, TheTextureHoldsTheFrameOfTheVideosTime)
{
    AddClip("colours.ogv", Clip(64, 48, {RED, GREEN, BLUE}, 5));
    Start();
    Video().Play("colours.ogv");
    ASSERT_TRUE(Shows(RED));
    const Ogre::TexturePtr texture = Texture("video_tex_128_64");
    ASSERT_TRUE(texture);
    EXPECT_TRUE(Near(TextureAt(texture, 32, 24), RED));

    // Frames 5 to 9 are green, shown from 0.2 s on.
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    EXPECT_TRUE(Shows(GREEN));
    EXPECT_TRUE(Near(TextureAt(texture, 32, 24), GREEN));
    EXPECT_TRUE(Video().IsPlaying());
    // The library's own lines, as the video player's.
    EXPECT_TRUE(m_log->Contains("OgreVideo ''colours.ogv': 64x48 pixels", cl_Logger::LEVEL_INFO));
    EXPECT_TRUE(m_log->Contains("<ogrevideo_log>", cl_Logger::LEVEL_INFO));
    EXPECT_EQ(m_log->Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(VideoOnScreen, TexturesArePowersOfTwoNamedByTheirSizeAndKeptForTheNextVideo)
{
    AddClip("vga.ogv", Clip(640, 480, {GREEN}, 2));
    AddClip("vga2.ogv", Clip(640, 480, {BLUE}, 2));
    AddClip("wide512.ogv", Clip(512, 288, {RED}, 2));
    Start();

    Video().Play("vga.ogv");
    const Ogre::TexturePtr vga = Texture("video_tex_1024_512");
    ASSERT_TRUE(vga);
    EXPECT_EQ(vga->getFormat(), Ogre::PF_X8R8G8B8);
    EXPECT_EQ(vga->getUsage(), Ogre::TU_DYNAMIC_WRITE_ONLY);
    EXPECT_EQ(vga->getNumMipmaps(), 0u);
    ASSERT_TRUE(Shows(GREEN));
    Video().Play("vga2.ogv");
    EXPECT_EQ(Texture("video_tex_1024_512"), vga);
    EXPECT_TRUE(Shows(BLUE));

    // A width that is a power of two already still gets the next one up; each row of the picture lands
    // in a row of its own.
    Video().Play("wide512.ogv");
    EXPECT_TRUE(Shows(RED));
    const Ogre::TexturePtr wide = Texture("video_tex_1024_512");
    EXPECT_TRUE(Near(TextureAt(wide, 500, 280), RED)) << "the last rows of the picture";
    EXPECT_TRUE(Near(TextureAt(wide, 600, 100), BLACK)) << "beside the picture";
}

TEST_F(VideoOnScreen, AVideoFillsAsMuchOfTheScreenAsItsShapeAllowsWithBlackBars)
{
    const struct
    {
        const char* name;
        int width, height;
        // Of the screen's height and width, the bars' share on each side (for a 5:4 screen).
        float topBar, sideBar;
        // Unlike the case before, so that no picture is mistaken for the one before.
        Colour colour;
    } cases[] = {
        {"wider, bars above and below", 320, 180, 0.1484f, 0.0f, GREEN},
        {"a little wider, thin bars above and below", 320, 240, 0.03125f, 0.0f, RED},
        {"narrower, bars at the sides", 240, 320, 0.0f, 0.2f, GREEN},
        {"the screen's shape, no bars", 320, 256, 0.0f, 0.0f, BLUE},
    };
    // Two seconds each: a slow frame moves the video's time on by up to a tenth of a second, and the
    // picture must still stand when the screen is read.
    for (const auto& c : cases)
        AddClip(std::string(c.name) + ".ogv", Clip(c.width, c.height, {c.colour}, 50));
    Start();
    ASSERT_EQ(Width() * 4, Height() * 5) << "the test's Xvfb screen is 5:4";
    // The in-game menu's own bars (for screens narrower than 4:3) stay over a video: widened out of the way.
    Menu().SetPillarbox(0.5f, 2.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Video().Play(std::string(c.name) + ".ogv");
        const int top = static_cast<int>(c.topBar * static_cast<float>(Height()));
        const int side = static_cast<int>(c.sideBar * static_cast<float>(Width()));
        // Beyond the half picture pixel where linear filtering blends the picture's edge with black.
        const int inset = 6;
        struct Point
        {
            int x, y;
            Colour colour;
        };
        // Inside the picture near each edge, and inside the bars there are.
        std::vector<Point> points = {{Width() / 2, top + inset, c.colour},
                                     {Width() / 2, Height() - 1 - top - inset, c.colour},
                                     {side + inset, Height() / 2, c.colour},
                                     {Width() - 1 - side - inset, Height() / 2, c.colour}};
        if (top > inset)
            points.insert(points.end(), {{Width() / 2, top - inset, BLACK},
                                         {Width() / 2, Height() - 1 - top + inset, BLACK}});
        if (side > inset)
            points.insert(points.end(), {{side - inset, Height() / 2, BLACK},
                                         {Width() - 1 - side + inset, Height() / 2, BLACK}});
        // Frames are drawn until the first picture shows.
        std::vector<testing::AssertionResult> seen;
        WaitUntil(
            [&]
            {
                Frame(0.0f);
                const ScreenCapture screen = Screen();
                seen.clear();
                for (const Point& point : points)
                    seen.push_back(Near(screen.At(point.x, point.y), point.colour));
                return std::all_of(seen.begin(), seen.end(), [](const auto& each) { return bool(each); });
            },
            std::chrono::milliseconds(10000));
        for (size_t index = 0; index < points.size(); ++index)
            EXPECT_TRUE(seen[index]) << "at " << points[index].x << ", " << points[index].y;
    }
}

TEST_F(VideoOnScreen, AVideoSetsTheGameAsideAndGivesItBackAfterwards)
{
    AddClip("short.ogv", Clip(64, 48, {RED}, 5));
    const struct
    {
        const char* name;
        bool menuShown;
        bool stopped; // else it plays to its end
    } cases[] = {
        {"the menu shown, stopped", true, true},
        {"the menu shown, played to its end", true, false},
        {"the menu hidden, played to its end", false, false},
    };
    Start();
    ASSERT_EQ(CameraShown(), "LocationCam");
    // Music (channel 0), a game sound (channel 2) and a spoken line's channel (1), each holding a source.
    cl_PlaybackObject* music = Mixer().GetMusicPlayback();
    ASSERT_NE(music, nullptr);
    const int click = Mixer().PlaySound("common\\menue_klick_ok", nullptr, 2, 1.0f);
    const int speech = Mixer().PlaySound("common\\menue_klick_fail", nullptr, 1, 1.0f);
    Mixer().GetPlaybackObject(click)->SetLooping(true);
    Mixer().GetPlaybackObject(speech)->SetLooping(true);
    const auto state = [](int id)
    {
        ALint value = 0;
        alGetSourcei(id ? Mixer().GetPlaybackObject(id)->GetSource()
                        : Mixer().GetMusicPlayback()->GetSource(),
                     AL_SOURCE_STATE, &value);
        return value;
    };
    Frame();
    ASSERT_EQ(state(0), AL_PLAYING);
    ASSERT_EQ(state(click), AL_PLAYING);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        if (c.menuShown)
            Menu().Show();
        else
            Menu().Hide();
        Menu().m_pointerFlags.wait = true;
        Video().Play("short.ogv");

        EXPECT_EQ(CameraShown(), "video_cam");
        EXPECT_EQ(CameraRecorded(), "LocationCam");
        EXPECT_FALSE(Curtain().IsShown());
        EXPECT_FALSE(Curtain().IsOverlayVisible());
        EXPECT_EQ(m_calls, Calls{"ExitDialog"});
        EXPECT_FALSE(Menu().IsShown());
        EXPECT_FALSE(Menu().m_pointerFlags.wait);
        EXPECT_EQ(state(0), AL_PAUSED);
        EXPECT_EQ(state(click), AL_PAUSED);
        EXPECT_EQ(state(speech), AL_PLAYING);
        EXPECT_TRUE(Shows(RED));

        if (c.stopped)
            cl_ScriptSystem::GetInstance()->ExecuteString("sendcmd('game', 'StopMovie')");
        for (int frame = 0; frame < 20 && Video().IsPlaying(); ++frame)
            Frame();
        EXPECT_FALSE(Video().IsPlaying());
        Frame();
        EXPECT_EQ(CameraShown(), "LocationCam");
        EXPECT_EQ(CameraRecorded(), "none");
        EXPECT_TRUE(Curtain().IsShown());
        EXPECT_TRUE(Curtain().IsOverlayVisible());
        EXPECT_EQ(Menu().IsShown(), c.menuShown);
        EXPECT_EQ(state(0), AL_PLAYING);
        EXPECT_EQ(state(click), AL_PLAYING);
    }
    EXPECT_EQ(m_log->Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(VideoOnScreen, AVideoStartedDuringAVideoEndsTheOldOneFirst)
{
    AddClip("red.ogv", Clip(64, 48, {RED}, 25));
    AddClip("green.ogv", Clip(64, 48, {GREEN}, 25));
    Start();
    cl_ScriptSystem::GetInstance()->ExecuteString("sendcmd('game', 'StartMovie')");
    Video().Play("red.ogv");
    ASSERT_TRUE(Shows(RED));
    Video().Play("green.ogv");
    EXPECT_TRUE(Shows(GREEN));
    // Each start ended a dialog; the camera the last one gives back is the game's.
    EXPECT_EQ(CallsOf("ExitDialog"), 3u);
    EXPECT_EQ(CameraRecorded(), "LocationCam");
    Video().Stop();
    EXPECT_EQ(CameraShown(), "LocationCam");
    EXPECT_TRUE(Menu().IsShown());
    EXPECT_EQ(m_log->Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(VideoOnScreen, AVideoStopsInTheFrameThatFindsItsTimeAtItsDuration)
{
    AddClip("fifth.ogv", Clip(64, 48, {RED}, 5)); // 0.2 s
    Start();
    Video().Play("fifth.ogv");
    for (int frame = 0; frame < 4; ++frame)
        Frame(0.05f);
    EXPECT_TRUE(Video().IsPlaying()) << "its time reached the end in this frame";
    EXPECT_EQ(CameraShown(), "video_cam");
    Frame(0.05f);
    EXPECT_FALSE(Video().IsPlaying());
    EXPECT_EQ(CameraShown(), "LocationCam");
}

TEST_F(VideoOnScreen, AMovieActionLastsUntilItsClipIsGoneWhateverASkipSays)
{
    AddClip("fifth.ogv", Clip(64, 48, {RED}, 5)); // 0.2 s
    Start();
    ActionProbe movie("<action type='PlayMovieAction' movieref='fifth.ogv'/>");
    movie.Start();
    EXPECT_TRUE(Video().IsPlaying());
    movie.Action().Skip();
    for (int frame = 0; frame < 4; ++frame)
    {
        Frame(0.05f);
        movie.Frames(1, 0.05f);
    }
    EXPECT_EQ(movie.trace, "S") << "the clip's last frame is due";
    Frame(0.05f);
    movie.Frames(1, 0.05f);
    EXPECT_EQ(movie.trace, "SD");

    // A clip stopped from outside ends the action too, and one that cannot play ends it at once.
    for (const char* clip : {"fifth.ogv", "missing.ogv"})
    {
        ActionProbe stopped(std::string("<action type='PlayMovieAction' movieref='") + clip + "'/>");
        stopped.Start();
        Video().Stop();
        stopped.Frames(1, 0.05f);
        EXPECT_EQ(stopped.trace, "SD") << clip;
    }
}

// A sound on the game's channel plays on behind the main menu, muted, and its end starts the sequence's
// next action: a movie there took the book's place with a black picture that did not move.
TEST_F(VideoOnScreen, AMovieActionReachedBehindTheMainMenuWaitsForTheGameToRunAgain)
{
    AddClip("fifth.ogv", Clip(64, 48, {RED}, 5)); // 0.2 s
    Start();
    m_app->SetMode(TarqApp::MODE_MAINMENU);
    Frame();
    ActionProbe movie("<action type='PlayMovieAction' movieref='fifth.ogv'/>");
    movie.Start();
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame(0.05f);
        movie.Frames(1, 0.0f); // the sequences' time stands still with the game's
    }
    EXPECT_FALSE(Video().IsPlaying());
    EXPECT_EQ(CameraShown(), "MenuCam");
    EXPECT_EQ(movie.trace, "S") << "the action waits, neither done nor forgotten";

    m_app->SetMode(TarqApp::MODE_INGAME);
    Frame(0.05f);
    movie.Frames(1, 0.05f);
    EXPECT_TRUE(Video().IsPlaying());
    EXPECT_EQ(CameraShown(), "video_cam");
    for (int frame = 0; frame < 6 && movie.trace == "S"; ++frame)
    {
        Frame(0.05f);
        movie.Frames(1, 0.05f);
    }
    EXPECT_EQ(movie.trace, "SD") << "the movie played to its end";
    EXPECT_EQ(CameraShown(), "LocationCam");
}

// A script's "StartMovie" reached behind the main menu took the book's camera just as the movie action did.
// A movie still waiting is dropped by "StopMovie" and by the end of the game it belonged to.
TEST_F(VideoOnScreen, AStartMovieSentBehindTheMainMenuWaitsForTheGameToRunAgain)
{
    AddClip("welk_teaser_high.ogv", Clip(64, 48, {RED}, 5)); // 0.2 s
    const struct
    {
        const char* name;
        const char* afterwards; // Lua sent behind the menu after the movie, "" for none
        bool clearsGame;
        bool plays;
    } cases[] = {
        {"played once the game runs", "", false, true},
        {"stopped before it played", "sendcmd('game', 'StopMovie')", false, false},
        {"its game gone before it played", "", true, false},
    };
    Start();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_app->SetMode(TarqApp::MODE_MAINMENU);
        Frame();
        cl_ScriptSystem::GetInstance()->ExecuteString("sendcmd('game', 'StartMovie')");
        cl_ScriptSystem::GetInstance()->ExecuteString(c.afterwards);
        for (int frame = 0; frame < 3; ++frame)
            Frame(0.05f);
        EXPECT_FALSE(Video().IsPlaying());
        EXPECT_EQ(CameraShown(), "MenuCam");
        if (c.clearsGame)
            cl_GameComponents::GetInstance()->NotifyGameStateCleared();

        m_app->SetMode(TarqApp::MODE_INGAME);
        Frame(0.05f);
        EXPECT_EQ(Video().IsPlaying(), c.plays);
        EXPECT_EQ(CameraShown(), c.plays ? "video_cam" : "LocationCam");
        for (int frame = 0; frame < 6 && Video().IsPlaying(); ++frame)
            Frame(0.05f);
        EXPECT_FALSE(Video().IsPlaying()) << "the movie played to its end";
        Frame(0.05f);
        EXPECT_EQ(CameraShown(), "LocationCam");
    }
    EXPECT_EQ(m_log->Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(VideoOnScreen, AVideoThatCannotBePlayedIsLoggedAndTheGameGoesOn)
{
    std::ofstream(m_game.PathOf("data/video/notes.ogv")) << "no video in here";
    const struct
    {
        const char* file;
        const char* reason;
    } cases[] = {
        {"missing.ogv", "there is no such file"},
        {"notes.ogv", "it holds no Theora video"},
    };
    Start();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        m_log->Clear();
        Video().Play(c.file);
        EXPECT_FALSE(Video().IsPlaying());
        EXPECT_TRUE(m_log->Contains(std::string("The video '") + c.file + "' cannot be played: " + c.reason,
                                    cl_Logger::LEVEL_ERROR));
        EXPECT_EQ(CameraShown(), "LocationCam");
        EXPECT_EQ(CameraRecorded(), "none");
        EXPECT_TRUE(Menu().IsShown());
        EXPECT_TRUE(Curtain().IsShown());
        Frame();
    }
}

TEST_F(VideoOnScreen, AVideoAskedForByTheStartUpLuaIsRefusedAndTheGameStarts)
{
    // That Lua runs before OGRE is up, with no screen to show a video on.
    const std::string functions = m_game.PathOf("pimb/Functions.lua");
    WriteTextFile(functions, ReadTextFile(functions) + "\nsendcmd('game', 'StartMovie')\n");
    AddClip("red.ogv", Clip(64, 48, {RED}, 25));
    Start();
    EXPECT_FALSE(Video().IsPlaying());
    EXPECT_EQ(CameraShown(), "LocationCam");
    EXPECT_NE(
        ReadTextFile(m_game.UserFile("welk.log"))
            .find("The video 'welk_teaser_high.ogv' cannot be played before the game's window is open."),
        std::string::npos);
    Video().Play("red.ogv");
    EXPECT_TRUE(Shows(RED));
}

TEST_F(VideoOnScreen, AMinigameAskedForByTheStartUpLuaIsRefusedAndTheGameStarts)
{
    // That Lua runs before OGRE is up and before the data's minigames are read: a built-in one would have
    // nothing to draw in, and one from the data would be the default one in its place, left running.
    static const char* const NAMES[] = {"chest_lock",
                                        "default",
                                        "minigames_test",
                                        "screensaver",
                                        "minigames_kopftopf",
                                        "minigames_minigame_-_rezept",
                                        "easy"};
    const std::string functions = m_game.PathOf("pimb/Functions.lua");
    std::string lua = ReadTextFile(functions);
    for (const char* name : NAMES)
        lua += std::string("\nsendcmd('game', 'StartMinigame', '") + name + "')";
    WriteTextFile(functions, lua + "\n");
    Start();
    cl_MinigameManager& minigames = *cl_MinigameManager::GetInstance();
    EXPECT_EQ(minigames.GetCurrentMinigame(), nullptr);
    EXPECT_EQ(CameraShown(), "LocationCam");
    const std::string log = ReadTextFile(m_game.UserFile("welk.log"));
    for (const char* name : NAMES)
        EXPECT_NE(log.find(std::string("The minigame '") + name +
                           "' cannot be started before the game's window is open."),
                  std::string::npos)
            << name;
    // Once the game runs, minigames start again.
    cl_ScriptSystem::GetInstance()->ExecuteString("sendcmd('game', 'StartMinigame', 'default')");
    EXPECT_NE(minigames.GetCurrentMinigame(), nullptr);
    minigames.StopMinigame();
}

TEST_F(VideoOnScreen, EveryCommandTheStartUpLuaSendsLeavesTheGameToStart)
{
    // That Lua runs before OGRE is up: no window, scene, camera, character, item or chapter yet. One start
    // for them all, as a start is slow: a command that reaches for what is not there yet ends the run.
    static const char* const COMMANDS[] = {
        "sendcmd('tarq', 'focus', 1, 2, 3)",
        "sendcmd('tarq', 'focus')",
        "sendcmd('tarq', 'GetConfigValue', 'resolution')",
        "sendcmd('tarq', 'quicksave')",
        "sendcmd('tarq', 'autosave')",
        "sendcmd('tarq', 'quickload')",
        "sendcmd('tarq', 'autoload')",
        "sendcmd('camera', 'Suspend')",
        "sendcmd('camera', 'Resume')",
        "sendcmd('camera', 'ActivateShot', 'shot')",
        "sendcmd('camera', 'AttachTo', 'node')",
        "sendcmd('camera', 'AttachTo', '')",
        "sendcmd('gui', 'print', 'hello')",
        "sendcmd('gui', 'bindkey', 59, 'quicksave')",
        "sendcmd('gui', 'setfontsize', 12)",
        "sendcmd('gui', 'addCustomOverlay', 'o', 'BaseWhite', 0, 0, 0.5, 0.5)",
        "sendcmd('gui', 'removeCustomOverlay', 'o')",
        "sendcmd('sound', 'PlaySound', 'click')",
        "sendcmd('sound', 'PlaySound', 'click', 1, 2, 3)",
        "sendcmd('sound', 'PlayMusic', 'theme', 1, true, true)",
        "sendcmd('gametime', 'SETTIMEFLOW', 'default', 0.5)",
        "sendcmd('gametime', 'SETMINCAP', 'default', 0.01)",
        "sendcmd('gametime', 'SETMAXCAP', 'default', 0.1)",
        "sendcmd('valuemanager', 'SetValue', 'v', 1)",
        "sendcmd('valuemanager', 'GetValue', 'v')",
        "sendcmd('valuemanager', 'SetActive', 'v', true)",
        "sendcmd('triggermanager', 'SetEnabled', 't', false)",
        "sendcmd('effectmanager', 'SetActive', 'e', true)",
        "sendcmd('effectmanager', 'SetParameter', 'e', 'p', 1)",
        "sendcmd('inventory', 'AddItem', 'key')",
        "sendcmd('inventory', 'RemoveItem', 'key')",
        "sendcmd('inventory', 'SetItemIconTag', 'key', 'tag')",
        "sendcmd('inventory', 'ClearInventory')",
        "sendcmd('poolmanager', 'GetAsset', 'a')",
        "sendcmd('poolmanager', 'SendToAsset', 'a', 'e')",
        "sendcmd('poolmanager', 'SendToAssetDelayed', 'a', 'e', 0, 1)",
        "sendcmd('poolmanager', 'GetTaggedAssets', 'tag')",
        "sendcmd('poolmanager', 'SetTopicActive', 't', true)",
        "sendcmd('poolmanager', 'GetCurrentSceneOfCharacter', 'c')",
        "sendcmd('poolmanager', 'SetCurrentSceneOfCharacter', 'c', 's')",
        "sendcmd('poolmanager', 'GetParam', 'a', 'p')",
        "sendcmd('poolmanager', 'AssetInState', 'a', 's')",
        "sendcmd('poolmanager', 'GetAssetType', 'a')",
        "sendcmd('scenemanager', 'ActivateBackdrop', 'b')",
        "sendcmd('scenemanager', 'SetLocation', 'i', 's', 'l')",
        "sendcmd('scenemanager', 'SetLocationOfCharacter', 'c', 's', 'l')",
        "sendcmd('scenemanager', 'SetToSceneNode', 'o', 'n')",
        "sendcmd('scenemanager', 'SetLightMask', 'l', 1)",
        "sendcmd('scenemanager', 'AddLightMask', 'o', 'l')",
        "sendcmd('scenemanager', 'RemoveLightMask', 'o', 'l')",
        "sendcmd('scenemanager', 'SetVisualState', 'i', 's')",
        "sendcmd('scenemanager', 'RemoveCharacterFromScene', 'c')",
        "sendcmd('scenemanager', 'RemoveCharacterFromAllScenes', 'c')",
        "sendcmd('scenemanager', 'RemoveItemFromScene', 'i')",
        "sendcmd('scenemanager', 'SetPatchVisible', 'p', true)",
        "sendcmd('scenemanager', 'GetPatchVisible', 'p')",
        "sendcmd('scenemanager', 'SetPatchPosition', 'p', 1, 2)",
        "sendcmd('scenemanager', 'StartPatchAnimation', 'p')",
        "sendcmd('scenemanager', 'SetPatchAnimationTimePosition', 'p', 1)",
        "sendcmd('scenemanager', 'StopPatchAnimation', 'p')",
        "sendcmd('scenemanager', 'ToggleDebugView')",
        "sendcmd('scenemanager', 'ToggleDebugView')",
        "sendcmd('scenemanager', 'VisualizeSceneNode', 'n')",
        "sendcmd('scenemanager', 'GetSceneNodePosition', 'n')",
        "sendcmd('scenemanager', 'SetSceneNodePosition', 'n', 1, 2, 3)",
        "sendcmd('scenemanager', 'MoveSceneNode', 'n', 1, 2, 3, true, false)",
        "sendcmd('scenemanager', 'RotateSceneNode', 'n', 1, 2, 3, true)",
        "sendcmd('scenemanager', 'SetSceneNodeVisible', 'n', false)",
        "sendcmd('scenemanager', 'FadeToBlack', 1)",
        "sendcmd('scenemanager', 'FadeFromBlack', 1)",
        "sendcmd('scenemanager', 'EnableLight', 'l')",
        "sendcmd('scenemanager', 'DisableLight', 'l')",
        "sendcmd('scenemanager', 'SetCookieTexture', 'l', 't.png')",
        "sendcmd('scenemanager', 'SwapMaterial', 'a', 'b')",
        "sendcmd('scenemanager', 'ScaleSceneObject', 'o', 2)",
        "sendcmd('scenemanager', 'GetScrollOffset')",
        "sendcmd('scenemanager', 'SetFogParams', 0.1, 1, 10, 1, 1, 1)",
        "sendcmd('scenemanager', 'BlockInteraction', true)",
        "sendcmd('scenemanager', 'BlockInteraction', false)",
        "sendcmd('charactermanager', 'AddCharacter', 'c', 'l')",
        "sendcmd('charactermanager', 'RemoveCharacter', 'c')",
        "sendcmd('charactermanager', 'ToggleNavMesh', 'c')",
        "sendcmd('charactermanager', 'HideSubMesh', 'c', 'm')",
        "sendcmd('charactermanager', 'ShowSubMesh', 'c', 'm')",
        "sendcmd('charactermanager', 'HideSlave', 'c', 's')",
        "sendcmd('charactermanager', 'ShowSlave', 'c', 's')",
        "sendcmd('charactermanager', 'ChangeCertainSlaveMaterial', 'c', 's', 0, 'm')",
        "sendcmd('charactermanager', 'SetSubMeshAssetRef', 'c', 'm', 'a')",
        "sendcmd('charactermanager', 'ShowBlobShadow', 'c')",
        "sendcmd('charactermanager', 'HideBlobShadow', 'c')",
        "sendcmd('charactermanager', 'SetFocusTarget', 'c', 'b')",
        "sendcmd('charactermanager', 'SetSpeachPosition', 'c', 'p')",
        "sendcmd('charactermanager', 'SetCustomOP', 'c', 'p')",
        "sendcmd('charactermanager', 'SetExamineDistance', 'c', 2)",
        "sendcmd('charactermanager', 'Scale', 'c', 2, 1)",
        "sendcmd('charactermanager', 'MapSpeaker', 's', 'c')",
        "sendcmd('charactermanager', 'StopCharacterAnimation', 'c')",
        "sendcmd('itemmanager', 'AddItem', 'i', 'l')",
        "sendcmd('itemmanager', 'RemoveItem', 'i')",
        "sendcmd('itemmanager', 'SetItemPickable', 'i', true)",
        "sendcmd('itemmanager', 'PreloadItem', 'i')",
        "sendcmd('itemmanager', 'PlayItemAnimation', 'i', 'a')",
        "sendcmd('itemmanager', 'StopItemAnimation', 'i')",
        "sendcmd('itemmanager', 'Scale', 'i', 2)",
        "sendcmd('itemmanager', 'ChangeCertainMaterial', 'i', 'm', 0, 'x')",
        "sendcmd('itemmanager', 'ChangeCertainSlaveMaterial', 'i', 's', 0, 'x')",
        "sendcmd('itemmanager', 'HideSubMesh', 'i', 'm')",
        "sendcmd('itemmanager', 'ShowSubMesh', 'i', 'm')",
        "sendcmd('game', 'ExitDialog')",
        "sendcmd('game', 'AbortSequence', 0)",
        "sendcmd('game', 'IsDialogActive')",
        "sendcmd('game', 'ClearChoices')",
        "sendcmd('game', 'DeleteQuest', 'q')",
        "sendcmd('game', 'GetCurrentCharacter')",
        "sendcmd('game', 'GetCurrentScene')",
        "sendcmd('game', 'GetCurrentSceneName')",
        "sendcmd('game', 'GetSequenceCaller', 0)",
        "sendcmd('game', 'GetSequenceCallerType', 0)",
        "sendcmd('game', 'PlaySequence', 'a', 's')",
        "sendcmd('game', 'PlayBackgroundSequence', 'a', 's', 1)",
        "sendcmd('game', 'EnqueueSequence', 'a', 's')",
        "sendcmd('game', 'EnqueueBackgroundSequence', 'a', 's', 1)",
        "sendcmd('game', 'QueryChoice', 'a')",
        "sendcmd('game', 'SetCurrentCharacter', 'c')",
        "sendcmd('game', 'SetNavmesh', 'n')",
        "sendcmd('game', 'UseItem', 'i')",
        "sendcmd('game', 'StartDialog', 'c')",
        "sendcmd('game', 'StartSubDialog', 'c', 'p')",
        "sendcmd('game', 'StartMinigame', 'chest_lock')",
        "sendcmd('game', 'StartMinigame', 'altar_table')",
        "sendcmd('game', 'IsMinigameActive')",
        "sendcmd('game', 'StopMinigame')",
        "sendcmd('game', 'StopMovie')",
        "sendcmd('game', 'UnlockChapter', 'ch')",
        "sendcmd('game', 'SetCurrentChapter', 'ch')",
        "sendcmd('game', 'SetCurrentHint', 'c', 't')",
        "sendcmd('game', 'AddCharacterToParty', 'c')",
        "sendcmd('game', 'RemoveCharacterFromParty', 'c')",
        "sendcmd('game', 'SetPartyTag', 'c', 't')",
        "sendcmd('sound', 'PlaySound', 'menue_klick_ok')",
        "sendcmd('sound', 'PlayMusic', 'tower', 1, true, true)",
        "sendcmd('charactermanager', 'AddCharacter', 'hero', 'start')",
        "sendcmd('charactermanager', 'Scale', 'hero', 2, 1)",
        "sendcmd('charactermanager', 'HideSubMesh', 'hero', 'm')",
        "sendcmd('charactermanager', 'SetFocusTarget', 'hero', 'b')",
        "sendcmd('charactermanager', 'StopCharacterAnimation', 'hero')",
        "sendcmd('charactermanager', 'RemoveCharacter', 'hero')",
        "sendcmd('itemmanager', 'PreloadItem', 'bell')",
        "sendcmd('itemmanager', 'AddItem', 'bell', 'start')",
        "sendcmd('itemmanager', 'PlayItemAnimation', 'bell', 'a')",
        "sendcmd('itemmanager', 'Scale', 'bell', 2)",
        "sendcmd('itemmanager', 'RemoveItem', 'bell')",
        "sendcmd('poolmanager', 'AddItemToInteractionList', 'a', 'p')",
        "sendcmd('poolmanager', 'AddItemToInteractionListCrossreferenced', 'a', 'p')",
        "sendcmd('poolmanager', 'RemoveItemFromInteractionList', 'a', 'p')",
        "sendcmd('poolmanager', 'RemoveItemFromInteractionListCrossreferenced', 'a', 'p')",
        "sendcmd('poolmanager', 'ClearInteractionList', 'a')",
        "sendcmd('poolmanager', 'GetActiveSubTopicCount', 'a', 'p')",
        "sendcmd('poolmanager', 'SendToAssetDelayedOnce', 'a', 'e', 0, 1)",
        "sendcmd('poolmanager', 'SetAsset', 'a', '<asset/>')",
        "sendcmd('poolmanager', 'SetCurrentCharacterName', 'c', 'p')",
        "sendcmd('poolmanager', 'SetCurrentMouseOverText', 'a', 'p', 'h', 'c')",
        "sendcmd('poolmanager', 'SetInteractionFlags', 'a', 1)",
        "sendcmd('poolmanager', 'SetInteractionMode', 'a', 'm')",
        "sendcmd('poolmanager', 'SetInteractionSequence', 'a', 'm', 'p')",
        "sendcmd('poolmanager', 'SetNotAllowedInteractionSequence', 'c', 'p')",
        "sendcmd('poolmanager', 'SetTopicSequence', 't', 'p')",
        "sendcmd('poolmanager', 'SetTopicTitle', 't', 'p')",
        "sendcmd('poolmanager', 'SetNoTopicSequence', 'c', 'p')",
        "sendcmd('game', 'AddChoice', 'a', 'k', 'p')",
        "sendcmd('game', 'AddQuestText', 'a', 'q', 'p')",
        "sendcmd('game', 'CharacterInDialog', 'c')",
        "sendcmd('game', 'SetQuestSlotText', 'a', 'q', 's', 'p', true)",
        "sendcmd('game', 'SetQuestTitle', 'a', 'q', 'p')",
        "sendcmd('game', 'StartMovie')",
        "sendcmd('game', 'StartMinigame', 'default')",
        "sendcmd('game', 'StopMinigame')",
        "sendcmd('game', 'SetCurrentCharacter', 'hero')",
        "sendcmd('game', 'StartDialog', 'hero')",
        "sendcmd('game', 'ExitDialog')",
        "execute('sendcmd(\\'gui\\', \\'print\\', \\'x\\')')",
        "sendcmd('scenemanager', 'GoToScene', 'tower')",
        "sendcmd('scenemanager', 'SwitchToScene', 'yard')",
        "sendcmd('game', 'StartChapter', 'chapter1')",
        "sendcmd('game', 'GameOver')",
    };
    const std::string functions = m_game.PathOf("pimb/Functions.lua");
    std::string lua = ReadTextFile(functions);
    for (const char* command : COMMANDS)
        lua += std::string("\n") + command;
    WriteTextFile(functions, lua + "\n");
    Start();
    EXPECT_EQ(CameraShown(), "LocationCam");
}

TEST_F(VideoOnScreen, QuittingDuringAVideoLeavesTheEndSplashAloneOnTheScreen)
{
    AddClip("long.ogv", Clip(64, 48, {RED}, 100));
    Start();
    TiXmlDocument endSplash;
    endSplash.Parse("<minigame name='endsplash' type='splash' fadein='0.3' maxduration='1.5' fadeout='0.3' "
                    "skiponinput='true'><image texsize='512' width='512' height='384'>splash_end1.png</image>"
                    "</minigame>");
    cl_MinigameManager::GetInstance()->ParseElement(endSplash.RootElement(), "test", false);
    Video().Play("long.ogv");
    ASSERT_TRUE(Shows(RED));

    m_app->RequestQuit();
    Frame();
    ASSERT_EQ(m_app->GetMode(), TarqApp::MODE_ENDSPLASH);
    EXPECT_FALSE(Video().IsPlaying());
    // Escape skips the splash as any key does; the game's menu stays gone.
    m_app->keyPressed(OIS::KeyEvent(nullptr, OIS::KC_ESCAPE, 0));
    EXPECT_FALSE(Menu().IsShown());
    EXPECT_EQ(CameraShown(), "MinigameCam_endsplash");
    int frames = 0;
    while (m_app->GetRoot()->renderOneFrame(FRAME) && frames < 100)
        ++frames;
    EXPECT_LT(frames, 100) << "the game ends with its splash";
}

// A quickload from Lua during a video that could not load took the player to the main menu with the video
// held behind the book: the Escape meant to go back into the game stopped the video instead, and brought the
// game's menu back over the book.
TEST_F(VideoOnScreen, AFailedLoadDuringAVideoShowsTheMainMenuWithoutTheVideo)
{
    AddClip("long.ogv", Clip(64, 48, {RED}, 100));
    Start();
    cl_SaveGameManager& saves = m_app->GetSaveGameManager();
    std::ofstream(saves.GetQuicksaveEntry().file)
        << "<savegame version='1.03'><name>Quicksave</name><chapter>gone</chapter><datetime>1000</datetime>"
           "<played>5</played><gamestate/></savegame>";
    saves.ScanSaveGames();
    Video().Play("long.ogv");
    ASSERT_TRUE(Shows(RED));

    cl_ScriptSystem::GetInstance()->ExecuteString("sendcmd('tarq', 'quickload')");
    Frame();
    ASSERT_EQ(m_app->GetMode(), TarqApp::MODE_MAINMENU);
    EXPECT_FALSE(Video().IsPlaying());
    EXPECT_EQ(CameraShown(), "MenuCam");
    m_app->keyPressed(OIS::KeyEvent(nullptr, OIS::KC_ESCAPE, 0));
    EXPECT_FALSE(Menu().IsShown()) << "the game's menu stays off the book";
    EXPECT_EQ(CameraShown(), "MenuCam");
}

// A quickload from Lua during a video that loaded left the old game's video playing over the loaded game,
// the game's menu drawn over it, and the sounds of the loaded game paused until the video ended.
TEST_F(VideoOnScreen, ALoadDuringAVideoShowsTheLoadedGameWithoutTheVideo)
{
    AddClip("long.ogv", Clip(64, 48, {RED}, 100));
    Start();
    cl_SaveGameManager& saves = m_app->GetSaveGameManager();
    ASSERT_TRUE(saves.NewGame("chapter1", 0));
    ASSERT_TRUE(saves.Quicksave());
    Video().Play("long.ogv");
    ASSERT_TRUE(Shows(RED));

    cl_ScriptSystem::GetInstance()->ExecuteString("sendcmd('tarq', 'quickload')");
    Frame();
    ASSERT_EQ(m_app->GetMode(), TarqApp::MODE_INGAME);
    EXPECT_FALSE(Video().IsPlaying());
    EXPECT_EQ(CameraShown(), "LocationCam");
    EXPECT_EQ(CameraRecorded(), "none");
    EXPECT_FALSE(Near(Screen().At(Width() / 2, Height() / 2), RED)) << "the video is gone from the screen";
    EXPECT_TRUE(Menu().IsShown());
    EXPECT_TRUE(Curtain().IsShown());
    EXPECT_EQ(m_log->Count(cl_Logger::LEVEL_ERROR), 0u);
}

// The game heard through OpenAL Soft's wave driver, which is chosen once per process and before its first
// OpenAL call: a suite of its own, which the test run starts in a program of its own.
class VideoSound : public VideoOnScreen
{
public:
    static void SetUpTestSuite() { WaveDriver::Recording(); }

protected:
    // The game's time in step with the clock, as the sound plays. No pictures are drawn: on a busy machine
    // drawing one took longer than the video's sound handed over ahead of its time, and the sound broke off.
    // Runs after one another continue the same clock.
    void RunInStepWithTheClock(float seconds)
    {
        if (!m_last)
            m_last = std::chrono::steady_clock::now();
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = std::chrono::steady_clock::now();
            cl_GameTime::GetInstance()->Update(std::chrono::duration<float>(now - *m_last).count());
            m_last = now;
        }
    }
    // What the player heard, once the game has ended.
    Recording Heard()
    {
        m_log.reset();
        m_app.reset();
        return Recording::FromWave(WaveDriver::Recording());
    }

    std::optional<std::chrono::steady_clock::time_point> m_last;
};

TEST_F(VideoSound, TheVideosSoundIsHeardAtTheSpeechVolumeWhileTheMusicPauses)
{
    const std::string config = m_game.PathOf("config.xml");
    std::string settings = ReadTextFile(config);
    settings.replace(settings.find("<speach>100</speach>"), std::string("<speach>100</speach>").size(),
                     "<speach>40</speach>");
    WriteTextFile(config, settings);
    // The demo's music is a melody and its click a tick of noise: steady tones in their places show
    // whether the music plays and where the video starts.
    ToneSpec music;
    music.frequency = MUSIC_PITCH;
    music.seconds = 20.0f;
    music.amplitude = 0.9f;
    std::ofstream(m_game.PathOf("data/sound/artefaktthema.ogg"), std::ios::binary) << ToneOgg(music);
    ToneSpec marker;
    marker.frequency = MARKER_PITCH;
    marker.seconds = 0.2f;
    std::ofstream(m_game.PathOf("data/sound/menue_klick_ok.wav"), std::ios::binary) << ToneWav(marker);
    AddClip("tone.ogv", Clip(64, 48, {BLUE}, 60)); // 2.4 s
    Start();
    // The game's own music, as a location would play it (leaving the menu let the menu's music go).
    Mixer().PlayMusic("artefaktthema", 0.0f, true, false);

    RunInStepWithTheClock(0.5f);
    // The marker lines the recording up with the video's start.
    Mixer().PlaySound("common\\menue_klick_ok", nullptr, 3, 1.0f);
    Video().Play("tone.ogv");
    RunInStepWithTheClock(3.4f);
    EXPECT_FALSE(Video().IsPlaying());
    const Recording heard = Heard();
    const float start = heard.Onset(MARKER_PITCH, 0.05f);
    ASSERT_GE(start, 0.0f) << "no marker";
    EXPECT_GT(heard.ToneLevel(MUSIC_PITCH, start - 0.3f, 0.2f), 0.3f) << "the music before the video";
    // The video's tone (amplitude 0.5) at 40 percent, looked for from 1 s on (on a busy machine the sound
    // starts late, as the decoding does); the music paused.
    EXPECT_NEAR(heard.ToneLevel(VIDEO_PITCH, start + 1.0f, 0.6f), 0.2f, 0.03f);
    EXPECT_LT(heard.ToneLevel(MUSIC_PITCH, start + 0.3f, 1.8f), 0.01f);
    // The music is back after the video's end.
    EXPECT_GT(heard.ToneLevel(MUSIC_PITCH, start + 2.9f, 0.3f), 0.3f);
    EXPECT_LT(heard.ToneLevel(VIDEO_PITCH, start + 2.9f, 0.3f), 0.01f);
}

TEST_F(VideoSound, AVideoInSlowMotionIsHeardAtItsSpeedWithoutGaps)
{
    AddClip("tone.ogv", Clip(64, 48, {BLUE}, 30)); // 1.2 s
    Start();
    cl_GameTime::GetInstance()->GetTimeGroup(cl_VideoPlayer::TIME_GROUP).timeFlow = 0.5f;
    Video().Play("tone.ogv");
    RunInStepWithTheClock(3.2f);
    EXPECT_FALSE(Video().IsPlaying());

    // At half the speed, half the pitch, through the 2.4 s the picture takes: in pieces a gap would show in.
    const Recording heard = Heard();
    const float slowed = VIDEO_PITCH / 2.0f;
    const float start = heard.Onset(slowed, 0.05f);
    ASSERT_GE(start, 0.0f) << "no slowed tone";
    for (float at = start + 0.1f; at < start + 2.1f; at += 0.25f)
        EXPECT_GT(heard.ToneLevel(slowed, at, 0.2f), 0.4f) << at - start << " s in";
}
} // namespace
