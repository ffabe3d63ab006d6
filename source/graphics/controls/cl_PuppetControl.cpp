/*
 * Lets a control change weights, poses and time scales of its puppet's animation tree for a while
 * and undo that later. A request goes to the puppet, whose grant turns the control active; the
 * weight, pose, time scale and clock setters do nothing before that. The first change of a node or
 * pose stores its earlier value in a record, and releasing walks the records and empties them.
 * Clock positions are not recorded, so they stay where they were set. Grant, confirmation, reset
 * and job end also send codes to the listener.
 */
#include "graphics/controls/cl_PuppetControl.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "graphics/controls/IPuppetControlListener.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/puppets/PuppetPose.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "graphics/puppets/cl_PuppetAnimation.h"
#include "graphics/scene/cl_VisualStateHolder.h"

#include <tinyxml.h>

namespace
{
// The activation trace: information with the puppet-control topic.
const int LEVEL_TRACE = cl_Logger::LEVEL_INFO | cl_Logger::TOPIC_PUPPETCONTROL;

const char* Flag(bool value)
{
    return value ? "true" : "false";
}
} // namespace

cl_PuppetControl::cl_PuppetControl() = default;

cl_PuppetControl::~cl_PuppetControl()
{
    // A fade time of 0 makes the weights jump back. The call is qualified because overrides of
    // derived classes can no longer run in a base destructor. The recorded nodes and poses must
    // still exist here, since the records hold plain pointers.
    m_fadeTime = 0.0f;
    cl_PuppetControl::ReleaseWeights();
}

void cl_PuppetControl::SaveToXml(TiXmlElement& element) const
{
    element.SetAttribute("enabled", Flag(m_enabled));
    element.SetAttribute("active", Flag(m_active));
    if (m_listener && m_callbackPending)
        element.SetAttribute("callback", "requested");
}

bool cl_PuppetControl::FromXml(const TiXmlElement*)
{
    return true;
}

void cl_PuppetControl::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    // Assigned on each call, so enabling an active control also withdraws a deactivation that a
    // stronger request had asked for.
    m_deactivationRequested = !enabled && m_active;
}

void cl_PuppetControl::Reset()
{
    m_enabled = true;
    m_active = false;
    m_deactivationRequested = false;
    // The listener is called while the weights are still changed; they return only afterwards.
    ReportStopped();
    // ReleaseWeights is virtual and takes its time from m_fadeTime, so the member is set to 0 for
    // the call and then put back. Releasing works although m_active is already false, because it
    // writes to the nodes directly without CheckActive.
    const float fadeTime = m_fadeTime;
    m_fadeTime = 0.0f;
    ReleaseWeights();
    m_fadeTime = fadeTime;
}

void cl_PuppetControl::SaveState(TiXmlElement& element) const
{
    element.SetAttribute("enabled", Flag(m_enabled));
}

void cl_PuppetControl::LoadState(const TiXmlElement& element)
{
    // A state written without the flag keeps it: reading it as "not true" would switch the control off.
    if (const char* enabled = element.Attribute("enabled"))
        SetEnabled(std::string(enabled) == "true");
}

void cl_PuppetControl::ReleaseWeights()
{
    for (const auto& recorded : m_weightRecord)
        recorded.first->SetTarget(recorded.second, m_fadeTime);
    m_weightRecord.clear();
    for (const auto& recorded : m_poseRecord)
        recorded.first->SetWeight(recorded.second, m_fadeTime);
    m_poseRecord.clear();
    // Only running or frozen is restored: a recorded scale of 0 gives 0, any other value, such as
    // 0.5, gives 1.
    for (const auto& recorded : m_flagRecord)
        recorded.first->SetTimeScale(recorded.second != 0.0f ? 1.0f : 0.0f);
    m_flagRecord.clear();
}

void cl_PuppetControl::ForgetRecords()
{
    m_weightRecord.clear();
    m_poseRecord.clear();
    m_flagRecord.clear();
}

void cl_PuppetControl::OnAttached(cl_ControlledPuppet&) {}

bool cl_PuppetControl::OnUpdate(float)
{
    return !m_deactivationRequested;
}

void cl_PuppetControl::OnDeactivated() {}

void cl_PuppetControl::OnActivated(const st_ActivationRequest&) {}

void cl_PuppetControl::RequestActivation(int32_t priority, uint32_t mask)
{
    if (m_puppet)
        m_puppet->QueueRequest(st_ActivationRequest{this, priority, mask});
}

bool cl_PuppetControl::CheckActive() const
{
    if (m_active)
        return true;
    LOG_ERROR("The inactive control '%s' tried to change the animation tree!", GetName().c_str());
    return false;
}

void cl_PuppetControl::SetWeight(cl_PuppetAnimation* animation, float target, float time)
{
    if (CheckActive() && animation)
        RecordAndSetTarget(animation->GetOwner(), target, time);
}

void cl_PuppetControl::SetWeight(std::string_view path, float target, float time)
{
    if (!CheckActive() || !m_puppet)
        return;
    if (cl_PuppetAnimWeight* node = m_puppet->ResolveAnimPath(path))
        RecordAndSetTarget(*node, target, time);
}

void cl_PuppetControl::SetNodeWeight(cl_PuppetAnimWeight* node, float target, float time)
{
    if (CheckActive() && node)
        RecordAndSetTarget(*node, target, time);
}

void cl_PuppetControl::RecordAndSetTarget(cl_PuppetAnimWeight& node, float target, float time)
{
    // emplace leaves an existing entry alone, so the value before the first change survives later
    // ones. For a fading node the target counts, not the passing value: a node at 0.2 on its way
    // to 1 records 1, and after changes to 0 and then 0.5 it is still released to 1.
    m_weightRecord.emplace(&node, node.IsFading() ? node.GetFadeTarget() : node.GetValue());
    node.SetTarget(target, time);
}

void cl_PuppetControl::SetPoseWeight(PuppetPose* pose, float target, float time)
{
    if (!CheckActive() || !pose)
        return;
    // Must come before SetWeight, which changes the target; a second change keeps the first entry.
    m_poseRecord.emplace(pose, pose->GetTarget());
    pose->SetWeight(target, time);
}

void cl_PuppetControl::SetRunning(cl_PuppetAnimation* animation, bool running)
{
    if (!CheckActive() || !animation)
        return;
    cl_PuppetAnimWeight& node = animation->GetOwner();
    m_flagRecord.emplace(&node, node.GetTimeScale());
    node.SetTimeScale(running ? 1.0f : 0.0f);
}

void cl_PuppetControl::SetTime(cl_PuppetAnimation* animation, float time)
{
    if (CheckActive() && animation)
        SetTimeRecursive(&animation->GetOwner(), time);
}

void cl_PuppetControl::SetTime(std::string_view path, float time)
{
    if (CheckActive() && m_puppet)
        SetTimeRecursive(m_puppet->ResolveAnimPath(path), time);
}

void cl_PuppetControl::SetNodeTime(cl_PuppetAnimWeight* node, float time)
{
    if (CheckActive())
        SetTimeRecursive(node, time);
}

void cl_PuppetControl::SetTimeRecursive(cl_PuppetAnimWeight* node, float time)
{
    if (!node)
        return;
    node->SetAnimationTimes(time);
    // Children get the same absolute time as their parent, whatever the length of their own clips.
    for (const auto& child : node->GetChildren())
        SetTimeRecursive(child.second.get(), time);
}

cl_PuppetMainAnimation* cl_PuppetControl::GetMainAnimation(std::string_view path) const
{
    const cl_PuppetAnimWeight* node = m_puppet ? m_puppet->ResolveAnimPath(path) : nullptr;
    return node ? node->GetMainAnimation() : nullptr;
}

void cl_PuppetControl::SetFallbackAnimation(cl_PuppetAnimation* animation, float time)
{
    if (m_puppet)
        m_puppet->SetFallbackAnimation(animation ? &animation->GetOwner() : nullptr, time);
}

std::string cl_PuppetControl::GetVisualStateName() const
{
    // A holder that never entered a state is in the default one.
    if (!m_owner || m_owner->GetCurrentVisualState().empty())
        return "default";
    return m_owner->GetCurrentVisualState();
}

void cl_PuppetControl::ReportDone()
{
    if (!m_listener || !m_callbackPending)
        return;
    // Cleared before the call, so a listener that hands over a new job inside the callback keeps
    // its new pending flag.
    m_callbackPending = false;
    m_listener->OnControlEvent(this, IPuppetControlListener::CODE_DONE);
}

void cl_PuppetControl::ReportStopped()
{
    if (!m_listener || !m_callbackPending)
        return;
    m_callbackPending = false;
    m_listener->OnControlEvent(this, IPuppetControlListener::CODE_STOPPED);
}

void cl_PuppetControl::Report(int code)
{
    if (m_listener)
        m_listener->OnControlEvent(this, code);
}

bool cl_PuppetControl::IsWaitingForSync() const
{
    return !m_syncToken.IsNone() && !m_syncReady;
}

void cl_PuppetControl::GrantActivation(const st_ActivationRequest& request)
{
    Trace("ON");
    // Must be set before OnActivated, as the setters used there would otherwise log an error and
    // change nothing.
    m_active = true;
    m_deactivationRequested = false;
    OnActivated(request);
    Report(IPuppetControlListener::CODE_ACTIVATED);
}

void cl_PuppetControl::ConfirmDeactivaton()
{
    Trace("OFF");
    // Runs while the control is still active, so an override may still use the setters. In
    // OnDeactivated they are refused, which keeps new entries out of the emptied records.
    ReleaseWeights();
    m_active = false;
    m_deactivationRequested = false;
    OnDeactivated();
    Report(IPuppetControlListener::CODE_DEACTIVATED);
}

std::string cl_PuppetControl::GetName() const
{
    return m_puppet ? m_puppet->GetControlName(this) : "unknown";
}

void cl_PuppetControl::Trace(const char* change) const
{
    LOG_LEVEL(LEVEL_TRACE, "%s: '%s' of '%s'", change, GetName().c_str(),
              m_puppet ? m_puppet->GetName().c_str() : "unknown");
}

// Neither the listener nor OnDeactivated is called, and the records are left untouched.
void cl_PuppetControl::DenyActivation()
{
    m_active = false;
    m_deactivationRequested = false;
}

void cl_PuppetControl::SetListener(IPuppetControlListener* listener)
{
    IPuppetControlListener* old = m_listener;
    // The new listener is in place before the old one hears of it, so GetListener already answers
    // the new one inside that callback. m_callbackPending is not touched: a job still pending is
    // reported to the new listener.
    m_listener = listener;
    if (old && old != listener)
        old->OnControlEvent(this, IPuppetControlListener::CODE_REPLACED);
}
