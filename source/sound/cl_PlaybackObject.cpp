/*
 * Handles what all kinds of playback share: borrowing a source, setting its gain and position, and
 * giving it back. A held source marks an object as playing, and most calls do nothing without one.
 * Ending has two steps in a fixed order: Release returns the source, then ReportEnd tells the
 * callback, which may delete the object. Volume changes only set a flag, and the next update
 * writes the gain.
 */
#include "sound/cl_PlaybackObject.h"

#include "sound/IMixerCallback.h"
#include "sound/ISoundPlaybackCallback.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundChannel.h"

#include <AL/al.h>

#include <algorithm>

cl_PlaybackObject::~cl_PlaybackObject()
{
    EndOnDestruction();
}

// Derived destructors call this themselves, as virtual calls no longer reach their Release once
// the base destructor runs. The base's own call then finds no source and does nothing.
void cl_PlaybackObject::EndOnDestruction()
{
    if (!m_source)
        return;
    Release();
    ReportEnd(IMixerCallback::STOPPED);
}

void cl_PlaybackObject::Play(uint32_t source, cl_SoundChannel* channel, ISoundPlaybackCallback* callback)
{
    StartPlayback(source, channel, callback);
}

void cl_PlaybackObject::StartPlayback(uint32_t source, cl_SoundChannel* channel,
                                      ISoundPlaybackCallback* callback)
{
    // The old playback ends first, while m_callback still names the listener that is to hear of
    // it.
    Stop();
    Release();
    m_source = source;
    m_channel = channel;
    m_callback = callback;
    if (m_channel)
        m_channel->SetOwner(source, this);
    m_elapsed = 0.0f;
    m_duration = 0.0f;
    m_started = false;
    RefreshVolume();
    ResetPosition();
}

void cl_PlaybackObject::RefreshVolume()
{
    cl_Sound::CheckForError();
    m_volumeDirty = false;
    const float channelVolume = m_channel ? m_channel->GetVolume() : 1.0f;
    // The three factors multiply: a channel at 0.5, a fade at 0.5 and a volume of 0.8 give 0.2.
    if (m_source)
        alSourcef(m_source, AL_GAIN, std::max(0.0f, channelVolume * m_gainFactor * m_volume));
    cl_Sound::CheckForError();
}

void cl_PlaybackObject::ResetPosition()
{
    if (!m_source)
        return;
    m_positioned = false;
    // Relative to the listener and at the origin, the sound has no direction or distance until
    // SetPosition switches it to world coordinates.
    alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(m_source, AL_REFERENCE_DISTANCE, 10.0f);
    alSourcef(m_source, AL_ROLLOFF_FACTOR, 1.0f);
}

void cl_PlaybackObject::Stop()
{
    if (!m_source)
        return;
    Release();
    ReportEnd(IMixerCallback::STOPPED);
}

void cl_PlaybackObject::ReportEnd(int stopped)
{
    // The callback is cleared before the call, so a Stop from within it cannot tell the end twice.
    // No member is touched afterwards.
    ISoundPlaybackCallback* callback = m_callback;
    m_callback = nullptr;
    if (callback)
        callback->PlaybackFinished(this, stopped);
}

void cl_PlaybackObject::StopFaded(float, int, bool)
{
    Stop();
}

void cl_PlaybackObject::SetLooping(bool looping)
{
    m_looping = looping;
}

void cl_PlaybackObject::Update(float dt)
{
    if (!m_source)
        return;
    if (m_volumeDirty)
        RefreshVolume();
    if (m_duration > 0.0f)
        m_elapsed += dt;
}

void cl_PlaybackObject::SetPosition(float x, float y, float z)
{
    if (!m_source)
        return;
    if (!m_positioned)
    {
        m_positioned = true;
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_FALSE);
    }
    alSource3f(m_source, AL_POSITION, x, y, z);
}

void cl_PlaybackObject::Release()
{
    if (!m_source)
        return;
    // OpenAL rejects a change of buffer on a playing or paused source, so it is stopped first.
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    if (m_channel)
        m_channel->SetOwner(m_source, nullptr);
    m_channel = nullptr;
    m_source = 0;
}

void cl_PlaybackObject::SetVolume(float volume)
{
    m_volume = volume;
    m_volumeDirty = true;
}

void cl_PlaybackObject::SetGainFactor(float factor)
{
    m_gainFactor = factor;
    m_volumeDirty = true;
}

int cl_PlaybackObject::SourceValue(uint32_t source, int what)
{
    ALint value = 0;
    alGetSourcei(source, what, &value);
    return value;
}

// A paused source is not idle, so a pause is not taken for the end.
bool cl_PlaybackObject::IsIdle(uint32_t source)
{
    const int state = SourceValue(source, AL_SOURCE_STATE);
    return state == AL_STOPPED || state == AL_INITIAL;
}
