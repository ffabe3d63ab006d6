/*
 * Steps a picture slideshow by its clock and checks the current and the next picture, the caption
 * and the alpha at chosen times. SlideshowProbe parses a declaration, rewinds the show and steps
 * it without building an overlay, while the test of repeated reading calls LoadFromXml on a plain
 * object. Only the last test calls Start, on headless OGRE, so it first has to set up the text
 * element type, the font and the materials.
 */
#include "minigames/cl_Screensaver.h"

#include "gui/cl_TarqTextAreaOverlayElementFactory.h"
#include "support/HeadlessOverlays.h"
#include "support/LogCapture.h"
#include "support/MinigameClock.h"

#include <OgreDataStream.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <Overlay/OgreFontManager.h>
#include <Overlay/OgreOverlayElement.h>
#include <Overlay/OgreOverlayManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{
// Runs the slideshow's clock without a screen.
class SlideshowProbe : public cl_Screensaver
{
public:
    explicit SlideshowProbe(const std::string& xml)
    {
        m_document.Parse(xml.c_str());
        LoadFromXml(m_document.RootElement());
        // Rewind's answer seeds m_running: if it is false, RunTo returns false without moving the
        // clock. A show that has ended stays ended in the same way.
        m_running = Rewind("screensaver");
    }
    // Runs the clock to t in steps of 1/16 s (exact in binary, so that the pictures change on the step
    // their time ends); false once ended.
    bool RunTo(float t)
    {
        m_running = m_running && RunMinigameTo(*this, m_clock, t, 0.0625f);
        return m_running;
    }

private:
    TiXmlDocument m_document;
    float m_clock = 0.0f;
    bool m_running = false;
};

// With a fade of 1 s the pictures take 2 + 1, 3 + 1 and 4 + 1 s, so the current picture changes at
// 3, 7 and, when looped, 12 s.
std::string ThreeImages(const char* loop)
{
    return std::string("<minigame name='screensaver' fadetime='1' loop='") + loop +
           "'><image caption='one' duration='2'>a.png</image>"
           "<image caption='two' duration='3'>b.png</image>"
           "<image caption='three' duration='4'>c.png</image></minigame>";
}

TEST(Screensaver, EachPictureStaysThenCrossFadesIntoTheNextOne)
{
    struct Case
    {
        const char* loop;
        float t;
        bool running;
        int current;
        int next;
        const char* caption;
        float alpha;
    };
    // The alpha is that of the current picture over the next one. At 2.5 s the first fade, from 2
    // to 3 s, is half done: 0.5. At 6.95 s the second, from 6 to 7 s, has 0.05 left. Without a
    // loop the next index ends at 3, one past the last picture. Only the lower-case word loops:
    // "True" ends like "false".
    const Case cases[] = {
        {"false", 1.0f, true, 0, 1, "one", 1.0f},
        {"false", 2.5f, true, 0, 1, "one", 0.5f},
        {"false", 3.05f, true, 1, 2, "two", 1.0f},
        {"false", 6.95f, true, 1, 2, "two", 0.05f},
        // Ends as the last picture becomes fully visible, its caption never shown.
        {"false", 7.05f, false, 2, 3, "two", 1.0f},
        {"true", 7.05f, true, 2, 0, "three", 1.0f},
        // The loop wraps: the first picture comes after the last.
        {"true", 12.05f, true, 0, 1, "one", 1.0f},
        {"True", 7.05f, false, 2, 3, "two", 1.0f},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new show, as a clock that has run on to 12.05 s can't go back.
        SlideshowProbe show(ThreeImages(c.loop));
        EXPECT_EQ(show.RunTo(c.t), c.running) << c.loop << " at " << c.t;
        EXPECT_EQ(show.GetCurrentIndex(), c.current) << c.loop << " at " << c.t;
        EXPECT_EQ(show.GetNextIndex(), c.next) << c.loop << " at " << c.t;
        EXPECT_EQ(show.GetCaption(), c.caption) << c.loop << " at " << c.t;
        EXPECT_NEAR(show.GetImageAlpha(), c.alpha, 1e-3f) << c.loop << " at " << c.t;
    }
}

TEST(Screensaver, OneLoopedPictureShowsItselfBehindItself)
{
    // After the only picture the index wraps to 0 again, so current and next are the same picture.
    // By 10 s its 2 s have long passed and the show must still be running.
    SlideshowProbe show(
        "<minigame loop='true' defaultduration='2'><image caption='only'>a.png</image></minigame>");
    EXPECT_TRUE(show.RunTo(10.0f));
    EXPECT_EQ(show.GetCurrentIndex(), 0);
    EXPECT_EQ(show.GetNextIndex(), 0);
    EXPECT_EQ(show.GetCaption(), "only");
}

TEST(Screensaver, PicturesWithoutDurationTakeTheDefaultOfTheirReading)
{
    TiXmlDocument first;
    first.Parse("<m defaultduration='4'><image>a.png</image></m>");
    TiXmlDocument second;
    second.Parse("<m fadetime='2'><image>a.png</image><image duration='1'>b.png</image></m>");
    // The second document has no defaultduration, so the 4 s of the first reading still hold for
    // its picture without a duration. A picture's own duration goes before the default.
    cl_Screensaver show;
    show.LoadFromXml(first.RootElement());
    show.LoadFromXml(second.RootElement());
    ASSERT_EQ(show.GetImages().size(), 2u); // read again: replaced, not added
    EXPECT_FLOAT_EQ(show.GetImages()[0].duration, 4.0f);
    EXPECT_FLOAT_EQ(show.GetImages()[1].duration, 1.0f);
}

TEST(Screensaver, APictureWithoutATextureIsLogged)
{
    LogCapture log;
    SlideshowProbe show("<minigame name='screensaver'><image caption='one'>a.png</image>"
                        "<image caption='two'/></minigame>");
    // The log counts pictures from 1, so the empty second element is "picture 2"; the first, which
    // has a texture, must add no error.
    EXPECT_EQ(log.Count(cl_Logger::LEVEL_ERROR), 1u);
    EXPECT_TRUE(log.Contains("'screensaver'", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(log.Contains("picture 2", cl_Logger::LEVEL_ERROR));
}

TEST(Screensaver, WithoutPicturesIsRefusedAlsoWhenLooped)
{
    LogCapture log;
    // This declaration has no name attribute; the 'screensaver' expected in the log is the name
    // the probe hands to Rewind.
    SlideshowProbe show("<minigame loop='true'/>");
    EXPECT_FALSE(show.RunTo(0.1f));
    EXPECT_TRUE(log.Contains("'screensaver'", cl_Logger::LEVEL_ERROR));
}

TEST(Screensaver, TheFrameIsSixteenToTenOfTheViewportHeight)
{
    struct Case
    {
        float width;
        float height;
        float frame;
    };
    // The width is a share of the viewport's width: 1.6 * 900 / 1600 = 0.9. At 4:3 it is 1.6 * 600
    // / 800 = 1.2, so the frame reaches past both sides of the screen.
    const Case cases[] = {{1600.0f, 900.0f, 0.9f}, {1680.0f, 1050.0f, 1.0f}, {800.0f, 600.0f, 1.2f}};
    for (const Case& c : cases)
        EXPECT_NEAR(cl_Screensaver::FrameWidth(c.width, c.height), c.frame, 1e-5f) << c.width;
}

TEST(Screensaver, BeforeTheViewportHasASizeTheFrameIsSixteenToTenOfAnEightHundredBySixHundredScreen)
{
    // A window not sized yet, or none at all, gives a viewport of 0 x 0: the frame would get no number for
    // its width and show nowhere.
    HeadlessOverlays overlays;
    Ogre::OverlayManager& manager = Ogre::OverlayManager::getSingleton();
    ASSERT_EQ(manager.getViewportWidth() * manager.getViewportHeight(), 0);
    cl_TarqTextAreaOverlayElementFactory::AddTo(manager);
    // The caption's font, drawn from a picture that headless OGRE reads from no file.
    std::string font = "font FormalOutline\n{\n    type image\n    source a.png\n}\n";
    // The stream reads the string's own memory: false leaves the freeing to the string, true makes
    // it read-only. The string must therefore outlive the parsing.
    Ogre::DataStreamPtr stream(
        new Ogre::MemoryDataStream("caption.fontdef", font.data(), font.size(), false, true));
    Ogre::FontManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
    // A material made in code starts with one technique and one pass but no texture unit, so each
    // gets one here.
    for (const char* material : {"Screensaver/MainPanel", "Screensaver/CurrentImage"})
        Ogre::MaterialManager::getSingleton()
            .create(material, "General")
            ->getTechnique(0)
            ->getPass(0)
            ->createTextureUnitState("a.png");
    TiXmlDocument document;
    document.Parse("<minigame name='screensaver'><image>a.png</image></minigame>");
    cl_Screensaver show;
    show.LoadFromXml(document.RootElement());
    show.Start("screensaver");
    const Ogre::OverlayElement* frame = manager.getOverlayElement("_screensaver_panel");
    // 1.6 * 600 / 800 = 1.2, and centring gives a left edge of (1 - 1.2) / 2 = -0.1.
    EXPECT_FLOAT_EQ(frame->getWidth(), 1.2f);
    EXPECT_FLOAT_EQ(frame->getLeft(), -0.1f);
    show.End();
}
} // namespace
