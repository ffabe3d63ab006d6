/*
 * Places each particle at a random angle and distance within the circle.
 */
#include "graphics/effects/cl_FilledCircleEmitter.h"

#include "platform/particles/Particle.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

const char* const cl_FilledCircleEmitter::TYPE = "FilledCircle";

void cl_FilledCircleEmitter::_initParticlePosition(particles::Particle& particle)
{
    // A negative radius would have no real root below.
    const float radius = std::max(getRadius(), 0.0f);
    const float angle = Ogre::Math::RangeRandom(0.0f, Ogre::Math::TWO_PI);
    // For radius 4, u runs from 0 to 2; u = 1 gives distance 3, so half the draws land in the
    // outermost quarter.
    const float u = Ogre::Math::RangeRandom(0.0f, std::sqrt(radius));
    m_x = std::cos(angle);
    m_z = std::sin(angle);
    particle.position = particle.originalPosition = pointAt(m_x, m_z, radius - u * u);
}
