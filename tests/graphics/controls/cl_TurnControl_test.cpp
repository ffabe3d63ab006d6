/*
 * Turns a walker on the spot or out of a walk and checks the clips chosen, the events reported and
 * the direction he faces in the end. Build() makes a new puppet with a control read from a turn
 * table, Turn() asks for a turn toward a point at a given angle, and the world's frames carry it
 * out. Stand turns blend two neighbouring clips of the table, walk turns take the closest entry,
 * and a turn without suitable clips becomes a short morph. Other tests cover a replaced or reset
 * turn and the reading of the table.
 */
#include "graphics/controls/cl_TurnControl.h"

#include "common/XmlParse.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"
#include "support/LogCapture.h"
#include "support/StandInControls.h"
#include "support/WalkWorld.h"

#include <OgreSceneNode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Events = std::vector<std::string>;
using Ogre::Vector3;

const float TURN_FRAME = 1.0f / 20.0f;
// The 360 entry uses the clip of 0 again, so that angles above 270 have an upper neighbour to
// blend with. The walk entry for 0 has no clip, so a walk turn that picks it is a morph.
const char* const STAND_TURNS = R"(<turnctrl>
    <turn type="stand" angle="0" anim="skeletal/turn/stand/0"/>
    <turn type="stand" angle="90" anim="skeletal/turn/stand/90"/>
    <turn type="stand" angle="180" anim="skeletal/turn/stand/180"/>
    <turn type="stand" angle="270" anim="skeletal/turn/stand/270"/>
    <turn type="stand" angle="360" anim="skeletal/turn/stand/0"/>
    <turn type="walk" angle="0" finalFeetPos="0.5"/>
    <turn type="walk" angle="90" anim="skeletal/turn/walk/90" finalFeetPos="0.25"/>
</turnctrl>)";

// A point 100 away from the origin at that angle from +z, measured as turns are: toward -x up to 180.
Vector3 AtAngle(float degrees)
{
    // At 90 degrees the sine is 1 and the cosine 0, which gives (-100, 0, 0). At 270 the point
    // lies at +100 on x.
    const Ogre::Radian angle{Ogre::Degree(degrees)};
    return Vector3(-Ogre::Math::Sin(angle), 0.0f, Ogre::Math::Cos(angle)) * 100.0f;
}

// The angle (degrees, -180 .. 180) the node's facing is turned from +z, toward -x positive.
float Facing(const Ogre::SceneNode& node)
{
    const Vector3 forward = node._getDerivedOrientation().zAxis();
    // The inverse of AtAngle(): a forward of (-1, 0, 0) gives atan2(1, 0), which is 90. Angles
    // above 180 come back negative, so 270 reads as -90.
    return Ogre::Radian(std::atan2(-forward.x, forward.z)).valueDegrees();
}

// The walker with a turn control "turn" that a recording listener hears.
class Turning : public testing::Test
{
protected:
    Turning() { Build(STAND_TURNS); }
    void Build(const char* turns)
    {
        // Cleared first, because assigning the new puppet destroys the old one together with the
        // control this pointed to.
        m_turn = nullptr;
        m_puppet = m_world.MakePuppet();
        auto turn = std::make_unique<cl_TurnControl>();
        m_turn = turn.get();
        m_puppet->AddControl("turn", std::move(turn));
        m_turn->SetListener(&m_listener);
        TiXmlDocument document;
        ParseXml(document, turns, "a turn control");
        EXPECT_TRUE(m_turn->FromXml(document.RootElement()));
        // The 3 degrees are the limit below which a stand turn counts as tiny; the test with 2
        // degrees relies on it.
        m_turn->SetStandTolerances(Ogre::Degree(3.0f).valueRadians(), 5.0f);
        m_listener.m_events.clear();
    }
    void Turn(int type, float degrees, float toleranceDegrees = 0.0f)
    {
        m_turn->SetCallbackPending(true);
        // The tolerance is given in degrees for the tests and handed over in radians; 0 asks for
        // an exact facing.
        m_turn->StartTurn(type, AtAngle(degrees), Ogre::Degree(toleranceDegrees).valueRadians());
    }
    // Frames until the turn is over (at most 5 s); the number run.
    int FinishTurn()
    {
        return m_world.Frames(100, TURN_FRAME, [this] { return !m_turn->IsTurnPending(); });
    }
    // The value the node fades to, not the one it has now, so the choice of clips can be checked
    // before a fade is over.
    float Weight(const char* path) const { return m_puppet->ResolveAnimPath(path)->GetFadeTarget(); }
    cl_PuppetAnimation* Clip(const char* path) const
    {
        return m_puppet->ResolveAnimPath(path)->GetMainAnimation();
    }
    Ogre::SceneNode& Node() const { return *m_puppet->GetSceneNode(); }

    LogCapture m_log;
    WalkWorld m_world;
    std::unique_ptr<cl_ControlledPuppet> m_puppet;
    cl_TurnControl* m_turn = nullptr;
    RecordingControlListener m_listener;
};

TEST_F(Turning, AStandTurnBlendsTheTwoClipsAroundTheAngle)
{
    const char* const stand0 = "skeletal/turn/stand/0";
    const char* const stand90 = "skeletal/turn/stand/90";
    const char* const stand180 = "skeletal/turn/stand/180";
    const char* const stand270 = "skeletal/turn/stand/270";
    // The weight of the upper clip is the share of the way between the two angles. For 315 between
    // 270 and 360 that is 45 / 90 = 0.5, and the 360 entry plays the clip of 0. Past the last pair
    // the share stays at 1, so 300 uses the 180 clip alone. In the row with falling angles,
    // "lower" means earlier in the table: the 270 entry gets all the weight.
    struct Case
    {
        const char* name;
        const char* turns;
        float degrees;
        // Only the clips named here are compared; a row may leave others out.
        std::map<std::string, float> weights;
    } cases[] = {
        {"45: half and half", STAND_TURNS, 45.0f, {{stand0, 0.5f}, {stand90, 0.5f}, {stand180, 0.0f}}},
        {"90: the 90 clip alone", STAND_TURNS, 90.0f, {{stand0, 0.0f}, {stand90, 1.0f}, {stand180, 0.0f}}},
        {"315 between 270 and the full turn", STAND_TURNS, 315.0f, {{stand270, 0.5f}, {stand0, 0.5f}}},
        {"beyond the last pair: held at its end",
         R"(<turnctrl><turn type="stand" angle="0" anim="skeletal/turn/stand/0"/>
            <turn type="stand" angle="90" anim="skeletal/turn/stand/90"/>
            <turn type="stand" angle="180" anim="skeletal/turn/stand/180"/></turnctrl>)",
         300.0f,
         {{stand90, 0.0f}, {stand180, 1.0f}}},
        {"a pair of one angle: the second alone",
         R"(<turnctrl><turn type="stand" angle="0" anim="skeletal/turn/stand/0"/>
            <turn type="stand" angle="90" anim="skeletal/turn/stand/90"/>
            <turn type="stand" angle="90" anim="skeletal/turn/stand/180"/></turnctrl>)",
         135.0f,
         {{stand90, 0.0f}, {stand180, 1.0f}}},
        {"angles falling: the lower entry alone",
         R"(<turnctrl><turn type="stand" angle="270" anim="skeletal/turn/stand/270"/>
            <turn type="stand" angle="90" anim="skeletal/turn/stand/90"/></turnctrl>)",
         45.0f,
         {{stand270, 1.0f}, {stand90, 0.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build(c.turns);
        Turn(cl_TurnControl::TURN_STAND, c.degrees);
        // A frame without time starts the turn and sets the weights, but the body has not moved
        // yet.
        m_world.Frames(1, 0.0f);
        EXPECT_EQ(m_listener.m_events, (Events{"turn 3", "turn 0"}));
        for (const auto& weight : c.weights)
            EXPECT_NEAR(Weight(weight.first.c_str()), weight.second, 1e-4f) << weight.first;
        FinishTurn();
        // Facing() answers within -180 to 180, so 315 is compared as -45. The body reaches the
        // angle asked for even where the clips do not fit it, as with 300 degrees and the 180
        // clip.
        EXPECT_NEAR(Facing(Node()), c.degrees > 180.0f ? c.degrees - 360.0f : c.degrees, 0.5f);
        EXPECT_EQ(m_listener.m_events.back(), "turn 5");
    }
}

TEST_F(Turning, AStandTurnWithoutTwoClipsIsAMorph)
{
    // A blend needs two entries. With none or with one the control does not make do with the
    // single clip, it turns the body directly.
    for (const char* turns :
         {"<turnctrl/>", R"(<turnctrl><turn type="stand" angle="90" anim="skeletal/turn/stand/90"/>
                                                </turnctrl>)"})
    {
        SCOPED_TRACE(turns);
        Build(turns);
        Turn(cl_TurnControl::TURN_STAND, 120.0f);
        // A morph of 0.25 s is 5 frames of 0.05 s; the tolerance allows one frame more or less.
        EXPECT_NEAR(FinishTurn() * TURN_FRAME, 0.25f, 0.06f);
        EXPECT_EQ(m_turn->GetFirstAnimation(), nullptr);
        EXPECT_NEAR(Facing(Node()), 120.0f, 0.01f);
        EXPECT_EQ(m_listener.m_events, (Events{"turn 3", "turn 0", "turn 1", "turn 5"}));
    }
}

TEST_F(Turning, AWalkTurnPlaysTheClosestEntry)
{
    // The entries have no clips, so the final feet position tells which one was chosen. As plain
    // numbers 355 is 5 away from 350 and 355 away from 0, which is the sense of "closer" in the
    // first row. In the last row the 270 entry is taken for a turn of 90: there is no limit to how
    // far the closest entry may be off.
    struct Case
    {
        const char* name;
        const char* turns;
        float degrees;
        float finalFeetPosition;
    } cases[] = {
        {"355 is closer to 350 than to 0",
         R"(<turnctrl><turn type="walk" angle="0" finalFeetPos="0.1"/>
            <turn type="walk" angle="350" finalFeetPos="0.2"/></turnctrl>)",
         355.0f, 0.2f},
        {"of two as close the first",
         R"(<turnctrl><turn type="walk" angle="170" finalFeetPos="0.1"/>
            <turn type="walk" angle="170" finalFeetPos="0.2"/></turnctrl>)",
         180.0f, 0.1f},
        {"stand entries are not walk turns",
         R"(<turnctrl><turn type="stand" angle="90" finalFeetPos="0.3"/>
            <turn type="walk" angle="270" finalFeetPos="0.4"/></turnctrl>)",
         90.0f, 0.4f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build(c.turns);
        Turn(cl_TurnControl::TURN_WALK, c.degrees, 10.0f);
        m_world.Frames(1, 0.0f);
        EXPECT_EQ(m_turn->GetFinalFeetPosition(), c.finalFeetPosition);
        EXPECT_EQ(m_listener.m_events, (Events{"turn 3", "turn 0"})) << "started even without a clip";
    }

    Build(STAND_TURNS);
    // 80 is 10 away from the entry at 90 and 80 away from the one at 0.
    Turn(cl_TurnControl::TURN_WALK, 80.0f, 10.0f);
    m_world.Frames(1, 0.0f);
    EXPECT_EQ(m_turn->GetFirstAnimation(), Clip("skeletal/turn/walk/90"));
    EXPECT_EQ(Weight("skeletal/turn/walk/90"), 1.0f);
    EXPECT_EQ(m_turn->GetFinalFeetPosition(), 0.25f);
    EXPECT_EQ(m_turn->GetFadeTime(), -1.0f) << "a walk turn's clips go with their own fade times";
}

TEST_F(Turning, WhereThereIsLittleRoomAWalkTurnEndsFacingItsPointExactly)
{
    // 5 degrees lie within the 10 tolerated, so in the open the walker may stay at 0. In the
    // narrow and the tight place the tolerance is not used and he ends at 5. The closest walk
    // entry is the one at 0, which has no clip, hence the morph in all three rows.
    struct Case
    {
        EnvironmentType environment;
        float facing; // after a walk turn toward 5 degrees, 10 tolerated
    } cases[] = {{ENVIRONMENT_OPEN, 0.0f}, {ENVIRONMENT_NARROW, 5.0f}, {ENVIRONMENT_TIGHT, 5.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.environment);
        Build(STAND_TURNS);
        // Build() has made a new control, so the environment is set again for every row, and
        // before the turn starts.
        m_turn->SetEnvironmentType(c.environment);
        Turn(cl_TurnControl::TURN_WALK, 5.0f, 10.0f);
        EXPECT_NEAR(FinishTurn() * TURN_FRAME, 0.25f, 0.06f) << "a walk turn without clip is a morph";
        EXPECT_NEAR(Facing(Node()), c.facing, 0.01f);
    }
}

TEST_F(Turning, InATightPlaceAWalkTurnsClipDoesNotTurnTheBody)
{
    // Looks after 10 frames, half a second into the turn. In the open the clip has turned the body
    // by about 40 degrees; in the tight place it must still face straight ahead.
    struct Case
    {
        EnvironmentType environment;
        float facingHalfway;
        float tolerance;
    } cases[] = {{ENVIRONMENT_OPEN, 40.0f, 10.0f}, {ENVIRONMENT_TIGHT, 0.0f, 0.01f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.environment);
        Build(STAND_TURNS);
        m_turn->SetEnvironmentType(c.environment);
        Turn(cl_TurnControl::TURN_WALK, 90.0f, 10.0f);
        m_world.Frames(1, 0.0f);
        m_world.Frames(10, TURN_FRAME);
        EXPECT_NEAR(Facing(Node()), c.facingHalfway, c.tolerance);
    }
    // The clip still carries the walker forward; at the end the node faces the point from where it got.
    FinishTurn();
    const Vector3 toTarget = AtAngle(90.0f) - Node()._getDerivedPosition();
    // The walker has left the origin, so the direction to the point is no longer exactly 90
    // degrees and is worked out from where he stands.
    EXPECT_NEAR(Facing(Node()), Ogre::Radian(std::atan2(-toTarget.x, toTarget.z)).valueDegrees(), 0.01f);
    // He faced +z all the while, so the way the clip carried him shows in z.
    EXPECT_GT(Node()._getDerivedPosition().z, 30.0f);
}

TEST_F(Turning, ATinyStandTurnIsAQuarterSecondMorphWithoutStart)
{
    Turn(cl_TurnControl::TURN_STAND, 2.0f);
    EXPECT_NEAR(FinishTurn() * TURN_FRAME, 0.25f, 0.06f);
    // Compared with the morph of 120 degrees above, the "turn 3" at the front is missing: below
    // the limit of 3 degrees no start is reported.
    EXPECT_EQ(m_listener.m_events, (Events{"turn 0", "turn 1", "turn 5"}));
    EXPECT_NEAR(Facing(Node()), 2.0f, 0.01f) << "closed by the morph";
}

TEST_F(Turning, AStandingTurnThatIsDoneAlreadyEndsWithoutChannels)
{
    Turn(cl_TurnControl::TURN_STAND, 8.0f, 10.0f);
    m_world.Frames(1, TURN_FRAME);
    // 8 degrees are within the 10 tolerated. The turn is over in its first frame, and the "turn 0"
    // and "turn 5" that surround other turns do not appear.
    EXPECT_EQ(m_listener.m_events, Events{"turn 1"});
    EXPECT_FALSE(m_turn->IsTurnPending());
    EXPECT_NEAR(Facing(Node()), 0.0f, 0.01f) << "within the tolerance nothing turns";
}

TEST_F(Turning, ATurnFromAnOriginDrawsTheWalkerThere)
{
    m_turn->SetCallbackPending(true);
    // The second vector is a direction and not a point. Seen from (100, 0, 0) the point (2, 0, 0)
    // would lie toward -x, but the walker ends facing +x. Its length of 2 shows that it need not
    // be a unit vector.
    m_turn->StartTurnFrom(Vector3(100, 0, 0), Vector3(2, 0, 0), 0.0f, 1.0f);
    FinishTurn();
    EXPECT_TRUE(Node()._getDerivedPosition().positionEquals(Vector3(100, 0, 0), 0.01f))
        << Node()._getDerivedPosition();
    EXPECT_NEAR(Facing(Node()), -90.0f, 0.01f) << "facing +x";
    EXPECT_EQ(m_listener.m_events.front(), "turn 3");
}

TEST_F(Turning, ANewTurnReplacesTheRunningOne)
{
    Turn(cl_TurnControl::TURN_STAND, 90.0f);
    m_world.Frames(3, TURN_FRAME);
    m_listener.m_events.clear();
    Turn(cl_TurnControl::TURN_STAND, 270.0f);
    // No frame has run since the request, so the start was reported from within the call.
    EXPECT_EQ(m_listener.m_events, Events{"turn 3"}) << "started at once";
    // Not required to be 1, since the first turn may already have moved the body. With 10 degrees
    // done, for example, 260 would remain, and (260 - 180) / 90 gives 0.89.
    EXPECT_GT(Weight("skeletal/turn/stand/270"), 0.5f);
    EXPECT_EQ(Weight("skeletal/turn/stand/90"), 0.0f);
    // The replaced clip fades out instead of being cut off.
    EXPECT_TRUE(m_puppet->ResolveAnimPath("skeletal/turn/stand/90")->IsFading());
    FinishTurn();
    // The target is a point in the world, so what the first turn already did is not added on top.
    EXPECT_NEAR(Facing(Node()), -90.0f, 0.01f);
}

TEST_F(Turning, AResetDropsTheTurnAtOnce)
{
    Turn(cl_TurnControl::TURN_STAND, 90.0f);
    m_world.Frames(3, TURN_FRAME);
    m_listener.m_events.clear();
    m_puppet->ResetControls();
    EXPECT_EQ(m_listener.m_events, Events{"turn 4"});
    EXPECT_FALSE(m_turn->IsTurnPending());
    EXPECT_EQ(m_turn->GetFirstAnimation(), nullptr);
    // The present value, not the fade target: the reset takes the clip's weight away without a
    // fade.
    EXPECT_EQ(m_puppet->ResolveAnimPath("skeletal/turn/stand/90")->GetValue(), 0.0f);
    EXPECT_EQ(m_turn->GetFadeTime(), 0.2f);
    m_world.Frames(3, TURN_FRAME);
    EXPECT_EQ(m_listener.m_events, Events{"turn 4"}) << "nothing asks again";
}

TEST_F(Turning, TheElementGivesTheTable)
{
    // Two stand entries and one walk entry are usable. The other four are skipped: an unknown
    // type, no type, no angle, and an angle that is not a number. A missing clip does not rule an
    // entry out.
    const char* const element = R"(<turnctrl morphduration="0.5">
        <turn type="stand" angle="90" anim="a" finalFeetPos="0.3"/>
        <turn type="walk" angle="-45" anim="b"/>
        <turn type="jump" angle="10" anim="c"/>
        <turn angle="10" anim="d"/>
        <turn type="stand" anim="e"/>
        <turn type="stand" angle="wide" anim="f"/>
        <turn type="stand" angle="180"/>
    </turnctrl>)";
    TiXmlDocument document;
    ParseXml(document, element, "a turn control");
    m_log.Clear();
    ASSERT_TRUE(m_turn->FromXml(document.RootElement()));
    // Fatal if the size is wrong, because the entries are accessed by index next.
    ASSERT_EQ(m_turn->GetStandTurns().size(), 2u);
    EXPECT_FLOAT_EQ(m_turn->GetStandTurns()[0].angle, Ogre::Math::HALF_PI);
    EXPECT_EQ(m_turn->GetStandTurns()[0].path, "a");
    EXPECT_FLOAT_EQ(m_turn->GetStandTurns()[0].finalFeetPosition, 0.3f);
    EXPECT_EQ(m_turn->GetStandTurns()[1].path, "") << "no anim: none";
    ASSERT_EQ(m_turn->GetWalkTurns().size(), 1u);
    // Angles are stored in radians with their sign; -45 is not turned into 315.
    EXPECT_FLOAT_EQ(m_turn->GetWalkTurns()[0].angle, -Ogre::Math::PI / 4.0f);
    EXPECT_EQ(m_turn->GetWalkTurns()[0].finalFeetPosition, 0.0f);
    EXPECT_EQ(m_turn->GetMorphDuration(), 0.5f);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 4u) << "each entry left out is named";
    EXPECT_TRUE(m_log.Contains("Skipped a turn of the control 'turn' without a number in 'angle'."));

    TiXmlDocument again;
    // Has no entries and a duration that is not a number. The table is emptied all the same, while
    // the duration keeps the 0.5 read before.
    ParseXml(again, R"(<turnctrl morphduration="long"/>)", "a turn control");
    EXPECT_TRUE(m_turn->FromXml(again.RootElement()));
    EXPECT_TRUE(m_turn->GetStandTurns().empty()) << "a new element replaces the table";
    EXPECT_EQ(m_turn->GetMorphDuration(), 0.5f) << "no number keeps it";
    // A missing element is refused with false and is not treated like an empty one.
    EXPECT_FALSE(m_turn->FromXml(nullptr));
}
} // namespace
