#pragma once

#include "platform/particles/DynamicAttribute.h"
#include "platform/particles/ParticleAffector.h"

#include <memory>

namespace particles
{
// Grows (or shrinks) every particle: its width and height change by the x and y values per second,
// read at the part of its life it has lived (0 to 1), times the system's scale. A particle without a
// size of its own starts from the technique's; sizes do not go below 0. Without a value that side stays.
class ScaleAffector : public ParticleAffector
{
public:
    static const char* const TYPE;

    // Null leaves that side as it is.
    void setDynScaleX(std::unique_ptr<DynamicAttribute> scale) { m_scaleX = std::move(scale); }
    void setDynScaleY(std::unique_ptr<DynamicAttribute> scale) { m_scaleY = std::move(scale); }

    // Knows no words: it is built in code.
    bool readProperty(const ScriptProperty& property) override;
    void copyAttributesTo(ParticleAffector& affector) const override;
    void _affect(ParticleTechnique& technique, Particle& particle, float dt) override;

private:
    std::unique_ptr<DynamicAttribute> m_scaleX;
    std::unique_ptr<DynamicAttribute> m_scaleY;
};
} // namespace particles
