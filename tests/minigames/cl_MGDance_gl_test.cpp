#include "minigames/cl_MGDance.h"

#include "support/OverlayWindow.h"
#include "support/ScriptSystemFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <utility>

namespace
{
// A dance without steps over the demo's strip, whose overlay script is part of the interface the window
// loads: the strip stands at the right, 0.28 of a 4:3 screen wide with a margin of 0.02, its top bar brown.
const char* const DANCE = R"(<minigame name="wide" type="dance" picture="none.png" U="1" V="1" speed="0.1"
    fadeintimefaktor="2" fadeouttimefaktor="2"/>)";

class DanceWindow : public ScriptSystemFixture
{
protected:
    // The first and the last column of the strip's brown top bar in a row through it (-1 for none).
    std::pair<int, int> BarColumns()
    {
        m_window.Render();
        std::pair<int, int> columns(-1, -1);
        for (int x = 0; x < m_window.Width(); ++x)
        {
            const Ogre::ColourValue seen = m_window.Pixel(x, BAR_ROW);
            if (std::fabs(seen.r - 80 / 255.0f) < 0.05f && std::fabs(seen.g - 50 / 255.0f) < 0.05f &&
                std::fabs(seen.b - 30 / 255.0f) < 0.05f)
            {
                columns.first = columns.first < 0 ? x : columns.first;
                columns.second = x;
            }
        }
        return columns;
    }

    static constexpr int BAR_ROW = 25; // the bar lies 0.05 .. 0.09 of the height down
    OverlayWindow m_window{640, 360};
};

TEST_F(DanceWindow, OnAWideWindowTheStripNarrowsOnceHoweverOftenAndByWhicheverDanceItRuns)
{
    m_window.Render(); // the overlays learn the window's size
    TiXmlDocument document;
    document.Parse(DANCE);
    cl_MGDance first;
    cl_MGDance second;
    first.LoadFromXml(document.RootElement());
    second.LoadFromXml(document.RootElement());
    cl_MGDance* const runs[] = {&first, &first, &second};
    for (cl_MGDance* dance : runs)
    {
        dance->Start("wide");
        // 16:9 narrows by 0.75: 0.21 wide, its left at 1 - 0.75 x 0.3 = 0.775.
        const std::pair<int, int> bar = BarColumns();
        EXPECT_NEAR(bar.first, 496, 2);
        EXPECT_NEAR(bar.second, 629, 2);
        dance->End();
    }
    EXPECT_EQ(BarColumns(), std::make_pair(-1, -1)) << "the strip goes with the dance";
}
} // namespace
