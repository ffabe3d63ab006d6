/*
 * These tests follow the layout of a scrolling map made of tiles. SizeTiles gives the tiles their
 * pixel sizes, LayoutTiles puts them in rows and measures the whole map, and PlaceAreas then moves
 * each tile's areas to where the tile lies. Separate tests cover scrolling at the screen's edges,
 * the vertices of the drawn route and the growth of a marker. They work on plain numbers and need
 * no renderer.
 */
#include "minigames/ScrollMapLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The tiles are held by pointer, so the layout functions can write to them even where a test keeps
// the vector const.
ScrollMapTiles Tiles(int count, float width, float height)
{
    ScrollMapTiles tiles;
    for (int index = 0; index < count; ++index)
    {
        tiles.push_back(std::make_unique<ScrollMapPart>());
        tiles.back()->Width = width;
        tiles.back()->Height = height;
    }
    return tiles;
}

TEST(ScrollMapLayout, TheEdgesScrollAndTheEarlierAreaWinsWhereTwoOverlap)
{
    const std::vector<ScrollMapArea> hotAreas = ScrollMapLayout::HotAreas();
    // A corner point such as (0.01, 0.01) is near two edges at once and must give the diagonal
    // action, not LEFT or UP.
    struct Case
    {
        float x, y;
        const char* action;
    } cases[] = {
        {0.01f, 0.01f, "LEFTUP"},   {0.01f, 0.5f, "LEFT"},       {0.05f, 0.5f, "LEFT"},
        {0.01f, 0.99f, "LEFTDOWN"}, {0.99f, 0.99f, "RIGHTDOWN"}, {0.99f, 0.01f, "RIGHTUP"},
        {0.99f, 0.5f, "RIGHT"},     {0.5f, 0.01f, "UP"},         {0.5f, 0.99f, "DOWN"},
        {0.5f, 0.5f, ""},
    };
    for (const Case& c : cases)
    {
        const std::string* action = ScrollMapLayout::HoveredAction(hotAreas, c.x, c.y);
        // No area under the point and an area with an empty action count alike here.
        EXPECT_EQ(action ? *action : "", c.action) << c.x << ", " << c.y;
    }
}

TEST(ScrollMapLayout, EachDirectionStepsItsWayAndAStepOverAnEdgeIsDroppedWhole)
{
    // The step moves the map, not the view: scrolling LEFT shifts the map right, hence the
    // positive dx.
    struct ActionStep
    {
        const char* action;
        float dx, dy;
    } steps[] = {
        {"LEFT", 0.02f, 0},         {"RIGHT", -0.02f, 0},          {"UP", 0, 0.02f},
        {"DOWN", 0, -0.02f},        {"LEFTUP", 0.02f, 0.02f},      {"LEFTDOWN", 0.02f, -0.02f},
        {"RIGHTUP", -0.02f, 0.02f}, {"RIGHTDOWN", -0.02f, -0.02f}, {"LEFTISH", 0, 0},
    };
    for (const ActionStep& step : steps)
    {
        // Starting from 1 shows that ScrollStep writes both values, zeros included, for an unknown
        // action like LEFTISH too.
        float dx = 1.0f;
        float dy = 1.0f;
        ScrollMapLayout::ScrollStep(step.action, 0.02f, dx, dy);
        EXPECT_FLOAT_EQ(dx, step.dx) << step.action;
        EXPECT_FLOAT_EQ(dy, step.dy) << step.action;
    }
    struct Clamp
    {
        const char* what;
        // The position runs from minimum to 0. -0.01 + 0.02 would end at 0.01, past the edge, so
        // the step becomes 0 and not the 0.01 that is left; -0.02 + 0.02 ends on 0 and is kept.
        float position, d, minimum, kept;
    } clamps[] = {
        {"a step that would pass the left edge", -0.01f, 0.02f, -0.5f, 0.0f},
        {"a step that ends on the edge", -0.02f, 0.02f, -0.5f, 0.02f},
        {"a step well inside", -0.25f, -0.02f, -0.5f, -0.02f},
        {"a step past the far edge", -0.49f, -0.02f, -0.5f, 0.0f},
    };
    for (const Clamp& c : clamps)
        EXPECT_FLOAT_EQ(ScrollMapLayout::ClampedStep(c.position, c.d, c.minimum), c.kept) << c.what;
}

TEST(ScrollMapLayout, FourSquareTilesLieTwoByTwo)
{
    // 800 x 600: a tile one screen high is 0.75 of the width; the picture panel holds one row's width.
    const ScrollMapTiles tiles = Tiles(4, 1.0f, 1.0f);
    // Width is measured in screen heights like Height: 800 / (4 / 3) = 600 pixels, the same as one
    // full height.
    ScrollMapLayout::SizeTiles(tiles, 4.0f / 3.0f, 800, 600);
    EXPECT_EQ(tiles[0]->pixelWidth, 600);
    EXPECT_EQ(tiles[0]->pixelHeight, 600);
    ScrollMapLayout::MapPixels size;
    // The panel is 1.5 wide and has 1200 pixels, so a tile of 600 puts the second column at 600 /
    // 1200 * 1.5 = 0.75 and the second row at 600 / 600 = 1. The tiles fill one row before the
    // next.
    ASSERT_TRUE(ScrollMapLayout::LayoutTiles(tiles, 2, 2, 1.5f, 1200, 600, size));
    const float places[4][2] = {{0.0f, 0.0f}, {0.75f, 0.0f}, {0.0f, 1.0f}, {0.75f, 1.0f}};
    for (int index = 0; index < 4; ++index)
    {
        EXPECT_FLOAT_EQ(tiles[index]->x, places[index][0]) << index;
        EXPECT_FLOAT_EQ(tiles[index]->y, places[index][1]) << index;
    }
    EXPECT_EQ(size.width, 1200);
    EXPECT_EQ(size.height, 1200);

    // Areas in map coordinates: a rect in units of the picture panel, a circle around a point of its tile.
    tiles[3]->areas.push_back(std::make_unique<ScrollMapArea>(PicArea::Rect(0.0f, 0.0f, 0.1f, 0.1f)));
    tiles[3]->areas.push_back(std::make_unique<ScrollMapArea>(PicArea::Circle(0.5f, 0.5f, 0.05f)));
    // This needs the tiles' places, so it comes after LayoutTiles. The rect scales with the panel,
    // 0.75 + 0.1 * 1.5 = 0.9 across and 1 + 0.1 = 1.1 down, while the circle's centre is 0.5 on
    // from its tile's corner at (0.75, 1).
    ScrollMapLayout::PlaceAreas(tiles, 1.5f, 1.0f);
    EXPECT_TRUE(tiles[3]->areas[0]->placed.Contains(0.9f, 1.1f));
    EXPECT_FALSE(tiles[3]->areas[0]->placed.Contains(0.91f, 1.1f));
    EXPECT_FLOAT_EQ(tiles[3]->areas[1]->placed.CentreX(), 1.25f);
    EXPECT_FLOAT_EQ(tiles[3]->areas[1]->placed.CentreY(), 1.5f);
}

TEST(ScrollMapLayout, ATileThatIsNotSquareStepsItsRowsByItsWidth)
{
    // Half as high as wide: the rows still lie a tile width apart, as the shipped data expects.
    const ScrollMapTiles tiles = Tiles(4, 1.0f, 0.5f);
    ScrollMapLayout::SizeTiles(tiles, 4.0f / 3.0f, 800, 600);
    EXPECT_EQ(tiles[0]->pixelHeight, 300);
    ScrollMapLayout::MapPixels size;
    ASSERT_TRUE(ScrollMapLayout::LayoutTiles(tiles, 2, 2, 1.5f, 1200, 600, size));
    // 600 pixels of tile width over 600 of panel height; a step by the tile's own 300 would give
    // 0.5, and a map 600 high.
    EXPECT_FLOAT_EQ(tiles[2]->y, 1.0f);
    EXPECT_EQ(size.height, 1200);
}

TEST(ScrollMapLayout, TooFewTilesForTheRowsAreRefused)
{
    const ScrollMapTiles tiles = Tiles(3, 1.0f, 1.0f);
    ScrollMapLayout::MapPixels size;
    // Two by two needs four tiles and there are three. The next call has a count of zero, and
    // three by one uses up the tiles exactly.
    EXPECT_FALSE(ScrollMapLayout::LayoutTiles(tiles, 2, 2, 1.5f, 1200, 600, size));
    EXPECT_FALSE(ScrollMapLayout::LayoutTiles(tiles, 0, 2, 1.5f, 1200, 600, size));
    EXPECT_TRUE(ScrollMapLayout::LayoutTiles(tiles, 3, 1, 1.5f, 1200, 600, size));
}

TEST(ScrollMapLayout, APictureUnderAPixelPlacesNoTile)
{
    // The places count in the picture's pixels: none across put the second column at inf, none down the
    // second row.
    const ScrollMapTiles tiles = Tiles(4, 1.0f, 1.0f);
    ScrollMapLayout::SizeTiles(tiles, 4.0f / 3.0f, 800, 600);
    ScrollMapLayout::MapPixels size;
    // At 800 pixels to the unit, a width of 0.001 is less than one pixel and comes to 0.
    EXPECT_FALSE(ScrollMapLayout::LayoutTiles(tiles, 2, 2, 0.001f, 0, 600, size));
    EXPECT_FALSE(ScrollMapLayout::LayoutTiles(tiles, 2, 2, 1.5f, 1200, 0, size));
    // The refusal leaves the tiles unplaced: none has moved to 0.75 or 1.
    for (const std::unique_ptr<ScrollMapPart>& tile : tiles)
    {
        EXPECT_FLOAT_EQ(tile->x, 0.0f);
        EXPECT_FLOAT_EQ(tile->y, 0.0f);
    }
}

TEST(ScrollMapLayout, TheRouteStripReachesTheLineWidthOver1024ToEachSide)
{
    // The second segment has no length, like the one a route starts with. It still gets its four
    // vertices, all on one point.
    const std::vector<RouteSegment> segments = {{0.25f, 0.5f, 0.75f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}};
    std::vector<Ogre::Vector3> vertices;
    ScrollMapLayout::StripVertices(segments, 0.0f, 0.0f, 4, vertices);
    ASSERT_EQ(vertices.size(), 8u);
    const float w = 4.0f / 1024.0f;
    // Screen coordinates from 0 to 1 become -1 to 1, so x = 0.25 gives 0.25 * 2 - 1 = -0.5. Each
    // end lists its upper vertex before its lower one.
    const Ogre::Vector3 expected[] = {{-0.5f, w, 0}, {-0.5f, -w, 0}, {0.5f, w, 0}, {0.5f, -w, 0},
                                      {0, 0, 0},     {0, 0, 0},      {0, 0, 0},    {0, 0, 0}};
    for (size_t index = 0; index < 8; ++index)
        EXPECT_TRUE(vertices[index].positionEquals(expected[index], 1e-6f))
            << index << ": " << vertices[index];

    // The first tile's place moves the whole line.
    ScrollMapLayout::StripVertices(segments, -0.25f, 0.0f, 4, vertices);
    // Still eight in the reused vector: the call replaces the old vertices and does not append.
    ASSERT_EQ(vertices.size(), 8u);
    // 0.25 - 0.25 = 0 across, which is -1 after the conversion.
    EXPECT_TRUE(vertices[0].positionEquals(Ogre::Vector3(-1.0f, w, 0), 1e-6f));
}

TEST(ScrollMapLayout, AMarkerGrowsAboutItsMiddleUntilOneSizeReachesItsTarget)
{
    ScrollMapPart marker;
    marker.targetWidth = 0.2f;
    marker.targetHeight = 0.1f;
    marker.Width = marker.Height = 0.01f;
    // Width counts in screen heights while x is a share of the screen's width, so half the marker
    // is divided by the aspect as well.
    marker.x = 0.5f - 0.01f / 2.0f / 2.0f; // middle at (0.5, 0.5) on a screen of aspect 2
    marker.y = 0.5f - 0.01f / 2.0f;
    // The size grows by 0.5 * 0.17 = 0.085, from 0.01 to 0.095, just short of the target height.
    EXPECT_FALSE(ScrollMapLayout::GrowMarker(marker, 0.5f, 0.17f, 2.0f));
    EXPECT_NEAR(marker.Height, 0.095f, 1e-6f);
    // Another 0.5 * 0.02 = 0.01 would make the height 0.105, past its target. That ends the
    // growth, and both sizes are set to their targets even though the width was not there yet.
    EXPECT_TRUE(ScrollMapLayout::GrowMarker(marker, 0.5f, 0.02f, 2.0f));
    EXPECT_FLOAT_EQ(marker.Width, 0.2f);
    EXPECT_FLOAT_EQ(marker.Height, 0.1f);
    // The corner has to move back by half of each growth, or the marker would spread to the right
    // and downwards.
    EXPECT_NEAR(marker.x + marker.Width / 2.0f / 2.0f, 0.5f, 1e-6f);
    EXPECT_NEAR(marker.y + marker.Height / 2.0f, 0.5f, 1e-6f);
}
} // namespace
