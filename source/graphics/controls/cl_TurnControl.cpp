/*
 * Turns a puppet's node toward a point with animation clips, direct rotation of the node, or both.
 * StartTurn and StartTurnFrom store the request; an inactive control asks for activation in
 * OnUpdate and begins in OnActivated, while an active one begins again at once through BeginTurn.
 * The start picks a walk clip, a pair of stand clips or a morph, which is the state with both
 * animation pointers null. OnUpdate then follows GetRemainingTime, steps the node near the end and
 * closes with EndTurn.
 */
#include "graphics/controls/cl_TurnControl.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/controls/IPuppetControlListener.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"

#include <OgreSceneNode.h>
#include <tinyxml.h>

#include <algorithm>

namespace
{
const float TURN_FADE_TIME = 0.2f;
// How long a turn without animation (a morph) takes.
const float MORPH_TIME = 0.25f;
// How fast the animations of a turn that is replaced fade out.
const float REPLACED_FADE = 0.1f;
const float WALK_TURN_FADE = 0.15f;
// A point this far ahead of an origin gives the direction to face from there.
const float DIRECTION_REACH = 100.0f;
} // namespace

cl_TurnControl::cl_TurnControl()
{
    SetFadeTime(TURN_FADE_TIME);
}

bool cl_TurnControl::FromXml(const TiXmlElement* element)
{
    // Emptied before the null check, so a null element leaves no turns: walk and stand turns alike
    // then fall back to a morph.
    m_standTurns.clear();
    m_walkTurns.clear();
    if (!element)
        return false;
    m_morphDuration = NumberAttribute(*element, "morphduration", m_morphDuration);
    for (const TiXmlElement* turn = element->FirstChildElement("turn"); turn;
         turn = turn->NextSiblingElement("turn"))
    {
        const std::string type = AttributeOrEmpty(*turn, "type");
        std::vector<st_TurnEntry>* table =
            type == "walk" ? &m_walkTurns : (type == "stand" ? &m_standTurns : nullptr);
        // An entry gets at most one warning, since the angle is read only for a known type.
        // Accepted entries keep their document order, which the pairing of neighbours in
        // StartStandTurn relies on.
        float degrees = 0.0f;
        if (!table)
            LOG_WARNING("Skipped a turn of the control '%s' whose type is neither 'walk' nor 'stand'.",
                        GetName().c_str());
        else if (!ReadNumber(AttributeOrEmpty(*turn, "angle"), degrees))
            LOG_WARNING("Skipped a turn of the control '%s' without a number in 'angle'.", GetName().c_str());
        else
            table->push_back({Ogre::Degree(degrees).valueRadians(), AttributeOrEmpty(*turn, "anim"),
                              NumberAttribute(*turn, "finalFeetPos", 0.0f)});
    }
    return true;
}

void cl_TurnControl::Reset()
{
    // The weights are cleared while the pointers are still held; once these are null, the clips
    // can no longer be reached from here.
    if (IsActive())
    {
        SetWeight(m_firstAnimation, 0.0f, 0.0f);
        SetWeight(m_secondAnimation, 0.0f, 0.0f);
    }
    cl_PuppetControl::Reset();
    SetFadeTime(TURN_FADE_TIME);
    m_firstAnimation = nullptr;
    m_secondAnimation = nullptr;
    m_elapsed = 0.0f;
    m_duration = 0.0f;
    m_turnPending = false;
    m_originSet = false;
}

bool cl_TurnControl::OnUpdate(float dt)
{
    if (!IsActive())
    {
        if (!m_turnPending)
            return true;
        // A stand turn already within its tolerances ends without activation, and EndTurn then
        // moves nothing. A walk turn always goes on to request activation.
        if (m_turnType != TURN_WALK && IsAlreadyThere())
        {
            EndTurn();
            ReportDone();
            return false;
        }
        if (IsEnabled())
            RequestActivation(PRIORITY, CHANNELS);
        return true;
    }
    m_elapsed += dt;
    const float remaining = GetRemainingTime();
    // The exact comparison works because GetRemainingTime takes a maximum with 0, so time that has
    // run out gives 0 and not a small negative number. The -1 for weights not yet applied also
    // enters this branch, where the clamp makes the fraction 0 and the node stays put.
    if (remaining != 0.0f)
    {
        // In the last moments of the turn the node closes the rest of the angle as the time runs out.
        if (m_morphDuration > remaining)
            StepRotation(std::clamp(dt / remaining, 0.0f, 1.0f));
        return true;
    }
    if (m_firstAnimation && m_firstAnimation->IsFinished() && m_turnType == TURN_STAND &&
        !m_secondAnimation && Deviation(GetTurnAngle(m_target)) < m_startDeviation)
    {
        // A stand turn of one clip repeats until the stand tolerance is met, as long as each round brings
        // the node closer: a clip that overshoots (or cannot play) would repeat for ever.
        StartStandTurn();
        return true;
    }
    // The first clip alone decides the end of a blended turn; a morph has none and ends as soon as
    // its time is up.
    if (!m_firstAnimation || m_firstAnimation->IsFinished())
    {
        EndTurn();
        ReportDone();
        return false;
    }
    // Here no time is left although the first clip has not finished, as when the clips are
    // disabled and GetRemainingTime skips them.
    if (!IsDeactivationRequested())
        return true;
    EndTurn();
    ReportStopped();
    return false;
}

void cl_TurnControl::OnDeactivated()
{
    m_firstAnimation = nullptr;
    m_secondAnimation = nullptr;
}

void cl_TurnControl::OnActivated(const st_ActivationRequest&)
{
    if (m_turnType == TURN_WALK)
        StartAnimatedTurn();
    else if (m_turnType == TURN_STAND)
        StartStandTurn();
}

void cl_TurnControl::StartTurn(int type, const Ogre::Vector3& target, float angleTolerance)
{
    m_turnPending = true;
    m_turnType = type;
    m_target = target;
    m_angleTolerance = angleTolerance;
    // An origin from an earlier StartTurnFrom no longer counts, which also puts the old position
    // tolerance out of use.
    m_originSet = false;
    if (IsActive())
        BeginTurn();
}

void cl_TurnControl::StartTurnFrom(const Ogre::Vector3& origin, const Ogre::Vector3& direction,
                                   float angleTolerance, float positionTolerance)
{
    m_turnType = TURN_STAND;
    m_turnPending = true;
    // The direction may have any length except zero: origin (10, 0, 0) with direction (0, 0, 2)
    // gives the target (10, 0, 100). At this distance, a node standing one unit beside the origin
    // sees the target less than one degree off.
    m_target = origin + direction.normalisedCopy() * DIRECTION_REACH;
    m_originSet = true;
    m_origin = origin;
    m_angleTolerance = angleTolerance;
    m_positionTolerance = positionTolerance;
    if (IsActive())
        BeginTurn();
}

void cl_TurnControl::SetStandTolerances(float angle, float position)
{
    // Both are 0 until set. An angle of 0 is not below a tolerance of 0, so even that goes on to
    // the choice of clips.
    m_standAngleTolerance = angle;
    m_standPositionTolerance = position;
}

void cl_TurnControl::BeginTurn()
{
    SetWeight(m_firstAnimation, 0.0f, REPLACED_FADE);
    SetWeight(m_secondAnimation, 0.0f, REPLACED_FADE);
    m_firstAnimation = nullptr;
    m_secondAnimation = nullptr;
    // If a stand turn is already within its tolerances, nothing is started. Both pointers stay
    // null, and OnUpdate ends the turn like a morph.
    if (m_turnType == TURN_WALK)
        StartAnimatedTurn();
    else if (m_turnType == TURN_STAND && !IsAlreadyThere())
        StartStandTurn();
}

void cl_TurnControl::StartAnimatedTurn()
{
    const float angle = Ogre::Radian(GetTurnAngle(m_target)).valueDegrees();
    cl_PuppetMainAnimation* clip = nullptr;
    // The angle lies between 0 and 360 degrees, so this start value loses to ordinary entries. The
    // comparison is strict, so of two equally close entries the earlier one wins.
    float best = 360.0f;
    for (const st_TurnEntry& entry : m_walkTurns)
    {
        // A plain difference: 355 degrees is closer to an entry at 350 than to one at 0.
        const float difference = Ogre::Radian(entry.angle).valueDegrees() - angle;
        if (std::abs(difference) < std::abs(best))
        {
            best = difference;
            clip = GetMainAnimation(entry.path);
            m_finalFeetPosition = entry.finalFeetPosition;
        }
    }
    m_firstAnimation = clip;
    if (clip)
    {
        m_duration = clip->GetLength();
        m_elapsed = 0.0f;
        SetFadeTime(-1.0f);
        // In a tight place the clip's own turn would swing the body into the walls: only the steering turns.
        if (CheckActive())
            clip->SetApplyRootMotion(true, m_environmentType != ENVIRONMENT_TIGHT, true);
        SetWeight(clip, 1.0f, WALK_TURN_FADE);
        if (CheckActive())
            SetTimeRecursive(&clip->GetOwner(), 0.0f);
    }
    else
        StartMorph();
    if (IsCallbackPending())
        Report(IPuppetControlListener::CODE_STARTED);
}

void cl_TurnControl::StartStandTurn()
{
    const float angle = GetTurnAngle(m_target);
    // Kept for OnUpdate, which repeats a single clip only if it brought the node closer. From 90
    // degrees, a clip that leaves 30 is followed by another round, and if that round still leaves
    // 30, the turn ends.
    m_startDeviation = Deviation(angle);
    if (IsWithinTolerance(angle, m_standAngleTolerance) &&
        (!m_originSet || IsNearOrigin(m_standPositionTolerance)))
    {
        StartMorph();
        return;
    }
    if (m_standTurns.size() < 2)
    {
        // No pair of clips to blend: the node turns by a morph.
        StartMorph();
    }
    else
    {
        const float degrees = Ogre::Radian(angle).valueDegrees();
        // The last pair serves when no neighbours enclose the angle. With entries at 0, 90 and 180
        // degrees, a turn of 200 takes 90 and 180, and the clamped share plays the clip for 180
        // alone.
        size_t pair = m_standTurns.size() - 2;
        for (size_t index = 0; index + 1 < m_standTurns.size(); ++index)
        {
            if (Ogre::Radian(m_standTurns[index].angle).valueDegrees() <= degrees &&
                degrees < Ogre::Radian(m_standTurns[index + 1].angle).valueDegrees())
            {
                pair = index;
                break;
            }
        }
        const st_TurnEntry& low = m_standTurns[pair];
        const st_TurnEntry& high = m_standTurns[pair + 1];
        SetFadeTime(TURN_FADE_TIME);
        // A pair found by the loop always rises; only the last pair can have equal or falling
        // angles. For 120 degrees between 90 and 180 the share is one third: the high clip gets
        // 1/3 and the low clip 2/3. In a falling pair, such as 270 followed by 0, the low clip
        // plays alone.
        if (low.angle <= high.angle)
        {
            // Held within 0 .. 1 beyond the last pair, where a negative weight would disable a clip.
            const float share = high.angle == low.angle
                                    ? 1.0f
                                    : std::clamp((angle - low.angle) / (high.angle - low.angle), 0.0f, 1.0f);
            m_firstAnimation = GetMainAnimation(high.path);
            m_secondAnimation = GetMainAnimation(low.path);
            SetWeight(m_firstAnimation, share, TURN_FADE_TIME);
            SetWeight(m_secondAnimation, 1.0f - share, TURN_FADE_TIME);
        }
        else
        {
            m_firstAnimation = GetMainAnimation(low.path);
            m_secondAnimation = nullptr;
            SetWeight(m_firstAnimation, 1.0f, TURN_FADE_TIME);
        }
        // Both clips restart together, so that the blend mixes matching moments of the two turns.
        for (cl_PuppetAnimation* clip : {m_firstAnimation, m_secondAnimation})
        {
            if (clip && CheckActive())
                SetTimeRecursive(&clip->GetOwner(), 0.0f);
        }
    }
    if (IsCallbackPending())
        Report(IPuppetControlListener::CODE_STARTED);
}

void cl_TurnControl::StartMorph()
{
    m_duration = MORPH_TIME;
    m_elapsed = 0.0f;
    m_firstAnimation = nullptr;
    m_secondAnimation = nullptr;
}

float cl_TurnControl::GetRemainingTime() const
{
    // A morph lasts at least as long as the puppet's fade-outs. At 0.3 s into a morph of 0.25 s
    // with no fade left, the maximum of -0.05 and 0 gives exactly 0.
    if (!m_firstAnimation && !m_secondAnimation)
        return std::max(m_duration - m_elapsed, GetPuppet() ? GetPuppet()->GetFadeOutTime() : 0.0f);
    // A clip whose weight is not yet applied may still be disabled. It would be skipped below, and
    // the resulting 0 could end the turn before it began.
    for (const cl_PuppetAnimation* clip : {m_firstAnimation, m_secondAnimation})
    {
        if (clip && clip->HasWeightChanged())
            return -1.0f;
    }
    float remaining = 0.0f;
    for (const cl_PuppetAnimation* clip : {m_firstAnimation, m_secondAnimation})
    {
        if (clip && clip->IsEnabled())
            remaining = std::max(remaining, clip->GetLength() - clip->GetTimePosition());
    }
    return remaining;
}

float cl_TurnControl::GetTurnAngle(const Ogre::Vector3& target) const
{
    const Ogre::SceneNode* node = GetPuppet() ? GetPuppet()->GetSceneNode() : nullptr;
    if (!node || !m_turnPending)
        return 0.0f;
    const Ogre::Quaternion& orientation = node->_getDerivedOrientation();
    const Ogre::Vector3 up = orientation.yAxis();
    const Ogre::Vector3 right = -orientation.xAxis();
    Ogre::Vector3 direction = target - (m_originSet ? m_origin : node->_getDerivedPosition());
    // Removing the part along the node's up axis keeps the turn level, so a target higher or lower
    // than the node does not tilt it.
    direction = (direction - up * direction.dotProduct(up)).normalisedCopy();
    Ogre::Radian angle;
    Ogre::Vector3 axis;
    orientation.zAxis().getRotationTo(direction, Ogre::Vector3::ZERO).ToAngleAxis(angle, axis);
    // The rotation's angle does not tell the side, so the sign along the right axis does. A target
    // 90 degrees toward +x comes out as 270, and one straight ahead stays at 0.
    if (angle.valueRadians() > 0.0f && direction.dotProduct(right) < 0.0f)
        return Ogre::Math::TWO_PI - angle.valueRadians();
    return angle.valueRadians();
}

float cl_TurnControl::Deviation(float angle)
{
    // Both 30 and 330 degrees give 30, so left and right turns compare alike.
    return std::min(angle, Ogre::Math::TWO_PI - angle);
}

bool cl_TurnControl::IsWithinTolerance(float angle, float tolerance) const
{
    if (!m_turnPending)
        return true;
    // Where there is little room a walk turn always ends facing the path exactly.
    if (m_turnType == TURN_WALK && m_environmentType != ENVIRONMENT_OPEN)
        return false;
    // The accepted range wraps round zero: a tolerance of 0.1 accepts angles below 0.1 and from
    // about 6.183 up to 2 pi.
    return (angle >= 0.0f && angle < tolerance) ||
           (angle >= Ogre::Math::TWO_PI - tolerance && angle <= Ogre::Math::TWO_PI);
}

bool cl_TurnControl::IsNearOrigin(float distance) const
{
    const Ogre::SceneNode* node = GetPuppet() ? GetPuppet()->GetSceneNode() : nullptr;
    return !m_originSet || !node || m_origin.distance(node->_getDerivedPosition()) < distance;
}

bool cl_TurnControl::IsAlreadyThere() const
{
    return IsWithinTolerance(GetTurnAngle(m_target), m_angleTolerance) && IsNearOrigin(m_positionTolerance);
}

// Measured from the node's own position, whereas GetTurnAngle measures from the origin if one is
// set. The two agree once the node stands on the origin. Needs a puppet with a scene node.
Ogre::Quaternion cl_TurnControl::RotationToTarget() const
{
    const Ogre::SceneNode& node = *GetPuppet()->GetSceneNode();
    const Ogre::Quaternion& orientation = node._getDerivedOrientation();
    const Ogre::Vector3 up = orientation.yAxis();
    Ogre::Vector3 direction = m_target - node._getDerivedPosition();
    direction = (direction - up * direction.dotProduct(up)).normalisedCopy();
    return orientation.zAxis().getRotationTo(direction, Ogre::Vector3::ZERO);
}

// The fraction applies to what is left, not to the whole turn. In a 0.25 s morph with steps of
// 0.05 s, the fractions are 1/4, 1/3, 1/2 and 1, so 40 degrees shrink evenly to 30, 20, 10 and 0,
// unless the tolerance is met sooner.
void cl_TurnControl::StepRotation(float fraction)
{
    if (fraction == 0.0f)
        return;
    Ogre::SceneNode& node = *GetPuppet()->GetSceneNode();
    if (!IsWithinTolerance(GetTurnAngle(m_target), m_angleTolerance))
    {
        Ogre::Radian angle;
        Ogre::Vector3 axis;
        RotationToTarget().ToAngleAxis(angle, axis);
        // Takes the shorter way round: 350 degrees about the axis become -10.
        if (angle.valueRadians() > Ogre::Math::PI)
            angle -= Ogre::Radian(Ogre::Math::TWO_PI);
        node.rotate(axis, angle * fraction, Ogre::Node::TS_WORLD);
    }
    if (!IsNearOrigin(m_positionTolerance))
        node.translate((m_origin - node._getDerivedPosition()) * fraction, Ogre::Node::TS_WORLD);
}

void cl_TurnControl::FinishTurn()
{
    Ogre::SceneNode& node = *GetPuppet()->GetSceneNode();
    // The move comes before the rotation because RotationToTarget looks from where the node
    // stands; turned first, the node would no longer face the target after being moved.
    if (m_originSet && m_origin.distance(node._getDerivedPosition()) >= m_positionTolerance)
        node.translate(m_origin - node._getDerivedPosition(), Ogre::Node::TS_WORLD);
    if (!IsWithinTolerance(GetTurnAngle(m_target), m_angleTolerance))
        node.rotate(RotationToTarget(), Ogre::Node::TS_WORLD);
}

void cl_TurnControl::EndTurn()
{
    // Has to run while the turn is still pending. Without a pending turn GetTurnAngle returns 0
    // and IsWithinTolerance is true, so the final rotation would be skipped.
    FinishTurn();
    m_turnPending = false;
}
