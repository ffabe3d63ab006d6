/*
 * Fades out the playback that runs under a virtual channel's name and waits for its end. Start
 * takes over the mixer's callback entry for that playback, tells the action that held it before,
 * and begins the fade; the mixer's call to PlaybackFinished then finishes this action.
 * m_playbackId is above 0 only while such an end is awaited, and Reset and the destructor use it
 * to give the entry back.
 */
#include "assets/sequences/cl_StopSoundAction.h"

#include "assets/sequences/cl_PlaySoundAction.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "sound/cl_PlaybackObject.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"

#include <tinyxml.h>

namespace
{
// Indexed by m_fadeType, so the order must match the numbers the constructor assigns: "outin" is
// read as 1 and written back from entry 1. An unknown type is read as 0 and written as "none".
const char* const FADE_TYPES[] = {"none", "outin", "cross"};
} // namespace

cl_StopSoundAction::cl_StopSoundAction(const TiXmlElement* element) : cl_SeqAction(element)
{
    if (!element)
        return;
    m_virtualChannel = AttributeOrEmpty(*element, "virtualchannel");
    m_fadeTime = NumberAttribute(*element, "fadetime", m_fadeTime);
    const std::string fadeType = AttributeOrEmpty(*element, "fadetype");
    m_fadeType = fadeType == "cross" ? 2 : (fadeType == "outin" ? 1 : 0);
    m_preserveCurrent = IsTrueAttribute(*element, "preserveCurrent");
}

cl_StopSoundAction::~cl_StopSoundAction()
{
    LetGoOfPlayback();
}

void cl_StopSoundAction::Reset()
{
    cl_SeqAction::Reset();
    // A fade of the run before runs on (ending a sequence does not stop it); its end is no end of this run.
    LetGoOfPlayback();
}

void cl_StopSoundAction::WriteXml(TiXmlElement& element) const
{
    cl_SeqAction::WriteXml(element);
    if (!m_virtualChannel.empty())
        element.SetAttribute("virtualchannel", m_virtualChannel);
    element.SetAttribute("fadetime", static_cast<int>(m_fadeTime));
    element.SetAttribute("fadetype", FADE_TYPES[m_fadeType]);
    element.SetAttribute("preserveCurrent", m_preserveCurrent ? "true" : "false");
}

void cl_StopSoundAction::Start()
{
    NotifyStarted();
    cl_Sound* sound = cl_Sound::GetInstance();
    int id = 0;
    if (!sound || !sound->GetMixer().FindVirtualChannel(m_virtualChannel, id))
    {
        Finish(true);
        return;
    }
    cl_SoundMixer& mixer = sound->GetMixer();
    IMixerCallback* previous = mixer.GetCallback(id);
    // The entry is taken before the previous holder is told. If that one lets go of the playback
    // in response, it no longer finds itself in the entry and does not clear this action's.
    mixer.SetCallback(id, this);
    if (auto* player = dynamic_cast<cl_PlaySoundAction*>(previous))
        player->TakenOver();
    // An earlier stop of the same name hears of the playback no more: its fade is over for it.
    else if (auto* stop = dynamic_cast<cl_StopSoundAction*>(previous))
        stop->PlaybackFinished(id, STOPPED);
    cl_PlaybackObject* playback = mixer.GetPlaybackObject(id);
    if (!playback)
    {
        Finish(true);
        return;
    }
    // Kept before the fade begins: should the end be told within StopFaded, PlaybackFinished sets
    // the id to -1, and storing it afterwards would bring back an ended playback.
    m_playbackId = id;
    playback->StopFaded(m_fadeTime, m_fadeType, m_preserveCurrent);
}

void cl_StopSoundAction::LetGoOfPlayback()
{
    cl_Sound* sound = cl_Sound::GetInstance();
    // A later stop of the same name may hold the entry by now. Clearing it without this comparison
    // would leave that action waiting for an end it is never told of.
    if (sound && m_playbackId > 0 && sound->GetMixer().GetCallback(m_playbackId) == this)
        sound->GetMixer().SetCallback(m_playbackId, nullptr);
    m_playbackId = -1;
}

void cl_StopSoundAction::PlaybackFinished(int, int)
{
    m_playbackId = -1;
    if (!IsDone())
        Finish(true);
}
