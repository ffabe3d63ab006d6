#pragma once

#include "platform/particles/DynamicAttribute.h"
#include "platform/particles/ParticleAffector.h"

namespace particles
{
// Turns every particle's picture at a steady speed (a swirl on a liquid's surface).
class TextureRotatorAffector : public ParticleAffector
{
public:
    static const char* const TYPE;

    // Radians per second, read at the system's time.
    DynamicAttributeFixed& getRotationSpeed() { return m_rotationSpeed; }

    // Knows "rotation_speed".
    bool readProperty(const ScriptProperty& property) override;
    void copyAttributesTo(ParticleAffector& affector) const override;
    void _affect(ParticleTechnique& technique, Particle& particle, float dt) override;

private:
    DynamicAttributeFixed m_rotationSpeed{0.0f};
};
} // namespace particles
