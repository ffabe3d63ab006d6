/*
 * Drives one OGRE animation state from the weight of its owning node. TakeState binds the state,
 * and Apply then enables or disables it, sets its weight and moves its clock through Advance or
 * AdvanceLooped. Both report the stretch of time covered to OnTimeAdvanced, so a derived class can
 * follow the clock without gaps at the wrap. A disabled animation keeps its clock position.
 */
#include "graphics/puppets/cl_PuppetAnimation.h"

#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"

#include <OgreAnimationState.h>
#include <OgreEntity.h>
#include <tinyxml.h>

#include <cmath>

cl_PuppetAnimation::cl_PuppetAnimation(cl_Puppet& puppet, cl_PuppetAnimWeight& owner)
    : m_puppet(puppet), m_owner(owner)
{
}

bool cl_PuppetAnimation::FromXml(const TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    if (!name)
        return false;
    SetAnimation(name);
    SetLoop(IsTrueAttribute(element, "loop"));
    return true;
}

void cl_PuppetAnimation::SaveState(TiXmlElement& element) const
{
    if (!m_state)
        return;
    element.SetAttribute("name", m_state->getAnimationName());
    element.SetAttribute("duration", Format("%f", m_state->getLength()));
    if (m_loop)
        element.SetAttribute("looping", "true");
    if (m_enabled)
        element.SetAttribute("time", Format("%f", m_state->getTimePosition()));
}

void cl_PuppetAnimation::Apply(float dt)
{
    m_wrapped = false;
    if (!m_state)
    {
        // Cleared even without a state, because the owner cannot come to rest while the flag is
        // set.
        m_weightChanged = false;
        return;
    }
    const float weight = m_owner.GetNormalizedWeight();
    // Written as a negated comparison so that a weight that is not a number also ends up here.
    if (!(weight > 0.0f))
    {
        Disable();
        m_weightChanged = false;
        return;
    }
    Enable();
    m_state->setWeight(weight);
    // A step of 0, as from a time scale of 0, freezes the clock while the weight is still updated.
    if (dt > 0.0f)
    {
        if (m_loop)
            AdvanceLooped(dt);
        else
            Advance(dt);
    }
    m_weightChanged = false;
}

void cl_PuppetAnimation::Advance(float dt)
{
    // The clock is read back after the step because OGRE stops it at the end: a clip of length 1.0
    // at 0.95 with dt 0.1 reports 0.95 to 1.0.
    const float from = m_state->getTimePosition();
    m_state->addTime(dt);
    OnTimeAdvanced(from, m_state->getTimePosition());
}

void cl_PuppetAnimation::SetTimePosition(float time)
{
    if (m_state)
        m_state->setTimePosition(time);
}

void cl_PuppetAnimation::OnTimeAdvanced(float, float) {}

void cl_PuppetAnimation::Enable()
{
    if (m_enabled)
        return;
    m_wrapped = false;
    m_holdAtEnd = false;
    if (m_state)
        m_state->setEnabled(true);
    const cl_PuppetAnimWeight* parent = m_owner.GetParent();
    // The sync time was noted before this frame's step. Starting from 0.80 and then advancing by
    // 0.02 in the same Apply matches a running partner that also goes from 0.80 to 0.82.
    const float start = parent && parent->IsSync() ? parent->GetSyncTime() : m_owner.GetSyncTime();
    // With no clock to follow, the animation goes on from where it last stood.
    if (start != -1.0f)
        SetTimePosition(start);
    m_enabled = true;
}

void cl_PuppetAnimation::Disable()
{
    if (!m_enabled)
        return;
    m_wrapped = false;
    if (m_state)
        m_state->setEnabled(false);
    m_enabled = false;
}

void cl_PuppetAnimation::AdvanceLooped(float dt)
{
    if (!m_state)
        return;
    const float length = m_state->getLength();
    // With length 2.0, clock 1.9 and dt 0.3 this is 0.2, so 1.9 to 2.0 and then 0 to 0.2 are
    // reported. Landing exactly on the end gives 0 and wraps too.
    const float over = m_state->getTimePosition() + dt - length;
    if (over < 0.0f)
    {
        Advance(dt);
        return;
    }
    const float from = m_state->getTimePosition();
    m_state->setTimePosition(length);
    OnTimeAdvanced(from, length);
    // A held clip stays at its length with m_wrapped false, and later steps report from the end to
    // the end.
    if (m_holdAtEnd)
        return;
    m_wrapped = true;
    SetTimePosition(0.0f);
    // A step longer than the clip wraps once: the clock goes on from the start, held at the end.
    m_state->setTimePosition(over);
    OnTimeAdvanced(0.0f, m_state->getTimePosition());
}

float cl_PuppetAnimation::GetLength() const
{
    return m_state ? m_state->getLength() : -1.0f;
}

float cl_PuppetAnimation::GetTimePosition() const
{
    return m_state ? m_state->getTimePosition() : 0.0f;
}

float cl_PuppetAnimation::GetRelativeTime() const
{
    if (!m_state)
        return -1.0f;
    // A clip of no length stands at its start; the share would be no number.
    const float length = m_state->getLength();
    return length > 0.0f ? m_state->getTimePosition() / length : 0.0f;
}

bool cl_PuppetAnimation::IsFinished() const
{
    // Without a running fade the current value stands in for the target, so only a node at 0 that
    // is not rising counts as finished here.
    const float target = m_owner.IsFading() ? m_owner.GetFadeTarget() : m_owner.GetValue();
    if (m_owner.GetValue() == 0.0f && target == 0.0f)
        return true;
    if (m_owner.GetTimeScale() == 0.0f)
        return false;
    return !m_state || m_state->hasEnded();
}

void cl_PuppetAnimation::TakeState(Ogre::Entity* entity, const std::string& name, const char* kind)
{
    // A clip read again while the old one plays: left enabled, the old one would blend in for good, and
    // the new one would never be enabled.
    Disable();
    // Reset first, so a failed lookup leaves no pointer to the former state.
    m_state = nullptr;
    // Asked beforehand because OGRE throws when an animation state of that name does not exist.
    if (entity && entity->hasAnimationState(name))
    {
        m_state = entity->getAnimationState(name);
        m_state->setLoop(false);
        SetTimePosition(0.0f);
        return;
    }
    LOG_WARNING("Could not retrieve %s animation '%s'!", kind, name.c_str());
}
