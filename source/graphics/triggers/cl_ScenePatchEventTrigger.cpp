/*
 * Fires a pulse for each listed time that lies between a patch animation's previous and current
 * time position. Each Update notes the position for the next one, and the sign of the speed tells
 * which way the interval runs.
 */
#include "graphics/triggers/cl_ScenePatchEventTrigger.h"

#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/characters/cl_PatchItem.h"

#include <tinyxml.h>

bool cl_ScenePatchEventTrigger::LoadFromXml(const TiXmlElement* element)
{
    if (element)
    {
        m_patch = ChildText(*element, "patch");
        for (const TiXmlElement* time = element->FirstChildElement("time"); time;
             time = time->NextSiblingElement("time"))
        {
            float value = 0.0f;
            ReadNumber(time->GetText() ? time->GetText() : "", value);
            m_times.push_back(value);
        }
    }
    return cl_ScriptTrigger::LoadFromXml(element);
}

void cl_ScenePatchEventTrigger::Update(float)
{
    const cl_AnimatedPatch* patch = cl_PatchItem::FindAnimatedPatch(m_patch);
    if (!patch || !patch->IsVisible())
    {
        // A negative time means that no earlier position is known, so a patch that reappears does
        // not fire for times passed while it was hidden.
        m_lastTime = -1.0f;
        return;
    }
    const float now = patch->GetTimePosition();
    const float speed = patch->GetSpeed();
    const float last = m_lastTime;
    m_lastTime = now;
    if (last < 0.0f)
        return;
    // Copied: a script may end this trigger's scene, and the trigger with it (deleted once it returns).
    const std::vector<float> times = m_times;
    for (const float time : times)
    {
        // The start of the interval counts and its end does not, so a time hit exactly fires once:
        // for 1.5, the step from 1.0 to 1.5 does not fire and the one from 1.5 to 2.0 does. At
        // speed 0 nothing fires.
        if ((speed > 0.0f && last <= time && time < now) || (speed < 0.0f && now < time && time <= last))
            Pulse();
    }
}
