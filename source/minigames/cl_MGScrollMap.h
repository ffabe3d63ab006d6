#pragma once

#include "minigames/ScrollMapLayout.h"
#include "minigames/ScrollMapRoute.h"
#include "minigames/cl_FullscreenMinigame.h"

#include <OgreColourValue.h>

#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
class ManualObject;
class Overlay;
class OverlayElement;
} // namespace Ogre

// The scrolling map (type "scrollmap"): a map of picture tiles larger than the screen that scrolls while
// the mouse rests at an edge, on which the player clicks a route point by point. Each click leaves a
// growing marker and extends the route line; the words of the areas tell the logic how the player does.
// It draws in a scene of its own, but the in-game menu stays usable over it. Escape fires "exit".
class cl_MGScrollMap : public cl_FullscreenMinigame
{
public:
    static constexpr int KEY_D = 32; // OIS::KC_D

    ~cl_MGScrollMap() override;

    bool Update(float dt) override;
    void MouseMoved(float x, float y) override;
    void MouseReleased(float x, float y, int button) override;
    void KeyPressed(int key) override;
    void LoadFromXml(const TiXmlElement* element) override;
    void Reset() override;
    // Refuses (logged, nothing built) a map with fewer tiles than xparts x yparts, or without a size or a
    // tile of the grid without one, or with a size of the map or of any tile beyond 100 screens, or under a
    // pixel on the screen. A map not built (refused, or without OGRE to draw with) ends at its first update.
    // A map without NumKlicks above 0 is logged: it counts no click; so is a tile or the position marker
    // whose U or V is 0 (or too near it): it shows one line of its picture's texels.
    void Start(const std::string& name) override;
    void End() override;

    const ScrollMapTiles& GetTiles() const { return m_tiles; }
    const ScrollMapRoute& GetRoute() const { return m_route; }
    const std::vector<std::unique_ptr<ScrollMapPart>>& GetMarkers() const { return m_markers; }

private:
    // Whether the data lays out a map; logs why not.
    bool CanLayOut(const std::string& name) const;
    // Tiles and markers are drawn from 0 to U and V of their textures.
    void LogPicturesWithoutStretch(const std::string& name) const;
    // The viewport's size and the picture's in pixels, in which the tiles are placed; false (logged) when the
    // picture is under a pixel.
    bool MeasurePicture(const std::string& name);
    void ReadTiles(const TiXmlElement& element);
    void ReadAreas(const TiXmlElement& element);
    void ReadRouteSettings(const TiXmlElement& element);
    void CreateTileMaterials();
    void CreateTile(ScrollMapPart& tile, int index);
    // Rebuilds the tile's screen quad at its place.
    void DrawTile(ScrollMapPart& tile) const;
    void Scroll(float dt);
    void GrowMarkers(float dt);
    void CreateRouteObject();
    void RedrawRouteLine();
    // A marker at the end of the line, which the route holds already, and the line drawn again.
    void AddRouteLine(const RouteSegment& line);
    void RemoveRouteMarkers();
    void DestroyTiles();

    float m_aspect = 1.0f;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    ScrollMapRoute m_route;
    ScrollMapLayout::MapPixels m_mapPixels;
    int m_xparts = 0;
    int m_yparts = 0;
    int m_picturePixelWidth = 0;
    int m_picturePixelHeight = 0;
    float m_StartPosx = 0.0f;
    float m_StartPosy = 0.0f;
    float m_ScrollSpeed = 0.0f;
    std::vector<ScrollMapArea> m_hotAreas;
    const std::string* m_hoveredAction = nullptr; // a hot area's; null over none
    Ogre::ColourValue m_lineColour = Ogre::ColourValue::White;
    std::vector<std::unique_ptr<ScrollMapPart>> m_markers;
    int m_lineWidth = 0;
    std::vector<ScrollMapPart*> m_growingMarkers;
    int m_nameCounter = 0;
    ScrollMapTiles m_tiles;
    float m_SizeX = 0.0f;
    float m_SizeY = 0.0f;
    Ogre::ManualObject* m_routeObject = nullptr; // owned by the minigame's scene
    std::vector<Ogre::Vector3> m_stripVertices;  // the route line's, kept for the next redraw
    Ogre::Overlay* m_mainOverlay = nullptr;
    Ogre::OverlayElement* m_picturePanel = nullptr;
    Ogre::Overlay* m_lineOverlay = nullptr;
    Ogre::OverlayElement* m_linePanel = nullptr;
    float m_GrowSpeed = 0.0f;
    ScrollMapPart m_markerSettings; // size, texture extent and picture of a new marker
    bool m_running = false;         // Start built the map
};
