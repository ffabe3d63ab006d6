/*
 * Turns an emission rate into whole numbers of particles and fills in the starting state of each
 * new one. Attributes are read at the system's time, so a curve advances with the system and not
 * with a single particle. Settings come from setters, from script lines or from another emitter,
 * and a kind supplies at least the starting position.
 */
#include "platform/particles/ParticleEmitter.h"

#include "platform/particles/Particle.h"
#include "platform/particles/ScriptTranslator.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace particles
{
namespace
{
// More than any quota: a huge rate (or a long step) must not overflow the count.
const float MOST_REQUESTED = 1.0e7f;
} // namespace

void ParticleEmitter::setDirection(const Ogre::Vector3& direction)
{
    // A zero vector has no direction to normalise, so the old direction and its matching up vector
    // both stay.
    if (direction.isZeroLength())
        return;
    m_direction = direction.normalisedCopy();
    m_upVector = m_direction.perpendicular();
}

bool ParticleEmitter::readProperty(const ScriptProperty& property)
{
    // The words that take one number share one branch through pointers to members; a new one needs
    // only a row here.
    static const struct
    {
        const char* word;
        std::unique_ptr<DynamicAttribute> ParticleEmitter::*attribute;
    } NUMBERS[] = {
        {"rate", &ParticleEmitter::m_emissionRate},
        {"angle", &ParticleEmitter::m_angle},
        {"life", &ParticleEmitter::m_timeToLive},
        {"velocity", &ParticleEmitter::m_velocity},
    };
    for (const auto& number : NUMBERS)
    {
        if (property.name != number.word)
            continue;
        float value = 0.0f;
        if (ScriptTranslator::getFloat(property, value))
            setFixed(this->*number.attribute, value);
        else
            ScriptTranslator::logError(property, "'" + property.name + "' takes one number.");
        return true;
    }
    if (property.name == "direction")
    {
        Ogre::Vector3 direction;
        // Zero is tested here as well because setDirection would drop it without a message.
        if (ScriptTranslator::getVector3(property, direction) && !direction.isZeroLength())
            setDirection(direction);
        else
            ScriptTranslator::logError(property, "'direction' takes three numbers, not all 0.");
        return true;
    }
    if (property.name == "colour")
    {
        if (!ScriptTranslator::getColour(property, m_colour))
            ScriptTranslator::logError(property, "'colour' takes red, green, blue and an optional alpha.");
        return true;
    }
    if (property.name == "auto_direction")
    {
        if (!ScriptTranslator::getBool(property, m_autoDirection))
            ScriptTranslator::logError(property, "'auto_direction' takes true or false.");
        return true;
    }
    return false;
}

// Attributes are cloned because each emitter owns its own. The pending fraction is not copied: it
// belongs to the running emission and not to the settings.
void ParticleEmitter::copyAttributesTo(ParticleEmitter& emitter) const
{
    emitter.setName(getName());
    emitter.m_enabled = m_enabled;
    emitter.m_emissionRate = m_emissionRate->clone();
    emitter.m_angle = m_angle->clone();
    emitter.m_timeToLive = m_timeToLive->clone();
    emitter.m_velocity = m_velocity->clone();
    // The size is the one attribute that may be null, so it alone is tested before cloning.
    emitter.m_allDimensions = m_allDimensions ? m_allDimensions->clone() : nullptr;
    emitter.m_position = m_position;
    emitter.m_direction = m_direction;
    emitter.m_upVector = m_upVector;
    emitter.m_autoDirection = m_autoDirection;
    emitter.m_colour = m_colour;
}

void ParticleEmitter::setFixed(std::unique_ptr<DynamicAttribute>& attribute, float value)
{
    // Changed every frame by some owners: the fixed attribute is kept, not made anew.
    if (auto* fixed = dynamic_cast<DynamicAttributeFixed*>(attribute.get()))
        fixed->setValue(value);
    else
        attribute = std::make_unique<DynamicAttributeFixed>(value);
}

// Ignoring null keeps the rate, angle, life and velocity set at all times, which lets the rest of
// the code dereference them unchecked.
void ParticleEmitter::setDyn(std::unique_ptr<DynamicAttribute>& attribute,
                             std::unique_ptr<DynamicAttribute> value)
{
    if (value)
        attribute = std::move(value);
}

Ogre::Vector3 ParticleEmitter::getEmitterOrigin() const
{
    // The scale comes before the turn, so it acts along the system's own axes: position 1, 0, 0 at
    // scale 2 becomes 2, 0, 0 and is then turned and moved.
    return getDerivedPosition() + turnWithSystem(m_position * getSystemScale());
}

void ParticleEmitter::_prepare(ParticleTechnique&)
{
    // Drops the fraction left over from an earlier run.
    m_pendingParticles = 0.0f;
}

void ParticleEmitter::_preProcessParticles(ParticleTechnique&, float) {}

Ogre::Vector3 ParticleEmitter::deviate(const Ogre::Vector3& direction, const Ogre::Vector3& up) const
{
    const float angle = m_angle->getValue(getSystemTime());
    if (angle == 0.0f)
        return direction;
    // UnitRandom gives 0 to 1, so an angle of 30 deviates by anything from 0 to 30 degrees.
    return direction.randomDeviant(Ogre::Degree(Ogre::Math::UnitRandom() * angle), up);
}

void ParticleEmitter::_initParticleDirection(Particle& particle)
{
    // One random result goes to both fields, so they agree until the speed is applied.
    particle.direction = particle.originalDirection =
        deviate(turnWithSystem(m_direction), turnWithSystem(m_upVector));
}

size_t ParticleEmitter::_calculateRequestedParticles(float dt)
{
    const float rate = m_emissionRate->getValue(getSystemTime());
    // Written as negated comparisons so that NaN is turned away too; the pending fraction is left
    // as it was.
    if (!(rate > 0.0f) || !(dt > 0.0f))
        return 0;
    // At 10 per second and steps of 0.25 s the first call reaches 2.5, returns 2 and keeps 0.5;
    // the second reaches 3.0, returns 3 and keeps 0.
    m_pendingParticles = std::min(m_pendingParticles + rate * dt, MOST_REQUESTED);
    const float whole = std::floor(m_pendingParticles);
    m_pendingParticles -= whole;
    return static_cast<size_t>(whole);
}

void ParticleEmitter::_initParticleForEmission(Particle& particle)
{
    // Clears whatever the object held before, such as a frozen state or a size of its own, so this
    // must come first.
    particle = Particle();
    const float time = getSystemTime();
    _initParticlePosition(particle);
    _initParticleDirection(particle);
    // Only direction takes the speed; originalDirection keeps the value from before.
    particle.direction *= m_velocity->getValue(time);
    particle.timeToLive = particle.totalTimeToLive = m_timeToLive->getValue(time);
    particle.colour = particle.originalColour = m_colour;
    if (m_allDimensions)
    {
        particle.ownDimensions = true;
        // The attribute is read once for all three, so a random one still gives equal sides.
        particle.width = particle.height = particle.depth = m_allDimensions->getValue(time);
    }
}
} // namespace particles
