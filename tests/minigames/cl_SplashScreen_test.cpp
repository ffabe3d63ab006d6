#include "minigames/cl_SplashScreen.h"

#include "common/cl_Logger.h"
#include "support/HeadlessOverlays.h"
#include "support/LogCapture.h"
#include "support/MinigameClock.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <Overlay/OgreOverlayElement.h>
#include <Overlay/OgreOverlayManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{
// Runs the splash screen's clock without a screen.
class SplashProbe : public cl_SplashScreen
{
public:
    explicit SplashProbe(const std::string& xml)
    {
        m_document.Parse(xml.c_str());
        LoadFromXml(m_document.RootElement());
        Rewind();
    }
    void Reload() { LoadFromXml(m_document.RootElement()); }
    // As a new start does once the overlay is built.
    void StartAgain() { Rewind(); }
    // Runs the clock to t in steps of at most 0.1 s, as the "minigame" time gives them; false once ended.
    bool RunTo(float t) { return RunMinigameTo(*this, m_clock, t, 0.1f); }

private:
    TiXmlDocument m_document;
    float m_clock = 0.0f;
};

const char* const TWO_IMAGES = "<minigame name='startsplash' type='splash'>"
                               "<image texsize='0' width='1024' height='768'>first.png</image>"
                               "<image>second.png</image>"
                               "</minigame>";

TEST(SplashScreen, EachPictureFadesInStaysAndFadesOutThenTheNextComes)
{
    struct Case
    {
        float t;
        float alpha;
        int shown;
    };
    const Case cases[] = {{0.5f, 0.5f, 0},   {3.0f, 1.0f, 0},   {6.5f, 0.5f, 0},
                          {6.95f, 0.05f, 0}, {7.15f, -1.0f, 1}, {10.0f, 1.0f, 1}};
    SplashProbe splash(TWO_IMAGES);
    for (const Case& c : cases)
    {
        EXPECT_TRUE(splash.RunTo(c.t)) << c.t;
        if (c.alpha >= 0.0f) // the frame that changes the picture leaves the alpha as it was
        {
            EXPECT_NEAR(splash.GetAlpha(), c.alpha, 1e-3f) << c.t;
        }
        EXPECT_EQ(splash.GetShownIndex(), c.shown) << c.t;
    }
    EXPECT_TRUE(splash.RunTo(13.9f));
    EXPECT_FALSE(splash.RunTo(14.2f));
}

TEST(SplashScreen, InputOnlyShortensTheHoldAfterTheMinimumTime)
{
    struct Case
    {
        const char* skip;
        float pressedAt;
        float timerAfter;
    };
    const Case cases[] = {
        {"true", 2.5f, 2.5f},  // still inside fade-in + minimum
        {"true", 3.5f, 6.0f},  // the fade-out starts at once
        {"true", 6.5f, 6.5f},  // already fading out
        {"True", 3.5f, 3.5f},  // only the exact word enables skipping
        {"false", 3.5f, 3.5f}, // off
    };
    for (const Case& c : cases)
    {
        SplashProbe splash(std::string("<minigame minduration='2' skiponinput='") + c.skip +
                           "'><image>a.png</image></minigame>");
        splash.RunTo(c.pressedAt);
        splash.KeyPressed(57);
        EXPECT_NEAR(splash.GetTimer(), c.timerAfter, 1e-3f) << c.skip << " at " << c.pressedAt;
        splash.MousePressed(0.5f, 0.5f, 0);
        EXPECT_NEAR(splash.GetTimer(), c.timerAfter, 1e-3f) << c.skip << " at " << c.pressedAt;
    }
}

TEST(SplashScreen, PicturesFillTheHeightOfWideScreensAndAFourThreeFrameOfNarrowOnes)
{
    struct Case
    {
        float viewportAspect;
        SplashLayout expected;
    };
    const Case cases[] = {
        {16.0f / 9.0f, {0.125f, 0.0f, 0.75f, 1.0f}},
        {4.0f / 3.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
        {5.0f / 4.0f, {0.0f, -0.0333f, 1.0f, 1.0667f}},
    };
    for (const Case& c : cases)
    {
        const SplashLayout layout = cl_SplashScreen::LayoutOf(4.0f / 3.0f, c.viewportAspect);
        EXPECT_NEAR(layout.left, c.expected.left, 1e-3f) << c.viewportAspect;
        EXPECT_NEAR(layout.top, c.expected.top, 1e-3f) << c.viewportAspect;
        EXPECT_NEAR(layout.width, c.expected.width, 1e-3f) << c.viewportAspect;
        EXPECT_NEAR(layout.height, c.expected.height, 1e-3f) << c.viewportAspect;
    }
}

TEST(SplashScreen, ReadsThePicturesOnceAndTheirPartOfTheTexture)
{
    SplashProbe splash(TWO_IMAGES);
    splash.Reload();
    ASSERT_EQ(splash.GetImages().size(), 2u);
    const PictureExtent& first = splash.GetImages()[0].extent;
    EXPECT_EQ(splash.GetImages()[0].texture, "first.png");
    EXPECT_FLOAT_EQ(first.u, 1.0f);
    EXPECT_FLOAT_EQ(first.v, 0.75f);
    EXPECT_FLOAT_EQ(first.aspect, 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(splash.GetImages()[1].extent.u, 1.0f);

    const SplashTiming& timing = splash.GetTiming();
    EXPECT_FLOAT_EQ(timing.fadeIn + timing.hold + timing.fadeOut, 7.0f);
    EXPECT_FALSE(timing.skipOnInput);
}

TEST(SplashScreen, APictureWithoutATextureIsLogged)
{
    // Its turn would show the picture before it again, or nothing, and nothing would say why.
    LogCapture log;
    SplashProbe splash(
        "<minigame name='startsplash'><image>a.png</image><image> </image><image/></minigame>");
    EXPECT_EQ(log.Count(cl_Logger::LEVEL_ERROR), 2u);
    EXPECT_TRUE(log.Contains("'startsplash'", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(log.Contains("picture 3", cl_Logger::LEVEL_ERROR));
}

TEST(SplashScreen, APictureWithoutAWidthOrHeightIsLogged)
{
    // Its panel had no width, or showed one line of its texture, and nothing said why.
    const struct
    {
        const char* what;
        const char* size;
        bool logged;
    } cases[] = {
        {"width 0", "width='0' height='768'", true},
        {"height 0", "width='1024' height='0'", true},
        {"a width below any float's reach", "width='1e-39' height='768'", true},
        {"a size", "width='1024' height='768'", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        SplashProbe splash(std::string("<minigame name='startsplash'><image>a.png</image><image ") + c.size +
                           ">b.png</image></minigame>");
        EXPECT_EQ(log.Count(cl_Logger::LEVEL_ERROR), c.logged ? 1u : 0u);
        EXPECT_EQ(log.Contains("'startsplash': its picture 2", cl_Logger::LEVEL_ERROR), c.logged);
    }
}

TEST(SplashScreen, BeforeTheViewportHasASizeAPictureLiesOnAnEightHundredBySixHundredScreen)
{
    // A window not sized yet, or none at all, gives a viewport of 0 x 0: the picture would get no number
    // for its size and show nowhere.
    HeadlessOverlays overlays;
    Ogre::OverlayManager& manager = Ogre::OverlayManager::getSingleton();
    ASSERT_EQ(manager.getViewportWidth() * manager.getViewportHeight(), 0);
    Ogre::MaterialManager::getSingleton()
        .create("Screensaver/CurrentImage", "General")
        ->getTechnique(0)
        ->getPass(0)
        ->createTextureUnitState("first.png");
    TiXmlDocument document;
    document.Parse(TWO_IMAGES);
    cl_SplashScreen splash;
    splash.LoadFromXml(document.RootElement());
    splash.Start("startsplash");
    // The first picture is 4:3, as that screen.
    const Ogre::OverlayElement* panel = manager.getOverlayElement("_screensaver_panel");
    EXPECT_FLOAT_EQ(panel->getLeft(), 0.0f);
    EXPECT_FLOAT_EQ(panel->getTop(), 0.0f);
    EXPECT_FLOAT_EQ(panel->getWidth(), 1.0f);
    EXPECT_FLOAT_EQ(panel->getHeight(), 1.0f);
    splash.End();
}

TEST(SplashScreen, WithoutPicturesEndsOnceOnePictureTimeHasPassedAndStartedAgainAtOnce)
{
    LogCapture log;
    SplashProbe splash("<minigame name='startsplash' fadein='0.5' maxduration='1' fadeout='0.5'/>");
    EXPECT_TRUE(log.Contains("The splash screen 'startsplash' has no image", cl_Logger::LEVEL_WARNING));
    EXPECT_TRUE(splash.RunTo(1.9f));
    EXPECT_FALSE(splash.RunTo(2.05f));
    // No picture sets the clock back: it has passed the picture time already.
    splash.StartAgain();
    EXPECT_FALSE(splash.Update(0.1f));
}
} // namespace
