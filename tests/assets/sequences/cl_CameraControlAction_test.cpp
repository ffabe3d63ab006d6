/*
 * Runs camera, curtain, speech position, eye sweep and visual state actions one at a time in a
 * small staged world and compares what they leave on the camera, the curtain and the characters.
 * An ActionProbe builds the action from its XML, starts it and steps it by frames, while its trace
 * gathers a letter per event: S for the start, D for the finish, A in place of D after some skips.
 * The world belongs to the fixture, so the rows of a table share it and begin from what the row
 * before left, unless the loop sets it back.
 */
#include "assets/sequences/cl_CameraControlAction.h"

#include "common/cl_Logger.h"
#include "graphics/characters/cl_Character.h"
#include "support/ActionProbe.h"
#include "support/ActionWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class Staging : public testing::Test
{
protected:
    const cl_Shot& Shot() const { return m_actions.world.camera.GetCurrentShot(); }

    ActionWorld m_actions;
    // Refers into m_actions and so has to be declared after it: members are initialised in the
    // order of their declaration.
    LogCapture& m_log = m_actions.world.assets.log;
};
} // namespace

// Half of the 2 s is 0.5 on a straight line: x 50, zoom 1 + 2 * 0.5 = 2, rotation 45. easeInQuad
// turns 0.5 into 0.25, so x is 25; easeOutQuad turns it into 0.75, so the zoom is 1 + 2 * 0.75 =
// 2.5. 'bounceless' gives the same 45 as no tween at all.
TEST_F(Staging, TheCameraMovesAlongItsCurvesAndEndsOnTheTargetShot)
{
    // From "room" (x 0, zoom 1, rotation 0) to "door" (x 100, zoom 3, rotation 90) in 2 s.
    const struct
    {
        const char* tweens;
        float x;
        float zoom;
        float rotation;
    } cases[] = {
        {"", 50.0f, 2.0f, 45.0f},
        {" focustween='easeInQuad' zoomtween='easeOutQuad' rotationtween='bounceless'", 25.0f, 2.5f, 45.0f},
    };
    for (const auto& c : cases)
    {
        ActionProbe move(
            std::string("<action type='CameraControlAction' shot1='room' shot2='door' duration='2'") +
            c.tweens + "/>");
        move.Start();
        // The first row leaves the camera on the door, so x 0 in the second shows that Start
        // itself puts it on shot1.
        EXPECT_FLOAT_EQ(Shot().position.x, 0.0f) << c.tweens;
        move.Frames(10, 0.1f);
        // Ten steps of 0.1f need not add up to exactly 1 s, hence the tolerances.
        EXPECT_NEAR(Shot().position.x, c.x, 0.01f) << c.tweens;
        EXPECT_NEAR(Shot().zoom, c.zoom, 0.001f) << c.tweens;
        EXPECT_NEAR(Shot().rotation, c.rotation, 0.01f) << c.tweens;
        EXPECT_EQ(move.trace, "S");
        move.Frames(10, 0.1f);
        EXPECT_EQ(move.trace, "SD");
        EXPECT_EQ(m_actions.world.camera.GetStaticShotName(), "door");
        EXPECT_FLOAT_EQ(Shot().position.x, 100.0f);
    }
}

TEST_F(Staging, AMovingTargetShotIsFollowed)
{
    ActionProbe move("<action type='CameraControlAction' shot1='room' shot2='door' duration='2'/>");
    move.Start();
    move.Frames(5, 0.1f);
    // Adding 'door' again moves the target from x 100 to x 200 in mid-move. After 0.6 s of 2 s x
    // is 0.3 * 200 = 60; an action that kept the target of its start would stand at 30.
    m_actions.world.camera.AddShot("door", Ogre::Vector3(200, 0, 0), 3.0f, 90.0f, "default");
    move.Frames(1, 0.1f);
    EXPECT_NEAR(Shot().position.x, 60.0f, 0.01f) << "0.3 of the way to the shot where it is now";
}

// A missing or negative duration cuts to shot2 within Start, while a missing shot1 or shot2 leaves
// the camera where it was. No row needs a frame to finish.
TEST_F(Staging, ACameraMoveWithoutDurationOrShotsEndsInItsStart)
{
    const struct
    {
        const char* attributes;
        const char* shot; // the static shot afterwards
    } cases[] = {
        {"shot1='room' shot2='door'", "door"},
        {"shot1='room' shot2='door' duration='-1'", "door"},
        {"shot2='door' duration='2'", "room"},
        {"shot1='room' duration='2'", "room"},
    };
    for (const auto& c : cases)
    {
        // The first two rows leave the camera on the door; without this step the last two would
        // find 'door' instead of 'room'.
        m_actions.world.camera.ActivateShot("room");
        ActionProbe move(std::string("<action type='CameraControlAction' ") + c.attributes + "/>");
        move.Start();
        EXPECT_EQ(move.trace, "SD") << c.attributes;
        EXPECT_EQ(m_actions.world.camera.GetStaticShotName(), c.shot) << c.attributes;
    }
}

TEST_F(Staging, OnlyASkippableCameraMoveJumpsOnASkip)
{
    const struct
    {
        const char* skip;
        const char* trace;
        float x;
    } cases[] = {
        {"true", "SA", 100.0f},
        {"false", "S", 25.0f},
    };
    for (const auto& c : cases)
    {
        ActionProbe move(
            std::string("<action type='CameraControlAction' shot1='room' shot2='door' duration='2' "
                        "skip='") +
            c.skip + "'/>");
        move.Start();
        move.Frames(5, 0.1f);
        // After 0.5 s of 2 s x is 25. A skippable move jumps to its end at x 100; the other one
        // ignores the call, stays at 25 and has not ended.
        move.Action().Skip();
        EXPECT_EQ(move.trace, c.trace) << c.skip;
        EXPECT_NEAR(Shot().position.x, c.x, 0.01f) << c.skip;
    }
}

TEST_F(Staging, CurtainFadesEndWithTheCurtainAndASkipLeavesItsEndState)
{
    cl_Curtain& curtain = *m_actions.world.scenes.GetCurtain();
    const struct
    {
        const char* type;
        bool black;
        const char* skipped;
    } cases[] = {
        {"FadeToBlackAction", true, "A"},
        {"FadeFromBlackAction", false, "D"},
    };
    for (const auto& c : cases)
    {
        ActionProbe fade(std::string("<action type='") + c.type + "' duration='0'/>");
        fade.Start();
        EXPECT_EQ(fade.trace, "SD") << c.type;
        EXPECT_EQ(curtain.IsBlack(), c.black) << c.type;

        // The fade above already brought the curtain to its end state, so it is set to the
        // opposite here; otherwise IsBlack would match even if the skip did nothing.
        curtain.EndFade(!c.black);
        ActionProbe skipped(std::string("<action type='") + c.type + "' duration='1'/>");
        // The action is skipped without having been started, which is why neither trace holds an
        // S.
        skipped.Action().Skip();
        EXPECT_EQ(skipped.trace, c.skipped) << c.type;
        EXPECT_EQ(curtain.IsBlack(), c.black) << c.type;
    }
}

// An abort or a second start leaves a curtain fade running; when it ends (or a later fade does) the action,
// of the new run or none, must not finish (nor set off the actions after it).
TEST_F(Staging, ACurtainFadeOfARunBeforeDoesNotEndTheNextRun)
{
    cl_Curtain& curtain = *m_actions.world.scenes.GetCurtain();
    for (const bool aborted : {true, false})
    {
        // The round before ends with a black curtain.
        curtain.EndFade(false);
        ActionProbe fade("<action type='FadeToBlackAction' duration='1'/>");
        fade.Start();
        if (aborted)
            fade.Action().Stop(true);
        fade.Action().Reset();
        // This fade has no length and ends at once. If the action still listened to the curtain
        // after its Reset, it would finish here and a D would follow the S.
        curtain.FadeToBlack(0.0f);
        EXPECT_FALSE(fade.IsDone()) << aborted;
        EXPECT_EQ(fade.trace, "S") << aborted;
    }
}

TEST_F(Staging, SubtitlePlacesEyeSweepsAndVisualStates)
{
    cl_Character& hero = m_actions.Hero();
    ActionProbe absolute(
        "<action type='SpeachPositionAction' offsettype='absolute' offsetX='0.25' offsetY='0.75'/>");
    absolute.Start();
    EXPECT_EQ(hero.GetSpeechPositionMode(), 2);
    EXPECT_FLOAT_EQ(hero.GetSpeechOffsetY(), 0.75f);
    // The type is compared with its case, so 'Relative' is unknown. The mode stays at the 2 set
    // above, yet the offset of the same element is still applied.
    ActionProbe unknown("<action type='SpeachPositionAction' offsettype='Relative' offsetX='0.5'/>");
    unknown.Start();
    EXPECT_EQ(hero.GetSpeechPositionMode(), 2) << "an unknown type keeps the mode";
    EXPECT_FLOAT_EQ(hero.GetSpeechOffsetX(), 0.5f);
    EXPECT_TRUE(m_log.Contains("SpeachPositionAction '' keeps the speech position mode of 'avatar': unknown "
                               "offsettype 'Relative'.",
                               cl_Logger::LEVEL_WARNING));
    ActionProbe relative(
        "<action type='SpeachPositionAction' charref='characters_keeper' offsettype='relative'/>");
    relative.Start();
    EXPECT_EQ(m_actions.Keeper().GetSpeechPositionMode(), 1);

    ActionProbe sweep("<action type='EyeSweepAction' eyesweepangle='12'/>");
    sweep.Start();
    EXPECT_FLOAT_EQ(hero.GetEyeSweepAngle(), 12.0f);

    m_log.Clear();
    // The log calls this action SetVisualStateAction, unlike its type in the XML. A target that
    // cannot be found is an error but still finishes the action.
    ActionProbe state("<action type='VisualStateAction' id='v' assetid='ghost' visualstate='open'/>");
    state.Start();
    EXPECT_EQ(state.trace, "SD");
    EXPECT_TRUE(
        m_log.Contains("SetVisualStateAction 'v' could not find an asset, character or item called 'ghost'!",
                       cl_Logger::LEVEL_ERROR));
}
