/*
 * Helps picture shows to read their images from XML and to put them on overlays. ReadExtent turns
 * sizes into the texture fractions that SetUvExtent takes, and FirstTextureUnit finds the unit
 * whose alpha SetManualAlpha sets for a fade. Bad data is logged with the minigame's name and
 * replaced by a usable value or null, so a caller must check the texture unit before using it.
 */
#include "minigames/PictureHelpers.h"

#include "common/LogCall.h"
#include "common/XmlNumbers.h"
#include "gui/cl_GUISystem.h"
#include "minigames/MinigameResources.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayElement.h>
#include <Overlay/OgreOverlayManager.h>
#include <tinyxml.h>

namespace PictureHelpers
{
PictureExtent ReadExtent(const TiXmlElement& image, const std::string& minigame, size_t number)
{
    float textureSize = NumberAttribute(image, "texsize", 2048.0f);
    // Keeps the divisions below from a zero or negative divisor.
    if (textureSize <= 0.0f)
        textureSize = 1024.0f;
    const float width = NumberAttribute(image, "width", 2048.0f);
    const float height = NumberAttribute(image, "height", 2048.0f);
    PictureExtent extent;
    // A picture of 1024 × 768 in a texture of 2048 gives u 0.5, v 0.375 and an aspect of 1.333. A
    // height of 0 takes the aspect 1, as there is nothing to divide by.
    extent.u = width / textureSize;
    extent.v = height / textureSize;
    extent.aspect = height != 0.0f ? width / height : 1.0f;
    if (!MinigameResources::ShowsTextureStretch(extent.u, extent.v))
        LOG_ERROR(
            "Minigame '%s': its picture %zu has no stretch of its texture (width %g, height %g, texsize "
            "%g): it shows one line of it, or nothing",
            minigame.c_str(), number, static_cast<double>(width), static_cast<double>(height),
            static_cast<double>(textureSize));
    return extent;
}

std::string ReadTexture(const TiXmlElement& image, const std::string& minigame, size_t number)
{
    const char* texture = image.GetText();
    // Its turn would show the picture before it again, or nothing.
    if (!texture || !*texture)
        LOG_ERROR("Minigame '%s': its picture %zu names no texture", minigame.c_str(), number);
    return texture ? texture : "";
}

Ogre::TextureUnitState* FirstTextureUnit(const std::string& material, const std::string& minigame)
{
    const Ogre::MaterialPtr found = Ogre::MaterialManager::getSingleton().getByName(material);
    // Each level is checked before the next is asked for, since an index beyond the end is an
    // error in OGRE.
    if (!found || found->getNumTechniques() == 0 || found->getTechnique(0)->getNumPasses() == 0 ||
        found->getTechnique(0)->getPass(0)->getNumTextureUnitStates() == 0)
    {
        LOG_ERROR("Minigame '%s': the material '%s' with a texture unit is missing", minigame.c_str(),
                  material.c_str());
        return nullptr;
    }
    found->load();
    // The unit belongs to the material's pass: the caller must not delete it, nor use it after the
    // material is gone.
    return found->getTechnique(0)->getPass(0)->getTextureUnitState(0);
}

void SetManualAlpha(Ogre::TextureUnitState& unit, float alpha)
{
    // The manual value is the first source and the texture the second: 0.5 over a texel alpha of
    // 0.8 shows 0.4.
    unit.setAlphaOperation(Ogre::LBX_MODULATE, Ogre::LBS_MANUAL, Ogre::LBS_TEXTURE, alpha);
}

void SetUvExtent(Ogre::OverlayElement& element, float u, float v)
{
    // The four numbers are left, top, right and bottom, so the part starts at the texture's top
    // left corner.
    element.setParameter("uv_coords", "0 0 " + std::to_string(u) + " " + std::to_string(v));
}

void DestroyOverlay(Ogre::Overlay*& overlay)
{
    if (!overlay)
        return;
    // Each panel is let go with remove2D, which also makes the panel forget the overlay: after clear() a
    // panel destroyed later would take itself out of the destroyed overlay, writing into freed memory.
    while (!overlay->get2DElements().empty())
        overlay->remove2D(overlay->get2DElements().front());
    Ogre::OverlayManager::getSingleton().destroy(overlay);
    overlay = nullptr;
}

void SetPillarbox(float minAspect, float maxAspect)
{
    // The GUI system is looked up on each call, so this may run before it exists or after it is
    // gone.
    if (cl_GUISystem* gui = cl_GUISystem::GetInstance())
        gui->GetIngameMenu().SetPillarbox(minAspect, maxAspect);
}

void RestorePillarbox()
{
    SetPillarbox(4.0f / 3.0f, 1.6f);
}
} // namespace PictureHelpers
