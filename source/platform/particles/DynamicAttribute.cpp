/*
 * Supplies values either drawn at random from a range or read off a curve of control points. Both
 * kinds answer getValue, and clone copies the concrete type for an owner that holds only the base
 * class.
 */
#include "platform/particles/DynamicAttribute.h"

#include <OgreMath.h>

#include <algorithm>

namespace particles
{
void DynamicAttributeRandom::setMinMax(float min, float max)
{
    m_min = min;
    m_max = max;
}

float DynamicAttributeRandom::getValue(float) const
{
    // Ignores the time and draws afresh at each call, so a caller that needs a steady value must
    // keep the result.
    return Ogre::Math::RangeRandom(m_min, m_max);
}

std::unique_ptr<DynamicAttribute> DynamicAttributeRandom::clone() const
{
    return std::make_unique<DynamicAttributeRandom>(*this);
}

void DynamicAttributeCurved::addControlPoint(float time, float value)
{
    // Keeps the points ascending with no time twice, which the search and the division in getValue
    // rely on.
    const auto place =
        std::lower_bound(m_points.begin(), m_points.end(), time,
                         [](const std::pair<float, float>& point, float t) { return point.first < t; });
    if (place != m_points.end() && place->first == time)
        place->second = value;
    else
        m_points.insert(place, {time, value});
}

float DynamicAttributeCurved::getValue(float time) const
{
    if (m_points.empty())
        return 0.0f;
    if (time <= m_points.front().first)
        return m_points.front().second;
    for (size_t next = 1; next < m_points.size(); ++next)
    {
        const auto& to = m_points[next];
        if (time < to.first)
        {
            // Between points (0, 10) and (1, 30), time 0.25 gives 10 + 20 * 0.25 = 15.
            const auto& from = m_points[next - 1];
            return from.second + (to.second - from.second) * ((time - from.first) / (to.first - from.first));
        }
    }
    // Reached at or after the last point, whose value then holds.
    return m_points.back().second;
}

std::unique_ptr<DynamicAttribute> DynamicAttributeCurved::clone() const
{
    return std::make_unique<DynamicAttributeCurved>(*this);
}
} // namespace particles
