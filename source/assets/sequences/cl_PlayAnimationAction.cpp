/*
 * Hands an animation to a scene object or a patch item and waits for its reports. Start resolves
 * the target and passes itself along; OnStarted and OnDone then drive the action's state, and
 * OnDone finishes it. A skip is only noted until the animation runs. An animation can outlive the
 * run that started it, so late reports have to be told apart from those of the present run.
 */
#include "assets/sequences/cl_PlayAnimationAction.h"

#include "common/LogCall.h"
#include "common/Orientation.h"
#include "common/XmlHelpers.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/characters/cl_PatchItem.h"
#include "graphics/characters/cl_SceneItem.h"
#include "graphics/scene/cl_SceneObject.h"

#include <OgreStringConverter.h>
#include <tinyxml.h>

namespace
{
// What plays the animation: a scene object, else a patch item.
struct Target
{
    cl_SceneObject* object = nullptr;
    cl_PatchItem* patchItem = nullptr;
};

// The object of that name; an item not loaded yet is loaded (a scene item's placement reset).
Target ResolveTarget(const std::string& name)
{
    Target target;
    // An object that can already be resolved is returned at once, so its placement is not reset.
    target.object = cl_SceneObject::ResolveByName(name);
    if (target.object)
        return target;
    cl_ItemManager* items = cl_ItemManager::GetInstance();
    cl_ItemEntry* entry = items ? items->LoadItem(name) : nullptr;
    if (!entry)
        return target;
    if (entry->sceneItem)
    {
        items->ResetItemPlacement(*entry);
        target.object = entry->sceneItem.get();
    }
    // An entry with both parts fills both pointers. The callers test the object first, so the
    // patch item is used only when there is no object.
    target.patchItem = entry->patchItem.get();
    return target;
}
} // namespace

cl_PlayAnimationAction::cl_PlayAnimationAction(const TiXmlElement* element) : cl_NonInstantSeqAction(element)
{
    // Set before the null check, so an action built without an element also aims at the avatar.
    m_target = "avatar";
    if (!element)
        return;
    m_animation = AttributeOrEmpty(*element, "animationname");
    // When both attributes are present, "item" wins and "character" is not read.
    if (const char* item = element->Attribute("item"))
    {
        m_itemTarget = true;
        m_target = item;
    }
    else if (const char* character = element->Attribute("character"))
        m_target = character;
    m_skippable = IsTrueAttribute(*element, "skip");
    m_parent = AttributeOrEmpty(*element, "parent");
    // Text that is no vector falls back to zero, which means no offset.
    if (const TiXmlElement* offset = element->FirstChildElement("offset"))
        m_offset = Ogre::StringConverter::parseVector3(TextOf(offset), Ogre::Vector3::ZERO);
    if (const TiXmlElement* rotation = element->FirstChildElement("rotation"))
    {
        m_axis = Ogre::StringConverter::parseVector3(TextOf(rotation), Ogre::Vector3::UNIT_Y);
        m_angle = Ogre::StringConverter::parseAngle(AttributeOrEmpty(*rotation, "angle"), Ogre::Radian(0.0f));
        if (!TurnAbout(m_axis, m_angle, m_rotation))
        {
            LOG_WARNING("The rotation of PlayAnimationAction '%s' is no turn and is ignored.",
                        GetId().c_str());
            // Back to the defaults, so that WriteXml sees a zero angle and writes no rotation.
            m_axis = Ogre::Vector3::UNIT_Y;
            m_angle = Ogre::Radian(0.0f);
        }
    }
}

cl_PlayAnimationAction::~cl_PlayAnimationAction()
{
    // Looked up without building or placing anything: the game may be ending.
    const cl_ItemManager* items = cl_ItemManager::GetInstance();
    if (!m_itemTarget || !items)
        return;
    const auto found = items->GetItems().find(m_target);
    if (found == items->GetItems().end())
        return;
    // The cast gives null for an entry without a scene item and for one of another type, and both
    // are left alone.
    if (auto* item = dynamic_cast<cl_SceneItem*>(found->second->sceneItem.get()))
        item->ReleaseAction(this);
}

std::string cl_PlayAnimationAction::GetTypeName() const
{
    return m_itemTarget ? "PlayItemAnimationAction" : "PlayCharacterAnimationAction";
}

void cl_PlayAnimationAction::WriteXml(TiXmlElement& element) const
{
    cl_NonInstantSeqAction::WriteXml(element);
    // The attribute's name carries the kind of target, so reading it back restores the item flag
    // too.
    element.SetAttribute(m_itemTarget ? "item" : "character", m_target);
    element.SetAttribute("skip", m_skippable ? "true" : "false");
    element.SetAttribute("animationname", m_animation);
    if (!m_parent.empty())
        element.SetAttribute("parent", m_parent);
    if (m_offset != Ogre::Vector3::ZERO)
        AppendChild(element, "offset")
            ->LinkEndChild(new TiXmlText(Ogre::StringConverter::toString(m_offset)));
    // The angle alone decides: an axis of 1 0 0 with angle 0 is left out, and reading the file
    // again gives the default axis.
    if (m_angle != Ogre::Radian(0.0f))
    {
        TiXmlElement* rotation = AppendChild(element, "rotation");
        rotation->SetAttribute("angle", Ogre::StringConverter::toString(m_angle));
        rotation->LinkEndChild(new TiXmlText(Ogre::StringConverter::toString(m_axis)));
    }
}

void cl_PlayAnimationAction::GetReferences(std::vector<ActionReference>& references) const
{
    references.push_back(
        {m_itemTarget ? "item" : "character", ActionReference::SCENE_OBJECT_OR_PATCH_ITEM, m_target});
}

void cl_PlayAnimationAction::Start()
{
    const Target target = ResolveTarget(m_target);
    // An empty animation name fails like a missing target. The target has been resolved by then,
    // so an item may have been loaded all the same.
    if (m_animation.empty() || (!target.object && !target.patchItem))
    {
        const std::string id = GetId();
        LOG_ERROR("PlayAnimationAction '%s' failed to make '%s' play '%s'!", id.c_str(), m_target.c_str(),
                  m_animation.c_str());
        Finish(true);
        return;
    }
    // A target first ends what it still plays, with result 1; that may be this action's animation of the run
    // before (an abort or a second start leaves it playing), whose end is no end of this run.
    m_handingOver = true;
    // Offset and rotation take effect only with a parent; without one the object plays where it
    // stands.
    if (!target.object)
        target.patchItem->PlayAnimation(m_animation, this);
    else if (m_parent.empty())
        target.object->StartAnimation(m_animation, this);
    else
        target.object->PlayAnimation(m_animation, m_parent, m_offset, m_rotation, this);
    // Cleared as soon as the call returns, so a cancellation that comes later counts as the end of
    // this run.
    m_handingOver = false;
}

void cl_PlayAnimationAction::OnStarted()
{
    LOG_INFO("Animation %s started", m_animation.c_str());
    NotifyStarted();
    // Must be set before TrySkip, which does nothing while no animation runs; otherwise a skip
    // asked for early would be lost. The start is reported first, so listeners hear it before a
    // possible end.
    m_running = true;
    TrySkip();
}

void cl_PlayAnimationAction::OnDone(int result)
{
    m_running = false;
    // Not activated in this run, or ended as this run hands its own over: the animation is one the run
    // before started, playing on past its abort.
    if (IsDone() || !IsActivated() || (m_handingOver && result == RESULT_ABORTED))
        return;
    // Result 2 logs a failure and result 1 a cancellation; other results log nothing. After a skip
    // request neither is logged, as the early end was asked for.
    if (!m_skipRequested && result == RESULT_FAILED)
    {
        const std::string id = GetId();
        LOG_ERROR("PlayAnimationAction '%s' failed to make '%s' play '%s'!", id.c_str(), m_target.c_str(),
                  m_animation.c_str());
    }
    else if (!m_skipRequested && result == RESULT_ABORTED)
        LOG_ERROR("Canceled '%s' playing '%s'!", m_target.c_str(), m_animation.c_str());
    // Failed and cancelled animations finish the action just as a completed one does, so the
    // result shows only in the log.
    Finish(true);
}

void cl_PlayAnimationAction::Skip()
{
    // Kept even when there is nothing to stop yet; OnStarted calls TrySkip again and acts on it
    // then.
    m_skipRequested = true;
    TrySkip();
}

void cl_PlayAnimationAction::TrySkip()
{
    if (!m_skipRequested || !m_skippable || !m_running || IsDone())
        return;
    // Cleared before the target is stopped, because stopping can call back into OnDone while this
    // method is still at work.
    m_running = false;
    StopTarget();
    // OnDone may have finished the action during the stop; the check keeps it from being finished
    // twice.
    if (!IsDone())
        FinishAborted();
}

void cl_PlayAnimationAction::StopTarget() const
{
    // Resolved by name each time, as the action keeps no pointer to its target between calls.
    const Target target = ResolveTarget(m_target);
    if (target.object)
        target.object->StopAnimation();
    else if (target.patchItem)
        target.patchItem->StopAnimation();
}

void cl_PlayAnimationAction::Stop(bool)
{
    // Also returns the sync token, so the base's Stop needs no call of its own here.
    StopCharacterAction(m_target);
    // A patch item still playing for this action stops; it reports to the action, which is done already.
    if (!m_running)
        return;
    const Target target = ResolveTarget(m_target);
    // Only a patch item is stopped. For a scene object the running flag stays set and its
    // animation is left to go on.
    if (!target.object && target.patchItem)
    {
        m_running = false;
        target.patchItem->StopAnimation();
    }
}

void cl_PlayAnimationAction::Reset()
{
    cl_NonInstantSeqAction::Reset();
    m_running = false;
    // A skip request left from the last run would stop the next animation as soon as it started.
    // The hand-over flag needs no reset, since Start clears it itself.
    m_skipRequested = false;
}
