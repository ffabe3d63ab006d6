/*
 * Streams PCM that the caller supplies through a queue of OpenAL buffers. Floats are converted and
 * interleaved into a staging block; a full block goes into a buffer, is queued, and starts the
 * source unless playback is paused. Played buffers return to a free list and are filled again,
 * while a second list keeps every buffer made so that the release can delete them all.
 */
#include "sound/cl_ManualPlaybackObject.h"

#include "sound/cl_Sound.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace
{
int16_t ToSample(float value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int16_t>(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
}
} // namespace

cl_ManualPlaybackObject::cl_ManualPlaybackObject(int channels, int rate)
    : m_channels(channels == 1 ? 1 : 2), m_rate(rate)
{
}

cl_ManualPlaybackObject::~cl_ManualPlaybackObject()
{
    // Must run here: in the base destructor the virtual call would reach only the base Release,
    // and the buffers would stay.
    EndOnDestruction();
}

void cl_ManualPlaybackObject::Play(uint32_t source, cl_SoundChannel* channel,
                                   ISoundPlaybackCallback* callback)
{
    StartPlayback(source, channel, callback);
    alSourcei(source, AL_LOOPING, IsLooping() ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_PITCH, m_speed);
    m_staged = 0;
}

void cl_ManualPlaybackObject::QueueData(const float* const* samples, int count)
{
    if (!HasSource())
        return;
    // Every played block is taken back, so the buffers stay as few as the queue needs.
    ALint processed = 0;
    alGetSourcei(GetSource(), AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(GetSource(), 1, &buffer);
        m_freeBuffers.push_back(buffer);
    }
    for (int index = 0; index < count; ++index)
    {
        for (int channel = 0; channel < m_channels; ++channel)
        {
            // A stereo block holds 2048 frames, left before right. As 4096 is divisible by both
            // channel counts, a block always ends on a whole frame.
            m_staging[m_staged++] = ToSample(samples[channel][index]);
            if (m_staged == STAGING_VALUES)
                QueueStaged();
        }
    }
}

void cl_ManualPlaybackObject::QueueStaged()
{
    ALuint buffer = 0;
    if (m_freeBuffers.empty())
    {
        alGenBuffers(1, &buffer);
        if (cl_Sound::CheckForError())
        {
            // The block is dropped, for the next sample would otherwise be written past the end of
            // the staging array.
            m_staged = 0;
            return;
        }
        m_buffers.push_back(buffer);
    }
    else
    {
        buffer = m_freeBuffers.front();
        m_freeBuffers.pop_front();
    }
    alBufferData(buffer, m_channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, m_staging,
                 sizeof(m_staging), m_rate);
    alSourceQueueBuffers(GetSource(), 1, &buffer);
    cl_Sound::CheckForError();
    m_staged = 0;
    if (!m_paused)
        PlayQueued();
}

void cl_ManualPlaybackObject::SetPaused(bool paused)
{
    m_paused = paused;
    if (!HasSource())
        return;
    if (paused)
        alSourcePause(GetSource());
    else
        PlayQueued();
}

void cl_ManualPlaybackObject::SetSpeed(float speed)
{
    if (speed == m_speed)
        return;
    m_speed = speed;
    if (HasSource())
        alSourcef(GetSource(), AL_PITCH, speed);
}

void cl_ManualPlaybackObject::PlayQueued()
{
    ALint state = AL_STOPPED;
    ALint queued = 0;
    alGetSourcei(GetSource(), AL_SOURCE_STATE, &state);
    alGetSourcei(GetSource(), AL_BUFFERS_QUEUED, &queued);
    if (state != AL_PLAYING && queued > 0)
    {
        // A looping source never reports its buffers as processed, so QueueData could not take
        // them back.
        alSourcei(GetSource(), AL_LOOPING, AL_FALSE);
        alSourcePlay(GetSource());
        SetStarted();
    }
}

void cl_ManualPlaybackObject::Release()
{
    if (HasSource())
    {
        alSourceStop(GetSource());
        // OpenAL refuses to delete a buffer still attached to a source, so this comes before
        // alDeleteBuffers.
        alSourcei(GetSource(), AL_BUFFER, 0);   // takes every queued buffer off the source
        alSourcef(GetSource(), AL_PITCH, 1.0f); // the next sound on it plays as recorded
    }
    if (!m_buffers.empty())
        alDeleteBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
    m_buffers.clear();
    m_freeBuffers.clear();
    // Comes last, since it clears the source that the calls above need.
    cl_PlaybackObject::Release();
}
