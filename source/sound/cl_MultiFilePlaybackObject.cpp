/*
 * Plays a sequence of files by keeping the loader's buffers queued on one source. m_remaining
 * steers it: the number of files still to queue, with -1 for no end and 0 for nothing more. Each
 * update swaps played buffers for new files, advances a running fade, and reports the end once the
 * source has fallen idle. Stopping does not cut the sequence off but sets the count so that only
 * the closing file, if there is one, is still to come; fades delay that step or play the closing
 * file on a second source.
 */
#include "sound/cl_MultiFilePlaybackObject.h"

#include "sound/IMixerCallback.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundChannel.h"
#include "sound/cl_SoundLoader.h"

#include <AL/al.h>
#include <OgreMath.h>

#include <algorithm>
#include <limits>

namespace
{
// The value must match exactly; a missing parameter counts as no match.
bool ParamIs(const cl_SoundDefinition& definition, const char* name, const char* value)
{
    const auto found = definition.m_params.find(name);
    return found != definition.m_params.end() && found->second == value;
}
} // namespace

cl_MultiFilePlaybackObject::cl_MultiFilePlaybackObject(cl_SoundLoader& loader,
                                                       const cl_SoundDefinition& definition)
    : m_loader(loader), m_random(ParamIs(definition, "choose", "random")), m_definition(definition),
      m_startFile(ParamIs(definition, "start", "true")), m_endFile(ParamIs(definition, "end", "true"))
{
}

cl_MultiFilePlaybackObject::~cl_MultiFilePlaybackObject()
{
    EndOnDestruction();
}

// With five files, an opening and a closing one, picking in order gives 0, 1, 2, 3, 1, 2, 3 and so
// on, and 4 once a single file remains. The middle index is counted without the opening file,
// which is why 1 is taken off before the wrap and added again at the end. Returns -1 when the
// definition has no files.
int cl_MultiFilePlaybackObject::NextFileIndex() const
{
    const int count = static_cast<int>(m_definition.m_files.size());
    if (count == 0)
        return -1;
    if (m_startFile && m_currentIndex < 0)
        return 0;
    if (m_remaining == 1 && m_endFile)
        return count - 1;
    // Without files between the opening and the closing one, the middle picks fall on the last file.
    const int middle = std::max(1, count - (m_startFile ? 1 : 0) - (m_endFile ? 1 : 0));
    int index = 0;
    if (m_random)
    {
        // UnitRandom may give 1.0 itself.
        index = std::min(static_cast<int>(Ogre::Math::UnitRandom() * static_cast<float>(middle)), middle - 1);
    }
    else
    {
        index = m_currentIndex + 1 - (m_startFile ? 1 : 0);
        if (index >= middle)
            index %= middle;
    }
    return std::min(m_startFile ? index + 1 : index, count - 1);
}

void cl_MultiFilePlaybackObject::QueueFile(int index)
{
    if (index < 0)
        return;
    const std::string& file = m_definition.m_files[static_cast<size_t>(index)];
    const int buffer = m_loader.GetBuffer(file, false);
    // The duration grows with each queued file, so it covers what has been queued so far and not
    // the whole sequence.
    SetDuration(GetDuration() + m_loader.GetLength(file));
    // A file that cannot be loaded still counts as played, so that the sequence comes to its end.
    if (m_remaining > 0)
        --m_remaining;
    if (buffer == cl_SoundLoader::NO_BUFFER)
        return;
    const ALuint name = static_cast<ALuint>(buffer);
    alSourceQueueBuffers(GetSource(), 1, &name);
    if (!cl_Sound::CheckForError())
        SetStarted();
}

void cl_MultiFilePlaybackObject::QueueNext()
{
    m_currentIndex = NextFileIndex();
    QueueFile(m_currentIndex);
}

void cl_MultiFilePlaybackObject::Play(uint32_t source, cl_SoundChannel* channel,
                                      ISoundPlaybackCallback* callback)
{
    StartPlayback(source, channel, callback);
    // A loop count of 3 with an opening and a closing file makes 5: the opening, three middle
    // picks and the closing.
    m_remaining = IsLooping() ? -1 : m_definition.m_loopCount;
    // The opening and closing files come on top of the count; a count at the int's end stays there.
    if (m_remaining > 0)
        m_remaining += std::min((m_startFile ? 1 : 0) + (m_endFile ? 1 : 0),
                                std::numeric_limits<int>::max() - m_remaining);
    m_fadeTime = 0.0f;
    // Two files are queued before the start so that the source passes from the first to the second
    // without a gap.
    QueueNext();
    if (m_remaining != 0)
        QueueNext();
    // Repeating is done by queueing further files. The source's own looping would repeat the queue
    // and never report a buffer as processed.
    alSourcei(source, AL_LOOPING, AL_FALSE);
    alSourcePlay(source);
    MarkVolumeDirty();
}

// A definition whose own loop count is negative goes on without end even when looping is switched
// off here.
void cl_MultiFilePlaybackObject::SetLooping(bool looping)
{
    cl_PlaybackObject::SetLooping(looping);
    // Looping, the sequence keeps its next files queued, so that it repeats without a gap between them
    // however long a frame takes; no longer looping, it plays out towards its closing file.
    if (looping)
        m_remaining = -1;
    else if (m_remaining < 0 && m_definition.m_loopCount >= 0)
        m_remaining = m_endFile ? 1 : 0;
    if (HasSource())
        RefillQueue();
}

// Takes the played buffers off the source, queueing one file for each while some remain, then tops
// the queue up to two. The buffers are only detached, not deleted, as they come from the loader
// and may be queued again.
void cl_MultiFilePlaybackObject::RefillQueue()
{
    const uint32_t source = GetSource();
    for (ALint processed = SourceValue(source, AL_BUFFERS_PROCESSED); processed > 0; --processed)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (m_remaining != 0)
            QueueNext();
    }
    // Each file once at most per refill: files that cannot be loaded must not hold the frame.
    const size_t attempts = m_definition.m_files.size();
    for (size_t attempt = 0;
         attempt < attempts && m_remaining != 0 && SourceValue(source, AL_BUFFERS_QUEUED) < 2; ++attempt)
        QueueNext();
}

// With one file remaining, NextFileIndex picks the closing file; with none, the queue plays out
// and Update ends the sequence. A source that stopped, as after ClearQueue, does not resume by
// itself when a buffer is queued, hence the new start.
void cl_MultiFilePlaybackObject::RestartTowardsEnd()
{
    m_remaining = m_endFile ? 1 : 0;
    RefillQueue();
    if (SourceValue(GetSource(), AL_SOURCE_STATE) == AL_STOPPED)
        alSourcePlay(GetSource());
}

// Stopping first marks every queued buffer as processed, and only processed buffers can be
// unqueued.
void cl_MultiFilePlaybackObject::ClearQueue()
{
    const uint32_t source = GetSource();
    alSourceStop(source);
    // Clears an older error, so that the test in the loop sees only that of its own unqueue call.
    alGetError();
    for (ALint queued = SourceValue(source, AL_BUFFERS_QUEUED); queued > 0; --queued)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR)
            break;
    }
}

void cl_MultiFilePlaybackObject::StopFaded(float fadeTime, int mode, bool immediate)
{
    if (!HasSource())
        return;
    // A fade still running from an earlier call is dropped before the new mode is chosen.
    m_fadeTime = 0.0f;
    m_fadeClock = 0.0f;
    // A mode it does not know ends the sequence as mode 0 does.
    m_fadeMode = mode == FADE_OUTIN || mode == FADE_CROSS ? mode : FADE_NONE;
    if (m_fadeMode == FADE_NONE)
    {
        if (!immediate)
            ClearQueue();
        RestartTowardsEnd();
    }
    else if (immediate)
    {
        RestartTowardsEnd();
    }
    else if (fadeTime <= 0.0f)
    {
        ClearQueue();
        RestartTowardsEnd();
    }
    else if (m_fadeMode == FADE_OUTIN)
    {
        m_fadeTime = fadeTime;
        // Lets the queue be refilled while the sound fades out. At half time FadeStep empties it
        // and sets the count anew.
        m_remaining = 2;
    }
    else
    {
        m_fadeTime = fadeTime;
        // Nothing more is queued on the main source: what it holds fades out, and the closing file
        // comes from the second source.
        m_remaining = 0;
        StartCrossFade();
    }
}

// Without a closing file, a channel or a free source, the main sound still fades out, with nothing
// fading in beside it.
void cl_MultiFilePlaybackObject::StartCrossFade()
{
    cl_SoundChannel* channel = GetChannel();
    if (!m_endFile || !channel)
        return;
    m_secondSource = channel->GetFreeSubChannel(false);
    if (!m_secondSource)
        return;
    // Makes this object the holder of the second source too. ReleaseSecondSource gives it back,
    // also when the file below has no buffer.
    channel->SetOwner(m_secondSource, this);
    const int buffer = m_loader.GetBuffer(m_definition.m_files.back(), false);
    if (buffer == cl_SoundLoader::NO_BUFFER)
        return;
    alSourcei(m_secondSource, AL_LOOPING, AL_FALSE);
    alSourcei(m_secondSource, AL_BUFFER, buffer);
    alSourcePlay(m_secondSource);
    alSourcef(m_secondSource, AL_GAIN, 0.0f);
    cl_Sound::CheckForError();
}

// Fading out and in over 2 seconds, the factor is 0.5 after 0.5 s, 0 after 1 s, where the queue
// changes to the closing part, 0.5 after 1.5 s and 1 after 2 s. A cross fade over 2 seconds falls
// evenly: 0.75 after 0.5 s and 0 after 2 s.
void cl_MultiFilePlaybackObject::FadeStep(float dt)
{
    const float before = m_fadeClock;
    m_fadeClock += dt;
    float factor = 1.0f;
    if (m_fadeMode == FADE_OUTIN)
    {
        // Tests the clock before this step, so the step that crosses the half still comes here and
        // makes the change once, however long the frame was.
        if (before * 2.0f < m_fadeTime)
        {
            factor = 1.0f - 2.0f * m_fadeClock / m_fadeTime;
            if (2.0f * m_fadeClock >= m_fadeTime)
            {
                factor = 0.0f;
                ClearQueue();
                RestartTowardsEnd();
            }
        }
        else
        {
            factor = 2.0f * m_fadeClock / m_fadeTime - 1.0f;
            if (m_fadeClock >= m_fadeTime)
                m_fadeTime = 0.0f;
        }
    }
    else
    {
        factor = 1.0f - m_fadeClock / m_fadeTime;
        if (m_fadeClock >= m_fadeTime)
        {
            factor = 0.0f;
            m_fadeTime = 0.0f;
        }
        if (m_secondSource)
        {
            // RefreshVolume sets the gain of the main source only, so the channel's volume is
            // worked in here for the second one.
            const float channelVolume = GetChannel() ? GetChannel()->GetVolume() : 1.0f;
            alSourcef(m_secondSource, AL_GAIN, std::max(0.0f, GetVolume() - factor) * channelVolume);
        }
    }
    // A step past the end overshoots, as 2.1 s of 2 s gives 1.1, and is limited here. The base
    // update has already run in this frame, so the factor is heard from the next one.
    SetGainFactor(std::clamp(factor, 0.0f, 1.0f));
}

void cl_MultiFilePlaybackObject::Update(float dt)
{
    if (!HasSource())
        return;
    cl_PlaybackObject::Update(dt);
    RefillQueue();
    if (m_fadeTime > 0.0f)
        FadeStep(dt);
    if (!IsIdle(GetSource()))
        return;
    // The main source may run dry before the closing file on the second one is through; the end
    // waits for both.
    if (m_fadeMode == FADE_CROSS && m_secondSource && !IsIdle(m_secondSource))
        return;
    ReleaseSecondSource();
    m_fadeTime = 0.0f;
    m_fadeMode = FADE_NONE;
    // The source is given back before the end is told, since the callback may delete this object.
    Release();
    ReportEnd(IMixerCallback::RAN_OUT);
}

void cl_MultiFilePlaybackObject::ReleaseSecondSource()
{
    if (!m_secondSource)
        return;
    alSourceStop(m_secondSource);
    alSourcei(m_secondSource, AL_BUFFER, 0);
    // Given back, or the channel would go on naming this object as its holder.
    if (GetChannel())
        GetChannel()->SetOwner(m_secondSource, nullptr);
    m_secondSource = 0;
}

void cl_MultiFilePlaybackObject::Release()
{
    // Must come before the base Release, which forgets the channel that the second source is given
    // back to.
    ReleaseSecondSource();
    if (!HasSource())
        return;
    ClearQueue();
    cl_PlaybackObject::Release();
}
