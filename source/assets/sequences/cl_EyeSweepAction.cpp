/*
 * Hands a character a new eye sweep angle and finishes in the same call, leaving the angle set on
 * the character when the sequence goes on.
 */
#include "assets/sequences/cl_EyeSweepAction.h"

#include "common/StringHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/characters/cl_Character.h"

#include <tinyxml.h>

cl_EyeSweepAction::cl_EyeSweepAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    if (!element)
        return;
    // The member's initial value is the fallback, so an element without "charref" still means
    // "avatar".
    m_charRef = TextAttribute(*element, "charref", m_charRef);
    m_angle = NumberAttribute(*element, "eyesweepangle", m_angle);
}

void cl_EyeSweepAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("charref", m_charRef);
    element.SetAttribute("eyesweepangle", Format("%f", m_angle));
}

void cl_EyeSweepAction::GetReferences(std::vector<ActionReference>& references) const
{
    AddCharacterReference(references, "charref", m_charRef);
}

void cl_EyeSweepAction::Start()
{
    NotifyStarted();
    // An unknown character is passed over without a log line, and the action still finishes with
    // success.
    if (cl_Character* character = FindCharacter(m_charRef))
        character->SetEyeSweepAngle(m_angle);
    Finish(true);
}
