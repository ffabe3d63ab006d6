#pragma once

#include <cstddef>
#include <string>

class TiXmlElement;

namespace Ogre
{
class Overlay;
class OverlayElement;
class TextureUnitState;
} // namespace Ogre

// The part of a texture that a still picture fills, read from an `image` element of the data.
struct PictureExtent
{
    float u = 1.0f;      // picture width / texture size
    float v = 1.0f;      // picture height / texture size
    float aspect = 1.0f; // picture width / height
};

// Small helpers of the full-screen picture shows (splash screens, screensaver, credits).
namespace PictureHelpers
{
// `texsize` (2048, and 1024 when 0 or less), `width` and `height` (2048 each) of the element. A width or
// height of 0 (or too small to scale by) is logged with the minigame and the picture's number (from 1): the
// picture shows one line of its texture, or nothing.
PictureExtent ReadExtent(const TiXmlElement& image, const std::string& minigame, size_t number);
// The texture named by the `image` element's text; an element without one is logged with the minigame and
// the picture's number (from 1) and gives "".
std::string ReadTexture(const TiXmlElement& image, const std::string& minigame, size_t number);
// The first texture unit of the material's first technique and pass; null, with an error line naming the
// material and the minigame, when the material or that unit does not exist.
Ogre::TextureUnitState* FirstTextureUnit(const std::string& material, const std::string& minigame);
// The unit's alpha: the manual value times the texture's alpha.
void SetManualAlpha(Ogre::TextureUnitState& unit, float alpha);
// Shows the top left part (u, v) of the element's texture.
void SetUvExtent(Ogre::OverlayElement& element, float u, float v);
// Clears and destroys the overlay, so that it lets go of its elements before their owner destroys them;
// null afterwards. Nothing for null.
void DestroyOverlay(Ogre::Overlay*& overlay);
// The in-game menu's bars for pictures between the two aspects; nothing without a GUI system.
void SetPillarbox(float minAspect, float maxAspect);
// The game's usual bars (4:3 to 16:10).
void RestorePillarbox();
} // namespace PictureHelpers
