/*
 * Keeps a trigger on while a named float source delivers a value within a range, asking for the
 * source by name again at each update.
 */
#include "graphics/triggers/cl_ValueSrcTrigger.h"

#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "common/cl_FloatSource.h"
#include "common/cl_ValueSourceManager.h"

#include <tinyxml.h>

bool cl_ValueSrcTrigger::LoadFromXml(const TiXmlElement* element)
{
    if (element)
    {
        m_source = ChildText(*element, "valuesrc");
        if (const TiXmlElement* range = element->FirstChildElement("activerange"))
        {
            m_min = NumberAttribute(*range, "min", m_min);
            m_max = NumberAttribute(*range, "max", m_max);
        }
    }
    return cl_ScriptTrigger::LoadFromXml(element);
}

void cl_ValueSrcTrigger::Update(float)
{
    const cl_ValueSourceManager* sources = cl_ValueSourceManager::GetInstance();
    const cl_FloatSource* source = sources ? sources->GetFloatSource(m_source) : nullptr;
    // Both ends belong to the range: with 10 and 20, the value 20 is on and 20.5 is off. A missing
    // source counts as a failed condition, so a triggered trigger is deactivated.
    ApplyCondition(source && m_min <= source->GetValue() && source->GetValue() <= m_max);
}
