/*
 * Lays out and draws a text element in a real window and compares its measurements with the pixels
 * drawn. The fixture puts one text on a panel; a test sets a caption or parameter, has the layout
 * updated, and reads height and width at once. Pixel checks look at the last frame, so Render has
 * to come after the change and before them.
 */
#include "gui/cl_TarqTextAreaOverlayElement.h"

#include "gui/CaptionText.h"
#include "support/OverlayWindow.h"

#include <gtest/gtest.h>

#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>

#include <cmath>
#include <string>

namespace
{
// The window is measured in pixels, the rest in fractions of the screen. A line is 0.05 x 600 = 30
// pixels high, and the text starts at column 80, row 120.
constexpr int TEXT_AREA_WIDTH = 800;
constexpr int TEXT_AREA_HEIGHT = 600;
constexpr float CHAR_HEIGHT = 0.05f;
constexpr float LEFT = 0.1f;
constexpr float TOP = 0.2f;

// One white text of the demo's font in a window of 800 x 600, its top left corner at (LEFT, TOP).
class TextArea : public testing::Test
{
protected:
    void SetUp() override
    {
        Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
        m_overlay = overlays.create("text");
        m_panel = static_cast<Ogre::OverlayContainer*>(overlays.createOverlayElement("Panel", "panel"));
        m_panel->setDimensions(1.0f, 1.0f);
        m_overlay->add2D(m_panel);
        m_text = static_cast<cl_TarqTextAreaOverlayElement*>(
            overlays.createOverlayElement("TarqTextArea", "text"));
        m_text->setParameter("font_name", "FormalOutline");
        m_text->setParameter("char_height", std::to_string(CHAR_HEIGHT));
        m_text->setPosition(LEFT, TOP);
        // The height starts at zero because the layout sets it from the number of lines.
        m_text->setDimensions(0.8f, 0.0f);
        m_panel->addChild(m_text);
        m_overlay->show();
        // OGRE derives positions from the viewport it has drawn in.
        m_window.Render();
    }

    void SetCaption(const std::string& text)
    {
        m_text->setCaption(CaptionFromUtf8(text));
        // Updates the layout straight away, so the tests can read the new size without drawing a
        // frame first.
        m_text->UpdateLayout();
    }
    // The rightmost column of the frame with a bright pixel in the text's first line; -1 for none.
    int RightmostInk()
    {
        const int top = static_cast<int>(TOP * TEXT_AREA_HEIGHT);
        for (int x = TEXT_AREA_WIDTH - 1; x >= 0; --x)
        {
            if (m_window.HasBrightPixel(x, top, x, top + static_cast<int>(CHAR_HEIGHT * TEXT_AREA_HEIGHT)))
                return x;
        }
        return -1;
    }
    // Rounds instead of truncating, as a float product can end just below the whole pixel.
    static int Pixels(float relative, int size) { return static_cast<int>(std::lround(relative * size)); }

    // Created with the fixture and thus before SetUp, which already needs OGRE's overlay manager.
    OverlayWindow m_window{TEXT_AREA_WIDTH, TEXT_AREA_HEIGHT};
    Ogre::Overlay* m_overlay = nullptr;
    Ogre::OverlayContainer* m_panel = nullptr;
    cl_TarqTextAreaOverlayElement* m_text = nullptr;
};

TEST_F(TextArea, LineSpacingTwoDoublesTheDistanceBetweenLinesAndTheHeight)
{
    SetCaption("Turm\nTor");
    EXPECT_NEAR(m_text->getHeight(), 2 * CHAR_HEIGHT, 1e-5f);
    m_window.Render();
    // The second line starts at row 150 and would end at row 180, where farLine begins. At double
    // spacing it moves to rows 180 to 210 and leaves the band above empty. The margins of 2 pixels
    // allow for soft glyph edges.
    const int secondLine = Pixels(TOP + CHAR_HEIGHT, TEXT_AREA_HEIGHT);
    const int farLine = Pixels(TOP + 2 * CHAR_HEIGHT, TEXT_AREA_HEIGHT);
    EXPECT_TRUE(m_window.HasBrightPixel(0, secondLine + 2, TEXT_AREA_WIDTH - 1, farLine - 2));
    EXPECT_FALSE(m_window.HasBrightPixel(0, farLine + 2, TEXT_AREA_WIDTH - 1, TEXT_AREA_HEIGHT - 1));

    m_text->setParameter("line_spacing", "2");
    EXPECT_EQ(m_text->getParameter("line_spacing"), "2");
    m_text->UpdateLayout();
    // Two lines of 0.05 at spacing 2 make 0.2, so the last line counts with its full spacing too.
    EXPECT_NEAR(m_text->getHeight(), 4 * CHAR_HEIGHT, 1e-5f);
    m_window.Render();
    EXPECT_FALSE(m_window.HasBrightPixel(0, secondLine + 2, TEXT_AREA_WIDTH - 1, farLine - 2));
    EXPECT_TRUE(m_window.HasBrightPixel(0, farLine + 2, TEXT_AREA_WIDTH - 1,
                                        farLine + Pixels(CHAR_HEIGHT, TEXT_AREA_HEIGHT)));
}

TEST_F(TextArea, SpacingOffsetAddsHalfItsValueOfTheScreenPerCharacter)
{
    SetCaption("abcde");
    const float width = m_text->GetTextWidth();
    m_window.Render();
    const int right = RightmostInk();
    ASSERT_GT(right, 0);

    m_text->setParameter("spacing_offset", "0.01");
    EXPECT_EQ(m_text->getParameter("spacing_offset"), "0.01");
    m_text->UpdateLayout();
    // An offset of 0.01 adds 0.005 per character, 0.025 for all five, including the last one.
    EXPECT_NEAR(m_text->GetTextWidth(), width + 5 * 0.005f, 1e-5f);
    m_window.Render();
    // The last character stands four offsets further right.
    EXPECT_NEAR(RightmostInk(), right + 4 * 0.005f * TEXT_AREA_WIDTH, 1.5);
}

TEST_F(TextArea, DrawsLatin1LettersOfTheDemoFont)
{
    // The widths without and with the umlaut give the columns between which its glyph must appear.
    SetCaption("Schl");
    const float before = m_text->GetTextWidth();
    SetCaption("Schl\xC3\xBC");
    const float after = m_text->GetTextWidth();
    SetCaption("Schl\xC3\xBCssel");
    m_window.Render();
    const int top = Pixels(TOP, TEXT_AREA_HEIGHT);
    // One pixel less on either side keeps the neighbouring letters from passing for the umlaut.
    EXPECT_TRUE(m_window.HasBrightPixel(Pixels(LEFT + before, TEXT_AREA_WIDTH) + 1, top,
                                        Pixels(LEFT + after, TEXT_AREA_WIDTH) - 1,
                                        top + Pixels(CHAR_HEIGHT, TEXT_AREA_HEIGHT)));
}

// DejaVu Sans: a space advances 651 font units, a "0" 1303. OGRE renders no glyph for the space.
TEST_F(TextArea, ASpaceTakesTheFontsOwnWidthNotThatOfAZero)
{
    SetCaption("ab");
    const float joined = m_text->GetTextWidth();
    SetCaption("0");
    const float zero = m_text->GetTextWidth();
    SetCaption("a b");
    // The difference between the two captions is the space alone, about half a zero wide. A space
    // as wide as a zero would miss the tolerance of 2 percent by far.
    EXPECT_NEAR(m_text->GetTextWidth() - joined, zero * 651.0f / 1303.0f, zero * 0.02f);
}

TEST_F(TextArea, WrapsItsCaptionToItsWidthAndGrowsDown)
{
    // The width has to be set before the caption, since SetCaption wraps the text at once.
    m_text->setWidth(0.2f);
    SetCaption("Irgendwo im Turm liegt ein Schlüssel.");
    // The wrapping shows in the caption itself, which comes back with "\r\n" at the breaks.
    const std::string caption = m_text->getCaption().asUTF8();
    EXPECT_NE(caption.find("\r\n"), std::string::npos) << caption;
    // Rounds to the nearest number of lines, then requires the height to be exactly that many;
    // more than 2 means at least three lines.
    const float lines = std::round(m_text->getHeight() / CHAR_HEIGHT);
    EXPECT_GT(lines, 2.0f);
    EXPECT_NEAR(m_text->getHeight(), lines * CHAR_HEIGHT, 1e-5f);
    m_window.Render();
    // The element ends at column (0.1 + 0.2) x 800 = 240, so the window is searched from column
    // 242 over its full height.
    EXPECT_FALSE(m_window.HasBrightPixel(Pixels(LEFT + 0.2f, TEXT_AREA_WIDTH) + 2, 0, TEXT_AREA_WIDTH - 1,
                                         TEXT_AREA_HEIGHT - 1))
        << "no line may reach beyond the element's width";
}
} // namespace
