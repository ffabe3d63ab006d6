/*
 * Turns a puppet's head toward a target at a limited speed and points the eyes at it with small
 * random glances added. FromXml names the bones and their limits, OnActivated takes hold of them
 * and SetTarget gives the aim; OnUpdate then steps the head, the glance and the eyes in that
 * order. StepHead comes first because it sets m_outOfReach, which stops the eyes, and
 * m_remainingHeadAngle, which tells when the control is finished. Without a target the head turns
 * back to rest, and OnUpdate answers false once it is there. A control without a head bone moves
 * nothing, even if it has eye bones.
 */
#include "graphics/controls/cl_FocusTargetControl.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/controls/cl_Constraint.h"
#include "graphics/controls/cl_ConstraintEx.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_ManualBone.h"
#include "platform/GameRand.h"

#include <OgreBone.h>
#include <OgreMath.h>
#include <OgreSceneNode.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
using Ogre::Quaternion;
using Ogre::Vector3;

// How far the head may pass its constraint: at rest, turned, and before the target counts as out of reach.
const float REST_FACTOR = 1.2f;
const float TURNED_FACTOR = 1.4f;
const float REACH_FACTOR = 1.75f;
// The head's speed in degrees per second: SLOWEST near the goal, SLOWEST + FASTER from 90 degrees away.
const float SLOWEST = 45.0f;
const float FASTER = 155.0f;
// A new glance is reached in this many seconds.
const float GLANCE_TIME = 0.3f;
const float FOCUSED_DEGREES = 5.0f;
// The widest a rotation turns the shorter way: a limit of this many degrees leaves every rotation alone.
const float WIDEST_DEGREES = 180.0f;

// The head's frame in the look-at: its local -z looks ahead and its local +x points up.
const Quaternion HEAD_REFERENCE =
    Quaternion(Ogre::Degree(90), Vector3::UNIT_Z) * Quaternion(Ogre::Degree(-90), Vector3::UNIT_X);

// Degrees of the rotation the shorter way round.
float AngleDegrees(const Quaternion& rotation)
{
    // q and -q are the same rotation, so the sign of w is dropped: w = -0.707 gives 90 degrees,
    // not 270. The cap at 1 keeps a rounding excess from making acos return NaN.
    return Ogre::Radian(2.0f * std::acos(std::min(1.0f, std::fabs(rotation.w)))).valueDegrees();
}

// The number of the attribute when it is there and not empty.
bool NumberOf(const TiXmlElement& element, const char* name, float& number)
{
    return ReadNumber(AttributeOrEmpty(element, name), number);
}
} // namespace

cl_FocusTargetControl::cl_FocusTargetControl() = default;

// Defined here, where cl_ManualBone and the constraints are complete types, as the unique_ptr
// members need in order to delete them.
cl_FocusTargetControl::~cl_FocusTargetControl() = default;

void cl_FocusTargetControl::SaveToXml(TiXmlElement& element) const
{
    cl_PuppetControl::SaveToXml(element);
    element.SetAttribute("focused", !m_hasTarget ? "false" : IsFocused() ? "true" : "trying");
}

bool cl_FocusTargetControl::FromXml(const TiXmlElement* element)
{
    if (!element)
        return false;
    ReadBone(element->FirstChildElement("headbone"), m_headBone, m_headConstraint);
    ReadBone(element->FirstChildElement("lefteyebone"), m_leftEyeBone, m_leftEyeConstraint);
    ReadBone(element->FirstChildElement("righteyebone"), m_rightEyeBone, m_rightEyeConstraint);
    return true;
}

void cl_FocusTargetControl::ReadBone(const TiXmlElement* element, std::unique_ptr<cl_ManualBone>& bone,
                                     std::unique_ptr<IConstraint>& constraint)
{
    bone.reset();
    constraint.reset();
    if (!element)
        return;
    std::string name = AttributeOrEmpty(*element, "boneref");
    if (name.empty() && element->GetText())
        name = element->GetText();
    if (name.empty())
        return;
    bone = std::make_unique<cl_ManualBone>(name, AttributeOrEmpty(*element, "slave"));
    // Without a puppet the name cannot be checked yet; the bone is kept, and Attach looks it up on
    // activation.
    if (GetPuppet() && !bone->FindBone(*GetPuppet()))
    {
        LOG_ERROR("The focus control '%s' of '%s' has no bone '%s' with a parent; it does without.",
                  GetName().c_str(), GetPuppet()->GetName().c_str(), name.c_str());
        bone.reset();
        return;
    }
    const TiXmlElement* limits = element->FirstChildElement("constraint");
    float maxAngle = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float up = 0.0f;
    float down = 0.0f;
    if (!limits)
        return;
    // A maxangle takes precedence over the four sides, which count only when all four are numbers;
    // otherwise the bone goes without a constraint.
    if (ReadMaxAngle(*limits, name, maxAngle))
        constraint = std::make_unique<cl_Constraint>(maxAngle);
    else if (NumberOf(*limits, "left", left) && NumberOf(*limits, "right", right) &&
             NumberOf(*limits, "up", up) && NumberOf(*limits, "down", down))
        constraint = std::make_unique<cl_ConstraintEx>(right, left, up, down);
}

// A maxangle of "-5" gives 0, "inf" and "nan" give 180, and an empty text gives false, which sends
// ReadBone on to the four sides.
bool cl_FocusTargetControl::ReadMaxAngle(const TiXmlElement& limits, const std::string& bone,
                                         float& maxAngle) const
{
    const std::string text = AttributeOrEmpty(limits, "maxangle");
    if (ReadNumber(text, maxAngle) && maxAngle >= 0.0f)
        return true;
    // The number reader refuses what is not finite; strtod still tells infinities and "nan" from no number.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return false;
    // Below 0 no angle could be met; beyond a float's range, or "nan", nothing is limited.
    maxAngle = value < 0.0 ? 0.0f : WIDEST_DEGREES;
    LOG_WARNING("The focus control '%s' of '%s' limits the bone '%s' to the maxangle '%s'; it takes %g "
                "degrees.",
                GetName().c_str(), GetPuppet() ? GetPuppet()->GetName().c_str() : "", bone.c_str(),
                text.c_str(), static_cast<double>(maxAngle));
    return true;
}

void cl_FocusTargetControl::Attach(std::unique_ptr<cl_ManualBone>& bone, bool head)
{
    if (!bone || !GetPuppet() || bone->Attach(*GetPuppet(), head))
        return;
    LOG_ERROR("The focus control '%s' of '%s' has no bone '%s' with a parent; it does without.",
              GetName().c_str(), GetPuppet()->GetName().c_str(), bone->GetBoneName().c_str());
    // Later steps pass over a null bone, so the rest of the control works on without it.
    bone.reset();
}

void cl_FocusTargetControl::Reset()
{
    cl_PuppetControl::Reset();
    m_headGoal = Quaternion::IDENTITY;
    m_hasTarget = false;
    OnDeactivated();
}

void cl_FocusTargetControl::OnAttached(cl_ControlledPuppet&)
{
    // Covers a control that is already active when it gets a puppet: the bones it holds are
    // attached anew to that puppet. OnActivated handles the opposite case, bones not yet held.
    if (!IsActive())
        return;
    if (m_headBone && m_headBone->Holds())
        Attach(m_headBone, true);
    for (std::unique_ptr<cl_ManualBone>* eye : {&m_leftEyeBone, &m_rightEyeBone})
    {
        if (*eye && (*eye)->Holds())
            Attach(*eye, false);
    }
}

void cl_FocusTargetControl::OnActivated(const st_ActivationRequest&)
{
    // The head may still be held from an earlier activation, since OnDeactivated releases only the
    // eyes.
    if (m_headBone && !m_headBone->Holds())
        Attach(m_headBone, true);
    for (std::unique_ptr<cl_ManualBone>* eye : {&m_leftEyeBone, &m_rightEyeBone})
    {
        if (*eye && !(*eye)->Holds())
            Attach(*eye, false);
    }
}

void cl_FocusTargetControl::OnDeactivated()
{
    for (cl_ManualBone* eye : {m_leftEyeBone.get(), m_rightEyeBone.get()})
    {
        if (eye)
            eye->Release();
    }
}

bool cl_FocusTargetControl::OnUpdate(float dt)
{
    if (!m_headBone)
    {
        m_remainingHeadAngle = 0.0f;
        return false;
    }
    // Comes before the activity check so that a head left turned by a reset still goes home while
    // the control is inactive.
    StepHead(dt);
    if (!IsActive())
    {
        if (m_hasTarget && IsEnabled())
            RequestActivation(PRIORITY, CHANNELS);
        return true;
    }
    // The target is dropped at once, but the channels are kept until the head is home, so a
    // stronger control may have to wait several frames.
    if (IsDeactivationRequested())
    {
        m_hasTarget = false;
        ReportStopped();
    }
    // The exact comparison works because StepHead's last step sets the identity itself, whose w of
    // 1 gives an angle of exactly 0.
    if (!m_hasTarget && m_remainingHeadAngle == 0.0f)
    {
        ReportDone();
        return false;
    }
    StepGlance(dt);
    StepEye(m_leftEyeBone.get(), m_leftEyeConstraint.get());
    StepEye(m_rightEyeBone.get(), m_rightEyeConstraint.get());
    return true;
}

void cl_FocusTargetControl::SetTarget(const Vector3& position)
{
    m_targetPosition = position;
    m_hasTarget = true;
    m_outOfReach = false;
}

Vector3 cl_FocusTargetControl::GetTargetPosition() const
{
    return m_hasTarget ? m_targetPosition : Vector3::ZERO;
}

bool cl_FocusTargetControl::IsFocused() const
{
    if (!m_hasTarget || !m_headBone || !m_headBone->GetBone() || !GetPuppet())
        return false;
    const Ogre::Bone& head = *m_headBone->GetBone();
    const Vector3 facing = WorldOrientation(head) * Vector3::NEGATIVE_UNIT_Z;
    const Vector3 toTarget = m_targetPosition - WorldPosition(head);
    return facing.angleBetween(toTarget).valueDegrees() < FOCUSED_DEGREES;
}

Vector3 cl_FocusTargetControl::WorldPosition(const Ogre::Bone& bone) const
{
    return GetPuppet()->GetSceneNode()->_getDerivedPosition() + bone._getDerivedPosition();
}

Quaternion cl_FocusTargetControl::WorldOrientation(const Ogre::Bone& bone) const
{
    return GetPuppet()->GetSceneNode()->_getDerivedOrientation() * bone._getDerivedOrientation();
}

// Works in a frame whose x axis looks ahead and whose y axis points up; reference converts the
// bone's own axes to it. The frame first turns about its y axis until x lies below or above the
// target, then tilts about its z axis to meet it, so no roll is added. With f at identity and d =
// (0, 3, -4), that is a turn of 90 degrees and a tilt of about 37.
Quaternion cl_FocusTargetControl::LookAt(const Vector3& position, const Vector3& target,
                                         const Quaternion& frame, const Quaternion& reference)
{
    const Quaternion f = frame * reference.Inverse();
    const Vector3 d = target - position;
    Vector3 p = d - f.yAxis() * d.dotProduct(f.yAxis());
    p.normalise();
    // The second argument is the axis to turn about when the target lies exactly behind.
    const Quaternion g = f.xAxis().getRotationTo(p, Vector3::UNIT_Y) * f;
    const Vector3 p2 = d - g.zAxis() * d.dotProduct(g.zAxis());
    const Quaternion h = g.xAxis().getRotationTo(p2, Vector3::UNIT_Z) * g;
    return h * reference;
}

void cl_FocusTargetControl::StepHead(float dt)
{
    if (!m_headBone->Holds() || !GetPuppet())
        return;
    Ogre::Bone& named = *m_headBone->GetBone();
    Ogre::Bone& controlled = *m_headBone->GetPartner();
    // Read before the reset below, as the step starts from the present turn. The goal, in
    // contrast, is worked out from the rest pose, or last frame's turn would be counted in it.
    const Quaternion q0 = controlled.getOrientation();
    const bool atRest = q0 == controlled.getInitialOrientation();
    controlled.reset();
    named.needUpdate(true);
    Quaternion goal = Quaternion::IDENTITY;
    if (m_hasTarget)
    {
        const Quaternion look =
            LookAt(WorldPosition(named), m_targetPosition, WorldOrientation(named), HEAD_REFERENCE);
        // Solves W * goal * n = look, with W the controlled bone's world orientation after its
        // reset and n the named bone's local orientation.
        goal = WorldOrientation(controlled).Inverse() * look * named.getOrientation().Inverse();
        // A target on the bone itself gives no direction to look in.
        if (goal.isNaN())
            goal = Quaternion::IDENTITY;
        m_outOfReach = false;
        if (m_headConstraint)
        {
            // With a maxangle of 40, a goal past 70 degrees sends the head home; a goal of 60 is
            // cut to 48 for a head at rest and to 56 for one already turned.
            if (m_headConstraint->Limit(goal, REACH_FACTOR))
            {
                // Beyond reach the head goes back and the eyes stop following.
                goal = Quaternion::IDENTITY;
                m_outOfReach = true;
            }
            else
                m_headConstraint->Limit(goal, atRest ? REST_FACTOR : TURNED_FACTOR);
        }
    }
    m_headGoal = goal;
    const float theta = AngleDegrees(q0.Inverse() * goal);
    // At 45 degrees from the goal the speed is 45 + 155 * 0.5 = 122.5 degrees per second; from 90
    // degrees on it is 200.
    m_headSpeed = SLOWEST + FASTER * std::min(theta, 90.0f) / 90.0f;
    const float step = m_headSpeed * dt;
    // In a pass with dt 0 the step is 0 and the head stays put. The test also keeps theta above 0
    // for the division.
    if (step < theta)
        goal = Quaternion::Slerp(step / theta, q0, goal, true);
    controlled.setOrientation(goal);
    // The turn away from rest, not the distance left to m_headGoal.
    m_remainingHeadAngle = Ogre::Degree(AngleDegrees(goal)).valueRadians();
}

void cl_FocusTargetControl::StepGlance(float dt)
{
    m_glanceTimer += dt;
    if (m_glanceTimer <= m_glanceInterval)
        return;
    m_glanceTimer = 0.0f;
    // Gives 0.3 to 0.795 seconds, never less than GLANCE_TIME, so one glance is fully reached
    // before the next is drawn.
    m_glanceInterval = 0.3f + static_cast<float>(platform::GameRand() % 100) / 200.0f;
    m_previousGlance = m_currentGlance;
    const float amplitude = std::max(m_glanceAmplitude, 0.0f);
    // The axis lies at a random angle in the y-z plane, at right angles to the eye's forward x
    // axis, so the gaze moves off by the full amplitude without rolling.
    const Vector3 axis =
        Quaternion(Ogre::Radian(Ogre::Math::UnitRandom() * Ogre::Math::TWO_PI), Vector3::UNIT_X) *
        Vector3::UNIT_Z;
    m_currentGlance = Quaternion(Ogre::Degree(amplitude), axis);
}

void cl_FocusTargetControl::StepEye(cl_ManualBone* eye, const IConstraint* constraint)
{
    if (!eye || !eye->Holds())
        return;
    Ogre::Bone& named = *eye->GetBone();
    Ogre::Bone& partner = *eye->GetPartner();
    // Starts from the rest pose in each pass, so turns do not add up; with no target, or one out
    // of reach, the eye simply stays there.
    named.reset();
    named.needUpdate(true);
    partner.needUpdate(true);
    if (!m_hasTarget || m_outOfReach)
        return;
    const Quaternion r0 = named.getOrientation();
    const Quaternion look =
        LookAt(WorldPosition(named), m_targetPosition, WorldOrientation(named), Quaternion::IDENTITY);
    Quaternion toTarget = WorldOrientation(partner).Inverse() * look * r0.Inverse();
    toTarget.normalise();
    Quaternion glance = Quaternion::Slerp(std::min(1.0f, std::max(0.0f, m_glanceTimer / GLANCE_TIME)),
                                          m_previousGlance, m_currentGlance);
    glance.normalise();
    // The glance is meant in the eye's own frame; wrapping it in r0 carries it over to the
    // partner's, where toTarget and the limits apply.
    Quaternion relative = toTarget * r0 * glance * r0.Inverse();
    if (relative.isNaN())
        return;
    // Limited after the glance is added, so that a glance cannot push the eye past its range;
    // unlike the head, the eye gets no slack.
    if (constraint)
        constraint->Limit(relative, 1.0f);
    named.setOrientation(relative * r0);
}
