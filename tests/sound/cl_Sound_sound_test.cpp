/*
 * Runs the whole sound system on a device that writes a wave file, and measures that file to learn
 * what could be heard. A test that listens calls Start, Define and Mark, plays its sounds while
 * Run drives the frames, and then calls Finish, which closes the system; whatever is asked of the
 * mixer must come before that. The other tests leave out the recording and read the mixer, the
 * channels, the callbacks or the log. Moments are noted on the clock that Start sets, and the
 * marker tone gives the shift from there to the recording. Tones that overlap have different
 * pitches, so each can be measured on its own.
 */
#include "sound/cl_Sound.h"

#include "assets/cl_SpokentextAsset.h"
#include "common/cl_CommandDistributor.h"
#include "common/cl_Config.h"
#include "gamecomponents/SoundPlaybackInterface.h"
#include "sound/cl_PlaybackObject.h"
#include "sound/cl_SoundChannel.h"
#include "sound/cl_SoundMixer.h"
#include "sound/cl_SoundPool.h"
#include "support/HeadlessOgre.h"
#include "support/LogCapture.h"
#include "support/ManualGameTime.h"
#include "support/Recording.h"
#include "support/RecordingMixerCallback.h"
#include "support/SoundFolder.h"
#include "support/TemporaryFolder.h"
#include "support/ToneFiles.h"
#include "support/WaveDriver.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Far from the 440, 660 and 880 used in the tests that read a recording, so no tone under test is
// taken for the marker.
const float MARKER_PITCH = 3000.0f;

// The whole sound system on OpenAL Soft's wave driver, run in real time by frames of about 5 ms; what it
// played is read back from the recording once the device is closed. A short marker tone played at a known
// moment lines the recording up with the test's clock.
class RecordedSound : public testing::Test
{
protected:
    RecordedSound()
    {
        WaveDriver::Recording();
        ToneSpec marker;
        marker.frequency = MARKER_PITCH;
        marker.seconds = 0.05f;
        m_files.AddGameFile("marker.wav", ToneWav(marker));
    }

    // The volumes are full unless the settings say otherwise (a missing one would be silence).
    void Start(const std::map<std::string, std::string>& settings = {})
    {
        // The old sound system goes before the settings it was started with. Both resets are
        // needed: an assignment from make_unique alone would build the new object while the old
        // one still exists.
        m_sound.reset();
        m_config.reset();
        m_config = std::make_unique<cl_Config>(m_settings.PathOf("user"), m_settings.PathOf("work"), "");
        for (const char* volume : {"music", "sound", "speach"})
            m_config->SetValue(volume, "100");
        // Comes after the full volumes, so a test's own value replaces the default, and before
        // cl_Sound is made, so that Init finds it.
        for (const auto& setting : settings)
            m_config->SetValue(setting.first, setting.second);
        m_sound = std::make_unique<cl_Sound>(m_distributor);
        m_sound->Init();
        // Taken after Init, so the time spent opening the device does not count.
        m_start = std::chrono::steady_clock::now();
    }
    // Definitions of sounds.xml, inside its `sounds` element.
    void Define(const std::string& sounds)
    {
        TiXmlDocument document;
        // The marker is defined along with every test's sounds, so Mark works only after Define. A
        // failed assertion here leaves just this helper; the test that called it goes on.
        document.Parse(("<sounds><sound id='marker' src='marker.wav'/>" + sounds + "</sounds>").c_str());
        ASSERT_TRUE(m_sound->GetSoundPool().Load(*document.RootElement()));
    }
    // A tone file of the game data, in Ogg Vorbis when the name ends so.
    void AddTone(const std::string& name, float pitch, float seconds, int channels = 1)
    {
        ToneSpec tone;
        tone.frequency = pitch;
        tone.seconds = seconds;
        tone.channels = channels;
        // The length is tested first because size() is unsigned: for a shorter name the
        // subtraction would wrap round and substr would throw.
        const bool ogg = name.size() > 4 && name.substr(name.size() - 4) == ".ogg";
        m_files.AddGameFile(name, ogg ? ToneOgg(tone) : ToneWav(tone));
    }
    // Seconds since Init.
    float Now() const
    {
        return std::chrono::duration<float>(std::chrono::steady_clock::now() - m_start).count();
    }
    void Run(float seconds)
    {
        // Works in real time. Each frame is given the time that really passed rather than a fixed
        // 5 ms, so a late wake-up does not slow the fades. With zero or a negative time no frame
        // runs at all.
        const float end = Now() + seconds;
        for (float last = Now(); last < end;)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const float now = Now();
            m_sound->Update(now - last);
            last = now;
        }
    }
    void Mark()
    {
        // Noted just before the sound starts, since Finish compares this moment with the marker's
        // onset. The marker also takes the first id of the mixer, so the next sound played gets 2.
        m_marked = Now();
        m_sound->GetMixer().PlaySound("marker", nullptr, 3, 1.0f);
    }
    // Closes the device and reads what it recorded; the recording's times then line up with Now().
    Recording Finish()
    {
        // The recording is complete once the device is closed. Mixer() must not be called after
        // this, as m_sound is null.
        m_sound.reset();
        Recording recording = Recording::FromWave(WaveDriver::Recording());
        const float onset = recording.Onset(MARKER_PITCH, 0.05f);
        EXPECT_GE(onset, 0.0f) << "the marker is missing from the recording";
        // If the marker was played at 0.01 and is heard at 0.15 in the recording, the offset is
        // 0.14, and a moment of 1.0 on the test's clock is found at 1.14.
        m_offset = onset - m_marked;
        return recording;
    }
    // The level of the pitch around a moment of Now()'s clock.
    float LevelAt(const Recording& recording, float pitch, float at) const
    {
        // The window is 50 ms long with the asked moment in its middle. For 0.5 and an offset of
        // 0.14 it runs from 0.615 to 0.665.
        return recording.ToneLevel(pitch, at + m_offset - 0.025f, 0.05f);
    }
    cl_SoundMixer& Mixer() { return m_sound->GetMixer(); }

    // Members are destroyed in reverse order, so m_sound goes before the settings and the
    // distributor it uses, as it does in Start.
    HeadlessOgre m_ogre;
    SoundFolder m_files;
    TemporaryFolder m_settings;
    LogCapture m_log;
    cl_CommandDistributor m_distributor;
    ManualGameTime m_time{m_distributor};
    std::unique_ptr<cl_Config> m_config;
    std::unique_ptr<cl_Sound> m_sound;
    std::chrono::steady_clock::time_point m_start;
    float m_marked = 0.0f;
    float m_offset = 0.0f;
};

TEST_F(RecordedSound, TheProbedSourcesAreSharedOutAmongTheChannels)
{
    const struct
    {
        const char* maxSources;
        const char* device;
        // Channels 0 and 1 have 1 and 5 sources in every case. A lower limit is taken from channel
        // 2, and from channel 3 as well in the last two cases. The array has four entries, so a
        // fifth channel would need a new column.
        size_t sizes[4];
    } cases[] = {
        {"", "", {1, 5, 21, 4}},
        {"16", "nosuch device", {1, 5, 5, 4}},
        {"", "Wave File Writer", {1, 5, 21, 4}}, // the device of the tests, by its name
        {"15", "", {1, 5, 7, 1}},
        {"5", "", {1, 5, 2, 1}},
    };
    // Each case opens a sound system of its own: ALUT and the device must start again every time.
    for (const auto& c : cases)
    {
        Start({{"maxsoundchannels", c.maxSources}, {"sounddevice", c.device}});
        for (int channel = 0; channel < cl_Sound::CHANNEL_COUNT; ++channel)
            EXPECT_EQ(m_sound->GetChannel(channel).GetSources().size(), c.sizes[channel])
                << c.maxSources << " " << channel;
        // Closed here so that the last case's system is gone too before the errors are counted.
        m_sound.reset();
    }
    // A device name that does not exist must not be an error either: the second case still gets
    // its channels.
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(RecordedSound, TheVolumeSettingsApplyAtTheStart)
{
    // A setting is a percentage, so "50" becomes 0.5. Text that is no number gives silence, and
    // "0" for speech counts as muted.
    Start({{"music", "50"}, {"sound", "abc"}, {"speach", "0"}});
    EXPECT_EQ(m_sound->GetChannel(0).GetVolume(), 0.5f);
    EXPECT_EQ(m_sound->GetChannel(1).GetVolume(), 0.0f);
    EXPECT_EQ(m_sound->GetChannel(2).GetVolume(), 0.0f);
    EXPECT_EQ(m_sound->GetChannel(3).GetVolume(), 0.0f);
    EXPECT_TRUE(Mixer().IsSpeechMuted());
    // Later changes reach the system through the settings.
    m_config->SetValue("sound", "30");
    // Compared with a tolerance because 0.3 has no exact binary form, unlike the 0.5 above.
    EXPECT_FLOAT_EQ(m_sound->GetChannel(2).GetVolume(), 0.3f);
}

TEST_F(RecordedSound, AToneIsHeardAtItsVolumeChannelAndSetting)
{
    AddTone("tone.wav", 440.0f, 0.3f);
    Start();
    Define("<sound id='tone' src='tone.wav'/>");
    Mark();
    // Lets the marker, 0.05 s long, end before the first tone starts.
    Run(0.2f);
    const struct
    {
        const char* name;
        float volume;
        const char* setting;
        bool muted;
        // The volume times the setting: 0.5 at a setting of 50 gives 0.25. Muting wins over both,
        // and the last case shows that it leaves nothing behind.
        float heard; // of the full level
    } cases[] = {
        {"full", 1.0f, "100", false, 1.0f},
        {"half the volume", 0.5f, "100", false, 0.5f},
        {"half the setting", 1.0f, "50", false, 0.5f},
        {"both halved", 0.5f, "50", false, 0.25f},
        {"muted", 1.0f, "100", true, 0.0f},
        {"unmuted again", 1.0f, "100", false, 1.0f},
    };
    std::vector<float> starts;
    for (size_t index = 0; index < sizeof(cases) / sizeof(cases[0]); ++index)
    {
        const auto& c = cases[index];
        m_config->SetValue("sound", c.setting);
        if (c.muted)
            m_sound->GetChannel(2).Mute();
        else
            m_sound->GetChannel(2).Unmute();
        starts.push_back(Now());
        // The marker has id 1, so the first tone gets 2. The muted sound is given an id like the
        // others, so muting does not keep a sound from being started.
        EXPECT_EQ(Mixer().PlaySound("tone", nullptr, 2, c.volume), static_cast<int>(index) + 2) << c.name;
        // Longer than the tone's 0.3 s, so one case has fallen silent before the next begins.
        Run(0.5f);
    }
    const Recording heard = Finish();
    // The first case is the measure for the rest, read in the middle of its tone. The assertion
    // below keeps a silent recording from being divided by.
    const float full = LevelAt(heard, 440.0f, starts[0] + 0.15f);
    ASSERT_GT(full, 0.1f);
    for (size_t index = 0; index < starts.size(); ++index)
        EXPECT_NEAR(LevelAt(heard, 440.0f, starts[index] + 0.15f) / full, cases[index].heard, 0.05f)
            << cases[index].name;
}

TEST_F(RecordedSound, AMusicSwitchFadesOutOverItsTimeAndInOverTwoSeconds)
{
    // At 4 s the file outlasts the 3.6 s for which a is heard, 2.6 s before the switch and 1 s of
    // fading, so no loop comes into the measurement.
    AddTone("a.ogg", 440.0f, 4.0f, 2);
    AddTone("b.ogg", 660.0f, 4.0f, 2);
    Start();
    Define("<sound id='a' src='a.ogg' streamed='true'/><sound id='b' src='b.ogg' streamed='true'/>");
    Mark();
    const float started = Now();
    // A fade-out time of 0 lets the music start at once; the last argument asks for the fade-in of
    // two seconds.
    Mixer().PlayMusic("a", 0.0f, true, true);
    Run(2.6f);
    const float switched = Now();
    Mixer().PlayMusic("b", 1.0f, true, true);
    Run(3.5f);
    const Recording heard = Finish();

    // Both full levels are read after the fade-in has ended. b starts 1 s after the switch and is
    // full at 3 s, so 3.3 lies inside the 3.5 s that were run.
    const float fullA = LevelAt(heard, 440.0f, started + 2.3f);
    const float fullB = LevelAt(heard, 660.0f, switched + 3.3f);
    ASSERT_GT(fullA, 0.1f);
    ASSERT_GT(fullB, 0.1f);
    // a loses its whole level in 1 s, so 0.25 s after the switch 0.75 is left. b begins when a has
    // gone: at 1.5 s it has had 0.5 s of its two, which is 0.25.
    const struct
    {
        const char* name;
        float pitch;
        float at;
        float heard; // of the full level
    } moments[] = {
        {"a fades in", 440.0f, started + 0.5f, 0.25f},
        {"a is half in", 440.0f, started + 1.0f, 0.5f},
        {"a fades out", 440.0f, switched + 0.25f, 0.75f},
        {"a is half out", 440.0f, switched + 0.5f, 0.5f},
        {"a is nearly out", 440.0f, switched + 0.8f, 0.2f},
        {"b waits for the fade", 660.0f, switched + 0.5f, 0.0f},
        {"a is gone", 440.0f, switched + 1.3f, 0.0f},
        {"b fades in", 660.0f, switched + 1.5f, 0.25f},
        {"b is half in", 660.0f, switched + 2.0f, 0.5f},
    };
    for (const auto& moment : moments)
    {
        const float full = moment.pitch == 440.0f ? fullA : fullB;
        EXPECT_NEAR(LevelAt(heard, moment.pitch, moment.at) / full, moment.heard, 0.08f) << moment.name;
    }
}

TEST_F(RecordedSound, SpeechDucksTheMusicAndItRecoversAtItsRates)
{
    AddTone("music.ogg", 440.0f, 8.0f, 2);
    ToneSpec voice;
    voice.frequency = 880.0f;
    voice.seconds = 1.5f;
    m_files.AddSpeechFile("voice1.wav", ToneWav(voice));
    Start();
    Define("<sound id='music' src='music.ogg' streamed='true'/>");
    cl_SpokentextAsset line;
    line.SetId("line1");
    line.SetLeafId("voice1");
    RecordingMixerCallback spoken;
    float ended = 0.0f;
    // Runs inside one of Run's frames when the line ends. The recovery is timed from this moment
    // and not from the length of the file.
    spoken.once = [&] { ended = Now(); };

    Mark();
    // Ducking is on and the fade-in is off, so the music is already at its full level when that is
    // measured about 0.5 s later.
    Mixer().PlayMusic("music", 0.0f, true, false);
    Run(0.6f);
    const float speaking = Now();
    ASSERT_TRUE(Mixer().PlaySpokenText(line, &spoken));
    Run(1.7f);
    // A spoken line reports -1 in place of a mixer id. Comparing the whole list also shows that
    // the end was reported once.
    ASSERT_EQ(spoken.ends, (std::vector<std::pair<int, int>>{{-1, 0}}));
    Run(2.8f);
    const Recording heard = Finish();

    const float full = LevelAt(heard, 440.0f, speaking - 0.1f);
    ASSERT_GT(full, 0.1f);
    EXPECT_GT(LevelAt(heard, 880.0f, speaking + 0.5f), 0.1f) << "the voice is heard";
    // After 0.5 s the level has fallen by 0.3 to 0.7. It reaches 0.3 after about 1.17 s, before
    // the 1.5 s voice ends. Rising by 0.3 a second it is at 0.6 after 1 s and full after about
    // 2.33 s, hence the last reading at 2.5.
    const struct
    {
        const char* name;
        float at;
        float heard;
    } moments[] = {
        {"falling at 0.6 a second", speaking + 0.5f, 0.7f},
        {"down at 0.3", speaking + 1.35f, 0.3f},
        {"rising at 0.3 a second", ended + 1.0f, 0.6f},
        {"back up", ended + 2.5f, 1.0f},
    };
    for (const auto& moment : moments)
        EXPECT_NEAR(LevelAt(heard, 440.0f, moment.at) / full, moment.heard, 0.06f) << moment.name;
}

TEST_F(RecordedSound, ALoopingStreamedToneHasNoGaps)
{
    // Two buffers and a part per pass; 660 whole periods, so the loop joins without a step.
    AddTone("loop.ogg", 440.0f, 1.5f, 2);
    Start();
    Define("<sound id='loop' src='loop.ogg' streamed='true'/>");
    Mark();
    Mixer().PlayMusic("loop", 0.0f, true, true);
    Run(2.2f);
    // At 2.2 s the fade-in of two seconds is over, so from here on the level should be constant.
    const float faded = Now();
    // The 1.5 s file starts again 3.0 and 4.5 s after it began, so two joins lie in the stretch
    // that is checked.
    Run(3.3f);
    const float end = Now();
    const Recording heard = Finish();
    const float full = LevelAt(heard, 440.0f, faded + 0.1f);
    ASSERT_GT(full, 0.1f);
    // Windows of 10 ms follow each other without a break, so a short silence cannot fall between
    // two of them. The last 0.1 s is left out, as the recording ends there.
    for (float at = faded; at < end - 0.1f; at += 0.01f)
    {
        const float rms = heard.Rms(at + m_offset, 0.01f);
        ASSERT_GT(rms, 0.5f * full) << "a gap " << at - faded << " s after the fade-in";
    }
}

TEST_F(RecordedSound, AShortStreamIsHeardAndEndsOnce)
{
    AddTone("short.ogg", 660.0f, 0.3f);
    Start();
    Define("<sound id='short' src='short.ogg' streamed='true'/>");
    RecordingMixerCallback ends;
    Mark();
    const float played = Now();
    const int id = Mixer().PlaySound("short", &ends, 2, 1.0f);
    EXPECT_EQ(id, 2);
    Run(1.0f);
    EXPECT_EQ(ends.ends, (std::vector<std::pair<int, int>>{{id, 0}}));
    // Once a sound has ended the mixer no longer knows its id, so an owner must be ready for a
    // null pointer.
    EXPECT_EQ(Mixer().GetPlaybackObject(id), nullptr);
    const Recording heard = Finish();
    EXPECT_GT(LevelAt(heard, 660.0f, played + 0.15f), 0.1f);
    // Read at twice the tone's length, to show that the stream does not start over or repeat its
    // last buffer.
    EXPECT_LT(LevelAt(heard, 660.0f, played + 0.6f), 0.01f);
}

TEST_F(RecordedSound, TheMusicDucksWhileAnyLineRuns)
{
    for (const char* name : {"short", "long"})
    {
        ToneSpec voice;
        voice.seconds = std::string(name) == "short" ? 0.2f : 0.8f;
        m_files.AddSpeechFile(std::string(name) + ".wav", ToneWav(voice));
    }
    const struct
    {
        const char* name;
        const char* speach;
        std::vector<const char*> lines;
        bool duck;
        float ducked; // seconds the music ducks: until the longest line has ended; 0 for not at all
    } cases[] = {
        {"one line", "100", {"short"}, true, 0.2f},
        {"until the last of two lines has ended", "100", {"short", "long"}, true, 0.8f},
        {"not while speech is muted", "0", {"short", "long"}, true, 0.0f},
        {"not without the duck flag", "100", {"long"}, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        Start({{"speach", c.speach}});
        Mixer().PlayMusic("", 0.0f, c.duck, false);
        // Keeps the assets alive until the case is over, since the lines go on running after
        // PlaySpokenText has returned.
        std::vector<std::unique_ptr<cl_SpokentextAsset>> lines;
        for (const char* leaf : c.lines)
        {
            lines.push_back(std::make_unique<cl_SpokentextAsset>());
            lines.back()->SetId(std::string("line_") + leaf);
            lines.back()->SetLeafId(leaf);
            EXPECT_TRUE(Mixer().PlaySpokenText(*lines.back(), nullptr)) << c.name;
        }
        const float started = Now();
        // Down by 0.6 a second to 0.3 while a line runs, then up by 0.3 a second.
        const auto expected = [&](float t)
        {
            // The level at which the fall stops. For 0.2 s it is 0.88, for 0.8 s it is 0.52, and
            // for 0 s it stays 1, so the lines that must not duck expect 1 throughout. At 1.4 s
            // the 0.8 s case has risen again by 0.18 to 0.70.
            const float lowest = std::max(0.3f, 1.0f - 0.6f * c.ducked);
            return t < c.ducked ? std::max(0.3f, 1.0f - 0.6f * t)
                                : std::min(1.0f, lowest + 0.3f * (t - c.ducked));
        };
        for (float at : {0.3f, 0.6f, 1.4f})
        {
            // Runs up to a moment counted from the start, so the delays of earlier steps do not
            // add up. The expected level is then worked out for the time that was really reached.
            Run(at - (Now() - started));
            EXPECT_NEAR(Mixer().GetDuckLevel(), expected(Now() - started), 0.04f) << c.name << " at " << at;
        }
    }
}

TEST_F(RecordedSound, AVideoWhoseSoundLosesItsSourceToSpokenLinesWarnsOnce)
{
    m_files.AddSpeechFile("line.wav", ToneWav(ToneSpec()));
    Start();
    SoundPlaybackInterface video(1, 44100);
    std::vector<float> frame(441, 0.0f);
    // One pointer for each channel, as a video hands its sound over in separate channels; 441
    // samples at 44100 are 10 ms.
    const float* const samples[] = {frame.data()};
    // Gives the video its source before any line asks for one; the test depends on that order.
    video.insertData(samples, 441);
    // As many lines as the channel has sources: the last takes the video's.
    std::vector<std::unique_ptr<cl_SpokentextAsset>> lines(m_sound->GetChannel(1).GetSources().size());
    for (size_t index = 0; index < lines.size(); ++index)
    {
        lines[index] = std::make_unique<cl_SpokentextAsset>();
        lines[index]->SetId("line" + std::to_string(index));
        lines[index]->SetLeafId("line");
        EXPECT_TRUE(Mixer().PlaySpokenText(*lines[index], nullptr));
    }
    // Drops what was logged up to here, so the single line expected below must come from the
    // frames after the loss or from stop.
    m_log.Clear();
    // Several frames without a source must still warn just once, or a video would fill the log.
    for (int frames = 0; frames < 3; ++frames)
        video.insertData(samples, 441);
    video.stop();
    EXPECT_EQ(m_log.Lines().size(), 1u);
    EXPECT_TRUE(m_log.Contains("has stopped unintentionally", cl_Logger::LEVEL_WARNING));
}

TEST_F(RecordedSound, MusicThatCannotPlayIsNotTriedEveryFrame)
{
    // The file exists, so it passes the search for it and fails when it is opened as a stream;
    // "gone" fails earlier because it has no file.
    m_files.AddGameFile("broken.ogg", "OggS, but no Vorbis stream follows");
    Start();
    Define("<sound id='gone' src='gone.ogg' streamed='true'/><sound id='broken' src='broken.ogg' "
           "streamed='true'/>");
    for (const char* music : {"gone", "broken"})
    {
        m_log.Clear();
        Mixer().PlayMusic(music, 0.0f, true, true);
        // Up to about a hundred frames of 5 ms, so the single error expected below shows that the
        // music was not tried again.
        Run(0.5f);
        EXPECT_EQ(Mixer().GetMusicPlayback(), nullptr) << music;
        EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 1u) << music;
        EXPECT_TRUE(m_log.Contains(std::string("Unable to open file '") + music + ".ogg'.")) << music;
        // The music channel has one source, and a failed start that kept it would block all later
        // music.
        EXPECT_EQ(m_sound->GetChannel(0).GetOwner(m_sound->GetChannel(0).GetSources().front()), nullptr)
            << "the music's source is free again";
    }
}

TEST_F(RecordedSound, LoadsKeepTheSoundGoingThroughTheZeroTimeList)
{
    AddTone("tick.wav", 440.0f, 0.05f);
    Start();
    Define("<sound id='tick' src='tick.wav'/>");
    RecordingMixerCallback ends;
    const int id = Mixer().PlaySound("tick", &ends, 2, 1.0f);
    // No frame runs while loading: only the loaders' zero-time updates notice the end.
    for (int step = 0; step < 40 && ends.ends.empty(); ++step)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_time.UpdateWhileLoading();
    }
    EXPECT_EQ(ends.ends, (std::vector<std::pair<int, int>>{{id, 0}}));
    m_sound.reset();
    // Must not reach the destroyed system: this would call into freed memory had it stayed in the
    // list.
    m_time.UpdateWhileLoading(); // the sound system has left the list
}

TEST_F(RecordedSound, CallbacksMayStartAndStopSounds)
{
    AddTone("tick.wav", 440.0f, 0.05f);
    AddTone("hum.wav", 220.0f, 0.5f);
    Start();
    Define("<sound id='tick' src='tick.wav'/><sound id='hum' src='hum.wav' loopcount='true'/>");
    RecordingMixerCallback first;
    RecordingMixerCallback chained;
    RecordingMixerCallback hum;
    // A loop count of 'true' repeats without end, so this sound ends only because the callback
    // below stops it.
    const int humming = Mixer().PlaySound("hum", &hum, 2, 1.0f);
    int next = 0;
    // Called while the mixer is handling the end of a sound, so the mixer has to cope with one
    // sound being added and another stopped at that very point.
    first.once = [&]
    {
        next = Mixer().PlaySound("tick", &chained, 2, 1.0f);
        Mixer().GetPlaybackObject(humming)->Stop();
    };
    const int ticking = Mixer().PlaySound("tick", &first, 2, 1.0f);
    Run(0.4f);
    EXPECT_EQ(first.ends, (std::vector<std::pair<int, int>>{{ticking, 0}}));
    // The second number is 1 after Stop, and 0 for the ticks that ran to their end.
    EXPECT_EQ(hum.ends, (std::vector<std::pair<int, int>>{{humming, 1}}));
    EXPECT_EQ(next, ticking + 1);
    EXPECT_EQ(chained.ends, (std::vector<std::pair<int, int>>{{next, 0}}));

    // A callback taken over hears instead of the first; one cleared hears nothing.
    RecordingMixerCallback takenOver;
    const int looping = Mixer().PlaySound("hum", &hum, 2, 1.0f);
    Mixer().SetCallback(looping, &takenOver);
    // Ends the endless sound with a fade of no length; its 0 is what the new callback gets, where
    // Stop gave 1.
    Mixer().GetPlaybackObject(looping)->StopFaded(0.0f, 0, false);
    const int cleared = Mixer().PlaySound("tick", &hum, 2, 1.0f);
    Mixer().SetCallback(cleared, nullptr);
    Run(0.3f);
    EXPECT_EQ(takenOver.ends, (std::vector<std::pair<int, int>>{{looping, 0}}));
    // Still the one end from the first half: neither the sound that was taken over nor the one
    // that was cleared has called hum again.
    EXPECT_EQ(hum.ends.size(), 1u);
}
} // namespace
