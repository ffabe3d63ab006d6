/*
 * Ends a character's focus within a single Start call: it reports the start, looks the character
 * up, stops its focus and finishes, so the action never waits for an update.
 */
#include "assets/sequences/cl_UnFocusSeqAction.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "graphics/characters/cl_Character.h"

#include <tinyxml.h>

cl_UnFocusSeqAction::cl_UnFocusSeqAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    if (element)
        m_charRef = AttributeOrEmpty(*element, "charref");
}

void cl_UnFocusSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("charref", m_charRef);
}

void cl_UnFocusSeqAction::GetReferences(std::vector<ActionReference>& references) const
{
    AddCharacterReference(references, "charref", m_charRef);
}

void cl_UnFocusSeqAction::Start()
{
    NotifyStarted();
    // The lookup happens at each start and no pointer is kept, so the action holds only the name
    // between runs.
    if (cl_Character* character = FindCharacter(m_charRef))
        character->StopFocus();
    else
    {
        const std::string id = GetId();
        LOG_ERROR("UnFocusAction '%s' failed to unfocus '%s'!", id.c_str(), m_charRef.c_str());
    }
    // Reached on both paths: a wrong name costs a log entry but does not hold up the sequence or
    // count as a failure.
    Finish(true);
}
