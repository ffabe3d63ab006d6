/*
 * Turns a playing clip into two outputs: named events for listeners, and the step-by-step motion
 * of the root bone for the puppet. OnTimeAdvanced() produces both, measuring the motion between
 * the root key kept from the previous call and the one ReadRootKey() finds at the clock.
 * SetTimePosition() refreshes that kept key, so the next step is measured from the new place.
 * Timed events, Enable() and Disable() all go through Fire(), which tells this animation's
 * listeners before the puppet.
 */
#include "graphics/puppets/cl_PuppetMainAnimation.h"

#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/puppets/IPuppetAnimationEventListener.h"
#include "graphics/puppets/cl_Puppet.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreKeyFrame.h>
#include <OgreSkeletonInstance.h>
#include <tinyxml.h>

#include <vector>

namespace
{
const std::string ACTIVATED = "activated";
const std::string DEACTIVATED = "deactivated";
} // namespace

bool cl_PuppetMainAnimation::FromXml(const TiXmlElement& element)
{
    if (!cl_PuppetAnimation::FromXml(element))
        return false;
    for (const TiXmlElement* event = element.FirstChildElement("event"); event;
         event = event->NextSiblingElement("event"))
    {
        const char* name = event->GetText();
        // The name is the map key: when two events share a name the later time replaces the
        // earlier, and an event without text is kept under the empty name.
        m_timedEvents[name ? name : ""] = NumberAttribute(*event, "time", 0.0f);
    }
    return true;
}

void cl_PuppetMainAnimation::SetTimePosition(float time)
{
    cl_PuppetAnimation::SetTimePosition(time);
    ReadRootKey(m_lastTranslation, m_lastRotation, m_lastScale);
}

void cl_PuppetMainAnimation::SetAnimation(const std::string& name)
{
    const std::vector<std::string> subMeshes = m_puppet.GetSubMeshNames();
    TakeState(subMeshes.empty() ? nullptr : m_puppet.GetSubMesh(subMeshes.front()).entity, name, "main");
}

void cl_PuppetMainAnimation::OnTimeAdvanced(float from, float to)
{
    if (m_owner.GetNormalizedWeight() > 0.5f)
    {
        // Runs in name order, not time order. The end is left out so that neighbouring steps do
        // not fire an event twice: one at 1.0 is skipped by the step 0.9 to 1.0 and fired by 1.0
        // to 1.1.
        for (const auto& event : m_timedEvents)
        {
            if (from <= event.second && event.second < to)
                Fire(event.first);
        }
    }

    Ogre::Vector3 translation;
    Ogre::Quaternion rotation;
    Ogre::Vector3 scale;
    if (!ReadRootKey(translation, rotation, scale))
    {
        m_lastTranslation = translation;
        m_lastRotation = rotation;
        m_lastScale = scale;
        return;
    }
    const float weight = m_state->getWeight();
    st_RootMotion& motion = m_puppet.GetRootMotion();
    const Ogre::Quaternion back = m_lastRotation.Inverse();
    // Undoing the last rotation expresses the step in the bone's own frame. With a last rotation
    // of 90 degrees about Y, a step of (1, 0, 0) becomes (0, 0, 1), and weight 0.5 adds (0, 0,
    // 0.5).
    if (m_applyTranslation)
        motion.translation += back * (translation - m_lastTranslation) * weight;
    // Kept even when translation is not applied, so that switching it on later does not add the
    // whole distance covered meanwhile.
    m_lastTranslation = translation;
    // Most clips walk straight, and most play at full weight: both spare the interpolation.
    if (m_applyRotation && rotation != m_lastRotation)
    {
        // The change since the last key: going from 30 to 40 degrees about Y gives 10, and weight
        // 0.5 makes that 5.
        const Ogre::Quaternion turn = back * rotation;
        motion.rotation =
            (weight == 1.0f ? turn
                            : Ogre::Quaternion::Slerp(weight, Ogre::Quaternion::IDENTITY, turn, true)) *
            motion.rotation;
    }
    m_lastRotation = rotation;
    // Scale is summed as a difference: a key going from 1.0 to 1.2 at weight 0.5 adds 0.1.
    if (m_applyScale)
        motion.scale += (scale - m_lastScale) * weight;
    m_lastScale = scale;
}

void cl_PuppetMainAnimation::Enable()
{
    if (IsEnabled())
        return;
    // Fired before the base class switches over, so a listener that asks IsEnabled() still gets
    // false.
    Fire(ACTIVATED);
    cl_PuppetAnimation::Enable();
}

void cl_PuppetMainAnimation::Disable()
{
    if (!IsEnabled())
        return;
    Fire(DEACTIVATED);
    cl_PuppetAnimation::Disable();
}

void cl_PuppetMainAnimation::AddListener(const std::string& event, IPuppetAnimationEventListener* listener)
{
    m_listeners[event].AddOnce(listener);
}

void cl_PuppetMainAnimation::RemoveListener(const std::string& event, IPuppetAnimationEventListener* listener)
{
    // Uses find() rather than [], so that removing from an unknown event makes no empty list.
    const auto found = m_listeners.find(event);
    if (found == m_listeners.end())
        return;
    found->second.Remove(listener);
}

void cl_PuppetMainAnimation::SetApplyRootMotion(bool translation, bool rotation, bool scale)
{
    m_applyTranslation = translation;
    m_applyRotation = rotation;
    m_applyScale = scale;
}

bool cl_PuppetMainAnimation::ReadRootKey(Ogre::Vector3& translation, Ogre::Quaternion& rotation,
                                         Ogre::Vector3& scale) const
{
    // Set first, so that the early returns below leave identity values in the outputs.
    translation = Ogre::Vector3::ZERO;
    rotation = Ogre::Quaternion::IDENTITY;
    scale = Ogre::Vector3::UNIT_SCALE;
    Ogre::SkeletonInstance* skeleton = m_puppet.GetSkeleton();
    const uint16_t bone = m_puppet.GetRootBoneHandle();
    if (!m_state || !skeleton || bone == cl_Puppet::NO_BONE)
        return false;
    const Ogre::Animation* animation = skeleton->_getAnimationImpl(m_state->getAnimationName());
    if (!animation)
        return false;
    const auto track = animation->_getNodeTrackList().find(bone);
    if (track == animation->_getNodeTrackList().end())
        return false;
    Ogre::TransformKeyFrame key(nullptr, 0.0f);
    track->second->getInterpolatedKeyFrame(animation->_getTimeIndex(m_state->getTimePosition()), &key);
    translation = key.getTranslate();
    rotation = key.getRotation();
    scale = key.getScale();
    return true;
}

void cl_PuppetMainAnimation::Fire(const std::string& event)
{
    const auto found = m_listeners.find(event);
    // The entry stays in the map, so that a listener may remove itself or another while it is told.
    if (found != m_listeners.end())
        found->second.Tell([&event](IPuppetAnimationEventListener& listener)
                           { listener.OnAnimationEvent(event); });
    m_puppet.DispatchAnimationEvent(event);
}
