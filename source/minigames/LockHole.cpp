/*
 * Places a hole from its barrier's resting gap and tests whether the pick fits between its rims.
 */
#include "minigames/LockHole.h"

#include "common/XmlNumbers.h"
#include "minigames/LockBarrier.h"

void LockHole::LoadFromXml(const TiXmlElement& element)
{
    m_position = NumberAttribute(element, "position", m_position);
    m_size = NumberAttribute(element, "size", m_size);
}

float LockHole::RestingCentre() const
{
    return 1.0f - m_owner.m_bottom - m_position;
}

bool LockHole::Fits(float yb, float w) const
{
    const float centre = RestingCentre();
    // Half the pick's width is kept off either rim, so a pick wider than the hole never fits.
    return centre - m_size / 2.0f + w / 2.0f <= yb && yb <= centre + m_size / 2.0f - w / 2.0f;
}
