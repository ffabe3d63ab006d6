#pragma once

#include "minigames/PicArea.h"

#include <OgreMaterial.h>

#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
class OverlayElement;
}

// One part of the picture map: a highlight picture shown while the mouse is over one of its areas, and
// the event word a click on it fires. The areas are kept as read (fractions of the shown picture) and
// placed on the screen afresh at every start, so a window that changed size between starts still finds
// them under the picture.
struct MapPart
{
    std::vector<std::unique_ptr<PicArea>> areas; // as read, in file order
    std::vector<PicArea> placedAreas;            // screen fractions, made by the last start
    std::string ID;
    float U0 = 0.0f;
    float V0 = 0.0f;
    float U1 = 0.0f;
    float V1 = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    float posx = 0.0f;
    float posy = 0.0f;
    std::string event;
    std::string condition;
    std::string image;
    Ogre::MaterialPtr material;
    bool active = false;
    Ogre::OverlayElement* panel = nullptr; // owned by the overlay manager; null while it has none
};
