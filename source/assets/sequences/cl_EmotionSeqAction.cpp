/*
 * Starts an emotion on a character's face and finishes in the same call, whether or not the face
 * was found. The XML values are read once into members, and Start picks from them according to
 * "temp". The face control then runs the emotion by itself, so later steps of the sequence can
 * begin while it still shows.
 */
#include "assets/sequences/cl_EmotionSeqAction.h"

#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_FaceControl.h"

#include <tinyxml.h>

cl_EmotionSeqAction::cl_EmotionSeqAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    if (!element)
        return;
    m_charRef = AttributeOrEmpty(*element, "charref");
    m_emotion = AttributeOrEmpty(*element, "emotion");
    m_temporary = IsTrueAttribute(*element, "temp");
    // Each number passes its member's initial value as the fallback, so a missing "fadein" stays
    // at 0.5 and a missing "strength" at 1.
    m_fadeIn = NumberAttribute(*element, "fadein", m_fadeIn);
    m_fadeOut = NumberAttribute(*element, "fadeout", m_fadeOut);
    m_duration = NumberAttribute(*element, "duration", m_duration);
    m_strength = NumberAttribute(*element, "strength", m_strength);
}

void cl_EmotionSeqAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("charref", m_charRef);
    element.SetAttribute("emotion", m_emotion);
    // Duration and fade-out are written even without "temp", where Start does not use them, so
    // they survive a save. "%f" keeps six decimals: 0.1234567 is stored as 0.123457.
    element.SetAttribute("temp", m_temporary ? "true" : "false");
    element.SetAttribute("fadein", Format("%f", m_fadeIn));
    element.SetAttribute("fadeout", Format("%f", m_fadeOut));
    element.SetAttribute("duration", Format("%f", m_duration));
    element.SetAttribute("strength", Format("%f", m_strength));
}

void cl_EmotionSeqAction::GetReferences(std::vector<ActionReference>& references) const
{
    AddCharacterReference(references, "charref", m_charRef);
}

void cl_EmotionSeqAction::Start()
{
    NotifyStarted();
    const cl_Character* character = FindCharacter(m_charRef);
    cl_FaceControl* face = character ? character->GetFaceControl() : nullptr;
    // An unknown character ends here too, as its face is null. Otherwise "temp" decides what is
    // passed on: with duration 3 and fade-out 0.5 the face gets 3 and 0.5 with it, but -1 and 0
    // without it.
    if (!face)
    {
        const std::string id = GetId();
        LOG_ERROR("EmotionAction '%s' failed to make '%s' seem '%s'!", id.c_str(), m_charRef.c_str(),
                  m_emotion.c_str());
    }
    else if (m_temporary)
        face->ActivateEmotionTemporary(m_emotion, m_duration, m_strength, m_fadeIn, m_fadeOut);
    else
        face->ActivateEmotionTemporary(m_emotion, -1.0f, m_strength, m_fadeIn, 0.0f);
    Finish(true);
}
