/*
 * Checks the symbol lock's rules with no scene or audible sound. Roller positions live in Lua
 * globals, so a test writes them there, clicks a roller object, updates the manager past the roll,
 * then reads the position or the words the listening logic heard. Input is ignored during a roll,
 * so each click needs that update before the next one counts.
 */
#include "minigames/cl_MGSymbolLock.h"

#include "assets/cl_AssetLogic.h"
#include "support/MinigameEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Words = std::vector<std::string>;

// The symbol lock started by a logic that notes its words, beside the fixture chapter's note (lying
// there); no scene is loaded and the sound system has no device.
class SymbolLock : public testing::Test
{
protected:
    SymbolLock()
    {
        // The fixture takes ownership of the lock and hands back a reference, so this pointer is
        // only borrowed.
        m_lock = &m_events.Run(std::make_unique<cl_MGSymbolLock>(), "chest_rollers");
        m_logic = m_lock->GetStartingLogic();
    }

    void Lua(const std::string& chunk) { m_events.world.script.ExecuteString(chunk); }
    void SetPositions(int links, int mitte, int rechts)
    {
        Lua("_globals.mg_symbollock_links = " + std::to_string(links) + " _globals.mg_symbollock_mitte = " +
            std::to_string(mitte) + " _globals.mg_symbollock_rechts = " + std::to_string(rechts));
    }

    MinigameEvents m_events{{"win", "lose", "zettel"}, QUILLMERE_TEST_DATA "minigames/altarchapter/"};
    cl_MGSymbolLock* m_lock = nullptr;
    // The listener, for starting the lock again.
    cl_AssetLogic* m_logic = nullptr;
};
} // namespace

TEST_F(SymbolLock, RollersWrapAroundTheirEightPositions)
{
    // A "hoch" click lowers the position by one and a "runter" click raises it, modulo 8.
    const struct
    {
        const char* object;
        const char* roller;
        int before;
        int after;
    } cases[] = {
        {"co_walze_links_hoch", "links", 0, 7},   {"co_walze_links_runter", "links", 7, 0},
        {"co_walze_mitte_runter", "mitte", 3, 4}, {"co_walze_mitte_hoch", "mitte", 3, 2},
        {"co_walze_rechts_hoch", "rechts", 1, 0}, {"co_walze_rechts_runter", "rechts", 6, 7},
    };
    for (const auto& c : cases)
    {
        Lua(std::string("_globals.mg_symbollock_") + c.roller + " = " + std::to_string(c.before));
        m_lock->ClickObject(c.object);
        EXPECT_EQ(cl_MGSymbolLock::GetRollerPosition(c.roller), c.after) << c.object;
        m_events.minigames.Update(0.6f);
    }
}

TEST_F(SymbolLock, ARollTakesHalfASecondAndBlocksInputMeanwhile)
{
    m_lock->ClickObject("co_walze_mitte_runter");
    // These times are exact in binary: the first two frames sum to exactly 0.5 s, the third to
    // 0.5625 s.
    const struct
    {
        float dt;
        bool rolling;
    } frames[] = {{0.25f, true}, {0.25f, true}, {0.0625f, false}};
    for (const auto& f : frames)
    {
        ASSERT_TRUE(m_lock->IsRolling());
        // Outside a roll each of these would show: the click turns the roller, the key and the
        // press at the left border lose.
        m_lock->ClickObject("co_walze_mitte_runter");
        m_lock->KeyPressed(1);
        m_lock->MousePressed(0.02f, 0.5f, 0);
        m_events.minigames.Update(f.dt);
        EXPECT_EQ(m_lock->IsRolling(), f.rolling) << "exactly 45 degrees still rolls, one frame more ends it";
    }
    EXPECT_EQ(cl_MGSymbolLock::GetRollerPosition("mitte"), 1) << "the clicks while rolling did nothing";
    EXPECT_TRUE(m_events.Heard().empty());
}

TEST_F(SymbolLock, EscapeAndTheBorderLose)
{
    // The expected count is cumulative. A press near the edge in y (0.97) loses nothing; those
    // near the edges in x (0.02, 0.98) add one "lose" each.
    const struct
    {
        float x, y;
        size_t heard;
    } presses[] = {{0.5f, 0.5f, 0}, {0.5f, 0.97f, 0}, {0.02f, 0.5f, 1}, {0.98f, 0.5f, 2}};
    for (const auto& p : presses)
    {
        m_lock->MousePressed(p.x, p.y, 0);
        EXPECT_EQ(m_events.Heard().size(), p.heard) << p.x << ", " << p.y;
    }
    m_lock->KeyPressed(1);
    EXPECT_EQ(m_events.Heard(), (Words{"lose", "lose", "lose"}));
}

TEST_F(SymbolLock, TheNoteIsTakenOnceAndLeavesTheHotspots)
{
    EXPECT_TRUE(m_lock->IsNoteAvailable());
    m_lock->ClickObject("co_items_notizzettel");
    m_lock->ClickObject("co_items_notizzettel");
    EXPECT_EQ(m_events.Heard(), Words{"zettel"});
    EXPECT_FALSE(m_lock->IsNoteAvailable());
    // The list starts with two entries, so it ends empty only if GetHotspots discards what it was
    // given.
    HotSpots spots(2);
    m_lock->GetHotspots(spots);
    EXPECT_TRUE(spots.empty());

    // A note taken in the chart stays taken at the next start.
    m_events.world.Logic("items_notizzettel").SendEvent("taken", nullptr);
    m_events.minigames.StopMinigame();
    m_events.minigames.StartMinigame("chest_rollers", m_logic);
    EXPECT_FALSE(m_lock->IsNoteAvailable());
}

TEST_F(SymbolLock, AnOpenSoundThatCannotPlayOpensTheLockAtOnce)
{
    // No open sound is named, and the sound system has no device: no playback could ever call back.
    const int* open = cl_MGSymbolLock::OPEN_COMBINATION;
    // One "runter" click adds the missing step. Were the last digit 0, the -1 set here would count
    // as 7 and still roll on to 0.
    SetPositions(open[0], open[1], open[2] - 1);
    m_lock->ClickObject("co_walze_rechts_runter");
    EXPECT_TRUE(m_events.Heard().empty()) << "the code waits for the roll's end";
    m_events.minigames.Update(0.6f);
    EXPECT_EQ(m_events.Heard(), Words{"win"});
}

TEST_F(SymbolLock, APositionSetOutsideZeroToSevenCountsAsTheOneItShows)
{
    // A roller turned by 45 degrees a position shows 8 as 0 and -1 as 7; a roll goes on from there.
    const struct
    {
        const char* object;
        const char* roller;
        int set;
        int read;
        int after;
    } cases[] = {
        {"co_walze_links_runter", "links", 8, 0, 1},
        {"co_walze_mitte_hoch", "mitte", -1, 7, 6},
        {"co_walze_rechts_runter", "rechts", 2147483647, 7, 0},
    };
    // 2147483647 is 7 modulo 8, so it reads as 7 and rolls on to 0. The position must be wrapped
    // before the step is added, as adding 1 to the raw value would overflow an int.
    for (const auto& c : cases)
    {
        Lua(std::string("_globals.mg_symbollock_") + c.roller + " = " + std::to_string(c.set));
        EXPECT_EQ(cl_MGSymbolLock::GetRollerPosition(c.roller), c.read) << c.set;
        m_lock->ClickObject(c.object);
        EXPECT_EQ(cl_MGSymbolLock::GetRollerPosition(c.roller), c.after) << c.set;
        m_events.minigames.Update(0.6f);
    }
}
