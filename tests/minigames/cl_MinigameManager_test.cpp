/*
 * Runs the minigame manager on game time, Lua and a chart, and compares the calls that recording
 * minigames write down with an expected list. The minigames made by Add share the one list m_seen,
 * so a comparison checks which calls came and also their order across minigames. A word fired by a
 * minigame that has a logic reaches the chart, and its answer comes back into m_manager as a
 * "game" command, so the tests can re-enter the manager in the middle of an update, an end or a
 * start. Table rows share one fixture, so they have to deal with what the row before left running
 * or written down.
 */
#include "minigames/cl_MinigameManager.h"

#include "assets/cl_AssetLogic.h"
#include "common/CommandArguments.h"
#include "common/cl_Argument.h"
#include "common/cl_Command.h"
#include "common/cl_Logger.h"
#include "common/cl_TarqdataLoader.h"
#include "support/AssetWorld.h"
#include "support/Calls.h"
#include "support/FunctionReceiver.h"
#include "support/RecordingMinigame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int OTHER_KEY = 57; // space

// The manager over real game time, Lua and a chart ("items_board") that hears the minigames' words and
// answers "stop" and "swap" with the "game" commands, as the demo's charts do.
class Minigames : public ::testing::Test
{
protected:
    // The chapter brings the chart that Board() hands out. Both minigames are put in before a test
    // body runs, so "puzzle" and "other" are known names in every test here.
    Minigames()
    {
        m_world.LoadChapter(QUILLMERE_TEST_DATA "minigames/chapter/");
        EXPECT_TRUE(m_world.LoadGameState("<gamestate/>"));
        m_puzzle = Add("puzzle");
        m_other = Add("other");
    }

    // Goes through ReplaceMinigame because RegisterMinigame refuses a name that is taken, and
    // "default" is taken from the outset. The plain pointer is read before the move, which leaves
    // the unique_ptr empty; it does not own the minigame and must not be used once the same name
    // is replaced.
    RecordingMinigame* Add(const std::string& name)
    {
        auto minigame = std::make_unique<RecordingMinigame>(name, m_seen);
        RecordingMinigame* added = minigame.get();
        m_manager.ReplaceMinigame(name, std::move(minigame));
        return added;
    }
    cl_AssetLogic* Board() { return &m_world.Logic("items_board"); }
    // The chart's words gather in a field of the Lua table _globals, so they are first copied to a
    // global that GetGlobal can be asked for by name. The "or ''" turns nil into an empty string
    // when the chart has heard nothing yet.
    std::string Heard()
    {
        cl_Argument heard;
        m_world.script.ExecuteString("_heard = _globals.heard or ''");
        m_world.script.GetGlobal("_heard", heard);
        return heard.GetString();
    }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // receiver goes before the manager its lambda calls, and the manager with its minigames before
    // the list they write to and the world they run in.
    AssetWorld m_world;
    Calls m_seen;
    cl_TarqdataLoader m_loader;
    cl_MinigameManager m_manager;
    // Every command but StopMinigame is taken as a start of the minigame named by the first
    // argument. Such a start passes no logic, so a minigame swapped in by the chart later writes
    // "end" and not "end with logic".
    FunctionReceiver m_game{m_world.script, "game",
                            [this](cl_Command& cmd)
                            {
                                const CommandArguments args(cmd, "game");
                                if (cmd.GetName() == "StopMinigame")
                                    m_manager.StopMinigame();
                                else
                                    m_manager.StartMinigame(args.String(0), nullptr);
                                return true;
                            }};
    RecordingMinigame* m_puzzle = nullptr;
    RecordingMinigame* m_other = nullptr;
};

// The rows feel out the time window: releases at 0, 1 and 2 s fire, while those at 0.1, 2.5 and
// 2.7 s do not, because the first and last lie 2.6 s apart even though the last two are close
// together.
TEST_F(Minigames, ThreeReleasesOfTheCheatKeyInsideTheWindowFireCheat)
{
    // 'R' releases the cheat key, 'P' presses it, 'O' releases another key, 'S' starts the minigame again,
    // a number runs updates of 0.1 s for that many tenths of a second.
    const struct
    {
        const char* name;
        std::vector<std::string> steps;
        // The words one after the other, each with a space behind it. Six releases give two words
        // and not four, so the count has to begin again at zero after a cheat fires, rather than
        // fire on the third release and on each one after it.
        const char* heard;
    } cases[] = {
        {"three releases 1 s apart", {"R", "10", "R", "10", "R"}, "_cheat "},
        {"two releases, 3 s, one more", {"R", "R", "30", "R"}, ""},
        {"releases at 0.1, 2.5 and 2.7 s", {"1", "R", "24", "R", "2", "R"}, ""},
        {"presses and other keys", {"P", "P", "P", "O", "O", "O"}, ""},
        {"a start resets the count", {"R", "R", "S", "R"}, ""},
        {"six quick releases fire twice", {"R", "R", "R", "R", "R", "R"}, "_cheat _cheat "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The words live in Lua and outlast a row, so they are emptied here. The release count
        // needs no such step, since the start below sets it back.
        m_world.script.ExecuteString("_globals.heard = ''");
        m_manager.StartMinigame("puzzle", Board());
        for (const std::string& step : c.steps)
        {
            // What is none of the four letters is read as a number of frames, so a mistyped letter
            // ends in an exception from std::stoi and not in a step passed over silently.
            if (step == "R")
                m_puzzle->KeyReleased(cl_Minigame::CHEAT_KEY);
            else if (step == "P")
                m_puzzle->KeyPressed(cl_Minigame::CHEAT_KEY);
            else if (step == "O")
                m_puzzle->KeyReleased(OTHER_KEY);
            else if (step == "S")
                m_manager.StartMinigame("puzzle", Board());
            else
                m_world.Frames(std::stoi(step), 0.1f);
        }
        EXPECT_EQ(Heard(), c.heard);
    }
}

TEST_F(Minigames, CheatWithoutALogicGoesNowhereAndStillResetsTheCount)
{
    m_manager.StartMinigame("puzzle", nullptr);
    for (int release = 0; release < 3; ++release)
        m_puzzle->KeyReleased(cl_Minigame::CHEAT_KEY);
    // The three releases above made up a whole cheat that no logic could hear. With a logic in
    // place, the single release that follows has to count as the first of three, so the chart
    // still hears nothing.
    m_manager.StartMinigame("puzzle", Board());
    m_puzzle->KeyReleased(cl_Minigame::CHEAT_KEY);
    EXPECT_EQ(Heard(), "");
}

TEST_F(Minigames, StartEndsTheRunningOneWithItsLogicStillSetThenStartsTheAskedName)
{
    m_manager.StartMinigame("puzzle", Board());
    m_manager.StartMinigame("other", nullptr);
    // Starting the name that is already running is a full end and a new start, not a call without
    // effect.
    m_manager.StartMinigame("other", nullptr);
    EXPECT_EQ(m_seen, (Calls{"puzzle start puzzle", "puzzle end with logic", "other start other", "other end",
                             "other start other"}));
    // The logic is still set while the end runs, hence "end with logic" above, and is let go
    // afterwards, hence the null here. "other" was started without one, so its line reads plain
    // "end".
    EXPECT_EQ(m_puzzle->GetStartingLogic(), nullptr);
    EXPECT_EQ(m_manager.GetCurrentLogic(), nullptr);
}

TEST_F(Minigames, AnUnknownNameRunsTheDefaultMinigameUnderThatName)
{
    EXPECT_TRUE(m_manager.IsRegistered("default"));
    EXPECT_TRUE(m_manager.IsRegistered("easy"));
    EXPECT_FALSE(m_manager.IsRegistered("nowhere"));
    // Puts a recorder in place of the default minigame the manager comes with, so that its start
    // can be seen. In "default start nowhere" the first word is the recorder's own name and the
    // last is the name that was asked for.
    Add("default");
    LogCapture log;
    m_manager.StartMinigame("nowhere", Board());
    EXPECT_TRUE(log.Contains("There is no minigame 'nowhere'; the default minigame runs in its place.",
                             cl_Logger::LEVEL_WARNING));
    EXPECT_EQ(m_seen, (Calls{"default start nowhere"}));
    EXPECT_EQ(m_manager.GetCurrentLogic(), Board());
    // Running the default in its place does not register the asked name, which stays free.
    EXPECT_FALSE(m_manager.IsRegistered("nowhere"));
}

// Of the five elements only the first takes effect: "puzzle" is known, so it is reset and then
// loaded, in that order. "waltz" fails because the case of a type word counts, "quiz" because
// there is no such type, and the last two because an attribute is missing.
TEST_F(Minigames, ElementsConfigureKnownNamesAndCreateOnlyByExactTypeWords)
{
    m_loader.ParseTdf("GAMEDATA",
                      "<tarqdata>"
                      "<minigame name='puzzle' type='dance'/>"
                      "<minigame name='waltz' type='Dance'/>"
                      "<minigame name='quiz' type='quiz'/>"
                      "<minigame name='untyped'/>"
                      "<minigame type='dance'/>"
                      "</tarqdata>",
                      "minigames.tdf", false);
    // A known name is configured again in place, whatever type it names.
    EXPECT_EQ(m_seen, (Calls{"puzzle reset", "puzzle load dance"}));
    // The element without a name cannot be looked up, so it shows only in the log, which is
    // checked further down.
    for (const char* name : {"waltz", "quiz", "untyped"})
        EXPECT_FALSE(m_manager.IsRegistered(name)) << name;
    EXPECT_TRUE(m_world.log.Contains("'waltz'", cl_Logger::LEVEL_WARNING));
    EXPECT_TRUE(m_world.log.Contains("'Dance'", cl_Logger::LEVEL_WARNING));
    EXPECT_TRUE(m_world.log.Contains("'quiz'", cl_Logger::LEVEL_WARNING));
    // A misspelt name or type attribute is told with the file, as nothing else would show the lost game.
    for (const char* attribute : {"type", "name"})
        EXPECT_TRUE(m_world.log.Contains("The element 'minigame' in 'minigames.tdf' (row 1) has no " +
                                             std::string(attribute) +
                                             "; it defines nothing and is passed over.",
                                         cl_Logger::LEVEL_WARNING))
            << attribute;
}

TEST_F(Minigames, ASecondRegistrationUnderANameIsRefusedAndTheFirstStays)
{
    Calls otherSeen;
    // A refused registration answers with nullptr, so a caller that goes on to use the result has
    // to check it.
    EXPECT_EQ(m_manager.RegisterMinigame("puzzle", std::make_unique<RecordingMinigame>("second", otherSeen)),
              nullptr);
    EXPECT_TRUE(m_world.log.Contains("A Minigame with the name 'puzzle' is already registered.",
                                     cl_Logger::LEVEL_ERROR));
    // Compares addresses, so it proves that the very object put in by the fixture is still there.
    EXPECT_EQ(m_manager.FindMinigame("puzzle"), m_puzzle);
}

// The frame of 0.5 s reaches the minigame as 0.1, the cap, while the frame of 0.05 s passes
// unchanged.
TEST_F(Minigames, UpdatesGetTheMinigameGroupsCappedTimeAndFalseEndsTheMinigame)
{
    m_puzzle->m_noteUpdates = true;
    m_manager.StartMinigame("puzzle", Board());
    m_world.Frames(1, 0.5f);
    // The next Update is still noted before it says that the minigame is done, and the end follows
    // in that same frame. The third frame then has nothing to update and adds no line.
    m_puzzle->m_done = true;
    m_world.Frames(1, 0.05f);
    EXPECT_FALSE(m_manager.IsMinigameActive());
    m_world.Frames(1, 0.05f);
    EXPECT_EQ(m_seen, (Calls{"puzzle start puzzle", "puzzle update 0.1", "puzzle update 0.05",
                             "puzzle end with logic"}));
}

// The word is fired inside Update, so the chart's answer stops or swaps the minigame while the
// manager still waits for that Update to return. Where it then returns "done", the manager must
// neither end the old minigame a second time nor end the one that has taken its place.
TEST_F(Minigames, AChartMayStopOrSwapTheMinigameFromInsideItsOwnEvent)
{
    const struct
    {
        const char* name;
        const char* word;
        bool doneAfterwards; // the minigame's Update says it is done after its word
        Calls seen;
        const char* current;
    } cases[] = {
        {"stopped, goes on", "stop", false, {"puzzle start puzzle", "puzzle end with logic"}, ""},
        {"stopped, then done", "stop", true, {"puzzle start puzzle", "puzzle end with logic"}, ""},
        {"swapped, goes on",
         "swap",
         false,
         {"puzzle start puzzle", "puzzle end with logic", "other start other"},
         "other"},
        // The new minigame stays, though the old one's Update said it is done.
        {"swapped, then done",
         "swap",
         true,
         {"puzzle start puzzle", "puzzle end with logic", "other start other"},
         "other"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The stop comes before the clear because it writes to the list itself: the third row
        // leaves "other" running, and its end would otherwise stand at the head of the fourth
        // row's calls.
        m_manager.StopMinigame();
        m_seen.clear();
        m_puzzle->m_done = false;
        // m_done is set after the word, so it is written on a minigame that has already been
        // ended. The hook holds c by reference and is therefore taken off before the row is over.
        m_puzzle->m_onUpdate = [&c](RecordingMinigame& minigame)
        {
            minigame.FireEvent(c.word);
            minigame.m_done = c.doneAfterwards;
        };
        m_manager.StartMinigame("puzzle", Board());
        // The second frame gives an end that comes a frame late the chance to show up in the list.
        m_world.Frames(2, 0.1f);
        EXPECT_EQ(m_seen, c.seen);
        EXPECT_EQ(m_manager.GetCurrentMinigame(), m_manager.FindMinigame(c.current));
        m_puzzle->m_onUpdate = nullptr;
    }
}

// Here the chart's answer arrives while a stop or start is half way through ending "puzzle". In
// the first row the start of "third" ends "puzzle", whose end starts "other"; the outer start must
// then notice "other", end it too and only then start "third". In the "stop" rows the inner stop
// finds "puzzle" already ending and must not end it again.
TEST_F(Minigames, AMinigameWhoseEndStartsOrStopsAnotherIsEndedOnceAndLeavesNoneBehind)
{
    Add("third");
    const struct
    {
        const char* name;
        const char* word; // what the chart hears as the minigame ends
        const char* then; // "stop", or the minigame started over it
        Calls seen;
        const char* current;
    } cases[] = {
        {"started over an end that starts another",
         "swap",
         "third",
         {"puzzle start puzzle", "puzzle end with logic", "other start other", "other end",
          "third start third"},
         "third"},
        {"stopped over an end that starts another",
         "swap",
         "stop",
         {"puzzle start puzzle", "puzzle end with logic", "other start other", "other end"},
         ""},
        {"started over an end that stops",
         "stop",
         "third",
         {"puzzle start puzzle", "puzzle end with logic", "third start third"},
         "third"},
        {"stopped over an end that stops",
         "stop",
         "stop",
         {"puzzle start puzzle", "puzzle end with logic"},
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_manager.StopMinigame();
        m_seen.clear();
        // Told once only, so that an end run again does not tell the chart again.
        int told = 0;
        m_puzzle->m_onEnd = [&c, &told](RecordingMinigame& minigame)
        {
            if (told++ == 0)
                minigame.FireEvent(c.word);
        };
        m_manager.StartMinigame("puzzle", Board());
        // Made a string so that the text is compared and not the address of a literal.
        if (std::string(c.then) == "stop")
            m_manager.StopMinigame();
        else
            m_manager.StartMinigame(c.then, nullptr);
        // The hook refers to c and told, which do not outlive the row, so a later end of "puzzle"
        // must not find it.
        m_puzzle->m_onEnd = nullptr;
        EXPECT_EQ(m_seen, c.seen);
        EXPECT_EQ(m_manager.GetCurrentMinigame(), m_manager.FindMinigame(c.current));
    }
}

// A start whose data starts a minigame again, itself or one whose start starts it in turn, nested start in
// start until the stack overflowed.
TEST_F(Minigames, StartsThatKeepStartingMinigamesAreCutAndTheLastOneStartedRuns)
{
    // Each hook runs its Lua before its start returns, so the starts nest: "puzzle" in "puzzle" in
    // the first row, "puzzle", "other", "puzzle" and so on in the second.
    const struct
    {
        const char* name;
        const char* puzzleStarts; // what the Lua of each start asks for; "" nothing
        const char* otherStarts;
    } cases[] = {
        {"a start that starts itself", "puzzle", ""},
        {"two starts that start each other", "other", "puzzle"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_manager.StopMinigame();
        m_seen.clear();
        // The warnings are counted exactly below, so the one from the row before has to go.
        m_world.log.Clear();
        // Makes a start hook that asks for the given name. The hook keeps its own copy, because
        // the string made from the table's text is gone once this call is over.
        const auto starting = [this](const std::string& name)
        {
            return [this, name](RecordingMinigame&)
            {
                // Goes through sendcmd and the "game" receiver, so the nested start enters the
                // manager from a script and not by a direct call.
                if (!name.empty())
                    m_world.script.ExecuteString("sendcmd('game', 'StartMinigame', '" + name + "')");
            };
        };
        m_puzzle->m_onStart = starting(c.puzzleStarts);
        m_other->m_onStart = starting(c.otherStarts);
        m_manager.StartMinigame("puzzle", nullptr);
        m_puzzle->m_onStart = nullptr;
        m_other->m_onStart = nullptr;
        EXPECT_EQ(m_world.log.CountContaining("'puzzle'", cl_Logger::LEVEL_WARNING), 1u);
        // The list may hold ends between the starts, so only lines with " start " in them are
        // counted. The outermost start is one of them, so MAX_START_DEPTH is the number of starts
        // that run in all and not the number nested in the first.
        EXPECT_EQ(std::count_if(m_seen.begin(), m_seen.end(),
                                [](const std::string& seen)
                                { return seen.find(" start ") != std::string::npos; }),
                  cl_MinigameManager::MAX_START_DEPTH);
        EXPECT_NE(m_manager.GetCurrentMinigame(), nullptr);

        // The hooks are off by now, so this start does not nest. It shows that a chain that was
        // cut leaves no depth behind to block later starts.
        m_manager.StartMinigame("other", nullptr);
        EXPECT_EQ(m_manager.GetCurrentMinigame(), m_other) << "the next start runs as ever";
    }
}

// A hidden minigame is still updated, but with a time of 0. Hiding does not add up: after two
// hides one show is enough. In the last row "other" gets its 0.1 s without a show, as stopping the
// hidden "puzzle" gave the time back.
TEST_F(Minigames, LeavingGameModeStopsTheMinigamesTimeAndHidesItUntilTheGameModeReturns)
{
    const struct
    {
        const char* name;
        std::vector<std::string> steps; // "hide", "show", "stop", "start", "frame"
        Calls seen;
    } cases[] = {
        {"hidden and shown",
         {"hide", "frame", "show", "frame"},
         {"puzzle hide", "puzzle update 0", "puzzle show", "puzzle update 0.1"}},
        {"hidden twice is hidden once",
         {"hide", "hide", "show", "frame"},
         {"puzzle hide", "puzzle show", "puzzle update 0.1"}},
        // A minigame ended behind the menu gives the next one its time back.
        {"stopped while hidden",
         {"hide", "stop", "start", "frame"},
         {"puzzle hide", "puzzle end", "other start other", "other update 0.1"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_puzzle->m_noteUpdates = m_other->m_noteUpdates = true;
        m_manager.StartMinigame("puzzle", nullptr);
        // Cleared after the start, so the expected calls begin with the row's first step.
        m_seen.clear();
        for (const std::string& step : c.steps)
        {
            if (step == "hide")
                m_manager.HideCurrent();
            else if (step == "show")
                m_manager.ShowCurrent();
            else if (step == "stop")
                m_manager.StopMinigame();
            else if (step == "start")
                m_manager.StartMinigame("other", nullptr);
            else
                m_world.Frames(1, 0.1f);
        }
        EXPECT_EQ(m_seen, c.seen);
        // Lets the time run again before the next row, even if a row's steps end with the minigame
        // hidden.
        m_manager.ShowCurrent();
        m_manager.StopMinigame();
    }
}
} // namespace
