/*
 * Changes the place of a character's subtitles in a single step. The constructor reads the
 * settings, Start applies them to the character found by its id and finishes at once, and WriteXml
 * stores them under the same attribute names.
 */
#include "assets/sequences/cl_SpeachPositionAction.h"

#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/characters/cl_Character.h"

#include <tinyxml.h>

cl_SpeachPositionAction::cl_SpeachPositionAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    // Without an element the defaults of the members stay.
    if (!element)
        return;
    m_charRef = TextAttribute(*element, "charref", m_charRef);
    m_offsetType = AttributeOrEmpty(*element, "offsettype");
    m_offsetX = NumberAttribute(*element, "offsetX", m_offsetX);
    m_offsetY = NumberAttribute(*element, "offsetY", m_offsetY);
}

void cl_SpeachPositionAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("charref", m_charRef);
    element.SetAttribute("offsettype", m_offsetType);
    // "%f" writes six decimals, so 12.5 is stored as "12.500000".
    element.SetAttribute("offsetX", Format("%f", m_offsetX));
    element.SetAttribute("offsetY", Format("%f", m_offsetY));
}

void cl_SpeachPositionAction::GetReferences(std::vector<ActionReference>& references) const
{
    AddCharacterReference(references, "charref", m_charRef);
}

void cl_SpeachPositionAction::Start()
{
    NotifyStarted();
    if (cl_Character* character = FindCharacter(m_charRef))
    {
        // Starting from the character's current mode lets an unknown type change the offset alone.
        int mode = character->GetSpeechPositionMode();
        if (m_offsetType == "relative")
            mode = 1;
        else if (m_offsetType == "absolute")
            mode = 2;
        else
        {
            const std::string id = GetId();
            LOG_WARNING(
                "SpeachPositionAction '%s' keeps the speech position mode of '%s': unknown offsettype "
                "'%s'.",
                id.c_str(), m_charRef.c_str(), m_offsetType.c_str());
        }
        character->SetSpeechPosition(mode, m_offsetX, m_offsetY);
    }
    // Reports success even when no character was found, so a chain waiting for success goes on.
    Finish(true);
}
