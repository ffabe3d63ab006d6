/*
 * Starts each particle exactly at the emitter's origin and records that place as its
 * originalPosition.
 */
#include "platform/particles/PointEmitter.h"

#include "platform/particles/Particle.h"

namespace particles
{
const char* const PointEmitter::TYPE = "Point";

void PointEmitter::_initParticlePosition(Particle& particle)
{
    particle.position = particle.originalPosition = getEmitterOrigin();
}
} // namespace particles
