/*
 * Checks what a puppet control may do to the animation tree while it is active, and how it gives
 * the old values back. The tests share one fixture: Activate() makes the control want to run and
 * updates the puppet once, the test then edits weights, poses or time scales through the control,
 * and the outcome is read from the nodes themselves. What the control tells others arrives as text
 * in the recording listener, in the form "walk 4". Further tests cover the enabled flag in the
 * game state, the printed description, the owner's visual state and the waiting for a sync group.
 */
#include "graphics/controls/cl_PuppetControl.h"

#include "common/XmlParse.h"
#include "common/cl_SyncManager.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/puppets/PuppetPose.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"
#include "graphics/scene/cl_VisualStateHolder.h"
#include "support/HeadlessOgre.h"
#include "support/LogCapture.h"
#include "support/PrintedXml.h"
#include "support/PuppetXml.h"
#include "support/StandInControls.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Events = std::vector<std::string>;

// A stand-in control "walk" on a puppet with a small weight tree and a pose, active after one frame.
class ControlEdits : public testing::Test
{
protected:
    ControlEdits()
    {
        m_puppet.SetName("hero");
        ReadPuppetXml(m_puppet, R"(<puppet><animations>
            <weight name="body" value="1">
                <weight name="walk" value="0.25" in="0.5" out="2"><weight name="legs" value="1"/></weight>
                <weight name="idle" value="1"/>
            </weight></animations><poses><pose name="blink"/></poses></puppet>)");
        auto control = std::make_unique<StandInControl>(500, 3);
        // Taken before the move below hands the control over to the puppet; afterwards the local
        // pointer no longer gives access to it.
        m_walk = control.get();
        m_puppet.AddControl("walk", std::move(control));
        m_walk->SetListener(&m_listener);
        m_puppet.SetActive(true);
    }
    void Activate()
    {
        m_walk->Want();
        // Wanting alone is not enough, the control becomes active in a pass of the puppet. The
        // pass lasts zero seconds, so a fade that is under way does not advance.
        m_puppet.Update(0.0f);
        // A failed ASSERT leaves just this helper; the calling test would go on with an inactive
        // control.
        ASSERT_TRUE(m_walk->IsActive());
    }
    // The path has to name a node of the tree built in the constructor, because the result is
    // dereferenced without a check.
    cl_PuppetAnimWeight& Node(const char* path) { return *m_puppet.ResolveAnimPath(path); }

    LogCapture m_log;
    // Stands before the puppet, which asks it for the scene manager on construction and is
    // destroyed before it.
    HeadlessOgre m_ogre;
    cl_ControlledPuppet m_puppet{m_ogre.SceneManager()};
    StandInControl* m_walk = nullptr;
    RecordingControlListener m_listener;
};

TEST_F(ControlEdits, AReleaseGivesBackWhatWasThereBeforeTheFirstChange)
{
    Activate();
    m_walk->SetWeight("body/walk", 1.0f, 0.0f);
    // The second change must not overwrite the record: it keeps 0.25 from before the first one,
    // not 1.0.
    m_walk->SetWeight("body/walk", 0.5f, 0.0f);
    m_walk->SetPoseWeight(m_puppet.GetPose("blink"), 0.75f, 0.0f);
    m_walk->SetPoseWeight(m_puppet.GetPose("blink"), 1.0f, 0.0f);
    EXPECT_EQ(Node("body/walk").GetValue(), 0.5f);

    // With a fade time of 0 the release jumps, so the values can be read without another update.
    m_walk->SetFadeTime(0.0f);
    m_walk->ReleaseWeights();
    EXPECT_EQ(Node("body/walk").GetValue(), 0.25f) << "the first recorded value, not the second";
    EXPECT_EQ(m_puppet.GetPose("blink")->GetWeight(), 0.0f);

    // Nothing is recorded any more: a second release changes nothing.
    Node("body/walk").SetTarget(0.75f, 0.0f);
    m_walk->ReleaseWeights();
    EXPECT_EQ(Node("body/walk").GetValue(), 0.75f);
}

TEST_F(ControlEdits, AFadingNodeIsRecordedWithItsTarget)
{
    // The node is still at 0.25 when the control changes it, since Activate() lets no time pass.
    // The release leads to 0.8, so the record holds where the fade was heading and not the
    // momentary value.
    Node("body/walk").SetTarget(0.8f, 1.0f);
    Activate();
    m_walk->SetWeight("body/walk", 0.0f, 0.0f);
    m_walk->SetFadeTime(0.0f);
    m_walk->ReleaseWeights();
    EXPECT_EQ(Node("body/walk").GetValue(), 0.8f);
}

TEST_F(ControlEdits, AReleaseTakesTheFadeTime)
{
    // Each row releases from 1.0 back to 0.25 and looks after 0.5 s. In 1 s the node has covered
    // half of the 0.75, which gives 0.625. With -1 the out="2" of the node counts: a quarter of
    // the way is covered, 1 - 0.1875 = 0.8125.
    struct Case
    {
        const char* name;
        float fadeTime;
        float valueAfterHalfASecond;
    } cases[] = {
        {"0 jumps", 0.0f, 0.25f},
        {"1 s fades linearly", 1.0f, 0.625f},
        {"-1 takes the node's own fade-out time", -1.0f, 0.8125f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Activate();
        m_walk->SetWeight("body/walk", 1.0f, 0.0f);
        m_walk->SetFadeTime(c.fadeTime);
        m_walk->ReleaseWeights();
        // Updates the weight tree alone, from its top node down, so the fade advances without a
        // pass of the controls.
        Node("body").Update(0.5f);
        EXPECT_FLOAT_EQ(Node("body/walk").GetValue(), c.valueAfterHalfASecond);
        // Puts the node back to 0.25 and ends the control, so that the next row activates it anew
        // and records the same starting value.
        Node("body/walk").SetTarget(0.25f, 0.0f);
        m_walk->Finish();
        m_puppet.Update(0.0f);
    }
}

TEST_F(ControlEdits, AnInactiveControlChangesNothingAndIsNamed)
{
    // Drops messages from the setup, because the errors are counted below.
    m_log.Clear();
    m_walk->SetWeight("body/walk", 1.0f, 0.0f);
    m_walk->SetTime("body/walk", 1.0f);
    m_walk->SetPoseWeight(m_puppet.GetPose("blink"), 1.0f, 0.0f);
    EXPECT_EQ(Node("body/walk").GetValue(), 0.25f);
    EXPECT_EQ(m_puppet.GetPose("blink")->GetWeight(), 0.0f);
    // One error for each of the three refused changes: weight, time and pose weight.
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 3u);
    EXPECT_TRUE(m_log.Contains("The inactive control 'walk' tried to change the animation tree!",
                               cl_Logger::LEVEL_ERROR));

    m_walk->SetFadeTime(0.0f);
    m_walk->ReleaseWeights();
    EXPECT_EQ(Node("body/walk").GetValue(), 0.25f) << "nothing was recorded";
}

TEST_F(ControlEdits, TimeScalesFreezeAndComeBack)
{
    Activate();
    // Without a model the animation is only a weight node's: its owner is what the flag changes.
    cl_PuppetMainAnimation& clip = Node("body/idle").AddMainAnimation(m_puppet);
    m_walk->SetRunning(&clip, false);
    // Running again gives the node its scale of 1 back, so the second freeze starts from the same
    // state as the first.
    m_walk->SetRunning(&clip, true);
    EXPECT_EQ(Node("body/idle").GetTimeScale(), 1.0f);
    m_walk->SetRunning(&clip, false);
    EXPECT_EQ(Node("body/idle").GetTimeScale(), 0.0f);
    // Time scales are recorded like weights: the release undoes the freeze although SetRunning was
    // not called again.
    m_walk->ReleaseWeights();
    EXPECT_EQ(Node("body/idle").GetTimeScale(), 1.0f);
}

TEST_F(ControlEdits, AResetReportsAWaitingListenerOnce)
{
    Activate();
    m_walk->SetWeight("body/walk", 1.0f, 0.0f);
    // Disabled on purpose, to show that the reset also enables the control again.
    m_walk->SetEnabled(false);
    m_walk->SetCallbackPending(true);
    m_listener.m_events.clear();

    m_walk->Reset();
    // The first reset has used up the pending callback, so the second adds no event.
    m_walk->Reset();
    EXPECT_EQ(m_listener.m_events, Events{"walk 4"});
    EXPECT_FALSE(m_walk->IsActive());
    EXPECT_TRUE(m_walk->IsEnabled());
    EXPECT_FALSE(m_walk->IsDeactivationRequested());
    // No update ran since the reset. A release with the fade time of -1 would have taken the
    // node's two seconds; a reset does not wait for that.
    EXPECT_EQ(Node("body/walk").GetValue(), 0.25f) << "given back at once";
    EXPECT_EQ(m_walk->GetFadeTime(), -1.0f) << "the fade time is kept";

    // Without a listener nothing is told and the control still owes its report.
    m_walk->SetListener(nullptr);
    m_walk->SetCallbackPending(true);
    m_walk->Reset();
    EXPECT_TRUE(m_walk->IsCallbackPending());
}

TEST_F(ControlEdits, ReportsGoToTheListenerAndANewListenerReplacesTheOld)
{
    RecordingControlListener next;
    m_walk->ReportDone();
    EXPECT_EQ(m_listener.m_events, Events{}) << "nothing owed";
    m_walk->SetCallbackPending(true);
    m_walk->ReportDone();
    // The first report clears the pending flag, which is why the list below holds a single event.
    m_walk->ReportDone();
    EXPECT_EQ(m_listener.m_events, Events{"walk 1"});

    m_walk->SetListener(&next);
    // The old listener hears of its replacement even though no callback is pending. The extra
    // parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(m_listener.m_events, (Events{"walk 1", "walk 6"}));
    m_walk->SetListener(&next);
    EXPECT_EQ(next.m_events, Events{}) << "the same listener again is no replacement";
}

TEST_F(ControlEdits, TheGameStateKeepsTheEnabledFlag)
{
    // The rows without the attribute start from both values, because only that tells "keeps the
    // flag" from "sets a default". The text is compared exactly, so upper case does not count as
    // true.
    struct Case
    {
        const char* name;
        const char* element;
        bool enabledBefore;
        bool enabledAfter;
    } cases[] = {
        {"true", R"(<control enabled="true"/>)", false, true},
        {"false", R"(<control enabled="false"/>)", true, false},
        {"another text counts as false", R"(<control enabled="TRUE"/>)", true, false},
        {"no flag keeps it enabled", R"(<control/>)", true, true},
        {"no flag keeps it disabled", R"(<control/>)", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TiXmlDocument document;
        ParseXml(document, c.element, "a control's state");
        m_walk->SetEnabled(c.enabledBefore);
        m_walk->LoadState(*document.RootElement());
        EXPECT_EQ(m_walk->IsEnabled(), c.enabledAfter);
    }

    TiXmlElement state("control");
    m_walk->SetEnabled(false);
    m_walk->SaveState(state);
    EXPECT_EQ(PrintedXml(&state), R"(<control enabled="false" />)");
}

TEST_F(ControlEdits, TheDescriptionShowsWhetherAListenerWaits)
{
    Activate();
    TiXmlElement idle("control");
    m_walk->SaveToXml(idle);
    EXPECT_EQ(PrintedXml(&idle), R"(<control enabled="true" active="true" />)");
    // The callback attribute appears only while a report is owed; the description above has none.
    m_walk->SetCallbackPending(true);
    TiXmlElement waiting("control");
    m_walk->SaveToXml(waiting);
    EXPECT_EQ(PrintedXml(&waiting), R"(<control enabled="true" active="true" callback="requested" />)");
}

TEST_F(ControlEdits, TheVisualStateIsTheOwners)
{
    EXPECT_EQ(m_walk->GetVisualStateName(), "default");
    cl_VisualStateHolder owner;
    m_walk->SetOwner(&owner);
    EXPECT_EQ(m_walk->GetVisualStateName(), "default") << "a holder that never entered a state";
    owner.SetVisualState("tired");
    EXPECT_EQ(m_walk->GetVisualStateName(), "tired");
    // The holder is local to this test and dies before the fixture's puppet, so the control is
    // detached from it first.
    m_walk->SetOwner(nullptr);
}

TEST_F(ControlEdits, AJobWaitsForItsSyncGroup)
{
    cl_SyncManager sync;
    EXPECT_FALSE(m_walk->IsWaitingForSync()) << "without token";
    SyncToken mine = sync.GetNewToken("bow");
    // A second member of the same group, so that the control's own token being ready would not be
    // enough.
    SyncToken theirs = sync.GetNewToken("bow");
    m_walk->SetSyncToken(mine);
    m_puppet.Update(0.0f);
    EXPECT_TRUE(m_walk->IsWaitingForSync());
    sync.SetTokenReady(mine);
    sync.SetTokenReady(theirs);
    // Both tokens are ready, but the control looks at the group only during an update of the
    // puppet, so its answer is still the old one.
    EXPECT_TRUE(m_walk->IsWaitingForSync()) << "until the next pass looks";
    m_puppet.Update(0.0f);
    EXPECT_FALSE(m_walk->IsWaitingForSync());
    sync.ReleaseToken(theirs);
    // Released through the getter, so it is the control's own token that becomes none.
    sync.ReleaseToken(m_walk->GetSyncToken());
    EXPECT_TRUE(m_walk->GetSyncToken().IsNone());
}
} // namespace
