/*
 * Plays single files, pushed samples and spoken lines on a channel of the loopback device and
 * checks what comes of it: the ends told to the callback, the rendered sound, OpenAL's own view of
 * the source and a character's mouth. A test hands a playback to the channel, which lends it a
 * source, and then moves time on with Run. An end arrives as the playback and a number: 0 when the
 * sound ran out, 1 when it was stopped or destroyed. An end that no stop caused is told from an
 * update, so time must run before a test can expect it.
 */
#include "sound/cl_PlaybackObject.h"

#include "common/cl_CommandDistributor.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "sound/cl_ManualPlaybackObject.h"
#include "sound/cl_SingleFilePlaybackObject.h"
#include "sound/cl_SpokentextPlaybackObject.h"
#include "support/LoopbackChannelTest.h"
#include "support/ToneFiles.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Playback objects on a channel of the loopback device, over files in OGRE's sound groups.
class Playbacks : public LoopbackChannelTest
{
protected:
    // Asks OpenAL itself rather than the playback's own flags. The playback must still hold its
    // source.
    static ALint SourceState(const cl_PlaybackObject& playback)
    {
        ALint state = 0;
        alGetSourcei(playback.GetSource(), AL_SOURCE_STATE, &state);
        return state;
    }

    Playbacks() : LoopbackChannelTest(2)
    {
        ToneSpec tone;
        tone.seconds = 0.05f;
        m_files.AddGameFile("short.wav", ToneWav(tone));
    }
};

TEST_F(Playbacks, ASingleFileTellsOfItsEndOnce)
{
    enum Action
    {
        NOTHING,
        STOP,
        DESTROY,
    };
    const struct
    {
        const char* name;
        const char* file;
        bool looping;
        Action action; // after 0.2 s
        // The end numbers expected, in order; with an empty list the callback must hear nothing.
        std::vector<int> ends;
        const char* logged;
    } cases[] = {
        {"it runs out", "short.wav", false, NOTHING, {0}, ""},
        {"it is stopped after its end", "short.wav", false, STOP, {0}, ""},
        {"a looping sound never ends by itself", "short.wav", true, NOTHING, {}, ""},
        {"a looping sound is stopped", "short.wav", true, STOP, {1}, ""},
        {"a looping sound dies while it plays", "short.wav", true, DESTROY, {1}, ""},
        {"a missing file ends at the next update",
         "gone.wav",
         false,
         NOTHING,
         {0},
         "Unable to buffer sound 'gone.wav'. File not found."},
    };
    for (const auto& c : cases)
    {
        m_callback.ends.clear();
        m_log.Clear();
        // Made anew for each row, and on the heap so that a row can destroy it in the middle of
        // its sound.
        auto playback = std::make_unique<cl_SingleFilePlaybackObject>(m_loader, m_pool);
        playback->SetFile(c.file);
        playback->SetLooping(c.looping);
        m_channel->Play(playback.get(), true, &m_callback);
        ASSERT_TRUE(playback->HasSource()) << c.name;
        Run(0.2f);
        // The 0.05 s file is long over at 0.2 s unless it loops, so STOP comes after the end in
        // one row and cuts a sound short in another.
        if (c.action == STOP)
            playback->Stop();
        else if (c.action == DESTROY)
            playback.reset();
        Run(0.2f);
        // Just the numbers are compared: after DESTROY the pointer told with the end belongs to an
        // object that is gone.
        std::vector<int> ends;
        for (const auto& end : m_callback.ends)
            ends.push_back(end.second);
        EXPECT_EQ(ends, c.ends) << c.name;
        EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), *c.logged ? 1u : 0u) << c.name;
        EXPECT_TRUE(!*c.logged || m_log.Contains(c.logged)) << c.name;
        if (playback)
        {
            // A playback that told its end must have given its source back, and one that still
            // loops must hold it.
            EXPECT_EQ(playback->HasSource(), c.ends.empty()) << c.name;
        }
    }
}

TEST_F(Playbacks, TheEndOfAMissingFileComesAtTheFirstUpdate)
{
    cl_SingleFilePlaybackObject playback(m_loader, m_pool);
    playback.SetFile("gone.wav");
    m_channel->Play(&playback, true, &m_callback);
    // Play must not call back from within itself: the caller finishes its start first and hears of
    // the failure at the channel's update.
    EXPECT_TRUE(m_callback.ends.empty());
    m_channel->Update(0.01f);
    ASSERT_EQ(m_callback.ends.size(), 1u);
    EXPECT_EQ(m_callback.ends.front(), std::make_pair(static_cast<cl_PlaybackObject*>(&playback), 0));
    // The source is free again although the playback object still lives.
    EXPECT_EQ(m_channel->GetOwner(m_channel->GetSources().front()), nullptr);
}

TEST_F(Playbacks, TheSoundIsHeardAtItsVolume)
{
    ToneSpec tone;
    tone.seconds = 0.3f;
    m_files.AddGameFile("tone.wav", ToneWav(tone));
    cl_SingleFilePlaybackObject playback(m_loader, m_pool);
    playback.SetFile("tone.wav");
    m_channel->Play(&playback, true, nullptr);
    // The tone lasts 0.3 s and the level changes at 0.1 s and 0.2 s. The windows measured below
    // start at least 20 ms after a change and finish before the next one.
    Run(0.1f);
    playback.SetVolume(0.5f);
    Run(0.1f);
    m_channel->SetVolume(0.5f);
    Run(0.2f);
    const Recording heard = Heard();
    const float full = heard.ToneLevel(440.0f, 0.02f, 0.05f);
    EXPECT_GT(full, 0.1f);
    EXPECT_NEAR(heard.ToneLevel(440.0f, 0.13f, 0.05f), 0.5f * full, 0.05f * full);
    // The two volumes multiply: 0.5 of the playback times 0.5 of the channel leaves 0.25.
    EXPECT_NEAR(heard.ToneLevel(440.0f, 0.23f, 0.05f), 0.25f * full, 0.05f * full);
    EXPECT_LT(heard.ToneLevel(440.0f, 0.33f, 0.05f), 0.01f * full) << "the tone has ended";
}

TEST_F(Playbacks, PushedSamplesAreQueuedInBlocksOf4096Values)
{
    const struct
    {
        int channels;
        int frames;
        // Values left over after whole blocks: 5000 - 4096 = 904 in mono, 3000 * 2 - 4096 = 1904
        // in stereo, and 4000 fill no block and all stay staged.
        int staged;
    } cases[] = {{1, 5000, 904}, {2, 3000, 1904}, {1, 4000, 4000}};
    for (const auto& c : cases)
    {
        std::vector<float> left(static_cast<size_t>(c.frames), 0.25f);
        std::vector<float> right(static_cast<size_t>(c.frames), -2.0f); // beyond full scale: held
        const float* samples[] = {left.data(), right.data()};
        cl_ManualPlaybackObject playback(c.channels, LoopbackAudio::RATE);
        m_channel->Play(&playback, true, &m_callback);
        playback.QueueData(samples, c.frames);
        EXPECT_EQ(playback.GetStagedCount(), c.staged) << c.channels;
        ALint queued = 0;
        ALint state = 0;
        alGetSourcei(playback.GetSource(), AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(playback.GetSource(), AL_SOURCE_STATE, &state);
        // Blocks count values over both channels, so 3000 stereo frames fill one and 4000 mono
        // frames none. The source starts with its first whole block.
        EXPECT_EQ(queued, c.frames * c.channels >= 4096 ? 1 : 0) << c.channels;
        EXPECT_EQ(state == AL_PLAYING, queued > 0) << c.channels;
        Run(0.2f);
        EXPECT_TRUE(playback.HasSource()) << "pushed sound never ends by itself";
        playback.Stop();
    }
    EXPECT_EQ(m_callback.ends.size(), 3u);
}

// A video's sound in slow motion plays slower; the next sound the channel plays on that source must not.
TEST_F(Playbacks, PushedSamplesAtAnotherSpeedLeaveTheSourceAsRecorded)
{
    cl_ManualPlaybackObject playback(1, LoopbackAudio::RATE);
    m_channel->Play(&playback, true, &m_callback);
    // Kept from before the stop, as the playback has no source to ask for afterwards.
    const ALuint source = playback.GetSource();
    const auto pitch = [source]
    {
        ALfloat value = 0.0f;
        alGetSourcef(source, AL_PITCH, &value);
        return value;
    };
    playback.SetSpeed(0.5f);
    EXPECT_EQ(pitch(), 0.5f);
    playback.Stop();
    EXPECT_EQ(pitch(), 1.0f);
}

// A video's sound waits while the game's clock stands: samples pushed meanwhile must not start it again.
TEST_F(Playbacks, PushedSamplesWaitWhilePaused)
{
    const struct
    {
        const char* name;
        int framesBeforePause;
    } cases[] = {{"paused before the first block", 0}, {"paused while it plays", 4096}};
    std::vector<float> tone(4096, 0.25f);
    const float* samples[] = {tone.data()};
    for (const auto& c : cases)
    {
        cl_ManualPlaybackObject playback(1, LoopbackAudio::RATE);
        m_channel->Play(&playback, true, &m_callback);
        // With 0 frames the source has not started yet; 4096 mono frames make exactly one block
        // and start it.
        playback.QueueData(samples, c.framesBeforePause);
        playback.SetPaused(true);
        // One whole block, enough to start the source if it were not paused.
        playback.QueueData(samples, 4096);
        EXPECT_NE(SourceState(playback), AL_PLAYING) << c.name;
        Run(0.2f);
        EXPECT_NE(SourceState(playback), AL_PLAYING) << c.name;
        playback.SetPaused(false);
        EXPECT_EQ(SourceState(playback), AL_PLAYING) << c.name;
        playback.Stop();
    }
}

TEST_F(Playbacks, ASpokenLineMovesItsSpeakersMouth)
{
    cl_CommandDistributor distributor;
    cl_CharacterManager characters(distributor);
    // The line below is given just the name, so the character has to be known to the manager under
    // it before the line plays.
    cl_Character* keeper =
        characters.AddCharacter(std::make_unique<cl_Character>(m_ogre.SceneManager(), nullptr, "keeper"));
    const struct
    {
        float amplitude;
        float mouth; // the mean size of the sine x 20, held at 1
    } cases[] = {{0.5f, 1.0f}, {0.01f, 0.01f * 2.0f / 3.14159f * 20.0f}};
    // Amplitude 0.5 gives 0.5 * 2 / pi * 20, about 6.4, and is held at 1; 0.01 gives about 0.127,
    // which shows the scale itself.
    for (const auto& c : cases)
    {
        ToneSpec tone;
        tone.seconds = 0.3f;
        tone.amplitude = c.amplitude;
        // Each amplitude gets a file name of its own, such as line50, so a row cannot hear the
        // tone of the one before.
        const std::string name = "line" + std::to_string(static_cast<int>(c.amplitude * 100));
        m_files.AddSpeechFile(name + ".wav", ToneWav(tone));
        cl_SpokentextPlaybackObject line(m_loader, m_pool, "keeper");
        line.SetSpokenFile(name);
        m_channel->Play(&line, true, nullptr);
        // This stops half way through the 0.3 s line; the second run ends at 0.4 s, past the
        // line's end.
        Run(0.15f);
        EXPECT_NEAR(keeper->GetSpeechLevel(), c.mouth, 0.01f) << c.amplitude;
        Run(0.25f);
        EXPECT_FALSE(line.HasSource());
        EXPECT_EQ(keeper->GetSpeechLevel(), 0.0f) << "the mouth closes at the end";
    }
}
} // namespace
