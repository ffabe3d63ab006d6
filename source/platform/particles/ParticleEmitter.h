#pragma once

#include "platform/particles/DynamicAttribute.h"
#include "platform/particles/ParticleElement.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <cstddef>
#include <memory>
#include <string>

namespace particles
{
class Particle;
struct ScriptProperty;

// Makes the particles of a technique. Every emitter has a name (parameters address it by that), a type
// word (its factory's) and an emission rate; a kind decides where its particles start (and may decide
// where they fly). Emission is steady: the fractions of a particle that a step's rate gives are kept for
// the next step.
class ParticleEmitter : public ParticleElement
{
public:
    const std::string& getEmitterType() const { return m_emitterType; }
    void setEmitterType(const std::string& type) { m_emitterType = type; }
    // A disabled emitter makes no particles; those it made live on.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // The attributes are read at the system's time; each is fixed unless given another kind. setting a
    // number makes it fixed; a null attribute is refused.
    // Particles per second.
    const DynamicAttribute& getEmissionRate() const { return *m_emissionRate; }
    void setEmissionRate(float rate) { setFixed(m_emissionRate, rate); }
    void setDynEmissionRate(std::unique_ptr<DynamicAttribute> rate)
    {
        setDyn(m_emissionRate, std::move(rate));
    }
    // Degrees by which a particle's direction may deviate from the emitter's.
    const DynamicAttribute& getAngle() const { return *m_angle; }
    void setAngle(float angle) { setFixed(m_angle, angle); }
    void setDynAngle(std::unique_ptr<DynamicAttribute> angle) { setDyn(m_angle, std::move(angle)); }
    // Seconds a particle lives.
    const DynamicAttribute& getTimeToLive() const { return *m_timeToLive; }
    void setTimeToLive(float life) { setFixed(m_timeToLive, life); }
    void setDynTimeToLive(std::unique_ptr<DynamicAttribute> life) { setDyn(m_timeToLive, std::move(life)); }
    // World units per second a particle starts with.
    const DynamicAttribute& getVelocity() const { return *m_velocity; }
    void setVelocity(float velocity) { setFixed(m_velocity, velocity); }
    void setDynVelocity(std::unique_ptr<DynamicAttribute> velocity)
    {
        setDyn(m_velocity, std::move(velocity));
    }
    // Width, height and depth of a new particle; null (the start) leaves it the technique's size.
    const DynamicAttribute* getParticleAllDimensions() const { return m_allDimensions.get(); }
    void setDynParticleAllDimensions(std::unique_ptr<DynamicAttribute> size)
    {
        m_allDimensions = std::move(size);
    }

    // Where the emitter stands in the system's space (scaled and turned with the system).
    const Ogre::Vector3& getPosition() const { return m_position; }
    void setPosition(const Ogre::Vector3& position) { m_position = position; }

    const Ogre::Vector3& getDirection() const { return m_direction; }
    // Normalised; the up vector becomes a vector perpendicular to it. A zero vector is refused.
    void setDirection(const Ogre::Vector3& direction);
    // The axis about which directions are deviated.
    const Ogre::Vector3& getUpVector() const { return m_upVector; }
    // Whether the kind gives each particle a direction of its own (a circle outwards, a mesh along its
    // normals) instead of the emitter's direction.
    bool isAutoDirection() const { return m_autoDirection; }
    void setAutoDirection(bool autoDirection) { m_autoDirection = autoDirection; }
    const Ogre::ColourValue& getColour() const { return m_colour; }
    void setColour(const Ogre::ColourValue& colour) { m_colour = colour; }

    // Takes a line of the emitter's block that the library knows ("rate", "angle", "life", "velocity",
    // "direction", "colour", "auto_direction"; kinds add theirs). False for a word it does not know; a
    // known word with bad values is logged and left out, and counts as known.
    virtual bool readProperty(const ScriptProperty& property);
    // Gives emitter this one's settings, name included; type and technique stay.
    virtual void copyAttributesTo(ParticleEmitter& emitter) const;

    // The system starts.
    virtual void _prepare(ParticleTechnique& technique);
    // Every step before the technique's particles move, also when the emitter emits nothing.
    virtual void _preProcessParticles(ParticleTechnique& technique, float dt);
    // Where a new particle starts: sets its position and original position.
    virtual void _initParticlePosition(Particle& particle) = 0;
    // Which way a new particle flies (unit length; the speed comes after): the emitter's direction
    // deviated at random by up to the angle.
    virtual void _initParticleDirection(Particle& particle);

    // How many particles the rate gives for dt seconds, the fraction kept for the next call.
    virtual size_t _calculateRequestedParticles(float dt);
    // Sets a new particle up from scratch: position, direction times speed, time to live, colour.
    void _initParticleForEmission(Particle& particle);

protected:
    // The emitter's place in the world: the system's origin plus its own position.
    Ogre::Vector3 getEmitterOrigin() const;
    // direction turned at random about itself and then by up to the angle about up (perpendicular to it).
    Ogre::Vector3 deviate(const Ogre::Vector3& direction, const Ogre::Vector3& up) const;

private:
    static void setFixed(std::unique_ptr<DynamicAttribute>& attribute, float value);
    static void setDyn(std::unique_ptr<DynamicAttribute>& attribute, std::unique_ptr<DynamicAttribute> value);

    std::string m_emitterType;
    bool m_enabled = true;
    std::unique_ptr<DynamicAttribute> m_emissionRate = std::make_unique<DynamicAttributeFixed>(10.0f);
    std::unique_ptr<DynamicAttribute> m_angle = std::make_unique<DynamicAttributeFixed>(0.0f);
    std::unique_ptr<DynamicAttribute> m_timeToLive = std::make_unique<DynamicAttributeFixed>(1.0f);
    std::unique_ptr<DynamicAttribute> m_velocity = std::make_unique<DynamicAttributeFixed>(1.0f);
    std::unique_ptr<DynamicAttribute> m_allDimensions;
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_direction = Ogre::Vector3::UNIT_Y;
    Ogre::Vector3 m_upVector = Ogre::Vector3::UNIT_Y.perpendicular();
    bool m_autoDirection = false;
    Ogre::ColourValue m_colour = Ogre::ColourValue::White;
    float m_pendingParticles = 0.0f;
};
} // namespace particles
