/*
 * Renders a map minigame in a small window and reads pixels back to check what the player sees
 * before, during and after a highlight. The textures are made before the start, under the names
 * the map's XML uses. A frame is rendered after each change to the map, so that the pixels read
 * next show it.
 */
#include "minigames/cl_MGMap.h"

#include "support/LogCapture.h"
#include "support/MakeTexture.h"
#include "support/OverlayWindow.h"
#include "support/ScriptSystemFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{
// A red picture, 0.75 x 0.5 of the 4:3 window in its middle; its left half is a part that glows blue.
const char* const MAP = R"(<minigame name='glmap' type='map' mainpicture='gl_map_red' SizeX='1' SizeY='0.5'
    U='1' V='1'>
  <part ID='left'><event>left</event><condition>true</condition>
    <image posx='0' posy='0' U0='0' V0='0' U1='1' V1='1' Width='0.5' Height='1'>gl_map_blue</image></part>
  <picarea type='rect' ID='left'><upperleft>0 0</upperleft><bottomright>0.5 1</bottomright></picarea>
</minigame>)";

class MapWindow : public ScriptSystemFixture
{
protected:
    void ExpectColour(int x, int y, const Ogre::ColourValue& expected, const char* what)
    {
        const Ogre::ColourValue seen = m_window.Pixel(x, y);
        EXPECT_NEAR(seen.r, expected.r, 0.05f) << what;
        EXPECT_NEAR(seen.g, expected.g, 0.05f) << what;
        EXPECT_NEAR(seen.b, expected.b, 0.05f) << what;
    }

    OverlayWindow m_window{80, 60};
};

TEST_F(MapWindow, ThePictureShowsOverTheDimmedScreenAndThePartGlowsUnderThePointer)
{
    // Halved this is (0.1, 0.4, 0.2): each channel moves by at least 0.1, so the 0.05 tolerance
    // still tells dimmed from clear.
    const Ogre::ColourValue green(0.2f, 0.8f, 0.4f);
    m_window.SetBackground(green);
    MakeTexture("gl_map_red", Ogre::ColourValue::Red);
    MakeTexture("gl_map_blue", Ogre::ColourValue::Blue);
    TiXmlDocument document;
    document.Parse(MAP);
    cl_MGMap map;
    map.LoadFromXml(document.RootElement());

    map.Start("glmap");
    m_window.Render();
    // In 80 x 60 pixels the picture spans x 10 to 70 and y 15 to 45, its halves meeting at x 40.
    // So (2, 2) lies outside, x 30 in the left half and x 50 in the right.
    ExpectColour(2, 2, green * 0.5f, "the screen beside the picture is dimmed by half");
    ExpectColour(30, 30, Ogre::ColourValue::Red, "the picture's left half");
    ExpectColour(50, 30, Ogre::ColourValue::Red, "the picture's right half");

    map.MouseMoved(30.0f / 80.0f, 0.5f);
    m_window.Render();
    ExpectColour(30, 30, Ogre::ColourValue::Blue, "the part under the pointer glows");
    ExpectColour(50, 30, Ogre::ColourValue::Red, "the rest of the picture stays");

    map.End();
    m_window.Render();
    ExpectColour(2, 2, green, "the screen clear once the map ended");
    ExpectColour(30, 30, green, "no picture once the map ended");
}
} // namespace
