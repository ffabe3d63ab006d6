/*
 * Plays one random action at a time, in steps spread over several calls. TriggerAction, called by
 * the timer or from outside, only sets m_pending; OnUpdate then requests the channels until
 * OnActivated clears the flag and lets StartAction choose and fade in an animation. From then on
 * OnUpdate watches for its end, and OnDeactivated clears the state for the next round.
 */
#include "graphics/controls/cl_AutoActionControl.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "graphics/controls/IPuppetControlListener.h"
#include "graphics/controls/MissingClipWarning.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"

#include <tinyxml.h>

bool cl_AutoActionControl::FromXml(const TiXmlElement* element)
{
    m_groups.clear();
    if (!element)
        return false;
    m_automatic = AttributeOrEmpty(*element, "auto") != "false";
    m_triggerTime = NumberAttribute(*element, "triggertime", m_triggerTime);
    for (const TiXmlElement* action = element->FirstChildElement("action"); action;
         action = action->NextSiblingElement("action"))
    {
        if (AttributeOrEmpty(*action, "type") != "animation")
            continue;
        const std::string path = AttributeOrEmpty(*action, "path");
        if (path.empty())
        {
            LOG_WARNING("Skipped an action of the control '%s' without 'path'.", GetName().c_str());
            continue;
        }
        // Only a warning: the entry is still read and can be drawn, in which case StartAction logs
        // an error and plays nothing.
        WarnIfNoClip(*this, path);
        m_groups[TextAttribute(*action, "mode", "default")].Read(path, *action);
    }
    // Summed after the loop, because a later element may change the frequency of an entry already
    // read.
    for (auto& group : m_groups)
        group.second.Total();
    return true;
}

void cl_AutoActionControl::Reset()
{
    if (IsActive() && m_currentAnimation)
    {
        SetWeight(m_currentAnimation, 0.0f, 0.0f);
        m_currentAnimation = nullptr;
    }
    cl_PuppetControl::Reset();
    m_pending = false;
}

bool cl_AutoActionControl::OnUpdate(float dt)
{
    // Also false when StartAction found nothing to play, as m_currentAnimation is then null.
    if (IsActive())
        return !IsDeactivationRequested() && m_currentAnimation && !m_currentAnimation->IsFinished();
    // While disabled, the trigger is kept and the timer stands still.
    if (m_pending)
    {
        if (IsEnabled())
            RequestActivation(PRIORITY, CHANNELS);
        return true;
    }
    if (m_automatic)
    {
        m_timer += dt;
        // Strictly greater: at 15 s and steps of 0.5 s, the 31st update triggers. The timer
        // restarts even if the visual state has no actions.
        if (m_timer > m_triggerTime)
            TriggerAction();
    }
    return true;
}

void cl_AutoActionControl::OnDeactivated()
{
    // The next interval thus counts from the end of the action, not from its start.
    m_timer = 0.0f;
    m_pending = false;
    m_currentAnimation = nullptr;
}

void cl_AutoActionControl::OnActivated(const st_ActivationRequest&)
{
    m_pending = false;
    StartAction();
}

void cl_AutoActionControl::Postpone()
{
    m_timer = 0.0f;
    m_pending = false;
}

void cl_AutoActionControl::TriggerAction()
{
    m_timer = 0.0f;
    m_pending = false;
    const auto group = m_groups.find(GetVisualStateName());
    if (group != m_groups.end() && !group->second.entries.empty())
        m_pending = true;
}

void cl_AutoActionControl::StartAction()
{
    // Looked up again, since the visual state may have changed since the trigger.
    const auto group = m_groups.find(GetVisualStateName());
    if (group == m_groups.end() || group->second.entries.empty())
        return;
    ReleaseWeights();
    const st_AutoActionGroup& actions = group->second;
    // A total of 0 must not reach the draw, which takes a remainder by it. With frequencies 1 and
    // 3, a remainder of 0 takes the first entry and 1 to 3 the second.
    const auto chosen = actions.totalFrequency > 0 ? actions.Choose() : actions.entries.end();
    cl_PuppetMainAnimation* animation =
        chosen != actions.entries.end() ? GetMainAnimation(chosen->first) : nullptr;
    if (!animation)
    {
        LOG_ERROR("Choosing a random action failed!");
        return;
    }
    // Set before the report, so that a listener hearing of the start can already ask for the
    // animation.
    m_currentAnimation = animation;
    if (IsCallbackPending())
        Report(IPuppetControlListener::CODE_STARTED);
    SetWeight(m_currentAnimation, 1.0f, -1.0f);
    if (CheckActive())
        SetTimeRecursive(&m_currentAnimation->GetOwner(), 0.0f);
}

void cl_AutoActionControl::CollectVisualStates(std::set<std::string>& states) const
{
    for (const auto& group : m_groups)
        states.insert(group.first);
}
