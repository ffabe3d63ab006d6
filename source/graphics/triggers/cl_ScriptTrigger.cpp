/*
 * Keeps a trigger's two scripts, runs them from the base's activation hooks and counts the runs in
 * progress in a counter shared by all script triggers.
 */
#include "graphics/triggers/cl_ScriptTrigger.h"

#include "common/XmlHelpers.h"
#include "common/cl_ScriptSystem.h"

#include <tinyxml.h>

int cl_ScriptTrigger::s_running = 0;

bool cl_ScriptTrigger::LoadFromXml(const TiXmlElement* element)
{
    m_activateScript.clear();
    m_deactivateScript.clear();
    for (const TiXmlElement* script = element ? element->FirstChildElement("script") : nullptr; script;
         script = script->NextSiblingElement("script"))
    {
        const std::string event = AttributeOrEmpty(*script, "event");
        const char* text = script->GetText();
        if (event == "activate")
            m_activateScript = text ? text : "";
        else if (event == "deactivate")
            m_deactivateScript = text ? text : "";
    }
    // Comes last because the base may activate the trigger at once, which needs the script just
    // read.
    return cl_Trigger::LoadFromXml(element);
}

void cl_ScriptTrigger::OnActivate()
{
    Run(m_activateScript);
}

void cl_ScriptTrigger::OnDeactivate()
{
    Run(m_deactivateScript);
}

void cl_ScriptTrigger::Run(const std::string& script)
{
    cl_ScriptSystem* scripts = cl_ScriptSystem::GetInstance();
    if (!scripts)
        return;
    // A counter and not a flag, since a script can lead to another trigger's script: when the
    // inner one ends, 2 drops to 1 and the outer one still counts as running.
    ++s_running;
    scripts->ExecuteString(script);
    --s_running;
}
