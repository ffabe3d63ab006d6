/*
 * Walks a puppet along a path of points by blending walk, turn and run cycles and by turning its
 * scene node. SetPath stores the path and asks for activation; once active, each OnUpdate runs
 * UpdateMovement, which drops passed waypoints, puts the node on the ground, chooses the gait and
 * corrects the facing, in that order. An empty path is the sign that the walk is over, and
 * OnUpdate then reports and ends the control. The path length and the cached closest point derive
 * from the path, so whatever edits the path must call OnPathChanged afterwards.
 */
#include "graphics/controls/cl_MovementControl.h"

#include "common/LogCall.h"
#include "common/XmlNumbers.h"
#include "common/cl_GameTime.h"
#include "graphics/controls/IPuppetControlListener.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"

#include <OgrePlane.h>
#include <OgreRay.h>
#include <OgreSceneNode.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace
{
// The paths of the control's nodes, by cl_MovementControl::Node. The walk node is the parent of the walk
// cycles, which start in one phase.
const char* const NODE_PATHS[] = {"skeletal/walk/loop",      "skeletal/walk/loop/straight_fast",
                                  "skeletal/walk/loop/left", "skeletal/walk/loop/right",
                                  "skeletal/walk/run",       "skeletal/walk/run/run"};

const float FADE_TIME = 0.5f;
const float LOOK_AHEAD = 60.0f;
// A waypoint counts as passed once the closest path point leaves the first segment by this factor.
const float ON_SEGMENT = 1.01f;
// A turn this sharp (of -1 .. 1) keeps a walk from breaking into a run.
const float MAX_RUN_TURN = 0.3f;
const float RUN_FADE = 0.2f;
const float WALK_FADE = 0.25f;
const float RUNNING_TURN_SPEED = Ogre::Degree(90.0f).valueRadians();

// How the walk steers toward its look-ahead point: the gain of the gait blend and the angle the facing
// may lag behind the direction to the point.
struct st_Steering
{
    float gain;
    float deadZone; // radians
};

// The tighter the surroundings, the harder the blend reacts and the less the facing may lag. With
// the look-ahead direction 0.2 to the side, the blend gets 1.2 (later clamped to 1) when tight,
// 0.8 when narrow and 0.4 otherwise.
st_Steering SteeringOf(EnvironmentType type)
{
    switch (type)
    {
    case ENVIRONMENT_TIGHT:
        return {6.0f, Ogre::Degree(20.0f).valueRadians()};
    case ENVIRONMENT_NARROW:
        return {4.0f, Ogre::Degree(30.0f).valueRadians()};
    default:
        return {2.0f, Ogre::Degree(60.0f).valueRadians()};
    }
}

// The angle (radians, -pi .. pi) and world axis of the shortest rotation from one direction to another.
void RotationBetween(const Ogre::Vector3& from, const Ogre::Vector3& to, Ogre::Vector3& axis, float& angle)
{
    Ogre::Radian radians;
    from.getRotationTo(to, Ogre::Vector3::ZERO).ToAngleAxis(radians, axis);
    angle = radians.valueRadians();
    // Brings the angle into the signed range, so that 270 degrees becomes -90 about the same axis
    // and callers turn the short way.
    if (angle > Ogre::Math::PI)
        angle -= Ogre::Math::TWO_PI;
}
} // namespace

cl_MovementControl::cl_MovementControl()
{
    SetFadeTime(FADE_TIME);
}

bool cl_MovementControl::FromXml(const TiXmlElement* element)
{
    // A null element or one of another name counts as success and changes nothing; below, an
    // attribute that is missing keeps the value held so far.
    if (!element || element->ValueStr() != "movectrl")
        return true;
    m_minRunDistance = NumberAttribute(*element, "minstartrun", m_minRunDistance);
    m_maxStopRunDistance = NumberAttribute(*element, "maxstoprun", m_maxStopRunDistance);
    m_stopDistance = NumberAttribute(*element, "stopwalk", m_stopDistance);
    return true;
}

void cl_MovementControl::Reset()
{
    if (IsActive())
    {
        for (const Node node : {STRAIGHT, LEFT, RIGHT, RUN})
            SetNodeWeight(GetNode(node), 0.0f, 0.0f);
    }
    cl_PuppetControl::Reset();
    EndWalk();
}

void cl_MovementControl::ReleaseWeights()
{
    // Not through SetWeight: a reset releases while the control is already inactive, which is no edit
    // of someone else's animations.
    for (const Node which : {WALK, RUN})
    {
        if (cl_PuppetAnimWeight* node = GetNode(which))
            node->SetTarget(0.0f, GetFadeTime());
    }
    ForgetRecords();
}

bool cl_MovementControl::OnUpdate(float)
{
    if (!IsActive())
    {
        if (!m_path.empty() && IsEnabled())
            RequestActivation(PRIORITY, CHANNELS);
        return true;
    }
    // Runs before the path is tested, because this call is what empties the path on arrival or
    // after Stop. A deactivation request therefore matters only while there is still path left.
    UpdateMovement();
    if (m_path.empty())
    {
        ReportDone();
        return false;
    }
    if (IsDeactivationRequested())
    {
        ReportStopped();
        return false;
    }
    return true;
}

void cl_MovementControl::OnActivated(const st_ActivationRequest&)
{
    m_running = false;
    WarnOfCyclesWithoutLength();
    SetNodeTime(GetNode(WALK), m_walkStartTime);
    // The walk fades in exactly as fast as whatever else fades out.
    for (const Node node : {WALK, STRAIGHT, LEFT, RIGHT})
        SetNodeWeight(GetNode(node), 1.0f, GetPuppet()->GetFadeOutTime());
    SetNodeWeight(GetNode(RUN), 0.0f, 0.0f);
    // The cycle stays at full weight below its parent, so UpdateGait can bring the run in and out
    // through the RUN node alone.
    SetNodeWeight(GetNode(RUN_CYCLE), 1.0f, 0.0f);
    // Done at once so that the three walk cycles, all raised to 1 above, get their proper shares
    // before the first OnUpdate.
    UpdateMovement();
    if (IsCallbackPending())
        Report(IPuppetControlListener::CODE_STARTED);
}

void cl_MovementControl::SetPath(const Path& path)
{
    m_stopRequested = false;
    // Handing in the control's own path skips the copy, but still withdraws a pending stop and
    // asks for activation.
    if (&path != &m_path)
    {
        m_path = path;
        OnPathChanged();
    }
    if (!IsActive() && IsEnabled())
        RequestActivation(PRIORITY, CHANNELS);
}

bool cl_MovementControl::TryContinuePath(const Path& path)
{
    if (path.size() < 2 || m_path.size() < 2)
        return false;
    const Ogre::Vector3 current = (m_path[1].position - m_path[0].position).normalisedCopy();
    const Ogre::Vector3 next = (path[1].position - path[0].position).normalisedCopy();
    // The dot product is the cosine between the two first segments: a bend of 30 degrees gives
    // 0.87 and continues, one of 45 degrees gives 0.71 and is refused. Written as a negation so
    // that a result that is not a number is refused too. On refusal the present path stays as it
    // is.
    if (!(current.dotProduct(next) > 0.8f))
        return false;
    SetPath(path);
    return true;
}

void cl_MovementControl::Stop()
{
    // The path itself is dropped by the next UpdateMovement; a SetPath before that withdraws the
    // request.
    m_stopRequested = true;
    ReportStopped();
}

float cl_MovementControl::GetRemainingDistance() const
{
    if (m_path.size() < 2)
        return 0.0f;
    return m_pathLength + GetClosestPoint().distance(m_path[1].position);
}

Ogre::Vector3 cl_MovementControl::GetLookAheadPoint(float distance) const
{
    if (m_path.empty())
        return GetNodePosition();
    return WalkAlong(m_path, GetClosestPoint(), distance);
}

Ogre::Vector3 cl_MovementControl::GetLookAheadPoint(const Path& path, const Ogre::Vector3& position,
                                                    float distance)
{
    if (path.empty())
        return position;
    return WalkAlong(path, GetClosestPathPoint(path, position), distance);
}

Ogre::Vector3 cl_MovementControl::WalkAlong(const Path& path, const Ogre::Vector3& from, float distance)
{
    // Uses up the distance segment by segment. From 20 units before a corner with 60 to go, 40
    // remain after the corner, so the result lies 40 along the next segment if that is longer.
    // Coinciding points have a step of 0 and are passed over, and a distance beyond the end yields
    // the last point.
    Ogre::Vector3 current = from;
    float remaining = distance;
    // The closest point lies on the first segment once the passed waypoints are dropped.
    for (size_t point = 1; point < path.size(); ++point)
    {
        const Ogre::Vector3& next = path[point].position;
        const float step = current.distance(next);
        if (remaining < step)
            return current + (next - current).normalisedCopy() * remaining;
        current = next;
        remaining -= step;
    }
    return current;
}

Ogre::Vector3 cl_MovementControl::GetClosestPathPoint(const Path& path, const Ogre::Vector3& position)
{
    if (path.empty())
        return position;
    // Squared lengths throughout: the same points as with unit directions and distances, without a root
    // per segment.
    Ogre::Vector3 closest = path.front().position;
    float closestDistance = closest.squaredDistance(position);
    for (size_t point = 1; point < path.size(); ++point)
    {
        const Ogre::Vector3& a = path[point - 1].position;
        const Ogre::Vector3 along = path[point].position - a;
        const float length = along.squaredLength();
        // The projection onto the segment, held between its ends: for a segment from (0,0) to
        // (10,0) and a position (13,4), 1.3 becomes 1 and the candidate is (10,0). A segment
        // without length would divide by zero, so its start is taken.
        const float t =
            length > 0.0f ? std::clamp(along.dotProduct(position - a) / length, 0.0f, 1.0f) : 0.0f;
        const Ogre::Vector3 candidate = a + along * t;
        const float distance = candidate.squaredDistance(position);
        // Strictly less, so the earliest segment wins a tie.
        if (distance < closestDistance)
        {
            closest = candidate;
            closestDistance = distance;
        }
    }
    return closest;
}

void cl_MovementControl::UpdateMovement()
{
    if (m_stopRequested)
        EndWalk();
    else
        DropPassedWaypoints();
    // From here on the path has at least two points, as DropPassedWaypoints ends any shorter one;
    // FollowGround reads the first two without a test.
    if (m_path.empty())
        return;
    // Comes before the directions are read, since it moves and uprights the node they are taken
    // from.
    FollowGround();

    const Ogre::SceneNode& node = *GetPuppet()->GetSceneNode();
    const Ogre::Quaternion& orientation = node._getDerivedOrientation();
    const Ogre::Vector3 up = orientation.yAxis();
    const Ogre::Vector3 forward = orientation.zAxis();
    const Ogre::Vector3 side = orientation.xAxis();
    const Ogre::Vector3 direction =
        (GetLookAheadPoint(LOOK_AHEAD) - node._getDerivedPosition()).normalisedCopy();

    const st_Steering steering = SteeringOf(m_environmentType);
    // The share of the direction along the node's x axis is the sine of the deviation; positive
    // values favour the LEFT cycle, negative ones RIGHT.
    UpdateGait(std::clamp(steering.gain * direction.dotProduct(side), -1.0f, 1.0f));

    Ogre::Vector3 axis;
    float angle = 0.0f;
    // The direction is first flattened onto the plane across the up axis, so a path that climbs or
    // falls does not tilt the node.
    RotationBetween(forward, (direction - up * direction.dotProduct(up)).normalisedCopy(), axis, angle);
    // A walk rotates the node only by what exceeds the dead zone: with 60 degrees allowed and a
    // lag of 75, it turns 15 and leaves 60. Within the zone only the gait blend responds to the
    // deviation. A run has no dead zone but a limited turning speed.
    if (m_running)
        TurnRunning(axis, angle);
    else if (angle > steering.deadZone)
        GetPuppet()->GetSceneNode()->rotate(axis, Ogre::Radian(angle - steering.deadZone),
                                            Ogre::Node::TS_WORLD);
    else if (angle < -steering.deadZone)
        GetPuppet()->GetSceneNode()->rotate(axis, Ogre::Radian(angle + steering.deadZone),
                                            Ogre::Node::TS_WORLD);
}

void cl_MovementControl::TurnRunning(const Ogre::Vector3& axis, float angle)
{
    // The frame runs its controls several times; 90 degrees per real second is the whole frame's turn.
    const uint32_t frame = GetPuppet()->GetFrameNumber();
    // The first call in a frame sets the budget and later ones share what is left. A frame of 20
    // ms allows 1.8 degrees; if the first call uses 1 degree, 0.8 remains. Without a game time the
    // budget is 0 and the run does not turn.
    if (frame != m_turnFrame)
    {
        const cl_GameTime* time = cl_GameTime::GetInstance();
        m_turnFrame = frame;
        m_turnBudget = RUNNING_TURN_SPEED * (time ? time->GetElapsedMilliseconds() : 0.0f) / 1000.0f;
    }
    const float turn = std::clamp(angle, -m_turnBudget, m_turnBudget);
    m_turnBudget -= std::abs(turn);
    if (turn != 0.0f)
        GetPuppet()->GetSceneNode()->rotate(axis, Ogre::Radian(turn), Ogre::Node::TS_WORLD);
}

void cl_MovementControl::DropPassedWaypoints()
{
    if (m_path.size() <= 1)
    {
        EndWalk();
        return;
    }
    const Ogre::Vector3 closest = GetClosestPoint();
    // The arrival radius: 1.5 stop distances while the feet pass each other, 0.5 with the stride open.
    const float phase = GetWalkPhase();
    // Goes from 0 at the phases 0, 0.5 and 1 up to 1 at 0.25 and 0.75. At 0.125 it is 0.5, which
    // makes the radius 1.25 stop distances.
    const float s = 4.0f * std::min({phase, std::abs(0.5f - phase), 1.0f - phase});
    if (GetNodePosition().distance(m_path.back().position) < m_stopDistance * (1.5f - s * s))
    {
        EndWalk();
        return;
    }
    size_t passed = 0;
    // Looks for the first segment that holds the closest point, where the distances to both ends
    // add up to the segment's length. On a straight stretch with a segment of 100, a point 0.4
    // beyond its end gives 1.008 and still counts as on it; 1 beyond gives 1.02 and the waypoint
    // is passed. Segments without length are skipped, which also avoids dividing by zero.
    for (; passed + 1 < m_path.size(); ++passed)
    {
        const Ogre::Vector3& p1 = m_path[passed].position;
        const Ogre::Vector3& p2 = m_path[passed + 1].position;
        const float length = p1.distance(p2);
        if (length != 0.0f && (closest.distance(p1) + closest.distance(p2)) / length < ON_SEGMENT)
            break;
    }
    if (passed > 0)
    {
        m_path.erase(m_path.begin(), m_path.begin() + static_cast<std::ptrdiff_t>(passed));
        OnPathChanged();
    }
    // A lone point gives no segment to follow or steer along: the walk is over. So is a walk whose end a
    // slow frame's stride has carried him past, beyond its radius: else he would turn back and wander
    // about the end.
    if (m_path.size() < 2 || (m_path.size() == 2 && HasPassedEnd()))
        EndWalk();
}

bool cl_MovementControl::HasPassedEnd() const
{
    // Positive once the node is beyond the plane through the end that stands across the last
    // segment. Needs two points, and is asked only when the last segment is the current one:
    // earlier on a winding path the node may be beyond that plane with much of the way still
    // ahead.
    const Ogre::Vector3& end = m_path.back().position;
    const Ogre::Vector3 along = end - m_path[m_path.size() - 2].position;
    return along.dotProduct(GetNodePosition() - end) > 0.0f;
}

void cl_MovementControl::FollowGround()
{
    const st_NavPathPoint& first = m_path[0];
    const st_NavPathPoint& second = m_path[1];
    Ogre::SceneNode& node = *GetPuppet()->GetSceneNode();
    const Ogre::Vector3 position = node._getDerivedPosition();
    const Ogre::Vector3 closest = GetClosestPoint();
    // How far along the first segment the node is, used to mix the up vectors of its ends: 25 into
    // a segment of 100 takes three quarters of the first and one quarter of the second. The
    // divisor is not 0, because DropPassedWaypoints stops only at a segment that has length.
    const float t = closest.distance(first.position) / second.position.distance(first.position);
    const Ogre::Vector3 normal = (first.up * (1.0f - t) + second.up * t).normalisedCopy();
    // Whether the ray meets the plane ahead or behind, its signed distance brings the node onto it.
    const float distance = Ogre::Ray(position, normal).intersects(Ogre::Plane(normal, closest)).second;
    node.translate(normal * distance, Ogre::Node::TS_WORLD);
    // Points the node's own y axis straight up, so the puppet stays upright on a slope although it
    // was moved along the slope's normal.
    node.lookAt(node._getDerivedPosition() + Ogre::Vector3::UNIT_Y, Ogre::Node::TS_WORLD,
                Ogre::Vector3::UNIT_Y);
}

void cl_MovementControl::UpdateGait(float turn)
{
    const float remaining = GetRemainingDistance();
    const cl_PuppetMainAnimation* runCycle = GetClip(RUN_CYCLE);
    // A sharp turn only prevents a run from starting; one already under way ends by distance
    // alone.
    const bool startRun = remaining > m_minRunDistance && std::abs(turn) < MAX_RUN_TURN;
    const bool stopRun = remaining < m_maxStopRunDistance;
    if (m_runAllowed && runCycle && startRun && !m_running)
    {
        // The run takes up the walk's phase.
        SetNodeTime(GetNode(RUN), GetWalkPhase() * runCycle->GetLength());
        SetNodeWeight(GetNode(RUN), 1.0f, RUN_FADE);
        SetNodeWeight(GetNode(WALK), 0.0f, RUN_FADE);
        m_running = true;
    }
    else if (m_running && stopRun)
    {
        const cl_PuppetMainAnimation* straight = GetClip(STRAIGHT);
        SetNodeTime(GetNode(WALK), (runCycle ? runCycle->GetRelativeTime() : -1.0f) *
                                       (straight ? straight->GetLength() : -1.0f));
        SetNodeWeight(GetNode(WALK), 1.0f, WALK_FADE);
        SetNodeWeight(GetNode(RUN), 0.0f, WALK_FADE);
        m_running = false;
    }
    // During a run the walk cycles keep their last shares, so the walk fades out in the pose mix
    // it had.
    if (m_running)
        return;
    // The three shares add up to 1, as the turn goes wholly to one side: -0.3 gives 0.7 straight,
    // 0 left and 0.3 right.
    SetWeight(GetClip(STRAIGHT), 1.0f - std::abs(turn), 0.0f);
    SetWeight(GetClip(LEFT), std::max(turn, 0.0f), 0.0f);
    SetWeight(GetClip(RIGHT), std::max(-turn, 0.0f), 0.0f);
}

void cl_MovementControl::EndWalk()
{
    m_path.clear();
    // Cleared along with the path, so that an old stop request cannot end the next walk.
    m_stopRequested = false;
    OnPathChanged();
}

void cl_MovementControl::OnPathChanged()
{
    m_pathLength = 0.0f;
    for (size_t point = 1; point < m_path.size(); ++point)
        m_pathLength += m_path[point - 1].position.distance(m_path[point].position);
    m_closestKnown = false;
}

const Ogre::Vector3& cl_MovementControl::GetClosestPoint() const
{
    const Ogre::Vector3 position = GetNodePosition();
    // The point is asked for several times per update, so it is computed again only after the node
    // has moved or OnPathChanged has cleared the flag. The reference returned points to the cached
    // member, which a later call may overwrite; copy it if the node moves in between.
    if (!m_closestKnown || position != m_closestFrom)
    {
        m_closest = GetClosestPathPoint(m_path, position);
        m_closestFrom = position;
        m_closestKnown = true;
    }
    return m_closest;
}

float cl_MovementControl::GetWalkPhase() const
{
    const cl_PuppetMainAnimation* straight = GetClip(STRAIGHT);
    const float phase = straight ? straight->GetRelativeTime() : 0.0f;
    // A missing clip or a negative relative time counts as phase 0, which gives the widest arrival
    // radius.
    return phase < 0.0f ? 0.0f : phase;
}

void cl_MovementControl::OnAttached(cl_ControlledPuppet&)
{
    // The cached nodes belong to the puppet attached before; GetNode looks them up afresh in the
    // new one.
    m_nodes.fill(nullptr);
    m_warnedOfLength = false;
}

void cl_MovementControl::WarnOfCyclesWithoutLength()
{
    if (m_warnedOfLength)
        return;
    // Set before the check, so the warning comes at most once per attachment although each
    // activation calls this.
    m_warnedOfLength = true;
    for (const Node cycle : {STRAIGHT, RUN_CYCLE})
    {
        const cl_PuppetMainAnimation* clip = GetClip(cycle);
        if (clip && clip->GetState() && !(clip->GetLength() > 0.0f))
            LOG_WARNING("The cycle '%s' of '%s' has no length: it carries nobody, and the control '%s' takes "
                        "its phase as 0.",
                        NODE_PATHS[cycle], GetPuppet()->GetName().c_str(),
                        GetPuppet()->GetControlName(this).c_str());
    }
}

cl_PuppetAnimWeight* cl_MovementControl::GetNode(Node which) const
{
    cl_PuppetAnimWeight*& node = m_nodes[which];
    // Resolved on first use and then kept; a path that yields nothing stays null and is tried
    // again at the next call.
    if (!node && GetPuppet())
        node = GetPuppet()->ResolveAnimPath(NODE_PATHS[which]);
    return node;
}

cl_PuppetMainAnimation* cl_MovementControl::GetClip(Node which) const
{
    const cl_PuppetAnimWeight* node = GetNode(which);
    return node ? node->GetMainAnimation() : nullptr;
}

Ogre::Vector3 cl_MovementControl::GetNodePosition() const
{
    // Needs an attached puppet with a scene node; unlike GetNode, it does not test for one.
    return GetPuppet()->GetSceneNode()->_getDerivedPosition();
}
