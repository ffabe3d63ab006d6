#include "sound/cl_SoundLoader.h"

#include "support/HeadlessOgre.h"
#include "support/LogCapture.h"
#include "support/LoopbackAudio.h"
#include "support/OggPages.h"
#include "support/SoundFolder.h"
#include "support/ToneFiles.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The Ogg file with the end position of its last page set to granule, the page's checksum made anew:
// what a file damaged in that one field looks like to a reader that checks pages.
std::string WithLastGranule(std::string ogg, int64_t granule)
{
    ogg_page last = OggPages(ogg).back();
    for (int byte = 0; byte < 8; ++byte)
        last.header[6 + byte] = static_cast<unsigned char>((granule >> (8 * byte)) & 0xff);
    ogg_page_checksum_set(&last);
    return ogg;
}

long PeakMemoryKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The loader on the loopback device, over files in OGRE's sound groups.
class SoundLoader : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_audio.IsOpen()); }

    // Short tones "tone<index>.wav" for cache tests.
    std::vector<std::string> AddTones(int count)
    {
        std::vector<std::string> names;
        ToneSpec tone;
        tone.seconds = 0.01f;
        for (int index = 0; index < count; ++index)
        {
            names.push_back("tone" + std::to_string(index) + ".wav");
            m_files.AddGameFile(names.back(), ToneWav(tone));
        }
        return names;
    }

    HeadlessOgre m_ogre;
    SoundFolder m_files;
    LoopbackAudio m_audio;
    LogCapture m_log;
};

TEST_F(SoundLoader, FilesAreDecodedWithTheirLength)
{
    ToneSpec mono;
    mono.seconds = 1.0f; // 88200 bytes
    ToneSpec stereo = mono;
    stereo.channels = 2;
    stereo.seconds = 0.5f; // 88200 bytes
    ToneSpec bytes8 = mono;
    bytes8.bits = 8;
    ToneSpec slow = mono;
    slow.rate = 22050;
    m_files.AddGameFile("mono.wav", ToneWav(mono));
    m_files.AddGameFile("stereo.wav", ToneWav(stereo));
    m_files.AddGameFile("bytes8.wav", ToneWav(bytes8));
    m_files.AddGameFile("slow.wav", ToneWav(slow));
    m_files.AddGameFile("music.OGG", ToneOgg(mono));
    m_files.AddGameFile("sub/nested.wav", ToneWav(stereo));
    m_files.AddSpeechFile("line.wav", ToneWav(mono));
    const struct
    {
        const char* name;
        float length;
    } cases[] = {
        {"mono.wav", 1.0f},  {"stereo.wav", 0.5f},      {"bytes8.wav", 1.0f}, {"slow.wav", 1.0f},
        {"music.OGG", 1.0f}, {"sub\\nested.wav", 0.5f}, {"line.wav", 1.0f},
    };
    cl_SoundLoader loader;
    for (const auto& c : cases)
    {
        const int buffer = loader.GetBuffer(c.name, false);
        EXPECT_NE(buffer, cl_SoundLoader::NO_BUFFER) << c.name;
        EXPECT_TRUE(alIsBuffer(static_cast<ALuint>(buffer))) << c.name;
        EXPECT_NEAR(loader.GetLength(c.name), c.length, 1e-3f) << c.name;
        EXPECT_EQ(loader.GetBuffer(c.name, false), buffer) << c.name;
    }
    EXPECT_EQ(loader.GetLength("nosuch.wav"), -1.0f);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
    EXPECT_TRUE(m_log.Contains("Loading in")) << "the load time of a WAV file is logged";
}

TEST_F(SoundLoader, WhatCannotBeLoadedIsLoggedWithItsName)
{
    m_files.AddGameFile("broken.ogg", "OggS, but no Vorbis stream follows");
    m_files.AddGameFile("broken.wav", "RIFF, but no WAVE format follows");
    m_files.AddGameFile("tone.mp3", ToneWav(ToneSpec()));
    ToneSpec surround;
    surround.channels = 3;
    m_files.AddGameFile("surround.ogg", ToneOgg(surround));
    const struct
    {
        const char* name;
        const char* logged;
    } cases[] = {
        {"gone.wav", "Unable to buffer sound 'gone.wav'. File not found."},
        {"tone.mp3", "Unable to buffer sound 'tone.mp3'. Unknown file format."},
        {"broken.ogg", "Unable to buffer sound 'broken.ogg'. Could not open Ogg stream. "},
        {"broken.wav", "Unable to decode sound 'broken.wav': it is no RIFF/WAVE file."},
        {"surround.ogg",
         "Unable to buffer sound 'surround.ogg'. It has 3 sound channels; 1 or 2 are played."},
    };
    cl_SoundLoader loader;
    for (const auto& c : cases)
    {
        m_log.Clear();
        EXPECT_EQ(loader.GetBuffer(c.name, false), cl_SoundLoader::NO_BUFFER) << c.name;
        EXPECT_TRUE(m_log.Contains(c.logged, cl_Logger::LEVEL_ERROR)) << c.name;
        EXPECT_FALSE(loader.IsCached(c.name)) << c.name;
    }

    // A step asks for its sound at every step: a missing file is named the first time only.
    m_log.Clear();
    EXPECT_EQ(loader.GetBuffer("gone.wav", false), cl_SoundLoader::NO_BUFFER);
    EXPECT_TRUE(m_log.Lines().empty());
}

// The header still claims the whole tone; the decoder must not read past the file's end.
TEST_F(SoundLoader, AWavFileCutOffWhileCopiedPlaysUpToItsCut)
{
    ToneSpec tone;
    tone.seconds = 1.0f; // 88200 bytes of samples behind a 44-byte header
    const std::string whole = ToneWav(tone);
    const struct
    {
        const char* name;
        size_t bytes;
        float length; // -1: refused
    } cases[] = {
        {"half.wav", 44 + 44100, 0.5f},
        {"samples.wav", 44, 0.0f},
        {"header.wav", 30, -1.0f},
    };
    cl_SoundLoader loader;
    for (const auto& c : cases)
    {
        m_files.AddGameFile(c.name, whole.substr(0, c.bytes));
        const bool loaded = loader.GetBuffer(c.name, true) != cl_SoundLoader::NO_BUFFER;
        EXPECT_EQ(loaded, c.length >= 0.0f) << c.name;
        EXPECT_NEAR(loader.GetLength(c.name), c.length, 1e-3f) << c.name;
    }
}

TEST_F(SoundLoader, AnOggFileClaimingFarMoreSoundThanItHoldsTakesTheMemoryOfWhatItHolds)
{
    ToneSpec tone;
    tone.seconds = 1.0f;
    // Half a billion frames would be a gigabyte of samples.
    m_files.AddGameFile("claims.ogg", WithLastGranule(ToneOgg(tone), 500000000));
    const long before = PeakMemoryKilobytes();
    cl_SoundLoader loader;
    EXPECT_NE(loader.GetBuffer("claims.ogg", false), cl_SoundLoader::NO_BUFFER);
    EXPECT_LT(PeakMemoryKilobytes() - before, 100 * 1024) << "kB more at the peak";
    EXPECT_NEAR(loader.GetLength("claims.ogg"), 1.0f, 0.05f);
}

// Streams joined one after another, as `cat` joins files. One buffer has one format: a stream of other
// channels or another rate would play garbled or at another speed.
TEST_F(SoundLoader, AChainedOggFileKeepsItsStreamsWhileTheyHaveTheFirstOnesFormat)
{
    const FormatTones tones; // 0.5 s each
    const struct
    {
        const char* name;
        std::vector<ToneSpec> streams;
        float length;
        bool logged;
    } cases[] = {
        {"alike.ogg", {tones.mono, tones.mono, tones.mono}, 1.5f, false},
        {"to_stereo.ogg", {tones.mono, tones.stereo}, 0.5f, true},
        {"to_mono.ogg", {tones.stereo, tones.mono}, 0.5f, true},
        {"to_slow.ogg", {tones.mono, tones.slow}, 0.5f, true},
        {"to_surround.ogg", {tones.mono, tones.surround}, 0.5f, true},
        {"back_again.ogg", {tones.mono, tones.mono, tones.stereo, tones.mono}, 1.0f, true},
    };
    cl_SoundLoader loader;
    for (const auto& c : cases)
    {
        m_files.AddGameFile(c.name, ChainedToneOgg(c.streams));
        m_log.Clear();
        EXPECT_NE(loader.GetBuffer(c.name, false), cl_SoundLoader::NO_BUFFER) << c.name;
        EXPECT_NEAR(loader.GetLength(c.name), c.length, 1e-3f) << c.name;
        EXPECT_EQ(m_log.Contains(std::string("'") + c.name + "'", cl_Logger::LEVEL_ERROR), c.logged)
            << c.name;
    }
}

// Encoders lay a short sound on one page, which is then also its stream's last: chained, each such stream
// still plays, from the first on.
TEST_F(SoundLoader, AChainedOggFileLaidOutByAnEncoderPlaysEveryStream)
{
    ToneSpec low;
    low.seconds = 0.2f;
    ToneSpec high = low;
    high.frequency = 880.0f;
    high.seconds = 0.3f;
    const struct
    {
        const char* name;
        std::vector<ToneSpec> streams;
        float length;
    } cases[] = {
        {"one.ogg", {low}, 0.2f},
        {"two.ogg", {low, high}, 0.5f},
        {"three.ogg", {high, low, high}, 0.8f},
    };
    cl_SoundLoader loader;
    for (const auto& c : cases)
    {
        std::string ogg;
        uint32_t serial = 1000;
        for (const ToneSpec& tone : c.streams)
            ogg += EncoderPagedOgg(ToneOgg(tone, serial++));
        m_files.AddGameFile(c.name, ogg);
        EXPECT_NE(loader.GetBuffer(c.name, false), cl_SoundLoader::NO_BUFFER) << c.name;
        EXPECT_NEAR(loader.GetLength(c.name), c.length, 1e-3f) << c.name;
    }
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

// Only the played streams count against the length a buffer may have: the rest is never decoded.
TEST_F(SoundLoader, AChainedOggFileIsNotRefusedForTheLengthOfAStreamThatIsNotPlayed)
{
    const FormatTones tones; // 0.5 s each
    // Two billion frames, more than any buffer takes.
    m_files.AddGameFile("long_tail.ogg",
                        WithLastGranule(ChainedToneOgg({tones.mono, tones.stereo}), 2000000000));
    cl_SoundLoader loader;
    EXPECT_NE(loader.GetBuffer("long_tail.ogg", false), cl_SoundLoader::NO_BUFFER);
    EXPECT_NEAR(loader.GetLength("long_tail.ogg"), 0.5f, 1e-3f);
}

// Files joined by `cat` that carry the same serial number: a decoder takes the second stream for more of the
// first and decodes it with the first one's set-up, garbled, for as long as the last one claims to be.
TEST_F(SoundLoader, AnOggFileKeepsWhatComesBeforeAStreamThatRepeatsASerialNumber)
{
    const FormatTones tones; // 0.5 s each
    ToneSpec longStereo = tones.stereo;
    longStereo.seconds = 1.0f;
    const struct
    {
        const char* name;
        std::string ogg;
        float length;
    } cases[] = {
        {"twice.ogg", ToneOgg(tones.mono, 7) + ToneOgg(tones.mono, 7), 0.5f},
        {"to_stereo.ogg", ToneOgg(tones.mono, 7) + ToneOgg(longStereo, 7), 0.5f},
        {"back_to_first.ogg", ToneOgg(tones.mono, 7) + ToneOgg(tones.mono, 8) + ToneOgg(longStereo, 7), 1.0f},
    };
    cl_SoundLoader loader;
    for (const auto& c : cases)
    {
        m_files.AddGameFile(c.name, c.ogg);
        m_log.Clear();
        EXPECT_NE(loader.GetBuffer(c.name, false), cl_SoundLoader::NO_BUFFER) << c.name;
        EXPECT_NEAR(loader.GetLength(c.name), c.length, 1e-3f) << c.name;
        EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 1u) << c.name;
        EXPECT_TRUE(m_log.Contains(std::string("'") + c.name + "'", cl_Logger::LEVEL_ERROR)) << c.name;
    }
}

TEST_F(SoundLoader, TheLeastRecentlyAskedForLeaveFirst)
{
    const std::vector<std::string> names = AddTones(32);
    cl_SoundLoader loader;
    for (int index = 0; index < 30; ++index)
        loader.GetBuffer(names[static_cast<size_t>(index)], false);
    EXPECT_EQ(loader.GetCachedCount(), 30u);
    // Asked for again, tone0 is the newest: the 31st file evicts tone1, the 32nd tone2.
    loader.GetBuffer(names[0], false);
    loader.GetBuffer(names[30], false);
    loader.GetBuffer(names[31], false);
    EXPECT_EQ(loader.GetCachedCount(), 30u);
    EXPECT_TRUE(loader.IsCached(names[0]));
    EXPECT_FALSE(loader.IsCached(names[1]));
    EXPECT_FALSE(loader.IsCached(names[2]));
    EXPECT_TRUE(loader.IsCached(names[3]));
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(SoundLoader, ABufferOnASourceStaysCachedAsTheNewest)
{
    const std::vector<std::string> names = AddTones(32);
    cl_SoundLoader loader;
    for (int index = 0; index < 30; ++index)
        loader.GetBuffer(names[static_cast<size_t>(index)], false);
    ALuint source = 0;
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, loader.GetBuffer(names[0], false));
    loader.GetBuffer(names[1], false); // tone0 is the oldest again

    loader.GetBuffer(names[30], false);
    EXPECT_TRUE(loader.IsCached(names[0]));
    EXPECT_FALSE(loader.IsCached(names[2]));
    // tone0 went back to the end: the next eviction takes tone3.
    loader.GetBuffer(names[31], false);
    EXPECT_TRUE(loader.IsCached(names[0]));
    EXPECT_FALSE(loader.IsCached(names[3]));

    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
}

TEST_F(SoundLoader, ACacheOfAttachedBuffersGrowsInsteadOfWaiting)
{
    const std::vector<std::string> names = AddTones(35);
    cl_SoundLoader loader;
    std::vector<ALuint> sources(34);
    alGenSources(static_cast<ALsizei>(sources.size()), sources.data());
    for (size_t index = 0; index < sources.size(); ++index)
        alSourcei(sources[index], AL_BUFFER, loader.GetBuffer(names[index], false));
    EXPECT_EQ(loader.GetCachedCount(), 34u);
    for (ALuint source : sources)
        alSourcei(source, AL_BUFFER, 0);
    // Free again, the oldest leave at the next load.
    loader.GetBuffer(names[34], false);
    EXPECT_EQ(loader.GetCachedCount(), 30u);
    EXPECT_FALSE(loader.IsCached(names[0]));
    alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
}

TEST_F(SoundLoader, AFailedLoadLeavesNoNameBehind)
{
    const std::vector<std::string> names = AddTones(31);
    cl_SoundLoader loader;
    EXPECT_EQ(loader.GetBuffer("gone.wav", false), cl_SoundLoader::NO_BUFFER);
    for (const std::string& name : names)
        loader.GetBuffer(name, false);
    EXPECT_EQ(loader.GetCachedCount(), 30u);
    EXPECT_FALSE(m_log.Contains("couldn't be unbuffered"));
    EXPECT_FALSE(loader.IsCached(names[0]));
}

TEST_F(SoundLoader, LevelsAreKeptWhenAskedForAtTheLoad)
{
    ToneSpec tone;
    tone.seconds = 0.5f;
    tone.amplitude = 0.5f;
    m_files.AddGameFile("plain.wav", ToneWav(tone));
    m_files.AddGameFile("voice.wav", ToneWav(tone));
    m_files.AddGameFile("voice.ogg", ToneOgg(tone));
    cl_SoundLoader loader;
    loader.GetBuffer("plain.wav", false);
    loader.GetBuffer("plain.wav", true);
    EXPECT_TRUE(loader.GetLevels("plain.wav").empty());
    for (const char* name : {"voice.wav", "voice.ogg"})
    {
        loader.GetBuffer(name, true);
        const std::vector<float>& levels = loader.GetLevels(name);
        ASSERT_EQ(levels.size(), 49u) << name;
        // The mean of a sine's size is 2/pi of its amplitude.
        EXPECT_NEAR(levels[20], 0.5f * 2.0f / 3.14159f, 0.01f) << name;
    }
}
} // namespace
