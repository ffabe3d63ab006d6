#include "minigames/cl_MGDance.h"

#include "support/DanceWithDancer.h"
#include "support/MakeTexture.h"
#include "support/OverlayWindow.h"
#include "support/ScriptSystemFixture.h"
#include "support/StandInDancer.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <string>
#include <utility>

namespace
{
// A dance without steps over the demo's strip, whose overlay script is part of the interface the window
// loads: the strip stands at the right, 0.28 of a 4:3 screen wide with a margin of 0.02, its top bar brown.
const char* const DANCE = R"(<minigame name="wide" type="dance" picture="none.png" U="1" V="1" speed="0.1"
    fadeintimefaktor="2" fadeouttimefaktor="2"/>)";

// On a black strip, one pair of white arrows that scrolls half the screen a second into the zone (0.2 .. 0.4
// of the strip's height down) and past it; once judged it keeps its place and shows whole.
const char* const PAIR =
    R"(<minigame name="pair" type="dance" picture="gl_dance_black" U="1" V="1" speed="0.5"
    fadeintimefaktor="100" fadeouttimefaktor="0">
  <arrow ID="L"><image U0="0" V0="0" U1="1" V1="1" Width="0.4" Height="0.1" key="left">gl_dance_white</image></arrow>
  <arrow ID="R"><image U0="0" V0="0" U1="1" V1="1" Width="0.4" Height="0.1" key="right">gl_dance_white</image></arrow>
  <hitbound Position="0 0.2" Size="1 0.2"/>
  <sequence timeToWait="1"><step arrwos="L R"/></sequence>
</minigame>)";

// A one-colour texture and a material showing it unlit.
void MakePicture(const std::string& name, const Ogre::ColourValue& colour)
{
    MakeTexture(name, colour);
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(
        name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    pass->createTextureUnitState(name);
}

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

TEST_F(DanceWindow, AHitPairTurnsGreenAMissedOneRedAndOneLeftByTheFailedDanceKeepsItsColour)
{
    MakePicture("gl_dance_black", Ogre::ColourValue::Black);
    MakePicture("gl_dance_white", Ogre::ColourValue::White);
    m_window.Render();
    TiXmlDocument document;
    document.Parse(PAIR);
    enum class Outcome
    {
        Hit,
        Missed,
        FailedOut // Escape while the pair is in the zone
    };
    const struct
    {
        Outcome outcome;
        const char* name;
        Ogre::ColourValue colour;
    } cases[] = {{Outcome::Hit, "hit", Ogre::ColourValue::Green},
                 {Outcome::Missed, "missed", Ogre::ColourValue::Red},
                 {Outcome::FailedOut, "left by the failed dance", Ogre::ColourValue::White}};
    for (const auto& c : cases)
    {
        StandInDancer dancer(m_window.SceneManager());
        DanceWithDancer dance(&dancer);
        dance.LoadFromXml(document.RootElement());
        dance.Start("pair");
        dance.Update(0.5f); // 0.25 down: in the zone
        if (c.outcome == Outcome::Hit)
        {
            dance.KeyPressed(cl_MGDance::KeyOfWord("left"));
            dance.KeyPressed(cl_MGDance::KeyOfWord("right"));
        }
        else if (c.outcome == Outcome::Missed)
            dance.Update(0.4f); // 0.45 down: past it
        else
            dance.KeyPressed(cl_MGDance::KEY_ESCAPE);
        ASSERT_EQ(dance.GetRetiringPairs(), 1u);
        dance.Update(0.01f); // a retiring pair shows whole again
        // The pair's first arrow, inside its top left corner (a retiring pair shrinks to its middle); the
        // missed one lies under the demo strip's light band.
        const float top = c.outcome == Outcome::Missed ? 0.45f : 0.25f;
        m_window.Render();
        const Ogre::ColourValue seen = m_window.Pixel(static_cast<int>((0.775f + 0.021f) * 640) + 16,
                                                      static_cast<int>((0.05f + top) * 360) + 16);
        EXPECT_NEAR(seen.r, c.colour.r, 0.2f) << c.name;
        EXPECT_NEAR(seen.g, c.colour.g, 0.2f) << c.name;
        EXPECT_NEAR(seen.b, c.colour.b, 0.2f) << c.name;
        dance.End();
    }
}
} // namespace
