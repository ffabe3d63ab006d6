/*
 * Colours particles from a list of keys sorted by time. Keys arrive through addColour, directly or
 * from script lines by way of readProperty. For each particle _affect works out the part of its
 * life already lived and has colourAt blend the two keys around it.
 */
#include "platform/particles/ColourAffector.h"

#include "platform/particles/Particle.h"
#include "platform/particles/ScriptTranslator.h"

#include <algorithm>

namespace particles
{
const char* const ColourAffector::TYPE = "Colour";

void ColourAffector::addColour(float time, const Ogre::ColourValue& colour)
{
    // Finds the first key not earlier than time, which is either the one to overwrite or the place
    // to insert. This keeps the keys ascending with no time twice, so colourAt never divides by
    // zero.
    const auto place = std::lower_bound(m_keys.begin(), m_keys.end(), time,
                                        [](const Key& key, float t) { return key.time < t; });
    if (place != m_keys.end() && place->time == time)
        place->colour = colour;
    else
        m_keys.insert(place, Key{time, colour});
}

bool ColourAffector::readProperty(const ScriptProperty& property)
{
    if (property.name != "time_colour")
        return false;
    // Alpha starts at 1 and keeps that value when the script gives only four numbers.
    float numbers[5] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    if (ScriptTranslator::getNumbers(property, property.values.size() == 4 ? 4 : 5, numbers))
        addColour(numbers[0], Ogre::ColourValue(numbers[1], numbers[2], numbers[3], numbers[4]));
    else
        ScriptTranslator::logError(property,
                                   "'time_colour' takes a time, red, green, blue and an optional alpha.");
    return true;
}

void ColourAffector::copyAttributesTo(ParticleAffector& affector) const
{
    ParticleAffector::copyAttributesTo(affector);
    if (auto* colour = dynamic_cast<ColourAffector*>(&affector))
    {
        colour->m_keys = m_keys;
        colour->m_operation = m_operation;
    }
}

// Needs at least one key; _affect returns early when there are none.
Ogre::ColourValue ColourAffector::colourAt(float lived) const
{
    if (lived <= m_keys.front().time)
        return m_keys.front().colour;
    for (size_t next = 1; next < m_keys.size(); ++next)
    {
        const Key& to = m_keys[next];
        if (lived < to.time)
        {
            // With keys at 0.2 and 0.6 and lived at 0.3, the factor is 0.1 / 0.4 = 0.25, a quarter
            // of the way to the later colour.
            const Key& from = m_keys[next - 1];
            return from.colour + (to.colour - from.colour) * ((lived - from.time) / (to.time - from.time));
        }
    }
    return m_keys.back().colour;
}

void ColourAffector::_affect(ParticleTechnique&, Particle& particle, float)
{
    if (m_keys.empty())
        return;
    // timeToLive counts down: 1 second left of 4 gives 0.75. A particle without a lifetime counts
    // as fully lived, which avoids dividing by zero.
    const float lived =
        particle.totalTimeToLive > 0.0f ? 1.0f - particle.timeToLive / particle.totalTimeToLive : 1.0f;
    const Ogre::ColourValue colour = colourAt(lived);
    // Multiplies the emitted colour, not the current one, or the product would build up with every
    // step.
    particle.colour = m_operation == CAO_MULTIPLY ? particle.originalColour * colour : colour;
}
} // namespace particles
