#pragma once

#include <OgreMaterial.h>

#include <string>

namespace Ogre
{
class Overlay;
class OverlayElement;
} // namespace Ogre

// What the minigames that draw pictures share: the size of the viewport (with a stand-in while it has
// none), whether a picture shows a stretch of its texture, and what they build at their start and take
// down at their end: a resource group of their own, picture materials, overlays and panels. A name OGRE
// holds already is logged and refused (null), never thrown.
namespace MinigameResources
{
// Viewport width / height of the overlays; 4/3 while their viewport has no size (a headless OGRE),
// never a division by zero.
float ViewportAspect();
// The overlays' viewport in pixels (the main window's before the first frame is drawn); 800 x 600 while
// neither has a size.
void ViewportSize(int& width, int& height);
// Whether a picture drawn from 0 to u and v of its texture shows a stretch of it: not for 0, a value too near
// it to scale by, or no number at all, which draw one line of its texels across the whole picture.
bool ShowsTextureStretch(float u, float v);
// Creates (in the global pool) and initialises the group; one left from before is taken as it is.
void CreateGroup(const std::string& group);
// Unloads and destroys the group with everything made in it; nothing when there is none (or no OGRE).
void DestroyGroup(const std::string& group);
// A loaded material of one technique, one pass and one texture unit showing the texture (coordinate
// set 0), blended by its alpha; clamped texture addressing when asked. Null when the name is taken
// (logged) or the texture name is empty.
Ogre::MaterialPtr CreatePictureMaterial(const std::string& name, const std::string& group,
                                        const std::string& texture, bool clamp);
// An overlay of that z-order; null when the name is taken.
Ogre::Overlay* CreateOverlay(const std::string& name, unsigned short zOrder);
// Clears and destroys the overlay, then destroys its panel (which holds no children any more); both
// become null. Nothing for a null one.
void DestroyOverlay(Ogre::Overlay*& overlay, Ogre::OverlayElement*& panel);
// A shown panel in relative metrics with the material (none for ""); null when the name is taken.
Ogre::OverlayElement* CreatePanel(const std::string& name, const Ogre::MaterialPtr& material);
// Takes the element from its parent and destroys it; nothing for null.
void DestroyPanel(Ogre::OverlayElement* panel);
} // namespace MinigameResources
