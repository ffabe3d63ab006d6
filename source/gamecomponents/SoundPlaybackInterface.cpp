#include "gamecomponents/SoundPlaybackInterface.h"

#include "common/cl_GameTime.h"
#include "gamecomponents/cl_VideoPlayer.h"
#include "sound/cl_ManualPlaybackObject.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"

void SoundPlaybackInterface::insertData(const float* const* data, int nSamples)
{
    cl_Sound* sound = cl_Sound::GetInstance();
    if (m_streamId == -1)
        m_streamId = sound ? sound->GetMixer().StartAudioStream(m_channels, m_sampleRate, 1.0f) : 0;
    // A stream that could not start, or has ended (a spoken line took its source), would have the mixer
    // warn of its id with every insert.
    if (m_streamId > 0 && sound && !sound->GetMixer().FillAudioStream(m_streamId, data, nSamples))
        m_streamId = 0;
    // The picture follows the game's time flow, slow motion included. Sound heard at its own speed would
    // run dry between the pieces the picture's pace hands over, and stutter.
    cl_GameTime* time = cl_GameTime::GetInstance();
    const float flow = time ? time->GetTimeGroupOrDefault(cl_VideoPlayer::TIME_GROUP).timeFlow : 1.0f;
    cl_ManualPlaybackObject* stream = Stream();
    if (stream && flow > 0.0f)
        stream->SetSpeed(flow);
}

void SoundPlaybackInterface::stop()
{
    if (cl_ManualPlaybackObject* stream = Stream())
        stream->Stop();
    m_streamId = -1;
}

void SoundPlaybackInterface::setPaused(bool paused)
{
    if (cl_ManualPlaybackObject* stream = Stream())
        stream->SetPaused(paused);
}

cl_ManualPlaybackObject* SoundPlaybackInterface::Stream() const
{
    cl_Sound* sound = cl_Sound::GetInstance();
    if (m_streamId <= 0 || !sound)
        return nullptr;
    return dynamic_cast<cl_ManualPlaybackObject*>(sound->GetMixer().GetPlaybackObject(m_streamId));
}
