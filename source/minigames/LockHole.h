#pragma once

class TiXmlElement;
class LockBarrier;

// One hole of a lock's barrier, where the pick may pass. Measures are fractions of the lock area's height.
class LockHole
{
public:
    explicit LockHole(const LockBarrier& owner) : m_owner(owner) {}

    // The attributes `position` and `size`; one that is absent or no number keeps its value.
    void LoadFromXml(const TiXmlElement& element);

    // Whether the pick of width w, crossing the barrier at height yb, lies wholly inside the hole of the
    // barrier at rest.
    bool Fits(float yb, float w) const;
    // The hole's centre (lock v) while its barrier rests.
    float RestingCentre() const;

    float m_position = 0.0f; // from the barrier's lower end at rest up to the hole's centre
    float m_size = 0.0f;     // the hole's height

private:
    const LockBarrier& m_owner;
};
