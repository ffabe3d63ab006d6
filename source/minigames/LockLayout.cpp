/*
 * Fills one lock's layout from its XML element, building a new barrier for each child.
 */
#include "minigames/LockLayout.h"

#include "common/XmlNumbers.h"

#include <tinyxml.h>

void LockLayout::LoadFromXml(const TiXmlElement& element)
{
    background = TextAttribute(element, "background", background);
    area.x = NumberAttribute(element, "x", area.x);
    area.y = NumberAttribute(element, "y", area.y);
    area.width = NumberAttribute(element, "width", area.width);
    area.height = NumberAttribute(element, "height", area.height);
    minY = NumberAttribute(element, "minY", minY);
    maxY = NumberAttribute(element, "maxY", maxY);
    maxX = NumberAttribute(element, "maxX", maxX);
    // The old barriers and their holes die here, so pointers to them must not be kept across a
    // load.
    barriers.clear();
    for (const TiXmlElement* barrier = element.FirstChildElement("barrier"); barrier;
         barrier = barrier->NextSiblingElement("barrier"))
    {
        barriers.push_back(std::make_unique<LockBarrier>());
        // Each barrier copies the area, so the area has to be read before this loop.
        barriers.back()->LoadFromXml(*barrier, area);
    }
}
