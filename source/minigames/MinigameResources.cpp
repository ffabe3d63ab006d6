/*
 * Builds and takes down the OGRE objects that picture minigames draw with. The creating functions
 * look a name up before they use it, because OGRE throws on a duplicate; callers must therefore
 * expect null. Group and names are the caller's to keep, since the teardown finds a group by its
 * name and the panels by the pointers handed in.
 */
#include "minigames/MinigameResources.h"

#include "common/LogCall.h"
#include "gui/OverlayViewport.h"
#include "minigames/PictureHelpers.h"

#include <OgreMaterialManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreTechnique.h>

#include <cmath>

namespace MinigameResources
{
float ViewportAspect()
{
    int width = 0;
    int height = 0;
    ViewportSize(width, height);
    // The casts keep the fraction: 800 / 600 in integers would be 1 instead of 1.333.
    return static_cast<float>(width) / static_cast<float>(height);
}

void ViewportSize(int& width, int& height)
{
    const OverlayViewport viewport = OverlayViewport::Current();
    width = viewport.IsKnown() ? viewport.width : 800;
    height = viewport.IsKnown() ? viewport.height : 600;
}

bool ShowsTextureStretch(float u, float v)
{
    // 1 / 0 is infinite and 1 / NaN is NaN, so both fail; so does 1e-39, whose inverse is beyond a
    // float's range. A negative value such as -1 passes, as a mirrored stretch.
    return std::isfinite(1.0f / u) && std::isfinite(1.0f / v);
}

void CreateGroup(const std::string& group)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceGroupExists(group))
        groups.createResourceGroup(group, true);
    // Tested apart from existence, so a group that was created but not yet initialised is finished
    // here.
    if (!groups.isResourceGroupInitialised(group))
        groups.initialiseResourceGroup(group);
}

void DestroyGroup(const std::string& group)
{
    // The pointer form allows a teardown after OGRE has gone; getSingleton needs a living manager.
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (!groups || !groups->resourceGroupExists(group))
        return;
    groups->unloadResourceGroup(group);
    groups->destroyResourceGroup(group);
}

Ogre::MaterialPtr CreatePictureMaterial(const std::string& name, const std::string& group,
                                        const std::string& texture, bool clamp)
{
    // No picture is the data's way to show none (OGRE throws for a texture without a name); a panel without
    // material shows nothing.
    if (texture.empty())
        return Ogre::MaterialPtr();
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (materials.resourceExists(name, group))
    {
        LOG_ERROR("The material %s exists already", name.c_str());
        return Ogre::MaterialPtr();
    }
    Ogre::MaterialPtr material = materials.create(name, group);
    // A newly created OGRE material already has one technique with one pass, so both indexes
    // exist.
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    pass->setCullingMode(Ogre::CULL_NONE);
    pass->setLightingEnabled(false);
    Ogre::TextureUnitState* unit = pass->createTextureUnitState(texture, 0);
    // OGRE wraps by default, and filtering at the picture's edge would then blend in texels from
    // the opposite edge.
    if (clamp)
        unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    // Loads now, so the first frame that shows the picture need not wait for it.
    material->load();
    return material;
}

Ogre::Overlay* CreateOverlay(const std::string& name, unsigned short zOrder)
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    if (overlays.getByName(name))
    {
        LOG_ERROR("The overlay %s exists already", name.c_str());
        return nullptr;
    }
    Ogre::Overlay* overlay = overlays.create(name);
    overlay->setZOrder(zOrder);
    return overlay;
}

void DestroyOverlay(Ogre::Overlay*& overlay, Ogre::OverlayElement*& panel)
{
    // The overlay goes first, so that it no longer holds the panel when the panel is destroyed.
    PictureHelpers::DestroyOverlay(overlay);
    DestroyPanel(panel);
    // DestroyPanel gets only a copy of the pointer, so the caller's is cleared here; a second call
    // then does nothing.
    panel = nullptr;
}

Ogre::OverlayElement* CreatePanel(const std::string& name, const Ogre::MaterialPtr& material)
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    if (overlays.hasOverlayElement(name))
    {
        LOG_ERROR("The overlay element %s exists already", name.c_str());
        return nullptr;
    }
    Ogre::OverlayElement* panel = overlays.createOverlayElement("Panel", name);
    // Positions and sizes are fractions of the screen: a width of 0.5 covers half of it.
    panel->setMetricsMode(Ogre::GMM_RELATIVE);
    if (material)
        panel->setMaterial(material);
    panel->show();
    return panel;
}

void DestroyPanel(Ogre::OverlayElement* panel)
{
    if (!panel)
        return;
    // Otherwise the parent would keep a pointer to a destroyed element.
    if (Ogre::OverlayContainer* parent = panel->getParent())
        parent->removeChild(panel->getName());
    Ogre::OverlayManager::getSingleton().destroyOverlayElement(panel);
}
} // namespace MinigameResources
