/*
 * Keeps a trigger's triggered and enabled flags and calls the activation hooks when the triggered
 * state changes. Derived kinds decide in their updates or callbacks whether to report a lasting
 * condition or a short pulse.
 */
#include "graphics/triggers/cl_Trigger.h"

#include "common/XmlHelpers.h"

#include <tinyxml.h>

void cl_Trigger::Update(float) {}

void cl_Trigger::OnActivate() {}

void cl_Trigger::OnDeactivate() {}

bool cl_Trigger::LoadFromXml(const TiXmlElement* element)
{
    if (!element)
        return true;
    // Handled before the enabled flag: on a new trigger, triggered "true" with enabled "false"
    // still runs the activation and disables the trigger afterwards.
    if (IsTrueAttribute(*element, "triggered"))
    {
        if (m_enabled && !m_triggered)
            OnActivate();
        m_triggered = true;
    }
    else
    {
        if (m_enabled && m_triggered)
            OnDeactivate();
        m_triggered = false;
    }
    if (AttributeOrEmpty(*element, "enabled") == "false")
        m_enabled = false;
    return true;
}

void cl_Trigger::ApplyCondition(bool holds)
{
    if (!m_enabled)
        return;
    if (holds && !m_triggered)
    {
        // The flag follows the hook, so a script running here still finds the trigger untriggered.
        OnActivate();
        m_triggered = true;
    }
    else if (!holds && m_triggered)
    {
        OnDeactivate();
        m_triggered = false;
    }
}

void cl_Trigger::Pulse()
{
    if (!m_enabled)
        return;
    if (!m_triggered)
        OnActivate();
    // The activate script may have switched this trigger off or removed it: the pulse ends there.
    if (!m_enabled)
        return;
    // Lets the deactivation hook see a triggered trigger, although the state ends right after it.
    m_triggered = true;
    OnDeactivate();
    m_triggered = false;
}
