#include "assets/sequences/cl_PlayAnimationAction.h"

#include "assets/ISyncedActionInitiator.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SequencePool.h"
#include "assets/sequences/cl_TimelineActionTrigger.h"
#include "common/cl_Logger.h"
#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/backdrop/cl_Patch.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneObject.h"
#include "support/ActionProbe.h"
#include "support/ActionWorld.h"
#include "support/SequenceStandIns.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <utility>

namespace
{
// An item whose animations the test begins and ends: it keeps the initiator and counts its stops. With
// endsEarlier a new animation first ends the one still waited for, with result 1, as the engine's items do.
class AnimatedItem : public cl_SceneObject
{
public:
    AnimatedItem(Ogre::SceneManager& sceneManager, const std::string& name)
        : cl_SceneObject(sceneManager, name)
    {
    }

    // Notes the turn and goes on as StartAnimation does; the other two arguments play no part in
    // these tests.
    void PlayAnimation(const std::string& animation, const std::string&, const Ogre::Vector3&,
                       const Ogre::Quaternion& turn, ISyncedActionInitiator* told) override
    {
        rotation = turn;
        StartAnimation(animation, told);
    }
    void StartAnimation(const std::string& animation, ISyncedActionInitiator* told) override
    {
        // The field is emptied before the earlier initiator is told, so during that call the item
        // no longer refers to it, and the new one is entered only afterwards.
        ISyncedActionInitiator* const earlier = std::exchange(initiator, nullptr);
        if (endsEarlier && earlier)
            earlier->OnDone(ISyncedActionInitiator::RESULT_ABORTED);
        playing = animation;
        initiator = told;
    }
    // Counts and reports nothing: after a stop the test still has to call OnDone itself before the
    // action ends.
    void StopAnimation() override { ++stops; }
    void AbortAll() override {}

    std::string playing;
    Ogre::Quaternion rotation;
    // Not owned. It stays set after OnDone, so with endsEarlier a test must empty it before the
    // action behind it goes away.
    ISyncedActionInitiator* initiator = nullptr;
    int stops = 0;
    bool endsEarlier = false;
};

class ScreenActions : public testing::Test
{
protected:
    ScreenActions()
    {
        auto bell = std::make_unique<AnimatedItem>(m_actions.world.SceneManager(), "items_bell");
        // The plain pointer is taken before the move, which leaves bell empty; from then on the
        // item belongs to the world.
        m_bell = bell.get();
        m_actions.world.items.AddSceneItem(std::move(bell));
    }

    // Needs the patch "items_key" to be in the scene, as GetPatch returns null once the backdrops
    // are destroyed.
    float PatchAlpha() const { return m_actions.world.Scene().GetPatch("items_key")->GetAlpha(); }

    ActionWorld m_actions;
    // Refers into m_actions and so has to be declared after it.
    LogCapture& m_log = m_actions.world.assets.log;
    AnimatedItem* m_bell = nullptr;
};
} // namespace

TEST_F(ScreenActions, AnOnScreenTextOfAHundredBytesStaysSevenAndAHalfSeconds)
{
    ActionProbe text("<action type='OnScreenTextAction' textref='sign'/>");
    text.Start();
    // 74 frames of 0.1 s make 7.4 s, just short of the 7.5 s. The two that follow make 7.6 s, so
    // the rounding of the added steps cannot decide the result.
    text.Frames(74, 0.1f);
    EXPECT_EQ(text.trace, "S");
    text.Frames(2, 0.1f);
    EXPECT_EQ(text.trace, "SD");

    m_log.Clear();
    ActionProbe missing("<action type='OnScreenTextAction' textref='unknown'/>");
    // No frame is run for the missing text: the action has to end within Start, or its sequence
    // would wait for a text that is not shown.
    missing.Start();
    EXPECT_EQ(missing.trace, "SD");
    EXPECT_TRUE(m_log.Contains("OnScreenTextAction does nothing because the Text couldn't be resolved!",
                               cl_Logger::LEVEL_WARNING));
}

TEST_F(ScreenActions, APatchFadesLinearlyFromItsStartToItsEndAlpha)
{
    ActionProbe fade("<action type='FadePatchAction' patchname='items_key' startalpha='1' endalpha='0' "
                     "fadetime='2'/>");
    fade.Start();
    EXPECT_FLOAT_EQ(PatchAlpha(), 1.0f);
    // Ten frames of 0.1 s are 1 s of the 2 s, so the alpha has gone half the way from 1 to 0. The
    // ten frames after the skip complete the 2 s.
    fade.Frames(10, 0.1f);
    EXPECT_NEAR(PatchAlpha(), 0.5f, 0.001f);
    EXPECT_EQ(fade.trace, "S");
    fade.Action().Skip();
    EXPECT_EQ(fade.trace, "S") << "a skipped fade runs on";
    fade.Frames(10, 0.1f);
    EXPECT_FLOAT_EQ(PatchAlpha(), 0.0f);
    EXPECT_EQ(fade.trace, "SD");

    // A fade time of 0 leaves no span to interpolate over, so a single frame of 0.01 s has to
    // bring the full end alpha and the end of the action.
    ActionProbe atOnce("<action type='FadePatchAction' patchname='items_key' startalpha='0' endalpha='0.75' "
                       "fadetime='0'/>");
    atOnce.Start();
    atOnce.Frames(1, 0.01f);
    EXPECT_FLOAT_EQ(PatchAlpha(), 0.75f);
    EXPECT_EQ(atOnce.trace, "SD");
}

// The fade used to keep the patch it found: a change of scene that took the patch down left it fading
// freed memory.
TEST_F(ScreenActions, APatchThatLeavesWhileItFadesEndsTheFadeWithoutHarm)
{
    ActionProbe fade("<action type='FadePatchAction' patchname='items_key' startalpha='1' endalpha='0' "
                     "fadetime='2'/>");
    fade.Start();
    // Half a second of the two: the fade is under way when its patch is taken down.
    fade.Frames(5, 0.1f);
    m_actions.world.Scene().DestroyBackdrops();
    // If the patch were still there, the frames below would prove nothing.
    ASSERT_EQ(m_actions.world.Scene().GetPatch("items_key"), nullptr);
    // Two more seconds cover the whole fade time, so the test accepts an end at once as well as
    // one at the regular time.
    fade.Frames(20, 0.1f);
    EXPECT_EQ(fade.trace, "SD");
}

TEST_F(ScreenActions, AFadeWithoutTargetIsLoggedAndFinishes)
{
    const struct
    {
        const char* xml;
        const char* error;
    } cases[] = {
        {"<action type='FadePatchAction' patchname='ghost'/>",
         "unable to fade patch with name ghost. Patch was not found!"},
        {"<action type='FadeObjectAction' object='ghost'/>",
         "unable to fade object with name ghost. Object was not found!"},
    };
    for (const auto& c : cases)
    {
        m_log.Clear();
        ActionProbe fade(c.xml);
        // The end has to come within Start, as no frame follows; an action that waited for a
        // missing target would hold up what comes after it.
        fade.Start();
        EXPECT_EQ(fade.trace, "SD") << c.xml;
        EXPECT_TRUE(m_log.Contains(c.error, cl_Logger::LEVEL_ERROR)) << c.xml;
    }
}

// The skip falls between Start and the item's OnStarted. A skippable action has to remember it and
// stop the item once OnStarted arrives, while one with skip='false' plays on without a stop.
TEST_F(ScreenActions, ASkipBeforeTheAnimationBeganStopsItAsItBegins)
{
    const struct
    {
        const char* skip;
        const char* traceAtStart;
        int stops;
    } cases[] = {
        {"true", "SA", 1},
        {"false", "S", 0},
    };
    for (const auto& c : cases)
    {
        m_log.Clear();
        // The bell is shared by the cases; without this the second case would still see the stop
        // of the first, 1 instead of 0.
        m_bell->stops = 0;
        ActionProbe ring(std::string("<action type='PlayItemAnimationAction' item='items_bell' "
                                     "animationname='ring' skip='") +
                         c.skip + "'/>");
        ring.Start();
        EXPECT_EQ(m_bell->playing, "ring");
        // The action is its own initiator, so what the item is told to report to is the action
        // itself.
        ASSERT_EQ(m_bell->initiator, &static_cast<cl_PlayAnimationAction&>(ring.Action()));
        ring.Action().Skip();
        // Start alone leaves no S for an animation: the S comes with the item's OnStarted.
        EXPECT_EQ(ring.trace, "") << c.skip;
        m_bell->initiator->OnStarted();
        EXPECT_EQ(ring.trace, c.traceAtStart) << c.skip;
        EXPECT_EQ(m_bell->stops, c.stops) << c.skip;
        EXPECT_TRUE(m_log.Contains("Animation ring started", cl_Logger::LEVEL_INFO));
        // The bell has only counted the stop, so the end is reported here in both cases, and the
        // action must accept it after a stop too.
        m_bell->initiator->OnDone(ISyncedActionInitiator::RESULT_FINISHED);
        EXPECT_TRUE(ring.IsDone());
    }
}

// OGRE turns about an axis of length 1 only; a turn that is no number would place the animation nowhere.
TEST_F(ScreenActions, AnAnimationAtANodeTurnsByItsAngleAboutItsAxisOrNotAtAll)
{
    // The turn expected for the axis 0 2 0: its length of 2 must not change the angle, so it has
    // to give the same 90 degrees as the unit axis.
    const Ogre::Quaternion quarter(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_Y);
    const struct
    {
        const char* rotation;
        Ogre::Quaternion expected;
        bool warned;
    } cases[] = {
        {"<rotation angle='90'>0 2 0</rotation>", quarter, false},
        {"<rotation angle='nan'>0 1 0</rotation>", Ogre::Quaternion::IDENTITY, true},
        {"<rotation angle='90'>0 nan 0</rotation>", Ogre::Quaternion::IDENTITY, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        m_log.Clear();
        ActionProbe ring(std::string("<action type='PlayItemAnimationAction' id='a' item='items_bell' "
                                     "animationname='ring' parent='stage'>") +
                         c.rotation + "</action>");
        ring.Start();
        // The bell keeps its rotation from case to case. After the first case it holds the quarter
        // turn, so finding the identity in the other two shows that the action really passed the
        // identity on.
        Ogre::Quaternion placed = m_bell->rotation;
        placed.normalise(); // as the node the animation plays at does
        EXPECT_TRUE(placed.equals(c.expected, Ogre::Degree(0.01f))) << m_bell->rotation;
        EXPECT_EQ(m_log.Contains("The rotation of PlayAnimationAction 'a' is no turn and is ignored.",
                                 cl_Logger::LEVEL_WARNING),
                  c.warned);
        m_bell->initiator->OnDone(ISyncedActionInitiator::RESULT_FINISHED);
    }
}

// The action ends with SD whatever the result is; the result decides only about the error. A
// cancel and a failure each have their own message, a regular end and an abort of everything have
// none, and a skip beforehand silences the first two.
TEST_F(ScreenActions, TheEndOfAnAnimationIsLoggedByItsResultUnlessSkippedAndFinishes)
{
    const struct
    {
        int result;
        bool skipped;
        const char* error; // empty: none
    } cases[] = {
        {ISyncedActionInitiator::RESULT_FINISHED, false, ""},
        {ISyncedActionInitiator::RESULT_ABORTED, false, "Canceled 'items_bell' playing 'ring'!"},
        {ISyncedActionInitiator::RESULT_FAILED, false,
         "PlayAnimationAction 'a' failed to make 'items_bell' play 'ring'!"},
        {ISyncedActionInitiator::RESULT_ABORTED_BY_ABORT_ALL, false, ""},
        {ISyncedActionInitiator::RESULT_ABORTED, true, ""},
        {ISyncedActionInitiator::RESULT_FAILED, true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.result) + (c.skipped ? " skipped" : ""));
        m_log.Clear();
        ActionProbe ring(
            "<action type='PlayItemAnimationAction' id='a' item='items_bell' animationname='ring'/>");
        ring.Start();
        ASSERT_NE(m_bell->initiator, nullptr);
        m_bell->initiator->OnStarted();
        if (c.skipped)
            ring.Action().Skip(); // not skippable: it plays on, but its end is no failure any more
        m_bell->initiator->OnDone(c.result);
        EXPECT_EQ(ring.trace, "SD");
        if (*c.error)
            EXPECT_TRUE(m_log.Contains(c.error, cl_Logger::LEVEL_ERROR));
        else
            EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
    }
}

// An aborted run leaves the item's animation playing; when the sequence is played again before it has
// ended, its end must not end the action of the new run (nor set off the actions after it).
TEST_F(ScreenActions, TheAnimationOfARunBeforeDoesNotEndTheNextRun)
{
    ActionProbe ring(
        "<action type='PlayItemAnimationAction' id='a' item='items_bell' animationname='ring'/>");
    ring.Start();
    ISyncedActionInitiator* const earlier = m_bell->initiator;
    ASSERT_NE(earlier, nullptr);
    earlier->OnStarted();
    // Stop(true) aborts the run without a word to the probe, and Reset makes the action ready for
    // the next one. The item knows of neither and reports its end later.
    ring.Action().Stop(true);
    ring.Action().Reset();
    earlier->OnDone(ISyncedActionInitiator::RESULT_FINISHED);
    // The late end arrives after Reset but before the next Start, when the action is not active,
    // so it has to be dropped.
    EXPECT_FALSE(ring.IsDone());
    EXPECT_EQ(ring.trace, "S") << "the new run has not activated the action yet";

    ring.Start();
    m_bell->initiator->OnStarted();
    m_bell->initiator->OnDone(ISyncedActionInitiator::RESULT_FINISHED);
    // One S for each of the two runs but a single D, which belongs to the second.
    EXPECT_EQ(ring.trace, "SSD");
}

// A run played again after an abort, or started again while it runs, finds the item still playing the
// animation of the run before; the item ends that one to play the new run's, and that end must not end
// the action of the new run.
TEST_F(ScreenActions, TheAnimationOfARunBeforeGivingWayDoesNotEndTheNextRun)
{
    // From here on the bell calls OnDone with RESULT_ABORTED on the initiator it still holds, in
    // the middle of the second Start, before the new animation is entered.
    m_bell->endsEarlier = true;
    // With true the first run is aborted before the Reset, with false it is reset while it still
    // runs; both have to come to the same trace.
    for (const bool aborted : {true, false})
    {
        ActionProbe ring(
            "<action type='PlayItemAnimationAction' id='a' item='items_bell' animationname='ring'/>");
        ring.Start();
        m_bell->initiator->OnStarted();
        if (aborted)
            ring.Action().Stop(true);
        ring.Action().Reset();
        m_log.Clear();

        ring.Start();
        EXPECT_FALSE(ring.IsDone()) << aborted;
        // RESULT_ABORTED normally logs this message. Here it belongs to the run before, so it must
        // neither end the new run nor be logged as its error.
        EXPECT_FALSE(m_log.Contains("Canceled 'items_bell' playing 'ring'!")) << aborted;
        ASSERT_NE(m_bell->initiator, nullptr) << aborted;
        m_bell->initiator->OnStarted();
        // The field is emptied because the next round has a new action: its first animation would
        // otherwise make the bell call the initiator of this round, which is gone by then.
        std::exchange(m_bell->initiator, nullptr)->OnDone(ISyncedActionInitiator::RESULT_FINISHED);
        EXPECT_EQ(ring.trace, "SSD") << aborted;
    }
}

// Three ways to fail: the item is not there, no animation is named, or the character cannot play
// it. Each has to end the action within Start, since no OnDone from the test follows.
TEST_F(ScreenActions, AnAnimationThatCannotPlayIsLoggedAndFinishes)
{
    const struct
    {
        const char* xml;
        const char* error;
    } cases[] = {
        {"<action type='PlayItemAnimationAction' id='a' item='ghost' animationname='ring'/>",
         "PlayAnimationAction 'a' failed to make 'ghost' play 'ring'!"},
        {"<action type='PlayItemAnimationAction' id='a' item='items_bell'/>",
         "PlayAnimationAction 'a' failed to make 'items_bell' play ''!"},
        // The test body cannot animate: the character reports the animation failed.
        {"<action type='PlayCharacterAnimationAction' id='a' character='characters_keeper' "
         "animationname='nod'/>",
         "PlayAnimationAction 'a' failed to make 'characters_keeper' play 'nod'!"},
    };
    for (const auto& c : cases)
    {
        m_log.Clear();
        ActionProbe play(c.xml);
        play.Start();
        EXPECT_TRUE(play.IsDone()) << c.xml;
        EXPECT_TRUE(m_log.Contains(c.error, cl_Logger::LEVEL_ERROR)) << c.xml;
    }
}

TEST_F(ScreenActions, OnAPatchItemTheActionLastsUntilThePatchAnimationEndsFailsOrIsSkipped)
{
    // The patch "flare": 4 frames in 2 s, hidden; the patch item "items_flare" plays it from 0 to 3.
    cl_Backdrop* backdrop = m_actions.world.Scene().GetActiveBackdrop();
    ASSERT_NE(backdrop, nullptr);
    cl_AnimatedPatch flare(*backdrop, 32.0f, 32.0f);
    flare.SetDuration(2.0f);
    flare.SetFrameLayout(4, 2);
    flare.Hide();
    // The scene is handed the address of a local object, so the entry has to be replaced before
    // this test returns, as its last line does.
    m_actions.world.Scene().AddPatch("flare", &flare);
    TiXmlDocument definition;
    definition.Parse(R"(<patchitem assetref="items_flare"><animations>
        <animation name="burn" patch="flare" start="0" end="3"/></animations></patchitem>)");
    m_actions.world.items.Init(&m_actions.world.SceneManager());
    m_actions.world.items.ParseElement(definition.RootElement(), "CHAPTERDATA", false);
    // Built once here: its first build logs the asset it lacks.
    ASSERT_NE(m_actions.world.items.LoadItem("items_flare"), nullptr);
    const struct
    {
        const char* name;
        const char* animation;
        const char* skip;
        // Seconds played before the skip (none below 0).
        float skipAfter;
        // An animation the item lacks never begins, so its trace is a D without an S.
        const char* trace;
        const char* error; // empty: none
    } cases[] = {
        {"played to its end", "burn", "false", -1.0f, "SD", ""},
        {"an animation the item lacks", "smoke", "false", -1.0f, "D",
         "PlayAnimationAction 'a' failed to make 'items_flare' play 'smoke'!"},
        // The item reports the stop at once: the action ends with it.
        {"skipped halfway", "burn", "true", 0.5f, "SD", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_log.Clear();
        ActionProbe burn(std::string("<action type='PlayItemAnimationAction' id='a' item='items_flare' "
                                     "animationname='") +
                         c.animation + "' skip='" + c.skip + "'/>");
        burn.Start();
        // The animation takes 2 s, so 3 s are enough for it to end. The limit turns an action that
        // never ends into a failed check instead of an endless loop.
        for (float t = 0.0f; t < 3.0f && !burn.IsDone(); t += 0.1f)
        {
            if (c.skipAfter >= 0.0f && t >= c.skipAfter)
                burn.Action().Skip();
            m_actions.world.assets.Frames(1, 0.1f);
            // The test moves the patch on by hand, by the same 0.1 s as the assets, so that the
            // action and the animation it waits for keep the same time.
            flare.Update(0.1f);
        }
        EXPECT_TRUE(burn.IsDone());
        EXPECT_EQ(burn.trace, c.trace);
        EXPECT_FALSE(flare.IsVisible()) << "hidden again as before";
        if (*c.error)
            EXPECT_TRUE(m_log.Contains(c.error, cl_Logger::LEVEL_ERROR));
        else
            EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
    }
    // An abort of its sequence stops the patch animation; the end the item reports as it stops sets off
    // none of the actions after it.
    {
        SCOPED_TRACE("aborted with its sequence");
        cl_SequenceAsset sequence;
        TiXmlDocument document;
        document.Parse(
            "<action type='PlayItemAnimationAction' id='a' item='items_flare' animationname='burn'/>");
        std::unique_ptr<cl_SeqAction> read = cl_SequencePool::ActionFromNode(*document.RootElement());
        // The plain pointers to both actions are taken, and the trigger is wired with them, before
        // the moves below empty the owners. Afterwards the sequence holds the actions, so the
        // pointers are good as long as it lives.
        cl_SeqAction* burn = read.get();
        auto after = std::make_unique<DrivenAction>("after");
        const DrivenAction* next = after.get();
        // Fires when the action before it is done; an end reported during the abort would activate
        // "after" if the action passed it on.
        auto trigger = std::make_unique<cl_TimelineActionTrigger>("", cl_TimelineActionTrigger::ON_DONE);
        trigger->AddInput(burn);
        trigger->AddOutput(after.get());
        sequence.AddAction(std::move(read));
        sequence.AddAction(std::move(after));
        sequence.AddTrigger(std::move(trigger));
        sequence.Start();
        m_actions.world.assets.Frames(1, 0.1f);
        flare.Update(0.1f);
        // Makes sure the animation is really showing, as otherwise the hidden patch after the
        // abort would say nothing.
        ASSERT_TRUE(flare.IsVisible());
        sequence.Abort();
        EXPECT_FALSE(next->IsActivated());
        EXPECT_FALSE(flare.IsVisible()) << "hidden again as before";
    }
    // Puts null in place of the address of flare, which ends with this scope while the scene lives
    // on.
    m_actions.world.Scene().AddPatch("flare", nullptr);
}
