#pragma once

#include "minigames/PicArea.h"

#include <string>

// A click area of a scroll-map tile, or one of the edge areas that scroll the map. `logic` is the number
// of the route click at which the area is the right target, compared as text.
struct ScrollMapArea
{
    explicit ScrollMapArea(const PicArea& read) : area(read), placed(read) {}

    std::string logic;
    std::string action;     // fired when it takes its click; the direction of an edge area
    std::string elseaction; // fired when its click misses
    PicArea area;           // as read
    PicArea placed;         // in map coordinates, made at every start
};
