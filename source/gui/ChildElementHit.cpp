/*
 * Passes an overlay element's current place and size on to the shared rectangle test, after a null
 * element has been ruled out.
 */
#include "gui/ChildElementHit.h"

#include <Overlay/OgreOverlayElement.h>

bool ChildElementContains(const Ogre::OverlayElement* element, float parentLeft, float parentTop, float x,
                          float y)
{
    if (!element)
        return false;
    return ChildRectangleContains(parentLeft, parentTop, element->getLeft(), element->getTop(),
                                  element->getWidth(), element->getHeight(), x, y);
}
