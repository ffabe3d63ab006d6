/*
 * Drives the dialog system through Lua commands and direct choices, and compares what its listener
 * and the fixture's charts were told with expected traces. Both sides append to one Lua string, so
 * the order between listener calls and chart events is checked too. Restart has to run before the
 * first step, since it loads the game state and defines the Lua names that the steps and the
 * listener use. Step then does one action, takes the trace and adds the busy counts and whether a
 * dialog is active. The last tests play the demo's chapter on the same fixture.
 */
#include "gamecomponents/cl_DialogSystem.h"

#include "assets/cl_AssetLogic.h"
#include "assets/cl_CharacterAsset.h"
#include "assets/cl_ItemAsset.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "common/cl_SyncManager.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/scene/cl_SceneManager.h"
#include "support/ArgumentText.h"
#include "support/AssetWorld.h"
#include "support/HeadlessOgre.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Ends in a slash, because file names are appended to it directly.
const char* const FIXTURE = QUILLMERE_TEST_DATA "gamecomponents/dialogs/";

// Notes what the dialog system tells it, with the entries it offers then, into the Lua string "heard",
// where the charts of the fixture note the events they get: one trace in the order things happened.
class RecordingDialogListener final : public IDialogSystemListener
{
public:
    // Keeps references, so the script system and the dialog system have to outlive the listener.
    RecordingDialogListener(cl_LuaScriptSystem& script, const cl_DialogSystem& dialogs)
        : m_script(script), m_dialogs(dialogs)
    {
    }

    // Notes the entries as well, as OnTopicEnter does, because the list on offer may have changed
    // by then; the other three calls note just their name.
    void OnChoicesChanged() override { Note("OnChoicesChanged", true); }
    void OnChoicesHidden() override { Note("OnChoicesHidden", false); }
    void OnDialogStart() override { Note("OnDialogStart", false); }
    void OnDialogExit() override { Note("OnDialogExit", false); }
    void OnTopicEnter() override { Note("OnTopicEnter", true); }

private:
    // Asks the dialog system for its entries from inside the callback, so a trace shows whether
    // the list was already up to date when the listener was told. With Tower? and Bye on offer, a
    // topic gives "OnTopicEnter [Tower?, Bye]; ", and an empty list gives "[]".
    void Note(const std::string& what, bool withEntries)
    {
        std::string note = what;
        if (withEntries)
        {
            std::vector<std::string> texts;
            m_dialogs.GetEntryTexts(texts);
            note += " [";
            for (size_t i = 0; i < texts.size(); ++i)
                note += (i ? ", " : "") + texts[i];
            note += "]";
        }
        // The note is pasted into a Lua string in single quotes, so entry texts in the fixture
        // must not contain a single quote or a backslash. The concatenation also needs "heard" to
        // be a string already, which Restart sees to.
        EXPECT_TRUE(m_script.ExecuteString("heard = heard .. '" + note + "; '"));
    }

    cl_LuaScriptSystem& m_script;
    const cl_DialogSystem& m_dialogs;
};

// The fixture's chapter with the game components' real sequence player and dialog system, the hero (the
// current character) and the keeper in the scene; the guard has no figure. Steps are Lua, except
// "choose N" (ChooseByIndex), "exit topic" (ChooseExitTopic) and "frames" (two seconds of game time).
// Lua's "react" table maps "<asset> <event>" to a function that the charts call after noting the event.
class DialogSystemTest : public testing::Test
{
protected:
    // Without a game state the chapter's own gamestate.xml is read; a derived fixture can pass the
    // text instead. It is kept as text, so that Restart can load it again and a test can edit it
    // first.
    explicit DialogSystemTest(const std::string& chapter = FIXTURE, const std::string& gameState = "")
        : m_gameState(gameState.empty() ? ReadTextFile(chapter + "gamestate.xml") : gameState)
    {
        m_world.LoadChapter(chapter);
        m_scenes.CreateCurtain(nullptr, nullptr);
        m_characters.AddCharacter(
            std::make_unique<cl_Character>(m_ogre.SceneManager(), nullptr, "characters_hero"));
        m_characters.AddCharacter(
            std::make_unique<cl_Character>(m_ogre.SceneManager(), nullptr, "characters_keeper"));
        Dialogs().AddListener(&m_listener);
    }
    // The listener is declared after the hub and so destroyed before it; removing it here keeps
    // the dialog system from holding a pointer to a dead object.
    ~DialogSystemTest() override { Dialogs().RemoveListener(&m_listener); }

    // Puts the game state, the current character, the Lua names and the log back to their start,
    // so that cases in one test do not build on each other. The Lua function note appends the
    // event before it calls the reaction, so whatever the reaction sets off stands after its cause
    // in the trace. A fresh "react" table drops the reactions of the case before.
    void Restart()
    {
        EXPECT_TRUE(m_world.LoadGameState(m_gameState));
        m_hub.SetCurrentCharacter("characters_hero");
        EXPECT_TRUE(m_world.script.ExecuteString(
            "heard = '' react = {} "
            "function note(who, what) heard = heard .. who .. ' ' .. what .. '; ' "
            "local reaction = react[who .. ' ' .. what] if reaction then reaction() end end "
            "function dialog(...) sendcmd('game', ...) end"));
        // Later checks of the log then see just what came after the restart.
        m_world.log.Clear();
    }

    // Runs the step and returns what was heard, then the busy counts of hero and keeper and whether the
    // dialog is active. A topic's sequence holds the hero too while it plays.
    // Takes each step and expects what the listeners heard after it.
    void Replay(const std::vector<std::string>& steps, const std::vector<std::string>& heard)
    {
        // Steps and traces are paired by index. A mismatch in length leaves Replay at once, but
        // the calling test goes on.
        ASSERT_EQ(steps.size(), heard.size());
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_EQ(Step(steps[i]), heard[i]) << steps[i];
    }

    // The result reads "<trace>| <hero> <keeper>", with " active" added while a dialog runs:
    // "OnDialogStart; OnTopicEnter [Tower?, Bye]; | 1 1 active" means one hold on each figure. A
    // step that nobody hears about gives "| 0 0" when both are free.
    std::string Step(const std::string& step)
    {
        // Finds the word at position 0, so a Lua step that merely contains it is not taken for a
        // choice; the number starts after those seven characters.
        if (step.rfind("choose ", 0) == 0)
            Dialogs().ChooseByIndex(std::stoi(step.substr(7)));
        else if (step == "exit topic")
            Dialogs().ChooseExitTopic();
        else if (step == "frames")
            m_world.Frames(4, 0.5f);
        else
            EXPECT_TRUE(m_world.script.ExecuteString(step)) << step;
        // ReturnedText gives "string <text>".
        const std::string heard = ReturnedText("return heard").substr(7);
        // Emptied once it is read, so the next step reports its own events. What happens between
        // two steps is reported by the later one.
        EXPECT_TRUE(m_world.script.ExecuteString("heard = ''"));
        return heard + "| " + std::to_string(Count("characters_hero")) + " " +
               std::to_string(Count("characters_keeper")) + (Dialogs().IsDialogActive() ? " active" : "");
    }

    // Looks the figure up by id and uses it directly, so it fits the hero and the keeper but not
    // the guard, who has none.
    int Count(const std::string& id) const { return m_characters.GetCharacter(id)->GetBusyCount(); }
    cl_DialogSystem& Dialogs() { return m_hub.GetDialogSystem(); }

    std::string m_gameState;
    // The order of these members matters: the scene, the characters, the hub and the listener are
    // built with this world's script system, and the listener also needs the hub's dialog system.
    // Destruction runs the other way round.
    AssetWorld m_world;
    HeadlessOgre m_ogre;
    cl_SyncManager m_sync;
    cl_SceneManager m_scenes{m_world.script};
    cl_CharacterManager m_characters{m_world.script};
    cl_GameComponents m_hub{m_world.script};
    RecordingDialogListener m_listener{m_world.script, m_hub.GetDialogSystem()};
};

// Among other things, this pins when a dialog is over. A goodbye with a sequence tells the
// listener OnDialogExit at once, yet the dialog stays active with counts 2 1 until the sequence is
// done or aborted, and then both counts fall to 0.
TEST_F(DialogSystemTest, ScenariosTellTheLogicsAndListenersAndGiveTheBusyCountsBack)
{
    const char* const START = "dialog('StartDialog', 'characters_keeper')";
    // One hold on the hero and one on the keeper; a playing topic sequence raises the hero's count
    // to 2.
    const char* const STARTED = "OnDialogStart; OnTopicEnter [Tower?, Bye]; | 1 1 active";
    // Adds an answer and asks in a single step, so the trace covers both.
    const char* const ASK_A =
        "dialog('AddChoice', 'characters_hero', 'answer.a', 'a') dialog('QueryChoice', 'characters_hero')";
    // Choosing the tower opens the key topic; its sequence holds the foreground.
    const char* const OPEN_KEY = "react['topics_tower choosen'] = function() sendcmd('poolmanager', "
                                 "'SetTopicActive', 'topics_key', true) end";
    // In the first case "choose 0" enters the tower topic, whose reaction activates the key topic,
    // so [Key?, Back] is offered. "choose 1" goes back up, and the exit reaction switches the
    // tower off. That leaves just the goodbye at the top, so its sequence is queued and the dialog
    // closes without another choice. In the choice cases the texts follow the sorted keys:
    // answer.a gives Yes and stands before answer.b, though added later.
    const struct
    {
        const char* name;
        std::vector<std::string> steps;
        std::vector<std::string> heard;
    } cases[] = {
        {"a sub-level exit goes up; a top level of one exit topic queues it and ends",
         {OPEN_KEY,
          "react['topics_tower topic.Exit'] = function() sendcmd('poolmanager', 'SetTopicActive', "
          "'topics_tower', false) end",
          START, "choose 0", "frames", "choose 1", "frames"},
         {"| 0 0", "| 0 0", STARTED,
          "topics_tower choosen; topics_tower topic.Enter; OnTopicEnter [Key?, Back]; | 2 1 active",
          "topics_tower sequence.Done; | 1 1 active",
          "topics_back choosen; topics_tower topic.Exit; characters_keeper character.DialogExit; "
          "OnDialogExit; "
          "OnTopicEnter []; | 2 1 active",
          "topics_bye sequence.Done; | 0 0"}},
        {"an index out of range chooses the exit topic, whose sequence ends the closing",
         {START, "choose 2", "frames"},
         {STARTED, "topics_bye choosen; characters_keeper character.DialogExit; OnDialogExit; | 2 1 active",
          "topics_bye sequence.Done; | 0 0"}},
        {"the exit topic's aborted sequence ends the closing too",
         {START, "exit topic", "dialog('AbortSequence', -1)", "choose 0"},
         {STARTED, "topics_bye choosen; characters_keeper character.DialogExit; OnDialogExit; | 2 1 active",
          "topics_bye sequence.Abort; | 0 0", "| 0 0"}},
        {"an empty list ends the dialog; without exit topic an index out of range does nothing",
         {"react['topics_chat choosen'] = function() sendcmd('poolmanager', 'SetTopicActive', 'topics_chat', "
          "false) end",
          "dialog('StartDialog', 'characters_guard')", "choose 3", "exit topic", "choose 0"},
         {"| 0 0", "OnDialogStart; OnTopicEnter [Chat]; | 1 0 active", "| 1 0 active", "| 1 0 active",
          "topics_chat choosen; topics_chat topic.Enter; topics_chat topic.Exit; characters_guard "
          "character.DialogExit; OnDialogExit; OnTopicEnter []; OnTopicEnter []; | 0 0"}},
        {"a choosen reaction that exits is not entered; the counts wait for its sequence",
         {"react['topics_tower choosen'] = function() dialog('ExitDialog') end", START, "choose 0", "frames"},
         {"| 0 0", STARTED, "topics_tower choosen; OnDialogExit; | 2 1",
          "topics_tower sequence.Done; | 0 0"}},
        {"a second dialog replaces the first; ExitDialog ends it",
         {START, "dialog('StartDialog', 'characters_guard')", "dialog('ExitDialog')", "dialog('ExitDialog')"},
         {STARTED, "OnDialogStart; OnTopicEnter [Chat]; | 1 0 active", "OnDialogExit; | 0 0", "| 0 0"}},
        {"choices are offered in key order, a key set twice keeps its last text",
         {"dialog('AddChoice', 'characters_hero', 'answer.b', 'b')",
          "dialog('AddChoice', 'characters_hero', 'answer.a', 'a')",
          "dialog('AddChoice', 'characters_hero', 'answer.b', 'c')",
          "dialog('QueryChoice', 'characters_hero')", "choose 2", "choose 1", "choose 0"},
         {"| 0 0", "| 0 0", "| 0 0", "OnChoicesChanged [Yes, Maybe]; | 1 0 active", "| 1 0 active",
          "OnChoicesHidden; characters_hero answer.b; | 0 0", "| 0 0"}},
        {"no query during a dialog or another query, no dialog during a query",
         {START, ASK_A, "dialog('ExitDialog')", ASK_A, "dialog('QueryChoice', 'characters_keeper')", START,
          "dialog('ClearChoices')", "dialog('ClearChoices')"},
         {STARTED, "| 1 1 active", "OnDialogExit; | 0 0", "OnChoicesChanged [Yes]; | 1 0 active",
          "| 1 0 active", "| 1 0 active", "OnChoicesHidden; | 0 0", "| 0 0"}},
        {"ClearChoices drops a pending query once; its answers can no longer be chosen",
         {ASK_A, "dialog('ClearChoices')", "dialog('ClearChoices')", "choose 0"},
         {"OnChoicesChanged [Yes]; | 1 0 active", "OnChoicesHidden; | 0 0", "| 0 0", "| 0 0"}},
        {"ExitDialog drops a pending query",
         {ASK_A, "dialog('ExitDialog')"},
         {"OnChoicesChanged [Yes]; | 1 0 active", "OnChoicesHidden; | 0 0"}},
        {"a choice's reaction may ask the next question",
         {"dialog('AddChoice', 'characters_hero', 'answer.a', 'a')",
          "react['characters_hero answer.a'] = function() dialog('AddChoice', 'characters_hero', 'answer.b', "
          "'b') "
          "dialog('QueryChoice', 'characters_hero') end",
          "dialog('QueryChoice', 'characters_hero')", "choose 0", "choose 0"},
         {"| 0 0", "| 0 0", "OnChoicesChanged [Yes]; | 1 0 active",
          "OnChoicesHidden; characters_hero answer.a; OnChoicesChanged [No]; | 1 0 active",
          "OnChoicesHidden; characters_hero answer.b; | 0 0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        Replay(c.steps, c.heard);
        // Ends whatever the case left open and gives a playing sequence two seconds to finish. A
        // hold that was taken but not given back then shows as a count other than 0.
        Dialogs().ExitDialog();
        m_world.Frames(4, 0.5f);
        EXPECT_EQ(Count("characters_hero"), 0);
        EXPECT_EQ(Count("characters_keeper"), 0);
        EXPECT_FALSE(Dialogs().IsDialogActive());
    }
}

// The chosen topic's sequence starts at once, and a script at its start may end the dialog or begin
// another: the chosen topic is then not entered after it, as after a "choosen" reaction that does so.
TEST_F(DialogSystemTest, ATopicWhoseSequenceMovesTheDialogOnAtOnceIsNotEntered)
{
    const std::string tell = "titleref=\"texts_tower\" sequenceref=\"sequences_tell\"";
    // Swaps the tower topic's sequence for one that runs a script. This has to happen before
    // Restart loads the text, and the fixture must contain the searched string exactly, or replace
    // throws. The edit stays within this test, because each test has its own fixture object.
    m_gameState.replace(m_gameState.find(tell), tell.size(),
                        "titleref=\"texts_tower\" sequenceref=\"sequences_script\"");
    // In both traces the dialog's change stands before "topics_tower choosen", so the sequence
    // starts before the topic is told of the choice. No topic.Enter follows. The hero's count is 2
    // in both cases, whereas the keeper is still held after a plain exit and already free once the
    // guard's dialog has replaced his.
    const struct
    {
        const char* name;
        const char* script;
        const char* heard;
    } cases[] = {
        {"the dialog ends", "react.script = function() dialog('ExitDialog') end",
         "OnDialogExit; topics_tower choosen; | 2 1"},
        {"another dialog begins", "react.script = function() dialog('StartDialog', 'characters_guard') end",
         "OnDialogStart; OnTopicEnter [Chat]; topics_tower choosen; | 2 0 active"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        Replay({c.script, "dialog('StartDialog', 'characters_keeper')", "choose 0"},
               {"| 0 0", "OnDialogStart; OnTopicEnter [Tower?, Bye]; | 1 1 active", c.heard});
        Dialogs().ExitDialog();
        m_world.Frames(4, 0.5f);
        EXPECT_EQ(Count("characters_hero"), 0);
        EXPECT_EQ(Count("characters_keeper"), 0);
    }
}

// Nothing could answer such a query, and the hero stayed held with no panel to choose from until a script
// dropped it.
TEST_F(DialogSystemTest, AQueryWithoutAnswersIsNotOpenedAndNamesItsAsker)
{
    // Asks without adding an answer; the cases put their own steps before it.
    const char* const ASK = "dialog('QueryChoice', 'characters_hero')";
    const struct
    {
        const char* name;
        std::vector<std::string> steps;
        std::vector<std::string> heard;
    } cases[] = {
        {"no answer added", {ASK}, {"| 0 0"}},
        {"the only answer's text is missing",
         {"dialog('AddChoice', 'characters_hero', 'answer.x', 'nothing')", ASK},
         {"| 0 0", "| 0 0"}},
        {"an answer's reaction asks again without adding one",
         {"dialog('AddChoice', 'characters_hero', 'answer.a', 'a')",
          "react['characters_hero answer.a'] = function() dialog('QueryChoice', 'characters_hero') end", ASK,
          "choose 0"},
         {"| 0 0", "| 0 0", "OnChoicesChanged [Yes]; | 1 0 active",
          "OnChoicesHidden; characters_hero answer.a; | 0 0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        Replay(c.steps, c.heard);
        // The warning has to name the asker, so that a script's author can find the query. Restart
        // cleared the log, so the line belongs to this case.
        EXPECT_TRUE(
            m_world.log.Contains("The choice query of 'characters_hero' offers no answer to choose from"));
        // Shows that the refused query left nothing behind: a new one opens with [No] alone,
        // neither blocked as a second query nor offering the answer whose text was missing.
        EXPECT_EQ(Step("dialog('AddChoice', 'characters_hero', 'answer.b', 'b') " + std::string(ASK)),
                  "OnChoicesChanged [No]; | 1 0 active")
            << "the next query with an answer opens";
        // Drops the query that was just opened, which would otherwise still be pending when the
        // next case starts.
        Dialogs().ExitDialog();
    }
}

// The player drops what waits behind the foreground's front without telling anybody, and the dialog went on
// waiting for the goodbye's sequence: reported active for good, the hero held.
TEST_F(DialogSystemTest, AClosingDialogEndsWhenItsLastTopicsQueuedSequenceIsDropped)
{
    cl_SequencePlayer& sequences = m_hub.GetSequencePlayer();
    // The cast to a reference throws if the fixture's asset is of another type, so a wrong fixture
    // shows up here rather than as a null pointer later. Chapter assets are loaded once by the
    // constructor, so the reference holds across Restart.
    auto& cutscene = dynamic_cast<cl_SequenceAsset&>(m_world.Asset("sequences_cutscene"));
    const struct
    {
        const char* name;
        // Captures the player and the cutscene by reference; both outlive the loop.
        std::function<void()> drop;
    } cases[] = {
        {"a cutscene played over the foreground",
         [&] { sequences.PlaySequence(&cutscene, cl_SequencePlayer::FOREGROUND, true); }},
        {"every sequence aborted, as a new game or a load does", [&] { sequences.AbortAll(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        // Choosing the tower puts its sequence at the front of the foreground, so the goodbye
        // chosen next has to queue behind it.
        Step("dialog('StartDialog', 'characters_keeper')");
        Step("choose 0");
        // The goodbye's sequence waits behind the tower's.
        EXPECT_EQ(Step("exit topic"),
                  "topics_bye choosen; characters_keeper character.DialogExit; OnDialogExit; | 2 1 active");
        // Called outside Step, so what it causes stays in "heard" and is returned by the "frames"
        // step below. That trace names the tower's abort but nothing of the goodbye, so the dialog
        // has to notice by other means that the sequence it waits for is gone.
        c.drop();
        EXPECT_EQ(Step("frames"), "topics_tower sequence.Abort; | 0 0");
        EXPECT_FALSE(Dialogs().IsDialogActive());
        EXPECT_EQ(Count("characters_hero"), 0);
        EXPECT_EQ(Count("characters_keeper"), 0);
    }
}

// Plays one dialog to its goodbye, a second one ended by command and then a choice, and compares
// the complete texts, so a source position in a line would make the test fail. The guard's dialog
// starts while the goodbye is still queued, and that adds no second DialogExit.
TEST_F(DialogSystemTest, TraceLinesStandWithoutSourceLine)
{
    Restart();
    Step("dialog('StartDialog', 'characters_keeper')");
    Step("choose 0");
    Step("exit topic");
    Step("dialog('StartDialog', 'characters_guard')");
    Step("dialog('ExitDialog')");
    Step("dialog('AddChoice', 'characters_hero', 'answer.a', 'a')");
    Step("dialog('QueryChoice', 'characters_hero')");
    Step("choose 0");
    std::vector<std::string> lines;
    for (const LogCapture::Line& line : m_world.log.Lines())
    {
        // Keeps the lines of the dialog topic and passes over whatever else was logged meanwhile.
        // Adding answers and opening the query leave no line at this level.
        if (line.level == cl_Logger::TOPIC_DIALOG)
            lines.push_back(line.text);
    }
    const std::vector<std::string> expected = {
        "DialogStart :: 'characters_hero' talks with 'characters_keeper'",
        "ChooseTopic :: Tower? (topics_tower)",
        "ChooseTopic :: Bye (topics_bye)",
        "DialogExit",
        "DialogStart :: 'characters_hero' talks with 'characters_guard'",
        "DialogExit",
        "ChooseChoice :: Yes (answer.a)",
    };
    EXPECT_EQ(lines, expected);
}

// The focus follows the end of the dialog, not the OnDialogExit call: after the goodbye is chosen
// the hero still looks at the keeper, and lets go once its sequence has played.
TEST_F(DialogSystemTest, TheHeroLooksAtThePartnerUntilTheDialogIsOver)
{
    Restart();
    cl_Character& hero = *m_characters.GetCharacter("characters_hero");
    Step("dialog('StartDialog', 'characters_keeper')");
    EXPECT_EQ(hero.GetFocusTarget(), m_characters.GetCharacter("characters_keeper"));
    Step("choose 1");
    EXPECT_NE(hero.GetFocusTarget(), nullptr) << "the last topic's sequence still plays";
    Step("frames");
    EXPECT_EQ(hero.GetFocusTarget(), nullptr);
}
// The demo's own chapter: the keeper's dialog as a player meets it.
class DemoDialogTest : public DialogSystemTest
{
protected:
    // Passes the game state along with the folder, so the base constructor does not look for a
    // gamestate.xml there.
    DemoDialogTest() : DialogSystemTest(DemoChapterFolder(), DemoNewGameState()) {}

    // Joins the entries in the order offered, with " | " between them; an empty string means that
    // nothing is on offer.
    std::string Entries()
    {
        std::vector<std::string> texts;
        Dialogs().GetEntryTexts(texts);
        std::string joined;
        for (const std::string& text : texts)
            joined += (joined.empty() ? "" : " | ") + text;
        return joined;
    }
};

TEST_F(DemoDialogTest, TalkingToTheKeeperLeadsThroughHisTopicsAndBack)
{
    Restart();
    auto& keeper = dynamic_cast<cl_ItemAsset&>(m_world.Asset("characters_keeper"));
    // Starts from the interaction with the keeper instead of a StartDialog command, so the path
    // from the click's reaction to the dialog is covered too. The frames give that interaction
    // time to play before the partner is checked.
    m_hub.GetSequencePlayer().VisualizeInteraction(&keeper, nullptr);
    m_world.Frames(4, 0.5f);
    EXPECT_EQ(Dialogs().GetDialogPartner(), &keeper);
    EXPECT_EQ(Entries(), "Was ist das für ein Turm? | Auf Wiedersehen.");

    Dialogs().ChooseByIndex(0);
    EXPECT_EQ(Entries(), "Wem gehört der Schlüssel? | Zurück.");
    m_world.Frames(6, 0.5f);
    // Inside a topic this goes up one level, so the top list is offered again; the same call at
    // the top level would say goodbye. The list changes at once, without frames in between.
    Dialogs().ChooseExitTopic();
    EXPECT_EQ(Entries(), "Was ist das für ein Turm? | Auf Wiedersehen.") << "back at the top";
    // Index 1 is the goodbye. With no sequence to wait for, the dialog ends within the call and
    // both figures are free without a frame having passed.
    Dialogs().ChooseByIndex(1);
    EXPECT_FALSE(Dialogs().IsDialogActive()) << "the goodbye has no sequence to wait for";
    EXPECT_EQ(Count("characters_hero"), 0);
    EXPECT_EQ(Count("characters_keeper"), 0);
}

TEST_F(DemoDialogTest, ALookAtTheDoorAsksInKeyOrderAndTheDoorKeepsTheAnswer)
{
    Restart();
    // The event goes straight to the door's logic, whose reaction adds the answers and opens the
    // query before the call returns.
    m_world.Logic("items_door").SendEvent("character.Examine", nullptr);
    EXPECT_EQ(Entries(), "Anklopfen. | Warten.") << "door.Knock sorts before door.Wait, though added after";
    // Index 1 is the second key in sorted order, door.Wait. The reaction writes the answer into
    // _globals, and the query closes in the same call, which frees the hero.
    Dialogs().ChooseByIndex(1);
    EXPECT_EQ(ReturnedText("return _globals.door_answer"), "string wait");
    EXPECT_FALSE(Dialogs().IsDialogActive());
    EXPECT_EQ(Count("characters_hero"), 0);
}
} // namespace
