/*
 * Draws a list of particles through a billboard set that it owns. The constructor fixes the set's
 * default size and material, the notify calls pass on the node and the camera, and render refills
 * the set from the start and queues it. The camera must be known before render, because the
 * corners are turned towards it as the billboards are injected.
 */
#include "platform/particles/BillboardRenderer.h"

#include "common/LogCall.h"
#include "platform/particles/Particle.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreMaterialManager.h>

#include <algorithm>

namespace particles
{
namespace
{
const char* const PLAIN_MATERIAL = "BaseWhiteNoLighting";
} // namespace

// Comes to 16384 quads of four corners each, the last of them using indices 65532 to 65535.
const size_t BillboardRenderer::MOST_PARTICLES = 65536 / 4;

BillboardRenderer::BillboardRenderer(const std::string& name, size_t quota, const std::string& materialName,
                                     const Ogre::Vector2& size)
    : m_set(std::make_unique<Ogre::BillboardSet>(name, static_cast<unsigned int>(quota), true))
{
    // Particle positions are already in world space, so the node's transform must not be applied
    // to them again.
    m_set->setBillboardsInWorldSpace(true);
    m_set->setDefaultDimensions(size.x, size.y);
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(materialName);
    if (!material)
    {
        LOG_ERROR("The particle material '%s' of '%s' does not exist; its particles are drawn plain white.",
                  materialName.c_str(), name.c_str());
        material = Ogre::MaterialManager::getSingleton().getByName(PLAIN_MATERIAL);
    }
    m_set->setMaterial(material);
}

BillboardRenderer::~BillboardRenderer()
{
    // The set only follows the node, which does not hold it: a set that knows a parent would detach
    // itself from it on destruction.
    m_set->_notifyAttached(nullptr);
}

void BillboardRenderer::notifyAttached(Ogre::Node* parent, bool isTagPoint)
{
    m_set->_notifyAttached(parent, isTagPoint);
}

void BillboardRenderer::notifyCurrentCamera(Ogre::Camera* camera)
{
    m_set->_notifyCurrentCamera(camera);
}

void BillboardRenderer::setBounds(const Ogre::AxisAlignedBox& box, float radius)
{
    m_set->setBounds(box, radius);
}

void BillboardRenderer::render(const std::vector<Particle>& particles, Ogre::RenderQueue& queue,
                               uint8_t group, uint16_t priority)
{
    // Leaves before beginBillboards, where a count of 0 stands for a number not known in advance,
    // not for an empty set.
    if (particles.empty())
        return;
    m_set->beginBillboards(std::min<size_t>(particles.size(), m_set->getPoolSize()));
    // One billboard serves all particles, as the set turns it into vertices at once. That is why
    // both branches below touch the dimensions: without the reset, a particle would inherit the
    // size of the one before it.
    Ogre::Billboard billboard;
    for (const Particle& particle : particles)
    {
        billboard.mPosition = particle.position;
        billboard.mColour = particle.colour;
        billboard.mRotation = Ogre::Radian(particle.rotation);
        if (particle.ownDimensions)
            billboard.setDimensions(particle.width, particle.height);
        else
            billboard.resetDimensions();
        m_set->injectBillboard(billboard);
    }
    m_set->endBillboards();
    // Must come before the queue update, which files the set under the group and priority it has
    // at that moment.
    m_set->setRenderQueueGroupAndPriority(group, priority);
    m_set->_updateRenderQueue(&queue);
}

void BillboardRenderer::visitRenderables(Ogre::Renderable::Visitor* visitor, bool debugRenderables)
{
    m_set->visitRenderables(visitor, debugRenderables);
}
} // namespace particles
