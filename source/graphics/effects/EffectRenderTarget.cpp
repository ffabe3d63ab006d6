/*
 * Owns a manual render texture together with the viewports and the listener on its target. The
 * constructor builds them in order: texture, target, viewport, listener. DrawBackgroundUnder can
 * then slip a second viewport beneath the first, and the destructor undoes it all before the
 * texture goes.
 */
#include "graphics/effects/EffectRenderTarget.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreRenderQueueInvocation.h>
#include <OgreRenderTexture.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

namespace
{
// A viewport that clears colour and depth every frame and draws no overlays, sky or shadows.
Ogre::Viewport* AddPlainViewport(Ogre::RenderTarget& target, Ogre::Camera& camera, int order)
{
    Ogre::Viewport* viewport = target.addViewport(&camera, order);
    viewport->setClearEveryFrame(true, Ogre::FBT_COLOUR | Ogre::FBT_DEPTH);
    viewport->setOverlaysEnabled(false);
    viewport->setSkiesEnabled(false);
    viewport->setShadowsEnabled(false);
    return viewport;
}
} // namespace

EffectRenderTarget::EffectRenderTarget(const std::string& name, unsigned width, unsigned height,
                                       Ogre::PixelFormat format, Ogre::Camera& camera,
                                       Ogre::RenderTargetListener& listener)
    : m_listener(listener)
{
    m_texture = Ogre::TextureManager::getSingleton().createManual(
        name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, width, height, 0,
        format, Ogre::TU_RENDERTARGET);
    // The target belongs to the texture's buffer, so this plain pointer is valid only while
    // m_texture keeps the texture alive.
    m_target = m_texture->getBuffer()->getRenderTarget();
    m_viewport = AddPlainViewport(*m_target, camera, 0);
    m_target->addListener(&m_listener);
}

EffectRenderTarget::~EffectRenderTarget()
{
    m_target->removeAllViewports();
    m_target->removeListener(&m_listener);
    m_target->setActive(false);
    // Once no viewport uses it.
    if (!m_backgroundSequence.empty())
        Ogre::Root::getSingleton().destroyRenderQueueInvocationSequence(m_backgroundSequence);
    // This drops only the manager's reference; the texture itself lives until m_texture and the
    // last material showing it let go.
    Ogre::TextureManager::getSingleton().remove(m_texture);
}

void EffectRenderTarget::SetActive(bool active)
{
    m_target->setActive(active);
}

void EffectRenderTarget::DrawBackgroundUnder(Ogre::Camera& camera)
{
    m_backgroundSequence = m_texture->getName() + "_Background";
    Ogre::Root::getSingleton()
        .createRenderQueueInvocationSequence(m_backgroundSequence)
        ->add(Ogre::RENDER_QUEUE_BACKGROUND, "background");
    // OGRE draws viewports in ascending order: the own one has 0, so this one gets -1 and is drawn
    // first.
    AddPlainViewport(*m_target, camera, m_viewport->getZOrder() - 1)
        ->setRenderQueueInvocationSequenceName(m_backgroundSequence);
    // Clearing colour here as well would wipe out the background just drawn.
    m_viewport->setClearEveryFrame(true, Ogre::FBT_DEPTH);
}
