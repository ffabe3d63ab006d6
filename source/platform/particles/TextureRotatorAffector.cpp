/*
 * Adds to each particle's rotation in every step, at a speed read from the script or set in code.
 */
#include "platform/particles/TextureRotatorAffector.h"

#include "platform/particles/Particle.h"
#include "platform/particles/ScriptTranslator.h"

namespace particles
{
const char* const TextureRotatorAffector::TYPE = "TextureRotator";

bool TextureRotatorAffector::readProperty(const ScriptProperty& property)
{
    if (property.name != "rotation_speed")
        return false;
    float speed = 0.0f;
    if (ScriptTranslator::getFloat(property, speed))
        m_rotationSpeed.setValue(speed);
    else
        ScriptTranslator::logError(property, "'rotation_speed' takes one number.");
    // True even after a bad value: the word belongs to this affector, the error is logged and the
    // earlier speed stays.
    return true;
}

void TextureRotatorAffector::copyAttributesTo(ParticleAffector& affector) const
{
    ParticleAffector::copyAttributesTo(affector);
    if (auto* rotator = dynamic_cast<TextureRotatorAffector*>(&affector))
        rotator->m_rotationSpeed = m_rotationSpeed;
}

void TextureRotatorAffector::_affect(ParticleTechnique&, Particle& particle, float dt)
{
    // The angle builds up over the steps and is not wrapped: a speed of 2 and a step of 0.5
    // seconds add 1 radian.
    particle.rotation += m_rotationSpeed.getValue(getSystemTime()) * dt;
}
} // namespace particles
