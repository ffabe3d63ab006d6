/*
 * Moves particles by rewriting their position instead of giving them a velocity: each call takes
 * the particle's offset from the derived centre, stretches it outwards, caps it at the radius and
 * turns it about the rotation vector.
 */
#include "graphics/effects/cl_LiquidAffector.h"

#include "platform/particles/Particle.h"

#include <algorithm>
#include <cmath>

const char* const cl_LiquidAffector::TYPE = "Liquid";

void cl_LiquidAffector::_affect(particles::ParticleTechnique&, particles::Particle& particle, float dt)
{
    if (particle.isFreezed())
        return;
    const Ogre::Vector3 centre = getDerivedPosition();
    Ogre::Vector3 offset = particle.position - centre;
    // The falloff is linear here and squared in the angle: ring 0.5, radius 100 and a particle 75
    // away give 0.75, so 0.5625 of the full turn.
    const float closeness = std::max(0.0f, 1.0f - std::fabs(m_ringPosition - offset.length() / m_radius));
    const float angle = getRotationSpeed().getValue(getSystemTime()) * dt * closeness * closeness;
    offset += offset * (0.08f * dt);
    const float distance = offset.length();
    if (distance > m_radius)
        offset *= m_radius / distance;
    particle.direction = Ogre::Vector3::ZERO;
    // Still liquid, or a particle at the rim: no turn to work out (the most of them while nobody stirs).
    if (angle == 0.0f)
    {
        m_rotation = Ogre::Quaternion::IDENTITY;
        particle.position = centre + offset;
        return;
    }
    m_rotation.FromAngleAxis(Ogre::Radian(angle), getRotationVector());
    particle.position = centre + m_rotation * offset;
    particle.orientation = m_rotation * particle.orientation;
}
