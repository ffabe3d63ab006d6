/*
 * Delays a sequence by a time and then by a condition. Start loads the duration into m_remaining
 * and Update takes the frame time off it; both then ask FinishWhenDue, the one place that ends the
 * action.
 */
#include "assets/sequences/cl_WaitAction.h"

#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlNumbers.h"

#include <tinyxml.h>

namespace
{
// What a duration that is no number waits: with 0 a sequence that plays itself again would run every frame.
const float REFUSED_DURATION_SECONDS = 1.0f;

// The id of the sequence whose element holds the action's; empty outside one.
std::string SequenceIdOf(const TiXmlElement& action)
{
    const TiXmlElement* sequence = action.Parent() ? action.Parent()->ToElement() : nullptr;
    const char* id = sequence ? sequence->Attribute("id") : nullptr;
    return id ? id : "";
}
} // namespace

cl_WaitAction::cl_WaitAction(const TiXmlElement* element)
    : cl_SeqAction(element), m_waitCondition(TextOf(element))
{
    const char* text = element ? element->Attribute("duration") : nullptr;
    if (!text)
        return;
    // Read into a local, so that m_duration takes the value only when the whole read succeeded.
    float duration = 0.0f;
    if (ReadNumber(text, duration))
        m_duration = duration;
    else
    {
        LOG_WARNING(
            "The wait '%s' of the sequence '%s' (row %i) has the duration '%s', which is no number; it "
            "waits %g s.",
            GetId().c_str(), SequenceIdOf(*element).c_str(), element->Row(), text,
            static_cast<double>(REFUSED_DURATION_SECONDS));
        m_duration = REFUSED_DURATION_SECONDS;
    }
}

void cl_WaitAction::Update(float dt)
{
    if (IsDone())
        return;
    // This goes on below zero while the condition is still false, which changes nothing, as only 0
    // or less is asked for.
    m_remaining -= dt;
    FinishWhenDue();
}

void cl_WaitAction::Skip() {}

std::string cl_WaitAction::GetTypeName() const
{
    return "WaitAction";
}

void cl_WaitAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("duration", Format("%f", m_duration));
    if (!m_waitCondition.empty())
        element.LinkEndChild(new TiXmlText(m_waitCondition));
}

void cl_WaitAction::Start()
{
    NotifyStarted();
    m_remaining = m_duration;
    // Tested right away, so a wait of 0 s whose condition holds finishes within Start and costs no
    // update.
    FinishWhenDue();
}

void cl_WaitAction::FinishWhenDue()
{
    // The time is tested first, so the condition is not evaluated before the time is up. With 1 s
    // and steps of 0.4 s, m_remaining goes 0.6, 0.2, -0.2 and the condition is first evaluated in
    // the third update.
    if (m_remaining <= 0.0f && EvaluateCondition(m_waitCondition))
        Finish(true);
}
