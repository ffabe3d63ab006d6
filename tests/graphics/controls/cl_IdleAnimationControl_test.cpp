/*
 * Checks how an idle control chooses among the idle animations of the hero's visual state and what
 * becomes of the choice. Each test hands over the idles as XML and then reads the current idle,
 * its weight or clock, the listener's events or the log, mostly after some frames in which the
 * control starts an idle. The draw comes from a shared random generator, which the first test
 * seeds to make it repeatable.
 */
#include "graphics/controls/cl_IdleAnimationControl.h"

#include "graphics/controls/IPuppetControlListener.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"
#include "platform/GameRand.h"
#include "support/HeroControlTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Events = std::vector<std::string>;

const float IDLE_FRAME = 1.0f / 30.0f;
const char* const BREATHE = "skeletal/idle/breathe";
const char* const LOOK = "skeletal/idle/look";

// The demo's hero with an idle control "idle".
class IdleHero : public HeroControlTest<cl_IdleAnimationControl>
{
protected:
    cl_IdleAnimationControl& Add(const std::string& xml) { return HeroControlTest::Add("idle", xml); }
};

// The frequencies add up to 4, and the remainder of the draw is counted off against the idles
// sorted by path, not in the order of the XML. An idle without a frequency counts 1.
TEST_F(IdleHero, TheDrawPicksAnIdleByItsShareOfTheFrequencies)
{
    // In path order: breathe (1) takes r = 0, look (3) takes r = 1, 2 and 3.
    const struct
    {
        unsigned seed;
        int r; // the first draw % 4 after the seed
        const char* idle;
    } cases[] = {{3, 0, BREATHE}, {1, 1, LOOK}, {5, 2, LOOK}, {4, 3, LOOK}};
    cl_IdleAnimationControl& idle = Add(R"(<idlectrl name="idle">
        <idle path="skeletal/idle/look" frequency="3"/><idle path="skeletal/idle/breathe"/></idlectrl>)");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.r);
        // Comes before the seeding so that the next frame has to draw again, and with the new
        // seed's first number.
        m_hero->ResetControls();
        platform::GameSrand(c.seed);
        m_rig.Frames(1, IDLE_FRAME);
        EXPECT_EQ(idle.GetCurrentIdle(), Clip(c.idle));
        EXPECT_FLOAT_EQ(m_hero->ResolveAnimPath(c.idle)->GetFadeTarget(), 1.0f);
    }
}

TEST_F(IdleHero, EachVisualStateHasItsIdlesAndAStateWithoutAnyLeavesTheHeroStillWithOneError)
{
    // Read before the control exists, since the control raises this weight and has to give the
    // same value back.
    const float before = m_hero->ResolveAnimPath(BREATHE)->GetValue();
    cl_IdleAnimationControl& idle = Add(R"(<idlectrl name="idle">
        <idle path="skeletal/idle/breathe"/><idle path="skeletal/idle/look" mode="thinking"/></idlectrl>)");
    m_rig.Frames(2, IDLE_FRAME);
    EXPECT_EQ(idle.GetCurrentIdle(), Clip(BREATHE));

    m_rig.Owner().SetVisualState("thinking");
    m_rig.Frames(2, IDLE_FRAME);
    EXPECT_EQ(idle.GetCurrentIdle(), Clip(LOOK)) << "a new state picks anew";
    EXPECT_FLOAT_EQ(m_hero->ResolveAnimPath(BREATHE)->GetFadeTarget(), before) << "given back to what it was";
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);

    m_rig.Owner().SetVisualState("tired");
    m_rig.Frames(30, IDLE_FRAME);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 1u);
    EXPECT_TRUE(
        m_log.Contains("No idle animations matching visual state 'tired' exist! Character in T-Pose...",
                       cl_Logger::LEVEL_ERROR));
    EXPECT_FLOAT_EQ(m_hero->ResolveAnimPath(LOOK)->GetFadeTarget(), 0.0f) << "the last idle fades out";

    m_rig.Owner().SetVisualState("default");
    m_rig.Frames(1, IDLE_FRAME);
    EXPECT_EQ(idle.GetCurrentIdle(), Clip(BREATHE));
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 1u);
}

TEST_F(IdleHero, AFixedTimeHoldsTheIdleThereAndAClipThatEndsIsPickedAgain)
{
    const struct
    {
        const char* fixedTime;
        float held; // -1: runs
    } cases[] = {{"end", 2.5f}, {"max", 2.5f}, {"0", 0.0f}, {"1.25", 1.25f}, {"soon", -1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fixedTime);
        Rebuild();
        cl_IdleAnimationControl& idle =
            Add(std::string(R"(<idlectrl><idle path="skeletal/special/wave" fixedtime=")") + c.fixedTime +
                "\"/></idlectrl>");
        // 30 frames of 0.1 s make 3 s, past the 2.5 s of the clip. A held idle stands at its fixed
        // time, where 'end' and 'max' both mean 2.5. 'soon' is no number, so that idle runs, ends
        // and is 0.5 s into its second round, give or take one frame.
        m_rig.Frames(30, 0.1f);
        const cl_PuppetMainAnimation& wave = *idle.GetCurrentIdle();
        if (c.held >= 0.0f)
        {
            EXPECT_FLOAT_EQ(wave.GetTimePosition(), c.held);
            EXPECT_EQ(wave.GetOwner().GetTimeScale(), 0.0f);
        }
        else
        {
            // The 2.5 s wave ended and began again.
            EXPECT_NEAR(wave.GetTimePosition(), 0.5f, 0.11f);
            EXPECT_EQ(wave.GetOwner().GetTimeScale(), 1.0f);
        }
    }
}

TEST_F(IdleHero, AWaitingListenerHearsTheStartAndTheReset)
{
    cl_IdleAnimationControl& idle = Add(R"(<idlectrl><idle path="skeletal/idle/breathe"/></idlectrl>)");
    m_rig.Frames(1, IDLE_FRAME);
    EXPECT_EQ(m_listener.m_events, (Events{"idle 0"})) << "no start told without a waiting listener";
    m_listener.m_events.clear();
    // From here on a listener is waiting, so the new choice is told as 3 and the reset as 4.
    idle.SetCallbackPending(true);
    m_rig.Owner().SetVisualState("default");
    idle.StartRandomIdleAnimation();
    idle.Reset();
    EXPECT_EQ(m_listener.m_events, (Events{"idle 3", "idle 4"}));
    EXPECT_EQ(idle.GetCurrentIdle(), nullptr);
    EXPECT_FLOAT_EQ(m_hero->ResolveAnimPath(BREATHE)->GetValue(), 0.0f) << "back at once";
}

// Unreadable values leave the defaults: frequency 1, no fixed time (-1), and repeatable true,
// because 'FALSE' in capitals is not taken as false. The fourth idle sets only a frequency, so the
// false of the third stays. The total is 1 + 5 = 6, as the 5 replaces the earlier 2 and the idle
// without path adds nothing.
TEST_F(IdleHero, TheReaderKeepsWhatItCannotReadAndSkipsAnIdleWithoutPath)
{
    cl_IdleAnimationControl& idle = Add(R"(<idlectrl>
        <idle path="skeletal/idle/breathe" frequency="many" repeatable="FALSE" fixedtime=""/>
        <idle mode="thinking" frequency="4"/>
        <idle path="skeletal/idle/look" mode="" frequency="2" repeatable="false"/>
        <idle path="skeletal/idle/look" frequency="5"/></idlectrl>)");
    ASSERT_EQ(idle.GetIdleSets().size(), 1u);
    const st_IdleSet& defaults = idle.GetIdleSets().at("default");
    EXPECT_EQ(defaults.entries.at(BREATHE).frequency, 1);
    EXPECT_TRUE(defaults.entries.at(BREATHE).repeatable);
    EXPECT_FLOAT_EQ(defaults.entries.at(BREATHE).fixedTime, -1.0f);
    EXPECT_EQ(defaults.entries.at(LOOK).frequency, 5) << "the later idle changes the same entry";
    EXPECT_FALSE(defaults.entries.at(LOOK).repeatable);
    EXPECT_EQ(defaults.totalFrequency, 6);
    EXPECT_TRUE(m_log.Contains("without 'path'", cl_Logger::LEVEL_WARNING));

    // Reading nothing empties the sets instead of keeping the old ones.
    idle.FromXml(nullptr);
    EXPECT_TRUE(idle.GetIdleSets().empty());
}

// With a total of 0 there is no remainder to draw, so the control has to treat the state as one
// without idles.
TEST_F(IdleHero, AllFrequenciesZeroCountAsNoIdles)
{
    Add(R"(<idlectrl><idle path="skeletal/idle/breathe" frequency="0"/></idlectrl>)");
    m_rig.Frames(3, IDLE_FRAME);
    EXPECT_TRUE(
        m_log.Contains("No idle animations matching visual state 'default' exist!", cl_Logger::LEVEL_ERROR));
}

// Two times 2147483647 does not fit an int. With the total held at that largest int, the remainder
// is at most 2147483646, which lies within breathe's own share, so look is never reached.
TEST_F(IdleHero, FrequenciesAddingUpBeyondAnIntStillChooseAnIdle)
{
    cl_IdleAnimationControl& idle = Add(R"(<idlectrl><idle path="skeletal/idle/look" frequency="2147483647"/>
        <idle path="skeletal/idle/breathe" frequency="2147483647"/></idlectrl>)");
    m_rig.Frames(1, IDLE_FRAME);
    EXPECT_EQ(idle.GetCurrentIdle(), Clip(BREATHE)) << "the first by path takes every draw";
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

// Here the total is 1 and an idle can be drawn, but its path leads nowhere, hence a different
// message from the one for a state without idles. It comes once in ten frames.
TEST_F(IdleHero, AnIdlePathWithoutClipIsAFailedChoice)
{
    cl_IdleAnimationControl& idle = Add(R"(<idlectrl><idle path="skeletal/idle/yawn"/></idlectrl>)");
    m_rig.Frames(10, IDLE_FRAME);
    EXPECT_EQ(idle.GetCurrentIdle(), nullptr);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 1u);
    EXPECT_TRUE(m_log.Contains("Choosing a random idle animation failed! Character in T-Pose...",
                               cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(m_log.Contains("The control 'idle' of 'characters_hero' names the animation path "
                               "'skeletal/idle/yawn', which leads to no clip.",
                               cl_Logger::LEVEL_WARNING))
        << "told when read";
}
} // namespace
