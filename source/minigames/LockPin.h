#pragma once

#include <cstddef>

struct LockLayout;

// What one proposed move of the pick did.
struct PinMove
{
    bool accepted = false; // the tip moved and the barriers took their lifts
    bool win = false;      // and it ended through the lock
    int hitSounds = 0;     // resting barriers that began to rise
    int resetSounds = 0;   // raised barriers that fell back to rest
};

// The pick in a lock: its tip in lock coordinates (u 0..1 across the area, v 0..1 down it; the keyhole is
// (0, 0.5)), moved by the pointer's movement and stopped by the layout's limits and barriers.
class LockPin
{
public:
    static constexpr float START_U = 0.05f;
    static constexpr float MIN_U = 0.04f;
    static constexpr float MAX_SLOPE = 0.75f;
    static constexpr float WIN_U = 0.99f;
    // A barrier that falls from a lift at most this high does so quietly.
    static constexpr float QUIET_DROP = 0.015f;

    // Takes the layout (not owned; it must outlive the run) for a new run: the tip at its start, every
    // barrier at rest. width: the pick's width, a fraction of the area's height.
    void Begin(LockLayout& layout, float width);
    // Proposes the tip moved by (du, dv). A move outside the limits is refused whole: nothing changes.
    // A move a barrier blocks leaves tip and lifts; otherwise every barrier takes its new lift. Then (not
    // after a refused or winning move) the sounds are counted.
    PinMove Move(float du, float dv);

    // Whether the tip may not stand at (u, v) whatever the barriers: too near the keyhole, outside the
    // layout's heights, off the keyhole's level past maxX, or turned too far around the keyhole.
    bool Refuses(float u, float v) const;
    // The tip through the lock: at the right edge, level with the keyhole.
    static bool IsThrough(float u, float v);
    static bool IsLevelWithKeyhole(float v) { return 0.48f < v && v < 0.52f; }

    float GetU() const { return m_u; }
    float GetV() const { return m_v; }
    bool IsBegun() const { return m_layout != nullptr; }

private:
    LockLayout* m_layout = nullptr;
    float m_width = 0.0f;
    float m_u = START_U;
    float m_v = 0.5f;
};
