#include "minigames/cl_SplashScreen.h"

#include "TarqApp.h"
#include "minigames/cl_MinigameManager.h"
#include "support/DemoWorkingFolder.h"
#include "support/LoadedLibraries.h"
#include "support/MakeTexture.h"
#include "support/OverlayWindow.h"
#include "support/ScreenCapture.h"
#include "support/WaitUntil.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreTechnique.h>
#include <Overlay/OgreOverlayManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using Colour = ScreenCapture::Colour;

const Colour FIRST{255, 0, 255}; // the demo's first start-splash picture
const Colour SECOND{0, 255, 255};
constexpr float SPLASH_FRAME = 0.05f;
constexpr float STILL = 1e-6f;
constexpr int SPLASH_KEY_SPACE = 57;

testing::AssertionResult Near(const Colour& seen, const Colour& expected, int tolerance = 12)
{
    return NearScreenColour(seen, expected, tolerance);
}

class StartedSplashApp : public TarqApp
{
public:
    using TarqApp::setup;
};

// The demo game as the build lays it out, just started: its start splash screen runs before the main
// menu. Frames move the game's time on by exactly their time.
class StartSplash : public testing::Test
{
protected:
    void SetUp() override
    {
        // Mesa's llvmpipe draws on worker threads that are still winding down as the process ends.
        setenv("LP_NUM_THREADS", "0", 0);
        m_app = std::make_unique<StartedSplashApp>();
        ASSERT_TRUE(m_app->setup());
        KeepLoadedLibraries();
        ASSERT_EQ(m_app->GetMode(), TarqApp::MODE_STARTSPLASH);
        // The game time's first frame starts its clock and moves nothing on.
        m_app->GetRoot()->renderOneFrame(SPLASH_FRAME);
    }
    void TearDown() override { m_app.reset(); }

    // Frames until the splash screen's clock is at t seconds since its start.
    void RunTo(float t)
    {
        for (; m_clock + 1e-4f < t; m_clock += SPLASH_FRAME)
            m_app->GetRoot()->renderOneFrame(SPLASH_FRAME);
    }
    ScreenCapture Screen() const
    {
        void* display = nullptr;
        m_app->GetWindow()->getCustomAttribute("DISPLAY", &display);
        return ScreenCapture(display);
    }
    Colour Centre() const { return Screen().At(Width() / 2, Height() / 2); }
    // Whether the screen shows the colour at (x, y): frames that move the time on by next to nothing are
    // drawn until it does, for a few seconds, as a loaded X server may still show an older frame. (A frame
    // of 0 s would let OGRE take the time from its own clock.)
    testing::AssertionResult Shows(int x, int y, const Colour& colour, int tolerance = 12)
    {
        Colour seen{};
        const bool shown = WaitUntil(
            [&]
            {
                m_app->GetRoot()->renderOneFrame(STILL);
                seen = Screen().At(x, y);
                return static_cast<bool>(Near(seen, colour, tolerance));
            },
            std::chrono::milliseconds(5000));
        return shown ? testing::AssertionSuccess() : Near(seen, colour, tolerance);
    }
    testing::AssertionResult ShowsAtCentre(const Colour& colour, int tolerance = 12)
    {
        return Shows(Width() / 2, Height() / 2, colour, tolerance);
    }
    int Width() const { return static_cast<int>(m_app->GetWindow()->getWidth()); }
    int Height() const { return static_cast<int>(m_app->GetWindow()->getHeight()); }
    static cl_MinigameManager& Minigames() { return *cl_MinigameManager::GetInstance(); }

    DemoWorkingFolder m_game{QUILLMERE_BUILT_DEMO_DIR};
    std::unique_ptr<StartedSplashApp> m_app;
    float m_clock = 0.0f;
};

TEST_F(StartSplash, ShowsItsPicturesFadingOverTheWholeScreenThenGivesWayToTheMenu)
{
    // The 4:3 pictures fill a 4:3 screen to its corners, partly faded in during the fade-in.
    RunTo(0.15f);
    // Partly faded in. A loaded X server may still show an older frame: frames that move the time on by next
    // to nothing are drawn until the screen shows the picture's colour at all.
    Colour fading{};
    WaitUntil(
        [&]
        {
            m_app->GetRoot()->renderOneFrame(STILL);
            fading = Centre();
            return fading.r > 0;
        },
        std::chrono::milliseconds(5000));
    EXPECT_GT(fading.r, FIRST.r * 3 / 10);
    EXPECT_LT(fading.r, FIRST.r * 8 / 10);
    EXPECT_NEAR(fading.r, fading.b, 12);
    EXPECT_LT(fading.g, 24);
    RunTo(1.0f);
    EXPECT_TRUE(ShowsAtCentre(FIRST));
    EXPECT_TRUE(Shows(2, 2, FIRST));
    EXPECT_TRUE(Shows(Width() - 3, Height() - 3, FIRST));
    EXPECT_TRUE(Ogre::OverlayManager::getSingleton().getByName("startsplash"));

    // Each picture takes 2.1 s: fade-in 0.3, hold 1.5, fade-out 0.3.
    RunTo(3.2f);
    EXPECT_TRUE(ShowsAtCentre(SECOND));
    RunTo(4.5f);
    EXPECT_FALSE(Minigames().IsMinigameActive());
    EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_MAINMENU);
    EXPECT_FALSE(Ogre::OverlayManager::getSingleton().getByName("startsplash"));
    m_app->GetRoot()->renderOneFrame(STILL);
    EXPECT_FALSE(Near(Centre(), SECOND, 60));
}

TEST_F(StartSplash, AKeyDuringTheHoldBringsTheNextPictureSooner)
{
    RunTo(1.0f);
    ASSERT_TRUE(Minigames().IsMinigameActive());
    Minigames().GetCurrentMinigame()->KeyPressed(SPLASH_KEY_SPACE);
    // The fade-out starts at once and the second picture fades in after it: in full view at a time when the
    // first would still be held.
    RunTo(1.8f);
    EXPECT_TRUE(ShowsAtCentre(SECOND));
}

TEST(SplashScreenOnAWideWindow, StartedBeforeTheFirstFrameKeepsItsPictureInItsOwnShape)
{
    // The game starts its splash screen before it draws a frame, when OGRE's overlays know no viewport size
    // yet: the window's must be taken, or a 4:3 picture is stretched across a 16:9 screen.
    OverlayWindow screen(320, 180);
    MakeTexture("gl_splash_red", Ogre::ColourValue::Red);
    // The splash screen's material as the game's scripts give it, beside the picture.
    Ogre::Pass* pass = Ogre::MaterialManager::getSingleton()
                           .create("Screensaver/CurrentImage", Ogre::RGN_DEFAULT)
                           ->getTechnique(0)
                           ->getPass(0);
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    pass->setLightingEnabled(false);
    pass->createTextureUnitState();
    TiXmlDocument document;
    document.Parse("<minigame name='widesplash' type='splash'>"
                   "<image texsize='4' width='4' height='3'>gl_splash_red</image></minigame>");
    cl_SplashScreen splash;
    splash.LoadFromXml(document.RootElement());

    splash.Start("widesplash");
    splash.Update(2.0f); // faded in, held
    screen.Render();
    // The picture is 240 pixels wide in the middle, with 40 black pixels on either side.
    for (const int x : {2, 36, 317})
        EXPECT_LT(screen.Pixel(x, 90).r, 0.1f) << "the pillar at " << x;
    for (const int x : {44, 160, 275})
    {
        const Ogre::ColourValue seen = screen.Pixel(x, 90);
        EXPECT_TRUE(seen.r > 0.9f && seen.g < 0.1f) << "the picture at " << x << ": " << seen;
    }
    splash.End();
}
} // namespace
