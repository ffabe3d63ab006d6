/*
 * Starts a sound in the mixer and ends when the mixer reports that playback finished. The action
 * passes itself to the mixer as callback, so the id in m_playbackId must be let go of before the
 * action is destroyed or reset. That id is positive while a report is awaited and -1 otherwise.
 */
#include "assets/sequences/cl_PlaySoundAction.h"

#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundDefinition.h"
#include "sound/cl_SoundMixer.h"
#include "sound/cl_SoundPool.h"

#include <tinyxml.h>

#include <algorithm>

namespace
{
const int GAME_SOUND_CHANNEL = 2;
} // namespace

cl_PlaySoundAction::cl_PlaySoundAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    if (!element)
        return;
    m_soundId = AttributeOrEmpty(*element, "soundid");
    m_virtualChannel = AttributeOrEmpty(*element, "virtualchannel");
    // A volume of 1.5 in the file is held at 1.0, and is written back as "1.000000".
    m_volume = std::clamp(NumberAttribute(*element, "volume", m_volume), 0.0f, 1.0f);
}

cl_PlaySoundAction::~cl_PlaySoundAction()
{
    LetGoOfPlayback();
}

void cl_PlaySoundAction::Reset()
{
    cl_SeqAction::Reset();
    // A sound of the run before plays on (ending a sequence does not stop it); its end is no end of this run.
    LetGoOfPlayback();
}

void cl_PlaySoundAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    element.SetAttribute("soundid", m_soundId);
    element.SetAttribute("volume", Format("%f", m_volume));
    if (!m_virtualChannel.empty())
        element.SetAttribute("virtualchannel", m_virtualChannel);
}

void cl_PlaySoundAction::GetReferences(std::vector<ActionReference>& references) const
{
    references.push_back({"soundid", ActionReference::SOUND, m_soundId});
}

void cl_PlaySoundAction::Start()
{
    NotifyStarted();
    cl_Sound* sound = cl_Sound::GetInstance();
    if (!sound)
    {
        Finish(true);
        return;
    }
    cl_SoundMixer& mixer = sound->GetMixer();
    m_playbackId = mixer.PlaySound(m_soundId, this, GAME_SOUND_CHANNEL, m_volume);
    // The mixer's 0 means that nothing plays. It is turned into this class's own -1, and no end
    // will be reported, so the action has to finish here or the sequence would wait for ever.
    if (m_playbackId == 0)
    {
        m_playbackId = -1;
        Finish(true);
        return;
    }
    if (!m_virtualChannel.empty())
        mixer.SetVirtualChannel(m_virtualChannel, m_playbackId);
    cl_SoundDefinition definition;
    if (sound->GetSoundPool().HasSoundDefinition(m_soundId) &&
        sound->GetSoundPool().GetSoundDefinition(m_soundId, definition) && definition.m_loopCount == -1)
    {
        // An endless sound never ends by itself: the sequence goes on while it plays.
        mixer.SetCallback(m_playbackId, nullptr);
        // Forgotten only after the callback is off: LetGoOfPlayback does nothing for -1, so the
        // mixer would otherwise keep a pointer to this action beyond its life.
        m_playbackId = -1;
        Finish(true);
    }
}

void cl_PlaySoundAction::PlaybackFinished(int, int)
{
    m_playbackId = -1;
    // An action that is done already is not reported to its listeners a second time.
    if (!IsDone())
        Finish(true);
}

void cl_PlaySoundAction::LetGoOfPlayback()
{
    cl_Sound* sound = cl_Sound::GetInstance();
    if (sound && m_playbackId > 0)
        sound->GetMixer().SetCallback(m_playbackId, nullptr);
    m_playbackId = -1;
}

void cl_PlaySoundAction::TakenOver()
{
    PlaybackFinished(m_playbackId, STOPPED);
}
