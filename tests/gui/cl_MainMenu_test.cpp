/*
 * Drives the main menu through its XML pages, event words, mouse clicks and typed text, and checks
 * the page stack, the entries, the settings and the save games on disk. The fixture puts a demo
 * world with an application and a working folder around a RecordingMenu, which notes new games
 * instead of starting them; some tests use the program's own menu, since only that one is shown
 * and closed with the application's mode. Opening a page builds its generated rows from the save
 * game list, so a test changes files, scans them and then opens the page. A click is a highlighted
 * entry followed by OnMouseReleased.
 */
#include "gui/cl_MainMenu.h"

#include "TarqApp.h"
#include "common/cl_Config.h"
#include "common/cl_Logger.h"
#include "common/cl_ScriptSystem.h"
#include "gamecomponents/SaveEntry.h"
#include "gamecomponents/cl_SaveGameManager.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/cl_GUISystem.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"
#include "support/MenuWorld.h"
#include "support/SceneDefinition.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The main menu of the program, with the new games it starts noted instead of started.
class RecordingMenu : public cl_MainMenu
{
public:
    // Notes the chapter with the difficulty in force, such as "chapter2 at 0", and leaves the
    // application's mode alone.
    void StartNewGame(const std::string& chapter) override
    {
        startedChapters.push_back(chapter + " at " + std::to_string(GetDifficulty()));
    }
    // Sets the number directly, with no check that a save game has it, so tests can also point
    // past the list or at -1, the empty slot.
    void SetSelectedGame(int index) { m_selectedGame = index; }
    // A set of the same name is replaced.
    void AddSettingsSet(const std::string& name, const SettingsSet& set) { m_settings[name] = set; }

    std::vector<std::string> startedChapters;
};

// The application around a menu of the test's own.
class MainMenu : public testing::Test
{
protected:
    void Load(const std::string& xml) { MenuWorld::Load(m_menu, xml); }
    void AddSaveGames(int count) { m_world.AddSaveGames(count); }

    // Joins the names from the bottom of the stack to the top. Within a spread the left page comes
    // before its page.
    std::string Stack() const
    {
        std::string names;
        for (const std::string& name : m_menu.GetPageStack())
            names += (names.empty() ? "" : ",") + name;
        return names;
    }

    // The texts of a page's entries, one after the other.
    std::vector<std::string> Texts(const std::string& pageId)
    {
        // A page that does not exist gives an empty list, the same as a page without entries.
        std::vector<std::string> texts;
        if (const cl_MainMenu::Page* page = m_menu.FindPage(pageId))
        {
            for (const MenuEntry& entry : *page)
                texts.push_back(entry.item.text);
        }
        return texts;
    }

    // The page must exist, and at() throws for an index past its end. The reference points into
    // the page itself, so a flag set through it is seen by the menu. Fetch it again after a page
    // is opened or scrolled, because the generated rows are made anew then.
    MenuEntry& Entry(const std::string& pageId, size_t index) { return m_menu.FindPage(pageId)->at(index); }
    cl_SaveGameManager& Saves() { return m_world.Saves(); }

    // The listed save games' names by their files.
    std::map<std::string, std::string> SaveNames()
    {
        // Keyed by file, because a save game keeps its file while its place in the list and its
        // name may change.
        std::map<std::string, std::string> byFile;
        for (const SaveEntry& entry : Saves().GetEntries())
            byFile[entry.file] = entry.name;
        return byFile;
    }
    static cl_Config& Config() { return *cl_Config::GetInstance(); }

    // Declared before the menu, so the application and its systems exist before the menu is built
    // and are destroyed after it.
    MenuWorld m_world;
    // A reference to the world's own pointer: a test that resets it replaces the application of
    // the whole world.
    std::unique_ptr<TarqApp>& m_app = m_world.app;
    DemoWorkingFolder& m_game = m_world.game;
    RecordingMenu m_menu;
};

// SaveGame, LoadGame and NewGame hold one entry of their own each, at index 0, so the generated
// rows start at index 1. Some pages have no left page in the data, which does not keep them from
// opening.
const char* const PAGES = R"(<mainmenu>
    <page id="MainPage">
        <entry left="0.5" top="0.2" width="0.3" height="0.1" event="page:NewGame" align="center">Neues Spiel</entry>
        <entry left="0.5" top="0.3" event="page:LoadGame">Laden</entry>
    </page>
    <page id="MainPage_left"><entry left="0.1" top="0.1">Willkommen</entry></page>
    <page id="MainPageIngame"><entry left="0.5" top="0.2" event="resumegame">Weiter</entry></page>
    <page id="SaveGame"><entry left="0.5" top="0.9" event="savegame">Speichern</entry></page>
    <page id="LoadGame"><entry left="0.5" top="0.9" event="loadgame">Laden</entry></page>
    <page id="NewGame"><entry left="0.5" top="0.1">Kapitel</entry></page>
</mainmenu>)";

TEST_F(MainMenu, ReadsColoursAsFourNumbersAndBadOnesAsBlack)
{
    // Three kinds of content: four numbers, a word that is no number, and an empty element. The
    // last two both count as given and come out black, unlike an element that is missing.
    Load("<mainmenu><fontcolor>0.2 0.4 0.6 0.8</fontcolor><highlightfontcolor>green</highlightfontcolor>"
         "<selectedfontcolor/></mainmenu>");
    EXPECT_EQ(m_menu.GetFontColour(), Ogre::ColourValue(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(m_menu.GetHighlightFontColour(), Ogre::ColourValue::Black);
    EXPECT_EQ(m_menu.GetSelectedFontColour(), Ogre::ColourValue::Black);
    // Not in the element: the default stays.
    EXPECT_EQ(m_menu.GetInactiveFontColour(), Ogre::ColourValue(0.0f, 0.0f, 0.0f, 0.5f));
}

TEST_F(MainMenu, ASetStartsAtTheLastChoiceOfTheSettingsValue)
{
    // The choices have the values 1, 2, same, same at the indexes 0 to 3. "2" therefore gives 1,
    // and "same" gives 3, as a later match replaces an earlier one. Without a match the index
    // stays 0.
    const struct
    {
        const char* name;
        const char* setting; // "" for none
        int index;
    } cases[] = {
        {"the setting's value", "2", 1},
        {"two choices of the value: the later", "same", 3},
        {"a value no choice has", "7", 0},
        {"no setting", "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Written before the menu data is loaded, because the set looks up its setting while it is
        // read.
        Config().SetValue("music", c.setting);
        Load("<mainmenu><settings><set name='music' preference='music'><value "
             "preferencevalue='1'>leise</value>"
             "<value preferencevalue='2'>laut</value><value preferencevalue='same'>a</value>"
             "<value preferencevalue='same'>b</value></set></settings></mainmenu>");
        const SettingsSet& set = m_menu.GetSettings().at("music");
        EXPECT_EQ(set.index, c.index);
        EXPECT_EQ(set.key, "music");
        ASSERT_EQ(set.choices.size(), 4u);
        EXPECT_EQ(set.choices[1].label, "laut");
        EXPECT_EQ(set.choices[1].value, "2");
    }
}

TEST_F(MainMenu, ReadsEachAttributeOfAnEntry)
{
    // The first entry gives each attribute a value that a float holds exactly, apart from the font
    // size, so the checks can compare without tolerance. The second has a number that cannot be
    // read and a flag in capitals, and leaves out the rest to show the defaults.
    Load("<mainmenu><page id='p'>"
         "<entry left='0.25' top='0.5' width='0.125' height='0.0625' event='back' align='center' "
         "fontsize='0.05'"
         " isImage='true' isEditable='true'>pic</entry>"
         "<entry left='abc' align='right' isDynamic='true' isImage='TRUE'>$_empty_slot$</entry>"
         "<entry align='left'>plain</entry></page></mainmenu>");
    const MenuEntry& picture = Entry("p", 0);
    EXPECT_EQ(picture.item.text, "pic");
    EXPECT_EQ(picture.item.x, 0.25f);
    EXPECT_EQ(picture.item.y, 0.5f);
    EXPECT_EQ(picture.item.width, 0.125f);
    EXPECT_EQ(picture.item.height, 0.0625f);
    EXPECT_EQ(picture.event, "back");
    EXPECT_EQ(picture.item.alignment, cl_CanvasItem::ALIGN_CENTRE);
    EXPECT_EQ(picture.item.charHeight, 0.05f);
    EXPECT_TRUE(picture.item.isImage);
    EXPECT_TRUE(picture.editable);
    EXPECT_TRUE(picture.dynamicKey.empty());

    const MenuEntry& dynamic = Entry("p", 1);
    EXPECT_EQ(dynamic.item.text, "Leerer Platz");
    // The key is the localized text, not the "$_empty_slot$" of the data, since localizing comes
    // before the key is taken.
    EXPECT_EQ(dynamic.dynamicKey, "Leerer Platz");
    EXPECT_EQ(dynamic.item.x, 0.0f) << "a number that does not scan";
    EXPECT_EQ(dynamic.item.alignment, cl_CanvasItem::ALIGN_RIGHT);
    EXPECT_EQ(dynamic.item.charHeight, 0.1f);
    EXPECT_FALSE(dynamic.item.isImage) << "only \"true\" is true";
    EXPECT_FALSE(dynamic.inactive || dynamic.highlighted || dynamic.selected || dynamic.generated);
    EXPECT_EQ(Entry("p", 2).item.alignment, cl_CanvasItem::ALIGN_LEFT);
}

TEST_F(MainMenu, APageReadAgainIsReplacedAndOthersStay)
{
    // Page 'a' shrinks from two entries to one in the second load, which would leave "two" behind
    // if entries were merged. Page 'b' is absent from the second data and must survive it.
    Load("<mainmenu><page id='a'><entry>one</entry><entry>two</entry></page><page "
         "id='b'><entry>b</entry></page>"
         "</mainmenu>");
    Load("<mainmenu><page id='a'><entry>three</entry></page></mainmenu>");
    EXPECT_EQ(Texts("a"), std::vector<std::string>{"three"});
    EXPECT_EQ(Texts("b"), std::vector<std::string>{"b"});
    EXPECT_EQ(m_menu.FindPage("c"), nullptr);
}

TEST_F(MainMenu, PagesOpenWithTheirLeftPageAndTheStackKeepsTwoSpreads)
{
    // Each page opens together with its "_left" page, so a full stack of two spreads has four
    // names. Opening MainPage, NewGame and Credits drops MainPage from the bottom; "last" then
    // drops Credits from the top and leaves only NewGame. A further "last" on a single spread
    // changes nothing, so the stack does not run empty.
    const struct
    {
        const char* name;
        std::vector<std::string> opened;
        bool inGame;
        const char* stack;
    } cases[] = {
        {"the first spread", {"MainPage"}, false, "MainPage_left,MainPage"},
        {"a page without data still opens", {"Nowhere"}, false, "Nowhere_left,Nowhere"},
        {"two spreads", {"MainPage", "NewGame"}, false, "MainPage_left,MainPage,NewGame_left,NewGame"},
        {"a third spread drops the first",
         {"MainPage", "NewGame", "Credits"},
         false,
         "NewGame_left,NewGame,Credits_left,Credits"},
        {"back a spread", {"MainPage", "NewGame", "Credits", "last"}, false, "NewGame_left,NewGame"},
        {"back twice goes no further than one spread",
         {"MainPage", "NewGame", "last", "last"},
         false,
         "MainPage_left,MainPage"},
        {"a page already open changes nothing",
         {"MainPage", "NewGame", "MainPage"},
         false,
         "MainPage_left,MainPage,NewGame_left,NewGame"},
        {"the main page during a game", {"MainPage"}, true, "MainPageIngame_left,MainPageIngame"},
        {"the in-game main page is open already",
         {"MainPage", "MainPage"},
         true,
         "MainPageIngame_left,MainPageIngame"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingMenu menu;
        cl_SceneManager& scenes = *cl_SceneManager::GetInstance();
        // The scene manager is shared by all cases, so the scene of an earlier one has to go
        // before the next opens a main page.
        scenes.UnloadScene();
        if (c.inGame)
        {
            // A running game is imitated by entering a scene, which makes "MainPage" open as
            // "MainPageIngame".
            ParseScenes(scenes, {"scenes_tower"});
            scenes.SwitchScene("scenes_tower", "default", false, false);
        }
        for (const std::string& name : c.opened)
            menu.GoToPage(name);
        std::string stack;
        for (const std::string& name : menu.GetPageStack())
            stack += (stack.empty() ? "" : ",") + name;
        EXPECT_EQ(stack, c.stack);
    }
}

TEST_F(MainMenu, EventWordsRunTheirEffect)
{
    // The expected columns are the full state after the event, so a case also shows what the event
    // must leave alone. Words match as a whole: "newgamex" and "quitgame " with its blank do
    // nothing, while "newgame:" is a start with an empty chapter name. "startgame" takes the
    // chosen chapter2, plain "newgame" takes chapter1. "selectgame" accepts -1 and numbers beyond
    // the list, but 00, abc and a number too large for an int keep the 3.
    const struct
    {
        const char* event;
        bool reverse;
        const char* started; // the new game asked for, "" for none
        int mode;
        int selectedGame;
        int difficulty;
        const char* chapter;
        const char* stack;
        bool quits;
    } cases[] = {
        {"startgame", false, "chapter2 at 0", 0, 3, 0, "chapter2", "A_left,A,B_left,B", false},
        {"newgame", false, "chapter1 at 0", 0, 3, 0, "chapter2", "A_left,A,B_left,B", false},
        {"newgame:x", false, "x at 0", 0, 3, 0, "chapter2", "A_left,A,B_left,B", false},
        {"newgame:", false, " at 0", 0, 3, 0, "chapter2", "A_left,A,B_left,B", false},
        {"newgamex", false, "", 0, 3, 0, "chapter2", "A_left,A,B_left,B", false},
        {"resumegame", false, "", TarqApp::MODE_INGAME, 3, 0, "chapter2", "A_left,A,B_left,B", false},
        {"back", false, "", 0, 3, 0, "chapter2", "A_left,A", false},
        {"page:C", true, "", 0, 3, 0, "chapter2", "B_left,B,C_left,C", false},
        {"selectchapter:chapter7", false, "", 0, 3, 0, "chapter7", "A_left,A,B_left,B", false},
        {"selectgame:-1", false, "", 0, -1, 0, "chapter2", "A_left,A,B_left,B", false},
        {"selectgame:0", false, "", 0, 0, 0, "chapter2", "A_left,A,B_left,B", false},
        {"selectgame:12", false, "", 0, 12, 0, "chapter2", "A_left,A,B_left,B", false},
        {"selectgame:00", false, "", 0, 3, 0, "chapter2", "A_left,A,B_left,B", false},
        {"selectgame:abc", false, "", 0, 3, 0, "chapter2", "A_left,A,B_left,B", false},
        {"selectgame:99999999999", false, "", 0, 3, 0, "chapter2", "A_left,A,B_left,B", false},
        {"difficulty:next", false, "", 0, 3, 1, "chapter2", "A_left,A,B_left,B", false},
        {"difficulty:last", false, "", 0, 3, 1, "chapter2", "A_left,A,B_left,B", false},
        {"quitgame", false, "", 0, 3, 0, "chapter2", "A_left,A,B_left,B", true},
        {"quitgame ", false, "", 0, 3, 0, "chapter2", "A_left,A,B_left,B", false},
        {"loadgame", false, "", 0, 3, 0, "chapter2", "A_left,A,B_left,B", false},
        {"nothing", false, "", 0, 3, 0, "chapter2", "A_left,A,B_left,B", false},
        {"", false, "", 0, 3, 0, "chapter2", "A_left,A,B_left,B", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.event);
        // The old application is destroyed before the new one is made. Without the reset,
        // make_unique would build the second while the first still exists, and mode and quit
        // request must start fresh for each case.
        m_app.reset();
        m_app = std::make_unique<TarqApp>();
        RecordingMenu menu;
        // 3 differs from the numbers that the events select, so a refused number can be told from
        // an accepted one.
        menu.SetSelectedGame(3);
        menu.ExecuteEvent("selectchapter:chapter2", false);
        menu.GoToPage("A");
        // A second spread is opened so that "back" has one to close and "page:C" has one to push
        // out.
        menu.GoToPage("B");
        menu.ExecuteEvent(c.event, c.reverse);
        EXPECT_EQ(menu.startedChapters.empty() ? "" : menu.startedChapters.front(), std::string(c.started));
        EXPECT_EQ(m_app->GetMode(), c.mode);
        EXPECT_EQ(menu.GetSelectedGame(), c.selectedGame);
        EXPECT_EQ(menu.GetDifficulty(), c.difficulty);
        EXPECT_EQ(menu.GetChapter(), c.chapter);
        std::string stack;
        for (const std::string& name : menu.GetPageStack())
            stack += (stack.empty() ? "" : ",") + name;
        EXPECT_EQ(stack, c.stack);
        EXPECT_EQ(m_app->IsQuitRequested(), c.quits);
    }
}

TEST_F(MainMenu, DifficultyAlternatesBetweenNormalAndHard)
{
    // With two levels, forward and backward end at the same place: 0 goes to 1 and 1 goes to 0. A
    // direction that is neither word steps as well.
    const struct
    {
        const char* direction;
        int from;
        int to;
    } cases[] = {{"next", 0, 1}, {"next", 1, 0}, {"last", 0, 1}, {"last", 1, 0}, {"up", 1, 0}};
    for (const auto& c : cases)
    {
        RecordingMenu menu;
        // A new menu starts at 0, so one step brings it to the level the case wants.
        if (c.from == 1)
            menu.StepDifficulty("next");
        menu.StepDifficulty(c.direction);
        EXPECT_EQ(menu.GetDifficulty(), c.to) << c.direction << " from " << c.from;
    }
}

TEST_F(MainMenu, SettingsStepThroughTheirChoicesAndApplyAtOnce)
{
    Load("<mainmenu><settings><set name='subtitles' preference='subtitle'>"
         "<value preferencevalue='true'>an</value><value preferencevalue='false'>aus</value>"
         "<value preferencevalue='big'>gross</value></set><set name='empty' preference='empty'/></settings>"
         "</mainmenu>");
    // The choices are true, false, big at the indexes 0 to 2. From 0, three steps forward give
    // false, big and, past the end, true; a step back from 0 wraps to big and one more gives
    // false.
    const struct
    {
        bool reverse;
        const char* value;
    } steps[] = {{false, "false"}, {false, "big"}, {false, "true"}, {true, "big"}, {true, "false"}};
    for (const auto& step : steps)
    {
        // The value is read back from the configuration with no save between, so a step must take
        // effect before anything is written to the file.
        m_menu.ExecuteEvent("change:subtitles", step.reverse);
        EXPECT_EQ(Config().GetValue("subtitle"), step.value);
    }
    // A set without choices and an unknown set change nothing.
    m_menu.ExecuteEvent("change:empty", false);
    // An unknown name must not add a set either way; the subtitle set and the index of the empty
    // set are checked to have stayed put.
    m_menu.ExecuteEvent("change:none", true);
    EXPECT_EQ(Config().GetValue("subtitle"), "false");
    EXPECT_EQ(m_menu.GetSettings().at("empty").index, 0);

    // Leaving the settings without saving takes the file's values back; the sets show them when the
    // settings page opens next.
    m_menu.GoToPage("MainPage");
    m_menu.GoToPage("Preferences");
    // Drops the unsaved "false" for the "true" of the file and also turns back one spread, which
    // is why the stack ends at the main page.
    m_menu.ExecuteEvent("exitconfig", false);
    EXPECT_EQ(Config().GetValue("subtitle"), "true");
    EXPECT_EQ(Stack(), "MainPage_left,MainPage");
    // Opening the page brings the set back to the file's "true" at index 0, so the single step
    // that follows gives "false", the value looked for in the file.
    m_menu.GoToPage("Preferences");
    // Saving writes the file; the application takes the saved settings.
    m_menu.ExecuteEvent("change:subtitles", false);
    m_menu.ExecuteEvent("saveconfig", false);
    EXPECT_FALSE(Config().IsModified());
    // The in-game menu belongs to the program's GUI, not to this test's menu, so it shows that the
    // saved setting reached the application.
    EXPECT_FALSE(cl_GUISystem::GetInstance()->GetIngameMenu().HasSubtitles());
    // Reads the file itself, since the configuration in memory would hold the new value even if
    // nothing had been written.
    std::ifstream saved(m_game.UserFile("config.xml"));
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<subtitle>false</subtitle>"), std::string::npos) << text;
}

TEST_F(MainMenu, OpeningThePreferencesReadsTheSettingsAgain)
{
    Config().SetValue("music", "0");
    Load("<mainmenu><settings><set name='music' preference='music'><value preferencevalue='0'>aus</value>"
         "<value preferencevalue='100'>an</value></set></settings></mainmenu>");
    // Changes the setting behind the menu's back: the set was read at "0" and stands at index 0.
    // Opening the main page leaves it there, and only the Preferences page looks the value up
    // again and moves it to 1.
    Config().SetValue("music", "100");
    m_menu.GoToPage("MainPage");
    EXPECT_EQ(m_menu.GetSettings().at("music").index, 0);
    m_menu.GoToPage("Preferences");
    EXPECT_EQ(m_menu.GetSettings().at("music").index, 1);
}

// A setting that the file does not hold, or holds with a value no choice has, shows as at the start. The
// choice stepped to and then dropped by "exitconfig" stayed on the page, and the player read a setting that
// was not in force.
TEST_F(MainMenu, TheSettingsPageShowsAChoiceDroppedUnsavedNoMore)
{
    // The first case depends on a setting that the file does not hold.
    ASSERT_TRUE(Config().GetValue("hotspots").empty());
    Load("<mainmenu><settings><set name='hotspots' preference='hotspots'>"
         "<value preferencevalue='on'>an</value><value preferencevalue='off'>aus</value>"
         "</set></settings></mainmenu>");
    // Set up with the second mode as the current one, so its starting index is 1. That differs
    // from 0, which separates going back to the start from merely falling to the first choice.
    m_menu.AddSettingsSet("_resolution", cl_MainMenu::ResolutionSet(
                                             {"1024 x 768 @ 32-bit colour", "1280 x 1024 @ 32-bit colour"},
                                             "1280 x 1024 @ 32-bit colour", false));
    m_menu.GoToPage("MainPage");
    // Each set is tried with an empty stored value and with a value that none of its choices has.
    // In both cases the index shown must be the starting one: 0 for hotspots, 1 for the
    // resolution.
    const struct
    {
        const char* set;
        const char* setting;
        const char* stored; // in the settings file
        int shown;
    } cases[] = {
        {"hotspots", "hotspots", "", 0},
        {"_resolution", "resolution", "", 1},
        {"hotspots", "hotspots", "blinking", 0},
        {"_resolution", "resolution", "640 x 480 @ 32-bit colour", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.set) + " stored as '" + c.stored + "'");
        Config().SetValue(c.setting, c.stored);
        // "exitconfig" goes back to the values of the file, so the stored value has to be there
        // before the page opens.
        ASSERT_TRUE(Config().Save());
        m_menu.GoToPage("Preferences");
        m_menu.ExecuteEvent(std::string("change:") + c.set, false);
        // Both sets have two choices, so one step is sure to leave the index that was shown.
        EXPECT_NE(m_menu.GetSettings().at(c.set).index, c.shown);
        m_menu.ExecuteEvent("exitconfig", false);
        EXPECT_EQ(Config().GetValue(c.setting), c.stored);
        m_menu.GoToPage("Preferences");
        EXPECT_EQ(m_menu.GetSettings().at(c.set).index, c.shown);
        // Closes the settings page, because opening a page that is still on the stack does nothing
        // and the next case would see old indexes.
        m_menu.GoToPage("last");
    }
}

TEST_F(MainMenu, SaveAndLoadPagesListTheSaveGamesFromTheOffset)
{
    // A list shows up to eight rows. The save page counts the empty slot as the row before the
    // first save game, so it starts one earlier than the load page: offset 15 gives Spiel 14 to 19
    // there and Spiel 15 to 19 on the load page. Offsets are held within 0 and the last save game,
    // 19 of 20, and the largest int must not wrap when rows are added to it.
    const struct
    {
        const char* name;
        int saves;
        const char* offsetEvent; // "" for none
        int offset;
        std::vector<std::string> savePage;
        std::vector<std::string> loadPage;
    } cases[] = {
        {"no save games", 0, "", 0, {"Leerer Platz"}, {}},
        {"three",
         3,
         "",
         0,
         {"Leerer Platz", "Spiel 0", "Spiel 1", "Spiel 2"},
         {"Spiel 0", "Spiel 1", "Spiel 2"}},
        {"twenty from 15",
         20,
         "offsetgamelist:15",
         15,
         {"Spiel 14", "Spiel 15", "Spiel 16", "Spiel 17", "Spiel 18", "Spiel 19"},
         {"Spiel 15", "Spiel 16", "Spiel 17", "Spiel 18", "Spiel 19"}},
        {"past the end: the last", 20, "offsetgamelist:40", 19, {"Spiel 18", "Spiel 19"}, {"Spiel 19"}},
        {"before the start: the first",
         20,
         "offsetgamelist:-5",
         0,
         {"Leerer Platz", "Spiel 0", "Spiel 1", "Spiel 2", "Spiel 3", "Spiel 4", "Spiel 5", "Spiel 6"},
         {"Spiel 0", "Spiel 1", "Spiel 2", "Spiel 3", "Spiel 4", "Spiel 5", "Spiel 6", "Spiel 7"}},
        {"an offset that would overflow",
         20,
         "offsetgamelist:2147483647",
         19,
         {"Spiel 18", "Spiel 19"},
         {"Spiel 19"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Save games of the case before would otherwise be listed too and shift the expected rows.
        boost::filesystem::remove_all(m_game.UserFile("savegames"));
        AddSaveGames(c.saves);
        RecordingMenu menu;
        // Builds both pages even though this menu has read no data, so FindPage finds them below
        // when the case has no offset event of its own.
        menu.ExecuteEvent("offsetgamelist:0", false);
        if (*c.offsetEvent)
            menu.ExecuteEvent(c.offsetEvent, false);
        EXPECT_EQ(menu.GetGameListOffset(), c.offset);
        std::vector<std::string> savePage;
        for (const MenuEntry& entry : *menu.FindPage("SaveGame"))
            savePage.push_back(entry.item.text);
        std::vector<std::string> loadPage;
        for (const MenuEntry& entry : *menu.FindPage("LoadGame"))
            loadPage.push_back(entry.item.text);
        EXPECT_EQ(savePage, c.savePage);
        EXPECT_EQ(loadPage, c.loadPage);
    }
}

TEST_F(MainMenu, ListRowsSelectTheirSaveGameAndOnlySaveSlotsAreEditable)
{
    Load(PAGES);
    AddSaveGames(2);
    m_menu.GoToPage("SaveGame");
    m_menu.GoToPage("LoadGame");
    ASSERT_EQ(Texts("SaveGame"),
              (std::vector<std::string>{"Speichern", "Leerer Platz", "Spiel 0", "Spiel 1"}));
    // Rows stand 0.07 apart from 0.2 on: row 0 at 0.2, row 1 at 0.27, row 2 at 0.34. The empty
    // slot takes the first place on the save page and has the number -1, so the same save game
    // sits one row lower there than on the load page.
    const struct
    {
        const char* page;
        size_t index;
        const char* event;
        float y;
        bool editable;
    } rows[] = {
        {"SaveGame", 1, "selectgame:-1", 0.2f, true},  {"SaveGame", 2, "selectgame:0", 0.27f, true},
        {"SaveGame", 3, "selectgame:1", 0.34f, true},  {"LoadGame", 1, "selectgame:0", 0.2f, false},
        {"LoadGame", 2, "selectgame:1", 0.27f, false},
    };
    for (const auto& row : rows)
    {
        const MenuEntry& entry = Entry(row.page, row.index);
        EXPECT_EQ(entry.event, row.event);
        EXPECT_NEAR(entry.item.y, row.y, 1e-6f) << row.event;
        EXPECT_EQ(entry.item.x, 0.525f);
        EXPECT_EQ(entry.item.charHeight, 0.06f);
        EXPECT_EQ(entry.item.alignment, cl_CanvasItem::ALIGN_CENTRE);
        EXPECT_EQ(entry.editable, row.editable) << row.event;
        EXPECT_TRUE(entry.generated);
    }
    // Drawing marks the selected save game's rows.
    m_menu.ExecuteEvent("selectgame:1", false);
    // One number marks rows on both pages: save game 1 is entry 3 of the save page, behind its own
    // entry and the empty slot, and entry 2 of the load page.
    EXPECT_TRUE(Entry("SaveGame", 3).selected);
    EXPECT_TRUE(Entry("LoadGame", 2).selected);
    EXPECT_FALSE(Entry("SaveGame", 2).selected);
    // Opening the page again builds the rows anew, behind the page's own entries.
    m_menu.GoToPage("MainPage");
    // Rows left over from the first opening would make seven entries here instead of four.
    m_menu.GoToPage("SaveGame");
    EXPECT_EQ(Texts("SaveGame").size(), 4u);
}

TEST_F(MainMenu, TheNewGamePageHasARowPerUnlockedChapter)
{
    Load(PAGES);
    // Chapters are offered by settings named "unlocked_" and the chapter's name; with one of them
    // set the page gets a single row.
    Config().SetValue("unlocked_chapter1", "true");
    m_menu.GoToPage("NewGame");
    EXPECT_EQ(Texts("NewGame"), (std::vector<std::string>{"Kapitel", "Das Turmzimmer"}));
    EXPECT_EQ(Entry("NewGame", 1).event, "selectchapter:chapter1");
    // A new menu has chapter1 chosen, so its row is marked without a click.
    EXPECT_TRUE(Entry("NewGame", 1).selected) << "the chosen chapter";
    EXPECT_FALSE(Entry("NewGame", 1).editable);
}

TEST_F(MainMenu, DynamicEntriesShowWhatTheProgramKnows)
{
    AddSaveGames(2);
    Load("<mainmenu><settings><set name='music'><value>leise</value><value>laut</value></set>"
         "<set name='a set without choices'/></settings></mainmenu>");
    // Steps the set from its first choice to the second, so "current:music" has to show "laut" and
    // not the text of index 0.
    m_menu.ExecuteEvent("change:music", false);
    // Keys that name nothing known leave the text "before" as it is, while a save game number
    // without a save game, such as -1 or 5 of two, empties it. Any key that starts with
    // "difficulty" shows the level. The arrows change their picture with the highlight, and the
    // entries for quick loading and for saving settings become inactive when there is nothing to
    // load or save.
    const struct
    {
        const char* key;
        int selectedGame;
        bool highlighted;
        const char* text;
        bool inactive;
    } cases[] = {
        {"difficulty", 0, false, "Normal", false},
        {"difficulty_anything", 0, false, "Normal", false},
        {"desc_ln1_difficulty", 0, false, "_difficulty_normal_desc_ln1", false},
        {"current:music", 0, false, "laut", false},
        {"current:a set without choices", 0, false, "", false},
        {"current:none", 0, false, "before", false},
        {"sg_title", 1, false, "Spiel 1", false},
        {"sg_title", -1, false, "", false},
        {"sg_title", 5, false, "", false},
        {"sg_illu", 0, false, "chapter_illu_chapter1", false},
        {"sg_chapter_title", 0, false, "Das Turmzimmer - Kapitel 1", false},
        {"sg_played", 1, false, "1 Stunde, 1 Minute", false},
        {"sg_quickload", 0, false, "Weiterspielen", true},
        {"sg_load_game", 0, false, "_load_game", false},
        {"pref_save", 0, false, "_save_preferences", true},
        {"mm_arrow_up", 0, false, "mm_pfeil_rauf_normal", false},
        {"mm_arrow_up", 0, true, "mm_pfeil_rauf_selected", false},
        {"mm_arrow_right", 0, true, "mm_pfeil_rechts_selected", false},
        {"unknown", 0, false, "before", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " with save game " + std::to_string(c.selectedGame));
        m_menu.SetSelectedGame(c.selectedGame);
        MenuEntry entry;
        entry.dynamicKey = c.key;
        entry.highlighted = c.highlighted;
        entry.item.text = "before";
        // The entry belongs to no page: the method works on the entry it is given and takes the
        // rest from the menu's state.
        m_menu.UpdateDynamicEntry(entry);
        EXPECT_EQ(entry.item.text, c.text);
        EXPECT_EQ(entry.inactive, c.inactive);
    }
}

TEST_F(MainMenu, TypingASaveNameStopsAt34BytesAndBackspaceTakesACharacter)
{
    // The shown text carries the cursor "_" at its end, which the save name must not contain.
    // Backspace removes the character in front of the cursor: "\xC3\xA4" is one character of two
    // bytes in UTF-8, and taking a single byte would leave broken text. With nothing but the
    // cursor left it does nothing.
    const struct
    {
        const char* name;
        std::vector<std::string> typed; // "\b" is Backspace
        const char* shown;
        const char* saveName;
    } cases[] = {
        {"a name", {"T", "u", "r", "m", " ", "1"}, "Turm 1_", "Turm 1"},
        {"Backspace", {"a", "b", "\b"}, "a_", "a"},
        {"Backspace on the lone cursor keeps it", {"\b", "\b"}, "_", ""},
        {"Backspace takes a whole character", {"a", "\xC3\xA4", "\b"}, "a_", "a"},
        {"Backspace takes the character before the cursor only",
         {"\xC3\xA4", "b", "\b"},
         "\xC3\xA4_",
         "\xC3\xA4"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingMenu menu;
        MenuEntry entry;
        entry.item.text = "Leerer Platz";
        // The entry's label is put aside and the cursor takes its place, so the typed name does
        // not start with "Leerer Platz".
        menu.BeginTextEntry(entry, "");
        EXPECT_TRUE(menu.IsEditing());
        for (const std::string& text : c.typed)
        {
            // Backspace comes in as a key and not as text, so the marker in the list is turned
            // into a key press.
            if (text == "\b")
                menu.OnKeyPressed(cl_MainMenu::KEY_BACKSPACE);
            else
                menu.AddText(text);
        }
        EXPECT_EQ(entry.item.text, c.shown);
        menu.EndTextEntry();
        EXPECT_EQ(menu.GetSaveName(), c.saveName);
        EXPECT_EQ(entry.item.text, "Leerer Platz") << "the slot shows its label again";
        EXPECT_FALSE(menu.IsEditing());
    }
    // 33 bytes and the cursor take no more; 32 and the cursor take one more character of any length.
    RecordingMenu menu;
    MenuEntry entry;
    menu.BeginTextEntry(entry, "");
    // 33 bytes and the cursor make 34, the size at which further text is refused, so "y" is
    // dropped.
    menu.AddText(std::string(33, 'x'));
    EXPECT_EQ(entry.item.text.size(), 34u);
    menu.AddText("y");
    EXPECT_EQ(entry.item.text.size(), 34u);
    menu.EndTextEntry();
    MenuEntry longer;
    menu.BeginTextEntry(longer, "");
    menu.AddText(std::string(32, 'x'));
    // 32 bytes and the cursor make 33, still below 34, so the two-byte character goes in whole and
    // the text ends at 35.
    menu.AddText("\xC3\xA4");
    EXPECT_EQ(longer.item.text.size(), 35u) << "the limit is checked before the text goes in";
}

TEST_F(MainMenu, ClicksOpenTheBookSelectSlotsTypeAndSave)
{
    Load(PAGES);
    // A game has to be running for the save at the end to have something to write, and it makes
    // the book open at the in-game main page.
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    Saves().ScanSaveGames();
    m_app->SetMode(TarqApp::MODE_MAINMENU);
    m_menu.CreateScene("");
    EXPECT_TRUE(m_menu.GetPageStack().empty()) << "the closed book";

    // The first click opens the book; then the save page's empty slot is clicked once (selected), again
    // (typing), a name typed and "Speichern" clicked.
    m_menu.OnMouseReleased(0);
    EXPECT_EQ(Stack(), "MainPageIngame_left,MainPageIngame");
    m_menu.GoToPage("SaveGame");
    // The highlight stands for the pointer over the entry, and the release runs the highlighted
    // one. The click may turn or rebuild the page, so the entry is looked up again, with its index
    // checked, before the highlight is taken away.
    const auto click = [&](const std::string& page, size_t index)
    {
        Entry(page, index).highlighted = true;
        m_menu.OnMouseReleased(0);
        if (m_menu.FindPage(page) && index < m_menu.FindPage(page)->size())
            Entry(page, index).highlighted = false;
    };
    click("SaveGame", 1);
    EXPECT_EQ(m_menu.GetSelectedGame(), -1);
    // The copied label becomes the name of the next save unless something is typed.
    EXPECT_EQ(m_menu.GetSaveName(), "Leerer Platz") << "the label of a slot clicked once";
    EXPECT_FALSE(m_menu.IsEditing());
    // The slot is selected from the first click, and a click on a selected editable entry starts
    // the typing. The label gives way to the bare cursor.
    click("SaveGame", 1);
    ASSERT_TRUE(m_menu.IsEditing());
    EXPECT_EQ(Entry("SaveGame", 1).item.text, "_");
    for (const char* text : {"T", "u", "r", "m", " ", "1"})
        m_menu.AddText(text);
    // The click elsewhere ends the typing and keeps the name before the entry's own event, the
    // save, runs. The save therefore goes under "Turm 1" and not under the old label.
    click("SaveGame", 0);
    EXPECT_EQ(m_menu.GetSaveName(), "Turm 1");
    ASSERT_EQ(Saves().GetEntries().size(), 1u);
    EXPECT_EQ(Saves().GetEntries()[0].name, "Turm 1");
    EXPECT_EQ(Stack(), "MainPageIngame_left,MainPageIngame") << "back a spread after saving";
}

// An entry stayed lit after its click: the page showed it lit when it came back, and a click before the
// pointer moved ran it, wherever the pointer was; "Weiter" took the player back into the game.
TEST_F(MainMenu, APageTurnedLeavesNoEntryLitAndAClickBeforeAMoveRunsNone)
{
    Load(PAGES);
    // Collects the highlighted entries of all pages, not just the open ones, because a page out of
    // sight keeps its flags until it comes back.
    const auto lit = [this]
    {
        std::vector<std::string> texts;
        for (const auto& page : m_menu.GetPages())
            for (const MenuEntry& entry : page.second)
                if (entry.highlighted)
                    texts.push_back(page.first + ": " + entry.item.text);
        return texts;
    };
    // Leaves the highlight on after the release: taking it away is what the menu itself is tested
    // for here.
    const auto click = [&](const std::string& page, size_t index)
    {
        Entry(page, index).highlighted = true;
        m_menu.OnMouseReleased(0);
    };
    m_menu.CreateScene("");
    m_menu.OnMouseReleased(0);
    // Entry 1 of the main page is "Laden", whose event opens the load page.
    click("MainPage", 1);
    ASSERT_EQ(Stack(), "MainPage_left,MainPage,LoadGame_left,LoadGame");
    EXPECT_EQ(lit(), std::vector<std::string>{}) << "the page turned under the pointer";
    m_menu.DestroyScene();

    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    m_app->SetMode(TarqApp::MODE_MAINMENU);
    m_menu.CreateScene("MainPage");
    // The entry's event is "resumegame", so the click changes the mode to the game while the entry
    // is still lit.
    click("MainPageIngame", 0);
    ASSERT_EQ(m_app->GetMode(), TarqApp::MODE_INGAME);
    // The application's mode shows and hides the program's own menu, not this one, so the test
    // closes and opens it by hand.
    m_menu.DestroyScene();
    m_app->SetMode(TarqApp::MODE_MAINMENU);
    m_menu.CreateScene("MainPage");
    EXPECT_EQ(lit(), std::vector<std::string>{}) << "the menu opened again";
    // A release with no pointer movement since the opening. If "Weiter" were still lit, the mode
    // would change to the game.
    m_menu.OnMouseReleased(0);
    EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_MAINMENU) << "the pointer is over no entry until it moves";
}

// A save moves its game to the top of the list, newest first. The selection stayed at the number, on the
// save game that took its place: saving again wrote over that one.
TEST_F(MainMenu, SavingAgainGoesIntoTheSameSaveGameThoughItMovedToTheTop)
{
    Load(PAGES);
    AddSaveGames(3);
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    // The file is remembered because it names the save game for good, while its index goes from 2
    // to 0 with the first save.
    const std::string chosen = Saves().GetEntries()[2].file;
    m_menu.SetSelectedGame(2);
    // The second round is the one that counts: it starts with the save game at the top, and a
    // selection left at 2 would write over "Spiel 1".
    for (int save = 0; save < 2; ++save)
    {
        SCOPED_TRACE(save == 0 ? "first save" : "saved again");
        m_menu.ExecuteEvent("savegame", false);
        ASSERT_EQ(Saves().GetEntries().size(), 3u);
        ASSERT_GE(m_menu.GetSelectedGame(), 0);
        EXPECT_EQ(Saves().GetEntries().at(static_cast<size_t>(m_menu.GetSelectedGame())).file, chosen);
        std::vector<std::string> names;
        for (const SaveEntry& entry : Saves().GetEntries())
            names.push_back(entry.name);
        // The chosen file now has the running game's name and stands first. Two names stay as they
        // were and the count stays at three, so no other file was written or added.
        EXPECT_EQ(names, (std::vector<std::string>{"newgame", "Spiel 0", "Spiel 1"}));
    }
}

// The list is made anew while the player plays: a picked save game may be gone, and an autosave puts its
// row at the top. The selection stayed at its number, on another save game, which the next save wrote
// over.
TEST_F(MainMenu, TheSelectionFollowsThePickedSaveGameWhenTheListIsMadeAnew)
{
    Load(PAGES);
    AddSaveGames(3);
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    // A copy, since the manager's own list changes with each scan and save while the test still
    // needs the old files.
    const std::vector<SaveEntry> before = Saves().GetEntries();
    const auto pick = [this](const std::string& file)
    {
        const std::vector<SaveEntry>& entries = Saves().GetEntries();
        const auto row = std::find_if(entries.begin(), entries.end(),
                                      [&](const SaveEntry& entry) { return entry.file == file; });
        // Goes through the event, as a click on the row does, so the menu learns of a pick and not
        // just of a number. The file is turned into its present row first, because the order may
        // have changed since.
        m_menu.ExecuteEvent("selectgame:" + std::to_string(row - entries.begin()), false);
    };

    // Picked, then gone: the save goes into a new file, not into the save game that took the row.
    pick(before[1].file);
    boost::filesystem::remove(before[1].file);
    // Without a scan the list would still offer the removed file. After it, the old row number
    // belongs to the save game that came behind.
    Saves().ScanSaveGames();
    m_menu.ExecuteEvent("savegame", false);
    std::map<std::string, std::string> after = SaveNames();
    // The size is checked before the names, since operator[] on a map adds an empty name for a
    // file it does not hold.
    EXPECT_EQ(after.size(), 3u) << "the two save games and the new one";
    EXPECT_EQ(after[before[0].file], "Spiel 0");
    EXPECT_EQ(after[before[2].file], "Spiel 2");

    pick(before[0].file);
    // The autosave takes the top row, which moves the picked save game down from the row it was
    // picked at.
    ASSERT_TRUE(Saves().Autosave());
    m_menu.ExecuteEvent("savegame", false);
    after = SaveNames();
    EXPECT_EQ(after[before[0].file], "newgame") << "the picked save game is written";
    EXPECT_EQ(after[before[2].file], "Spiel 2");
}

// Without a pick the selection is a row number, which a list made anew gives to another save game. The save
// must go into the save game whose row the page showed selected when it opened, or into a new file, and
// leave every other save game as it was.
TEST_F(MainMenu, ASaveWithoutAPickWritesNoSaveGameButTheOneThePageShowedSelected)
{
    // There must be a running game for the autosaves and saves below.
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    const auto nothing = [](cl_SaveGameManager&) {};
    // An ASSERT inside a lambda leaves only the lambda, so a failed autosave is reported while the
    // case itself goes on.
    const auto autosave = [](cl_SaveGameManager& saves) { ASSERT_TRUE(saves.Autosave()); };
    // The two functions place the change either before the page opens or while it is shown. Only
    // what comes before can alter which row the page marks; a change made later must not redirect
    // the save to another file.
    const struct
    {
        const char* name;
        void (*beforePage)(cl_SaveGameManager&);
        void (*whileShown)(cl_SaveGameManager&);
    } cases[] = {
        {"the list as scanned", nothing, nothing},
        {"an autosave made during play", autosave, nothing},
        {"an autosave made, then the list scanned anew",
         [](cl_SaveGameManager& saves)
         {
             ASSERT_TRUE(saves.Autosave());
             saves.ScanSaveGames();
         },
         nothing},
        {"the newest save game gone from the folder",
         [](cl_SaveGameManager& saves)
         {
             boost::filesystem::remove(saves.GetEntries().at(0).file);
             saves.ScanSaveGames();
         },
         nothing},
        {"an autosave made while the page shows", nothing, autosave},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        boost::filesystem::remove_all(m_game.UserFile("savegames"));
        AddSaveGames(3);
        c.beforePage(Saves());
        // A new menu for each case, so no pick from an earlier one is remembered.
        RecordingMenu menu;
        MenuWorld::Load(menu, PAGES);
        menu.GoToPage("SaveGame");
        std::string shownFile;
        for (const MenuEntry& row : *menu.FindPage("SaveGame"))
        {
            for (size_t index = 0; index < Saves().GetEntries().size(); ++index)
            {
                // Finds the file behind the marked row by its event. If the empty slot with -1 is
                // marked, no index fits and shownFile stays empty, so below no save game at all
                // may change.
                if (row.selected && row.event == "selectgame:" + std::to_string(index))
                    shownFile = Saves().GetEntries()[index].file;
            }
        }
        // Taken after the page is shown and before the later change, so the comparison covers the
        // save games the player had in view.
        const std::map<std::string, std::string> before = SaveNames();
        c.whileShown(Saves());
        menu.ExecuteEvent("savegame", false);

        std::map<std::string, std::string> after = SaveNames();
        EXPECT_EQ(std::count_if(after.begin(), after.end(),
                                [](const auto& save) { return save.second == "newgame"; }),
                  1)
            << "one save made";
        // Goes through the earlier save games only, so an autosave or a new file that came later
        // is not compared. The marked one is left out, as it is the one file the save may replace.
        for (const auto& save : before)
        {
            if (save.first != shownFile)
                EXPECT_EQ(after[save.first], save.second) << save.first;
        }
    }
}

// The load page lists only save games: it opened with none of them selected, its left page empty, when the
// selection was the save page's empty slot or a save game gone. The first save game is selected then; a
// save game picked and still there stays selected.
TEST_F(MainMenu, TheLoadPageOpensWithASaveGameSelectedWhenThereIsOne)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    // The selection before the load page opens is -1, a number whose save game is gone, or a valid
    // pick. The first two fall back to 0 if the list has an entry and to -1 if not; the pick of 2
    // among three is kept.
    const struct
    {
        const char* name;
        int saveGames;
        // The events the menu runs before the load page opens; "gone" removes the selected save game.
        std::vector<const char*> events;
        int selected; // the row selected on the load page (from 0), -1 for none
    } cases[] = {
        {"a save into the empty slot", 2, {"selectgame:-1", "savegame"}, 0},
        {"the empty slot picked on the save page", 2, {"selectgame:-1"}, 0},
        {"the picked save game deleted", 3, {"selectgame:1", "gone"}, 0},
        {"a save game picked and still there", 3, {"selectgame:2"}, 2},
        {"no save game at all", 0, {"selectgame:-1"}, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        boost::filesystem::remove_all(m_game.UserFile("savegames"));
        AddSaveGames(c.saveGames);
        RecordingMenu menu;
        MenuWorld::Load(menu, PAGES);
        menu.GoToPage("SaveGame");
        // Each event becomes a string, so the comparison below compares text and not pointers.
        for (const std::string event : c.events)
        {
            if (event != "gone")
                menu.ExecuteEvent(event, false);
            else
            {
                boost::filesystem::remove(
                    Saves().GetEntries().at(static_cast<size_t>(menu.GetSelectedGame())).file);
                // The scan takes the removed file off the list, as happens when a save game
                // disappears between two openings.
                Saves().ScanSaveGames();
            }
        }
        menu.GoToPage("LoadGame");
        EXPECT_EQ(menu.GetSelectedGame(), c.selected);
        std::vector<std::string> selectedRows;
        for (const MenuEntry& row : *menu.FindPage("LoadGame"))
        {
            if (row.selected)
                selectedRows.push_back(row.event);
        }
        // Number and marked row have to agree: a selected save game marks exactly one row of the
        // load page, and -1 marks none.
        EXPECT_EQ(selectedRows, c.selected < 0
                                    ? std::vector<std::string>{}
                                    : std::vector<std::string>{"selectgame:" + std::to_string(c.selected)});
    }
}

TEST_F(MainMenu, TheWheelScrollsTheListsWhileANameIsTyped)
{
    Load(PAGES);
    // Twelve are more than the eight rows that fit, so the list has room to scroll.
    AddSaveGames(12);
    m_menu.CreateScene("SaveGame");
    Entry("SaveGame", 3).selected = true;
    // The menu writes the typed text into the entry it is given, and this one belongs to the page.
    // Scrolling rebuilds the rows, so the typing has to end before the entry goes.
    m_menu.BeginTextEntry(Entry("SaveGame", 3), "");
    m_menu.AddText("x");
    // The rows are made anew: the name typed so far is kept, the typing ends.
    m_menu.OnMouseMoved(0.5f, 0.5f, -120.0f);
    EXPECT_FALSE(m_menu.IsEditing());
    EXPECT_EQ(m_menu.GetSaveName(), "x");
    EXPECT_EQ(m_menu.GetGameListOffset(), 1);
    // One notch of 120 moves the list by one row: down to offset 1, then up to 0 again.
    m_menu.OnMouseMoved(0.5f, 0.5f, 120.0f);
    EXPECT_EQ(m_menu.GetGameListOffset(), 0);
}

// A slot of the data's own that shows the selected save game's name and takes a new one: its name was put
// back at every keystroke, so the typed name was lost, the save went under that name less its last letter,
// and with no save game to show a keystroke ended the program.
TEST_F(MainMenu, AnEditableDynamicSlotKeepsWhatIsTypedIntoIt)
{
    // With no save game the dynamic text of the slot is empty; with one it is "Spiel 0". In both
    // cases it must stay out of the entry while the player types.
    const struct
    {
        const char* name;
        int saveGames;
    } cases[] = {{"with no save game to show", 0}, {"over a save game's name", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingMenu menu;
        MenuWorld::Load(menu,
                        "<mainmenu><page id='SaveGame'><entry left='0.5' top='0.5' event='selectgame:0' "
                        "isEditable='true' isDynamic='true'>sg_title</entry></page></mainmenu>");
        m_world.AddSaveGames(c.saveGames);
        menu.GoToPage("SaveGame");
        MenuEntry& slot = menu.FindPage("SaveGame")->at(0);
        // The slot's event is "selectgame:0" and a new menu stands at 0, so opening the page marks
        // it even when the list is empty. Being selected is what lets a single click start the
        // typing.
        ASSERT_TRUE(slot.selected);
        // The selected slot clicked: typing begins.
        slot.highlighted = true;
        menu.OnMouseReleased(0);
        ASSERT_TRUE(menu.IsEditing());
        for (const char* text : {"N", "e", "u"})
            menu.AddText(text);
        // Each AddText is a moment at which the dynamic text could come back; three letters
        // followed by the cursor show that it did not.
        EXPECT_EQ(slot.item.text, "Neu_");
        menu.OnKeyPressed(cl_MainMenu::KEY_BACKSPACE);
        EXPECT_EQ(slot.item.text, "Ne_");
        menu.EndTextEntry();
        EXPECT_EQ(menu.GetSaveName(), "Ne");
        // With the typing over, the dynamic key fills the text again, while the typed name lives
        // on as the save name.
        EXPECT_EQ(slot.item.text, c.saveGames ? "Spiel 0" : "") << "the slot shows the save game again";
    }
}

// Escape back into the game while a name was typed left the typing on: the keys pressed on the menu's pages
// after it came back went into the hidden name, and the next save was written under it.
TEST_F(MainMenu, LeavingTheMenuEndsTheTypingOfASaveName)
{
    Load(PAGES);
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    m_menu.CreateScene("SaveGame");
    Entry("SaveGame", 1).selected = true;
    m_menu.BeginTextEntry(Entry("SaveGame", 1), "");
    m_menu.AddText("Turm");
    // Closing the menu during the typing ends it in the same way as a click on another entry, name
    // included.
    m_menu.DestroyScene();
    EXPECT_FALSE(m_menu.IsEditing());
    EXPECT_EQ(m_menu.GetSaveName(), "Turm") << "what was typed is kept, as by a click elsewhere";

    m_menu.CreateScene("MainPage");
    // Nothing is being typed now, so the letter must be ignored. If it went in, the save below
    // would not be called "Turm".
    m_menu.AddText("q");
    m_menu.GoToPage("SaveGame");
    m_menu.ExecuteEvent("savegame", false);
    ASSERT_EQ(Saves().GetEntries().size(), 1u);
    EXPECT_EQ(Saves().GetEntries()[0].name, "Turm");
}

TEST_F(MainMenu, LoadingAGameNeedsASaveGameSelected)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    ASSERT_TRUE(Saves().SaveToSlot(-1, "eins"));
    // A second new game leaves the current entry without a name, so a load that did happen would
    // show itself by the name "eins".
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    m_app->SetMode(TarqApp::MODE_MAINMENU);
    // One save game exists, so 0 is the only index that can be loaded: -1 is the empty slot, 1 is
    // just past the end and 7 well past it.
    for (int index : {-1, 1, 7})
    {
        m_menu.SetSelectedGame(index);
        m_menu.ExecuteEvent("loadgame", false);
        EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_MAINMENU) << index;
        EXPECT_EQ(Saves().GetCurrentEntry().name, "") << index;
    }
    m_menu.SetSelectedGame(0);
    m_menu.ExecuteEvent("loadgame", false);
    EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_INGAME);
    EXPECT_EQ(Saves().GetCurrentEntry().name, "eins");
}

TEST_F(MainMenu, AGameThatCannotStartOrLoadTakesThePlayerBackToTheMenuWhichSaysWhy)
{
    // The program's own menu, which the application shows and closes with the menu mode.
    cl_MainMenu& menu = cl_GUISystem::GetInstance()->GetMainMenu();
    MenuWorld::Load(menu, PAGES);
    const std::string saves = m_game.UserFile("savegames/");
    boost::filesystem::create_directories(saves);
    // The text stops before its closing tag, so the file cannot be read as XML. The second file is
    // well formed but names a chapter that the demo does not have.
    WriteTextFile(saves + "savegame0.tsg", "<savegame version=\"1.03\"><name>Turm</name>");
    WriteTextFile(saves + "savegame1.tsg",
                  "<savegame version=\"1.03\"><name>Fort</name><chapter>chapter9"
                  "</chapter><datetime>1700000000</datetime><gamestate/></savegame>");
    Saves().ScanSaveGames();
    // The index of the save game in that file.
    const auto listed = [this](const char* file)
    {
        // A file that is not listed would give the length of the list, an index no save game has.
        const std::vector<SaveEntry>& entries = Saves().GetEntries();
        return static_cast<int>(std::find_if(entries.begin(), entries.end(),
                                             [file](const SaveEntry& entry)
                                             { return entry.file.find(file) != std::string::npos; }) -
                                entries.begin());
    };
    // Each case is one way for a start or a load to go wrong, with the text the player must see.
    // Asking for an autosave that does not exist also ends at the main page, but has nothing to
    // say.
    const struct
    {
        const char* name;
        const char* gamestate; // of the chapter; null: the demo's
        const char* event;
        int selectedGame;
        const char* shown;
    } cases[] = {
        {"a chapter with an empty gamestate.xml", "", "newgame:chapter1", 0,
         "The chapter 'chapter1' cannot start: its gamestate.xml is empty."},
        {"a chapter that does not exist", nullptr, "newgame:chapter9", 0, "There is no chapter 'chapter9'."},
        {"a save game that cannot be read", nullptr, "loadgame", listed("savegame0.tsg"),
         "The save game 'savegame0.tsg' cannot be read."},
        {"a save game of a chapter that does not exist", nullptr, "loadgame", listed("savegame1.tsg"),
         "The save game 'Fort' belongs to the chapter 'chapter9', which does not exist."},
        {"no autosave", nullptr, "autoload", 0, ""},
    };
    // Read before the first case overwrites it, so that later cases get the working chapter back.
    const std::string newGame = ReadTextFile("pimb/chapter1/gamestate.xml");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Written in each round: empty for the first case, the original for the others, so the
        // missing chapter or bad save game is then the only thing wrong.
        WriteTextFile("pimb/chapter1/gamestate.xml", c.gamestate ? c.gamestate : newGame);
        // Changing the mode shows the program's menu; the last line of the round sets the game
        // mode, so each case opens it anew.
        m_app->SetMode(TarqApp::MODE_MAINMENU);
        menu.GoToPage("LoadGame");
        menu.ExecuteEvent("selectgame:" + std::to_string(c.selectedGame), false);
        menu.ExecuteEvent(c.event, false);
        EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_MAINMENU);
        EXPECT_TRUE(menu.IsShown());
        // The load page was open before the event, so the failure has to bring back the main page
        // itself. It is the one for no running game, since none could start.
        EXPECT_EQ(menu.GetPageStack(), (std::vector<std::string>{"MainPage_left", "MainPage"}));
        EXPECT_EQ(menu.GetFailureMessage(), c.shown);
        EXPECT_FALSE(m_app->IsQuitRequested());

        // The message goes with the next page, and with the menu.
        menu.GoToPage("NewGame");
        // Opening another page must clear the text, or an old failure would stay beside pages it
        // has nothing to do with.
        EXPECT_EQ(menu.GetFailureMessage(), "");
        m_app->SetMode(TarqApp::MODE_INGAME);
    }
}

TEST_F(MainMenu, ALoadFromAScriptThatLeavesTheGameShowsTheMenuWhichSaysWhy)
{
    cl_MainMenu& menu = cl_GUISystem::GetInstance()->GetMainMenu();
    MenuWorld::Load(menu, PAGES);
    // The quicksave and the autosave have fixed file names. Both files are written with a chapter
    // that does not exist, so the running game is left and the load then fails.
    const struct
    {
        const char* command;
        const char* file;
        const char* name;
    } cases[] = {{"quickload", "_system.tsg", "Quicksave"}, {"autoload", "_autosave.tsg", "Autosave"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(Saves().NewGame("chapter1", 0));
        m_app->SetMode(TarqApp::MODE_INGAME);
        // The menu has to be hidden at the start, or its being shown at the end would prove
        // nothing.
        ASSERT_FALSE(menu.IsShown());
        boost::filesystem::create_directories(m_game.UserFile("savegames"));
        WriteTextFile(
            m_game.UserFile(std::string("savegames/") + c.file),
            std::string("<savegame version=\"1.03\"><name>") + c.name +
                "</name><chapter>chapter9</chapter><datetime>1700000000</datetime><gamestate/></savegame>");
        Saves().ScanSaveGames();
        // Drops the messages of the earlier case and of the set-up, so the error found below comes
        // from this load.
        m_world.log.Clear();
        ASSERT_TRUE(cl_ScriptSystem::GetInstance()->ExecuteString(std::string("sendcmd('tarq', '") +
                                                                  c.command + "')"));
        // Asked from Lua, the load happens when the next frame starts.
        m_app->frameStarted(Ogre::FrameEvent{});
        const std::string message = std::string("The save game '") + c.name +
                                    "' belongs to the chapter 'chapter9', which does not exist.";
        EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_MAINMENU);
        EXPECT_TRUE(menu.IsShown()) << "not a black screen";
        EXPECT_EQ(menu.GetFailureMessage(), message);
        EXPECT_TRUE(m_world.log.Contains(message, cl_Logger::LEVEL_ERROR));
        // Closes the menu for the next case, which requires it hidden.
        menu.DestroyScene();
    }
}

TEST_F(MainMenu, ASaveThatCannotBeReadStaysOnTheLoadPageMarkedAsDamaged)
{
    Load(PAGES);
    AddSaveGames(1);
    // The file breaks off inside the name. The part "Tu" must not be used: the row shows the file
    // name with the mark.
    WriteTextFile(m_game.UserFile("savegames/savegame7.tsg"), "<savegame version=\"1.03\"><name>Tu");
    m_world.log.Clear();
    Saves().ScanSaveGames();
    m_menu.GoToPage("LoadGame");
    EXPECT_EQ(Texts("LoadGame"), (std::vector<std::string>{"Laden", "Spiel 0", "savegame7.tsg (damaged)"}));
    EXPECT_TRUE(m_world.log.Contains("savegame7.tsg is no XML", cl_Logger::LEVEL_ERROR));
}

// A player's name for a save game is no word of the menu's own: a row shows it as typed, and can be clicked.
TEST_F(MainMenu, ARowShowsItsSaveGamesNameAlsoWhenItIsAWordOfTheMenu)
{
    Load(PAGES);
    // Each of these would be replaced or made inactive if a row took its name for a dynamic key:
    // "pref_save" would show the text for saving settings and "difficulty of the tower" the level.
    const std::vector<std::string> names = {
        "difficulty of the tower", "pref_save", "sg_title", "mm_arrow_up", "sg_quickload", "current:music"};
    boost::filesystem::create_directories(m_game.UserFile("savegames"));
    // The times count down by a second per file, so the list, newest first, keeps the order of the
    // names and can be compared with them directly.
    for (size_t number = 0; number < names.size(); ++number)
        WriteTextFile(m_game.UserFile("savegames/savegame" + std::to_string(number) + ".tsg"),
                      "<savegame version=\"1.03\"><name>" + names[number] +
                          "</name><chapter>chapter1</chapter><datetime>" +
                          std::to_string(1700000000 - number) + "</datetime><gamestate/></savegame>");
    Saves().ScanSaveGames();
    m_menu.SetSelectedGame(1);
    m_menu.GoToPage("LoadGame");
    std::vector<std::string> rows = Texts("LoadGame");
    // Takes off the page's own entry "Laden", which is not a save game.
    rows.erase(rows.begin());
    EXPECT_EQ(rows, names);
    for (size_t row = 1; row < m_menu.FindPage("LoadGame")->size(); ++row)
    {
        SCOPED_TRACE(names[row - 1]);
        EXPECT_FALSE(Entry("LoadGame", row).inactive);
        // Save game 1 is selected and the page's own entry comes first, so its row is number 2.
        EXPECT_EQ(Entry("LoadGame", row).selected, row == 2);
    }
}

// A row without text cannot be pointed at, so its save game could not be picked to load or overwrite. A
// name of blanks alone is read back empty, as is one the file leaves empty.
TEST_F(MainMenu, ASaveGameWithoutANameToShowIsListedUnderItsFileName)
{
    Load(PAGES);
    // The three ways to have no name: an empty element, blanks only, and no element at all.
    const struct
    {
        const char* file;
        const char* name;
    } saves[] = {{"savegame0.tsg", "<name/>"}, {"savegame1.tsg", "<name>   </name>"}, {"spiel.tsg", ""}};
    boost::filesystem::create_directories(m_game.UserFile("savegames"));
    for (const auto& save : saves)
        WriteTextFile(
            m_game.UserFile(std::string("savegames/") + save.file),
            std::string("<savegame version=\"1.03\">") + save.name +
                "<chapter>chapter1</chapter><datetime>1700000000</datetime><gamestate/></savegame>");
    Saves().ScanSaveGames();
    m_menu.GoToPage("LoadGame");
    EXPECT_EQ(Texts("LoadGame"),
              (std::vector<std::string>{"Laden", "savegame0.tsg", "savegame1.tsg", "spiel.tsg"}));

    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    // A name of one blank goes through the whole way of writing, scanning and listing. Slot -1
    // makes a new file, which gets the number 2, as 0 and 1 are taken.
    ASSERT_TRUE(Saves().SaveToSlot(-1, " "));
    m_menu.GoToPage("SaveGame");
    // Index 2, behind the page's own entry and the empty slot.
    EXPECT_EQ(Texts("SaveGame").at(2), "savegame2.tsg") << "the new save, newest first";
}

// The details of a picked save game name it as its row does: a damaged one or one without a name showed no
// title. A damaged one has no played time to tell.
TEST_F(MainMenu, TheDetailsOfASaveGameWithoutANameToShowNameItAsItsRowDoes)
{
    Load(PAGES);
    boost::filesystem::create_directories(m_game.UserFile("savegames"));
    WriteTextFile(m_game.UserFile("savegames/savegame7.tsg"), "<savegame version=\"1.03\"><name>Tu");
    // 3660 seconds are one hour and one minute, which the details must show even though the name
    // is blank.
    WriteTextFile(m_game.UserFile("savegames/savegame1.tsg"),
                  "<savegame version=\"1.03\"><name>   </name><chapter>chapter1</chapter>"
                  "<datetime>1700000000</datetime><played>3660</played><gamestate/></savegame>");
    Saves().ScanSaveGames();
    const struct
    {
        const char* file;
        const char* title;
        const char* played;
    } cases[] = {{"savegame1.tsg", "savegame1.tsg", "1 Stunde, 1 Minute"},
                 {"savegame7.tsg", "savegame7.tsg", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::vector<SaveEntry>& entries = Saves().GetEntries();
        // Looks for the file name without its folder, since the entries hold whole paths. The
        // order in the list is then of no concern to the test.
        const auto found =
            std::find_if(entries.begin(), entries.end(),
                         [&](const SaveEntry& entry)
                         { return boost::filesystem::path(entry.file).filename().string() == c.file; });
        ASSERT_NE(found, entries.end());
        m_menu.SetSelectedGame(static_cast<int>(found - entries.begin()));
        // Both details are asked of the same selection, each through an entry of its own, so the
        // first text cannot show up in the second.
        for (const auto& [key, text] : {std::pair{"sg_title", c.title}, std::pair{"sg_played", c.played}})
        {
            MenuEntry detail;
            detail.dynamicKey = key;
            m_menu.UpdateDynamicEntry(detail);
            EXPECT_EQ(detail.item.text, text) << key;
        }
    }
}

// A click on a save slot copies its label as the name the next save writes. A damaged save's label carried
// the mark, which the save written into it kept as its name, so that a readable save was listed as damaged.
TEST_F(MainMenu, AClickOnASaveSlotCopiesItsNameWithoutTheDamagedMark)
{
    Load(PAGES);
    boost::filesystem::create_directories(m_game.UserFile("savegames"));
    WriteTextFile(m_game.UserFile("savegames/savegame7.tsg"), "<savegame version=\"1.03\"><name>Tu");
    // Beside the damaged file stand one save game with a name and one with blanks alone, which is
    // listed under its file name. That gives the three kinds of label a click can copy.
    const struct
    {
        const char* file;
        const char* name;
    } readable[] = {{"savegame0.tsg", "<name>Turm</name>"}, {"savegame1.tsg", "<name>   </name>"}};
    for (const auto& save : readable)
        WriteTextFile(
            m_game.UserFile(std::string("savegames/") + save.file),
            std::string("<savegame version=\"1.03\">") + save.name +
                "<chapter>chapter1</chapter><datetime>1700000000</datetime><gamestate/></savegame>");
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    Saves().ScanSaveGames();
    m_menu.SetSelectedGame(-1);
    m_menu.GoToPage("SaveGame");
    ASSERT_EQ(Texts("SaveGame"), (std::vector<std::string>{"Speichern", "Leerer Platz", "Turm",
                                                           "savegame1.tsg", "savegame7.tsg (damaged)"}));
    // Rows 2 to 4 follow the page's own entry and the empty slot. Only the damaged one is copied
    // differently from what it shows: "savegame7.tsg (damaged)" becomes "savegame7.tsg".
    const struct
    {
        size_t row;
        const char* copied;
    } cases[] = {{2, "Turm"}, {3, "savegame1.tsg"}, {4, "savegame7.tsg"}};
    for (const auto& slot : cases)
    {
        SCOPED_TRACE(slot.copied);
        // Puts the selection back on the empty slot, so the click below is a first click. On a row
        // already selected it would start the typing instead of copying the label.
        m_menu.SetSelectedGame(-1);
        m_menu.GoToPage("SaveGame");
        Entry("SaveGame", slot.row).highlighted = true;
        m_menu.OnMouseReleased(0);
        Entry("SaveGame", slot.row).highlighted = false;
        EXPECT_EQ(m_menu.GetSaveName(), slot.copied);
    }

    // The last click was on the damaged row, so this save writes into its file under the copied
    // name. It is then the newest and comes first on the load page.
    m_menu.ExecuteEvent("savegame", false);
    m_menu.GoToPage("LoadGame");
    EXPECT_EQ(Texts("LoadGame"),
              (std::vector<std::string>{"Laden", "savegame7.tsg", "Turm", "savegame1.tsg"}))
        << "the save just written, readable now";
}

// A failed save used to turn the page back as if it had worked.
TEST_F(MainMenu, ASaveThatCannotBeWrittenSaysSoOnThePageThePlayerComesBackTo)
{
    Load(PAGES);
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    ASSERT_TRUE(Saves().SaveToSlot(-1, "eins"));
    // A copy, because the entry in the manager changes with the second save, and its path is
    // needed for the obstacle in both rounds.
    const SaveEntry before = Saves().GetEntries()[0];
    m_app->SetMode(TarqApp::MODE_MAINMENU);
    m_menu.CreateScene("");
    // The first click opens the closed book at the in-game main page, the page to come back to
    // after each save.
    m_menu.OnMouseReleased(0);
    m_menu.SetSelectedGame(0);
    // The failing round comes first, so the second also shows that the message goes away and that
    // the same save works once nothing blocks it.
    for (const bool blocked : {true, false})
    {
        SCOPED_TRACE(blocked ? "the write fails" : "the write works");
        // Something in the way of the temporary file the save is written to first.
        if (blocked)
            boost::filesystem::create_directory(before.file + ".tmp");
        else
            boost::filesystem::remove(before.file + ".tmp");
        m_menu.GoToPage("SaveGame");
        m_menu.ExecuteEvent("savegame", false);
        // The page turns back in both rounds; only the message tells the player which of the two
        // happened.
        EXPECT_EQ(Stack(), "MainPageIngame_left,MainPageIngame");
        EXPECT_EQ(m_menu.GetFailureMessage(),
                  blocked ? "The game could not be saved: " + before.file + " cannot be written." : "");
        // A failed write must leave the old save game in the list, so its name "eins" stays until
        // the write works.
        EXPECT_EQ(Saves().GetEntries()[0].name, blocked ? "eins" : "newgame");
    }
}

// Settings that could not be written used to turn the page back as if they had been saved.
TEST_F(MainMenu, SettingsThatCannotBeWrittenSaySoOnThePageThePlayerComesBackTo)
{
    Load(PAGES);
    m_menu.GoToPage("MainPage");
    // Blocked first, then free: the value that could not be saved is still pending in the second
    // round and must be written then.
    for (const bool blocked : {true, false})
    {
        SCOPED_TRACE(blocked ? "the write fails" : "the write works");
        // Something in the way of the temporary file the settings are written to first.
        const std::string temporary = m_game.UserFile("config.xml") + ".tmp";
        // A folder of that name cannot be opened as a file for writing, which makes the save fail
        // on purpose.
        if (blocked)
            boost::filesystem::create_directory(temporary);
        else
            boost::filesystem::remove(temporary);
        m_menu.GoToPage("Preferences");
        // Gives the configuration an unsaved change. The modified flag may go down only after a
        // write that worked.
        Config().SetValue("subtitle", "false");
        m_menu.ExecuteEvent("saveconfig", false);
        EXPECT_EQ(Stack(), "MainPage_left,MainPage");
        EXPECT_EQ(m_menu.GetFailureMessage(), blocked ? "The settings could not be saved." : "");
        EXPECT_EQ(Config().IsModified(), blocked) << "the save entry stays offered while unsaved";
    }
}

TEST_F(MainMenu, QuittingSavesTheRunningGameFirst)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    m_app->SetMode(TarqApp::MODE_MAINMENU);
    // No page is open and no save is asked for: the autosave has to come from the quit itself,
    // before the request is made.
    m_menu.ExecuteEvent("quitgame", false);
    EXPECT_TRUE(Saves().HasAutosave());
    EXPECT_TRUE(m_app->IsQuitRequested());
}

// The game used to quit when its autosave could not be written, and the play since the last save was lost
// without a word. Told, the player may save elsewhere, or quit again to leave without saving.
TEST_F(MainMenu, AQuitWhoseSaveFailsStaysAndSaysSoUntilThePlayerQuitsAgain)
{
    Load(PAGES);
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    m_app->SetMode(TarqApp::MODE_MAINMENU);
    m_menu.CreateScene("");
    m_menu.OnMouseReleased(0);
    // Asked for before the file exists, so the obstacle can be placed at the path the quit will
    // try to write.
    const std::string autosave = Saves().GetAutosaveEntry().file;
    // Something in the way of the temporary file the save is written to first.
    boost::filesystem::create_directories(autosave + ".tmp");
    // Unlike a failed save from the save page, a failed quit must leave the player on the very
    // page he was on.
    const std::string stack = Stack();

    m_menu.ExecuteEvent("quitgame", false);
    EXPECT_FALSE(m_app->IsQuitRequested());
    EXPECT_EQ(m_menu.GetFailureMessage(), "The game could not be saved: " + autosave + " cannot be written.");
    EXPECT_EQ(Stack(), stack);
    EXPECT_FALSE(Saves().HasAutosave());

    // The folder is still in the way, so this autosave cannot be written either. The second
    // request is granted all the same, or the player could not leave the program at all.
    m_menu.ExecuteEvent("quitgame", false);
    EXPECT_TRUE(m_app->IsQuitRequested()) << "the player quits knowing the game is not saved";
}

TEST(MainMenuVideoModes, ResolutionsComeFromWideModesOfMoreThan16BitColour)
{
    // Two ways of writing a mode: with a colour depth behind "@", or bare with padded numbers. 800
    // is too narrow in both lists, and the 16-bit mode of 1024 x 768 falls out because of its
    // depth.
    const std::vector<std::string> d3d = {"800 x 600 @ 32-bit colour", "1024 x 768 @ 16-bit colour",
                                          "1024 x 768 @ 32-bit colour", "1280 x 1024 @ 32-bit colour"};
    const std::vector<std::string> glx = {" 800 x  600", "1024 x  768", "1280 x 1024", "1920 x 1080"};
    // The label is the text before the depth, with inner blanks kept as in "1024 x  768". The
    // index counts within the choices that remain: 1280 x 1024 is the third mode of either list
    // but gets 1. If the current mode is empty or not among them, the index is 0.
    const struct
    {
        const char* name;
        const std::vector<std::string>& modes;
        const char* current;
        bool acceptBare;
        std::vector<std::string> labels;
        int index;
    } cases[] = {
        {"colour depths", d3d, "1280 x 1024 @ 32-bit colour", false, {"1024 x 768", "1280 x 1024"}, 1},
        {"GLX's modes without depth are left out", glx, "1280 x 1024", false, {}, 0},
        {"unless bare modes are taken",
         glx,
         "1280 x 1024",
         true,
         {"1024 x  768", "1280 x 1024", "1920 x 1080"},
         1},
        {"the depth test still holds for the others", d3d, "", true, {"1024 x 768", "1280 x 1024"}, 0},
        {"no current mode among them",
         glx,
         "640 x 480",
         true,
         {"1024 x  768", "1280 x 1024", "1920 x 1080"},
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SettingsSet set = cl_MainMenu::ResolutionSet(c.modes, c.current, c.acceptBare);
        std::vector<std::string> labels;
        for (const SettingsChoice& choice : set.choices)
            labels.push_back(choice.label);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(set.index, c.index);
        EXPECT_EQ(set.key, "resolution");
        // back() needs at least one choice, and the case of bare modes that are refused has none.
        if (!set.choices.empty())
        {
            EXPECT_EQ(set.choices.back().value, c.modes.back()) << "the value is the whole text";
        }
    }
}

TEST(MainMenuVideoModes, SmoothingOffersTheFirstFourLevels)
{
    // Five levels go in and 16 is dropped. "4" is the third of those kept, so the index is 2.
    const SettingsSet set = cl_MainMenu::SmoothingSet({"0", "2", "4", "8", "16"}, "4");
    ASSERT_EQ(set.choices.size(), 4u);
    EXPECT_EQ(set.index, 2);
    EXPECT_EQ(set.key, "FSAA");
    // The label is a key between dollar signs for the localizer. These tests run without the
    // fixture's world, so it stays unreplaced.
    EXPECT_EQ(set.choices[0].label, "$FSAA_0$") << "without localizer";
    EXPECT_EQ(set.choices[3].value, "8");
}

// A menu whose difficulty the test sets: the menu itself never sets -1.
class MenuAtDifficulty : public cl_MainMenu
{
public:
    // Sets the protected member in the constructor, since the steps of StepDifficulty only lead to
    // 0 and 1.
    explicit MenuAtDifficulty(int difficulty) { m_difficulty = difficulty; }
};

TEST_F(MainMenu, ANewGameAtDifficultyMinusOneEntersTheEasyMinigameInstead)
{
    MenuAtDifficulty menu(-1);
    m_app->SetMode(TarqApp::MODE_MAINMENU);
    // StartNewGame is not replaced in this class, so the event runs the menu's real start, which
    // must turn to the minigame before a new game is made.
    menu.ExecuteEvent("newgame", false);
    EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_EASY);
    EXPECT_EQ(Saves().GetCurrentEntry().chapter, "") << "no new game";
}

TEST_F(MainMenu, LeavingTheMenuBringsBackTheMusicOfBeforeEvenWhenItWasStillToCome)
{
    cl_SoundMixer& mixer = cl_Sound::GetInstance()->GetMixer();
    // The tower's music is asked for and waits for a fade-out.
    mixer.PlayMusic("tower", 1.0f, true, false);
    // Opening the menu remembers the music to bring back. What counts is the piece asked for last,
    // even if the mixer still waits to start it; the piece heard at this moment would be the wrong
    // one.
    m_menu.CreateScene("");
    EXPECT_EQ(m_menu.GetPreviousMusic(), "tower");
    EXPECT_EQ(mixer.GetCurrentMusicName(), cl_MainMenu::MUSIC);
    m_menu.DestroyScene();
    EXPECT_EQ(mixer.GetCurrentMusicName(), "tower");
    // A second close changes nothing.
    mixer.PlayMusic("other", 1.0f, true, false);
    // With the menu closed, the remembered "tower" must not be played again over the music chosen
    // since.
    m_menu.DestroyScene();
    EXPECT_EQ(mixer.GetCurrentMusicName(), "other");
}
} // namespace
