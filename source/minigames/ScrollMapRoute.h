#pragma once

#include "minigames/ScrollMapLayout.h"

#include <string>
#include <vector>

// What one route click does. The minigame removes the old markers when a new route begins, puts a
// marker at the end of the added line, fires the event and then, when asked, falls the route back.
struct RouteClick
{
    bool counted = false;   // false: the route's clicks are used up and nothing happens
    bool newRoute = false;  // the old route's markers go first
    RouteSegment line = {}; // added to the route line
    bool fire = false;
    std::string event;
    bool fallBack = false; // the last click missed: FallBack after the event
};

// The route the player clicks on the scroll map: its points, the drawn line and the click count. The
// click number decides which areas count: an area is the right target of the click whose number its
// `logic` holds.
class ScrollMapRoute
{
public:
    // Forgets the route, the line and the count: the next click starts afresh.
    void Restart();
    void SetNumKlicks(int numKlicks) { m_numKlicks = numKlicks; }
    int GetNumKlicks() const { return m_numKlicks; }

    // A click at the map point (x, y) over the tiles.
    RouteClick Click(float x, float y, const ScrollMapTiles& tiles);
    // Back to the route's first point, with a line of no length there (where the minigame puts the one
    // marker that stays); the next click is number 2.
    void FallBack();
    // A line that belongs to no route click (markers at the areas' centres).
    void AddSegment(const RouteSegment& segment) { m_segments.push_back(segment); }

    const std::vector<RouteSegment>& GetSegments() const { return m_segments; }
    int GetClickCount() const { return m_clickCount; }

    // The first area, over the tiles and their areas in file order, around the map point whose logic is
    // exactly the text; null when none is.
    static const ScrollMapArea* GetAreaAt(const ScrollMapTiles& tiles, float x, float y,
                                          const std::string& logic);
    // The first area whose logic is exactly the text; null when none is.
    static const ScrollMapArea* FindAreaByLogic(const ScrollMapTiles& tiles, const std::string& logic);

private:
    struct Point
    {
        float x, y;
    };

    std::vector<Point> m_points;
    std::vector<RouteSegment> m_segments;
    int m_clickCount = 0;
    int m_numKlicks = 0;
};
