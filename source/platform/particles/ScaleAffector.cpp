/*
 * Changes a particle's own width and height a little each step, by rates that may vary over its
 * life. The size lives in the particle, so the changes add up from step to step.
 */
#include "platform/particles/ScaleAffector.h"

#include "platform/particles/Particle.h"
#include "platform/particles/ParticleTechnique.h"

#include <algorithm>

namespace particles
{
const char* const ScaleAffector::TYPE = "Scale";

bool ScaleAffector::readProperty(const ScriptProperty&)
{
    return false;
}

void ScaleAffector::copyAttributesTo(ParticleAffector& affector) const
{
    ParticleAffector::copyAttributesTo(affector);
    if (auto* scale = dynamic_cast<ScaleAffector*>(&affector))
    {
        // Cloned because each affector owns its values; a side without one here is cleared in the
        // copy too.
        scale->m_scaleX = m_scaleX ? m_scaleX->clone() : nullptr;
        scale->m_scaleY = m_scaleY ? m_scaleY->clone() : nullptr;
    }
}

void ScaleAffector::_affect(ParticleTechnique& technique, Particle& particle, float dt)
{
    if (!m_scaleX && !m_scaleY)
        return;
    // Done once per particle: from then on, a change of the technique's default size no longer
    // reaches it.
    if (!particle.ownDimensions)
    {
        particle.ownDimensions = true;
        particle.width = technique.getDefaultDimensions().x;
        particle.height = technique.getDefaultDimensions().y;
        particle.depth = technique.getDefaultDepth();
    }
    // With 1 second left of 4 this is 1 - 1/4 = 0.75. A total of 0 counts as fully lived, which
    // avoids dividing by zero.
    const float lived =
        particle.totalTimeToLive > 0.0f ? 1.0f - particle.timeToLive / particle.totalTimeToLive : 1.0f;
    const Ogre::Vector3 scale = getSystemScale();
    if (m_scaleX)
        particle.width = std::max(0.0f, particle.width + m_scaleX->getValue(lived) * dt * scale.x);
    if (m_scaleY)
        particle.height = std::max(0.0f, particle.height + m_scaleY->getValue(lived) * dt * scale.y);
}
} // namespace particles
