/*
 * Runs the main menu, a book whose pages hold text and picture entries. ParseElement fills m_pages
 * and m_settings from XML; m_pageStack names the open pages in pairs, and RenderAllPages draws
 * them onto the textures of m_book. Pointer moves light the entry under the pointer, and a click
 * passes that entry's event string to ExecuteEvent, whose handlers change pages, settings, save
 * games or the application's mode. The selected save game is held as a list index and as a file,
 * since the list can change order. Typing works through a pointer into a page's entries, so it
 * ends before a page is rebuilt.
 */
#include "gui/cl_MainMenu.h"

#include "TarqApp.h"
#include "common/OgreResources.h"
#include "common/StringHelpers.h"
#include "common/XmlNumbers.h"
#include "common/cl_Config.h"
#include "common/cl_Localizer.h"
#include "common/cl_TarqdataLoader.h"
#include "gamecomponents/cl_SaveGameManager.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/cl_TextureCanvas.h"
#include "minigames/cl_MinigameManager.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"

#include <OgreConfigOptionMap.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>
#include <OgreStringConverter.h>
#include <boost/filesystem/path.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <sstream>

const char* const cl_MainMenu::SOUND_CLICK_OK = "common\\menue_klick_ok";
const char* const cl_MainMenu::SOUND_CLICK_FAIL = "common\\menue_klick_fail";
const char* const cl_MainMenu::SOUND_PAGE_TURN = "common\\blaettern\\01";
const char* const cl_MainMenu::MUSIC = "artefaktthema";

namespace
{
// The one text that makes a flag of the data true.
const char* const TRUE_TEXT = "true";
const char* const LAST_PAGE = "last";
// Each page opens with a partner for the left side: "NewGame" puts "NewGame_left" and "NewGame" on
// the stack. A partner that the data does not define is drawn as an empty page.
const char* const LEFT_SUFFIX = "_left";
const char* const FLIP_OPENING = "blaettern_seite1";
const char* const FLIP_TURNING = "blaettern_seite2";
const int INTERFACE_CHANNEL = 3;
const float MUSIC_FADE = 1.0f;

// The rows of the generated list pages.
const float ROW_X = 0.525f;
const float ROW_Y = 0.2f;
const float ROW_STEP = 0.07f;
const float ROW_CHAR_HEIGHT = 0.06f;

// The failure message: centred on its page below the page's heading, in lines of a few words, in a red
// that stands apart from the menu's own colours.
const float MESSAGE_TOP = 0.6f;
const float MESSAGE_CHAR_HEIGHT = 0.055f;
const float MESSAGE_LINE_STEP = 0.07f;
const size_t MESSAGE_LINE_CHARACTERS = 28;
const Ogre::ColourValue MESSAGE_COLOUR(0.9f, 0.0f, 0.0f, 1.0f);

// The lowest width of a video mode that the menu offers, and how many anti-aliasing levels.
const int MIN_MODE_WIDTH = 1024;
const size_t SMOOTHING_LEVELS = 4;

// The difficulty texts by difficulty -1, 0 and 1, for the dynamic keys that begin with the prefix.
const struct
{
    const char* prefix;
    // Indexed by m_difficulty + 1, so -1 reads tokens[0] and 1 reads tokens[2]; UpdateDynamicEntry
    // checks the range first.
    const char* tokens[3];
} DIFFICULTY_TEXTS[] = {
    {"difficulty", {"_difficulty_easy", "_difficulty_normal", "_difficulty_hard"}},
    {"desc_ln1_difficulty",
     {"_difficulty_easy_desc_ln1", "_difficulty_normal_desc_ln1", "_difficulty_hard_desc_ln1"}},
    {"desc_ln2_difficulty",
     {"_difficulty_easy_desc_ln2", "_difficulty_normal_desc_ln2", "_difficulty_hard_desc_ln2"}},
};

// The arrow pictures by dynamic key: normal and under the mouse.
const struct
{
    const char* key;
    const char* normal;
    const char* selected;
} ARROWS[] = {
    {"mm_arrow_up", "mm_pfeil_rauf_normal", "mm_pfeil_rauf_selected"},
    {"mm_arrow_down", "mm_pfeil_runter_normal", "mm_pfeil_runter_selected"},
    {"mm_arrow_left", "mm_pfeil_links_normal", "mm_pfeil_links_selected"},
    {"mm_arrow_right", "mm_pfeil_rechts_normal", "mm_pfeil_rechts_selected"},
};

// The localizer's text of X, with its "$token$" references put in; X itself without localizer.
std::string LocalizedText(const std::string& text)
{
    const cl_Localizer* localizer = cl_Localizer::GetInstance();
    return localizer ? localizer->GetText(text) : text;
}

// The localizer's token X, or X itself when there is none.
std::string TokenOf(const std::string& name)
{
    const cl_Localizer* localizer = cl_Localizer::GetInstance();
    return localizer ? localizer->FindToken(name) : name;
}

// Null when no application exists or when the running one is not a TarqApp, so callers test the
// result before use.
TarqApp* MenuApplication()
{
    return dynamic_cast<TarqApp*>(BaseApplication::GetInstance());
}

void SetApplicationMode(int mode)
{
    if (TarqApp* application = MenuApplication())
        application->SetMode(mode);
}

void EndMinigame()
{
    if (cl_MinigameManager* minigames = cl_MinigameManager::GetInstance())
        minigames->StopMinigame();
}

bool GameSceneExists()
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    return scenes && scenes->HasLoadedScene();
}

// The number of UTF-8 characters of the text: its bytes that do not continue a character.
size_t CharacterCount(const std::string& text)
{
    // In UTF-8 a continuation byte has the top bits 10, so masking with 0xC0 gives 0x80 for such
    // bytes alone. "ä_" is three bytes, C3 A4 5F, and counts as two characters.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char byte) { return (byte & 0xC0) != 0x80; }));
}

// The text's first count UTF-8 characters.
std::string FirstCharacters(const std::string& text, size_t count)
{
    // Stops at the byte that starts character number count, counted from 0, so that no character
    // is cut in half. For "aäb" (61 C3 A4 62) and a count of 2 the loop stops at 62 with end at 3,
    // which gives "aä". A text with fewer characters comes back whole.
    size_t end = 0;
    for (size_t characters = 0; end < text.size(); ++end)
    {
        if ((text[end] & 0xC0) != 0x80 && characters++ == count)
            break;
    }
    return text.substr(0, end);
}

// The text in lines of at most width characters (width above 0), broken at spaces. A longer word, such as
// a file's path, starts a line and is broken after every width characters, so that no line runs off the page.
std::vector<std::string> WrapWords(const std::string& text, size_t width)
{
    // With width 5, "ab cdefghijk x" becomes "ab", "cdefg", "hijk", "x": the long word starts a
    // line and is cut after five characters, and "x" no longer fits behind "hijk", as 4 + 1 + 1 is
    // 6. Runs of blanks collapse, and a text without words gives no lines.
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    while (words >> word)
    {
        if (!lines.empty() && CharacterCount(lines.back()) + 1 + CharacterCount(word) <= width)
        {
            lines.back() += " " + word;
            continue;
        }
        // Needs width above 0: with 0 the piece would be empty, nothing would be erased and the
        // loop would not end.
        while (CharacterCount(word) > width)
        {
            lines.push_back(FirstCharacters(word, width));
            // Erases by the piece's size in bytes, since a character can take several. At least
            // one character stays for the push after the loop.
            word.erase(0, lines.back().size());
        }
        lines.push_back(word);
    }
    return lines;
}
} // namespace

// ExecuteEvent takes the first row that matches. A true row needs the whole event to be the word,
// and its handler gets an empty argument; a false row needs the event to begin with the word and
// passes on the rest. The colon keeps "newgame" and "newgame:" apart: "newgame:chapter2" misses
// the exact row and reaches OnNewGameInChapter with "chapter2".
const cl_MainMenu::EventWord cl_MainMenu::EVENT_WORDS[] = {
    {"quitgame", true, &cl_MainMenu::OnQuitGame},
    {"difficulty:", false, &cl_MainMenu::OnDifficulty},
    {"startgame", true, &cl_MainMenu::OnStartGame},
    {"newgame", true, &cl_MainMenu::OnNewGame},
    {"newgame:", false, &cl_MainMenu::OnNewGameInChapter},
    {"resumegame", true, &cl_MainMenu::OnResumeGame},
    {"back", true, &cl_MainMenu::OnBack},
    {"selectchapter:", false, &cl_MainMenu::OnSelectChapter},
    {"selectgame:", false, &cl_MainMenu::OnSelectGame},
    {"offsetgamelist:", false, &cl_MainMenu::OnOffsetGameList},
    {"loadgame", true, &cl_MainMenu::OnLoadGame},
    {"autoload", true, &cl_MainMenu::OnAutoload},
    {"savegame", true, &cl_MainMenu::OnSaveGame},
    {"page:", false, &cl_MainMenu::OnPage},
    {"saveconfig", true, &cl_MainMenu::OnSaveConfig},
    {"exitconfig", true, &cl_MainMenu::OnExitConfig},
    {"change:", false, &cl_MainMenu::OnChange},
};

cl_MainMenu::cl_MainMenu() : m_mainMenuParser("mainmenu", this) {}

cl_MainMenu::~cl_MainMenu() = default;

// ---------------------------------------------------------------------------------------------------
// The menu's data

void cl_MainMenu::ParseElement(const TiXmlElement* element, const std::string&, bool skip)
{
    if (skip || !element)
        return;
    // A page read again replaces the entry being typed into.
    EndTextEntry();
    const struct
    {
        const char* name;
        Ogre::ColourValue cl_MainMenu::*colour;
    } colours[] = {
        {"fontcolor", &cl_MainMenu::m_fontColour},
        {"highlightfontcolor", &cl_MainMenu::m_highlightFontColour},
        {"selectedfontcolor", &cl_MainMenu::m_selectedFontColour},
        {"inactivefontcolor", &cl_MainMenu::m_inactiveFontColour},
    };
    for (const auto& colour : colours)
    {
        if (const TiXmlElement* child = element->FirstChildElement(colour.name))
            this->*colour.colour =
                Ogre::StringConverter::parseColourValue(child->GetText() ? child->GetText() : "");
    }
    for (const TiXmlElement* settings = element->FirstChildElement("settings"); settings;
         settings = settings->NextSiblingElement("settings"))
    {
        for (const TiXmlElement* set = settings->FirstChildElement("set"); set;
             set = set->NextSiblingElement("set"))
            ParseSet(*set);
    }
    for (const TiXmlElement* page = element->FirstChildElement("page"); page;
         page = page->NextSiblingElement("page"))
        ParsePage(*page);
}

void cl_MainMenu::UnloadGroup(const std::string&) {}

void cl_MainMenu::ParseSet(const TiXmlElement& element)
{
    SettingsSet set;
    set.key = TextAttribute(element, "preference", "");
    for (const TiXmlElement* value = element.FirstChildElement("value"); value;
         value = value->NextSiblingElement("value"))
    {
        set.choices.push_back(SettingsChoice{LocalizedText(value->GetText() ? value->GetText() : ""),
                                             TextAttribute(*value, "preferencevalue", "")});
    }
    const cl_Config* config = cl_Config::GetInstance();
    const std::string current = config && !set.key.empty() ? config->GetValue(set.key) : std::string();
    if (!current.empty())
        set.index = std::max(set.FindLastChoice(current), 0);
    // A set read again under the same name replaces the earlier one, choices and index included.
    // "current:" and "change:" look a set up by this name, while the config uses the set's key.
    m_settings[TextAttribute(element, "name", "")] = set;
}

void cl_MainMenu::ParsePage(const TiXmlElement& element)
{
    Page entries;
    for (const TiXmlElement* child = element.FirstChildElement("entry"); child;
         child = child->NextSiblingElement("entry"))
    {
        MenuEntry entry;
        entry.item.text = LocalizedText(child->GetText() ? child->GetText() : "");
        // For a dynamic entry the text of the data is a key. UpdateDynamicEntry replaces the text
        // shown when the page is drawn, so the key is kept apart from it.
        if (TextAttribute(*child, "isDynamic", "") == TRUE_TEXT)
            entry.dynamicKey = LocalizedText(entry.item.text);
        entry.editable = TextAttribute(*child, "isEditable", "") == TRUE_TEXT;
        entry.item.x = NumberAttribute(*child, "left", 0.0f);
        entry.item.y = NumberAttribute(*child, "top", 0.0f);
        entry.item.width = NumberAttribute(*child, "width", 0.0f);
        entry.item.height = NumberAttribute(*child, "height", 0.0f);
        entry.event = TextAttribute(*child, "event", "");
        const std::string align = TextAttribute(*child, "align", "");
        entry.item.alignment = align == "center"  ? cl_CanvasItem::ALIGN_CENTRE
                               : align == "right" ? cl_CanvasItem::ALIGN_RIGHT
                                                  : cl_CanvasItem::ALIGN_LEFT;
        entry.item.charHeight = NumberAttribute(*child, "fontsize", 0.1f);
        entry.item.isImage = TextAttribute(*child, "isImage", "") == TRUE_TEXT;
        entries.push_back(entry);
    }
    // Replaces all entries of a page with the same id, after which pointers to its former entries
    // must not be used.
    m_pages[TextAttribute(element, "id", "")] = entries;
}

cl_MainMenu::Page* cl_MainMenu::FindPage(const std::string& id)
{
    const auto found = m_pages.find(id);
    return found == m_pages.end() ? nullptr : &found->second;
}

// ---------------------------------------------------------------------------------------------------
// Pages

void cl_MainMenu::GoToPage(const std::string& name)
{
    FindSelectedGameAgain();
    // The player has read the message and moves on.
    ClearFailureMessage();
    PlayInterfaceSound(SOUND_PAGE_TURN);
    bool forward = true;
    const char* flip = FLIP_TURNING;
    if (name == LAST_PAGE)
    {
        // A pair is one opened spread, so going back drops two names, and the first pair stays:
        // "MainPage_left", "MainPage", "Preferences_left", "Preferences" shrinks to the first two,
        // and a further step back changes no page.
        if (m_pageStack.size() <= 2)
            return;
        m_pageStack.resize(m_pageStack.size() - 2);
        forward = false;
    }
    else
    {
        const std::string page = name == "MainPage" && GameSceneExists() ? "MainPageIngame" : name;
        if (std::find(m_pageStack.begin(), m_pageStack.end(), page) != m_pageStack.end())
            return;
        m_pageStack.push_back(page + LEFT_SUFFIX);
        m_pageStack.push_back(page);
        // The book has PAGE_POSITIONS places. When a new pair exceeds them, the oldest names go
        // from the front and the others move to lower positions, so steps back end at the oldest
        // pair still held.
        while (m_pageStack.size() > MenuBook::PAGE_POSITIONS)
            m_pageStack.erase(m_pageStack.begin());
        if (m_pageStack.size() < MenuBook::PAGE_POSITIONS)
            flip = FLIP_OPENING;
    }
    // The pages moved under the pointer: what it was over is no longer there, and a page left lit by
    // its last click would take the next click before a move finds what is under the pointer now.
    for (auto& page : m_pages)
        for (MenuEntry& entry : page.second)
            entry.highlighted = false;
    // Lists and settings are read afresh when their page is opened, before it is drawn. A step
    // back arrives here with the name "last" and keeps the rows that were built before.
    if (name == "Preferences")
        ReadPreferences();
    else if (name == "SaveGame")
        BuildSaveGamePage("SaveGame", true);
    else if (name == "LoadGame")
    {
        SelectFirstSaveGameWhenNone();
        BuildSaveGamePage("LoadGame", false);
    }
    else if (name == "NewGame")
        BuildNewGamePage();
    RenderAllPages();
    m_book.StartFlip(flip, forward);
}

// Without a scene manager the entries still get their selection, text and colour; only the drawing
// is left out.
void cl_MainMenu::RenderPage(Page& entries, int position)
{
    Ogre::SceneManager* sceneManager = m_book.GetSceneManager();
    cl_TextureCanvas canvas;
    if (sceneManager)
    {
        canvas.Create(m_book.GetPageTexture(position), sceneManager);
        canvas.Clear();
    }
    for (MenuEntry& entry : entries)
    {
        // A list row shows its save game's or chapter's name as it stands, also one that reads like a
        // dynamic key, and the entry being typed into shows what is typed; only their selection follows
        // the menu.
        if (entry.generated || &entry == m_editEntry)
            UpdateSelection(entry);
        else if (!entry.dynamicKey.empty())
            UpdateDynamicEntry(entry);
        entry.item.colour = EntryColour(entry);
        if (!sceneManager)
            continue;
        if (entry.item.isImage)
            canvas.DrawImage(entry.item);
        else
            canvas.DrawText(entry.item);
    }
    // The stack ends with the open pair, so its last name but one is the left page, where the
    // message is drawn. An empty stack gives -2, which matches no position.
    if (sceneManager && position == static_cast<int>(m_pageStack.size()) - 2)
        DrawFailureMessage(canvas);
    canvas.EndFrame();
}

// Draws nothing for an empty message, since WrapWords then gives no lines. The first line stands
// at 0.6 and each further one 0.07 lower, so the third is at 0.74.
void cl_MainMenu::DrawFailureMessage(cl_TextureCanvas& canvas) const
{
    cl_CanvasItem line;
    line.x = 0.5f;
    line.y = MESSAGE_TOP;
    line.charHeight = MESSAGE_CHAR_HEIGHT;
    line.alignment = cl_CanvasItem::ALIGN_CENTRE;
    line.colour = MESSAGE_COLOUR;
    for (const std::string& text : WrapWords(m_failureMessage, MESSAGE_LINE_CHARACTERS))
    {
        line.text = text;
        canvas.DrawText(line);
        line.y += MESSAGE_LINE_STEP;
    }
}

void cl_MainMenu::RenderAllPages()
{
    // Used for positions without a page: drawing it clears the texture, so that a page closed
    // before does not stay visible there.
    Page empty;
    for (int position = 0; position < MenuBook::PAGE_POSITIONS; ++position)
    {
        Page* page = static_cast<size_t>(position) < m_pageStack.size()
                         ? FindPage(m_pageStack[static_cast<size_t>(position)])
                         : nullptr;
        RenderPage(page ? *page : empty, position);
    }
}

const Ogre::ColourValue& cl_MainMenu::EntryColour(const MenuEntry& entry) const
{
    if (entry.inactive)
        return m_inactiveFontColour;
    if (entry.highlighted)
        return m_highlightFontColour;
    if (entry.selected)
        return m_selectedFontColour;
    return m_fontColour;
}

void cl_MainMenu::ReadPreferences()
{
    const cl_Config* config = cl_Config::GetInstance();
    if (!config)
        return;
    for (auto& entry : m_settings)
    {
        SettingsSet& set = entry.second;
        const std::string value = config->GetValue(set.key);
        // A setting without value, or with one no choice holds, shows the choice of the start: a choice
        // dropped unsaved ("exitconfig") must not stay on the page as if it were in force.
        const int found = value.empty() ? -1 : set.FindLastChoice(value);
        set.index = found >= 0 ? found : set.unsetIndex;
    }
}

// ---------------------------------------------------------------------------------------------------
// Dynamic entries and list pages

void cl_MainMenu::UpdateDynamicEntry(MenuEntry& entry)
{
    // Turns the entry's key into the text or picture name to show now. It runs whenever the page
    // is drawn, so a change of difficulty, settings, selection or config needs only a redraw to
    // appear. A key that matches no branch leaves the text as it is.
    const std::string& key = entry.dynamicKey;
    const SaveEntry* save = SelectedSaveGame();
    // The save game's details show nothing while the selection names no save game (the empty slot, or
    // none at all): neither an earlier save's details nor the entry's key, a picture nobody has.
    const auto saveDetail = [&](const auto& detail)
    { entry.item.text = save ? detail(*save) : std::string(); };
    const auto difficulty = std::find_if(std::begin(DIFFICULTY_TEXTS), std::end(DIFFICULTY_TEXTS),
                                         [&](const auto& texts) { return StartsWith(key, texts.prefix); });
    const auto arrow = std::find_if(std::begin(ARROWS), std::end(ARROWS),
                                    [&](const auto& candidate) { return key == candidate.key; });
    if (difficulty != std::end(DIFFICULTY_TEXTS))
    {
        if (m_difficulty >= -1 && m_difficulty <= 1)
            entry.item.text = TokenOf(difficulty->tokens[m_difficulty + 1]);
    }
    else if (StartsWith(key, "current:"))
    {
        const auto set = m_settings.find(key.substr(std::strlen("current:")));
        // A set without choices (no video mode the render system offers fits) has no label to show.
        if (set != m_settings.end())
            entry.item.text =
                set->second.index >= 0 && static_cast<size_t>(set->second.index) < set->second.choices.size()
                    ? set->second.choices[static_cast<size_t>(set->second.index)].label
                    : std::string();
    }
    else if (key == "sg_chapter_title")
    {
        saveDetail(
            [](const SaveEntry& game)
            {
                const cl_TarqdataLoader* loader = cl_TarqdataLoader::GetInstance();
                const cl_Chapter chapter = loader ? loader->GetChapter(game.chapter) : cl_Chapter();
                return TokenOf(chapter.m_title) + " - " + TokenOf(chapter.m_subtitle);
            });
    }
    else if (key == "sg_title")
    {
        saveDetail([](const SaveEntry& game) { return RowName(game); });
    }
    else if (key == "sg_illu")
    {
        saveDetail([](const SaveEntry& game) { return "chapter_illu_" + game.chapter; });
    }
    else if (key == "sg_datetime")
    {
        saveDetail(
            [](const SaveEntry& game)
            {
                const cl_Localizer* localizer = cl_Localizer::GetInstance();
                return game.date.time == 0 || !localizer ? std::string()
                                                         : localizer->FormatDateTime(game.date);
            });
    }
    else if (key == "sg_played")
    {
        saveDetail(
            [](const SaveEntry& game)
            {
                const cl_Localizer* localizer = cl_Localizer::GetInstance();
                return localizer ? localizer->FormatDuration(game.played) : std::string();
            });
    }
    else if (key == "sg_quickload")
    {
        const cl_SaveGameManager* saves = SaveGames();
        // FindClickTarget passes over inactive entries and EntryColour gives them their own
        // colour, so this flag both shows and blocks the choice. It is worked out again whenever
        // the entry is drawn.
        entry.inactive = !saves || !saves->HasAutosave();
        entry.item.text = LocalizedText("$_resume_game$");
    }
    else if (key == "pref_save")
    {
        const cl_Config* config = cl_Config::GetInstance();
        entry.inactive = !config || !config->IsModified();
        entry.item.text = LocalizedText("$_save_preferences$");
    }
    else if (key == "sg_load_game")
    {
        const cl_SaveGameManager* saves = SaveGames();
        entry.inactive = !saves || saves->GetEntries().empty();
        entry.item.text = LocalizedText("$_load_game$");
    }
    else if (arrow != std::end(ARROWS))
    {
        entry.item.text = entry.highlighted ? arrow->selected : arrow->normal;
    }
    UpdateSelection(entry);
}

// The flag is derived from m_chapter and m_selectedGame at each drawing, so a handler changes only
// those and redraws, without clearing the row selected before. Entries whose event selects neither
// a chapter nor a save game keep their flag.
void cl_MainMenu::UpdateSelection(MenuEntry& entry) const
{
    if (StartsWith(entry.event, "selectchapter:"))
    {
        entry.selected = entry.event.substr(std::strlen("selectchapter:")) == m_chapter;
        return;
    }
    int number = 0;
    if (RowSaveGame(entry, number))
        entry.selected = number == m_selectedGame;
}

// The number is set only when the result is true: "selectgame:3" gives 3, the empty slot's
// "selectgame:-1" gives -1, and other events give false.
bool cl_MainMenu::RowSaveGame(const MenuEntry& entry, int& number)
{
    return StartsWith(entry.event, "selectgame:") &&
           ReadSelection(entry.event.substr(std::strlen("selectgame:")), number);
}

// Null covers the empty slot's -1, an index past the list and a missing save game manager. The
// pointer leads into the manager's list, so use it before a call that may list the save games
// anew.
const SaveEntry* cl_MainMenu::SelectedSaveGame() const
{
    const cl_SaveGameManager* saves = SaveGames();
    if (!saves || m_selectedGame < 0 || static_cast<size_t>(m_selectedGame) >= saves->GetEntries().size())
        return nullptr;
    return &saves->GetEntries()[static_cast<size_t>(m_selectedGame)];
}

bool cl_MainMenu::ReadSelection(const std::string& argument, int& number)
{
    int read = 0;
    // A result of 0 counts only when the text is "0" itself, so a text such as "00" is refused. On
    // refusal the caller's number keeps its value.
    if (!ReadInteger(argument, read) || (read == 0 && argument != "0"))
        return false;
    number = read;
    return true;
}

std::string cl_MainMenu::RowText(const SaveEntry& entry)
{
    // A date of 0 marks a save game whose header could not be read. RowName then gives the file's
    // name, so the row of a file "x.sav" reads "x.sav (damaged)".
    return entry.date.time == 0 ? RowName(entry) + " (damaged)" : RowName(entry);
}

std::string cl_MainMenu::RowName(const SaveEntry& entry)
{
    // A row without text cannot be pointed at: a file the scan could not read has no header, and a name of
    // blanks alone is read back empty.
    if (entry.date.time == 0 || entry.name.find_first_not_of(" \t\r\n") == std::string::npos)
        return boost::filesystem::path(entry.file).filename().string();
    return entry.name;
}

// The name a save into this slot starts out with. A listed save game gives its own name, without
// the " (damaged)" that its row may show; the empty slot, numbered -1, gives its displayed text.
std::string cl_MainMenu::SlotName(const MenuEntry& slot) const
{
    const cl_SaveGameManager* saves = SaveGames();
    int number = -1;
    if (!saves || !RowSaveGame(slot, number) || number < 0 ||
        static_cast<size_t>(number) >= saves->GetEntries().size())
        return slot.item.text;
    return RowName(saves->GetEntries()[static_cast<size_t>(number)]);
}

// Marks the entry as generated, the flag by which RemoveGeneratedEntries finds it again. Rows
// count from 0 at the top of the visible list: row 3 stands at 0.2 + 3 * 0.07 = 0.41.
MenuEntry cl_MainMenu::ListRow(const std::string& text, const std::string& event, int row, bool editable)
{
    MenuEntry entry;
    entry.item.text = text;
    entry.event = event;
    entry.editable = editable;
    entry.generated = true;
    entry.item.x = ROW_X;
    entry.item.y = ROW_Y + ROW_STEP * static_cast<float>(row);
    entry.item.charHeight = ROW_CHAR_HEIGHT;
    entry.item.alignment = cl_CanvasItem::ALIGN_CENTRE;
    return entry;
}

void cl_MainMenu::RemoveGeneratedEntries(const std::string& pageId)
{
    // The rows go, and the entry being typed into may be one of them or move with them.
    EndTextEntry();
    Page& page = m_pages[pageId];
    page.erase(
        std::remove_if(page.begin(), page.end(), [](const MenuEntry& entry) { return entry.generated; }),
        page.end());
}

void cl_MainMenu::BuildSaveGamePage(const std::string& pageId, bool withEmptySlot)
{
    RemoveGeneratedEntries(pageId);
    const cl_SaveGameManager* saves = SaveGames();
    const int count = saves ? static_cast<int>(saves->GetEntries().size()) : 0;
    // Keeps the offset between 0 and the last save game: with five save games, 7 becomes 4. The
    // outer max is for an empty list, where count - 1 is -1 and the offset must still be 0.
    m_gameListOffset = std::max(std::min(std::max(m_gameListOffset, 0), count - 1), 0);
    Page& page = m_pages[pageId];
    // The empty slot takes place 0, so place i shows save game i - 1 and the list is one longer:
    // three save games fill places 0 to 3. Without a manager count is 0, and the loop then reaches
    // no line that uses saves.
    const int end = withEmptySlot ? count + 1 : count;
    for (int i = m_gameListOffset; i < end && i - m_gameListOffset < m_slotsPerPage; ++i)
    {
        const int row = i - m_gameListOffset;
        if (!withEmptySlot)
            page.push_back(ListRow(RowText(saves->GetEntries()[static_cast<size_t>(i)]),
                                   "selectgame:" + std::to_string(i), row, false));
        else if (i == 0)
            page.push_back(ListRow(LocalizedText("$_empty_slot$"), "selectgame:-1", row, true));
        else
            page.push_back(ListRow(RowText(saves->GetEntries()[static_cast<size_t>(i - 1)]),
                                   "selectgame:" + std::to_string(i - 1), row, true));
    }
}

void cl_MainMenu::BuildNewGamePage()
{
    FillNewGamePage("selectchapter:");
}

void cl_MainMenu::FillNewGamePage(const std::string& eventWord)
{
    RemoveGeneratedEntries("NewGame");
    std::vector<UnlockedChapter> chapters;
    if (const cl_SaveGameManager* saves = SaveGames())
        saves->GetUnlockedChapters(chapters);
    Page& page = m_pages["NewGame"];
    int row = 0;
    for (const UnlockedChapter& chapter : chapters)
        page.push_back(ListRow(chapter.title, eventWord + chapter.chapterId, row++, false));
}

void cl_MainMenu::BuildVideoOptions()
{
    AddVideoOptions(false);
}

// Without a render system the settings stay untouched. An option that the render system does not
// have gives a set without choices, which "current:" shows as blank and "change:" passes over.
void cl_MainMenu::AddVideoOptions(bool acceptBareModes)
{
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    Ogre::RenderSystem* renderSystem = root ? root->getRenderSystem() : nullptr;
    if (!renderSystem)
        return;
    const Ogre::ConfigOptionMap& options = renderSystem->getConfigOptions();
    const auto option = [&](const char* name)
    {
        const auto found = options.find(name);
        return found == options.end() ? Ogre::ConfigOption() : found->second;
    };
    const Ogre::ConfigOption modes = option("Video Mode");
    m_settings["_resolution"] = ResolutionSet(modes.possibleValues, modes.currentValue, acceptBareModes);
    const Ogre::ConfigOption smoothing = option("FSAA");
    m_settings["_smooth"] = SmoothingSet(smoothing.possibleValues, smoothing.currentValue);
}

// From "1280 x 720 @ 32-bit colour" the label is "1280 x 720", the depth "32-bit colour" and the
// width 1280, which passes the lower limit of 1024. The whole string stays as the choice's value,
// because the render system lists the mode in that form.
SettingsSet cl_MainMenu::ResolutionSet(const std::vector<std::string>& modes, const std::string& current,
                                       bool acceptBare)
{
    SettingsSet set;
    set.key = "resolution";
    for (const std::string& value : modes)
    {
        std::string depth;
        std::string mode = SplitAtFirst(value, " @ ", depth);
        // A value whose split gives no mode is taken whole if acceptBare is set. Otherwise the
        // mode stays empty, the width stays below the limit and the value is skipped.
        if (mode.empty() && acceptBare)
            mode = value;
        else if (StartsWith(depth, "16-bit"))
            continue;
        std::string height;
        int width = 0;
        if (!ReadInteger(SplitAtFirst(mode, " x ", height), width) || width < MIN_MODE_WIDTH)
            continue;
        // Takes the place in choices before the push, not the place in modes, which skipped modes
        // would shift. unsetIndex keeps the mode now in force for ReadPreferences to fall back to.
        if (value == current)
            set.index = set.unsetIndex = static_cast<int>(set.choices.size());
        set.choices.push_back(SettingsChoice{mode, value});
    }
    return set;
}

SettingsSet cl_MainMenu::SmoothingSet(const std::vector<std::string>& levels, const std::string& current)
{
    SettingsSet set;
    set.key = "FSAA";
    // This loop skips nothing, so the position in levels is also the index in choices. A current
    // level beyond the first four leaves the index at its default.
    for (size_t position = 0; position < levels.size() && position < SMOOTHING_LEVELS; ++position)
    {
        if (levels[position] == current)
            set.index = set.unsetIndex = static_cast<int>(position);
        set.choices.push_back(
            SettingsChoice{LocalizedText("$FSAA_" + levels[position] + "$"), levels[position]});
    }
    return set;
}

// ---------------------------------------------------------------------------------------------------
// Events

void cl_MainMenu::ExecuteEvent(const std::string& event, bool reverse)
{
    FindSelectedGameAgain();
    for (const EventWord& row : EVENT_WORDS)
    {
        if (row.exact ? event == row.word : StartsWith(event, row.word))
        {
            (this->*row.run)(row.exact ? std::string() : event.substr(std::strlen(row.word)), reverse);
            return;
        }
    }
}

void cl_MainMenu::OnQuitGame(const std::string&, bool)
{
    cl_SaveGameManager* saves = SaveGames();
    // The play since the last save would be lost unseen: the player is told and stays. Quitting again while
    // told leaves without saving.
    if (saves && !m_quitSaveFailed && !saves->Autosave() && !saves->GetFailure().empty())
    {
        // SayOnOpenPage clears m_quitSaveFailed, so the flag is set after it. A page change or
        // another message clears it again, and the next quit then tries to save once more.
        SayOnOpenPage(saves->GetFailure());
        m_quitSaveFailed = true;
        return;
    }
    // In the log file whatever its level: a game that ends should say why.
    WriteToOgreLog("Quit from the main menu");
    if (TarqApp* application = MenuApplication())
        application->RequestQuit();
}

void cl_MainMenu::OnDifficulty(const std::string& argument, bool)
{
    StepDifficulty(argument);
    RenderAllPages();
}

void cl_MainMenu::OnStartGame(const std::string&, bool)
{
    StartNewGame(m_chapter);
}

void cl_MainMenu::OnNewGame(const std::string&, bool)
{
    StartNewGame("chapter1");
}

void cl_MainMenu::OnNewGameInChapter(const std::string& argument, bool)
{
    StartNewGame(argument);
}

void cl_MainMenu::OnResumeGame(const std::string&, bool)
{
    SetApplicationMode(TarqApp::MODE_INGAME);
}

void cl_MainMenu::OnBack(const std::string&, bool)
{
    GoToPage(LAST_PAGE);
}

void cl_MainMenu::OnSelectChapter(const std::string& argument, bool)
{
    m_chapter = argument;
    RenderAllPages();
}

void cl_MainMenu::OnSelectGame(const std::string& argument, bool)
{
    // An argument that is no number leaves the earlier selection. The file is kept beside the
    // index so that FindSelectedGameAgain can follow the save game when the list changes; for the
    // empty slot it is empty.
    ReadSelection(argument, m_selectedGame);
    const SaveEntry* save = SelectedSaveGame();
    m_selectedFile = save ? save->file : std::string();
    RenderAllPages();
}

void cl_MainMenu::OnOffsetGameList(const std::string& argument, bool)
{
    int step = 0;
    if (ReadSelection(argument, step))
    {
        // The pages clamp the offset; the sum must not overflow on the way.
        const long long offset = static_cast<long long>(m_gameListOffset) + step;
        m_gameListOffset =
            static_cast<int>(std::max<long long>(std::min<long long>(offset, INT_MAX), INT_MIN));
    }
    // Both lists share one offset, so both are rebuilt, whichever is open.
    BuildSaveGamePage("SaveGame", true);
    BuildSaveGamePage("LoadGame", false);
    RenderAllPages();
}

void cl_MainMenu::OnLoadGame(const std::string&, bool)
{
    LoadSelectedGame(m_selectedGame);
}

void cl_MainMenu::OnAutoload(const std::string&, bool)
{
    // The menu closes before the load, which also asks for the earlier music and gives back the
    // camera. If the load fails, ReturnAfterFailure sets the menu up again.
    DestroyScene();
    cl_SaveGameManager* saves = SaveGames();
    if (saves && !saves->LoadAutosave())
        ReturnAfterFailure(saves->GetFailure());
}

void cl_MainMenu::OnSaveGame(const std::string&, bool)
{
    SaveToSelectedSlot(m_selectedGame);
}

void cl_MainMenu::OnPage(const std::string& argument, bool)
{
    GoToPage(argument);
}

void cl_MainMenu::OnSaveConfig(const std::string&, bool)
{
    cl_Config* config = cl_Config::GetInstance();
    // A missing config counts as saved, since there is no failure to report. The message below has
    // to follow GoToPage, which clears messages.
    const bool saved = !config || config->Save();
    GoToPage(LAST_PAGE);
    // Settings that were not written are gone at the next start: the player must not take them as kept.
    if (!saved)
        SayOnOpenPage("The settings could not be saved.");
}

void cl_MainMenu::OnExitConfig(const std::string&, bool)
{
    // The sets in m_settings still hold the dropped choices after this; ReadPreferences corrects
    // them when the preferences page is next opened.
    if (cl_Config* config = cl_Config::GetInstance())
        config->Load("");
    GoToPage(LAST_PAGE);
}

void cl_MainMenu::OnChange(const std::string& argument, bool reverse)
{
    const auto found = m_settings.find(argument);
    // A set without choices has nothing to step to.
    if (found == m_settings.end() || found->second.choices.empty())
        return;
    SettingsSet& set = found->second;
    const int count = static_cast<int>(set.choices.size());
    // Steps round in a circle: of three choices, 2 goes to 0 forward and 0 goes to 2 in reverse,
    // which a right click asks for.
    if (!reverse)
        set.index = set.index + 1 >= count ? 0 : set.index + 1;
    else
        set.index = set.index - 1 < 0 ? count - 1 : set.index - 1;
    if (cl_Config* config = cl_Config::GetInstance())
        config->SetValue(set.key, set.choices[static_cast<size_t>(set.index)].value);
    RenderAllPages();
}

// Steps between 0 and 1: from 1, "next" reaches 2 and wraps to 0; from 0, any other direction
// reaches -1 and wraps to 1. A step therefore never ends at -1.
void cl_MainMenu::StepDifficulty(const std::string& direction)
{
    m_difficulty += direction == "next" ? 1 : -1;
    if (m_difficulty > 1)
        m_difficulty = 0;
    else if (m_difficulty < 0)
        m_difficulty = 1;
}

void cl_MainMenu::StartNewGame(const std::string& chapter)
{
    if (m_difficulty == -1)
        SetApplicationMode(TarqApp::MODE_EASY);
    else
        BeginNewGame(chapter, m_difficulty);
}

void cl_MainMenu::BeginNewGame(const std::string& chapter, int difficulty)
{
    SetApplicationMode(TarqApp::MODE_INGAME);
    EndMinigame();
    cl_SaveGameManager* saves = SaveGames();
    if (saves && !saves->NewGame(chapter, difficulty))
        ReturnAfterFailure(saves->GetFailure());
}

void cl_MainMenu::LoadSelectedGame(int index)
{
    cl_SaveGameManager* saves = SaveGames();
    // Without a save game to load, entering the game would show no game at all.
    if (!saves || index < 0 || static_cast<size_t>(index) >= saves->GetEntries().size())
        return;
    SetApplicationMode(TarqApp::MODE_INGAME);
    EndMinigame();
    // A copy: loading lists the save games anew.
    const SaveEntry entry = saves->GetEntries()[static_cast<size_t>(index)];
    if (!saves->LoadEntry(entry))
        ReturnAfterFailure(saves->GetFailure());
}

void cl_MainMenu::SaveToSelectedSlot(int index)
{
    if (m_saveName.empty())
        m_saveName = "newgame";
    cl_SaveGameManager* saves = SaveGames();
    // The result can be false only with a manager at hand, which is why the last line may use
    // saves without a test.
    const bool saved = !saves || saves->SaveToSlot(index, m_saveName);
    // The save game written moves to the top of the list: the selection goes with it, so that saving again
    // does not write over the save game that took its place.
    if (saved && saves && index >= 0)
    {
        m_selectedFile = saves->GetCurrentEntry().file;
        FindSelectedGameAgain();
    }
    GoToPage(LAST_PAGE);
    // A save that failed must not look like one that worked: the page the player comes back to says so.
    if (!saved)
        SayOnOpenPage(saves->GetFailure());
}

// Looks for m_selectedFile in the list and sets m_selectedGame to its present row: a file that
// moved from row 3 to row 0 gives 0. With no file remembered, as for the empty slot, the index
// stays.
void cl_MainMenu::FindSelectedGameAgain()
{
    const cl_SaveGameManager* saves = SaveGames();
    if (!saves || m_selectedFile.empty())
        return;
    const std::vector<SaveEntry>& entries = saves->GetEntries();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [this](const SaveEntry& entry) { return entry.file == m_selectedFile; });
    if (found != entries.end())
    {
        m_selectedGame = static_cast<int>(found - entries.begin());
        return;
    }
    // Gone: a save then goes into a new file rather than into whatever took the row.
    m_selectedGame = -1;
    m_selectedFile.clear();
}

// After the empty slot was picked on the save page, no save game is selected; the load page then
// starts with the first row instead.
void cl_MainMenu::SelectFirstSaveGameWhenNone()
{
    const cl_SaveGameManager* saves = SaveGames();
    if (SelectedSaveGame() || !saves || saves->GetEntries().empty())
        return;
    m_selectedFile = saves->GetEntries().front().file;
    m_selectedGame = 0;
}

cl_SaveGameManager* cl_MainMenu::SaveGames() const
{
    TarqApp* application = MenuApplication();
    return application ? &application->GetSaveGameManager() : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Input and typing

void cl_MainMenu::OnMouseReleased(int button)
{
    // Ends typing first, so that a click on the save entry finds the typed name in m_saveName.
    // Done later, it would overwrite the name that a newly picked slot stores there below.
    EndTextEntry();
    if (m_pageStack.empty())
    {
        // An empty stack means that no page is open yet: the first click, wherever it lands, opens
        // the main page.
        GoToPage("MainPage");
        m_book.StartZoom(1.0f);
        return;
    }
    MenuEntry* target = FindClickTarget();
    if (!target)
    {
        PlayInterfaceSound(SOUND_CLICK_FAIL);
        return;
    }
    if (target->editable)
    {
        // The first click on a slot takes its name and selects it through its event; a click on
        // the slot already selected starts typing a new name.
        if (target->selected)
            BeginTextEntry(*target, "");
        else
            m_saveName = SlotName(*target);
    }
    PlayInterfaceSound(SOUND_CLICK_OK);
    // A copy: the event may rebuild the page the entry belongs to.
    const std::string event = target->event;
    ExecuteEvent(event, button == RIGHT_BUTTON);
}

MenuEntry* cl_MainMenu::FindClickTarget()
{
    // Goes by the lit entry, not by coordinates. GoToPage puts out the lights when pages change,
    // so a click finds nothing until OnMouseMoved has lit an entry again.
    for (const std::string& id : m_pageStack)
    {
        Page* page = FindPage(id);
        if (!page)
            continue;
        for (MenuEntry& entry : *page)
        {
            if (entry.highlighted && !entry.inactive)
                return &entry;
        }
    }
    return nullptr;
}

void cl_MainMenu::OnMouseMoved(float x, float y, float wheel)
{
    if (!m_active)
        return;
    // The wheel comes before the search below: its event rebuilds the list pages, and a hit found
    // earlier would point at entries that are gone.
    if (wheel > 0.0f)
        ExecuteEvent("offsetgamelist:-1", false);
    else if (wheel < 0.0f)
        ExecuteEvent("offsetgamelist:1", false);

    Ogre::Vector2 uv;
    const int position = m_book.Pick(x, y, uv);
    const MenuEntry* hit = nullptr;
    if (position >= 0 && static_cast<size_t>(position) < m_pageStack.size())
    {
        if (const Page* page = FindPage(m_pageStack[static_cast<size_t>(position)]))
        {
            // Of overlapping entries the last one wins, apart from the case below. The edges
            // themselves do not count, so an entry without width or height is never hit.
            for (const MenuEntry& entry : *page)
            {
                const cl_CanvasItem& item = entry.item;
                const float left = item.Left(item.width);
                // A long list row reaches over the arrows and buttons of the page; these keep the pointer.
                const bool under = hit && !hit->generated && !hit->event.empty() && entry.generated;
                if (!under && left < uv.x && uv.x < left + item.width && item.y < uv.y &&
                    uv.y < item.y + item.height)
                    hit = &entry;
            }
        }
    }
    Highlight(hit);
}

void cl_MainMenu::Highlight(const MenuEntry* hit)
{
    for (size_t position = 0; position < m_pageStack.size(); ++position)
    {
        Page* page = FindPage(m_pageStack[position]);
        if (!page)
            continue;
        bool changed = false;
        for (MenuEntry& entry : *page)
        {
            // An entry without an event is not lit and so cannot be clicked. A null hit puts out
            // whatever was lit.
            const bool highlighted = &entry == hit && !entry.event.empty();
            changed |= entry.highlighted != highlighted;
            entry.highlighted = highlighted;
        }
        if (changed)
            RenderPage(*page, static_cast<int>(position));
    }
}

// While m_editing is set, the entry's text ends with "_", which marks where typing goes on;
// AddText, OnKeyPressed and EndTextEntry rely on that last byte. The row's own text waits in
// m_editBackup. m_editEntry points into the page's entries, so code that adds, removes or replaces
// entries there must call EndTextEntry first.
void cl_MainMenu::BeginTextEntry(MenuEntry& entry, const std::string& initial)
{
    if (m_editing)
        return;
    m_editBackup = entry.item.text;
    entry.item.text = initial + "_";
    m_editEntry = &entry;
    m_editing = true;
}

void cl_MainMenu::AddText(const std::string& text)
{
    if (m_editing && m_editEntry->item.text.size() < MAX_ENTRY_BYTES)
    {
        std::string& typed = m_editEntry->item.text;
        // Inserts before the closing "_": "ab_" and "c" give "abc_".
        typed.insert(typed.size() - 1, text);
    }
    RenderAllPages();
}

void cl_MainMenu::OnKeyPressed(int key)
{
    if (!m_editing)
        return;
    std::string& typed = m_editEntry->item.text;
    const size_t characters = CharacterCount(typed);
    // Drops the "_" and the character before it, then puts "_" back: "abc_" has four characters,
    // of which two stay, giving "ab_". With "_" alone there is nothing to erase, and characters -
    // 2 would wrap below zero.
    if (key == KEY_BACKSPACE && characters > 1)
        typed = FirstCharacters(typed, characters - 2) + "_";
    RenderAllPages();
}

void cl_MainMenu::EndTextEntry()
{
    if (!m_editing)
        return;
    const std::string& typed = m_editEntry->item.text;
    // Takes the typed name without its "_" before the next line overwrites the text that typed
    // refers to.
    m_saveName = typed.empty() ? typed : typed.substr(0, typed.size() - 1);
    m_editEntry->item.text = m_editBackup;
    m_editing = false;
    m_editEntry = nullptr;
    RenderAllPages();
}

// ---------------------------------------------------------------------------------------------------
// The menu's scene

void cl_MainMenu::CreatePageTextures(Ogre::SceneManager* sceneManager)
{
    m_book.CreatePageTextures(sceneManager);
    BuildVideoOptions();
}

void cl_MainMenu::CreateScene(const std::string& startPage)
{
    if (m_active)
        return;
    m_active = true;
    // Read before the menu's own music is requested, for DestroyScene to bring back. The guard
    // above matters here: a second call could remember the menu's music instead.
    m_previousMusic = CurrentMusic();
    RequestMusic(MUSIC);
    TarqApp* application = MenuApplication();
    if (application && m_book.GetCamera())
        application->SetCamera(m_book.GetCamera());
    m_book.Build();
    // Without a start page the stack stays empty, and OnMouseReleased opens the main page on the
    // first click.
    m_book.StartZoom(startPage.empty() ? 0.0f : 1.0f);
    if (!startPage.empty())
        GoToPage(startPage);
}

void cl_MainMenu::DestroyScene()
{
    if (!m_active)
        return;
    // Keys pressed once the menu is back belong to its other pages, not to a name no longer shown.
    EndTextEntry();
    m_active = false;
    ClearFailureMessage();
    RequestMusic(m_previousMusic);
    m_book.Destroy();
    m_pageStack.clear();
    TarqApp* application = MenuApplication();
    if (application && m_book.GetCamera())
        application->GiveBackCamera(m_book.GetCamera());
}

void cl_MainMenu::ReturnAfterFailure(const std::string& message)
{
    SetApplicationMode(TarqApp::MODE_MAINMENU);
    // Without the application (or after the autoload closed it in the menu mode) nothing showed the menu.
    CreateScene("");
    if (m_pageStack.empty())
    {
        GoToPage("MainPage");
        m_book.StartZoom(1.0f);
    }
    // Comes last, because GoToPage above clears the message.
    SayOnOpenPage(message);
}

void cl_MainMenu::SayOnOpenPage(const std::string& message)
{
    // The message is drawn at once and again with each later drawing, until GoToPage or
    // DestroyScene clears it or another message takes its place.
    m_failureMessage = message;
    m_quitSaveFailed = false;
    RenderAllPages();
}

void cl_MainMenu::ClearFailureMessage()
{
    m_failureMessage.clear();
    m_quitSaveFailed = false;
}

void cl_MainMenu::DestroyCamera()
{
    m_book.DestroyCamera();
}

void cl_MainMenu::Update(float dt)
{
    if (!m_active)
        return;
    m_book.Update(dt);
    // The frame that showed the book for the first time has just ended: the milestone of the start.
    if (!m_bookShown && m_book.IsBuilt())
    {
        // Keeps the line in the log to a single one, also when the scene is destroyed and built
        // again.
        m_bookShown = true;
        WriteToOgreLog("menu shown");
    }
}

// ---------------------------------------------------------------------------------------------------
// Sound

void cl_MainMenu::PlayInterfaceSound(const char* id) const
{
    if (cl_Sound* sound = cl_Sound::GetInstance())
        sound->GetMixer().PlaySound(id, nullptr, INTERFACE_CHANNEL, 1.0f);
}

std::string cl_MainMenu::CurrentMusic() const
{
    cl_Sound* sound = cl_Sound::GetInstance();
    return sound ? sound->GetMixer().GetCurrentMusicName() : std::string();
}

void cl_MainMenu::RequestMusic(const std::string& name) const
{
    // Ducked under speech, without the fade-in and quick repeat of a looping music.
    if (cl_Sound* sound = cl_Sound::GetInstance())
        sound->GetMixer().PlayMusic(name, MUSIC_FADE, true, false);
}
