/*
 * Works out whether the pick gets past one barrier and how far it would push it up. Collide leaves
 * its result in the tentative lift, which LockPin::Move makes the real lift once no barrier
 * blocks; PatchY then turns the real lift into a backdrop position. The engaged hole is kept
 * between calls, so ResetRun has to come before a new run.
 */
#include "minigames/LockBarrier.h"

#include "common/XmlNumbers.h"
#include "graphics/backdrop/cl_Backdrop.h"

#include <tinyxml.h>

namespace
{
const int BARRIER_GROUP = 70;
const int BARRIER_PRIORITY = 1;
const float NO_DEPTH = -1.0f;
} // namespace

void LockBarrier::LoadFromXml(const TiXmlElement& element, const LockArea& area)
{
    m_area = area;
    m_textureIndex = NumberAttribute(element, "textureIndex", m_textureIndex);
    m_position = NumberAttribute(element, "position", m_position);
    m_size = NumberAttribute(element, "size", m_size);
    m_bottom = NumberAttribute(element, "bottom", m_bottom);
    m_top = NumberAttribute(element, "top", m_top);
    for (const TiXmlElement* hole = element.FirstChildElement("hole"); hole;
         hole = hole->NextSiblingElement("hole"))
    {
        m_holes.push_back(std::make_unique<LockHole>(*this));
        m_holes.back()->LoadFromXml(*hole);
    }
}

// The pick is a line from (0, 0.5) to the tip: with the barrier at 0.4 and the tip at (0.8, 0.6)
// it crosses at 0.5 + 0.1 * 0.5 = 0.55. x must not be 0, which LockPin's MIN_U rules out.
bool LockBarrier::Collide(float x, float y, float w)
{
    // The tip is short of the barrier, so it lets go of the hole and the barrier drops to rest.
    if (x < m_position)
    {
        m_engagedHole = nullptr;
        m_tentativeLift = 0.0f;
        return true;
    }
    // Where the pick's centre line crosses the barrier.
    const float yb = 0.5f + (y - 0.5f) * m_position / x;
    // Fits tests against the resting hole, so an engaged hole is not tested again: a pick that has
    // raised the barrier would no longer fit.
    if (!m_engagedHole)
    {
        for (const std::unique_ptr<LockHole>& hole : m_holes)
        {
            if (hole->Fits(yb, w))
            {
                m_engagedHole = hole.get();
                break;
            }
        }
        if (!m_engagedHole)
            return false;
    }
    // For a hole of 0.2 centred at 0.5 and a pick of 0.1, crossing at 0.4 gives a lift of 0.5 -
    // 0.1 + 0.05 - 0.4 = 0.05.
    const float holeSize = m_engagedHole->m_size;
    // How far the pick's upper edge lies above the hole's upper rim at rest.
    const float lift = m_engagedHole->RestingCentre() - holeSize / 2.0f + w / 2.0f - yb;
    m_tentativeLift = lift;
    if (lift < w - holeSize)
    {
        // The pick presses on the hole's lower rim.
        m_tentativeLift = 0.0f;
        return false;
    }
    if (m_bottom + lift + m_top + m_size > 1.0f)
    {
        m_tentativeLift = MaxLift();
        return false;
    }
    // Between the rims the pick carries nothing. The exact 0 matters, as LockPin compares lifts
    // with 0 to count sounds.
    if (lift < 0.0f)
        m_tentativeLift = 0.0f;
    return true;
}

float LockBarrier::PatchY() const
{
    return m_area.y + m_area.height - (m_bottom + m_size + m_lift) * m_area.height;
}

void LockBarrier::ResetRun()
{
    m_engagedHole = nullptr;
    m_lift = 0.0f;
    m_tentativeLift = 0.0f;
    // A height left from the last run could count as a fall in the new run's first move.
    m_previousLift = 0.0f;
}

void LockBarrier::CreatePatch(cl_Backdrop& backdrop, const std::string& texture, float offset, float width,
                              float height)
{
    // Centred on the barrier's u and placed as PatchY does for a lift of 0, hence the lifts
    // cleared below.
    m_patch = backdrop.CreatePatch(texture, NO_DEPTH, BARRIER_GROUP, BARRIER_PRIORITY,
                                   m_area.x + m_position * m_area.width - width / 2.0f,
                                   m_area.y + m_area.height - (m_bottom + m_size) * m_area.height,
                                   m_textureIndex * offset, 0.0f, width, m_size * height);
    m_lift = 0.0f;
    m_tentativeLift = 0.0f;
}
