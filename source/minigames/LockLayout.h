#pragma once

#include "minigames/LockBarrier.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

// One lock for one difficulty: its background, its area on the backdrop, how far the pick's tip may go
// and its barriers.
struct LockLayout
{
    // The attributes of a `barriers` element and its `barrier` children; a missing or unreadable number
    // keeps its value. The barriers are replaced by the element's.
    void LoadFromXml(const TiXmlElement& element);

    std::string background;
    LockArea area;
    float minY = 0.0f; // the tip's v stays within minY..maxY
    float maxY = 1.0f;
    float maxX = 1.0f; // beyond this u the tip stays level with the keyhole
    std::vector<std::unique_ptr<LockBarrier>> barriers;
};
