#pragma once

#include "minigames/ScrollMapPart.h"

#include <OgreVector.h>

#include <memory>
#include <string>
#include <vector>

using ScrollMapTiles = std::vector<std::unique_ptr<ScrollMapPart>>;

// A line of the route between two map points.
struct RouteSegment
{
    float fromX, fromY, toX, toY;
};

// The sums of the scroll map that need no window: where the tiles lie, which edge scrolls, how far a
// step goes, the route line's strip and a marker's growth. Screen points are fractions of the viewport
// from the top left; vertices are OGRE's screen space (-1..1, y up).
namespace ScrollMapLayout
{
// Size of the whole map in pixels.
struct MapPixels
{
    int width = 0;
    int height = 0;
};

// Each tile's pixel size on a viewport of that size. The height is taken with Width as the width is: the
// shipped maps' tiles are square and their data was laid out by it, so a tile that is not square is
// placed as if it were Width high.
void SizeTiles(const ScrollMapTiles& tiles, float aspect, int viewportWidth, int viewportHeight);
// Places the tiles in rows of xparts from (0, 0) and returns the map's pixel size. pictureWidth is the
// panel width (screen fraction) that holds the tiles, picturePixel* its size in pixels. False, with nothing
// placed, when the tiles do not fill xparts x yparts (or either is below 1) or the panel is under a pixel.
bool LayoutTiles(const ScrollMapTiles& tiles, int xparts, int yparts, float pictureWidth,
                 int picturePixelWidth, int picturePixelHeight, MapPixels& size);
// Every tile area in map coordinates, from the areas as read and the tiles' places: a rect in units of the
// picture panel (pictureWidth, pictureHeight), a circle's centre in units of its tile's size.
void PlaceAreas(const ScrollMapTiles& tiles, float pictureWidth, float pictureHeight);

// The eight edge areas, each with its direction as action, in the order they are tested.
std::vector<ScrollMapArea> HotAreas();
// The direction of the first edge area around the point; null when none is.
const std::string* HoveredAction(const std::vector<ScrollMapArea>& hotAreas, float x, float y);
// The step (dx, dy) of a direction at distance s; (0, 0) for a word that is no direction.
void ScrollStep(const std::string& action, float s, float& dx, float& dy);
// d when position + d stays within minimum..0, else 0: a step that would cross an edge is dropped whole.
float ClampedStep(float position, float d, float minimum);
// The first tile's least place on an axis, with the map's far edge on the screen's: 1 - the map's length
// over the viewport's, above 0 for a map shorter than the screen.
float ScrollMinimum(int mapPixels, int viewportPixels);
// The first tile's place for a start at position: moved into minimum..0 when the map is no shorter than
// the screen, as no step brings back a map that lies beyond its edge; a shorter map keeps its start.
float StartPlace(float position, float minimum);

// The vertex of a screen point.
Ogre::Vector3 ToVertex(float x, float y);
// The triangle strip of the route line: four vertices per segment, the line width / 1024 vertex units to
// each side of the line. offset: the first tile's place, added to the segments' map points. vertices is
// refilled, so a list kept between frames allocates only when the line grows.
void StripVertices(const std::vector<RouteSegment>& segments, float offsetX, float offsetY, int lineWidth,
                   std::vector<Ogre::Vector3>& vertices);
// Grows the marker by growSpeed x dt in both sizes, to its target once either size reaches its own, and
// moves its top-left so that its middle stays put (its width shown divided by aspect). True once it has
// reached its target size.
bool GrowMarker(ScrollMapPart& marker, float growSpeed, float dt, float aspect);
} // namespace ScrollMapLayout
