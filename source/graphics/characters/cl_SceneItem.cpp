/*
 * Runs a scene item's special animation as an action that one initiator can wait for.
 * PlayAnimation and StartAnimation both lead to PlayAt, which ends the previous action, notes the
 * placement and earlier activity and starts the control; the control answers through
 * OnControlEvent, which moves the item when the animation starts, and puts it back and passes on
 * the result when it ends. EndAction is the common way out, and m_moved tells whether there is a
 * placement to undo.
 */
#include "graphics/characters/cl_SceneItem.h"

#include "assets/ISyncedActionInitiator.h"
#include "common/LogCall.h"
#include "common/cl_SyncManager.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_AutoActionControl.h"
#include "graphics/controls/cl_AutoAnimationControl.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_IdleAnimationControl.h"
#include "graphics/controls/cl_SpecialAnimationControl.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"

#include <tinyxml.h>

#include <set>

namespace
{
// The node a play position names: "avatar" the current character's, else the current scene's node.
Ogre::SceneNode* FindPlayNode(const std::string& position)
{
    if (position == "avatar")
    {
        const cl_GameComponents* hub = cl_GameComponents::GetInstance();
        const cl_Character* character = hub ? hub->GetCurrentCharacter() : nullptr;
        return character ? character->GetSceneNode() : nullptr;
    }
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    const cl_Scene* scene = scenes ? scenes->GetLoadedScene() : nullptr;
    return scene && scene->GetSceneManager() ? scene->GetSceneNode(position) : nullptr;
}
} // namespace

cl_SceneItem::cl_SceneItem(Ogre::SceneManager& sceneManager, const std::string& name)
    : cl_SceneObject(sceneManager, name)
{
}

cl_SceneItem::~cl_SceneItem()
{
    // The puppet outlives this part of the item: its controls must not report here any more.
    if (cl_ControlledPuppet* puppet = GetPuppet())
        puppet->ForgetListenerAndOwner(this, this);
}

void cl_SceneItem::SaveVisualState(TiXmlElement& element) const
{
    cl_SceneObject::SaveVisualState(element);
    std::set<std::string> states;
    if (m_idleControl)
        m_idleControl->CollectVisualStates(states);
    if (m_autoActionControl)
        m_autoActionControl->CollectVisualStates(states);
    if (m_autoAnimationControl)
        m_autoAnimationControl->CollectVisualStates(states);
    // Names already written are dropped from the set: if the element holds "open" and the controls
    // use "open" and "lit", just "lit" is added.
    for (const TiXmlElement* vs = element.FirstChildElement("vs"); vs; vs = vs->NextSiblingElement("vs"))
    {
        if (const char* name = vs->Attribute("name"))
            states.erase(name);
    }
    for (const std::string& state : states)
    {
        TiXmlElement vs("vs");
        vs.SetAttribute("name", state);
        // InsertEndChild stores a copy, so the local element may go out of scope.
        element.InsertEndChild(vs);
    }
}

void cl_SceneItem::PlayAnimation(const std::string& animation, const std::string& position,
                                 const Ogre::Vector3& offset, const Ogre::Quaternion& rotation,
                                 ISyncedActionInitiator* initiator)
{
    // Looked up before PlayAt, so an unknown position fails the new request and leaves an action
    // under way untouched.
    Ogre::SceneNode* node = FindPlayNode(position);
    if (!node)
    {
        LOG_WARNING("PlayAnimation couldn't find the position '%s' to play animation '%s' at!",
                    position.c_str(), animation.c_str());
        if (initiator)
            initiator->OnDone(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    PlayAt(animation, st_ObjectPlacement{node, offset, rotation}, initiator);
}

void cl_SceneItem::StartAnimation(const std::string& animation, ISyncedActionInitiator* initiator)
{
    PlayAt(animation, GetPlacement(), initiator);
}

void cl_SceneItem::PlayAt(const std::string& animation, const st_ObjectPlacement& placement,
                          ISyncedActionInitiator* initiator)
{
    // The previous initiator must hear its end before m_initiator is overwritten, or it would wait
    // on.
    EndAction(ISyncedActionInitiator::RESULT_ABORTED);
    if (!m_specialControl)
    {
        if (initiator)
            initiator->OnDone(ISyncedActionInitiator::RESULT_FAILED);
        return;
    }
    m_initiator = initiator;
    m_startPending = true;
    m_playPlacement = placement;
    // An animation that follows one still under way goes back to the activity from before the first: the
    // first has shown the item only to play.
    if (!m_specialControl->IsCallbackPending())
        m_savedActive = GetPuppet()->IsActive();
    // Follows the saving of the earlier activity, which it would otherwise falsify. Activating
    // does not end an action, so the initiator just stored stays.
    SetActive(true);

    // The token of the previous action is released before the control receives the new one, while
    // the control still knows it.
    if (cl_SyncManager* sync = cl_SyncManager::GetInstance())
        sync->ReleaseToken(m_specialControl->GetSyncToken());
    if (initiator && initiator->HasSyncToken())
        m_specialControl->SetSyncToken(initiator->GetSyncToken());
    // The flag and all the members above are set before the control starts, so a report made from
    // inside PlayAnimation finds them ready.
    m_specialControl->SetCallbackPending(true);
    m_specialControl->PlayAnimation(animation);
}

void cl_SceneItem::StopAnimation()
{
    // The initiator is not told here: it hears when the control reports CODE_STOPPED to
    // OnControlEvent.
    if (m_specialControl)
        m_specialControl->Stop();
}

void cl_SceneItem::ReleaseAction(const ISyncedActionInitiator* initiator)
{
    // The comparison keeps an initiator that was already replaced from cutting off its successor.
    // m_moved is left alone, so the item still returns when the animation ends.
    if (!initiator || m_initiator != initiator)
        return;
    m_initiator = nullptr;
    m_startPending = false;
}

void cl_SceneItem::AbortAll()
{
    StopAnimation();
    if (cl_ControlledPuppet* puppet = GetPuppet())
        puppet->ResetControls();
}

void cl_SceneItem::SetActive(bool active)
{
    const cl_ControlledPuppet* puppet = GetPuppet();
    if (!puppet || puppet->IsActive() == active)
        return;
    if (!active)
    {
        EndAction(ISyncedActionInitiator::RESULT_ABORTED);
        // With the flag cleared, the next PlayAt saves the activity afresh instead of keeping the
        // value from the action ended here.
        if (m_specialControl)
            m_specialControl->SetCallbackPending(false);
    }
    cl_SceneObject::SetActive(active);
}

void cl_SceneItem::BeforeExternalPlacement()
{
    // Whoever places the item from outside has the last word: the end of the animation must not
    // take it back to its older place.
    m_moved = false;
    if (m_initiator)
        m_placementWarning.Warn("item", GetName(), m_initiator);
}

void cl_SceneItem::SetLocation(Ogre::SceneNode* node)
{
    BeforeExternalPlacement();
    cl_SceneObject::SetLocation(node);
}

void cl_SceneItem::SetLocation(const std::string& locationName)
{
    BeforeExternalPlacement();
    cl_SceneObject::SetLocation(locationName);
}

bool cl_SceneItem::SetLocation(const st_ObjectPlacement& placement)
{
    BeforeExternalPlacement();
    return cl_SceneObject::SetLocation(placement);
}

void cl_SceneItem::ReturnFromPlayPlacement()
{
    if (!m_moved)
        return;
    RestorePlacement();
    m_moved = false;
}

void cl_SceneItem::OnControlEvent(cl_PuppetControl* control, int code)
{
    // Without the null test, a report without a control would count as special in an item that has
    // no special control.
    const bool special = control && control == m_specialControl;
    if (code == CODE_STARTED)
    {
        if (special)
        {
            // When one play follows another, the item goes back before it moves on, so the earlier
            // play position is not taken for its own place.
            ReturnFromPlayPlacement();
            if (GetPlacement().parent != m_playPlacement.parent)
            {
                // The base method is called because the item's own SetLocation would log a warning
                // and treat this as a placement from outside.
                cl_SceneObject::SetLocation(m_playPlacement);
                m_moved = true;
            }
        }
        if (m_startPending)
        {
            // Cleared first, so OnStarted is called once per action even if another start is
            // reported.
            m_startPending = false;
            if (m_initiator)
                m_initiator->OnStarted();
        }
        return;
    }
    int result = 0;
    if (code == CODE_DONE)
        result = ISyncedActionInitiator::RESULT_FINISHED;
    else if (code == CODE_FAILED)
        result = ISyncedActionInitiator::RESULT_FAILED;
    else if (code == CODE_STOPPED)
        result = ISyncedActionInitiator::RESULT_ABORTED;
    else
        return;
    if (special)
        ReturnFromPlayPlacement();
    // The base method again: this class's SetActive(false) would end the action as aborted before
    // its true result is passed on.
    cl_SceneObject::SetActive(m_savedActive);
    // Comes last, so an initiator that starts the next animation from OnDone finds the item back
    // in place with its activity restored.
    EndAction(result);
}

void cl_SceneItem::EndAction(int result)
{
    // Taken out before the call, so a new action begun inside OnDone is not wiped afterwards.
    ISyncedActionInitiator* initiator = m_initiator;
    m_initiator = nullptr;
    m_startPending = false;
    if (initiator)
        initiator->OnDone(result);
}
