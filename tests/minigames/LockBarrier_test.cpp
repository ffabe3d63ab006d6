/*
 * Tests one lock barrier alone: which tip positions it lets through, how far it would rise and
 * when a hole holds the pick. Barriers are built from small XML texts and driven by tip positions
 * through Collide, whose answer is checked together with the tentative lift and the engaged hole
 * it leaves behind. The barrier remembers its engaged hole between calls, so the order of steps
 * within a walk matters.
 */
#include "minigames/LockBarrier.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const float PIN = 0.04f;

// A barrier at u 0.3 covering v 0.5..0.9 at rest, its highest lift 0.4; its hole (unless none) spans v
// 0.65..0.75, so that a pick 0.04 wide fits it crossing at 0.67..0.73.
std::unique_ptr<LockBarrier> Barrier(bool withHole)
{
    TiXmlDocument document;
    // Bottom 0.1 puts the lower end at 1 - 0.1 = 0.9 and size 0.4 the upper end at 0.5; top 0.1
    // leaves 0.5 - 0.1 = 0.4 to rise. The hole's centre, 0.7, lies 0.2 from either end.
    document.Parse(withHole ? "<barrier position='0.3' size='0.4' bottom='0.1' top='0.1'>"
                              "<hole position='0.2' size='0.1'/></barrier>"
                            : "<barrier position='0.3' size='0.4' bottom='0.1' top='0.1'/>");
    auto barrier = std::make_unique<LockBarrier>();
    barrier->LoadFromXml(*document.RootElement(), LockArea{});
    return barrier;
}

// A tip at u 0.3 crosses the barrier at its own v.
struct Step
{
    float x, y;
    bool passes;
    // Stays 0 when no hole is engaged, and stops at the highest lift when the pick pushes beyond
    // it.
    float tentativeLift;
    bool engaged;
};

void Walk(LockBarrier& barrier, const std::vector<Step>& steps)
{
    // All steps act on the same barrier, so each starts with the hole the previous one engaged or
    // released.
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "tip " << step.x << ", " << step.y);
        EXPECT_EQ(barrier.Collide(step.x, step.y, PIN), step.passes);
        EXPECT_NEAR(barrier.m_tentativeLift, step.tentativeLift, 1e-5f);
        EXPECT_EQ(barrier.m_engagedHole != nullptr, step.engaged);
    }
}
} // namespace

TEST(LockBarrier, AHoleFitsOnlyTheWholePickAtRest)
{
    const std::unique_ptr<LockBarrier> barrier = Barrier(true);
    const LockHole& hole = *barrier->m_holes.front();
    const struct
    {
        float yb;
        bool fits;
    } cases[] = {{0.7f, true}, {0.67f, true}, {0.73f, true}, {0.669f, false}, {0.731f, false}, {0.5f, false}};
    // At 0.67 the pick, 0.02 to either side, has its upper edge right on the rim at 0.65; at 0.669
    // it sticks out.
    for (const auto& c : cases)
        EXPECT_EQ(hole.Fits(c.yb, PIN), c.fits) << c.yb;
    // A lifted barrier's hole is still judged where it rests.
    barrier->m_lift = 0.2f;
    // Moved along with the lift, the hole would span 0.45..0.55 and miss 0.7.
    EXPECT_TRUE(hole.Fits(0.7f, PIN));
}

TEST(LockBarrier, CollisionsAlongTheBarrier)
{
    // With a hole engaged, the lift is the upper rim minus the pick's upper edge: at 0.62 that is
    // 0.65 - 0.60 = 0.05. At 0.26 it would be 0.41, over the limit of 0.4. Downwards nothing
    // gives: at 0.75 the lower edge reaches 0.77, past the rim at 0.75.
    const struct
    {
        const char* name;
        bool withHole;
        std::vector<Step> steps;
    } cases[] = {
        {"without holes it blocks as soon as the tip reaches it",
         false,
         {{0.29f, 0.7f, true, 0.0f, false}, {0.3f, 0.7f, false, 0.0f, false}}},
        {"crossing where no hole fits is blocked, the barrier stays at rest",
         true,
         {{0.3f, 0.6f, false, 0.0f, false}, {0.3f, 0.8f, false, 0.0f, false}}},
        {"inside the hole it passes at rest", true, {{0.3f, 0.7f, true, 0.0f, true}}},
        {"the engaged hole stays until the tip is back left of the barrier",
         true,
         {{0.3f, 0.7f, true, 0.0f, true},
          {0.3f, 0.62f, true, 0.05f, true},
          {0.2f, 0.62f, true, 0.0f, false},
          {0.3f, 0.62f, false, 0.0f, false}}},
        {"pushing up lifts by exactly what the pick's upper edge passes the upper rim",
         true,
         {{0.3f, 0.7f, true, 0.0f, true}, {0.3f, 0.57f, true, 0.1f, true}, {0.3f, 0.37f, true, 0.3f, true}}},
        {"past the highest lift it blocks at the highest lift",
         true,
         {{0.3f, 0.7f, true, 0.0f, true}, {0.3f, 0.26f, false, 0.4f, true}}},
        {"the pick on the hole's lower rim blocks",
         true,
         {{0.3f, 0.7f, true, 0.0f, true}, {0.3f, 0.72f, true, 0.0f, true}, {0.3f, 0.75f, false, 0.0f, true}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Walk(*Barrier(c.withHole), c.steps);
    }
}

TEST(LockBarrier, ThePickCrossesTheBarrierOnItsLineFromTheKeyhole)
{
    // The tip at u 0.6, v 0.9 crosses u 0.3 at v 0.7, inside the hole.
    const std::unique_ptr<LockBarrier> barrier = Barrier(true);
    // Half way to the keyhole at v 0.5, the height is 0.5 + 0.4 / 2 = 0.7. Judged at the tip's own
    // 0.9, the pick would miss the hole.
    EXPECT_TRUE(barrier->Collide(0.6f, 0.9f, PIN));
    EXPECT_NE(barrier->m_engagedHole, nullptr);
}
