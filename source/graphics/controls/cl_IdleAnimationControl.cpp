/*
 * Plays one idle clip at a time, drawn at random from the set that belongs to the owner's current
 * visual state. FromXml fills the sets; OnUpdate asks for activation until it is granted and
 * afterwards watches for the clip's end or another state name. Either leads through
 * StartRandomIdleAnimation to StartFrom, which draws the clip, rewinds it and hands it to the
 * puppet as fallback. The chosen state name and the failure flag are shared between these steps
 * and keep a fruitless choice from being repeated on each update.
 */
#include "graphics/controls/cl_IdleAnimationControl.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/controls/IPuppetControlListener.h"
#include "graphics/controls/MissingClipWarning.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"

#include <tinyxml.h>

namespace
{
// The fixed time of "end" and "max": the animation's last frame.
const float IDLE_AT_END = -2.0f;
const float IDLE_RUNNING = -1.0f;

// "fixedtime": "end" or "max" hold the end, a number holds that time; anything else keeps value.
void ReadFixedTime(const std::string& text, float& value)
{
    if (text == "end" || text == "max")
        value = IDLE_AT_END;
    else
        ReadNumber(text, value);
}
} // namespace

bool cl_IdleAnimationControl::FromXml(const TiXmlElement* element)
{
    m_idleSets.clear();
    // With the name forgotten too, an active control in a named visual state draws from the new
    // sets at its next update, even while an old idle still runs.
    m_chosenState.clear();
    if (!element)
        return false;
    for (const TiXmlElement* idle = element->FirstChildElement("idle"); idle;
         idle = idle->NextSiblingElement("idle"))
    {
        const std::string path = AttributeOrEmpty(*idle, "path");
        if (path.empty())
        {
            LOG_WARNING("Skipped an idle of the control '%s' without 'path'.", GetName().c_str());
            continue;
        }
        WarnIfNoClip(*this, path);
        std::string mode = AttributeOrEmpty(*idle, "mode");
        if (mode.empty())
            mode = "default";
        ReadFixedTime(AttributeOrEmpty(*idle, "fixedtime"), m_idleSets[mode].Read(path, *idle).fixedTime);
    }
    // Totalled after the loop because a later idle may still change the frequency of an entry read
    // before it.
    for (auto& set : m_idleSets)
        set.second.Total();
    return true;
}

void cl_IdleAnimationControl::Reset()
{
    // Must come before the base reset, while the control is still active and may set weights.
    if (IsActive() && m_currentIdle)
        SetWeight(m_currentIdle, 0.0f, 0.0f);
    m_currentIdle = nullptr;
    cl_PuppetControl::Reset();
    m_chosenState.clear();
}

void cl_IdleAnimationControl::OnAttached(cl_ControlledPuppet&)
{
    m_currentIdle = nullptr;
}

bool cl_IdleAnimationControl::OnUpdate(float)
{
    if (!IsActive())
    {
        if (IsEnabled())
            RequestActivation(PRIORITY, CHANNELS);
        return true;
    }
    if (IsDeactivationRequested())
        return false;
    const bool finished = !m_currentIdle || m_currentIdle->IsFinished();
    if ((finished && !m_choiceFailed) || GetVisualStateName() != m_chosenState)
        StartRandomIdleAnimation();
    return true;
}

void cl_IdleAnimationControl::OnDeactivated()
{
    m_currentIdle = nullptr;
}

void cl_IdleAnimationControl::OnActivated(const st_ActivationRequest&)
{
    m_choiceFailed = false;
    if (!m_currentIdle)
        StartRandomIdleAnimation();
}

void cl_IdleAnimationControl::StartRandomIdleAnimation()
{
    if (m_currentIdle)
        SetWeight(m_currentIdle, 0.0f, -1.0f);
    // Recorded before the lookup, so that a state without idles is remembered as well; otherwise
    // OnUpdate would see a changed state on each call and log the error again and again.
    m_chosenState = GetVisualStateName();
    const auto found = m_idleSets.find(m_chosenState);
    if (found == m_idleSets.end() || found->second.entries.empty() || found->second.totalFrequency <= 0)
    {
        LOG_ERROR("No idle animations matching visual state '%s' exist! Character in T-Pose...",
                  m_chosenState.c_str());
        m_choiceFailed = true;
        return;
    }
    m_choiceFailed = !StartFrom(found->second);
}

bool cl_IdleAnimationControl::StartFrom(const st_IdleSet& set)
{
    const auto chosen = set.Choose();
    cl_PuppetMainAnimation* previous = m_currentIdle;
    m_currentIdle = chosen != set.entries.end() ? GetMainAnimation(chosen->first) : nullptr;
    if (!m_currentIdle)
    {
        LOG_ERROR("Choosing a random idle animation failed! Character in T-Pose...");
        return false;
    }
    if (m_currentIdle != previous)
        ReleaseWeights();
    SetWeight(m_currentIdle, 1.0f, -1.0f);
    // The rewind has to precede ApplyFixedTime, or it would overwrite the time at which a held
    // idle is to stand.
    if (CheckActive())
        SetTimeRecursive(&m_currentIdle->GetOwner(), 0.0f);
    SetFallbackAnimation(m_currentIdle, ApplyFixedTime(*m_currentIdle, chosen->second.fixedTime));
    if (IsCallbackPending())
        Report(IPuppetControlListener::CODE_STARTED);
    return true;
}

float cl_IdleAnimationControl::ApplyFixedTime(cl_PuppetMainAnimation& animation, float fixedTime)
{
    // The end marker is tested first because it is negative too and would otherwise count as
    // running. For a clip of 3 seconds, -2 holds it at 3, -1 lets it run, and 1.5 holds it at 1.5.
    if (fixedTime == IDLE_AT_END)
        fixedTime = animation.GetLength();
    else if (fixedTime < 0.0f)
    {
        SetRunning(&animation, true);
        return IDLE_RUNNING;
    }
    SetTime(&animation, fixedTime);
    SetRunning(&animation, false);
    return fixedTime;
}

void cl_IdleAnimationControl::CollectVisualStates(std::set<std::string>& states) const
{
    for (const auto& set : m_idleSets)
        states.insert(set.first);
}
