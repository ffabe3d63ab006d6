#include "graphics/scene/cl_ScriptStateActivator.h"

#include "common/cl_ScriptSystem.h"
#include "graphics/scene/cl_VisualStateHolder.h"

#include <tinyxml.h>

#include <memory>

bool cl_ScriptStateActivator::AddEntry(const TiXmlElement& entry)
{
    const char* text = entry.GetText();
    m_scripts.emplace_back(text ? text : "");
    return true;
}

void cl_ScriptStateActivator::Activate(cl_VisualStateHolder& owner)
{
    cl_ScriptSystem* scripts = cl_ScriptSystem::GetInstance();
    if (!scripts)
        return;
    const std::weak_ptr<const void> ownerLifetime = owner.GetLifetime();
    for (const std::string& script : m_scripts)
    {
        scripts->ExecuteString(script);
        // Deleting the owner deleted this element too: the scripts left belong to an object that is gone.
        if (ownerLifetime.expired())
            return;
    }
}
