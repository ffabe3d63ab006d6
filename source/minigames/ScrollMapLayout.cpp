/*
 * Does the arithmetic of the scroll map: tiles, click areas, scrolling, route lines and the
 * growing marker. At a start the order matters: SizeTiles gives the tiles their pixel sizes,
 * LayoutTiles turns these into places and the map's size, and PlaceAreas moves the areas to those
 * places. While scrolling, HoveredAction names a direction, ScrollStep makes it a step and
 * ClampedStep holds it within the range that ScrollMinimum gives. The functions keep no state
 * between calls; results go into the tiles or the caller's variables.
 */
#include "minigames/ScrollMapLayout.h"

#include <algorithm>

namespace ScrollMapLayout
{
void SizeTiles(const ScrollMapTiles& tiles, float aspect, int viewportWidth, int viewportHeight)
{
    for (const std::unique_ptr<ScrollMapPart>& tile : tiles)
    {
        // The tile's Width is a factor twice here, and once in the height; LayoutTiles divides one
        // factor out again. Width 0.5 at aspect 1.6 on 1600 pixels gives 250, which LayoutTiles
        // counts as 500.
        tile->pixelWidth = static_cast<int>(tile->Width / aspect * viewportWidth * tile->Width);
        tile->pixelHeight = static_cast<int>(tile->Height * viewportHeight * tile->Width);
    }
}

bool LayoutTiles(const ScrollMapTiles& tiles, int xparts, int yparts, float pictureWidth,
                 int picturePixelWidth, int picturePixelHeight, MapPixels& size)
{
    // The places are counted in the picture's pixels: a picture under a pixel would put them at inf or NaN.
    if (xparts < 1 || yparts < 1 ||
        tiles.size() < static_cast<size_t>(xparts) * static_cast<size_t>(yparts) || picturePixelWidth < 1 ||
        picturePixelHeight < 1)
        return false;
    // Reset only after the checks, so a false return leaves the caller's size as it was.
    size = MapPixels();
    float y = 0.0f;
    for (int row = 0; row < yparts; ++row)
    {
        float x = 0.0f;
        for (int column = 0; column < xparts; ++column)
        {
            // Tiles are stored row by row: with 3 columns, row 1 and column 2 is tile 5.
            ScrollMapPart& tile = *tiles[static_cast<size_t>(row * xparts + column)];
            tile.x = pictureWidth * x;
            tile.y = y;
            x += (tile.pixelWidth / tile.Width) / picturePixelWidth;
            // The map's width is summed over the first row alone, and its height over the first
            // tile of each row, so the grid is expected to be even. The cast drops the fraction at
            // each step: 100.5 added twice gives 200.
            if (row == 0)
                size.width = static_cast<int>(size.width + tile.pixelWidth / tile.Width);
        }
        const ScrollMapPart& first = *tiles[static_cast<size_t>(row * xparts)];
        y += (first.pixelHeight / first.Height) / picturePixelHeight;
        size.height = static_cast<int>(size.height + first.pixelHeight / first.Height);
    }
    return true;
}

void PlaceAreas(const ScrollMapTiles& tiles, float pictureWidth, float pictureHeight)
{
    for (const std::unique_ptr<ScrollMapPart>& tile : tiles)
        for (const std::unique_ptr<ScrollMapArea>& area : tile->areas)
        {
            // Circles are scaled by their tile, rectangles by the picture. The result is made from
            // the area as read, so placing again after a new layout does not add up.
            if (area->area.GetShape() == PicArea::Shape::Circle)
                area->placed = area->area.Placed(tile->x, tile->y, tile->Width, tile->Height);
            else
                area->placed = area->area.Placed(tile->x, tile->y, pictureWidth, pictureHeight);
        }
}

std::vector<ScrollMapArea> HotAreas()
{
    struct Row
    {
        const char* action;
        float left, top, right, bottom;
    };
    // The order decides where areas touch or overlap, as HoveredAction takes the first hit. DOWN
    // reaches into the lower right corner, but RIGHTDOWN stands before it and wins there; on the
    // shared edge at y 0.05, LEFT wins over LEFTUP.
    static const Row ROWS[] = {
        {"LEFT", 0.0f, 0.05f, 0.05f, 0.95f},    {"LEFTUP", 0.0f, 0.0f, 0.05f, 0.05f},
        {"LEFTDOWN", 0.0f, 0.95f, 0.05f, 1.0f}, {"RIGHTDOWN", 0.95f, 0.95f, 1.0f, 1.0f},
        {"RIGHTUP", 0.95f, 0.0f, 1.0f, 0.05f},  {"RIGHT", 0.95f, 0.05f, 1.0f, 0.95f},
        {"UP", 0.05f, 0.0f, 0.95f, 0.05f},      {"DOWN", 0.05f, 0.95f, 1.0f, 1.0f},
    };
    std::vector<ScrollMapArea> areas;
    for (const Row& row : ROWS)
    {
        areas.emplace_back(PicArea::Rect(row.left, row.top, row.right, row.bottom));
        areas.back().action = row.action;
    }
    return areas;
}

// The pointer leads into the given vector and holds only as long as that vector is unchanged.
const std::string* HoveredAction(const std::vector<ScrollMapArea>& hotAreas, float x, float y)
{
    for (const ScrollMapArea& area : hotAreas)
        if (area.placed.Contains(x, y))
            return &area.action;
    return nullptr;
}

void ScrollStep(const std::string& action, float s, float& dx, float& dy)
{
    struct Row
    {
        const char* action;
        float dx, dy;
    };
    // The map moves against the direction looked at: LEFT shifts it right by s. Diagonals move by
    // the full s on both axes, and an unknown action leaves the step at 0.
    static const Row ROWS[] = {
        {"LEFT", 1, 0},   {"RIGHT", -1, 0},    {"UP", 0, 1},       {"DOWN", 0, -1},
        {"LEFTUP", 1, 1}, {"LEFTDOWN", 1, -1}, {"RIGHTUP", -1, 1}, {"RIGHTDOWN", -1, -1},
    };
    dx = dy = 0.0f;
    for (const Row& row : ROWS)
        if (action == row.action)
        {
            dx = row.dx * s;
            dy = row.dy * s;
        }
}

float ClampedStep(float position, float d, float minimum)
{
    // A step that would leave the range is dropped whole, not shortened: with minimum -0.5,
    // position -0.48 and step -0.05 the map stays at -0.48. A minimum above 0 lets no step
    // through.
    return minimum <= position + d && position + d <= 0.0f ? d : 0.0f;
}

float ScrollMinimum(int mapPixels, int viewportPixels)
{
    // The offset at which the map's far edge meets the screen's: 2000 map pixels on 1000 give -1.
    // A map smaller than the screen gives a value above 0.
    return 1.0f - static_cast<float>(mapPixels) / viewportPixels;
}

float StartPlace(float position, float minimum)
{
    // std::clamp requires its lower bound not to exceed the upper one, so a map smaller than the
    // screen keeps its position.
    return minimum <= 0.0f ? std::clamp(position, minimum, 0.0f) : position;
}

Ogre::Vector3 ToVertex(float x, float y)
{
    // From screen fractions with y down to -1..1 with y up: (0, 0) becomes (-1, 1) and the middle
    // becomes (0, 0).
    return Ogre::Vector3(2.0f * x - 1.0f, 1.0f - 2.0f * y, 0.0f);
}

void StripVertices(const std::vector<RouteSegment>& segments, float offsetX, float offsetY, int lineWidth,
                   std::vector<Ogre::Vector3>& vertices)
{
    vertices.clear();
    // Half the line's thickness in a range 2 units wide, so a lineWidth of 4 covers 4/1024 of the
    // screen from side to side.
    const float w = lineWidth / 1024.0f;
    for (const RouteSegment& segment : segments)
    {
        const Ogre::Vector3 a = ToVertex(segment.fromX + offsetX, segment.fromY + offsetY);
        const Ogre::Vector3 b = ToVertex(segment.toX + offsetX, segment.toY + offsetY);
        Ogre::Vector3 d = b - a;
        d.normalise(); // a zero-length segment keeps d at zero: four vertices on one point
        // The direction turned by 90 degrees, which puts the two corners of each end on opposite
        // sides of the line. Left and right alternate in the pushes below, as a triangle strip
        // needs.
        const Ogre::Vector3 p(-d.y * w, d.x * w, 0.0f);
        vertices.push_back(a + p);
        vertices.push_back(a - p);
        vertices.push_back(b + p);
        vertices.push_back(b - p);
    }
}

bool GrowMarker(ScrollMapPart& marker, float growSpeed, float dt, float aspect)
{
    const float step = growSpeed * dt;
    float width = marker.Width + step;
    float height = marker.Height + step;
    // Whichever side arrives first ends the growth, and both then take their target exactly, so no
    // overshoot remains.
    const bool reached = marker.targetWidth <= width || marker.targetHeight <= height;
    if (reached)
    {
        width = marker.targetWidth;
        height = marker.targetHeight;
    }
    // Half the growth is taken off the place, which keeps the marker's centre still: growing from
    // 0.10 to 0.12 at aspect 1.6 moves x by 0.00625 and y by 0.01. This needs the old size, so the
    // new one is stored afterwards.
    marker.x -= (width - marker.Width) / aspect / 2.0f;
    marker.y -= (height - marker.Height) / 2.0f;
    marker.Width = width;
    marker.Height = height;
    return reached;
}
} // namespace ScrollMapLayout
