/*
 * Plays the demo's wall panel and stone wheels in a rendered window, checking turns both in the
 * minigame's own state and in the colour of single pixels. The fixture loads the scene, Run reads
 * the named minigame from the demo's data and hands it to the manager, and Play advances the
 * manager and renders. A pixel shows the last render, so a test calls Play before it looks at a
 * turned disc or wheel.
 */
#include "minigames/cl_MGPanel.h"
#include "minigames/cl_MGStoneWheels.h"
#include "minigames/cl_MinigameManager.h"

#include "common/XmlParse.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneLoader.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"
#include "support/SceneWindow.h"

#include <OgreMovableObject.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace
{
using WindowColour = SceneWindow::Colour;
const WindowColour PANEL_RED{230, 30, 30};
const WindowColour PANEL_GREEN{30, 200, 30};
const WindowColour PANEL_BLUE{30, 60, 230};

// The demo's workshop in a window of 800 x 600, where backdrop point (x, y) is pixel (x, y): its wall panel's
// discs and its gate's stone wheels show a symbol's colour at their top. Clicks go through the scene's
// ray query for "cm_" meshes, which finds the workshop's floor as well.
class WorkshopPuzzles : public testing::Test
{
protected:
    WorkshopPuzzles()
    {
        EXPECT_TRUE(m_window.Load("scenes_workshop", cl_SceneLoader::QUALITY_HIGH));
        m_window.Render();
    }
    // The demo's minigame of that name, started.
    template <class Minigame> Minigame& Run(const std::string& name)
    {
        TiXmlDocument document;
        EXPECT_TRUE(LoadXmlFile(document, QUILLMERE_BUILT_DEMO_DIR "data/chapter1/panel.tdf"));
        auto minigame = std::make_unique<Minigame>();
        for (const TiXmlElement* element = document.RootElement()->FirstChildElement("minigame"); element;
             element = element->NextSiblingElement("minigame"))
        {
            if (name == element->Attribute("name"))
                minigame->LoadFromXml(element);
        }
        // The reference is taken before the move: ownership goes to the manager while the object
        // stays at its address, so it can be used for as long as the manager keeps it.
        Minigame& started = *minigame;
        m_minigames.ReplaceMinigame(name, std::move(minigame));
        m_minigames.StartMinigame(name, nullptr);
        return started;
    }
    // Seconds of frames of 0.05 s, then a picture.
    void Play(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            m_minigames.Update(0.05f);
        m_window.Render();
    }
    // Mouse positions are fractions of the window: pixel (400, 480) becomes (0.5, 0.8).
    static float X(int pixel) { return static_cast<float>(pixel) / 800.0f; }
    static float Y(int pixel) { return static_cast<float>(pixel) / 600.0f; }

    // Declared before the GUI, which is built from this window's script member, and so also
    // destroyed after it.
    SceneWindow m_window{800, 600};
    cl_GUISystem m_gui{m_window.script};
    const PointerFlags& m_pointer = m_gui.GetIngameMenu().m_pointerFlags;
    cl_MinigameManager m_minigames;
};
} // namespace

TEST_F(WorkshopPuzzles, AClickOnAPanelDiscTurnsItAndOneOnTheFloorTurnsNothing)
{
    cl_MGPanel& panel = Run<cl_MGPanel>("mg_panel");
    EXPECT_TRUE(SceneWindow::Near(m_window.At(340, 110), PANEL_RED));
    // The ray shows that the click below does meet an object, so an unchanged disc means the floor
    // was passed over and not that the click hit nothing.
    const RaycastResult floor = m_window.Scene().RayQuery(X(400), Y(480), cl_RingMinigame::QUERY_MASK);
    ASSERT_TRUE(floor.hit && floor.object);
    EXPECT_EQ(floor.object->getName(), "cm_floor");
    panel.MouseReleased(X(400), Y(480), 0);
    EXPECT_EQ(panel.GetCircles()[0]->currentIndex, 0) << "the floor is no disc";
    panel.MouseReleased(X(340), Y(130), 0);
    // Button 0 turns back, and from index 0 that wraps to the last symbol, 2. The index changes at
    // once; the picture follows as the turn plays.
    EXPECT_EQ(panel.GetCircles()[0]->currentIndex, 2);
    Play(1.1f);
    EXPECT_TRUE(SceneWindow::Near(m_window.At(340, 110), PANEL_BLUE));
    EXPECT_TRUE(SceneWindow::Near(m_window.At(420, 110), PANEL_RED)) << "its neighbour stands";
    m_minigames.StopMinigame();
}

TEST_F(WorkshopPuzzles, TheGatesArrowsTurnItsWheelsForth)
{
    cl_MGStoneWheels& lock = Run<cl_MGStoneWheels>("mg_gate");
    EXPECT_TRUE(SceneWindow::Near(m_window.At(440, 232), PANEL_GREEN));
    // The two clicks lie 80 pixels apart, as do the two pixels read at the end: one pair for each
    // wheel.
    lock.MouseReleased(X(460), Y(300), 0);
    Play(1.0f);
    lock.MouseReleased(X(540), Y(300), 0);
    Play(1.0f);
    EXPECT_EQ(lock.GetWheels()[0]->currentSymbol, 9);
    EXPECT_EQ(lock.GetWheels()[1]->currentSymbol, 4);
    EXPECT_TRUE(SceneWindow::Near(m_window.At(440, 232), PANEL_BLUE));
    EXPECT_TRUE(SceneWindow::Near(m_window.At(520, 232), PANEL_GREEN));
    m_minigames.StopMinigame();
}

TEST_F(WorkshopPuzzles, ThePointerShowsTheMarginAndTheObjectsAndTheCheckIsMarked)
{
    cl_MGPanel& panel = Run<cl_MGPanel>("mg_panel");
    const struct
    {
        int x, y;
        bool leave, selected;
    } cases[] = {
        {340, 130, false, true},  // a disc
        {580, 130, false, true},  // the button
        {400, 480, false, false}, // the floor
        {20, 300, true, false},
    };
    for (const auto& c : cases)
    {
        panel.MouseMoved(X(c.x), Y(c.y));
        EXPECT_EQ(m_pointer.leave, c.leave) << c.x << " " << c.y;
        EXPECT_EQ(m_pointer.selected, c.selected) << c.x << " " << c.y;
    }
    // Two entries are put in beforehand, so a size of 1 shows that the list is replaced and not
    // appended to.
    HotSpots spots(2);
    panel.GetHotspots(spots);
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0].id, "mg_stonewheels_startbutton");
    EXPECT_EQ(spots[0].interactionMode, "use");
    EXPECT_NEAR(spots[0].x * 800.0f, 580.0f, 4.0f);
    EXPECT_NEAR(spots[0].y * 600.0f, 130.0f, 4.0f);
    m_minigames.StopMinigame();
    // The last pointer position, 20 pixels from the left edge, had set leave, so the stop has to
    // clear it.
    EXPECT_FALSE(m_pointer.selected || m_pointer.leave);
}
