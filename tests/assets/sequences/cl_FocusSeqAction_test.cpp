/*
 * Drives the actions that make a character look at, turn to or let go of a target or show an
 * emotion, and checks how they end. A focus or turn action hands the work to the character and
 * waits for his report: SS in a trace means started and work begun, and the D comes with the
 * report. That report can come late, after an abort, a second start or the deletion of the action,
 * and several tests pin down that it then ends nothing. The controls a test gives the hero decide
 * whether there is work to wait for.
 */
#include "assets/sequences/cl_FocusSeqAction.h"

#include "assets/sequences/cl_SeqAction.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SequencePool.h"
#include "assets/sequences/cl_TimelineActionTrigger.h"
#include "assets/sequences/cl_TurnToSeqAction.h"
#include "common/cl_Logger.h"
#include "common/cl_SyncManager.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_FaceControl.h"
#include "graphics/controls/cl_FocusTargetControl.h"
#include "graphics/controls/cl_TurnControl.h"
#include "support/ActionProbe.h"
#include "support/ActionWorld.h"
#include "support/SequenceStandIns.h"

#include <OgreSceneNode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <utility>

namespace
{
class CharacterControl : public testing::Test
{
protected:
    // The keeper serves as a target; with him at the door a focus on him is expected at x 100.
    CharacterControl() { m_actions.Keeper().SetLocation("positions_door"); }

    // A head to turn: the hero's focus is waited for.
    void GiveTheHeroAHead()
    {
        // A failed ASSERT leaves only this helper, not the test, which is why the callers wrap it
        // in ASSERT_NO_FATAL_FAILURE.
        auto made = std::make_unique<cl_FocusTargetControl>();
        // The puppet is handed the unique_ptr and the character a plain pointer, so the address
        // has to be read before the move.
        cl_FocusTargetControl* head = made.get();
        ASSERT_TRUE(m_actions.Hero().GetPuppet()->AddControl("focus", std::move(made)));
        m_actions.Hero().SetFocusControl(head);
    }

    ActionWorld m_actions;
    // Bound to a part of m_actions, which therefore has to be declared first.
    LogCapture& m_log = m_actions.world.assets.log;
};
} // namespace

// The hero has no focus control here, so a focus that begins also ends within Start: SSD. For an
// unknown name the second S is missing, as no focus began, but the action still finishes and would
// not hold up its sequence.
TEST_F(CharacterControl, AFocusLooksAtTheFirstKindOfTargetTheNameResolvesTo)
{
    const struct
    {
        const char* name;
        const char* target;
        float x; // of the focus point
        bool focusing;
        const char* trace;
    } cases[] = {
        {"a scene object", "characters_keeper", 100.0f, true, "SSD"},
        {"a scene node", "op_characters_hero", 30.0f, true, "SSD"},
        {"nothing of that name", "nowhere", 0.0f, false, "SD"},
    };
    for (const auto& c : cases)
    {
        // Without this the last row would find the hero still looking at the node of the row
        // before.
        m_actions.Hero().StopFocus();
        m_log.Clear();
        ActionProbe focus(std::string("<action type='FocusAction' id='look' targetref='") + c.target + "'/>");
        focus.Start();
        EXPECT_EQ(focus.trace, c.trace) << c.name;
        EXPECT_EQ(m_actions.Hero().IsFocusing(), c.focusing) << c.name;
        if (c.focusing)
            EXPECT_FLOAT_EQ(m_actions.Hero().GetFocusPoint().x, c.x) << c.name;
        else
            EXPECT_TRUE(m_log.Contains("FocusAction 'look' failed to make '' focus 'nowhere'!",
                                       cl_Logger::LEVEL_ERROR))
                << c.name;
    }
}

TEST_F(CharacterControl, AnAbortedFocusLetsGoAndGivesItsTokenBackWhileAFinishedOneKeepsLooking)
{
    cl_SyncManager sync;
    for (const bool aborted : {true, false})
    {
        ActionProbe focus("<action type='FocusAction' targetref='characters_keeper' syncgroup='look'/>");
        auto& action = static_cast<cl_FocusSeqAction&>(focus.Action());
        // A sequence makes its actions join their groups when it starts. The probe runs the action
        // without one, so the test has to join by hand.
        action.JoinSyncGroup();
        ASSERT_TRUE(action.HasSyncToken());
        focus.Start();
        ASSERT_TRUE(focus.IsDone());
        // The focus is already done when Stop comes. Stop(true) still makes the hero let go of the
        // target, while Stop(false) leaves him looking; the token goes back either way.
        action.Stop(aborted);
        EXPECT_EQ(m_actions.Hero().IsFocusing(), !aborted) << aborted;
        EXPECT_FALSE(action.HasSyncToken()) << aborted;
    }
}

// An abort leaves a focus that was not reached yet with the character, and a second start leaves it too;
// when it ends in the next run (here an unfocus), the action of that run has not been activated yet and
// must not finish (nor set off the actions after it).
TEST_F(CharacterControl, TheFocusOfARunBeforeDoesNotEndTheNextRun)
{
    ASSERT_NO_FATAL_FAILURE(GiveTheHeroAHead());
    for (const bool aborted : {true, false})
    {
        ActionProbe focus("<action type='FocusAction' targetref='characters_keeper'/>");
        focus.Start();
        ASSERT_EQ(focus.trace, "SS") << "started, and the focus has begun";
        if (aborted)
            focus.Action().Stop(true);
        // Takes the place of the second start: the action is ready for a new run but not activated
        // in it.
        focus.Action().Reset();
        // Ends the focus that belongs to the run before. If the action took it for its own, a D
        // would follow the SS.
        m_actions.Hero().StopFocus();
        EXPECT_FALSE(focus.IsDone()) << aborted;
        EXPECT_EQ(focus.trace, "SS") << aborted;
    }
}

// A character out of the scene is not updated: a focus waiting for his head would hold its sequence for
// good.
TEST_F(CharacterControl, AFocusOfACharacterOutOfTheSceneEnds)
{
    ASSERT_NO_FATAL_FAILURE(GiveTheHeroAHead());
    for (const bool removedFirst : {false, true})
    {
        // The round before leaves the hero out of the scene, so he is brought back first.
        m_actions.Hero().SetActive(true);
        ActionProbe focus("<action type='FocusAction' targetref='characters_keeper'/>");
        // Both orders are tried. If the hero is gone before the Start, the focus has to end within
        // Start; if he goes later, SetActive(false) itself has to end it. Neither round runs a
        // frame that could do it instead.
        if (removedFirst)
            m_actions.Hero().SetActive(false);
        focus.Start();
        if (!removedFirst)
        {
            ASSERT_EQ(focus.trace, "SS") << "started, and the focus has begun";
            m_actions.Hero().SetActive(false);
        }
        EXPECT_EQ(focus.trace, "SSD") << removedFirst;
    }
}

// A sequence read anew deletes its actions; a focus its abort left with the character, still not reached,
// must not be told to the deleted one.
TEST_F(CharacterControl, AFocusLeftWithTheCharacterIsNotToldToItsDeletedAction)
{
    ASSERT_NO_FATAL_FAILURE(GiveTheHeroAHead());
    {
        // The probe and its action go at the end of this block, while the hero's focus is still
        // pending. The StopFocus after it ends that focus, and a character who still held the
        // action would then call into freed memory.
        ActionProbe focus("<action type='FocusAction' targetref='characters_keeper'/>");
        focus.Start();
        ASSERT_EQ(focus.trace, "SS") << "started, and the focus has begun";
        // Unlike the abort of a finished focus, this one leaves the hero looking at his target.
        focus.Action().Stop(true);
    }
    EXPECT_TRUE(m_actions.Hero().IsFocusing()) << "the character keeps looking";
    m_actions.Hero().StopFocus();
    EXPECT_FALSE(m_actions.Hero().IsFocusing());
}

// Without a charref the action means the hero, and its messages then print empty quotes for him.
// Each row traces SD: a character or target that cannot be resolved is logged as an error and does
// not keep the action waiting.
TEST_F(CharacterControl, TurnsUnfocusAndFailuresFinishTheAction)
{
    const struct
    {
        const char* xml;
        const char* error; // empty: none
        const char* trace;
    } cases[] = {
        // The test bodies have no turn control: their turns fail.
        {"<action type='TurnToAction' id='t' targetref='characters_keeper'/>",
         "TurnToAction 't' failed because '' could not turn towards 'characters_keeper'!", "SD"},
        {"<action type='TurnToAction' id='t' targetref='camera'/>",
         "TurnToAction 't' failed because '' could not turn towards 'camera'!", "SD"},
        {"<action type='TurnToAction' id='t' charref='ghost' targetref='camera'/>",
         "TurnToAction 't' failed to make 'ghost' turn towards 'camera' because the character couldn't be "
         "resolved!",
         "SD"},
        {"<action type='TurnToAction' id='t' targetref='nowhere'/>",
         "TurnToAction 't' failed to make '' turn towards 'nowhere' because the target couldn't be resolved!",
         "SD"},
        {"<action type='UnFocusAction' id='u'/>", "", "SD"},
        {"<action type='UnFocusAction' id='u' charref='ghost'/>",
         "UnFocusAction 'u' failed to unfocus 'ghost'!", "SD"},
        {"<action type='EmotionAction' id='e' charref='characters_keeper' emotion='glad'/>",
         "EmotionAction 'e' failed to make 'characters_keeper' seem 'glad'!", "SD"},
    };
    for (const auto& c : cases)
    {
        m_log.Clear();
        ActionProbe probe(c.xml);
        probe.Start();
        EXPECT_EQ(probe.trace, c.trace) << c.xml;
        // On a mismatch the last line logged is printed too, as it usually shows how the text
        // differs.
        if (*c.error)
            EXPECT_TRUE(m_log.Contains(c.error, cl_Logger::LEVEL_ERROR))
                << c.xml << (m_log.Lines().empty() ? "" : m_log.Lines().back().text);
        else
            EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u) << c.xml;
    }
    EXPECT_FALSE(m_actions.Hero().IsFocusing()) << "the unfocus";
}

TEST_F(CharacterControl, ATurnTheCharacterCouldNotMakeIsLoggedAndFinishes)
{
    for (const int result : {ISyncedActionInitiator::RESULT_FAILED, ISyncedActionInitiator::RESULT_ABORTED})
    {
        m_log.Clear();
        ActionProbe turn(
            "<action type='TurnToAction' id='t' charref='characters_keeper' targetref='camera'/>");
        // The report is delivered by hand without a Start, so the trace is a lone D. The interface
        // is reached through the concrete class, and as static_cast checks nothing at run time,
        // the XML above has to stay a TurnToAction.
        static_cast<ISyncedActionInitiator&>(static_cast<cl_TurnToSeqAction&>(turn.Action())).OnDone(result);
        EXPECT_EQ(turn.trace, "D") << result;
        // Both results finish the action, but only a failed turn is logged as an error; an abort
        // is not.
        EXPECT_EQ(m_log.Contains("TurnToAction 't' failed because 'characters_keeper' could not turn towards "
                                 "'camera'!",
                                 cl_Logger::LEVEL_ERROR),
                  result == ISyncedActionInitiator::RESULT_FAILED)
            << result;
    }
}

// A sequence started again while its turn runs: the turn of the run before must neither end the new run's
// turn at once (the character giving it up for the new one) nor finish that turn before it was activated
// (the character giving it up later, here on an abort of all it does).
TEST_F(CharacterControl, ASequenceStartedAgainWaitsForTheTurnOfItsNewRun)
{
    auto made = std::make_unique<cl_TurnControl>();
    cl_TurnControl* turning = made.get();
    ASSERT_TRUE(m_actions.Hero().GetPuppet()->AddControl("turn", std::move(made)));
    m_actions.Hero().SetTurnControl(turning);
    // With turnFirst the sequence begins with the turn, so the second Start asks for a new turn
    // while the old one runs, and the hero gives up the old for the new. Without it the end of
    // 'lead' sets off the turn, so after the second Start the old turn runs on while its action
    // waits for the lead again.
    for (const bool turnFirst : {true, false})
    {
        cl_SequenceAsset sequence;
        auto lead = std::make_unique<DrivenAction>("lead");
        DrivenAction* before = lead.get();
        TiXmlDocument document;
        document.Parse("<action type='TurnToAction' id='t' targetref='characters_keeper'/>");
        std::unique_ptr<cl_SeqAction> read = cl_SequencePool::ActionFromNode(*document.RootElement());
        // The test and the trigger refer to both actions by plain pointers. These stay good after
        // the moves below because the sequence then holds the actions.
        cl_SeqAction* turn = read.get();
        auto trigger = std::make_unique<cl_TimelineActionTrigger>("", cl_TimelineActionTrigger::ON_DONE);
        trigger->AddInput(before);
        trigger->AddOutput(turn);
        sequence.AddAction(std::move(read));
        sequence.AddAction(std::move(lead));
        sequence.AddTrigger(std::move(trigger));
        sequence.SetStartId(turnFirst ? "t" : "lead");
        sequence.Start();
        if (!turnFirst)
            before->End(true);
        ASSERT_EQ(m_actions.Hero().GetActivity(), cl_Character::ACTIVITY_TURNING) << turnFirst;
        sequence.Start();
        if (!turnFirst)
        {
            // The hero gives up the turn of the first run here. Its action has been started anew
            // but not activated, so the report has to pass it by; after that the lead ends and
            // sets off the turn of this run.
            m_actions.Hero().AbortAll();
            EXPECT_FALSE(turn->IsDone()) << "not activated in this run yet";
            before->End(true);
        }
        EXPECT_TRUE(turn->IsActivated()) << turnFirst;
        EXPECT_FALSE(turn->IsDone()) << turnFirst;
        // An Update lets a sequence stop once its work is over. This one has to go on, because the
        // new turn is still running.
        sequence.Update(0.0f);
        EXPECT_FALSE(sequence.IsStopped()) << turnFirst;
        // Ends the turn so that the next round does not begin with the hero still turning.
        m_actions.Hero().AbortAll();
    }
}

// Without temp='true' the emotion has no end: the duration of 3 reaches the face as -1 and the
// fade-out of 0.4 as 0. With it both arrive as written, and since no frame runs before the check,
// the remaining duration is still the full 3. Fade-in and strength are the same in both rows.
TEST_F(CharacterControl, ALastingEmotionHasNoEndAndNoFadeOut)
{
    auto made = std::make_unique<cl_FaceControl>();
    cl_FaceControl* face = made.get();
    ASSERT_TRUE(m_actions.Hero().GetPuppet()->AddControl("face", std::move(made)));
    TiXmlDocument document;
    document.Parse("<facectrl><emotions><emotion name='glad'/></emotions></facectrl>");
    ASSERT_TRUE(face->FromXml(document.RootElement()));
    m_actions.Hero().SetFaceControl(face);
    const struct
    {
        const char* xml;
        float duration;
        float fadeOut;
    } cases[] = {
        {"<action type='EmotionAction' emotion='glad' duration='3' fadein='0.2' fadeout='0.4' "
         "strength='0.7'/>",
         -1.0f, 0.0f},
        {"<action type='EmotionAction' emotion='glad' temp='true' duration='3' fadein='0.2' fadeout='0.4' "
         "strength='0.7'/>",
         3.0f, 0.4f},
    };
    for (const auto& c : cases)
    {
        ActionProbe emotion(c.xml);
        emotion.Start();
        EXPECT_EQ(emotion.trace, "SD");
        EXPECT_EQ(face->GetEmotion(), "glad");
        EXPECT_FLOAT_EQ(face->GetRemainingDuration(), c.duration) << c.xml;
        EXPECT_FLOAT_EQ(face->GetFadeOut(), c.fadeOut) << c.xml;
        EXPECT_FLOAT_EQ(face->GetFadeIn(), 0.2f);
        EXPECT_FLOAT_EQ(face->GetStrength(), 0.7f);
    }
}
