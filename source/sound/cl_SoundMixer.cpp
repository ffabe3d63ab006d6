/*
 * Starts sounds, remembers who wants to hear of their end, and controls the music. Playback
 * objects come from the sound pool, are played on a channel with the mixer as listener, and report
 * back to PlaybackFinished, which finds out whether a numbered play, a spoken line or the music
 * has ended. Numbered plays and music are handed back to the pool then, while spoken lines are
 * kept for reuse. Speech lowers m_duckTarget, and UpdateMusicFades moves the duck level towards
 * it, so that method has to be called regularly with the time passed.
 */
#include "sound/cl_SoundMixer.h"

#include "assets/cl_SpokentextAsset.h"
#include "common/LogCall.h"
#include "sound/IMixerCallback.h"
#include "sound/cl_ManualPlaybackObject.h"
#include "sound/cl_PlaybackObject.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundChannel.h"
#include "sound/cl_SoundPool.h"
#include "sound/cl_SpokentextPlaybackObject.h"

#include <algorithm>

namespace
{
const int MUSIC_CHANNEL = 0;
const int SPEECH_CHANNEL = 1;
const int MIXER_EFFECTS_CHANNEL = 2;
const float FADE_IN_TIME = 2.0f;
const float DUCKED_LEVEL = 0.3f;
const float DUCK_RATE = 0.3f; // per second back up; falling goes twice as fast
const float MUSIC_RESTART_TIME = 120.0f;
} // namespace

cl_SoundMixer::cl_SoundMixer(cl_Sound& owner) : m_owner(owner) {}

cl_SoundMixer::~cl_SoundMixer()
{
    // Makes PlaybackFinished ignore ends reported while the objects are destroyed; it would
    // otherwise erase from the map being walked here and call listeners.
    m_closing = true;
    cl_SoundPool& pool = m_owner.GetSoundPool();
    for (const auto& line : m_spokenLines)
        pool.DestroyPlaybackObject(line.second);
    for (const auto& playback : m_playbacks)
        pool.DestroyPlaybackObject(playback.second.object);
    pool.DestroyPlaybackObject(m_music);
}

int cl_SoundMixer::PlaySound(const std::string& id, IMixerCallback* callback, int channel, float volume)
{
    cl_PlaybackObject* object = m_owner.GetSoundPool().CreatePlaybackObject(id);
    return object ? Start(object, callback, channel, volume) : 0;
}

int cl_SoundMixer::PlaySoundAt(const std::string& id, IMixerCallback* callback, float x, float y, float z,
                               float volume)
{
    const int playback = PlaySound(id, callback, MIXER_EFFECTS_CHANNEL, volume);
    // Reached only for an id that Start has just entered, so the lookup does not create an empty
    // entry.
    if (playback)
        m_playbacks[playback].object->SetPosition(x, y, z);
    return playback;
}

int cl_SoundMixer::Start(cl_PlaybackObject* object, IMixerCallback* callback, int channel, float volume)
{
    const int id = ++m_idCounter;
    m_playbacks[id] = Playback{object, callback};
    // Set before Play, so the sound does not begin at another volume.
    object->SetVolume(volume);
    m_owner.GetChannel(channel).Play(object, true, this);
    // Only a channel without sources (no device) leaves it without one; it would never end.
    if (!object->HasSource())
    {
        // The entry goes before the object does, so the listener hears nothing of this failure;
        // the caller learns of it from the 0.
        m_playbacks.erase(id);
        DestroyPlayback(object);
        return 0;
    }
    return id;
}

void cl_SoundMixer::DestroyPlayback(cl_PlaybackObject* playback)
{
    if (!m_owner.GetSoundPool().DestroyPlaybackObject(playback))
        LOG_ERROR("could not destroy playbackobject");
}

void cl_SoundMixer::PlayMusic(const std::string& name, float fadeOut, bool duck, bool fade)
{
    m_fade = fade;
    // Copied at once, because name can be m_currentMusic itself, as in the restarts below, and
    // UpdateMusic assigns to that.
    m_requestedMusic = name;
    // Asking for the music already current needs no fade-out. UpdateMusic then lets it play on, or
    // starts it again if it has ended.
    if (m_requestedMusic == m_currentMusic)
        fadeOut = 0.0f;
    if (fadeOut <= 0.0f)
        UpdateMusic();
    // After an immediate change both are 0 or less, which also cancels a fade-out still under way.
    // Otherwise UpdateMusicFades counts down and makes the change at the end.
    m_fadeOutTime = fadeOut;
    m_fadeOutLeft = fadeOut;
    m_duck = duck;
}

// During a fade-out this already names the music to come. UpdateMusic clears the request once the
// change is made.
std::string cl_SoundMixer::GetCurrentMusicName() const
{
    return m_requestedMusic.empty() ? m_currentMusic : m_requestedMusic;
}

void cl_SoundMixer::UpdateMusic()
{
    if (m_music && (m_requestedMusic.empty() || m_requestedMusic != m_currentMusic))
    {
        // Forgotten first: its end must reach nobody.
        cl_PlaybackObject* old = m_music;
        m_music = nullptr;
        DestroyPlayback(old);
    }
    // Skipped when the same music is still playing, which therefore neither starts over nor fades
    // in again.
    if (!m_requestedMusic.empty() && !m_music)
    {
        const bool other = m_requestedMusic != m_currentMusic;
        m_music = m_owner.GetSoundPool().CreatePlaybackObject(m_requestedMusic);
        if (m_music)
        {
            m_owner.GetChannel(MUSIC_CHANNEL).Play(m_music, other, this);
            m_music->SetLooping(m_fade);
        }
        m_fadeInLeft = 0.0f;
        if (m_fade)
        {
            m_fadeInTime = FADE_IN_TIME;
            m_fadeInLeft = FADE_IN_TIME;
            // From silence, not from the volume of the music before.
            m_fadeFactor = 0.0f;
            ApplyMusicVolume();
        }
    }
    // Noted even if no object could be created: a name without music is what sets the restart
    // timer in UpdateMusicFades going.
    m_currentMusic = m_requestedMusic;
    m_requestedMusic.clear();
}

void cl_SoundMixer::UpdateMusicFades(float dt)
{
    // Worked out anew at each call. When a fade-out ends, UpdateMusic may set it to 0 for the new
    // music, so this line must come before it.
    m_fadeFactor = 1.0f;
    bool faded = false;
    if (m_fadeOutLeft > 0.0f)
    {
        faded = true;
        m_fadeOutLeft -= dt;
        if (m_fadeOutLeft <= 0.0f)
            UpdateMusic();
        else
            m_fadeFactor = m_fadeOutLeft / m_fadeOutTime;
    }
    else if (m_fadeInLeft > 0.0f)
    {
        faded = true;
        m_fadeInLeft = std::max(0.0f, m_fadeInLeft - dt);
        m_fadeFactor = 1.0f - m_fadeInLeft / m_fadeInTime;
    }

    const bool ducking = m_duckLevel != m_duckTarget;
    if (ducking)
    {
        // Going from 1 to 0.3 takes about 1.2 seconds and coming back about 2.3. min and max stop
        // exactly at the target, so the comparison of floats above does become false.
        const float step = dt * DUCK_RATE;
        if (m_duckLevel < m_duckTarget)
            m_duckLevel = std::min(m_duckTarget, m_duckLevel + step);
        else
            m_duckLevel = std::max(m_duckTarget, m_duckLevel - 2.0f * step);
    }
    if (faded || ducking)
        ApplyMusicVolume();

    // Music that ended, or could not be created, while its name is still current: it is tried
    // again after two minutes, without a fade-in and not looping.
    if (!m_music && !m_currentMusic.empty())
    {
        m_restartTimer += dt;
        if (m_restartTimer > MUSIC_RESTART_TIME)
        {
            m_restartTimer = 0.0f;
            PlayMusic(m_currentMusic, 0.0f, true, false);
        }
    }
}

void cl_SoundMixer::SetMusicVolume(float volume)
{
    m_musicVolume = volume;
    ApplyMusicVolume();
}

void cl_SoundMixer::ApplyMusicVolume()
{
    // Set on the channel and not on the object, with all three factors kept as members, so
    // SetMusicVolume can be called in the middle of a fade without disturbing it.
    m_owner.GetChannel(MUSIC_CHANNEL).SetVolume(m_musicVolume * m_duckLevel * m_fadeFactor);
}

void cl_SoundMixer::PlaybackFinished(cl_PlaybackObject* playback, int stopped)
{
    if (m_closing)
        return;
    for (auto entry = m_playbacks.begin(); entry != m_playbacks.end(); ++entry)
    {
        if (entry->second.object != playback)
            continue;
        // Erased before the callback runs, which may start and stop sounds.
        const int id = entry->first;
        IMixerCallback* callback = entry->second.callback;
        m_playbacks.erase(entry);
        if (callback)
            callback->PlaybackFinished(id, stopped);
        // The object outlives the callback but can no longer be found by its id. The loop must not
        // go on after this, since its iterator is gone and the callback may have changed the map.
        DestroyPlayback(playback);
        return;
    }
    for (const auto& line : m_spokenLines)
    {
        if (line.second == playback)
        {
            FinishSpokenLine(line.first, stopped);
            return;
        }
    }
    if (playback == m_music)
    {
        // Read before the object is handed back to the pool.
        const bool played = playback->HasStarted();
        m_duck = true;
        m_music = nullptr;
        DestroyPlayback(playback);
        m_restartTimer = 0.0f;
        // Music that could not start waits for the restart timer instead of failing again every frame.
        if (m_requestedMusic.empty() && m_fade && played)
            PlayMusic(m_currentMusic, 0.0f, true, true);
    }
}

void cl_SoundMixer::FinishSpokenLine(const std::string& id, int stopped)
{
    m_runningSpeech = std::max(0, m_runningSpeech - 1);
    // Before the callback, which may start the next line.
    if (m_runningSpeech == 0)
        m_duckTarget = 1.0f;
    IMixerCallback* callback = nullptr;
    const auto found = m_speechCallbacks.find(id);
    if (found != m_speechCallbacks.end())
    {
        callback = found->second;
        // Erased before it is called, because the callback may play the same line again and
        // register anew.
        m_speechCallbacks.erase(found);
    }
    if (callback)
        callback->PlaybackFinished(-1, stopped);
}

bool cl_SoundMixer::PlaySpokenText(const cl_SpokentextAsset& text, IMixerCallback* callback)
{
    const std::string& id = text.GetId();
    const std::string& leaf = text.GetLeafId();
    cl_SoundPool& pool = m_owner.GetSoundPool();
    // Without a leaf the text's own id must be a sound definition; with one, the leaf names the
    // file to speak.
    if (leaf.empty() ? !pool.HasSoundDefinition(id) : !pool.SoundExists(leaf))
    {
        LOG_ERROR("No Speach file '%s' found", (leaf.empty() ? id : leaf).c_str());
        return false;
    }
    // A reference into the map, so a line created below is stored at the same time. std::map keeps
    // it valid even if a callback adds other lines.
    cl_SpokentextPlaybackObject*& line = m_spokenLines[id];
    if (!line)
        line = pool.CreateSpokentextPlaybackObject(text.GetSpeakerRef());
    // The line's earlier end is told now; its callback may not touch this line again.
    line->Stop();
    // Comes after Stop, since the end of the earlier play may have set the target back to 1.
    if (m_duck && !m_speechMuted)
        m_duckTarget = DUCKED_LEVEL;
    if (leaf.empty())
        line->SetSound(id);
    else
        line->SetSpokenFile(leaf);
    // Registered only after Stop, or the new listener would be told of the old play's end.
    m_speechCallbacks[id] = callback;
    m_owner.GetChannel(SPEECH_CHANNEL).Play(line, true, this);
    if (!line->HasSource())
    {
        m_speechCallbacks.erase(id);
        // The music stays lowered while another line is still being spoken.
        if (m_runningSpeech == 0)
            m_duckTarget = 1.0f;
        return false;
    }
    // Counted before the check below, because the Stop there leads to FinishSpokenLine, which
    // takes one off again.
    ++m_runningSpeech;
    // A file that cannot be loaded would end the line at the next frame, its subtitle gone before it is
    // read: the line ends now, and its caller shows it for its reading time as a line without voice.
    if (!line->HasStarted())
    {
        // Removed first, so that Stop tells nobody; the caller learns of the failure from the
        // result.
        m_speechCallbacks.erase(id);
        line->Stop();
        return false;
    }
    return true;
}

void cl_SoundMixer::StopSpokenText(const std::string& id)
{
    const auto found = m_spokenLines.find(id);
    // Ends the line through PlaybackFinished, so its listener is told. An unknown id is ignored.
    if (found != m_spokenLines.end())
        found->second->Stop();
}

// Entries vanish when a play ends and ids count upwards, so an old id gives null and not some
// other sound. Each miss is logged, so callers that ask every frame should ask only for plays they
// believe are running.
cl_PlaybackObject* cl_SoundMixer::GetPlaybackObject(int id)
{
    const auto found = m_playbacks.find(id);
    if (found == m_playbacks.end())
    {
        LOG_ERROR("There is no playback with id '%i'", id);
        return nullptr;
    }
    return found->second.object;
}

void cl_SoundMixer::SetCallback(int id, IMixerCallback* callback)
{
    const auto found = m_playbacks.find(id);
    // A null callback silences the end of the play; an id that has already ended is ignored.
    if (found != m_playbacks.end())
        found->second.callback = callback;
}

IMixerCallback* cl_SoundMixer::GetCallback(int id) const
{
    const auto found = m_playbacks.find(id);
    return found != m_playbacks.end() ? found->second.callback : nullptr;
}

void cl_SoundMixer::SetVirtualChannel(const std::string& name, int id)
{
    m_virtualChannels[name] = id;
}

bool cl_SoundMixer::FindVirtualChannel(const std::string& name, int& id) const
{
    const auto found = m_virtualChannels.find(name);
    // id keeps its old value when the name is unknown, so a caller can set a default beforehand.
    if (found == m_virtualChannels.end())
        return false;
    id = found->second;
    return true;
}

int cl_SoundMixer::StartAudioStream(int channels, int rate, float volume)
{
    cl_ManualPlaybackObject* stream = m_owner.GetSoundPool().CreateManualPlaybackObject(channels, rate);
    // Shares the speech channel but is not counted in m_runningSpeech, so it does not lower the
    // music. It has no listener: its owner notices the end when FillAudioStream returns false.
    return stream ? Start(stream, nullptr, SPEECH_CHANNEL, volume) : 0;
}

bool cl_SoundMixer::FillAudioStream(int id, const float* const* samples, int count)
{
    const auto found = m_playbacks.find(id);
    // The cast also gives null for the id of an ordinary sound, which is then treated like a
    // stream that has ended.
    auto* stream =
        found == m_playbacks.end() ? nullptr : dynamic_cast<cl_ManualPlaybackObject*>(found->second.object);
    if (!stream)
    {
        LOG_WARNING("Stream %i has stopped unintentionally!", id);
        return false;
    }
    stream->QueueData(samples, count);
    return true;
}
