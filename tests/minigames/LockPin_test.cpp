#include "minigames/LockPin.h"

#include "minigames/LockLayout.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>
#include <vector>

namespace
{
const float LOCK_PIN = 0.04f;

// The tip's heights 0.2..0.8, level with the keyhole past u 0.9; no barriers.
const char* const OPEN_LOCK = "<barriers minY='0.2' maxY='0.8' maxX='0.9'/>";
// Two barriers whose holes centre at v 0.5 (a pick fits crossing at 0.47..0.53): first one at u 0.5 that
// may rise 0.2, then one at u 0.25 that may rise 0.05. With the tip at u 0.5 the first is crossed at the
// tip's height, the second half way to the keyhole's.
const char* const TWO_BARRIERS = "<barriers minY='0' maxY='1' maxX='0.9'>"
                                 "<barrier position='0.5' size='0.4' bottom='0.3' top='0.1'>"
                                 "<hole position='0.2' size='0.1'/></barrier>"
                                 "<barrier position='0.25' size='0.4' bottom='0.3' top='0.25'>"
                                 "<hole position='0.2' size='0.1'/></barrier>"
                                 "</barriers>";

class Pin : public testing::Test
{
protected:
    void Begin(const char* xml)
    {
        TiXmlDocument document;
        document.Parse(xml);
        m_layout.LoadFromXml(*document.RootElement());
        m_pin.Begin(m_layout, LOCK_PIN);
    }
    // Moves the tip to (u, v).
    PinMove MoveTo(float u, float v) { return m_pin.Move(u - m_pin.GetU(), v - m_pin.GetV()); }

    LockLayout m_layout;
    LockPin m_pin;
};
} // namespace

TEST_F(Pin, RefusesTipsOutsideTheLimits)
{
    Begin(OPEN_LOCK);
    const struct
    {
        const char* name;
        float u, v;
        bool refused;
    } cases[] = {
        {"too near the keyhole", 0.039f, 0.5f, true},
        {"just far enough", 0.04f, 0.5f, false},
        {"above minY", 0.5f, 0.19f, true},
        {"below maxY", 0.5f, 0.81f, true},
        {"past maxX, level with the keyhole", 0.95f, 0.49f, false},
        {"past maxX, at the band's upper edge", 0.95f, 0.48f, true},
        {"past maxX, at the band's lower edge", 0.95f, 0.52f, true},
        {"turned down too far", 0.2f, 0.66f, true},
        {"turned down nearly too far", 0.2f, 0.64f, false},
        {"turned up too far", 0.2f, 0.34f, true},
        {"turned up nearly too far", 0.2f, 0.36f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_pin.Refuses(c.u, c.v), c.refused) << c.name;

    // A refused move changes nothing.
    const PinMove move = MoveTo(0.5f, 0.85f);
    EXPECT_FALSE(move.accepted);
    EXPECT_EQ(m_pin.GetU(), LockPin::START_U);
    EXPECT_EQ(m_pin.GetV(), 0.5f);
}

TEST_F(Pin, WinsAtTheRightEdgeLevelWithTheKeyholeAgainAndAgain)
{
    Begin(OPEN_LOCK);
    const struct
    {
        float u, v;
        bool accepted, win;
    } steps[] = {
        {0.98f, 0.5f, true, false},  {1.0f, 0.5f, true, true},    {1.0f, 0.51f, true, true},
        {1.0f, 0.53f, false, false}, {0.995f, 0.49f, true, true}, {0.8f, 0.6f, true, false},
    };
    for (const auto& step : steps)
    {
        const PinMove move = MoveTo(step.u, step.v);
        EXPECT_EQ(move.accepted, step.accepted) << step.u << ", " << step.v;
        EXPECT_EQ(move.win, step.win) << step.u << ", " << step.v;
    }
}

TEST_F(Pin, AMoveOneBarrierBlocksLiftsNoneAndLeavesTheTip)
{
    Begin(TWO_BARRIERS);
    LockBarrier& first = *m_layout.barriers[0];
    LockBarrier& second = *m_layout.barriers[1];
    ASSERT_TRUE(MoveTo(0.5f, 0.5f).accepted);
    // Both lift: the first by 0.07, the second by 0.02.
    ASSERT_TRUE(MoveTo(0.5f, 0.4f).accepted);
    EXPECT_NEAR(first.m_lift, 0.07f, 1e-5f);
    EXPECT_NEAR(second.m_lift, 0.02f, 1e-5f);
    // The first could rise to 0.15, but the second not to 0.06.
    const PinMove blocked = MoveTo(0.5f, 0.32f);
    EXPECT_FALSE(blocked.accepted);
    EXPECT_NEAR(first.m_lift, 0.07f, 1e-5f);
    EXPECT_NEAR(second.m_lift, 0.02f, 1e-5f);
    EXPECT_NEAR(m_pin.GetV(), 0.4f, 1e-6f);
}

TEST_F(Pin, SoundsWhenABarrierStartsToRiseAndWhenItFallsBackFromAbove0_015)
{
    Begin(TWO_BARRIERS);
    ASSERT_TRUE(MoveTo(0.5f, 0.5f).accepted);
    const struct
    {
        const char* name;
        float v; // the tip's height at u 0.5, the first barrier's crossing
        int hits, resets;
    } steps[] = {
        {"inside the hole, no lift", 0.48f, 0, 0}, {"the first barrier starts to rise", 0.46f, 1, 0},
        {"rising further is quiet", 0.45f, 0, 0},  {"a fall from 0.02 is heard", 0.5f, 0, 1},
        {"both start to rise", 0.43f, 2, 0},       {"both fall: the second only from 0.005", 0.5f, 0, 1},
        {"a lift of 0.01", 0.46f, 1, 0},           {"a fall from 0.01 is quiet", 0.5f, 0, 0},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        const PinMove move = MoveTo(0.5f, step.v);
        EXPECT_TRUE(move.accepted);
        EXPECT_EQ(move.hitSounds, step.hits);
        EXPECT_EQ(move.resetSounds, step.resets);
    }
}

TEST_F(Pin, ANewRunStartsAtRestWithNoLiftRemembered)
{
    Begin(TWO_BARRIERS);
    ASSERT_TRUE(MoveTo(0.5f, 0.5f).accepted);
    ASSERT_TRUE(MoveTo(0.5f, 0.4f).accepted);
    // The run ends with the barriers raised; the next one must not hear them fall.
    m_pin.Begin(m_layout, LOCK_PIN);
    EXPECT_EQ(m_pin.GetU(), LockPin::START_U);
    for (const auto& barrier : m_layout.barriers)
    {
        EXPECT_EQ(barrier->m_lift, 0.0f);
        EXPECT_EQ(barrier->m_previousLift, 0.0f);
        EXPECT_EQ(barrier->m_engagedHole, nullptr);
    }
    const PinMove move = MoveTo(0.3f, 0.5f);
    EXPECT_TRUE(move.accepted);
    EXPECT_EQ(move.resetSounds, 0);
}
