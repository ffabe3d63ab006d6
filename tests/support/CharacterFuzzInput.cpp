/*
 * Feeds one parsed XML element first to the character loader and then to the puppet's controls, so
 * that the same input reaches both.
 */
#include "support/CharacterFuzzInput.h"

#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterLoader.h"
#include "graphics/controls/cl_ControlledPuppet.h"

#include <tinyxml.h>

#include <string>

void ReadCharacterFuzzInput(const TiXmlElement& root, cl_Character& character)
{
    if (root.ValueStr() == "tarqdata")
    {
        for (const TiXmlElement* element = root.FirstChildElement("character"); element;
             element = element->NextSiblingElement("character"))
            cl_CharacterLoader::Load(element, &character);
    }
    else
        cl_CharacterLoader::Load(&root, &character);
    // The names are listed after loading, so a control that the loader added is covered too.
    cl_ControlledPuppet& puppet = *character.GetPuppet();
    for (const std::string& name : puppet.GetControlNames())
    {
        // Under "tarqdata" these children include the character elements themselves.
        for (const TiXmlElement* child = root.FirstChildElement(); child; child = child->NextSiblingElement())
            puppet.GetControl(name)->FromXml(child);
    }
}
