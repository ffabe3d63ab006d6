/*
 * Holds what triggers share: the input and output lists, the fired flag and the calls that tell
 * the outputs. An action added as input reports to the listener methods, which are empty here; a
 * derived type overrides those it needs and calls Fire or Retract from them.
 */
#include "assets/sequences/cl_BaseActionTrigger.h"

#include "assets/sequences/IActionTriggerListener.h"
#include "assets/sequences/cl_SeqAction.h"
#include "common/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>

cl_BaseActionTrigger::cl_BaseActionTrigger(const std::string& name) : m_name(name) {}

cl_BaseActionTrigger::~cl_BaseActionTrigger() = default;

void cl_BaseActionTrigger::OnActivated(cl_SeqAction*) {}

void cl_BaseActionTrigger::OnStarted(cl_SeqAction*) {}

void cl_BaseActionTrigger::OnDone(cl_SeqAction*, bool) {}

void cl_BaseActionTrigger::OnAborted(cl_SeqAction*, bool) {}

void cl_BaseActionTrigger::Update(float) {}

void cl_BaseActionTrigger::Reset()
{
    // Unlike Retract, this clears the flag without telling the outputs.
    m_fired = false;
}

bool cl_BaseActionTrigger::IsPending() const
{
    return false;
}

void cl_BaseActionTrigger::WriteXml(TiXmlElement& element) const
{
    // The name goes back too, so that a written sequence warns as the one read did.
    if (!m_name.empty())
        element.SetAttribute("id", m_name);
    for (const cl_SeqAction* input : m_inputs)
        AppendChild(element, "input")->SetAttribute("actionid", input->GetId());
    for (const IActionTriggerListener* output : m_outputs)
        AppendChild(element, "output")->SetAttribute("listenerid", output->GetId());
}

void cl_BaseActionTrigger::AddInput(cl_SeqAction* action)
{
    m_inputs.push_back(action);
    // The list above serves WriteXml, while this registration is what brings the action's reports
    // here; an input needs both.
    action->AddListener(this);
}

bool cl_BaseActionTrigger::HasOutput(const IActionTriggerListener& listener) const
{
    // Compares addresses, so another listener with the same id doesn't match.
    return std::find(m_outputs.begin(), m_outputs.end(), &listener) != m_outputs.end();
}

void cl_BaseActionTrigger::Fire()
{
    // Set before the outputs are told, so one that asks IsFired meanwhile gets true. The flag
    // isn't checked here; a derived type has to do that to fire once per run.
    m_fired = true;
    for (IActionTriggerListener* output : m_outputs)
        output->OnTriggered(this);
}

void cl_BaseActionTrigger::Retract()
{
    m_fired = false;
    for (IActionTriggerListener* output : m_outputs)
        output->OnUntriggered(this);
}
