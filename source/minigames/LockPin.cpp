/*
 * Moves the pick's tip through a lock in two phases: the barriers first work out tentative lifts
 * for the proposed tip, then tip and lifts are taken together if none blocks. Begin must come
 * first, since Refuses reads the layout without a null test.
 */
#include "minigames/LockPin.h"

#include "minigames/LockLayout.h"

#include <memory>

void LockPin::Begin(LockLayout& layout, float width)
{
    m_layout = &layout;
    m_width = width;
    m_u = START_U;
    m_v = 0.5f;
    for (const std::unique_ptr<LockBarrier>& barrier : layout.barriers)
        barrier->ResetRun();
}

bool LockPin::Refuses(float u, float v) const
{
    if (u < MIN_U || v < m_layout->minY || v > m_layout->maxY)
        return true;
    if (u > m_layout->maxX && !IsLevelWithKeyhole(v))
        return true;
    // u is at least MIN_U here, so this never divides by zero. At u 0.4, v 0.7 gives a slope of
    // 0.5 and passes; v 0.9 gives 1 and is refused.
    const float slope = (v - 0.5f) / u;
    return slope > MAX_SLOPE || slope < -MAX_SLOPE;
}

bool LockPin::IsThrough(float u, float v)
{
    return u >= WIN_U && IsLevelWithKeyhole(v);
}

PinMove LockPin::Move(float du, float dv)
{
    PinMove move;
    if (!m_layout)
        return move;
    const float u = m_u + du;
    const float v = m_v + dv;
    if (Refuses(u, v))
        return move;
    bool blocked = false;
    for (const std::unique_ptr<LockBarrier>& barrier : m_layout->barriers)
    {
        if (!barrier->Collide(u, v, m_width))
        {
            blocked = true;
            break;
        }
    }
    if (!blocked)
    {
        // Only now are the lifts taken: a later barrier may block after earlier ones have set
        // their tentative lift.
        for (const std::unique_ptr<LockBarrier>& barrier : m_layout->barriers)
            barrier->m_lift = barrier->m_tentativeLift;
        m_u = u;
        m_v = v;
        move.accepted = true;
        if (IsThrough(u, v))
        {
            move.win = true;
            return move;
        }
    }
    for (const std::unique_ptr<LockBarrier>& barrier : m_layout->barriers)
    {
        if (barrier->m_previousLift == 0.0f && barrier->m_lift > 0.0f)
            ++move.hitSounds;
        // The drop is measured from the last counted move, not from the peak: lifts of 0.1, 0.01
        // and 0 in turn make no reset sound.
        if (barrier->m_previousLift > QUIET_DROP && barrier->m_lift == 0.0f)
            ++move.resetSounds;
        barrier->m_previousLift = barrier->m_lift;
    }
    return move;
}
