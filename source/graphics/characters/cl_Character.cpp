/*
 * Runs one action at a time for a character in the scene. An entry method registers its initiator
 * through NewAction, then plans a path, starts a turn or plays an animation on one of the puppet's
 * controls. The controls report to OnControlEvent, which moves m_activity on from turn to walk to
 * final turn or ends the action in ActionDone. The head's focus has an initiator of its own and
 * runs beside the action. Update does the work of each frame, while placement, speech and the
 * saved game use the same scene node and controls.
 */
#include "graphics/characters/cl_Character.h"

#include "assets/ISyncedActionInitiator.h"
#include "assets/sequences/cl_SeqAction.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "common/LogCall.h"
#include "common/Orientation.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "common/cl_GameTime.h"
#include "common/cl_GameTimeRegistration.h"
#include "common/cl_SyncManager.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/controls/cl_AutoActionControl.h"
#include "graphics/controls/cl_AutoAnimationControl.h"
#include "graphics/controls/cl_BlobShadow.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_FaceControl.h"
#include "graphics/controls/cl_FocusTargetControl.h"
#include "graphics/controls/cl_IdleAnimationControl.h"
#include "graphics/controls/cl_MovementControl.h"
#include "graphics/controls/cl_SpecialAnimationControl.h"
#include "graphics/controls/cl_StepSound.h"
#include "graphics/controls/cl_TurnControl.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "platform/GameRand.h"

#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>

namespace
{
// The action trace: the character topic with information, warning or error.
const int LEVEL_ACTION = cl_Logger::TOPIC_CHARACTER;

const Ogre::Vector3 DOWN = Ogre::Vector3::NEGATIVE_UNIT_Y;
// How far ahead on a new path the walk turn looks, and how closely it must face that point.
const float TURN_LOOK_AHEAD = 60.0f;
// Held in radians, as the turn control takes it: 10 degrees are about 0.175.
const float WALK_TURN_TOLERANCE = Ogre::Degree(10.0f).valueRadians();
// How closely a turn toward an object or a point must face it (degrees).
const float TURN_TO_POINT_ANGLE = 40.0f;
// The reach of an examine walk when the character has no examine distance.
const float CHARACTER_EXAMINE_DISTANCE = 280.0f;
// A walk toward an object ends early at this share of its reach.
const float EARLY_ARRIVAL = 0.8f;
// An explicit focus that has not reached its target in this time has failed.
const float FOCUS_TIME_OUT = 2.0f;
// A location name that begins with this makes SetLocationByName prefer the stored transform to the
// scene's own position.
const char* const INACTIVE_PC_PREFIX = "positions_inactive_pc";

// The log line and its level of each result of an action.
struct st_ResultLine
{
    // The format takes two strings, first the character's name and then the action's.
    const char* text;
    int level;
};

// Indexed by the result code, so the order of the lines must follow the values of the initiator's
// results. ActionDone checks the range first and logs nothing for a code beyond the table.
const st_ResultLine RESULT_LINES[] = {
    {"'%s' finished action '%s'!", LEVEL_ACTION | cl_Logger::LEVEL_INFO},
    {"'%s' aborted processing of action '%s'!", LEVEL_ACTION | cl_Logger::LEVEL_WARNING},
    {"'%s' failed to perform action '%s'!", LEVEL_ACTION | cl_Logger::LEVEL_WARNING},
    {"'%s' aborted action '%s'!", LEVEL_ACTION | cl_Logger::LEVEL_INFO},
};
// An abort its initiator expects (the player's walk given up for his next click) is what was asked for.
const st_ResultLine EXPECTED_ABORT_LINE = {"'%s' gave up action '%s' for the next one.",
                                           LEVEL_ACTION | cl_Logger::LEVEL_INFO};

// Null without a scene manager too, so that callers need a single test.
cl_Scene* LoadedScene()
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    return scenes ? scenes->GetLoadedScene() : nullptr;
}

// Accepts null: a character that lacks a control is treated like one whose control is switched
// off.
bool IsEnabled(const cl_PuppetControl* control)
{
    return control && control->IsEnabled();
}
} // namespace

cl_Character::cl_Character(Ogre::SceneManager& sceneManager, const std::string& id)
    : cl_SceneObject(sceneManager, id)
{
    GetPuppet()->SetFallbackSwitchedOn(true);
}

cl_Character::cl_Character(Ogre::SceneManager& sceneManager, cl_ControlledPuppet* puppet,
                           const std::string& id)
    : cl_SceneObject(sceneManager, puppet, id)
{
    // A character may be built without a body, which is why the methods further down test
    // GetPuppet before they use it.
    if (puppet)
        puppet->SetFallbackSwitchedOn(true);
}

cl_Character::~cl_Character()
{
    // The focus initiator is dropped without a report, while the initiator of the action is still
    // told that it was aborted.
    m_focusInitiator = nullptr;
    if (ISyncedActionInitiator* initiator = m_initiator)
    {
        // Cleared before the callbacks, so that a ReleaseAction made from within them finds
        // nothing to release.
        m_initiator = nullptr;
        // OnStarted comes before OnDone even for an action that no control has begun, the same
        // order ActionDone keeps.
        if (m_startNotReported)
            initiator->OnStarted();
        initiator->OnDone(ISyncedActionInitiator::RESULT_ABORTED);
    }
    // This registration holds a pointer to the character and has to end with it.
    m_frames.reset();
    // A borrowed body stays with its lender: its controls must neither report to this character nor ask
    // it for its visual state.
    if (cl_ControlledPuppet* puppet = GetPuppet())
        puppet->ForgetListenerAndOwner(this, this);
    if (cl_GameComponents* hub = cl_GameComponents::GetInstance())
        hub->OnCharacterDeleted(*this);
}

// ---- Actions

bool cl_Character::NewAction(ISyncedActionInitiator* initiator, Activity kind)
{
    // False means that the action has already ended as failed, so the caller must return without
    // starting a control. A missing puppet is logged as well, but only an inactive one is refused
    // here.
    const bool outOfScene = GetPuppet() && !GetPuppet()->IsActive();
    if (!GetPuppet() || outOfScene)
        LOG_LEVEL(LEVEL_ACTION | cl_Logger::LEVEL_ERROR, "Inactive character '%s' can't perform actions!",
                  GetName().c_str());
    if (initiator)
        LOG_LEVEL(LEVEL_ACTION, "'%s' received new action '%s'!", GetName().c_str(),
                  initiator->GetName().c_str());
    // A glance or another passing look gives way to the new action; a focus held by Focus or
    // FocusOnPoint stays.
    if (IsFocusEnabled() && !m_focusHeld)
        ReleaseFocusTarget();
    // The old action ends before the new initiator is stored, so that its own initiator gets the
    // abort. In the other order ActionDone would clear what was just set for the new action.
    if (IsActionRunning())
        ActionDone(ISyncedActionInitiator::RESULT_ABORTED);
    m_initiator = initiator;
    m_startNotReported = true;
    m_activity = kind;
    // A node left from an earlier action would change the minimum distance in PlanPath, and would
    // make a plain walk end with a turn to that node.
    m_actionTargetNode = nullptr;
    // An animation may take the character where it was made to, beside the mesh too.
    if (kind == ACTIVITY_ANIMATION)
        m_keepOnNavmesh = false;
    // Out of the scene he is not updated: the action would wait for good, and hold what waits for it.
    if (outOfScene)
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
    return !outOfScene;
}

// Ends the current action: the state is reset and the controls are let go before the initiator
// hears of it. The pointer is copied at the top because the member is already cleared when the
// callback comes. Without an initiator the reset is done all the same.
void cl_Character::ActionDone(int result)
{
    ISyncedActionInitiator* initiator = m_initiator;
    // An action that fails before a control has reported its start, as with a path that can't be
    // planned, still gets OnStarted ahead of OnDone.
    if (m_startNotReported)
    {
        m_startNotReported = false;
        if (initiator)
            initiator->OnStarted();
    }
    if (initiator && result >= 0 && result < static_cast<int>(std::size(RESULT_LINES)))
    {
        // Only a plain abort asks the initiator whether it expects a replacement; the other
        // results take their line by index.
        const st_ResultLine& line =
            result == ISyncedActionInitiator::RESULT_ABORTED && initiator->ExpectsReplacement()
                ? EXPECTED_ABORT_LINE
                : RESULT_LINES[result];
        LOG_LEVEL(line.level, line.text, GetName().c_str(), initiator->GetName().c_str());
    }
    // The wait for the next glance begins anew after an action.
    m_idleTime = 0.0f;
    m_initiator = nullptr;
    // An inactive character stays inactive: an action given to it (or a loaded save's abort) must not
    // wake it.
    m_activity = GetPuppet() && GetPuppet()->IsActive() ? ACTIVITY_IDLE : ACTIVITY_INACTIVE;
    // Dropped before the controls are stopped, or the stop could come back through OnControlEvent
    // as a report of the action that is just ending.
    DropControlCallbacks();
    // A request, not the Stop that PlanPath uses: the next action's plan first tries to carry the
    // walk on through TryContinuePath.
    if (IsEnabled(m_movementControl))
        m_movementControl->SetStopRequested(true);
    if (IsEnabled(m_specialControl))
        m_specialControl->Stop();
    // However the animation ended, the character goes back to where it stood before it.
    m_playLocationPending = false;
    // Set only when OnAnimationEvent really moved the character, so an animation played on the
    // spot leaves the placement alone.
    if (m_atPlayLocation)
    {
        m_atPlayLocation = false;
        RestorePlacement();
    }
    // Last: the initiator may start the next action from here.
    if (initiator)
        initiator->OnDone(result);
}

// Plays an animation at a named scene node. Node, offset and rotation are only noted here:
// OnAnimationEvent moves the character when the animation reports its start, and ActionDone puts
// him back. An unknown position fails the action before the animation is started.
void cl_Character::PlayAnimation(const std::string& animation, const std::string& position,
                                 const Ogre::Vector3& offset, const Ogre::Quaternion& rotation,
                                 ISyncedActionInitiator* initiator)
{
    if (!NewAction(initiator, ACTIVITY_ANIMATION))
        return;
    const cl_Scene* scene = LoadedScene();
    Ogre::SceneNode* node = scene ? scene->GetSceneNode(position) : nullptr;
    if (!node)
    {
        LOG_WARNING("PlayAnimation couldn't find the position '%s' to play animation '%s' at!",
                    position.c_str(), animation.c_str());
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    m_playNode = node;
    m_playOffset = offset;
    m_playRotation = rotation;
    // Must be set after NewAction, since ending the previous action clears it.
    m_playLocationPending = true;
    if (!StartSpecialAnimation(animation))
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
}

// Plays the animation where the character stands: with no play location pending, the report of the
// start moves nothing.
void cl_Character::StartAnimation(const std::string& animation, ISyncedActionInitiator* initiator)
{
    if (!NewAction(initiator, ACTIVITY_ANIMATION))
        return;
    m_playLocationPending = false;
    if (!StartSpecialAnimation(animation))
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
}

// Ends an animation only; a turn or walk under way goes on.
void cl_Character::StopAnimation()
{
    if (m_activity == ACTIVITY_ANIMATION)
        ActionDone(ISyncedActionInitiator::RESULT_ABORTED_BY_ABORT_ALL);
}

// Brings the character to rest. The action and the focus are ended separately because each may
// have an initiator waiting, and the puppet's controls are reset after both have been told.
void cl_Character::AbortAll()
{
    if (IsActionRunning())
        ActionDone(ISyncedActionInitiator::RESULT_ABORTED_BY_ABORT_ALL);
    StopSpeaking();
    m_focusHeld = false;
    if (IsFocusEnabled())
        ReleaseFocusTarget();
    EndFocusAction(ISyncedActionInitiator::RESULT_ABORTED);
    if (GetPuppet())
        GetPuppet()->ResetControls();
}

// Walks to a point and ends there without a final turn, since no target node is set. The activity
// given to NewAction already suits a plan that begins with a turn, so that case changes nothing
// below.
void cl_Character::MoveAlongPath(const Ogre::Vector3& point, ISyncedActionInitiator* initiator)
{
    if (!NewAction(initiator, ACTIVITY_TURNING_BEFORE_WALK))
        return;
    m_turnLimit = 360.0f;
    // PlanPath takes the larger of this and m_minWalkDistanceToPosition as its minimum here; a
    // point nearer than that counts as reached and finishes the action.
    m_slideDistance = m_minWalkDistanceToTarget;
    switch (PlanPath(point, true))
    {
    case PLAN_NO_WALK:
        ActionDone(ISyncedActionInitiator::RESULT_FINISHED);
        break;
    case PLAN_WALKING:
        m_activity = ACTIVITY_WALKING_PATH;
        break;
    case PLAN_TURN_FIRST:
        break;
    case PLAN_FAILED:
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        break;
    }
}

// Walks toward an object until it is within reach, then turns to face it. The plan decides the
// stage to begin with: a turn before the walk, the walk itself, or just the turn toward the
// object.
void cl_Character::MoveTo(Ogre::SceneNode* node, const std::string& reachZone, float reach,
                          ISyncedActionInitiator* initiator)
{
    // A reach of 0 or less stands for the character's own examine distance, or for 280 when he has
    // none.
    if (reach <= 0.0f)
        reach = m_examineDistance > 0.0f ? m_examineDistance : CHARACTER_EXAMINE_DISTANCE;
    m_reachDistance = reach;
    if (!NewAction(initiator, ACTIVITY_TURNING_TO_POINT))
        return;
    m_actionTargetNode = node;
    m_reachZone = reachZone;
    if (!node)
    {
        // Nothing further: the action has ended and there is no node to turn to.
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    const Ogre::Vector3 target = node->_getDerivedPosition();
    // Comes after NewAction, which releases a look that is not held.
    FocusOnPosition(target, 0.0f);
    // Within reach already: the turn is all that is left, and the activity set by NewAction fits
    // it.
    if (m_navmesh && m_navmesh->IsAtTarget(GetPosition(), target, m_reachDistance, m_reachZone))
    {
        if (!StartTurnControl(target, TURN_TO_POINT_ANGLE))
            ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    switch (PlanPath(target, true))
    {
    case PLAN_FAILED:
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        break;
    case PLAN_TURN_FIRST:
        m_activity = ACTIVITY_TURNING_BEFORE_OBJECT_WALK;
        break;
    case PLAN_WALKING:
        m_activity = ACTIVITY_WALKING_TO_OBJECT;
        break;
    // The path is too short to walk, so the turn alone completes the action.
    case PLAN_NO_WALK:
        if (!StartTurnControl(target, TURN_TO_POINT_ANGLE))
            ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        break;
    }
}

// Walks to a node unless it is near enough, then takes on the node's direction. With slideDistance
// and turnLimit both 0, OnTurnDone finally sets the character exactly on the node.
void cl_Character::TurnTo(Ogre::SceneNode* node, float slideDistance, float turnLimit,
                          ISyncedActionInitiator* initiator)
{
    if (!NewAction(initiator, ACTIVITY_TURNING_BEFORE_WALK))
        return;
    if (!node)
    {
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    // Negative limits count as 0, the value OnTurnDone compares with when it decides whether to
    // set him on the node.
    m_turnLimit = std::max(turnLimit, 0.0f);
    m_slideDistance = std::max(slideDistance, 0.0f);
    m_actionTargetNode = node;
    switch (PlanPath(node->_getDerivedPosition(), false))
    {
    case PLAN_NO_WALK:
        // The activity changes only after the turn has begun, so TurnToDirectionAt still uses the
        // narrow tolerances here. The wider ones apply to the final turn that follows a walk.
        if (TurnToNodeDirection(node))
            m_activity = ACTIVITY_FINAL_TURN;
        else
            ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        break;
    case PLAN_WALKING:
        m_activity = ACTIVITY_WALKING_PATH;
        break;
    case PLAN_TURN_FIRST:
        break;
    case PLAN_FAILED:
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        break;
    }
}

// The puppet applies the animation's origin to the origin node, and TurnTo then leads there. An
// exact match passes 0 for both limits, which puts him onto the node once the turn is done;
// otherwise a slide of 5 and a turn limit of 3 degrees are passed. Without an origin node TurnTo
// fails the action.
void cl_Character::TurnToAnimOrigin(const std::string& animation, bool exactMatch,
                                    ISyncedActionInitiator* initiator)
{
    Ogre::SceneNode* origin = GetOriginNode();
    if (GetPuppet() && origin)
        GetPuppet()->ApplyAnimOriginToSceneNode(origin, animation);
    TurnTo(origin, exactMatch ? 0.0f : 5.0f, exactMatch ? 0.0f : 3.0f, initiator);
}

// Takes a point to face, not a direction vector; the limit is in degrees.
void cl_Character::TurnToDirection(const Ogre::Vector3& point, float limit, ISyncedActionInitiator* initiator)
{
    if (!NewAction(initiator, ACTIVITY_TURNING))
        return;
    if (!StartTurnControl(point, limit))
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
}

// Turns head and body toward a point as an action without an initiator. A focus that is switched
// off fails it, while a held focus keeps the head where it is and the body still turns.
void cl_Character::LookAtPosition(const Ogre::Vector3& point)
{
    if (!NewAction(nullptr, ACTIVITY_TURNING_TO_POINT))
        return;
    if (!FocusOnPosition(point, 0.0f))
    {
        // The action has ended: no turn is started for it.
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    if (!StartTurnControl(point, TURN_TO_POINT_ANGLE))
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
}

// Walks to the location's target node if there is one, otherwise to its spawn point. The spawn
// point must exist in both cases, or the action fails.
void cl_Character::WalkToLocation(const std::string& otherScene, const std::string& location,
                                  ISyncedActionInitiator* initiator)
{
    const cl_Scene* scene = LoadedScene();
    Ogre::SceneNode* spawn = scene ? scene->GetSpawnPointNode(location, otherScene) : nullptr;
    Ogre::SceneNode* target = scene ? scene->GetTargetNode(location, otherScene) : nullptr;
    if (!NewAction(initiator, ACTIVITY_TURNING_BEFORE_LOCATION_WALK))
        return;
    if (!spawn)
    {
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    m_turnLimit = 360.0f;
    m_actionTargetNode = nullptr;
    m_slideDistance = m_minWalkDistanceToTarget;
    // With a target node the walk ends there, and a second action then leads on to the spawn
    // point.
    m_followUpNode = target ? spawn : nullptr;
    const Ogre::SceneNode* destination = target ? target : spawn;
    switch (PlanPath(destination->_getDerivedPosition(), false))
    {
    case PLAN_TURN_FIRST:
        break;
    case PLAN_NO_WALK:
        ActionDone(ISyncedActionInitiator::RESULT_FINISHED);
        // OnDone may already have started the initiator's next action, which a follow-up from here
        // would abort.
        if (initiator)
            break;
        // The follow-up is an action of its own without an initiator. With none, a bare turn at
        // the spawn point faces along its negative Z axis, the opposite of the axis
        // TurnToNodeDirection uses; its end finds the character idle and changes nothing.
        if (Ogre::SceneNode* followUp = m_followUpNode.Get())
            TurnTo(followUp, m_minWalkDistanceToTarget, 360.0f, nullptr);
        else
            TurnToDirectionAt(spawn->_getDerivedPosition(),
                              spawn->_getDerivedOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z);
        break;
    case PLAN_WALKING:
        m_activity = ACTIVITY_WALKING_TO_LOCATION;
        break;
    case PLAN_FAILED:
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        break;
    }
}

// Takes over the scene's movement settings and, when placeNow is set, puts the character at the
// location's spawn point. If the scene has no such point he is hidden and made inactive.
void cl_Character::MoveToLocation(const std::string& location, const std::string& fromScene, bool placeNow)
{
    const cl_Scene* scene = LoadedScene();
    if (scene)
        ApplySceneMovementSettings(scene->GetEnvironmentParameters().type,
                                   scene->GetEnvironmentParameters().running);
    if (!placeNow)
        return;
    Ogre::SceneNode* spawn = scene ? scene->GetSpawnPointNode(location, fromScene) : nullptr;
    Ogre::SceneNode* target = scene ? scene->GetTargetNode(location, fromScene) : nullptr;
    Ogre::SceneNode* node = GetSceneNode();
    if (!spawn)
    {
        if (node)
            node->setVisible(false, false);
        SetActive(false);
        return;
    }
    if (node)
        node->setVisible(true, false);
    // Has to come before the final TurnTo, as NewAction refuses an inactive character.
    SetActive(true);
    // Done before the placement, so that SetLocation finds no running action to warn about.
    AbortAll();
    SetVisualState(GetCurrentVisualState());
    SetLocation(spawn);
    if (target)
        TurnTo(target, m_minWalkDistanceToTarget, 360.0f, nullptr);
}

// Ends the initiator's action without calling it back: the pointer is cleared and the start counts
// as reported, so ActionDone has nobody to tell. An initiator that is not the current one changes
// nothing, so a late call can't end a newer action.
void cl_Character::ReleaseAction(const ISyncedActionInitiator* initiator)
{
    if (!initiator || m_initiator != initiator)
        return;
    m_initiator = nullptr;
    m_startNotReported = false;
    ActionDone(ISyncedActionInitiator::RESULT_ABORTED_BY_ABORT_ALL);
}

// Receives the reports of the controls and passes them on by sender and activity. For turns and
// walks, a stop that was not asked for by this class counts as a failure.
void cl_Character::OnControlEvent(cl_PuppetControl* control, int code)
{
    if (code == CODE_DEACTIVATED || code == CODE_ACTIVATED)
        return;
    if (code == CODE_STARTED && m_startNotReported)
    {
        // Turn, walk and final turn may each report a start; the flag lets only the first one of
        // an action through to the initiator.
        m_startNotReported = false;
        if (m_initiator)
            m_initiator->OnStarted();
    }
    if (control && control == m_specialControl && m_activity == ACTIVITY_ANIMATION)
    {
        OnAnimationEvent(code);
        return;
    }
    const bool done = code == CODE_DONE;
    if (!done && code != CODE_FAILED && code != CODE_STOPPED)
        return;
    if (control && control == m_turnControl)
        OnTurnDone(done);
    else if (control && control == m_movementControl)
        OnMovementDone(done);
}

// Leads from a finished turn to the next stage. A turn before a walk starts the walk that belongs
// to its activity, and any other turn of an action ends that action.
void cl_Character::OnTurnDone(bool done)
{
    Activity next = ACTIVITY_IDLE;
    switch (m_activity)
    {
    case ACTIVITY_TURNING_BEFORE_LOCATION_WALK:
        next = ACTIVITY_WALKING_TO_LOCATION;
        break;
    case ACTIVITY_TURNING_BEFORE_WALK:
        next = ACTIVITY_WALKING_PATH;
        break;
    case ACTIVITY_TURNING_BEFORE_OBJECT_WALK:
        next = ACTIVITY_WALKING_TO_OBJECT;
        break;
    case ACTIVITY_FINAL_TURN:
        // Only an exact request, with both limits 0, sets him onto the node, and only after a turn
        // that succeeded. The base's SetLocation is used because the character's own would log a
        // placement during an action.
        if (Ogre::SceneNode* target = m_actionTargetNode.Get();
            done && target && m_turnLimit == 0.0f && m_slideDistance == 0.0f)
            cl_SceneObject::SetLocation(target);
        [[fallthrough]];
    case ACTIVITY_TURNING_TO_POINT:
    case ACTIVITY_TURNING:
        ActionDone(done ? ISyncedActionInitiator::RESULT_FINISHED : ISyncedActionInitiator::RESULT_FAILED);
        return;
    // A turn outside an action, such as the one PuppetUpdateFocus begins for an idle character,
    // leads to nothing further.
    default:
        return;
    }
    // A turn before a walk: the walk follows.
    if (!m_movementControl)
        return;
    if (!done)
    {
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    // Set before the walk starts, so that a report made while it is starting would already meet
    // the walking activity.
    m_activity = next;
    if (!StartWalking())
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
}

void cl_Character::OnMovementDone(bool done)
{
    // A failed walk ends the action only while walking is its current stage; in other activities
    // the report is ignored.
    if (!done && (m_activity == ACTIVITY_WALKING_TO_LOCATION || m_activity == ACTIVITY_WALKING_PATH ||
                  m_activity == ACTIVITY_WALKING_TO_OBJECT))
    {
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    switch (m_activity)
    {
    case ACTIVITY_WALKING_TO_LOCATION:
    {
        ActionDone(ISyncedActionInitiator::RESULT_FINISHED);
        // The walk has been reported as finished by now, so this turn runs as a new action that
        // nobody waits for.
        if (Ogre::SceneNode* followUp = m_followUpNode.Get())
            TurnTo(followUp, m_minWalkDistanceToTarget, 360.0f, nullptr);
        return;
    }
    case ACTIVITY_WALKING_PATH:
    {
        // Without a target node, as after MoveAlongPath, reaching the end of the path is all there
        // is to do.
        const Ogre::SceneNode* target = m_actionTargetNode.Get();
        if (!target)
        {
            ActionDone(ISyncedActionInitiator::RESULT_FINISHED);
            return;
        }
        // Set before the turn is started, because TurnToDirectionAt chooses its tolerances by this
        // activity.
        m_activity = ACTIVITY_FINAL_TURN;
        if (!TurnToNodeDirection(target))
            ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    case ACTIVITY_WALKING_TO_OBJECT:
    {
        m_activity = ACTIVITY_TURNING_TO_POINT;
        const Ogre::SceneNode* node = m_actionTargetNode.Get();
        // Read again instead of being kept from the start of the walk, as the object may have
        // moved meanwhile.
        const Ogre::Vector3 target = node ? node->_getDerivedPosition() : Ogre::Vector3::ZERO;
        // An ended action turns no further.
        if (!FocusOnPosition(target, 0.0f))
            ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        else if (!StartTurnControl(target, TURN_TO_POINT_ANGLE))
            ActionDone(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    default:
        return;
    }
}

void cl_Character::OnAnimationEvent(int code)
{
    if (code == CODE_STARTED)
    {
        // The base's placement: the play position is no placement of the action's own to warn about.
        const st_ObjectPlacement playLocation{m_playNode.Get(), m_playOffset, m_playRotation};
        // Moves the character only if he is not already placed there. Only a real move sets
        // m_atPlayLocation and with it the return in ActionDone.
        if (m_playLocationPending && playLocation.parent && !(GetPlacement() == playLocation))
        {
            cl_SceneObject::SetLocation(playLocation);
            m_atPlayLocation = true;
        }
        return;
    }
    if (code == CODE_DONE)
        ActionDone(ISyncedActionInitiator::RESULT_FINISHED);
    else if (code == CODE_FAILED || code == CODE_STOPPED)
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
}

// Lets a walk toward an object end before the path does, as soon as the object is within 0.8 of
// the reach. With the default reach of 280 that is 224.
void cl_Character::CheckEarlyArrival()
{
    const Ogre::SceneNode* node =
        m_activity == ACTIVITY_WALKING_TO_OBJECT ? m_actionTargetNode.Get() : nullptr;
    if (!node || !m_navmesh)
        return;
    const Ogre::Vector3 target = node->_getDerivedPosition();
    if (!m_navmesh->IsAtTarget(GetPosition(), target, m_reachDistance * EARLY_ARRIVAL, m_reachZone))
        return;
    if (m_movementControl)
    {
        // The callback goes first: a stop reported to OnMovementDone would count as a failed walk
        // and, with the activity still walking, end the action.
        m_movementControl->SetCallbackPending(false);
        m_movementControl->Stop();
    }
    m_activity = ACTIVITY_TURNING_TO_POINT;
    if (!StartTurnControl(target, TURN_TO_POINT_ANGLE))
        ActionDone(ISyncedActionInitiator::RESULT_FAILED);
}

// Draws the character back to the nearest border when he has left the mesh. It takes effect only
// once he has been found above the mesh, so one who was placed beside it is left there.
void cl_Character::KeepOnNavmesh()
{
    Ogre::SceneNode* node = GetSceneNode();
    if (!m_keepOnNavmesh || !m_navmesh || !node)
    {
        m_onNavmesh = false;
        return;
    }
    // Both points are world positions, so their difference is applied in world space and not in
    // that of the parent node.
    const Ogre::Vector3 position = node->_getDerivedPosition();
    Ogre::Vector3 ground;
    if (m_navmesh->RayHit(position, DOWN, ground) >= 0)
        m_onNavmesh = true;
    else if (m_onNavmesh)
        node->translate(m_navmesh->NearestBorderPoint(position) - position, Ogre::Node::TS_WORLD);
}

// Finds the way to the target and starts the walk or the turn before it. With project set, the
// path runs between the points on the mesh below both ends, otherwise between the points
// themselves. PLAN_WALKING means that a walk under way has taken over the new path; after
// PLAN_TURN_FIRST the walk is started by OnTurnDone.
cl_Character::PlanResult cl_Character::PlanPath(const Ogre::Vector3& target, bool project)
{
    m_path.clear();
    // Both controls are required even for a target so near that no walk follows.
    if (!m_navmesh || !IsEnabled(m_movementControl) || !IsEnabled(m_turnControl))
        return PLAN_FAILED;
    // If the slide distance is 5 and the minimum to a node were 30, the larger value counts: a
    // node 25 away is not walked to.
    const float minimum = std::max(m_slideDistance, m_actionTargetNode.Get() ? m_minWalkDistanceToTarget
                                                                             : m_minWalkDistanceToPosition);
    const Ogre::Vector3 position = GetPosition();
    if (position.distance(target) < minimum)
    {
        m_movementControl->Stop();
        return PLAN_NO_WALK;
    }
    // Both ends need a triangle below them, also when the path is not projected onto the mesh.
    const st_NavRayHit start = m_navmesh->RayHitTriangle(position, DOWN);
    const st_NavRayHit end = m_navmesh->RayHitTriangle(target, DOWN);
    if (start.triangle < 0 || end.triangle < 0)
    {
        m_movementControl->Stop();
        return PLAN_FAILED;
    }
    m_navmesh->FindPath(project ? start.point : position, project ? end.point : target, m_path);
    Ogre::Vector3 ground;
    // A path that ends beside the mesh switches the hold off; otherwise KeepOnNavmesh would pull
    // the character back from the end of his own path.
    m_keepOnNavmesh = !m_path.empty() && m_navmesh->RayHit(m_path.back().position, DOWN, ground) >= 0;
    // Tried before Stop, so that a walk under way can run on into the new path without halting for
    // another turn.
    if (m_movementControl->TryContinuePath(m_path))
    {
        AwaitReport(*m_movementControl);
        return PLAN_WALKING;
    }
    m_movementControl->Stop();
    // One point leaves no stretch to walk and counts as being there, while an empty path means
    // that no way was found.
    if (m_path.size() < 2)
        return m_path.empty() ? PLAN_FAILED : PLAN_NO_WALK;
    // The straight distance passed the test above, but the projection may have moved both ends, so
    // the path itself is measured too. Legs of 30 and 40 give 70, which is then compared with the
    // same minimum.
    float length = 0.0f;
    for (size_t point = 1; point < m_path.size(); ++point)
        length += m_path[point - 1].position.distance(m_path[point].position);
    if (length < minimum)
        return PLAN_NO_WALK;
    m_movementControl->SetStopDistance(m_minWalkDistanceToPosition);
    // Only the turn is listened to for now; StartWalking asks for the walk's report when its stage
    // comes.
    AwaitReport(*m_turnControl);
    m_turnControl->StartTurn(cl_TurnControl::TURN_WALK,
                             cl_MovementControl::GetLookAheadPoint(m_path, position, TURN_LOOK_AHEAD),
                             WALK_TURN_TOLERANCE);
    return PLAN_TURN_FIRST;
}

void cl_Character::AwaitReport(cl_PuppetControl& control)
{
    // A borrowed puppet's controls report to their lender until the borrower drives them.
    control.SetListener(this);
    // Undoes what DropControlCallbacks did when the previous action ended. Without it the end of
    // the job would not reach OnControlEvent and the action would not move on.
    control.SetCallbackPending(true);
}

bool cl_Character::StartWalking()
{
    if (!IsEnabled(m_movementControl))
        return false;
    // The walk turn's clip has carried the character away from where the path began: the walk leads
    // from where he stands to the path's end.
    if (m_navmesh && !m_path.empty())
    {
        // A copy and not a reference, since FindPath writes into the very path that holds this
        // point.
        const Ogre::Vector3 end = m_path.back().position;
        m_navmesh->FindPath(GetPosition(), end, m_path);
    }
    AwaitReport(*m_movementControl);
    // The walk cycle takes up the position in which the turn left the feet, or begins at 0 when
    // there is no turn control.
    m_movementControl->SetWalkStartTime(m_turnControl ? m_turnControl->GetFinalFeetPosition() : 0.0f);
    m_movementControl->SetPath(m_path);
    return true;
}

// Turns the character where he stands toward a point. The angle comes in degrees and is passed on
// in radians, so 40 becomes about 0.698. False means that nothing was started, and the action's
// caller has to end it.
bool cl_Character::StartTurnControl(const Ogre::Vector3& point, float angle)
{
    if (!IsEnabled(m_turnControl))
        return false;
    AwaitReport(*m_turnControl);
    m_turnControl->SetStandTolerances(Ogre::Degree(3.0f).valueRadians(), 5.0f);
    m_turnControl->StartTurn(cl_TurnControl::TURN_STAND, point, Ogre::Degree(angle).valueRadians());
    return true;
}

// Turns to a direction at a given position, within m_turnLimit (degrees) and m_slideDistance. Both
// must have been set for this action before the call.
bool cl_Character::TurnToDirectionAt(const Ogre::Vector3& position, const Ogre::Vector3& direction)
{
    if (!IsEnabled(m_turnControl))
        return false;
    // The turn may draw the character onto a node beside the mesh.
    m_keepOnNavmesh = false;
    AwaitReport(*m_turnControl);
    // The final turn after a walk accepts up to 15 degrees and the distance that PlanPath also
    // gives the walk as its stop distance. Any other turn keeps to 3 degrees and a distance of 5.
    if (m_activity == ACTIVITY_FINAL_TURN)
        m_turnControl->SetStandTolerances(Ogre::Degree(15.0f).valueRadians(), m_minWalkDistanceToPosition);
    else
        m_turnControl->SetStandTolerances(Ogre::Degree(3.0f).valueRadians(), 5.0f);
    m_turnControl->StartTurnFrom(position, direction, Ogre::Degree(m_turnLimit).valueRadians(),
                                 m_slideDistance);
    return true;
}

// Uses the node's positive Z axis in world space as the direction to face.
bool cl_Character::TurnToNodeDirection(const Ogre::SceneNode* node)
{
    if (!node || !IsEnabled(m_turnControl))
        return false;
    return TurnToDirectionAt(node->_getDerivedPosition(),
                             node->_getDerivedOrientation() * Ogre::Vector3::UNIT_Z);
}

bool cl_Character::StartSpecialAnimation(const std::string& animation)
{
    if (!IsEnabled(m_specialControl))
        return false;
    // The token of the animation before is released first; after SetSyncToken the call would
    // release the new initiator's token instead.
    if (cl_SyncManager* sync = cl_SyncManager::GetInstance())
        sync->ReleaseToken(m_specialControl->GetSyncToken());
    if (m_initiator && m_initiator->HasSyncToken())
        m_specialControl->SetSyncToken(m_initiator->GetSyncToken());
    AwaitReport(*m_specialControl);
    m_specialControl->PlayAnimation(animation);
    return true;
}

// Silences the reports only. The controls go on with their work until they are stopped or given
// something else.
void cl_Character::DropControlCallbacks()
{
    if (m_specialControl)
        m_specialControl->SetCallbackPending(false);
    if (m_turnControl)
        m_turnControl->SetCallbackPending(false);
    if (m_movementControl)
        m_movementControl->SetCallbackPending(false);
}

// ---- Focus

bool cl_Character::IsFocusEnabled() const
{
    return IsEnabled(m_focusControl);
}

// Leaves m_focusHeld and the focus initiator as they are: callers that end a held focus, like
// StopFocus, deal with those themselves.
void cl_Character::ReleaseFocusTarget()
{
    m_focusObject = nullptr;
    if (m_focusControl)
        m_focusControl->ClearTarget();
}

bool cl_Character::SetFocusTarget(cl_SceneObject* object, float glanceAmplitude)
{
    if (!IsFocusEnabled())
        return false;
    // A held focus wins: the call counts as successful although the target stays as it was.
    if (m_focusHeld)
        return true;
    m_focusObject = object;
    Ogre::Vector3 point = Ogre::Vector3::ZERO;
    if (object)
    {
        // Brings the object's focus node up to date before its position is read. An object without
        // a focus node is looked at by its body node.
        object->ApplySlaveTagPoints();
        const Ogre::SceneNode* focus = object->GetFocusNode();
        const Ogre::SceneNode* body = object->GetSceneNode();
        point = focus ? focus->_getDerivedPosition() : (body ? body->_getDerivedPosition() : point);
    }
    m_focusPoint = point;
    m_focusControl->SetTarget(point);
    m_focusControl->SetGlanceAmplitude(glanceAmplitude);
    return true;
}

bool cl_Character::FocusOnNode(const Ogre::SceneNode* node, float glanceAmplitude)
{
    return node && FocusOnPosition(node->_getDerivedPosition(), glanceAmplitude);
}

// Returns whether the character can focus at all: true also when a held focus stays in place and
// the point is not taken.
bool cl_Character::FocusOnPosition(const Ogre::Vector3& point, float glanceAmplitude)
{
    if (!IsFocusEnabled())
        return false;
    if (m_focusHeld)
        return true;
    // A remaining object would take the target back in the next frame, as PuppetUpdateFocus
    // follows it.
    m_focusObject = nullptr;
    m_focusPoint = point;
    m_focusControl->SetTarget(point);
    m_focusControl->SetGlanceAmplitude(glanceAmplitude);
    return true;
}

// Sets a focus that passing looks can't replace until StopFocus, AbortAll or another held focus
// comes. A null target ends the focus instead, which the given initiator is told is finished.
void cl_Character::Focus(cl_SceneObject* target, bool turn, float turnAngle, float glanceAmplitude,
                         ISyncedActionInitiator* initiator)
{
    if (!target)
    {
        // This reports an abort to the initiator of the earlier focus. The new one is not stored,
        // so it gets its start and end right here.
        StopFocus();
        if (initiator)
        {
            initiator->OnStarted();
            initiator->OnDone(ISyncedActionInitiator::RESULT_FINISHED);
        }
        return;
    }
    // Lifted for the moment, since SetFocusTarget leaves a held focus unchanged; HoldFocus sets it
    // again.
    m_focusHeld = false;
    SetFocusTarget(target, glanceAmplitude);
    if (!IsFocusEnabled())
    {
        // Without a head to turn the focus is only noted, so that dialogs and saves still know it.
        m_focusObject = target;
        target->ApplySlaveTagPoints();
        const Ogre::SceneNode* focus = target->GetFocusNode();
        const Ogre::SceneNode* body = target->GetSceneNode();
        m_focusPoint =
            focus ? focus->_getDerivedPosition() : (body ? body->_getDerivedPosition() : Ogre::Vector3::ZERO);
    }
    HoldFocus(turn, turnAngle, initiator);
}

// The counterpart of Focus for a fixed point. The point is noted even when the head can't turn to
// it.
void cl_Character::FocusOnPoint(const Ogre::Vector3& point, bool turn, float turnAngle, float glanceAmplitude,
                                ISyncedActionInitiator* initiator)
{
    m_focusHeld = false;
    m_focusObject = nullptr;
    m_focusPoint = point;
    if (IsFocusEnabled())
    {
        m_focusControl->SetTarget(point);
        m_focusControl->SetGlanceAmplitude(glanceAmplitude);
    }
    HoldFocus(turn, turnAngle, initiator);
}

// The common end of Focus and FocusOnPoint: the time starts at 0 here and is later compared with
// FOCUS_TIME_OUT.
void cl_Character::HoldFocus(bool turn, float turnAngle, ISyncedActionInitiator* initiator)
{
    m_turnWithFocus = turn;
    m_focusTurnAngle = turnAngle;
    m_focusTime = 0.0f;
    m_focusHeld = true;
    // Another initiator is told of the abort before it is replaced. One that merely sets its own
    // focus anew gets no abort.
    if (m_focusInitiator != initiator)
        EndFocusAction(ISyncedActionInitiator::RESULT_ABORTED);
    m_focusInitiator = initiator;
    if (!initiator)
        return;
    initiator->OnStarted();
    // No head to turn, or none that turns out of the scene (no updates there): nothing to wait for (the
    // initiator would otherwise wait for ever).
    if (!IsFocusEnabled() || !GetPuppet() || !GetPuppet()->IsActive())
        EndFocusAction(ISyncedActionInitiator::RESULT_FINISHED);
}

void cl_Character::StopFocus()
{
    m_focusHeld = false;
    if (IsFocusEnabled())
        ReleaseFocusTarget();
    // Needed besides ReleaseFocusTarget, which is skipped when the focus is off, because Focus
    // notes its object in that case too.
    m_focusObject = nullptr;
    EndFocusAction(ISyncedActionInitiator::RESULT_ABORTED);
}

// Forgets the initiator without calling it; the focus itself stays as it is.
void cl_Character::ReleaseFocusAction(const ISyncedActionInitiator* initiator)
{
    if (initiator && m_focusInitiator == initiator)
        m_focusInitiator = nullptr;
}

void cl_Character::EndFocusAction(int result)
{
    ISyncedActionInitiator* initiator = m_focusInitiator;
    // Cleared before the callback, so that an initiator may set its next focus from OnDone without
    // having it wiped out afterwards.
    m_focusInitiator = nullptr;
    if (initiator)
        initiator->OnDone(result);
}

// The control takes this angle at once, but the next focus that is set brings its own amplitude
// and replaces it there.
void cl_Character::SetEyeSweepAngle(float angle)
{
    m_eyeSweepAngle = angle;
    if (m_focusControl)
        m_focusControl->SetGlanceAmplitude(angle);
}

// Follows a moving focus object, settles the focus action and lets the body turn after the head.
void cl_Character::PuppetUpdateFocus()
{
    if (!m_focusControl)
        return;
    if (m_focusObject)
    {
        m_focusObject->ApplySlaveTagPoints();
        const Ogre::SceneNode* focus = m_focusObject->GetFocusNode();
        const Ogre::SceneNode* body = m_focusObject->GetSceneNode();
        if (focus || body)
        {
            m_focusPoint = focus ? focus->_getDerivedPosition() : body->_getDerivedPosition();
            m_focusControl->SetTarget(m_focusPoint);
        }
    }
    // A lost target aborts, a reached one finishes, and only a target still unreached after
    // FOCUS_TIME_OUT fails. A focus reached in the very frame the time runs out therefore still
    // succeeds.
    if (m_focusInitiator)
    {
        if (!m_focusControl->HasTarget())
            EndFocusAction(ISyncedActionInitiator::RESULT_ABORTED);
        else if (m_focusControl->IsFocused())
            EndFocusAction(ISyncedActionInitiator::RESULT_FINISHED);
        else if (m_focusTime > FOCUS_TIME_OUT)
        {
            LOG_WARNING("Focus failed!");
            EndFocusAction(ISyncedActionInitiator::RESULT_FAILED);
        }
    }
    // The body follows only in idleness, as a turn would otherwise interfere with that of an
    // action. The test for a pending turn keeps this one from being started again each frame, and
    // no report is asked for.
    if (m_activity == ACTIVITY_IDLE && m_turnWithFocus && m_focusControl->HasTarget() &&
        !m_focusControl->IsFocused() && m_turnControl && !m_turnControl->IsTurnPending())
    {
        m_turnControl->SetStandTolerances(Ogre::Degree(3.0f).valueRadians(), 5.0f);
        m_turnControl->StartTurn(cl_TurnControl::TURN_STAND, m_focusControl->GetTargetPosition(),
                                 Ogre::Degree(m_focusTurnAngle).valueRadians());
    }
}

// ---- Activity, placement, frames

void cl_Character::SetActive(bool active)
{
    // Without a puppet, or when the state is already the wanted one, nothing happens, so repeated
    // calls don't register twice.
    const cl_ControlledPuppet* puppet = GetPuppet();
    if (!puppet || puppet->IsActive() == active)
        return;
    if (active)
    {
        m_frames = std::make_unique<cl_GameTimeRegistration>(cl_GameTime::GetInstance(), this, "default", 0);
        cl_SceneObject::SetActive(true);
        m_idleTime = 0.0f;
        SetVisualState(GetCurrentVisualState());
        if (m_activity == ACTIVITY_INACTIVE)
            m_activity = ACTIVITY_IDLE;
        return;
    }
    m_frames.reset();
    // The controls are reset with the puppet; their jobs end with the action, not with a report of theirs.
    DropControlCallbacks();
    cl_SceneObject::SetActive(false);
    // Ended after the base has taken the puppet out of the scene, so that ActionDone chooses the
    // inactive activity and not the idle one.
    if (IsActionRunning())
        ActionDone(ISyncedActionInitiator::RESULT_ABORTED);
    m_actionTargetNode = nullptr;
    m_idleTime = 0.0f;
    m_focusObject = nullptr;
    // ActionDone was skipped if no action was running, so the activity is set here for that case.
    m_activity = ACTIVITY_INACTIVE;
    // Out of the scene the head is no longer turned: a focus under way would never be reached. Told last,
    // as its initiator may start the next action.
    EndFocusAction(ISyncedActionInitiator::RESULT_ABORTED);
}

void cl_Character::ForgetPlayLocation()
{
    // A placement made while an animation waits to start, or plays at its position, is where the
    // character stays: the animation neither moves him there nor puts him back afterwards.
    m_playLocationPending = false;
    m_atPlayLocation = false;
}

void cl_Character::WarnIfActionRunning() const
{
    if (IsActionRunning())
        m_placementWarning.Warn("character", GetName(), m_initiator);
}

// The common start of the placements made from outside. Moves that belong to an action call the
// base's SetLocation directly and so avoid both the warning and these resets.
void cl_Character::BeginPlacement()
{
    WarnIfActionRunning();
    ForgetPlayLocation();
    // He may be placed beside the mesh on purpose. The hold returns when PlanPath finds a path
    // that ends above the mesh.
    m_keepOnNavmesh = false;
    // Else the next walk, planned before a frame has passed, would pull him from beside the mesh onto
    // its border as if he had stepped off it.
    m_onNavmesh = false;
    m_locationName.clear();
}

void cl_Character::SetLocation(Ogre::SceneNode* node)
{
    BeginPlacement();
    cl_SceneObject::SetLocation(node);
    // Comes last, as the shadow goes by the parent that the base has just given him.
    ShowBlobShadowWherePlaced();
}

void cl_Character::SetLocation(const std::string& locationName)
{
    SetLocationByName(locationName);
}

bool cl_Character::SetLocation(const st_ObjectPlacement& placement)
{
    BeginPlacement();
    const bool placed = cl_SceneObject::SetLocation(placement);
    ShowBlobShadowWherePlaced();
    return placed;
}

// Tries in turn a scene node of that name, the position the scene resolves for the character's own
// name, the transform stored in this scene, and the scene's root. Without a loaded scene only the
// first is possible.
bool cl_Character::SetLocationByName(const std::string& locationName)
{
    if (!locationName.empty() && GetSceneManager().hasSceneNode(locationName))
    {
        SetLocation(GetSceneManager().getSceneNode(locationName));
        // Remembered after the node form, which forgets any name.
        m_locationName = locationName;
        return true;
    }
    const cl_Scene* scene = LoadedScene();
    if (!scene)
    {
        LOG_WARNING("Location '%s' could not be resolved! Nothing changed!", locationName.c_str());
        return false;
    }
    Ogre::SceneNode* node = scene->ResolvePosition(GetName());
    // Searching backward from position 0 tests the beginning alone: "positions_inactive_pc_1"
    // gives 0 and leaves the scene's position for later, whereas a name with the prefix further
    // inside does not.
    if (node && locationName.rfind(INACTIVE_PC_PREFIX, 0) != 0)
    {
        SetLocation(node);
        return true;
    }
    if (RestoreTransform())
        return true;
    if (node)
    {
        SetLocation(node);
        return true;
    }
    Ogre::SceneNode* root = scene->GetSceneRoot();
    if (!root)
        return false;
    SetLocation(root);
    return true;
}

// Keeps the placement relative to its parent, and the parent and scene by name. Names can be
// written to the saved game and looked up again, which pointers could not.
void cl_Character::StoreTransform() const
{
    const Ogre::SceneNode* node = GetSceneNode();
    if (!node)
        return;
    const st_ObjectPlacement placement = GetPlacement();
    m_storedPosition = placement.position;
    m_storedOrientation = placement.orientation;
    m_storedParentName = placement.parent ? placement.parent->getName() : "";
    const cl_Scene* scene = LoadedScene();
    m_storedSceneName = scene ? scene->GetId() : "";
    m_storedScale = node->_getDerivedScale();
    m_hasStoredTransform = true;
}

// Applies only in the scene where the transform was stored, and only if its parent node exists
// there. Otherwise the character is left where he is.
bool cl_Character::RestoreTransform()
{
    const cl_Scene* scene = LoadedScene();
    if (!scene || scene->GetId() != m_storedSceneName || m_storedParentName.empty() ||
        !GetSceneManager().hasSceneNode(m_storedParentName))
        return false;
    return SetLocation(st_ObjectPlacement{GetSceneManager().getSceneNode(m_storedParentName),
                                          m_storedPosition, m_storedOrientation});
}

void cl_Character::ShowBlobShadowWherePlaced()
{
    if (!m_blobShadow)
        return;
    // Without a parent node the character is not part of the scene graph, so there is no place for
    // a shadow.
    if (GetPlacement().parent)
        m_blobShadow->Show();
    else
        m_blobShadow->Hide();
}

void cl_Character::SetScale(float scale)
{
    cl_SceneObject::SetScale(scale);
    if (m_blobShadow)
        m_blobShadow->SetScale(scale);
    // A scale set from elsewhere ends a fade under way, which would overwrite it in the next
    // frame.
    m_scaleFadeRunning = false;
}

void cl_Character::StartScaleFade(float target, float duration)
{
    const Ogre::SceneNode* node = GetSceneNode();
    // The scale is taken to be the same on all axes, so x alone serves as the start.
    m_scaleFadeFrom = node ? node->getScale().x : 1.0f;
    m_scaleFadeTo = target;
    m_scaleFadeElapsed = 0.0f;
    m_scaleFadeDuration = duration;
    m_scaleFadeRunning = true;
}

void cl_Character::UpdateScaleFade(float dt)
{
    m_scaleFadeElapsed += dt;
    if (!m_scaleFadeRunning)
        return;
    // A fade of no duration jumps to its end.
    const float t =
        m_scaleFadeDuration > 0.0f ? std::clamp(m_scaleFadeElapsed / m_scaleFadeDuration, 0.0f, 1.0f) : 1.0f;
    // From 1 to 0.5 over a duration of 2, an elapsed time of 0.5 gives t = 0.25 and a scale of
    // 0.875.
    SetScale(m_scaleFadeFrom + (m_scaleFadeTo - m_scaleFadeFrom) * t);
    // SetScale has just cleared the flag, so it is set again until the end. The clamp makes t
    // exactly 1 there, which is why the plain comparison works.
    m_scaleFadeRunning = t != 1.0f;
}

void cl_Character::Update(float dt)
{
    m_focusTime += dt;
    PuppetUpdateFocus();
    UpdateScaleFade(dt);
    // Runs before the test for an action below, so that a look begun here already holds back the
    // fidgets in the same frame.
    UpdateIdle(dt);
    // His fidgets wait for his own action to end: one due meanwhile would take his body between a turn and
    // the walk or animation after it.
    if (IsActionRunning() && m_autoActionControl)
        m_autoActionControl->Postpone();
    CheckEarlyArrival();
    KeepAtPlayLocation();
    // Corrects the position before the shadow is updated, or the shadow would be a frame behind.
    KeepOnNavmesh();
    if (m_blobShadow)
        m_blobShadow->Update();
}

// Hangs the character back under the play node if his own node has lost its parent during the
// animation. One that has been given another parent is left alone.
void cl_Character::KeepAtPlayLocation()
{
    Ogre::SceneNode* node = GetSceneNode();
    if (!m_atPlayLocation || !node || node->getParent())
        return;
    // Its position and orientation below the node are kept.
    if (Ogre::SceneNode* parent = m_playNode.Get())
        parent->addChild(node);
}

// Counts the idle time, which stands at 0 while he is busy or his automatic actions are off. Once
// it exceeds m_glanceInterval, UpdateGlances acts and starts it anew.
void cl_Character::UpdateIdle(float dt)
{
    if (m_activity != ACTIVITY_IDLE)
        return;
    if (m_busyCount != 0 || !IsEnabled(m_autoActionControl))
        m_idleTime = 0.0f;
    else if (m_idleTime > m_glanceInterval)
        UpdateGlances();
    else
        m_idleTime += dt;
}

void cl_Character::UpdateGlances()
{
    // The passing look of the last time ends here, before a new one is chosen.
    if (m_focusControl && !m_focusHeld)
        ReleaseFocusTarget();
    m_idleTime = 0.0f;
    // The wait until the next time is 6 unless the automatic action control supplies its own at
    // the end.
    m_glanceInterval = 6.0f;
    bool looked = false;
    Ogre::Vector3 ground;
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    // A held focus is what he was told to look at: no glance turns him away from it.
    if (!m_focusHeld && m_turnControl && m_navmesh && m_navmesh->RayHit(GetPosition(), DOWN, ground) >= 0 &&
        hub && hub->GetCurrentCharacter() == this)
    {
        // Marks the current character standing above the mesh without a held focus: his interval
        // stays at 6 even if the draw below leads to a fidget.
        looked = true;
        // Of the three draws, 0 looks at an object and 1 into the camera; both return, even if
        // there was nothing to look at. The third goes on to the fidget below.
        switch (platform::GameRand() % 3)
        {
        case 0:
            GlanceAtObject();
            return;
        case 1:
            if (const cl_Scene* scene = LoadedScene(); scene && scene->GetCamera())
                LookAtPosition(scene->GetCamera()->getDerivedPosition());
            return;
        default:
            break;
        }
    }
    // An automatic control runs on its own timer and must not be triggered from here as well.
    if (!m_autoActionControl || m_autoActionControl->IsAutomatic())
        return;
    if (!m_faceControl || !m_speaking)
        m_autoActionControl->TriggerAction();
    if (!looked)
        m_glanceInterval = m_autoActionControl->GetTriggerTime();
}

// Picks by weight, with each record's kind as its weight: the first record whose running sum
// reaches x is taken. Kinds of 2, 3 and 5 give sums of 2, 5 and 10, so an x of 4 picks record 1.
// The result is -1 if the sum never gets to x, as with no records.
int cl_Character::PickGlanceRecord(const ObjectLocations& records, int x)
{
    int sum = 0;
    for (size_t record = 0; record < records.size(); ++record)
    {
        sum += records[record].kind;
        if (sum >= x)
            return static_cast<int>(record);
    }
    return -1;
}

void cl_Character::GlanceAtObject()
{
    const cl_Scene* scene = LoadedScene();
    if (!scene)
        return;
    ObjectLocations records;
    scene->GetObjectLocations(records);
    int sum = 0;
    for (const ObjectLocation& record : records)
        sum += record.kind;
    // Also keeps the remainder below from dividing by 0.
    if (sum <= 0)
        return;
    const int picked = PickGlanceRecord(records, platform::GameRand() % sum);
    if (picked < 0)
        return;
    const ObjectLocation& record = records[static_cast<size_t>(picked)];
    // The body follows only a look the glance really took.
    const bool taken = record.object ? SetFocusTarget(record.object, 0.0f) : FocusOnNode(record.node, 0.0f);
    if (!taken)
        return;
    // Lets PuppetUpdateFocus turn the body after the glance, with 30 degrees as the angle of that
    // turn.
    m_turnWithFocus = true;
    m_focusTurnAngle = 30.0f;
}

// An unknown type counts as open surroundings. The running value is a number used as a switch:
// anything but 0 allows running.
void cl_Character::ApplySceneMovementSettings(int type, float running)
{
    const EnvironmentType known = type == ENVIRONMENT_TIGHT || type == ENVIRONMENT_NARROW
                                      ? static_cast<EnvironmentType>(type)
                                      : ENVIRONMENT_OPEN;
    if (m_turnControl)
        m_turnControl->SetEnvironmentType(known);
    if (m_movementControl)
    {
        m_movementControl->SetEnvironmentType(known);
        m_movementControl->SetRunAllowed(running != 0.0f);
    }
}

// The world position, or the origin for a character without a scene node.
Ogre::Vector3 cl_Character::GetPosition() const
{
    const Ogre::SceneNode* node = GetSceneNode();
    return node ? node->_getDerivedPosition() : Ogre::Vector3::ZERO;
}

void cl_Character::SetStepSound(std::unique_ptr<cl_StepSound> stepSound)
{
    m_stepSound = std::move(stepSound);
}

void cl_Character::SetBlobShadow(std::unique_ptr<cl_BlobShadow> blobShadow)
{
    m_blobShadow = std::move(blobShadow);
    ShowBlobShadowWherePlaced();
}

// The surface below the character: 0 without a mesh, a node or a triangle beneath him, and the
// mesh's default for a triangle that has no surface of its own.
int32_t cl_Character::GetSurfaceType() const
{
    const Ogre::SceneNode* node = GetSceneNode();
    if (!m_navmesh || !node)
        return 0;
    const st_NavRayHit hit = m_navmesh->RayHitTriangle(node->_getDerivedPosition(), DOWN);
    if (hit.triangle < 0)
        return 0;
    // The range is tested first, so GetTriangle is not called with an index past the end.
    if (hit.triangle >= m_navmesh->GetTriangleCount() ||
        m_navmesh->GetTriangle(hit.triangle).localSurfaceId < 0)
        return m_navmesh->GetDefaultSurface();
    return m_navmesh->GetTriangle(hit.triangle).localSurfaceId;
}

// ---- Busy count and speech

void cl_Character::SetBusyCount(int32_t count)
{
    // Only a change restarts the idle wait; setting the same count again does not.
    if (count != m_busyCount)
        m_idleTime = 0.0f;
    m_busyCount = count;
}

void cl_Character::StartSpeaking()
{
    if (m_faceControl)
        m_faceControl->SetSpeaking(true);
    if (m_autoActionControl)
    {
        // Remembered so that StopSpeaking can return the control to the mode it had before the
        // speech.
        m_savedAutoTrigger = m_autoActionControl->IsAutomatic();
        if (m_savedAutoTrigger)
            m_autoActionControl->SetTimer(0.0f);
        m_autoActionControl->SetAutomatic(false);
    }
    m_speaking = true;
}

void cl_Character::StopSpeaking()
{
    // The remembered mode has a meaning only during speech. This also lets AbortAll call the
    // method for a silent character.
    if (!m_speaking)
        return;
    if (m_faceControl)
        m_faceControl->SetSpeaking(false);
    // A control already in its former mode is left alone, and its timer with it.
    if (m_autoActionControl && m_autoActionControl->IsAutomatic() != m_savedAutoTrigger)
    {
        m_autoActionControl->SetAutomatic(m_savedAutoTrigger);
        m_autoActionControl->SetTimer(0.0f);
    }
    m_speechLevel = 0.0f;
    m_speaking = false;
}

void cl_Character::SetSpeechLevel(float level)
{
    // Values outside 0 to 1 are cut off, so 1.4 is stored and passed on as 1.
    m_speechLevel = std::clamp(level, 0.0f, 1.0f);
    if (m_faceControl)
        m_faceControl->SetSpeechLevel(m_speechLevel);
}

// In mode 2 GetScreenPosition returns x and y as they are, in mode 1 it adds them to the projected
// position, and in any other mode it ignores them.
void cl_Character::SetSpeechPosition(int mode, float x, float y)
{
    m_speechPositionMode = mode;
    m_speechOffsetX = x;
    m_speechOffsetY = y;
}

// False leaves x and y untouched; it means that there is no camera or no body to project from.
bool cl_Character::GetScreenPosition(float& x, float& y)
{
    if (m_speechPositionMode == 2)
    {
        x = m_speechOffsetX;
        y = m_speechOffsetY;
        return true;
    }
    const cl_Scene* scene = LoadedScene();
    const Ogre::Camera* camera = scene ? scene->GetCamera() : nullptr;
    const Ogre::SceneNode* body = GetSceneNode();
    if (!camera || !body)
        return false;
    Ogre::Vector3 point;
    // A named speech node is used exactly where it is. The head's focus node, or else the body, is
    // raised by 20 along the body's own up axis.
    if (!m_speechNodeName.empty() && GetSceneManager().hasSceneNode(m_speechNodeName))
        point = GetSceneManager().getSceneNode(m_speechNodeName)->_getDerivedPosition();
    else
    {
        // The focus node stays where it was last put: a walking speaker's subtitle follows his head.
        ApplySlaveTagPoints();
        const Ogre::SceneNode* focus = GetFocusNode();
        point = (focus ? focus->_getDerivedPosition() : body->_getDerivedPosition()) +
                body->_getDerivedOrientation() * Ogre::Vector3::UNIT_Y * 20.0f;
    }
    Ogre::Vector2 screen;
    scene->WorldToScreen(point, true, screen);
    x = screen.x;
    y = screen.y;
    if (m_speechPositionMode == 1)
    {
        x += m_speechOffsetX;
        y += m_speechOffsetY;
    }
    return true;
}

// ---- Saved game

void cl_Character::SaveState(TiXmlElement* element) const
{
    if (!element)
        return;
    cl_SceneObject::SaveState(element);
    const cl_ControlledPuppet* puppet = GetPuppet();
    // An inactive character keeps the transform noted earlier, and that is what gets written for
    // him.
    if (puppet && puppet->IsActive())
        StoreTransform();
    element->SetAttribute("offset", Ogre::StringConverter::toString(m_storedPosition));
    element->SetAttribute("rotation", Ogre::StringConverter::toString(m_storedOrientation));
    element->SetAttribute("parent", m_storedParentName);
    element->SetAttribute("scene", m_storedSceneName);
    const Ogre::SceneNode* node = GetSceneNode();
    char number[64];
    // A fade under way is saved by its end value, since LoadState ends all fades: the loaded
    // character has the final scale at once.
    std::snprintf(number, sizeof(number), "%f",
                  m_scaleFadeRunning ? m_scaleFadeTo : (node ? node->getScale().x : 1.0f));
    element->SetAttribute("scale", number);
    element->SetAttribute("customOP", GetLocationName());
    std::snprintf(number, sizeof(number), "%f",
                  m_examineDistance > 0.0f ? m_examineDistance : CHARACTER_EXAMINE_DISTANCE);
    element->SetAttribute("exDist", number);
    TiXmlElement& focus = FindOrAppendChild(*element, "focus");
    focus.SetAttribute("bone", GetFocusBone());
    focus.SetAttribute("slave", GetFocusSlave());
    TiXmlElement& controls = FindOrAppendChild(*element, "controls");
    if (!puppet)
        return;
    for (const std::string& name : puppet->GetControlNames())
    {
        // Each control writes below an element of its own name, by which LoadState finds it again;
        // an unnamed one could not be matched.
        if (const cl_PuppetControl* control = puppet->GetControl(name); control && !name.empty())
            control->SaveState(FindOrAppendChild(controls, name));
    }
}

// Ends everything under way before the saved values are read. A null element still resets the
// character in this way but loads no values.
void cl_Character::LoadState(const TiXmlElement* element)
{
    AbortAll();
    // The old game's scale fade would go on over the loaded scale.
    m_scaleFadeRunning = false;
    cl_SceneObject::RestoreState(element);
    // A new game's characters have no script's position.
    m_customObjectPosition.clear();
    if (!element)
        return;
    m_storedPosition = Ogre::StringConverter::parseVector3(AttributeOrEmpty(*element, "offset"));
    m_storedOrientation = Ogre::Quaternion::IDENTITY;
    if (!ReadOrientation(*element, "rotation", m_storedOrientation))
        LOG_WARNING("The saved rotation '%s' of the character '%s' is no orientation and is ignored.",
                    element->Attribute("rotation"), GetName().c_str());
    m_storedParentName = AttributeOrEmpty(*element, "parent");
    m_storedSceneName = AttributeOrEmpty(*element, "scene");
    m_hasStoredTransform = true;
    // Has an effect only if the saved scene is the one now loaded. Otherwise the values stay
    // stored, and SetLocationByName may use them later.
    RestoreTransform();
    m_customObjectPosition = AttributeOrEmpty(*element, "customOP");
    m_examineDistance = NumberAttribute(*element, "exDist", CHARACTER_EXAMINE_DISTANCE);
    // Both names set, an empty slave included (a focus on a bone of the body itself).
    if (const TiXmlElement* focus = element->FirstChildElement("focus");
        focus && !AttributeOrEmpty(*focus, "bone").empty() && focus->Attribute("slave"))
    {
        SetFocus(AttributeOrEmpty(*focus, "bone"), AttributeOrEmpty(*focus, "slave"));
        ApplySlaveTagPoints();
    }
    if (element->Attribute("scale") && GetSceneNode())
    {
        const float value = NumberAttribute(*element, "scale", 1.0f);
        GetSceneNode()->setScale(value, value, value);
    }
    const TiXmlElement* controls = element->FirstChildElement("controls");
    cl_ControlledPuppet* puppet = GetPuppet();
    if (!controls || !puppet)
        return;
    for (const TiXmlElement* child = controls->FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        // An element that matches no control of this puppet is logged and passed over, and those
        // after it are still loaded.
        if (cl_PuppetControl* control = puppet->GetControl(child->ValueStr()))
            control->LoadState(*child);
        else
            LOG_ERROR("Control '%s' not found in.", child->Value());
    }
}

// Adds the states the controls know but the element does not list yet. If it already holds "a" and
// the controls report "a" and "b", only "b" is appended; the set also removes duplicates between
// the controls.
void cl_Character::ListVisualStates(TiXmlElement& element) const
{
    SaveVisualState(element);
    std::set<std::string> names;
    if (m_idleControl)
        m_idleControl->CollectVisualStates(names);
    if (m_autoActionControl)
        m_autoActionControl->CollectVisualStates(names);
    if (m_autoAnimationControl)
        m_autoAnimationControl->CollectVisualStates(names);
    for (const TiXmlElement* state = element.FirstChildElement("vs"); state;
         state = state->NextSiblingElement("vs"))
        names.erase(AttributeOrEmpty(*state, "name"));
    for (const std::string& name : names)
        AppendChild(element, "vs")->SetAttribute("name", name);
}

void cl_Character::DescribeState(TiXmlElement& element) const
{
    WriteDebugInfo(element);
    TiXmlElement* state = AppendChild(element, "state");
    state->SetAttribute("value", static_cast<int>(m_activity));
    state->SetAttribute("cat", m_activity == ACTIVITY_NEVER_ACTIVE ? "uninitialized"
                               : m_activity == ACTIVITY_INACTIVE   ? "inactive"
                               : m_activity == ACTIVITY_IDLE       ? "idle"
                                                                   : "performing");
    // The initiator of the action comes first; that of the focus is described only when no action
    // has one.
    if (const ISyncedActionInitiator* caller = m_initiator ? m_initiator : m_focusInitiator)
    {
        TiXmlElement* described = AppendChild(element, "caller");
        described->SetAttribute("name", caller->GetName());
        // Only a sequence action can name its type and sequence; any other initiator is described
        // as unknown.
        if (const auto* action = dynamic_cast<const cl_SeqAction*>(caller))
        {
            described->SetAttribute("type", action->GetTypeName());
            if (const cl_SequenceAsset* sequence = action->GetSequence())
                described->SetAttribute("sequence", sequence->GetName());
        }
        else
            described->SetAttribute("type", "unknown");
    }
    if (!m_focusControl || !m_focusControl->HasTarget())
        return;
    TiXmlElement* focus = AppendChild(element, "focus");
    focus->SetAttribute("target", m_focusObject ? m_focusObject->GetName()
                                                : Ogre::StringConverter::toString(m_focusPoint));
    focus->SetAttribute("locked", m_focusHeld ? "true" : "false");
    // The conversion drops the fraction, so 1.9 is written as 1.
    focus->SetAttribute("time", static_cast<int>(m_focusTime));
}
