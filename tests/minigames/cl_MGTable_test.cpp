/*
 * Plays the altar minigame by script and by clicks and checks what it tells its listener. The
 * stage, the pressed buttons and the disc counts live in Lua globals under _globals.mg_table_, and
 * the table takes up the stage in OnSceneReady. A test therefore writes the globals first, calls
 * OnSceneReady, then clicks and lets time pass through the minigame manager. Results are read back
 * from Lua, from the table's getters and from the words heard, which pile up until a test empties
 * heard_words.
 */
#include "minigames/cl_MGTable.h"

#include "assets/cl_AssetLogic.h"
#include "common/cl_ArgList.h"
#include "common/cl_Argument.h"
#include "statechart/StateChartTemplate.h"
#include "support/FunctionReceiver.h"
#include "support/MinigameEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Words = std::vector<std::string>;

// Four frames make one second, as long as the slowest disc turn tested here, and a single frame is
// enough to end a button's animation.
const float TABLE_FRAME = 0.25f;

// A click on a disc in a stage, with the count Lua holds before and after it.
struct DiscTurn
{
    int stage;
    const char* object;
    // The tail of the global's name: wheel_1 stands for _globals.mg_table_wheel_1. In stage 2 the
    // discs share one count, wheels.
    const char* key;
    int before;
    int after;
};

// The altar table started by a logic that notes its words, over the candle holder of the fixture chapter
// (on the table, plain); no scene is loaded, so animations without their objects end on their own.
class AltarTable : public testing::Test
{
protected:
    AltarTable()
    {
        m_table = &m_events.Run(std::make_unique<cl_MGTable>(), "altar");
        m_logic = m_table->GetStartingLogic();
    }

    void Lua(const std::string& chunk) { m_events.world.script.ExecuteString(chunk); }
    int LuaInt(const std::string& key)
    {
        // Stays -1 if the chunk hands back no result, so a missing answer cannot pass for a count
        // or stage of 0.
        int value = -1;
        cl_ArgList results;
        m_events.world.script.ExecuteString("return _globals.mg_table_" + key, results);
        if (results.GetSize() > 0)
            value = results.GetArg(0)->GetInt();
        return value;
    }
    bool Pressed(int button)
    {
        // The comparison is made in Lua, so a button whose global was never set comes back as
        // false and not as nil.
        cl_ArgList results;
        m_events.world.script.ExecuteString(
            "return _globals.mg_table_knopf_" + std::to_string(button) + " == true", results);
        return results.GetSize() > 0 && results.GetArg(0)->GetBool();
    }
    // Presses the buttons in Lua, as a saved game holds them.
    void SetButtons(const std::vector<int>& pressed)
    {
        // Releases every button before pressing the listed ones, so that exactly this set holds,
        // whatever an earlier case left behind.
        for (int k = 1; k <= cl_MGTable::BUTTON_COUNT; ++k)
            Lua("_globals.mg_table_knopf_" + std::to_string(k) + " = false");
        for (int k : pressed)
            Lua("_globals.mg_table_knopf_" + std::to_string(k) + " = true");
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_events.minigames.Update(TABLE_FRAME);
    }
    // Sets the stage and the count, clicks the disc and lets its turn end; the count Lua holds then.
    int Turn(const DiscTurn& turn)
    {
        Lua("_globals.mg_table_gamestate = " + std::to_string(turn.stage));
        Lua(std::string("_globals.mg_table_") + turn.key + " = " + std::to_string(turn.before));
        // The stage written above counts only once the table has read it here; without this call
        // the click would be played by the rules of the stage before.
        m_table->OnSceneReady("altar");
        m_table->ClickObject(turn.object);
        // Read before the frames run: the click writes the new count at once, while the disc is
        // still turning. The four frames after it end the turn, so that the next case's click is
        // not blocked.
        const int after = LuaInt(turn.key);
        Frames(4);
        return after;
    }
    void CandleHolder(const char* word)
    {
        m_events.world.Logic("tasks_items_silberner_kerzenhalter").SendEvent(word, nullptr);
    }

    MinigameEvents m_events{{"start", "wrong_buttons", "buttons", "juhuu", "wheel1", "wheel2", "part2", "win",
                             "zylinder", "zylinder_use", "lose"},
                            QUILLMERE_TEST_DATA "minigames/altarchapter/"};
    // Borrowed: the constructor hands the table itself to m_events. The pointer stays in use
    // across StopMinigame and StartMinigame, which work on this same table.
    cl_MGTable* m_table = nullptr;
    // The listener, for starting the table again.
    cl_AssetLogic* m_logic = nullptr;
};
} // namespace

// A count runs from 0 to 8. In stage 0 the outer and inner discs count up, 8 to 0 and 3 to 4,
// while the middle one counts down, 0 to 8 and 5 to 4. In stage 2 the middle disc counts up like
// the others, so its 8 becomes 0 in the shared count.
TEST_F(AltarTable, DiscCountersWrapAndTheMiddleDiscCountsDown)
{
    const DiscTurn cases[] = {
        {0, "ao_AltarScheibe_aussen", "wheel_1", 8, 0}, {0, "ao_AltarScheibe_aussen", "wheel_1", 3, 4},
        {0, "ao_AltarScheibe_Mitte", "wheel_2", 0, 8},  {0, "ao_AltarScheibe_Mitte", "wheel_2", 5, 4},
        {0, "ao_AltarScheibe_innen", "wheel_3", 8, 0},  {2, "ao_AltarScheibe_Mitte", "wheels", 8, 0},
        {2, "ao_AltarScheibe_innen", "wheels", 2, 3},
    };
    for (const DiscTurn& c : cases)
        EXPECT_EQ(Turn(c), c.after) << c.object << " in stage " << c.stage;
}

// In stage 0 each disc has its own duration and blocks only itself; in stage 2 a turn lasts one
// second and holds up all three.
TEST_F(AltarTable, ADiscTurnsForItsDurationAndIsBlockedMeanwhile)
{
    const struct
    {
        int stage;
        int disc;
        float duration;
        std::vector<int> blocked; // the discs that cannot turn while it turns
    } cases[] = {
        {0, 1, 1.0f, {1}},
        {0, 2, 0.75f, {2}},
        {0, 3, 0.5f, {3}},
        {2, 2, 1.0f, {1, 2, 3}},
    };
    for (const auto& c : cases)
    {
        Lua("_globals.mg_table_gamestate = " + std::to_string(c.stage));
        m_table->OnSceneReady("altar");
        m_table->RotateDisc(c.disc);
        // Stops 0.05 s short of the end, where the turn must still block. The 0.1 s further down
        // carries it just past the end: for the first disc 0.95 s, then 1.05 s.
        m_events.minigames.Update(c.duration - 0.05f);
        for (int k = 1; k <= cl_MGTable::DISC_COUNT; ++k)
        {
            const bool blocked = std::find(c.blocked.begin(), c.blocked.end(), k) != c.blocked.end();
            EXPECT_EQ(m_table->CanTurnDisc(k), !blocked) << "disc " << c.disc << ", asked " << k;
        }
        m_events.minigames.Update(0.1f);
        EXPECT_TRUE(m_table->CanTurnDisc(c.disc)) << "disc " << c.disc;
        // Lets whatever is still moving come to rest before the next case sets its own stage.
        Frames(4);
    }
}

// The first set wants 2, 5, 7, 9 and 10 and overlooks 3 and 8, but a pressed 1 spoils it. The
// second wants 4, 5, 7, 8 and 10, and there a pressed 3 does spoil it.
TEST_F(AltarTable, TheTwoButtonSets)
{
    const struct
    {
        std::vector<int> pressed;
        bool first;
        bool second;
    } cases[] = {
        {{2, 5, 7, 9, 10}, true, false},
        {{2, 3, 5, 7, 8, 9, 10}, true, false}, // 3 and 8 do not count for the first
        {{2, 5, 7, 9}, false, false},
        {{1, 2, 5, 7, 9, 10}, false, false},
        {{4, 5, 7, 8, 10}, false, true},
        {{3, 4, 5, 7, 8, 10}, false, false}, // but they do for the second
        {{4, 5, 7, 10}, false, false},
        {{}, false, false},
    };
    for (const auto& c : cases)
    {
        // No OnSceneReady follows, so both questions have to look at the buttons as Lua holds them
        // at that moment.
        SetButtons(c.pressed);
        EXPECT_EQ(m_table->IsFirstCombination(), c.first) << c.pressed.size();
        EXPECT_EQ(m_table->IsSecondCombination(), c.second) << c.pressed.size();
    }
}

TEST_F(AltarTable, AWholeRunFromTheButtonsThroughTheTransitionToStageTwo)
{
    // One step short of home: a single click on the outer disc takes it from 8 to 0. The other two
    // discs are not touched, as they stand home already.
    Lua("_globals.mg_table_wheel_1 = 8");
    m_table->OnSceneReady("altar");
    EXPECT_EQ(m_events.Heard(), (Words{"start", "wrong_buttons"}));
    // Buttons 2, 5, 7, 9, 10 through their click objects, each after the one before has ended.
    for (const char* object : {"co_button02", "co_button05", "co_button06", "co_button08", "co_button09"})
    {
        // The numbers of the click objects part from those of the buttons after five: co_button06
        // presses 7, co_button07 presses 8, co_button08 presses 9, co_button09 presses 10 and
        // co_button10 presses 6.
        m_table->ClickObject(object);
        Frames(1);
    }
    EXPECT_EQ(m_events.Heard(), (Words{"start", "wrong_buttons", "buttons", "juhuu"}));
    EXPECT_EQ(m_table->GetGameState(), 0) << "the outer disc is not home";

    // The outer disc home: the transition starts at the end of its turn and runs step by step.
    m_table->ClickObject("ao_AltarScheibe_aussen");
    Frames(4);
    EXPECT_EQ(m_table->GetGameState(), 1);
    EXPECT_EQ(LuaInt("gamestate"), 1);
    // The buttons are released in Lua as the transition starts. Were they still held, the later
    // clicks for 5, 7 and 10 would toggle them off instead of adding them to the second set.
    for (int k = 1; k <= cl_MGTable::BUTTON_COUNT; ++k)
        EXPECT_FALSE(Pressed(k)) << k;
    const struct
    {
        // Step 6 is reached in the fifth frame, which already gives the cylinder 0.25 s. The sixth
        // and seventh bring it to 0.75 s, and the eighth completes the second and with it the
        // change to stage 2.
        int step;
        int stage;
    } frames[] = {// One button pair a frame, then the cylinder's rise of 1 s, from the frame it starts in.
                  {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 2}};
    for (const auto& f : frames)
    {
        // Asked before each frame, so the buttons and discs are shown to be locked for the whole
        // transition, its last frame included.
        EXPECT_FALSE(m_table->CanPressButton(2));
        EXPECT_FALSE(m_table->CanTurnDisc(1));
        Frames(1);
        // f refers to the element in the array, so subtracting the array's start gives the number
        // of the frame.
        EXPECT_EQ(m_table->GetTransitionStep(), f.step) << "frame " << (&f - frames);
        EXPECT_EQ(m_table->GetGameState(), f.stage);
    }
    // The second buttons belongs to the disc coming home with the set still pressed; part2 and
    // juhuu close the transition.
    EXPECT_EQ(m_events.Heard(),
              (Words{"start", "wrong_buttons", "buttons", "juhuu", "buttons", "part2", "juhuu"}));
    EXPECT_EQ(LuaInt("gamestate"), 2);

    // The second set opens the altar.
    for (const char* object : {"co_button04", "co_button05", "co_button06", "co_button07", "co_button09"})
    {
        m_table->ClickObject(object);
        Frames(1);
    }
    EXPECT_EQ(m_events.Heard().back(), "win");
}

// A click toggles a button, and a click during its animation changes nothing. Each row clicks
// three times: the first may press, the second comes too early, the third releases. Where the
// stage forbids the button, it stays up through all three.
TEST_F(AltarTable, AButtonWaitsForItsAnimationAndThreeAndEightOnlyInStageTwo)
{
    const struct
    {
        int stage;
        const char* object;
        int button;
        bool presses;
    } cases[] = {
        {0, "co_button02", 2, true},
        {0, "co_button10", 6, true},
        {0, "co_button03", 3, false},
        {0, "co_button07", 8, false},
        {2, "co_button03", 3, true},
        {2, "co_button07", 8, true},
        {2, "co_button09", 10, true},
        // Last: the transition runs by itself from here on.
        {1, "co_button02", 2, false},
    };
    for (const auto& c : cases)
    {
        Lua("_globals.mg_table_gamestate = " + std::to_string(c.stage));
        // Without this a button left pressed would be released by the first click, and the row
        // would read the wrong way round.
        SetButtons({});
        m_table->OnSceneReady("altar");
        m_table->ClickObject(c.object);
        EXPECT_EQ(Pressed(c.button), c.presses) << c.object << " in stage " << c.stage;
        m_table->ClickObject(c.object);
        EXPECT_EQ(Pressed(c.button), c.presses) << "a second click while it runs is ignored: " << c.object;
        Frames(1);
        m_table->ClickObject(c.object);
        EXPECT_FALSE(Pressed(c.button)) << "after the animation it toggles back: " << c.object;
        // The third click may have started an animation too; it has to end before the next row
        // clicks.
        Frames(1);
    }
}

// A saved second stage with its right buttons already down is won as soon as the scene is ready,
// with no click needed.
TEST_F(AltarTable, StageTwoComesBackFromLua)
{
    Lua("_globals.mg_table_gamestate = 2 _globals.mg_table_wheels = 4");
    SetButtons({4, 5, 7, 8, 10});
    m_table->OnSceneReady("altar");
    EXPECT_EQ(m_table->GetGameState(), 2);
    EXPECT_EQ(m_events.Heard(), (Words{"start", "win"}));
    EXPECT_TRUE(m_table->CanPressButton(3));
    // Stage 2 turns the shared count, so the outer disc takes wheels from 4 to 5 and leaves
    // wheel_1 alone.
    m_table->ClickObject("ao_AltarScheibe_aussen");
    EXPECT_EQ(LuaInt("wheels"), 5);
}

TEST_F(AltarTable, AStageOutsideTheThreeIsLoggedAndTheTableStartsOver)
{
    // A script's or a save's stage would mix the stages: stage 0's rules with the later buttons' looks.
    for (const int stored : {3, -1, 2147483647})
    {
        SCOPED_TRACE(stored);
        m_events.world.log.Clear();
        // Words heard in the round before must go, since the list is compared as a whole below.
        // Lua needs no separator between the two assignments.
        Lua("heard_words = {} _globals.mg_table_gamestate = " + std::to_string(stored));
        SetButtons({});
        m_table->OnSceneReady("altar");
        EXPECT_TRUE(m_events.world.log.Contains("mg_table_gamestate = " + std::to_string(stored),
                                                cl_Logger::LEVEL_WARNING));
        EXPECT_EQ(m_table->GetGameState(), 0);
        // The stage is put right in Lua as well, not just in the table, so a later reading or a
        // save finds a valid one.
        EXPECT_EQ(LuaInt("gamestate"), 0);
        EXPECT_EQ(m_events.Heard(), (Words{"start", "wrong_buttons"}));
    }
}

// With the buttons right, difficulty 0 names how far the discs are: outer home but not the middle
// gives wheel1, both home but not the inner gives wheel2. With the outer disc off, or all three
// home, there is no such word. Difficulties 1 and 2 stay silent about it, yet all discs home
// begins the transition just the same.
TEST_F(AltarTable, OnlyTheEasyDifficultyTellsTheDiscsProgress)
{
    const struct
    {
        int difficulty;
        int wheel1, wheel2, wheel3;
        Words heard;
        int stage;
    } cases[] = {
        {0, 1, 0, 0, {"start", "buttons"}, 0},           {0, 0, 2, 0, {"start", "buttons", "wheel1"}, 0},
        {0, 0, 0, 3, {"start", "buttons", "wheel2"}, 0}, {0, 0, 0, 0, {"start", "buttons"}, 1},
        {1, 0, 2, 0, {"start", "buttons"}, 0},           {2, 0, 0, 3, {"start", "buttons"}, 0},
        {1, 0, 0, 0, {"start", "buttons"}, 1},
    };
    for (const auto& c : cases)
    {
        Lua("heard_words = {} _globals.mg_table_gamestate = 0 _globals.difficulty = " +
            std::to_string(c.difficulty));
        Lua("_globals.mg_table_wheel_1 = " + std::to_string(c.wheel1) + " _globals.mg_table_wheel_2 = " +
            std::to_string(c.wheel2) + " _globals.mg_table_wheel_3 = " + std::to_string(c.wheel3));
        // The discs are looked at only behind the right first set, so each row needs it pressed.
        SetButtons({2, 5, 7, 9, 10});
        m_table->OnSceneReady("altar");
        EXPECT_EQ(m_events.Heard(), c.heard) << c.difficulty << ": " << c.wheel1 << c.wheel2 << c.wheel3;
        EXPECT_EQ(m_table->GetGameState(), c.stage);
        // Rows that reach stage 1 leave a transition under way; stopping and starting gives the
        // next row a fresh run with the same listener.
        m_events.minigames.StopMinigame();
        m_events.minigames.StartMinigame("altar", m_logic);
    }
}

TEST_F(AltarTable, TheCylinderFollowsTheCandleHolder)
{
    // The rows build on one another, because a single candle holder lives through them all. The
    // row without a word has to come first, while the holder is still plain.
    const struct
    {
        const char* holder; // the word sent to the candle holder, null for none
        int stage;
        const char* heard; // null: nothing
    } cases[] = {
        {nullptr, 2, nullptr},      {"dark", 0, nullptr}, {"dark", 2, "zylinder"},
        {"lit", 2, "zylinder_use"}, {"away", 2, nullptr},
    };
    for (const auto& c : cases)
    {
        Lua("_globals.mg_table_gamestate = " + std::to_string(c.stage));
        if (c.holder)
            CandleHolder(c.holder);
        m_table->OnSceneReady("altar");
        // Drops the words said as the scene became ready, so only the answer to the click is
        // compared.
        Lua("heard_words = {}");
        m_table->ClickObject("ao_Spiegelzylinder");
        EXPECT_EQ(m_events.Heard(), c.heard ? Words{c.heard} : Words{}) << (c.holder ? c.holder : "plain");
    }
}

TEST_F(AltarTable, ATakenCylinderIsGoneUntilTheTableComesAgain)
{
    Lua("_globals.mg_table_gamestate = 2");
    CandleHolder("dark");
    m_table->OnSceneReady("altar");
    Lua("heard_words = {}");
    // Hidden, it still lies under the pointer: a second press there must not hand it out again.
    m_table->ClickObject("ao_Spiegelzylinder");
    m_table->ClickObject("ao_Spiegelzylinder");
    EXPECT_EQ(m_events.Heard(), Words{"zylinder"});
    EXPECT_FALSE(m_table->CanTakeCylinder());
}

// OnSceneReady sends start before it takes the stage from Lua. The chart's script runs on that
// word and writes 2, and the table plays 2; read the other way round, the stage would be stale.
TEST_F(AltarTable, TheStageAChartPutsBackAtTheStartIsTheStagePlayed)
{
    // The starting chart keeps the table's stage in its own word and puts it back as the table starts.
    cl_AssetLogic restoring(StateChartTemplate::LoadFromText(R"(<scxml initialstate="kept">
  <state id="kept"><transition event="start"><script>_globals.mg_table_gamestate = 2</script></transition></state>
</scxml>)",
                                                             "altar_keeper"),
                            "altar_keeper");
    restoring.BindState(&m_events.world.gameState);
    restoring.Start();
    m_events.minigames.StopMinigame();
    m_events.minigames.StartMinigame("altar", &restoring);
    m_table->OnSceneReady("altar");
    EXPECT_EQ(m_table->GetGameState(), 2);
    EXPECT_TRUE(m_table->CanPressButton(3));
    // The chart's logic is local to this test while the manager belongs to the fixture, so the run
    // that was started with it ends before it goes out of scope.
    m_events.minigames.StopMinigame();
}

// Has a button and a disc moving at once, stops the table and starts it again.
TEST_F(AltarTable, TheEndDropsRunningAnimations)
{
    m_table->OnSceneReady("altar");
    m_table->ClickObject("co_button02");
    m_table->RotateDisc(1);
    ASSERT_TRUE(m_table->IsAnimating());
    m_events.minigames.StopMinigame();
    EXPECT_FALSE(m_table->IsAnimating());
    m_events.minigames.StartMinigame("altar", m_logic);
    // No frame has passed since the restart, so the locks must have gone with the animations and
    // not merely run out.
    EXPECT_TRUE(m_table->CanTurnDisc(1));
    EXPECT_TRUE(m_table->CanPressButton(2));
}

TEST_F(AltarTable, APressOnNothingLosesOnlyInTheBorder)
{
    m_table->OnSceneReady("altar");
    Lua("heard_words = {}");
    // The counts add up, as heard_words is not emptied between rows. The middle and the lower edge
    // (y 0.97) say nothing; the left edge brings the first word and the upper edge the second.
    const struct
    {
        float x, y;
        size_t heard;
    } cases[] = {{0.5f, 0.5f, 0}, {0.5f, 0.97f, 0}, {0.02f, 0.5f, 1}, {0.5f, 0.02f, 2}};
    for (const auto& c : cases)
    {
        m_table->MousePressed(c.x, c.y, 0);
        EXPECT_EQ(m_events.Heard().size(), c.heard) << c.x << ", " << c.y;
    }
}

TEST_F(AltarTable, ATransitionLeftWhileTheCylinderRisesRunsAgainFromItsStart)
{
    SetButtons({2, 5, 7, 9, 10});
    m_table->OnSceneReady("altar");
    // Becoming ready puts the table at step 1, and five frames of one step each bring it to step
    // 6, where the cylinder has had only its first 0.25 s.
    Frames(5);
    ASSERT_EQ(m_table->GetTransitionStep(), 6) << "the cylinder rises";
    // The player leaves through the border and comes back; the scene comes anew, its cylinder down.
    m_events.minigames.StopMinigame();
    m_events.minigames.StartMinigame("altar", m_logic);
    Lua("heard_words = {}");
    m_table->OnSceneReady("altar");
    // Lua still holds stage 1, as it turns to 2 only when the cylinder is up. The table therefore
    // resumes in the transition, at its first step.
    EXPECT_EQ(m_table->GetTransitionStep(), 1);
    EXPECT_EQ(m_events.Heard(), Words{"start"}) << "no second stage before the cylinder has risen";
    // The full length again: five frames to step 6, the fifth counting towards the rise, and three
    // more to complete its second.
    Frames(8);
    EXPECT_EQ(m_table->GetGameState(), 2);
    EXPECT_EQ(m_events.Heard(), (Words{"start", "part2", "juhuu"}));
}

// The table is stopped from inside its own sending of a word, once on part2 and once on juhuu.
// Either way the second stage must already be kept in Lua, or the player would come back to the
// transition.
TEST_F(AltarTable, AChartThatStopsTheTableOnTheTransitionsLastWordsKeepsTheSecondStage)
{
    // Takes the command that the chart below sends to game and stops the minigame on the spot, in
    // the middle of the table's update.
    FunctionReceiver game(m_events.world.script, "game",
                          [this](cl_Command&)
                          {
                              m_events.minigames.StopMinigame();
                              return true;
                          });
    for (const char* word : {"part2", "juhuu"})
    {
        cl_AssetLogic stopping(
            StateChartTemplate::LoadFromText(
                std::string(R"(<scxml initialstate="on">
  <state id="on"><transition event=")") +
                    word +
                    R"("><script>sendcmd("game", "StopMinigame")</script></transition></state>
</scxml>)",
                "altar_stopper"),
            "altar_stopper");
        // This logic lives for one round only. Before it goes, the table has been stopped by it
        // and started again with the lasting listener.
        stopping.BindState(&m_events.world.gameState);
        stopping.Start();
        Lua("_globals.mg_table_gamestate = 1");
        m_events.minigames.StopMinigame();
        m_events.minigames.StartMinigame("altar", &stopping);
        m_table->OnSceneReady("altar");
        Frames(8);
        ASSERT_EQ(m_events.minigames.GetCurrentMinigame(), nullptr) << word;
        EXPECT_EQ(LuaInt("gamestate"), 2) << "stopped on " << word;
        // Back at the table, the risen cylinder and the second stage, not the transition once more.
        m_events.minigames.StartMinigame("altar", m_logic);
        m_table->OnSceneReady("altar");
        EXPECT_EQ(m_table->GetGameState(), 2) << word;
    }
}

// A stored count is brought into 0 to 8 before the step is taken: -1 is 8 and turns down to 7, 12
// is 3 and turns up to 4, 20 is 2 and becomes 3. The largest int leaves 1 when divided by nine and
// becomes 2; adding first would overflow.
TEST_F(AltarTable, ACountOutsideTheNineStepsCountsAsTheStepItTurnsTheDiscTo)
{
    const DiscTurn turns[] = {
        {0, "ao_AltarScheibe_Mitte", "wheel_2", -1, 7},
        {0, "ao_AltarScheibe_innen", "wheel_3", 12, 4},
        {2, "ao_AltarScheibe_aussen", "wheels", 20, 3},
        {0, "ao_AltarScheibe_aussen", "wheel_1", 2147483647, 2},
    };
    for (const DiscTurn& c : turns)
        EXPECT_EQ(Turn(c), c.after) << c.key << " from " << c.before;
    EXPECT_TRUE(m_events.world.log.Contains("_globals.mg_table_wheel_2 = -1", cl_Logger::LEVEL_WARNING));

    // Nine steps round, every disc is home.
    Lua("_globals.mg_table_gamestate = 0 _globals.mg_table_wheel_1 = 9 _globals.mg_table_wheel_2 = -9 "
        "_globals.mg_table_wheel_3 = 18");
    // With this set pressed only the discs decide, so reaching stage 1 proves that 9, -9 and 18
    // all count as 0.
    SetButtons({2, 5, 7, 9, 10});
    m_table->OnSceneReady("altar");
    EXPECT_EQ(m_table->GetGameState(), 1);
}

// A restart in the middle of a word must cut off the old run. After buttons no transition begins
// and stage 0 remains, although the discs are home; after part2 there is no juhuu, but stage 2 is
// kept.
TEST_F(AltarTable, AChartThatStartsTheTableAfreshOnAWordHearsNoMoreOfTheRunBefore)
{
    const struct
    {
        const char* word;
        std::vector<int> pressed;
        int stage;
        const char* click; // after the table is set up; null for none
        Words heard;
        int stageAfter; // as Lua keeps it
    } cases[] = {
        {"start", {}, 0, nullptr, {"start"}, 0},
        {"buttons", {2, 5, 7, 9, 10}, 0, nullptr, {"start", "buttons"}, 0},
        {"juhuu", {2, 5, 7, 9}, 0, "co_button09", {"start", "wrong_buttons", "buttons", "juhuu"}, 0},
        // The transition is over once its last words are said, whoever hears them.
        {"part2", {}, 1, nullptr, {"start", "part2"}, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.word);
        SetButtons(c.pressed);
        Lua("_globals.mg_table_gamestate = " + std::to_string(c.stage) + " heard_words = {}");
        // Armed before OnSceneReady, because start is said inside that call.
        m_events.RestartOn(c.word);
        m_table->OnSceneReady("altar");
        if (c.click)
            m_table->ClickObject(c.click);
        // As long as a whole transition. The part2 row needs this time to reach its word; in the
        // others it shows that nothing of the old run goes on.
        Frames(8);
        EXPECT_EQ(m_events.Heard(), c.heard);
        EXPECT_EQ(LuaInt("gamestate"), c.stageAfter);
        EXPECT_FALSE(m_table->IsAnimating()) << "the new run waits for its scene";
    }
}
