#include "minigames/cl_MGSymbolLock.h"

#include "sound/cl_SoundPool.h"
#include "support/HeadlessOgre.h"
#include "support/MinigameEvents.h"
#include "support/SoundFolder.h"
#include "support/ToneFiles.h"
#include "support/WaveDriver.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Words = std::vector<std::string>;

// The symbol lock with a sound system on OpenAL Soft's wave driver: its open sound is a tone of 0.2 s, so
// that its end, and the callback, really come.
class SymbolLockSound : public testing::Test
{
protected:
    SymbolLockSound()
    {
        ToneSpec tone;
        tone.frequency = 3520.0f;
        tone.seconds = 0.2f;
        m_files.AddGameFile("open.wav", ToneWav(tone));
        m_events.world.sound.Init();
        TiXmlDocument sounds;
        sounds.Parse("<sounds><sound id='open' src='open.wav'/></sounds>");
        EXPECT_TRUE(m_events.world.sound.GetSoundPool().Load(*sounds.RootElement()));
        auto lock = std::make_unique<cl_MGSymbolLock>();
        TiXmlDocument element;
        element.Parse(
            "<minigame><sounds><up>open</up><down>open</down><open>open</open></sounds></minigame>");
        lock->LoadFromXml(element.RootElement());
        m_lock = &m_events.Run(std::move(lock), "chest_rollers");
    }

    // The rollers one down click away from the open combination, then that click and the roll.
    void RollToOpen()
    {
        const int* open = cl_MGSymbolLock::OPEN_COMBINATION;
        m_events.world.script.ExecuteString(
            "_globals.mg_symbollock_links = " + std::to_string(open[0]) + " _globals.mg_symbollock_mitte = " +
            std::to_string(open[1]) + " _globals.mg_symbollock_rechts = " + std::to_string(open[2] - 1));
        m_lock->ClickObject("co_walze_rechts_runter");
        EXPECT_EQ(m_lock->GetOpenPlayback(), 0) << "the code waits for the roll's end";
        m_events.minigames.Update(0.6f);
    }
    // The sound system's frames in real time, for that long.
    void Play(float seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            m_events.world.sound.Update(0.005f);
        }
    }

    const std::string& m_recording = WaveDriver::Recording();
    HeadlessOgre m_ogre;
    SoundFolder m_files;
    MinigameEvents m_events{{"win", "lose", "zettel"}};
    cl_MGSymbolLock* m_lock = nullptr;
};
} // namespace

TEST_F(SymbolLockSound, WinComesAtTheEndOfItsOwnOpenSoundOnly)
{
    // Lua alone at the open combination opens nothing: the code is looked at when a roll ends.
    const int* code = cl_MGSymbolLock::OPEN_COMBINATION;
    m_events.world.script.ExecuteString("_globals.mg_symbollock_links = " + std::to_string(code[0]) +
                                        " _globals.mg_symbollock_mitte = " + std::to_string(code[1]) +
                                        " _globals.mg_symbollock_rechts = " + std::to_string(code[2]));
    m_events.minigames.Update(0.6f);
    EXPECT_EQ(m_lock->GetOpenPlayback(), 0);
    RollToOpen();
    const int open = m_lock->GetOpenPlayback();
    ASSERT_NE(open, 0);
    EXPECT_TRUE(m_events.Heard().empty()) << "the sound plays first";
    m_lock->PlaybackFinished(open + 1, 0);
    EXPECT_TRUE(m_events.Heard().empty()) << "another playback's end";
    Play(0.5f);
    EXPECT_EQ(m_events.Heard(), Words{"win"});
}

TEST_F(SymbolLockSound, AnOpenSoundPlayingAtTheEndNoLongerCallsBack)
{
    RollToOpen();
    ASSERT_NE(m_lock->GetOpenPlayback(), 0);
    m_events.minigames.StopMinigame();
    EXPECT_EQ(m_lock->GetOpenPlayback(), 0);
    Play(0.5f);
    EXPECT_TRUE(m_events.Heard().empty());

    // Nor once the lock is gone, as at shutdown (the manager dies before the sound).
    auto orphan = std::make_unique<cl_MGSymbolLock>();
    TiXmlDocument element;
    element.Parse("<minigame><sounds><up>open</up><down>open</down><open>open</open></sounds></minigame>");
    orphan->LoadFromXml(element.RootElement());
    m_events.world.script.ExecuteString("_globals.mg_symbollock_rechts = 0");
    orphan->ClickObject("co_walze_rechts_runter");
    orphan->Update(0.6f);
    ASSERT_NE(orphan->GetOpenPlayback(), 0);
    orphan.reset();
    Play(0.5f);
}
