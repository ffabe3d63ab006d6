/*
 * Turns one XML element into a filled sound definition. The id is read first because the warnings
 * quote it, and the files pass through AddFile one after another, so the src attribute stays ahead
 * of the src children. A bad entry is skipped with a warning and does not fail the whole element.
 */
#include "sound/cl_SoundDefinition.h"

#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"

#include <tinyxml.h>

#include <cstdlib>

namespace
{
// File names are kept with '\' between folders, however the data writes them. An empty name names no file.
void AddFile(cl_SoundDefinition& definition, std::string file)
{
    if (file.empty())
    {
        LOG_WARNING("The sound '%s' has a src without a file name; it is passed over.",
                    definition.m_id.c_str());
        return;
    }
    // "a/b.ogg" becomes "a\b.ogg", so the same file has one spelling whichever slash the data
    // used.
    ReplaceAll(file, "/", "\\");
    definition.m_files.push_back(file);
}
} // namespace

cl_SoundDefinition cl_SoundDefinition::FromXml(const TiXmlElement& element)
{
    cl_SoundDefinition definition;
    definition.m_id = AttributeOrEmpty(element, "id");
    if (const char* source = element.Attribute("src"))
        AddFile(definition, source);
    if (const char* loopCount = element.Attribute("loopcount"))
    {
        // "true" gives -1 and "3" gives 3, while "0" or a text that is no number ends as 1.
        // Without the attribute the count stays 0.
        definition.m_loopCount = std::string(loopCount) == "true" ? -1 : std::atoi(loopCount);
        if (definition.m_loopCount == 0)
            definition.m_loopCount = 1;
    }
    definition.m_streamed = AttributeOrEmpty(element, "streamed") == "true";

    for (const TiXmlElement* source = element.FirstChildElement("src"); source;
         source = source->NextSiblingElement("src"))
        AddFile(definition, ElementText(*source));
    for (const TiXmlElement* param = element.FirstChildElement("param"); param;
         param = param->NextSiblingElement("param"))
    {
        const std::string name = AttributeOrEmpty(*param, "name");
        const std::string value = ElementText(*param);
        if (name.empty() || value.empty())
            LOG_WARNING("The sound '%s' has a param without a name or a value; it is passed over.",
                        definition.m_id.c_str());
        else
            definition.m_params[name] = value;
    }
    return definition;
}
