#pragma once

#include "minigames/LockHole.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class cl_Backdrop;
class cl_Patch;

// Where a lock's area lies on the backdrop, in backdrop units.
struct LockArea
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// One vertical barrier of a lock that the pick passes only through a hole; pushing the pick up inside its
// hole lifts it. Lock coordinates: u 0..1 from the area's left edge to its right, v 0..1 from its top to
// its bottom; the pick turns around the keyhole (0, 0.5).
class LockBarrier
{
public:
    LockBarrier() = default;
    // Its holes know it: it stays where it was made.
    LockBarrier(const LockBarrier&) = delete;
    LockBarrier& operator=(const LockBarrier&) = delete;

    // The attributes `textureIndex`, `position`, `size`, `bottom`, `top` and the `hole` children; a
    // missing or unreadable number keeps its value. area: the layout's, copied.
    void LoadFromXml(const TiXmlElement& element, const LockArea& area);

    // Whether the pick from the keyhole to the tip (x, y), of width w, may stand there: true passes, false
    // blocks. Sets the tentative lift (and engages a hole) as the pick would push the barrier.
    bool Collide(float x, float y, float w);
    // The highest lift before the barrier's upper end comes closer than top to the area's upper edge.
    float MaxLift() const { return 1.0f - m_bottom - m_top - m_size; }
    // The backdrop y of the barrier's patch at its lift.
    float PatchY() const;
    // Back at rest, no hole engaged, no lift remembered: the state a new run starts from.
    void ResetRun();

    // A patch of the backdrop (which owns it) showing the barrier's image of the texture, at rest.
    void CreatePatch(cl_Backdrop& backdrop, const std::string& texture, float offset, float width,
                     float height);

    LockArea m_area;
    cl_Patch* m_patch = nullptr;
    std::vector<std::unique_ptr<LockHole>> m_holes;
    const LockHole* m_engagedHole = nullptr;
    float m_textureIndex = 0.0f;
    float m_position = 0.0f; // u of the barrier
    float m_size = 0.0f;     // its length
    float m_top = 0.0f;      // the smallest gap above it
    float m_bottom = 0.0f;   // the gap below it at rest
    float m_lift = 0.0f;
    float m_tentativeLift = 0.0f;
    float m_previousLift = 0.0f; // as of the last sound check
};
