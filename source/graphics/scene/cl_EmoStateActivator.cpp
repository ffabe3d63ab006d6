/*
 * Reads emotions from XML entries and later shows them in that order on the owner's face, provided
 * the owner is a character that has one.
 */
#include "graphics/scene/cl_EmoStateActivator.h"

#include "common/LogCall.h"
#include "common/XmlNumbers.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_FaceControl.h"

#include <tinyxml.h>

bool cl_EmoStateActivator::AddEntry(const TiXmlElement& entry)
{
    const char* name = entry.Attribute("name");
    if (!name || !*name)
        return false;
    // The shared reader lets no nan or inf through, which would wreck the face or fade in for good.
    m_emotions.push_back(
        {name, NumberAttribute(entry, "strength", 0.0f), NumberAttribute(entry, "fade", 0.0f)});
    return true;
}

void cl_EmoStateActivator::Activate(cl_VisualStateHolder& owner)
{
    auto* character = dynamic_cast<cl_Character*>(&owner);
    cl_FaceControl* face = character ? character->GetFaceControl() : nullptr;
    for (const st_EmotionEntry& emotion : m_emotions)
    {
        // Tested inside the loop, so that an element without emotions logs nothing for an owner
        // without a face, and the message can name the emotion that was not set.
        if (!face)
        {
            LOG_ERROR("The Emotion '%s' could not be set because no FaceCtrl was found!",
                      emotion.name.c_str());
            return;
        }
        face->ActivateEmotionTemporary(emotion.name, -1.0f, emotion.strength, emotion.fade, 0.0f);
    }
}
