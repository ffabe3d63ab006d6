#include "assets/sequences/cl_SpeachSeqAction.h"

#include "assets/cl_SpokentextAsset.h"
#include "assets/cl_SpokentextPool.h"

#include "common/cl_Config.h"
#include "graphics/characters/cl_Character.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"
#include "sound/cl_SoundPool.h"
#include "support/ActionProbe.h"
#include "support/ActionWorld.h"
#include "support/SoundFolder.h"
#include "support/TemporaryFolder.h"
#include "support/ToneFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace
{
const float FRAME_SECONDS = 0.005f;

// Runs the sound system and the line while running holds, a frame each 5 ms of real time, since the
// device plays the voice in real time; for at most ten seconds, which a slow machine may need.
void RunWhile(cl_Sound& sound, ActionProbe& line, const std::function<bool()>& running)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (running() && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sound.Update(FRAME_SECONDS);
        line.Frames(1, FRAME_SECONDS);
    }
}

// Runs the sound system and the line for seconds of game time at once: what waits for game time (the skip
// lock, the ducking) then sees all of it, however slow the machine, and a voice seconds long plays on.
void RunGameTime(cl_Sound& sound, ActionProbe& line, float seconds)
{
    for (int frame = static_cast<int>(seconds / FRAME_SECONDS + 0.5f); frame > 0; --frame)
    {
        sound.Update(FRAME_SECONDS);
        line.Frames(1, FRAME_SECONDS);
    }
}

// The keeper's line "keeper_line" has a voice of 1.5 s on a device.
class SpokenLines : public testing::Test
{
protected:
    SpokenLines()
    {
        config.SetValue("speach", "100");
        ToneSpec voice;
        voice.frequency = 300.0f;
        voice.seconds = 1.5f;
        files.AddSpeechFile("voice.wav", ToneWav(voice));
        sound.Init();
        actions.world.assets.poolManager.GetSpokentextPool()->SetLeafId("keeper_line", "voice");
    }

    TemporaryFolder settings;
    cl_Config config{settings.PathOf("user"), settings.PathOf("work"), ""};
    ActionWorld actions;
    SoundFolder files;
    cl_Sound& sound = actions.world.sound;
};
} // namespace

// The subtitle and the speaking end with the voice, the action "delay" seconds later.
TEST_F(SpokenLines, ALineWithVoiceEndsItsDelayAfterTheVoice)
{
    ActionProbe line("<action type='SpeachAction' textref='keeper_line' delay='0.5'/>");
    line.Start();
    const cl_Character& keeper = actions.Keeper();
    ASSERT_TRUE(keeper.IsSpeaking());
    // Longer than the reading time of its 10 bytes would be, had it no voice.
    RunWhile(sound, line, [&keeper] { return keeper.IsSpeaking(); });
    EXPECT_FALSE(keeper.IsSpeaking()) << "the voice has ended";
    EXPECT_EQ(line.trace, "S") << "the delay runs";
    line.Frames(4, 0.1f);
    EXPECT_EQ(line.trace, "S");
    line.Frames(2, 0.1f);
    EXPECT_EQ(line.trace, "SD");

    // A skipped line stops its voice: the music under it rises again at once. The voice is long, so that
    // it still plays at the skip on a machine slow enough to take seconds for the frames before it.
    ToneSpec longVoice;
    longVoice.frequency = 300.0f;
    longVoice.seconds = 30.0f;
    longVoice.rate = 8000;
    files.AddSpeechFile("long_voice.wav", ToneWav(longVoice));
    actions.world.assets.poolManager.GetSpokentextPool()->SetLeafId("keeper_line", "long_voice");
    ActionProbe skipped("<action type='SpeachAction' textref='keeper_line'/>");
    skipped.Start();
    RunGameTime(sound, skipped, 0.4f);
    ASSERT_TRUE(keeper.IsSpeaking());
    skipped.Action().Skip();
    EXPECT_EQ(skipped.trace, "SA");
    const float ducked = sound.GetMixer().GetDuckLevel();
    RunGameTime(sound, skipped, 0.3f);
    EXPECT_GT(sound.GetMixer().GetDuckLevel(), ducked) << "the voice plays on";
}

// The keeper's next line begins when his voice has ended; the delay of the voiced line, running out
// meanwhile, leaves the next line alone.
TEST_F(SpokenLines, TheDelayAfterAVoiceLeavesTheSpeakersNextLineSpoken)
{
    auto* more = dynamic_cast<cl_SpokentextAsset*>(
        actions.world.assets.poolManager.GetSpokentextPool()->AddNewAsset("keeper_more"));
    ASSERT_NE(more, nullptr);
    more->SetSpeakerRef("characters_keeper");
    more->SetContent("And you?");
    ActionProbe voiced("<action type='SpeachAction' textref='keeper_line' delay='0.5'/>");
    ActionProbe next("<action type='SpeachAction' textref='keeper_more'/>");
    voiced.Start();
    next.Start();
    const cl_Character& keeper = actions.Keeper();
    RunWhile(sound, voiced, [&keeper] { return keeper.IsSpeaking(); });
    ASSERT_EQ(voiced.trace, "S") << "the delay runs";
    next.Frames(1, 0.1f);
    ASSERT_EQ(next.trace, "S");
    voiced.Frames(6, 0.1f);
    EXPECT_EQ(voiced.trace, "SD");
    EXPECT_TRUE(keeper.IsSpeaking()) << "the next line is said on";
}

// Its sequence started again while the voice is under way, the action then deleted (a new definition, the
// chapter's end): the voice ends with the line, and its end is told to no deleted action.
TEST_F(SpokenLines, AVoiceUnderWayEndsWithItsLineWhenTheLineIsReset)
{
    auto first = std::make_unique<ActionProbe>("<action type='SpeachAction' textref='keeper_line'/>");
    first->Start();
    first->Action().Reset();
    EXPECT_FALSE(actions.Keeper().IsSpeaking());
    first.reset();

    ActionProbe again("<action type='SpeachAction' textref='keeper_line' delay='0'/>");
    again.Start();
    EXPECT_EQ(again.trace, "S");
    RunWhile(sound, again, [&again] { return !again.IsDone(); });
    EXPECT_EQ(again.trace, "SD");
}

// A line whose sound names a file that cannot be loaded is read as a line without voice: its subtitle
// stays for the reading time instead of going with a voice that ends before it is heard.
TEST_F(SpokenLines, ALineWhoseVoiceCannotBeLoadedStandsForItsReadingTime)
{
    TiXmlDocument document;
    document.Parse("<sounds><sound id='keeper_line' src='lost.wav'/></sounds>");
    sound.GetSoundPool().Load(*document.RootElement());
    actions.world.assets.poolManager.GetSpokentextPool()->SetLeafId("keeper_line", "");
    ActionProbe line("<action type='SpeachAction' textref='keeper_line' delay='0'/>");
    line.Start();
    RunGameTime(sound, line, 1.5f);
    EXPECT_TRUE(actions.Keeper().IsSpeaking()) << "its 9 bytes are read for 2 s";
    EXPECT_EQ(line.trace, "S");
    RunGameTime(sound, line, 0.6f);
    EXPECT_EQ(line.trace, "SD");
    EXPECT_FALSE(actions.Keeper().IsSpeaking());
    RunGameTime(sound, line, 3.0f);
    EXPECT_FLOAT_EQ(sound.GetMixer().GetDuckLevel(), 1.0f) << "the music does not stay ducked";
}
