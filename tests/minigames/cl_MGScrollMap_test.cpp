/*
 * Plays a map of tiles on which the player clicks a route of marks in order, and checks its
 * layout, scrolling, clicking and its refusal of unusable data. The fixture reads a map from XML
 * and hands it to a minigame manager, which owns, starts, updates and stops it, while the tests
 * send mouse and frame calls straight to the map through a plain pointer. A refused map stays
 * harmless under such calls and is ended by the manager's next update. Two tests at the end do
 * without the fixture: one restarts the map from a state chart in the middle of a click, the other
 * runs it without any overlays.
 */
#include "minigames/cl_MGScrollMap.h"

#include "minigames/cl_MinigameManager.h"

#include "assets/cl_AssetLogic.h"
#include "common/CommandArguments.h"
#include "statechart/StateChartTemplate.h"
#include "support/AssetWorld.h"
#include "support/FunctionReceiver.h"
#include "support/HeadlessOverlays.h"
#include "support/LogCapture.h"

#include <OgreOverlayManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <string>

namespace
{
// Two by two tiles, each one screen high (0.75 of the 4:3 screen's width); three marks for the route.
const char* const ROUTE_MAP =
    R"(<minigame name='route' type='scrollmap' SizeX='1.5' SizeY='1' xparts='2' yparts='2'
    ScrollSpeed='0.5' StartPosx='0.1' StartPosy='0' NumKlicks='3'>
  <part ID='a'><image U='1' V='1' Width='1' Height='1'>a.png</image></part>
  <part ID='b'><image U='1' V='1' Width='1' Height='1'>b.png</image></part>
  <part ID='c'><image U='1' V='1' Width='1' Height='1'>c.png</image></part>
  <part ID='d'><image U='1' V='1' Width='1' Height='1'>d.png</image></part>
  <picarea type='rect' ID='a' logic='1'><action>one</action><upperleft>0.1 0.1</upperleft><bottomright>0.2 0.2</bottomright></picarea>
  <picarea type='rect' ID='a' logic='2'><action>two</action><upperleft>0.3 0.1</upperleft><bottomright>0.4 0.2</bottomright></picarea>
  <picarea type='rect' ID='b' logic='3'><action>three</action><upperleft>0.1 0.1</upperleft><bottomright>0.2 0.2</bottomright></picarea>
  <line color='1 1 0' Width='4'/>
  <positionmarker U='1' V='1' Width='0.1' Height='0.1' GrowSpeed='1'><picture>dot.png</picture></positionmarker>
</minigame>)";

// The fixture's manager is declared after the overlays, so it is destroyed first and its maps go
// while the overlay system still exists.
class ScrollMapTest : public testing::Test
{
protected:
    // The map of the element, registered under its name (a minigame ends a route only while it runs).
    void Load(const char* xml)
    {
        TiXmlDocument document;
        document.Parse(xml);
        // The plain pointer is taken before the move, because afterwards the manager owns the map.
        // It holds good until the same name is replaced, and then Load sets it anew.
        auto map = std::make_unique<cl_MGScrollMap>();
        map->LoadFromXml(document.RootElement());
        // The element must carry a name: Attribute returns null for a missing one, and a
        // std::string can't be made from null.
        m_name = document.RootElement()->Attribute("name");
        m_map = map.get();
        m_minigames.ReplaceMinigame(m_name, std::move(map));
    }
    void Start() { m_minigames.StartMinigame(m_name, nullptr); }
    void End() { m_minigames.StopMinigame(); }
    // A map that cannot be laid out must not hold the game's input unseen until the player guesses Escape.
    void ExpectEndedAtOnce()
    {
        // The frame goes through the manager and not to the map itself, since it is the manager
        // that ends a minigame which has given up.
        m_minigames.Update(0.1f);
        EXPECT_FALSE(m_minigames.IsMinigameActive()) << "the refused map still runs unseen";
    }

    static bool HasElement(const char* name)
    {
        return Ogre::OverlayManager::getSingleton().hasOverlayElement(name);
    }

    LogCapture m_log;
    HeadlessOverlays m_ogre;
    cl_MinigameManager m_minigames;
    std::string m_name;
    cl_MGScrollMap* m_map = nullptr;
};

TEST_F(ScrollMapTest, TheStartOffsetMovesTheMapButTheAreasStayOnIt)
{
    Load(ROUTE_MAP);
    // The second round shows that a restart begins at the start offset again, with the click count
    // back at 0 and the element names free.
    for (int start = 0; start < 2; ++start)
    {
        Start();
        // The tiles move left by StartPosx, so the first lies at -0.1 and the second one tile
        // width on, at 0.75 - 0.1 = 0.65.
        EXPECT_FLOAT_EQ(m_map->GetTiles()[0]->x, -0.1f) << start;
        EXPECT_FLOAT_EQ(m_map->GetTiles()[1]->x, 0.65f) << start;
        // Mark 1 lies at map (0.15..0.3, 0.1..0.2): on the screen 0.1 further left.
        m_map->MouseReleased(0.1f, 0.15f, 0);
        EXPECT_EQ(m_map->GetRoute().GetClickCount(), 1) << start;
        End();
        EXPECT_FALSE(HasElement("_scrollmap_part0"));
        EXPECT_FALSE(HasElement("_line_part0"));
    }
}

TEST_F(ScrollMapTest, AWrongLastClickLeavesOneMarkerOnTheStart)
{
    Load(ROUTE_MAP);
    Start();
    // With the offset of 0.1 these clicks fall on map x 0.2 and 0.5. Mark 1 covers 0.15 to 0.3 and
    // mark 2 covers 0.45 to 0.6, so both count.
    m_map->MouseReleased(0.1f, 0.15f, 0);
    m_map->MouseReleased(0.4f, 0.15f, 0);
    EXPECT_EQ(m_map->GetMarkers().size(), 2u);
    // The name counter numbered the four tiles' materials first.
    EXPECT_TRUE(HasElement("_line_part5"));
    // The third click is a miss, as y 0.9 is far below the marks. The route falls back to its
    // start: both markers go and one new marker appears.
    m_map->MouseReleased(0.5f, 0.9f, 0);
    ASSERT_EQ(m_map->GetMarkers().size(), 1u);
    EXPECT_FALSE(HasElement("_line_part5"));
    // The counter runs on after the miss and doesn't begin again, so the new marker has a higher
    // number than the removed ones.
    EXPECT_TRUE(HasElement("_line_part7"));
    // The marker starts 0.01 high, thus 0.0075 wide on the 4:3 screen, and half of that leads from
    // its left edge to its centre. The centre is the first click in map terms: screen x 0.1 plus
    // the offset 0.1.
    EXPECT_NEAR(m_map->GetMarkers()[0]->x + 0.01f / (4.0f / 3.0f) / 2.0f, 0.2f, 1e-5f);
    // It grows to its size about the start.
    m_map->Update(0.1f);
    EXPECT_FLOAT_EQ(m_map->GetMarkers()[0]->Width, 0.1f);
    End();
}

TEST_F(ScrollMapTest, ThePointerAtAnEdgeScrollsUntilTheMapsEdge)
{
    Load(ROUTE_MAP);
    Start();
    m_map->MouseMoved(0.99f, 0.5f);
    m_map->Update(0.1f);
    // One frame moves the map by ScrollSpeed times the time, 0.5 * 0.1 = 0.05, from -0.1 to -0.15.
    EXPECT_FLOAT_EQ(m_map->GetTiles()[0]->x, -0.15f);
    // The map is 1.5 screens wide: it stops within a step of -0.5.
    for (int frame = 0; frame < 20; ++frame)
        m_map->Update(0.1f);
    // Twenty frames could move it by 1.0, far past the edge at 1 - 1.5 = -0.5. A range is tested
    // because the last step may stop short of the edge by up to 0.05.
    EXPECT_LE(m_map->GetTiles()[0]->x, -0.45f);
    EXPECT_GE(m_map->GetTiles()[0]->x, -0.5f);
    // Away from the edges the pointer must stop the scrolling, so one more frame changes nothing.
    m_map->MouseMoved(0.5f, 0.5f);
    const float resting = m_map->GetTiles()[0]->x;
    m_map->Update(0.1f);
    EXPECT_FLOAT_EQ(m_map->GetTiles()[0]->x, resting);
    End();
}

TEST_F(ScrollMapTest, AStartBeyondTheMapsEdgeStartsOnTheEdgeAndScrollsBack)
{
    // The map is 1.5 screens wide and 2 high: its first tile lies within -0.5..0 and -1..0. A start that
    // fits a 4:3 window lies beyond the edge in a wider one.
    const struct
    {
        const char* what;
        const char* start;
        float x, y;     // the first tile's place after the start
        float pointerX; // an edge the map scrolls back from
        float pointerY;
        float scrolledX, scrolledY;
    } cases[] = {
        {"past the right edge", "StartPosx='0.7' StartPosy='0.5'", -0.5f, -0.5f, 0.01f, 0.5f, -0.45f, -0.5f},
        {"before the top edge", "StartPosx='0.25' StartPosy='-0.2'", -0.25f, 0.0f, 0.5f, 0.99f, -0.25f,
         -0.05f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string xml = ROUTE_MAP;
        const std::string start = "StartPosx='0.1' StartPosy='0'";
        xml.replace(xml.find(start), start.size(), c.start);
        Load(xml.c_str());
        Start();
        EXPECT_FLOAT_EQ(m_map->GetTiles()[0]->x, c.x);
        EXPECT_FLOAT_EQ(m_map->GetTiles()[0]->y, c.y);
        m_map->MouseMoved(c.pointerX, c.pointerY);
        m_map->Update(0.1f);
        // A start left beyond the edge could fail here, since a scroll step that ends outside the
        // limits may be refused in either direction.
        EXPECT_FLOAT_EQ(m_map->GetTiles()[0]->x, c.scrolledX);
        EXPECT_FLOAT_EQ(m_map->GetTiles()[0]->y, c.scrolledY);
        End();
    }
}

TEST_F(ScrollMapTest, AMapWithTooFewTilesIsRefused)
{
    // The grid of two by two needs four tiles and gets one.
    Load(R"(<minigame name='short' type='scrollmap' xparts='2' yparts='2' SizeX='1.5' SizeY='1'>
  <part ID='a'><image Width='1' Height='1'>a.png</image></part>
</minigame>)");
    Start();
    EXPECT_TRUE(m_log.Contains("short", cl_Logger::LEVEL_ERROR));
    EXPECT_FALSE(HasElement("_scrollmap_bg"));
    // The map is still current here, so it can receive input and frames before the manager ends
    // it. None of these calls may reach for tiles or overlays that were not built.
    m_map->MouseMoved(0.99f, 0.5f);
    m_map->Update(0.1f);
    m_map->MouseReleased(0.5f, 0.5f, 0);
    ExpectEndedAtOnce();
    End();
}

TEST_F(ScrollMapTest, AMapOrTileWithoutASizeOrOfAnAbsurdSizeIsRefused)
{
    const struct
    {
        const char* what;
        const char* map;
        const char* tile;
        const char* spare; // a third tile, beyond the grid; none for ""
    } cases[] = {
        {"no SizeX", "SizeY='1'", "Width='1' Height='1'", ""},
        {"no SizeY", "SizeX='1.5'", "Width='1' Height='1'", ""},
        {"a tile without Width", "SizeX='1.5' SizeY='1'", "Height='1'", ""},
        {"a tile without Height", "SizeX='1.5' SizeY='1'", "Width='1'", ""},
        // Sizes whose pixel counts no int holds.
        {"a map a billion screens wide", "SizeX='1e9' SizeY='1'", "Width='1' Height='1'", ""},
        {"a map a billion screens high", "SizeX='1.5' SizeY='1e9'", "Width='1' Height='1'", ""},
        {"a tile five thousand screens wide", "SizeX='1.5' SizeY='1'", "Width='5000' Height='1'", ""},
        {"a tile a billion screens high", "SizeX='1.5' SizeY='1'", "Width='1' Height='1e9'", ""},
        {"a spare tile five thousand screens wide, leftwards", "SizeX='1.5' SizeY='1'",
         "Width='1' Height='1'", "Width='-5000' Height='1'"},
    };
    // Each case spoils one thing in a grid of two tiles by one. The second tile is sound, so the
    // refusal comes from the map, the first tile or the spare one.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_log.Clear();
        const std::string tile = std::string("<image ") + c.tile + ">a.png</image>";
        std::string tiles =
            "<part ID='a'>" + tile + "</part><part ID='b'><image Width='1' Height='1'>b.png</image></part>";
        // The grid is already full without this tile, yet its size is enough to have the map
        // refused.
        if (*c.spare)
            tiles += std::string("<part ID='c'><image ") + c.spare + ">c.png</image></part>";
        // The temporary string lives until the end of the whole statement, so its c_str() stays
        // valid while Load parses it.
        Load((std::string("<minigame name='sizeless' type='scrollmap' xparts='2' yparts='1' ") + c.map + ">" +
              tiles + "</minigame>")
                 .c_str());
        Start();
        EXPECT_TRUE(m_log.Contains("sizeless", cl_Logger::LEVEL_ERROR));
        EXPECT_FALSE(HasElement("_scrollmap_bg"));
        m_map->Update(0.1f);
        m_map->MouseReleased(0.5f, 0.5f, 0);
        ExpectEndedAtOnce();
        End();
    }
}

TEST_F(ScrollMapTest, AMapUnderAPixelOnTheScreenIsRefused)
{
    // Its tiles' places count in the picture's pixels, of which it has none: they came out at inf or NaN.
    for (const char* size : {"SizeX='0.001' SizeY='1'", "SizeX='1.5' SizeY='0.001'"})
    {
        SCOPED_TRACE(size);
        m_log.Clear();
        Load((std::string("<minigame name='tiny' type='scrollmap' xparts='2' yparts='2' NumKlicks='1' ") +
              size + ">" + "<part ID='a'><image Width='1' Height='1'>a.png</image></part>" +
              "<part ID='b'><image Width='1' Height='1'>b.png</image></part>" +
              "<part ID='c'><image Width='1' Height='1'>c.png</image></part>" +
              "<part ID='d'><image Width='1' Height='1'>d.png</image></part></minigame>")
                 .c_str());
        Start();
        EXPECT_TRUE(m_log.Contains("tiny", cl_Logger::LEVEL_ERROR));
        EXPECT_FALSE(HasElement("_scrollmap_bg"));
        // The tiles were read from the XML and are still there after the refusal, so their places
        // can be checked.
        for (const std::unique_ptr<ScrollMapPart>& tile : m_map->GetTiles())
            EXPECT_TRUE(std::isfinite(tile->x) && std::isfinite(tile->y));
        m_map->MouseReleased(0.5f, 0.5f, 0);
        ExpectEndedAtOnce();
        End();
    }
}

TEST_F(ScrollMapTest, AMapThatCountsNoClickIsLogged)
{
    // Such a map scrolls, but every click of the player goes unanswered.
    const struct
    {
        const char* what;
        const char* numKlicks;
        bool logged;
    } cases[] = {
        {"NumKlicks left out", "", true},
        {"NumKlicks 0", "NumKlicks='0'", true},
        {"NumKlicks 3", "NumKlicks='3'", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_log.Clear();
        std::string xml = ROUTE_MAP;
        const std::string given = "NumKlicks='3'";
        xml.replace(xml.find(given), given.size(), c.numKlicks);
        Load(xml.c_str());
        Start();
        // It is a warning and not a refusal: the map starts all the same, and the test ends it in
        // the ordinary way.
        EXPECT_EQ(m_log.Contains("NumKlicks", cl_Logger::LEVEL_WARNING), c.logged);
        End();
    }
}

TEST_F(ScrollMapTest, ATileOrMarkerShowingNoStretchOfItsPictureIsLogged)
{
    // A U or V of 0 or near it draws one line of the picture's texels across the whole tile or marker.
    const struct
    {
        const char* what;
        const char* given;
        const char* extent;
        const char* named; // what the line names; "" when none is logged
    } cases[] = {
        {"a tile's U 0", "<part ID='b'><image U='1' V='1'", "<part ID='b'><image U='0' V='1'", "'b'"},
        {"a tile's V below any float's reach", "<part ID='c'><image U='1' V='1'",
         "<part ID='c'><image U='1' V='1e-39'", "'c'"},
        {"the marker's V 0", "<positionmarker U='1' V='1'", "<positionmarker U='1' V='0'", "marker"},
        {"texture extents", "<positionmarker U='1' V='1'", "<positionmarker U='0.5' V='0.25'", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_log.Clear();
        std::string xml = ROUTE_MAP;
        xml.replace(xml.find(c.given), std::string(c.given).size(), c.extent);
        Load(xml.c_str());
        Start();
        // Exactly one error is allowed, which also means that the two texts looked for below stand
        // in the same line.
        EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), *c.named ? 1u : 0u);
        if (*c.named)
            EXPECT_TRUE(m_log.Contains(c.named, cl_Logger::LEVEL_ERROR) &&
                        m_log.Contains("route", cl_Logger::LEVEL_ERROR));
        End();
    }
}

TEST_F(ScrollMapTest, KeyDMarksEveryAreaOnlyInADebugBuild)
{
    Load(ROUTE_MAP);
    Start();
    // The key marks each of the map's three areas. Which branch is compiled depends on NDEBUG
    // here, so the tests and the map must be built with the same setting.
    m_map->KeyPressed(cl_MGScrollMap::KEY_D);
#ifndef NDEBUG
    EXPECT_EQ(m_map->GetMarkers().size(), 3u);
#else
    EXPECT_TRUE(m_map->GetMarkers().empty());
#endif
    End();
}

// The last miss fires wrong_3 into the chart, whose script sends a command to "game", and that
// starts the same map again. All this happens inside the map's own MouseReleased. When control
// returns there, the route is already a new one, and the marker that a miss normally leaves on the
// start must not be added to it.
TEST(ScrollMapUnderAChart, AChartThatStartsTheMapAfreshOnTheLastMissLeavesTheNewRouteAlone)
{
    AssetWorld world;
    HeadlessOverlays ogre;
    cl_MinigameManager minigames;
    FunctionReceiver game{world.script, "game",
                          [&minigames](cl_Command& cmd)
                          {
                              // The restart passes no logic, so events of the new run go to no
                              // chart and can't set off another restart.
                              minigames.StartMinigame(CommandArguments(cmd, "game").String(0), nullptr);
                              return true;
                          }};
    ASSERT_TRUE(world.LoadGameState("<gamestate/>"));
    cl_AssetLogic logic(StateChartTemplate::LoadFromText(R"(<scxml initialstate="map">
  <state id="map"><transition event="wrong_3"><script>sendcmd("game", "StartMinigame", "route")</script></transition></state>
</scxml>)",
                                                         "items_signpost"),
                        "items_signpost");
    logic.BindState(&world.gameState);
    logic.Start();
    std::string xml = ROUTE_MAP;
    const std::string three = "<action>three</action>";
    // The else action goes into the third area, so it is fired when the third click misses.
    xml.insert(xml.find(three) + three.size(), "<elseaction>wrong_3</elseaction>");
    TiXmlDocument document;
    document.Parse(xml.c_str());
    auto owned = std::make_unique<cl_MGScrollMap>();
    cl_MGScrollMap* map = owned.get();
    map->LoadFromXml(document.RootElement());
    minigames.ReplaceMinigame("route", std::move(owned));
    minigames.StartMinigame("route", &logic);

    map->MouseReleased(0.1f, 0.15f, 0);
    map->MouseReleased(0.4f, 0.15f, 0);
    // These are the two hits and the miss of the test of a wrong last click, which there leave one
    // marker behind.
    map->MouseReleased(0.5f, 0.9f, 0);
    // The restart reuses the registered object, so the pointer is still the running map.
    ASSERT_EQ(minigames.GetCurrentMinigame(), map);
    EXPECT_EQ(map->GetRoute().GetClickCount(), 0);
    EXPECT_TRUE(map->GetMarkers().empty());
    map->MouseReleased(0.1f, 0.15f, 0);
    EXPECT_EQ(map->GetRoute().GetClickCount(), 1);
    // The logic is destroyed before the manager, so the game is stopped while both exist.
    minigames.StopMinigame();
}

// This is a plain TEST because the fixture would set up the overlays. The click lies on mark 1,
// but without overlays no marker is made for it.
TEST(ScrollMapWithoutOgre, StartsAndEndsWithoutDrawing)
{
    cl_MinigameManager minigames;
    TiXmlDocument document;
    document.Parse(ROUTE_MAP);
    auto owned = std::make_unique<cl_MGScrollMap>();
    cl_MGScrollMap* map = owned.get();
    map->LoadFromXml(document.RootElement());
    minigames.ReplaceMinigame("route", std::move(owned));
    minigames.StartMinigame("route", nullptr);
    map->MouseMoved(0.99f, 0.5f);
    map->Update(0.1f);
    map->MouseReleased(0.1f, 0.15f, 0);
    EXPECT_TRUE(map->GetMarkers().empty());
    minigames.StopMinigame();
}
} // namespace
