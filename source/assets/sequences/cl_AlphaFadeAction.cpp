/*
 * Runs a linear fade frame by frame: Start finds the target and shows the first alpha, Update
 * blends until the time is up, and the derived type applies each value. m_running keeps Update
 * idle outside a run.
 */
#include "assets/sequences/cl_AlphaFadeAction.h"

#include "common/XmlNumbers.h"

#include <tinyxml.h>

cl_AlphaFadeAction::cl_AlphaFadeAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    if (!element)
        return;
    m_startAlpha = NumberAttribute(*element, "startalpha", m_startAlpha);
    m_endAlpha = NumberAttribute(*element, "endalpha", m_endAlpha);
    m_fadeTime = NumberAttribute(*element, "fadetime", m_fadeTime);
}

void cl_AlphaFadeAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    WriteTarget(element);
    element.SetAttribute("startalpha", static_cast<int>(m_startAlpha));
    element.SetAttribute("endalpha", static_cast<int>(m_endAlpha));
    element.SetAttribute("fadetime", static_cast<int>(m_fadeTime));
}

void cl_AlphaFadeAction::Start()
{
    NotifyStarted();
    m_elapsed = 0.0f;
    m_running = FindTarget();
    if (!m_running)
    {
        Finish(true);
        return;
    }
    ApplyAlpha(m_startAlpha);
}

void cl_AlphaFadeAction::Update(float dt)
{
    if (!m_running)
        return;
    m_elapsed += dt;
    if (m_elapsed < m_fadeTime)
    {
        // Fading from 1 to 0 over 2 seconds, 0.5 seconds in gives 1 + (0 - 1) * 0.5 / 2 = 0.75. A
        // fade time of 0 goes straight to the end value, so it is never divided by.
        ApplyAlpha(m_startAlpha + (m_endAlpha - m_startAlpha) * m_elapsed / m_fadeTime);
        return;
    }
    m_running = false;
    ApplyAlpha(m_endAlpha);
    Finish(true);
}
