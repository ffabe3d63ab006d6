#pragma once

namespace Ogre
{
class OverlayElement;
}

// Whether the point lies on the rectangle of a child whose parent's top left corner is at (parentLeft,
// parentTop), the child's left and top relative to it: its left and top edges count, its right and bottom
// ones do not.
inline bool ChildRectangleContains(float parentLeft, float parentTop, float left, float top, float width,
                                   float height, float x, float y)
{
    left += parentLeft;
    top += parentTop;
    return x >= left && x < left + width && y >= top && y < top + height;
}

// Whether the point (fractions of the screen) lies on element, a child of a panel whose top left corner is
// at (parentLeft, parentTop). Read from the element's own place and size, so it holds as soon as they are
// set, before OGRE draws the next frame. False for null.
bool ChildElementContains(const Ogre::OverlayElement* element, float parentLeft, float parentTop, float x,
                          float y);
