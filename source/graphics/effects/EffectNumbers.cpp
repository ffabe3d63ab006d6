/*
 * Reads a number attribute that must lie strictly inside an interval and substitutes the caller's
 * fallback otherwise.
 */
#include "graphics/effects/EffectNumbers.h"

#include "common/LogCall.h"
#include "common/XmlNumbers.h"

#include <limits>

float BoundedNumberAttribute(const TiXmlElement& element, const char* name, float fallback, float above,
                             float below, const std::string& effect)
{
    const float number = NumberAttribute(element, name, fallback);
    // A NaN fails both comparisons, so it never gets through.
    if (number > above && number < below)
        return number;
    // Keeps an absent attribute quiet even when fallback itself lies outside the bounds.
    if (number == fallback)
        return fallback;
    if (below == std::numeric_limits<float>::max())
        LOG_WARNING("The effect '%s': %s %g must be above %g; %g is taken.", effect.c_str(), name, number,
                    above, fallback);
    else
        LOG_WARNING("The effect '%s': %s %g must lie between %g and %g; %g is taken.", effect.c_str(), name,
                    number, above, below, fallback);
    return fallback;
}
