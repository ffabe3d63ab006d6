/*
 * Places new particles on a circle and can send them outwards from its centre.
 * _initParticlePosition draws the angle and leaves its cosine and sine in m_x and m_z, from which
 * _initParticleDirection builds the direction, so each particle needs its position set first.
 */
#include "platform/particles/CircleEmitter.h"

#include "platform/particles/Particle.h"
#include "platform/particles/ScriptTranslator.h"

#include <OgreMath.h>

#include <cmath>

namespace particles
{
const char* const CircleEmitter::TYPE = "Circle";

bool CircleEmitter::readProperty(const ScriptProperty& property)
{
    if (property.name != "radius")
        return ParticleEmitter::readProperty(property);
    // A bad value is logged, yet the property still counts as read, because its name is known
    // here.
    if (!ScriptTranslator::getFloat(property, m_radius))
        ScriptTranslator::logError(property, "'radius' takes one number.");
    return true;
}

void CircleEmitter::copyAttributesTo(ParticleEmitter& emitter) const
{
    ParticleEmitter::copyAttributesTo(emitter);
    // An emitter of another type gets the base attributes only.
    if (auto* circle = dynamic_cast<CircleEmitter*>(&emitter))
    {
        circle->m_radius = m_radius;
        circle->m_orientation = m_orientation;
    }
}

Ogre::Vector3 CircleEmitter::pointAt(float cosine, float sine, float distance) const
{
    // The scale acts along the circle's own axes, before the turn: distance 100 at angle 0 with
    // scale.x 2 gives (200, 0, 0), which is then turned.
    const Ogre::Vector3 scale = getSystemScale();
    return getEmitterOrigin() +
           m_orientation * Ogre::Vector3(distance * cosine * scale.x, 0.0f, distance * sine * scale.z);
}

void CircleEmitter::_initParticlePosition(Particle& particle)
{
    const float angle = Ogre::Math::RangeRandom(0.0f, Ogre::Math::TWO_PI);
    m_x = std::cos(angle);
    m_z = std::sin(angle);
    particle.position = particle.originalPosition = pointAt(m_x, m_z, m_radius);
}

void CircleEmitter::_initParticleDirection(Particle& particle)
{
    if (!isAutoDirection())
    {
        ParticleEmitter::_initParticleDirection(particle);
        return;
    }
    // Built from the unit circle, so the radius, even 0, has no effect on it.
    const Ogre::Vector3 outwards = m_orientation * Ogre::Vector3(m_x, 0.0f, m_z);
    particle.direction = particle.originalDirection = deviate(outwards, outwards.perpendicular());
}
} // namespace particles
