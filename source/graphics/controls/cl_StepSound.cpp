/*
 * Plays a footstep sound whenever one of the registered animation events fires on a character's
 * puppet. Load fills the surface table and registers the events; OnAnimationEvent later reads the
 * surface under the character, resolves it to a sound id and hands that to the mixer. The puppet
 * holds a plain pointer to this object, so the destructor has to undo the registrations.
 */
#include "graphics/controls/cl_StepSound.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"
#include "sound/cl_SoundPool.h"

#include <tinyxml.h>

namespace
{
// The game sounds' channel, at full volume.
const int STEP_CHANNEL = 2;
const float STEP_VOLUME = 1.0f;
} // namespace

cl_StepSound::cl_StepSound(cl_Character& character) : m_character(character) {}

cl_StepSound::~cl_StepSound()
{
    if (cl_ControlledPuppet* puppet = m_character.GetPuppet())
    {
        for (const std::string& event : m_events)
            puppet->RemoveAnimationEventListener(event, this);
    }
}

std::unique_ptr<cl_StepSound> cl_StepSound::Load(const TiXmlElement& element, cl_Character& character)
{
    auto steps = std::make_unique<cl_StepSound>(character);
    // A "surfacesound" without a "type" lands on surface 0 and so becomes the fallback for
    // surfaces without their own sound.
    for (const TiXmlElement* sound = element.FirstChildElement("surfacesound"); sound;
         sound = sound->NextSiblingElement("surfacesound"))
        steps->SetSurfaceSound(IntegerAttribute(*sound, "type", 0), ElementText(*sound));
    for (const TiXmlElement* event = element.FirstChildElement("event"); event;
         event = event->NextSiblingElement("event"))
        steps->AddEvent(ElementText(*event));
    return steps;
}

void cl_StepSound::SetSurfaceSound(int32_t surface, const std::string& soundId)
{
    m_surfaceSounds[surface] = soundId;
}

void cl_StepSound::AddEvent(const std::string& event)
{
    // The key is kept even if there is no puppet to register with, and repeated keys are stored
    // and registered again.
    m_events.push_back(event);
    if (cl_ControlledPuppet* puppet = m_character.GetPuppet())
        puppet->AddAnimationEventListener(event, this);
}

std::string cl_StepSound::GetSoundId(int32_t surface)
{
    const auto found = m_surfaceSounds.find(surface);
    // With sounds for surfaces 0 and 3, surface 5 gets the sound of 0. If 0 has none, operator[]
    // inserts an empty id for it, which is why this method cannot be const.
    return found != m_surfaceSounds.end() ? found->second : m_surfaceSounds[0];
}

void cl_StepSound::OnAnimationEvent(const std::string&)
{
    cl_Sound* sound = cl_Sound::GetInstance();
    if (!sound)
        return;
    const std::string id = GetSoundId(m_character.GetSurfaceType());
    // The sound definitions would name an unknown id at every step: it is named once, with its character.
    if (!sound->GetSoundPool().HasSoundDefinition(id))
    {
        // insert reports true only for an id not seen before, so two surfaces sharing an unknown
        // id cause one warning. The definition is still looked up at each step, so an id defined
        // later is heard.
        if (m_silentIds.insert(id).second)
            LOG_WARNING(
                "The step sound '%s' of '%s' is no sound of the sound definitions; those steps are silent.",
                id.c_str(), m_character.GetName().c_str());
        return;
    }
    sound->GetMixer().PlaySound(id, nullptr, STEP_CHANNEL, STEP_VOLUME);
}
