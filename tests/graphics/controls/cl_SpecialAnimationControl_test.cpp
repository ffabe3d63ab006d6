/*
 * Plays single animations on the demo's hero through a special animation control and follows them
 * from request to fade-out. Play() marks a callback as pending and makes the request, the rig then
 * runs frames of 0.1 s, and the listener's events together with the fade targets of the weight
 * nodes show how far the control has come. A request made while another animation plays is queued,
 * and the queue holds one entry. With a sync token the animation is chosen but held back until its
 * group is ready.
 */
#include "graphics/controls/cl_SpecialAnimationControl.h"

#include "common/cl_SyncManager.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"
#include "support/HeroControlTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Events = std::vector<std::string>;

const float SPECIAL_FRAME = 0.1f;
const char* const SPECIAL_WAVE = "skeletal/special/wave";
const char* const SPECIAL_BREATHE = "skeletal/idle/breathe";
const char* const TALK = "skeletal/talk"; // loops, 2 s

// The demo's hero with a special animation control "special" whose listener waits for each request.
class SpecialHero : public HeroControlTest<cl_SpecialAnimationControl>
{
protected:
    SpecialHero() { Add("special", ""); }

    void Play(const char* path)
    {
        // Set before the request, so that a request that fails at once already finds a callback
        // pending.
        m_control->SetCallbackPending(true);
        m_control->PlayAnimation(path);
    }
};

TEST_F(SpecialHero, AnAnimationFadesInFromItsStartPlaysToItsEndAndFadesOut)
{
    Play(SPECIAL_WAVE);
    m_rig.Frames(1, SPECIAL_FRAME);
    EXPECT_EQ(m_listener.m_events, (Events{"special 3", "special 0"}));
    // The fade target tells where the weight is heading, so the check does not depend on how long
    // the fade takes.
    EXPECT_FLOAT_EQ(m_hero->ResolveAnimPath(SPECIAL_WAVE)->GetFadeTarget(), 1.0f);
    // Four seconds, enough for the 2.5 s wave and its fade-out.
    m_rig.Frames(40, SPECIAL_FRAME);
    EXPECT_EQ(m_listener.m_events, (Events{"special 3", "special 0", "special 1", "special 5"}));
    EXPECT_FLOAT_EQ(m_hero->ResolveAnimPath(SPECIAL_WAVE)->GetFadeTarget(), 0.0f);
    EXPECT_FALSE(m_control->IsActive());
    EXPECT_EQ(m_control->GetCurrentAnimation(), nullptr);
}

TEST_F(SpecialHero, WhatCannotPlayOrIsStoppedIsReported)
{
    const struct
    {
        const char* name;
        const char* path;
        bool stop; // Stop after the first frame
        Events events;
    } cases[] = {
        {"a path without clip fails at once", "skeletal/special/juggle", false, {"special 2"}},
        {"stopped while it plays", SPECIAL_WAVE, true, {"special 3", "special 0", "special 4"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The reset and one frame bring the control back to idle. The events are cleared only
        // after that, so a report caused by the reset is not taken for one of the row.
        m_hero->ResetControls();
        m_rig.Frames(1, SPECIAL_FRAME);
        m_listener.m_events.clear();
        Play(c.path);
        m_rig.Frames(1, SPECIAL_FRAME);
        if (c.stop)
            m_control->Stop();
        EXPECT_EQ(m_listener.m_events, c.events);
        EXPECT_EQ(m_control->GetCurrentAnimation(), nullptr);
    }
    m_listener.m_events.clear();
    // Stopped a second time, now with nothing playing.
    m_control->Stop();
    EXPECT_TRUE(m_listener.m_events.empty()) << "an idle control reports nothing";
}

TEST_F(SpecialHero, ASecondRequestFollowsTheFirstAndAThirdReplacesIt)
{
    Play(SPECIAL_WAVE);
    m_rig.Frames(1, SPECIAL_FRAME);
    // The wave is still playing, so this request is queued; the next one takes its place and the
    // breathing is not played.
    m_control->PlayAnimation(SPECIAL_BREATHE);
    m_control->PlayAnimation("skeletal/talk");
    EXPECT_EQ(m_control->GetQueuedAnimation(), Clip("skeletal/talk"));
    m_rig.Frames(30, SPECIAL_FRAME);
    EXPECT_EQ(m_control->GetCurrentAnimation(), Clip("skeletal/talk")) << "after the 2.5 s wave";
    // 31 frames are 3.1 s, of which the wave takes 2.5 s. At most 0.6 s remain for the second clip
    // if it began at 0 when its turn came.
    EXPECT_LT(m_control->GetCurrentAnimation()->GetTimePosition(), 0.6f) << "from its start";
}

TEST_F(SpecialHero, APlayingLoopRunsOutAtItsEndAndTheLastRequestQueuedStartsFromItsBeginning)
{
    Play(TALK);
    // Half a second into the 2 s loop, which leaves 1.5 s or 15 frames until its end.
    m_rig.Frames(5, SPECIAL_FRAME);
    m_control->PlayAnimation(SPECIAL_WAVE);
    m_control->PlayAnimation(SPECIAL_BREATHE);
    EXPECT_EQ(m_control->GetQueuedAnimation(), Clip(SPECIAL_BREATHE))
        << "the third request replaces the second";
    cl_PuppetMainAnimation* talk = Clip(TALK);
    float last = talk->GetTimePosition();
    bool wrapped = false;
    // Runs at most 40 frames and stops as soon as the lambda returns true, here when the loop is
    // no longer the current animation. The return value is the number of frames run.
    const int frames = m_rig.Frames(40, SPECIAL_FRAME,
                                    [&]
                                    {
                                        if (m_control->GetCurrentAnimation() != talk)
                                            return true;
                                        // A position smaller than in the frame before means that
                                        // the loop has started over.
                                        wrapped = wrapped || talk->GetTimePosition() < last;
                                        last = talk->GetTimePosition();
                                        return false;
                                    });
    EXPECT_FALSE(wrapped) << "the loop went round again";
    EXPECT_FLOAT_EQ(talk->GetTimePosition(), talk->GetLength()) << "held at its end";
    // The 15 remaining frames and two to spare. Another full round would need 20 more.
    EXPECT_LE(frames, 17) << "the 2 s loop ran on after its end";
    EXPECT_EQ(m_control->GetCurrentAnimation(), Clip(SPECIAL_BREATHE));
    EXPECT_EQ(m_control->GetQueuedAnimation(), nullptr);
    // The run stopped in the frame of the change, so the new clip can have advanced by one frame
    // at most; the small addend allows for rounding.
    EXPECT_LE(Clip(SPECIAL_BREATHE)->GetTimePosition(), SPECIAL_FRAME + 1e-4f) << "from its start";
    EXPECT_FLOAT_EQ(m_hero->ResolveAnimPath(TALK)->GetFadeTarget(), 0.0f);
    EXPECT_FLOAT_EQ(m_hero->ResolveAnimPath(SPECIAL_BREATHE)->GetFadeTarget(), 1.0f);
}

TEST_F(SpecialHero, WithASyncTokenTheAnimationWaitsAtWeightZeroUntilItsGroupIsReady)
{
    cl_SyncManager sync;
    SyncToken theirs = sync.GetNewToken("bow");
    // Keeps its value when the control releases the token, so it can still be used below to ask
    // whether the manager knows it.
    const SyncToken mine = sync.GetNewToken("bow");
    // Given before the request, so that the animation is held back from its first frame.
    m_control->SetSyncToken(mine);
    Play(SPECIAL_WAVE);
    m_rig.Frames(10, SPECIAL_FRAME);
    EXPECT_TRUE(m_control->IsActive());
    EXPECT_EQ(m_control->GetCurrentAnimation(), Clip(SPECIAL_WAVE));
    EXPECT_FLOAT_EQ(m_hero->ResolveAnimPath(SPECIAL_WAVE)->GetEffectiveWeight(), 0.0f)
        << "before the group is ready";
    EXPECT_FLOAT_EQ(m_hero->ResolveAnimPath(SPECIAL_WAVE)->GetFadeTarget(), 0.0f);
    EXPECT_EQ(m_listener.m_events, (Events{"special 0"})) << "no start told while waiting";
    EXPECT_TRUE(sync.HasToken(mine));

    // The test marks just the other member as ready. The control reports its own token, otherwise
    // the group would never be complete.
    sync.SetTokenReady(theirs);
    // Two frames leave room for the control to notice the group in one pass and start in the next.
    m_rig.Frames(2, SPECIAL_FRAME);
    EXPECT_EQ(m_listener.m_events, (Events{"special 0", "special 3"}));
    EXPECT_FLOAT_EQ(m_hero->ResolveAnimPath(SPECIAL_WAVE)->GetFadeTarget(), 1.0f);
    EXPECT_LE(Clip(SPECIAL_WAVE)->GetTimePosition(), 2 * SPECIAL_FRAME + 1e-4f) << "from its start";
    EXPECT_TRUE(m_control->GetSyncToken().IsNone()) << "the token is released as it starts";
    EXPECT_FALSE(sync.HasToken(mine));
    EXPECT_TRUE(sync.HasToken(theirs)) << "the other member keeps its own";

    m_rig.Frames(40, SPECIAL_FRAME);
    EXPECT_EQ(m_listener.m_events, (Events{"special 0", "special 3", "special 1", "special 5"}));
    sync.ReleaseToken(theirs);
}
} // namespace
