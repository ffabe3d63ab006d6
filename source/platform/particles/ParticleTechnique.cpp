/*
 * Carries one layer's particles from birth to drawing. The living ones sit in one vector that each
 * step ages, changes and moves before new ones are added, so a newborn is first aged and moved in
 * the step after. Drawing goes through a renderer built from the quota, material and size; the
 * setters of those three throw it away, and the next draw that has particles builds another.
 * Parent node, camera and bounds are therefore kept here as well as passed on, so that a renderer
 * made late still gets them.
 */
#include "platform/particles/ParticleTechnique.h"

#include "common/LogCall.h"
#include "platform/particles/BillboardRenderer.h"
#include "platform/particles/ParticleAffector.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemManager.h"

#include <algorithm>
#include <cmath>

namespace particles
{
namespace
{
const size_t DEFAULT_QUOTA = 100;
const char* const TECHNIQUE_PLAIN_MATERIAL = "BaseWhiteNoLighting";
} // namespace

ParticleTechnique::ParticleTechnique(ParticleSystem* parent)
    : m_system(parent), m_materialName(TECHNIQUE_PLAIN_MATERIAL), m_quota(DEFAULT_QUOTA), m_size(10.0f, 10.0f)
{
}

// Defined here because the header only declares the emitter, affector and renderer types, and
// their owning pointers can be destroyed only where those types are complete.
ParticleTechnique::~ParticleTechnique() = default;

void ParticleTechnique::setMaterialName(const std::string& name)
{
    m_materialName = name;
    m_renderer.reset();
}

void ParticleTechnique::setParticleQuota(size_t quota)
{
    if (quota > BillboardRenderer::MOST_PARTICLES)
    {
        LOG_ERROR("The particle system '%s' draws at most %zu particles in a technique; its quota of %zu is "
                  "lowered to that.",
                  m_system ? m_system->getName().c_str() : "", BillboardRenderer::MOST_PARTICLES, quota);
        quota = BillboardRenderer::MOST_PARTICLES;
    }
    m_quota = quota;
    // Cuts from the end of the vector, whatever the particles' ages: with 80 alive and a new quota
    // of 50, those at index 50 to 79 vanish at once.
    if (m_particles.size() > m_quota)
        m_particles.resize(m_quota);
    m_renderer.reset();
}

void ParticleTechnique::setDefaultDimensions(const Ogre::Vector2& size)
{
    m_size = size;
    m_renderer.reset();
}

ParticleEmitter* ParticleTechnique::addEmitter(std::unique_ptr<ParticleEmitter> emitter)
{
    if (!emitter)
        return nullptr;
    emitter->_setParentTechnique(this);
    m_emitters.push_back(std::move(emitter));
    // The returned pointer outlives later growth of the vector, since growing moves the owning
    // pointers and not the emitters themselves.
    return m_emitters.back().get();
}

ParticleEmitter* ParticleTechnique::getEmitter(size_t index) const
{
    return index < m_emitters.size() ? m_emitters[index].get() : nullptr;
}

ParticleEmitter* ParticleTechnique::getEmitter(const std::string& name) const
{
    for (const auto& emitter : m_emitters)
    {
        if (emitter->getName() == name)
            return emitter.get();
    }
    return nullptr;
}

ParticleAffector* ParticleTechnique::addAffector(std::unique_ptr<ParticleAffector> affector)
{
    if (!affector)
        return nullptr;
    affector->_setParentTechnique(this);
    m_affectors.push_back(std::move(affector));
    return m_affectors.back().get();
}

ParticleAffector* ParticleTechnique::getAffector(size_t index) const
{
    return index < m_affectors.size() ? m_affectors[index].get() : nullptr;
}

ParticleAffector* ParticleTechnique::getAffector(const std::string& name) const
{
    for (const auto& affector : m_affectors)
    {
        if (affector->getName() == name)
            return affector.get();
    }
    return nullptr;
}

// Emitters and affectors are added to those technique already has, so copying twice into the same
// one doubles them. Living particles are not copied.
void ParticleTechnique::copyAttributesTo(ParticleTechnique& technique) const
{
    technique.setMaterialName(m_materialName);
    technique.setParticleQuota(m_quota);
    technique.setDefaultDimensions(m_size);
    technique.setDefaultDepth(m_depth);
    ParticleSystemManager& manager = ParticleSystemManager::getSingleton();
    for (const auto& emitter : m_emitters)
    {
        // The copy is made by type name first and filled in afterwards, when it already has its
        // new parent. A type for which the manager gives null is skipped, because addEmitter hands
        // the null back.
        if (ParticleEmitter* copy = technique.addEmitter(manager.createEmitter(emitter->getEmitterType())))
            emitter->copyAttributesTo(*copy);
    }
    for (const auto& affector : m_affectors)
    {
        if (ParticleAffector* copy =
                technique.addAffector(manager.createAffector(affector->getAffectorType())))
            affector->copyAttributesTo(*copy);
    }
}

void ParticleTechnique::_prepare()
{
    for (const auto& emitter : m_emitters)
        emitter->_prepare(*this);
}

void ParticleTechnique::_update(float dt, bool emitting)
{
    for (const auto& emitter : m_emitters)
        emitter->_preProcessParticles(*this, dt);
    for (size_t index = 0; index < m_particles.size();)
    {
        Particle& particle = m_particles[index];
        particle.timeToLive -= dt;
        if (particle.timeToLive <= 0.0f)
        {
            // The last particle fills the gap, so removal costs the same at any index. The index
            // stays put because the moved one has not had its step yet: when index 1 of 5 dies,
            // index 4 moves to 1 and is handled next, with 4 left.
            particle = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        for (const auto& affector : m_affectors)
        {
            if (affector->isEnabled())
                affector->_affect(*this, particle, dt);
        }
        // Moving comes after the affectors, so a direction they change counts in this same step.
        particle.position += particle.direction * dt;
        ++index;
    }
    if (emitting)
        emitParticles(dt);
}

void ParticleTechnique::emitParticles(float dt)
{
    // Once, when a system first emits (templates never do): no step allocates after that.
    if (m_particles.capacity() < m_quota)
        m_particles.reserve(m_quota);
    for (const auto& emitter : m_emitters)
    {
        if (!emitter->isEnabled())
            continue;
        const size_t requested = emitter->_calculateRequestedParticles(dt);
        // Emitters fill the quota in the order they were added: with a quota of 100, 90 alive and
        // two emitters asking for 8 each, the first makes 8 and the second only 2.
        for (size_t made = 0; made < requested && m_particles.size() < m_quota; ++made)
        {
            m_particles.emplace_back();
            emitter->_initParticleForEmission(m_particles.back());
        }
    }
}

void ParticleTechnique::_mergeWorldBounds(Ogre::AxisAlignedBox& box) const
{
    // Without particles the box must stay as it is; front() below also needs at least one.
    if (m_particles.empty())
        return;
    Ogre::Vector3 low = m_particles.front().position;
    Ogre::Vector3 high = low;
    // Squared diagonals are compared, so one root at the end is enough. The technique's own size
    // is the least value, even when all particles have their own sizes.
    float widest = m_size.x * m_size.x + m_size.y * m_size.y;
    for (const Particle& particle : m_particles)
    {
        low.makeFloor(particle.position);
        high.makeCeil(particle.position);
        if (particle.ownDimensions)
            widest = std::max(widest, particle.width * particle.width + particle.height * particle.height);
    }
    // Half the diagonal covers a quad however it is turned about its centre. A 10 by 10 quad gives
    // 100 + 100 = 200, whose root is about 14.14, so the box grows by about 7.07 on each side.
    const float reach = 0.5f * std::sqrt(widest);
    box.merge(Ogre::AxisAlignedBox(low - reach, high + reach));
}

void ParticleTechnique::_notifyAttached(Ogre::Node* parent, bool isTagPoint)
{
    m_parentNode = parent;
    m_parentIsTagPoint = isTagPoint;
    if (m_renderer)
        m_renderer->notifyAttached(parent, isTagPoint);
}

void ParticleTechnique::_notifyCurrentCamera(Ogre::Camera* camera)
{
    m_camera = camera;
    if (m_renderer)
        m_renderer->notifyCurrentCamera(camera);
}

void ParticleTechnique::_notifyBounds(const Ogre::AxisAlignedBox& box, float radius)
{
    m_bounds = box;
    m_boundingRadius = radius;
    if (m_renderer)
        m_renderer->setBounds(box, radius);
}

BillboardRenderer& ParticleTechnique::renderer()
{
    if (!m_renderer)
    {
        m_renderer = std::make_unique<BillboardRenderer>(m_system ? m_system->getName() : std::string(),
                                                         m_quota, m_materialName, m_size);
        // Catches up on what was told before this renderer existed; without it, a changed material
        // would leave the new renderer with no node, camera or bounds until the next notices.
        m_renderer->notifyAttached(m_parentNode, m_parentIsTagPoint);
        if (m_camera)
            m_renderer->notifyCurrentCamera(m_camera);
        m_renderer->setBounds(m_bounds, m_boundingRadius);
    }
    return *m_renderer;
}

void ParticleTechnique::_updateRenderQueue(Ogre::RenderQueue& queue, uint8_t group, uint16_t priority)
{
    // A technique that has no particles does not build a renderer here.
    if (!m_particles.empty())
        renderer().render(m_particles, queue, group, priority);
}

void ParticleTechnique::_visitRenderables(Ogre::Renderable::Visitor* visitor, bool debugRenderables)
{
    // Uses only a renderer that exists already: visiting does not build one.
    if (m_renderer)
        m_renderer->visitRenderables(visitor, debugRenderables);
}
} // namespace particles
