#pragma once

#include "minigames/ScrollMapArea.h"

#include <OgreMaterial.h>

#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
class ManualObject;
class OverlayElement;
class SceneNode;
} // namespace Ogre

// A tile of the scroll map, or a position marker of its route. Sizes are screen fractions: Width in units
// of the screen height, Height a fraction of it.
struct ScrollMapPart
{
    std::vector<std::unique_ptr<ScrollMapArea>> areas; // a tile's, in file order
    std::string ID;
    int pixelWidth = 0;
    int pixelHeight = 0;
    float targetWidth = 0.0f; // a marker's final size
    float targetHeight = 0.0f;
    float U = 1.0f;
    float V = 1.0f;
    float Width = 0.0f; // a growing marker's current size
    float Height = 0.0f;
    float x = 0.0f; // a tile's place on the screen; a marker's top-left in map coordinates
    float y = 0.0f;
    std::string image;
    Ogre::MaterialPtr material;
    Ogre::OverlayElement* panel = nullptr; // owned by the overlay manager
    Ogre::ManualObject* quad = nullptr;    // a tile's; owned by the minigame's scene
    Ogre::SceneNode* node = nullptr;
};
