/*
 * Runs the save game manager inside the whole application, on a copy of the demo game, and follows
 * a game from its start through saving, scanning and loading. Most tests start a chapter, change
 * state through events, Lua or the singletons, save, change it again and check what a load brings
 * back; others damage files or settings and check that the running game and earlier saves survive.
 * Game time and frames advance only when a test calls for it, so delayed events, the autosave
 * timer and loads asked for by scripts are stepped by hand. The subsystems are shared singletons,
 * so table-driven tests reset what an earlier case left.
 */
#include "gamecomponents/cl_SaveGameManager.h"

#include "TarqApp.h"
#include "assets/IGameStateListener.h"
#include "assets/cl_Asset.h"
#include "assets/cl_AssetLogic.h"
#include "assets/cl_CharacterAsset.h"
#include "assets/cl_GameState.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_TaskAsset.h"
#include "assets/cl_TaskPool.h"
#include "assets/cl_TopicAsset.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "common/StringHelpers.h"
#include "common/cl_Argument.h"
#include "common/cl_Config.h"
#include "common/cl_GameTime.h"
#include "common/cl_Logger.h"
#include "common/cl_TarqdataLoader.h"
#include "gamecomponents/SaveGameFile.h"
#include "gamecomponents/cl_DialogSystem.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_Inventory.h"
#include "gamecomponents/cl_Party.h"
#include "gamecomponents/cl_QuestSystem.h"
#include "graphics/scene/cl_SceneManager.h"
#include "graphics/triggers/cl_TriggerManager.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"
#include "gui/cl_TarqTextAreaOverlayElementFactory.h"
#include "minigames/cl_MinigameManager.h"
#include "statechart/StateChartTemplate.h"
#include "support/ArgumentText.h"
#include "support/DemoWorkingFolder.h"
#include "support/GameComponentsStandIns.h"
#include "support/HeadlessOverlays.h"
#include "support/LogCapture.h"
#include "support/PrintedXml.h"
#include "support/RecordingMinigame.h"
#include "support/RepeatedText.h"
#include "support/SequenceStandIns.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <OgreResourceGroupManager.h>
#include <Overlay/OgreOverlayManager.h>
#include <boost/filesystem/operations.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// The application's subsystems in a copy of the demo game with HOME in a temporary folder, the demo's
// chapter record and pools loaded as the program's start and chapter loading would (there is no window
// to load a chapter behind), and the save folder scanned.
class SaveGames : public testing::Test
{
protected:
    // The members are initialised before this body runs, so the demo folder is in place and
    // TarqApp has been built by the time the loader, scene manager and save manager are reached.
    // The relative paths read here and in the tests count from that demo folder.
    SaveGames()
    {
        Loader().ParseTdf("GAMEDATA", ReadTextFile("data/common/quillmere.tdf"), "quillmere.tdf", false);
        // The chapter's game state data is switched by its path and the loader's current chapter
        // id is set separately. Both have to agree, since loading a save compares its chapter with
        // the loader's id and clears the state when they differ.
        cl_GameState::GetInstance()->SwitchChapter(cl_Config::GetInstance()->GetPimbDataPath() + "chapter1/",
                                                   "", nullptr);
        Loader().SetCurrentChapterId("chapter1");
        Loader().ParseTdf("GAMEDATA", ReadTextFile("data/screensaver/minigames.tdf"), "minigames.tdf", false);
        // The chapter's minigames too, which its items' logic parameters name.
        for (const auto& entry : boost::filesystem::directory_iterator("data/chapter1"))
        {
            // Other files of the chapter folder are passed over by extension. Directory iteration
            // has no defined order, so the files parsed here must not depend on one another's
            // order.
            if (entry.path().extension() == ".tdf")
                Loader().ParseTdf("CHAPTERDATA", ReadTextFile(entry.path().string()),
                                  entry.path().filename().string(), false);
        }
        // Tests read and fade the curtain through GetCurtain, so it has to exist before the first
        // of them runs.
        Scenes().CreateCurtain(nullptr, nullptr);
        Saves().ScanSaveGames();
    }

    static cl_TarqdataLoader& Loader() { return *cl_TarqdataLoader::GetInstance(); }
    static cl_SceneManager& Scenes() { return *cl_SceneManager::GetInstance(); }
    static cl_GameState& GameState() { return *cl_GameState::GetInstance(); }
    static cl_GameTime& GameTime() { return *cl_GameTime::GetInstance(); }
    cl_SaveGameManager& Saves() { return m_app->GetSaveGameManager(); }

    static std::string Lua(const std::string& code) { return ReturnedText(code); }

    // Sends an event to an asset's chart through the pool manager. With a delay above zero the
    // event waits until GameTime().Update has added up that much time; sent with the default of
    // zero it has taken effect by the time the tests look at the state on the next lines.
    static void Send(const std::string& assetId, const std::string& event, const std::string& data = "",
                     float delay = 0.0f)
    {
        cl_Argument argument;
        argument.SetString(data);
        cl_PoolManager::GetInstance()->SendToAssetDelayed(assetId, event, argument, delay);
    }

    // An unknown asset, or one without logic, counts as not being in the state. A mistyped id
    // therefore fails an expectation of true instead of crashing the test, but it would also
    // satisfy an expectation of false.
    static bool InState(const std::string& assetId, const std::string& stateId)
    {
        const cl_Asset* asset = cl_PoolManager::GetInstance()->FindAsset(assetId);
        return asset && asset->GetLogic() && asset->GetLogic()->IsInState(stateId);
    }

    static std::string Tree() { return PrintedXml(GameState().GetRoot()); }

    // The game state a save file holds, printed; the Lua globals (which Lua lists in any order) sorted.
    static std::string SavedGameState(const std::string& file)
    {
        // The document owns every element found below, so it has to live until the text is
        // printed. Each step passes a null on to the next, so a file that does not load ends in
        // PrintedXml being called with null.
        TiXmlDocument document;
        TiXmlElement* savegame = SaveGameFile::Load(document, file);
        TiXmlElement* gamestate = savegame ? savegame->FirstChildElement("gamestate") : nullptr;
        TiXmlElement* databinding = gamestate ? gamestate->FirstChildElement("databinding") : nullptr;
        TiXmlElement* globals = databinding ? databinding->FirstChildElement("_globals") : nullptr;
        if (globals)
        {
            std::map<std::string, std::unique_ptr<TiXmlNode>> sorted;
            // RemoveChild deletes the node it takes out, which is why a clone is stored first. The
            // map orders the clones by element name, and the loop ends when the globals element is
            // empty. Two globals of one name would leave just the later one.
            while (TiXmlNode* child = globals->FirstChild())
            {
                sorted[child->ValueStr()].reset(child->Clone());
                globals->RemoveChild(child);
            }
            // InsertEndChild adds a copy of the node, so the clones stay owned by the map and are
            // freed with it.
            for (const auto& entry : sorted)
                globals->InsertEndChild(*entry.second);
        }
        return PrintedXml(gamestate);
    }

    // An empty name gives the path of the save folder itself with its closing slash. Tests use
    // that to remove the folder and to cut the folder's part off the front of entry paths.
    std::string SaveFile(const std::string& name) const { return m_game.UserFile("savegames/" + name); }
    static bool Exists(const std::string& path) { return boost::filesystem::exists(path); }

    // Videos are played by a stand-in: there is no window to show them in.
    static cl_GameComponents::Components RecordingVideo()
    {
        // The components are handed to TarqApp's constructor, so the recording player is in place
        // from the start. Video() then returns this player, which the test of saveable moments
        // starts and stops.
        cl_GameComponents::Components components;
        components.videoPlayer = std::make_unique<RecordingVideoPlayer>();
        return components;
    }
    static cl_VideoPlayer& Video() { return cl_GameComponents::GetInstance()->GetVideoPlayer(); }

    // Members are built in this order and destroyed in reverse. The folder comes first because the
    // application works in it, and it outlasts the application; the log capture is built last and
    // goes first, so messages from the application's construction are not in it.
    DemoWorkingFolder m_game{QUILLMERE_DEMO_DIR};
    std::unique_ptr<TarqApp> m_app = std::make_unique<TarqApp>(RecordingVideo());
    LogCapture m_log;
};

// Fills the three components, saves twice, undoes everything and loads. The undoing matters:
// without it the checks after the load would pass on values that had never left memory.
TEST_F(SaveGames, InventoryPartyAndQuestsLoadBackAsTheyWereSaved)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 1));
    cl_GameComponents& hub = *cl_GameComponents::GetInstance();
    cl_Inventory& inventory = hub.GetInventory();
    hub.GetParty().AddMember("characters_hero");
    hub.GetParty().SetMemberTag("characters_hero", "leader");
    hub.GetQuestSystem().SetQuestTitle("quests_tower", "texts_tower_hint");
    hub.GetQuestSystem().SetQuestSlotText("quests_tower", "door", "texts_door", true);
    inventory.AddItem("items_key", "characters_hero");
    inventory.SetItemIconTag("items_key", "glow");
    inventory.SetItemIconTag("items_lamp", "dim");
    // Saved twice: the second save replaces the tags the first wrote.
    ASSERT_TRUE(Saves().SaveToSlot(-1, "first"));
    // An empty tag takes the item's tag away. Slot -1 made a new save and index 0 now overwrites
    // it, so the file must end up with the key's tag alone and without a leftover of the lamp's.
    inventory.SetItemIconTag("items_lamp", "");
    ASSERT_TRUE(Saves().SaveToSlot(0, "again"));
    const std::string saved = SavedGameState(Saves().GetEntries()[0].file);
    // The first and the last place of the text are the same only if it occurs once or not at all.
    // The next check, which needs the element to be there, rules out the second possibility.
    EXPECT_EQ(saved.find("<icontags>"), saved.rfind("<icontags>")) << saved;
    EXPECT_NE(saved.find("<icontags><items_key>glow</items_key></icontags>"), std::string::npos) << saved;

    // The game goes on and changes all of it.
    inventory.RemoveItem("items_key", "characters_hero");
    // The tag is emptied separately from removing the item, since a tag belongs to the item id;
    // the lamp had one without ever being added to the inventory.
    inventory.SetItemIconTag("items_key", "");
    hub.GetParty().RemoveMember("characters_hero");
    hub.GetQuestSystem().DeleteQuest("quests_tower");

    ASSERT_TRUE(Saves().LoadEntry(Saves().GetEntries()[0]));
    EXPECT_NE(inventory.FindItem("characters_hero", "items_key"), nullptr);
    EXPECT_EQ(inventory.GetItemIconTag("items_key"), "glow");
    EXPECT_EQ(inventory.GetItemIconTag("items_lamp"), "");
    EXPECT_TRUE(hub.GetParty().IsMember("characters_hero"));
    EXPECT_EQ(hub.GetParty().GetMemberTag("characters_hero"), "leader");
    const TiXmlElement* quest = hub.GetQuestSystem().FindQuest("quests_tower", false);
    ASSERT_NE(quest, nullptr);
    // The quest comes back with a title and a slot and no texts element, because no text was ever
    // added to it. A load that created empty containers would show up here.
    EXPECT_EQ(PrintedXml(quest), "<quest id=\"quests_tower\" titleref=\"texts_tower_hint\"><slots>"
                                 "<slot id=\"door\" textref=\"texts_door\" done=\"true\" /></slots></quest>");
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

// Saves a played game, plays on until its states, events, globals and time differ, then loads and
// saves again. Comparing the two saved game states as text covers parts no single check names,
// while the checks in between tell which part went wrong.
TEST_F(SaveGames, AGameLoadsBackAsItWasSaved)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 2));
    // Played: the key is taken, the door unlocked, the hero walks, gets cross and falls asleep (his deep
    // history keeps both); one event waits; the scripts' globals hold text that XML must escape.
    Send("items_key", "character.Interact");
    Send("items_door", "character.UseItem", "items_key");
    for (const char* event : {"character.Walk", "character.Annoy", "character.Sleep"})
        Send("characters_hero", event);
    // The door's event is due after 2.5 s. The update of 1 s below leaves 1.5 s, which is what the
    // file has to keep; after the load 1 s must not open the door and a further 0.5 s must.
    Send("items_door", "character.Interact", "later", 2.5f);
    Lua("_globals.note = 'Tom & Jerry <3>' _globals.count = 3");
    GameTime().Update(1.0f);
    // Set after the update so that the value is exact. The header stores whole seconds, so 125.7
    // is written as 125, and the game loaded goes on from 125.0.
    GameTime().SetPlayedTime(125.7f);
    ASSERT_TRUE(InState("items_key", "carried"));
    ASSERT_TRUE(InState("items_door", "closed"));
    ASSERT_TRUE(InState("characters_hero", "asleep"));

    ASSERT_TRUE(Saves().SaveToSlot(-1, "Tom & Jerry <3>"));
    ASSERT_EQ(Saves().GetEntries().size(), 1u);
    // A copy, because the rescan further down rebuilds the list and the fields are compared with
    // what the save reported at the time.
    const SaveEntry written = Saves().GetEntries()[0];
    const std::string saved = SavedGameState(written.file);
    EXPECT_EQ(written.file, SaveFile("savegame0.tsg"));
    EXPECT_NE(saved.find("delayedevent"), std::string::npos);

    // The game goes on and changes everything the save holds.
    Send("characters_hero", "character.Wake");
    Send("items_key", "item.Used");
    Send("items_door", "character.Interact");
    // A second delayed event, which the save does not know. The load has to drop it, or it would
    // show up as an extra delayed event in the save made afterwards.
    Send("items_key", "character.Interact", "", 9.0f);
    // One global is changed, one removed and the difficulty overwritten, so the load has to
    // replace, recreate and restore values rather than merely add the missing ones.
    Lua("_globals.note = 'changed' _globals.count = nil _globals.difficulty = 0");
    GameTime().Update(1.0f);
    ASSERT_TRUE(InState("items_door", "open"));

    // As after a new start: the entry comes from the scan, with the header the save wrote.
    Saves().ScanSaveGames();
    ASSERT_EQ(Saves().GetEntries().size(), 1u);
    const SaveEntry entry = Saves().GetEntries()[0];
    EXPECT_EQ(entry.file, written.file);
    EXPECT_EQ(entry.name, "Tom & Jerry <3>");
    EXPECT_EQ(entry.chapter, "chapter1");
    EXPECT_EQ(entry.section, "chapter1");
    EXPECT_EQ(entry.played, 125);
    EXPECT_EQ(entry.difficulty, 2);
    // The date comes from the file's header now, and it must equal what the save put into its
    // entry. A time of 0 stands for no save at all, so the last of these checks demands a real
    // one.
    EXPECT_EQ(entry.date.time, written.date.time);
    EXPECT_EQ(entry.date.year, written.date.year);
    EXPECT_EQ(entry.date.minute, written.date.minute);
    EXPECT_NE(entry.date.time, 0);

    m_log.Clear();
    // Asking for a scene that does not exist leaves the scene manager's no-spawn mark set. It is
    // not part of the save, so the load has to clear it, or the next scene change would skip the
    // spawn point.
    Lua("sendcmd('scenemanager', 'SwitchToScene', 'scenes_nowhere')");
    ASSERT_TRUE(Scenes().IsSwitchToSceneNoSpawn());
    ASSERT_TRUE(Saves().LoadEntry(entry));
    EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_INGAME);
    EXPECT_FALSE(Scenes().IsSwitchToSceneNoSpawn()) << "the played game's refused change is gone with it";
    EXPECT_EQ(GameTime().GetPlayedTime(), 125.0f);
    EXPECT_EQ(Saves().GetCurrentEntry().file, entry.file);
    EXPECT_EQ(Lua("return _globals.note, _globals.count, _globals.key_taken, _globals.difficulty"),
              "string Tom & Jerry <3>, int 3, bool true, int 2");
    EXPECT_TRUE(InState("items_key", "carried"));
    EXPECT_TRUE(InState("items_door", "closed"));
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
    // The whole game state, delayed events with the time they had left included, saves as it was saved;
    // only the key's trigger has counted once more, as the game started again.
    ASSERT_TRUE(Saves().SaveToSlot(-1, "again"));
    // Starting the loaded game fires the key's trigger once more, so its counter goes from 1 to 2.
    // ReplaceAll's result is asserted to be 1, so that exactly this one difference is allowed
    // between the two saves.
    std::string expected = saved;
    ASSERT_EQ(ReplaceAll(expected, ">1</key_checks>", ">2</key_checks>"), 1);
    EXPECT_EQ(SavedGameState(SaveFile("savegame1.tsg")), expected);

    // The hero's history and the waiting event work on after the load.
    Send("characters_hero", "character.Wake");
    // Waking takes the deep history back to both substates the hero had before he slept. This
    // works only if the history was saved along with the active states, since asleep alone does
    // not tell where to return to.
    EXPECT_TRUE(InState("characters_hero", "walking"));
    EXPECT_TRUE(InState("characters_hero", "cross"));
    GameTime().Update(1.0f);
    EXPECT_TRUE(InState("items_door", "closed"));
    GameTime().Update(0.5f);
    EXPECT_TRUE(InState("items_door", "open"));
}

// A save adds its entry to memory without reading the file back, and a scan builds the entries
// from the files. Both ways must give the same fields, or the load page would change after a
// restart.
TEST_F(SaveGames, TheEntriesASaveMakesAreThoseAScanFinds)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 1));
    ASSERT_TRUE(Saves().SaveToSlot(-1, "one"));
    ASSERT_TRUE(Saves().Quicksave());
    ASSERT_TRUE(Saves().Autosave());
    // A scan keeps the autosave apart again.
    std::vector<SaveEntry> entries = Saves().GetEntries();
    // The numbered save and the autosave are in the list; the quicksave never joins it. The
    // autosave's row is taken out of the copy because a scan does not list it, which leaves one
    // entry to compare.
    ASSERT_EQ(entries.size(), 2u);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const SaveEntry& entry) { return entry.name == "Autosave"; }),
                  entries.end());
    // Both are copied before the scan, which replaces the manager's own entries.
    const SaveEntry quicksave = Saves().GetQuicksaveEntry();
    const SaveEntry autosave = Saves().GetAutosaveEntry();

    Saves().ScanSaveGames();
    const auto same = [](const SaveEntry& a, const SaveEntry& b)
    {
        return a.file == b.file && a.name == b.name && a.chapter == b.chapter && a.section == b.section &&
               a.date.time == b.date.time && a.date.day == b.date.day && a.played == b.played &&
               a.difficulty == b.difficulty;
    };
    ASSERT_EQ(Saves().GetEntries().size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_TRUE(same(Saves().GetEntries()[i], entries[i])) << entries[i].file;
    EXPECT_TRUE(same(Saves().GetQuicksaveEntry(), quicksave));
    EXPECT_TRUE(same(Saves().GetAutosaveEntry(), autosave));
    EXPECT_EQ(quicksave.name, "Quicksave");
    EXPECT_EQ(Saves().GetAutosaveEntry().name, "Autosave");
}

// The number is chosen by whether a file is there, not by whether it is a readable save. With 0
// and 2 taken the new file is savegame1.tsg, so gaps are filled before the numbering grows.
TEST_F(SaveGames, NumberedSavesTakeTheFirstFreeNumber)
{
    const struct
    {
        const char* name;
        std::vector<const char*> files; // already in the save folder, none of them a save game
        const char* expected;
    } cases[] = {
        {"an empty folder", {}, "savegame0.tsg"},
        {"0 and 2 taken", {"savegame0.tsg", "savegame2.tsg"}, "savegame1.tsg"},
        {"0 to 2 taken", {"savegame0.tsg", "savegame1.tsg", "savegame2.tsg"}, "savegame3.tsg"},
        {"only 1 taken", {"savegame1.tsg"}, "savegame0.tsg"},
        {"the slots' files are no numbers", {"_system.tsg", "_autosave.tsg"}, "savegame0.tsg"},
        {"a sub-folder's file is another path", {"old/savegame0.tsg"}, "savegame0.tsg"},
    };
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The whole folder is removed, files of the previous case included. In the first case
        // nothing is written back, so the save must also succeed when it starts from a folder that
        // was deleted.
        boost::filesystem::remove_all(SaveFile(""));
        for (const char* file : c.files)
            WriteTextFile(SaveFile(file), "not a save");
        // The files were changed behind the manager's back, and the scan brings its list into line
        // with the folder before the next save.
        Saves().ScanSaveGames();
        ASSERT_TRUE(Saves().SaveToSlot(-1, "new"));
        EXPECT_EQ(Saves().GetCurrentEntry().file, SaveFile(c.expected));
        // The file held other text or did not exist, so reading the game state back shows that the
        // save really went to the expected path.
        EXPECT_EQ(SavedGameState(SaveFile(c.expected)), Tree());
    }
}

TEST_F(SaveGames, ASlotIsOverwrittenInPlaceAndAnIndexOutOfRangeMakesANewSave)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    ASSERT_TRUE(Saves().SaveToSlot(-1, "first"));
    ASSERT_TRUE(Saves().SaveToSlot(0, "first, again"));
    ASSERT_EQ(Saves().GetEntries().size(), 1u);
    EXPECT_EQ(Saves().GetEntries()[0].name, "first, again");
    // With one entry the only valid index is 0. Index 1 is just past the end, 7 far past it and -2
    // below the -1 used elsewhere for a new save; each adds a file, which makes four in all.
    for (int index : {1, 7, -2})
        ASSERT_TRUE(Saves().SaveToSlot(index, "out of range " + std::to_string(index)));
    EXPECT_EQ(Saves().GetEntries().size(), 4u);
    for (const char* file : {"savegame0.tsg", "savegame1.tsg", "savegame2.tsg", "savegame3.tsg"})
        EXPECT_TRUE(Exists(SaveFile(file))) << file;
}

// The autosave joins the list that the save page shows; a save the player names there must not go into
// the autosave's file, which the next autosave writes over.
TEST_F(SaveGames, ASaveIntoTheAutosavesRowIsANewSaveThatTheNextAutosaveKeeps)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    ASSERT_TRUE(Saves().Autosave());
    ASSERT_EQ(Saves().GetEntries().size(), 1u);
    ASSERT_EQ(Saves().GetEntries()[0].file, SaveFile("_autosave.tsg"));

    // Row 0 is the autosave's. The index is valid, yet the save has to go to a new numbered file
    // instead of overwriting that row's file as it would for a numbered save.
    ASSERT_TRUE(Saves().SaveToSlot(0, "before the tower"));
    EXPECT_EQ(Saves().GetCurrentEntry().file, SaveFile("savegame0.tsg"));
    ASSERT_TRUE(Saves().Autosave());
    // Checked twice because the list in memory and the one built from the files come about
    // differently. The second autosave before the loop is what would have overwritten the player's
    // save had they shared a file.
    for (bool scanned : {false, true})
    {
        SCOPED_TRACE(scanned ? "after a scan" : "as saved");
        if (scanned)
            Saves().ScanSaveGames();
        const std::vector<SaveEntry>& entries = Saves().GetEntries();
        const auto named =
            std::find_if(entries.begin(), entries.end(),
                         [](const SaveEntry& entry) { return entry.name == "before the tower"; });
        ASSERT_NE(named, entries.end());
        EXPECT_EQ(named->file, SaveFile("savegame0.tsg"));
        EXPECT_EQ(Saves().GetAutosaveEntry().name, "Autosave");
    }
}

// The quicksave has its own entry outside the list. The autosave has one too, but a save made
// during the session also puts it into the list until the next scan.
TEST_F(SaveGames, QuicksaveAndAutosaveStayApartFromTheNumberedSaves)
{
    EXPECT_FALSE(Saves().HasAutosave());
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    ASSERT_TRUE(Saves().SaveToSlot(-1, "numbered"));
    ASSERT_TRUE(Saves().Quicksave());
    // Still one: the quicksave wrote _system.tsg without adding a row.
    EXPECT_EQ(Saves().GetEntries().size(), 1u);
    EXPECT_TRUE(Exists(SaveFile("_system.tsg")));

    // An autosave made after the scan joins the list once, however often it is made.
    ASSERT_TRUE(Saves().Autosave());
    ASSERT_TRUE(Saves().Autosave());
    EXPECT_TRUE(Saves().HasAutosave());
    ASSERT_EQ(Saves().GetEntries().size(), 2u);
    EXPECT_EQ(std::count_if(Saves().GetEntries().begin(), Saves().GetEntries().end(),
                            [this](const SaveEntry& entry)
                            { return entry.file == SaveFile("_autosave.tsg"); }),
              1);

    Saves().ScanSaveGames();
    // The scan drops the autosave's row and leaves the numbered save alone, although the autosave
    // is still known through HasAutosave.
    ASSERT_EQ(Saves().GetEntries().size(), 1u);
    EXPECT_EQ(Saves().GetEntries()[0].name, "numbered");
    EXPECT_EQ(Saves().GetQuicksaveEntry().file, SaveFile("_system.tsg"));
    EXPECT_NE(Saves().GetQuicksaveEntry().date.time, 0);
    EXPECT_TRUE(Saves().HasAutosave());

    // Files gone: a new scan forgets them.
    boost::filesystem::remove(SaveFile("_system.tsg"));
    boost::filesystem::remove(SaveFile("_autosave.tsg"));
    Saves().ScanSaveGames();
    // A date of 0 marks a quicksave entry that has no file. The entry itself can still be asked
    // for, so callers tell the two apart by the date.
    EXPECT_EQ(Saves().GetQuicksaveEntry().date.time, 0);
    EXPECT_FALSE(Saves().HasAutosave());
    EXPECT_FALSE(Saves().LoadAutosave());
}

// The table covers order and reading together: two equal times, a file in a sub-folder and one
// that is no save. Unreadable files stay in the list, so the player can see that something is
// there.
TEST_F(SaveGames, AScanListsNewestFirstAndKeepsFilesItCannotRead)
{
    const struct
    {
        const char* file;
        int64_t time; // 0: not a save game
    } files[] = {{"a.tsg", 100}, {"b.tsg", 300}, {"broken.tsg", 0}, {"sub/c.tsg", 200}, {"d.tsg", 300}};
    TiXmlElement gamestate("gamestate");
    for (const auto& file : files)
    {
        SaveEntry entry;
        entry.name = file.file;
        entry.date.time = file.time;
        // Readable files are made by the real writer from an entry and an empty game state, with
        // the file's name as the save's name. A time of 0 picks a text cut off inside its first
        // tag instead.
        WriteTextFile(SaveFile(file.file), file.time ? SaveGameFile::Write(entry, gamestate) : "<savegame");
    }
    WriteTextFile(SaveFile("notes.txt"), "no save");
    // Left by saves that were killed, and a file of someone else's.
    WriteTextFile(SaveFile("savegame4.tsg.tmp"), "<savegame version=\"1.03\"><na");
    // Left-over temporary files are searched for in sub-folders as well, and those ending in
    // .tsg.tmp are removed. The notes.tmp written next shows that .tmp alone is not enough to be
    // deleted.
    WriteTextFile(SaveFile("sub/_autosave.tsg.tmp"), "");
    WriteTextFile(SaveFile("notes.tmp"), "kept");
    // A file nested far too deep to read costs only its entry.
    WriteTextFile(SaveFile("deep.tsg"), "<savegame>" + Repeat("<a>", 40000));

    Saves().ScanSaveGames();
    // Each line joins the path below the save folder and the entry's name. An unreadable file has
    // no name, so its line ends in the blank, as in "broken.tsg ".
    std::vector<std::string> order;
    for (const SaveEntry& entry : Saves().GetEntries())
        order.push_back(entry.file.substr(SaveFile("").size()) + " " + entry.name);
    // Equal times keep the order of the paths.
    EXPECT_EQ(order, (std::vector<std::string>{"b.tsg b.tsg", "d.tsg d.tsg", "sub/c.tsg sub/c.tsg",
                                               "a.tsg a.tsg", "broken.tsg ", "deep.tsg "}));
    EXPECT_TRUE(m_log.Contains("broken.tsg", cl_Logger::LEVEL_ERROR));
    // The savegame element is one level and the 40000 nested elements add the rest, hence 40001.
    // The file is refused for its depth before anything tries to walk it recursively.
    EXPECT_TRUE(m_log.Contains("deep.tsg nests elements 40001 levels deep", cl_Logger::LEVEL_ERROR));
    EXPECT_FALSE(boost::filesystem::exists(SaveFile("savegame4.tsg.tmp")));
    EXPECT_FALSE(boost::filesystem::exists(SaveFile("sub/_autosave.tsg.tmp")));
    EXPECT_TRUE(m_log.Contains("Removed " + SaveFile("savegame4.tsg.tmp"), cl_Logger::LEVEL_WARNING));
    EXPECT_EQ(ReadTextFile(SaveFile("notes.tmp")), "kept");
}

// A damaged quicksave or autosave file used to cost its slot the name: every later save into the slot
// wrote it without one, and the load page showed the file's name from then on.
TEST_F(SaveGames, AQuicksaveOrAutosaveFileThatCannotBeReadKeepsTheSlotsName)
{
    WriteTextFile(SaveFile("_system.tsg"), "<savegame version=\"1.03\"><na");
    WriteTextFile(SaveFile("_autosave.tsg"), "");
    Saves().ScanSaveGames();
    EXPECT_TRUE(m_log.Contains("_system.tsg", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(m_log.Contains("_autosave.tsg", cl_Logger::LEVEL_ERROR));
    // The two files are recognised by their names even though their contents cannot be read, so
    // neither turns up as a row of the list.
    EXPECT_TRUE(Saves().GetEntries().empty());
    // A file being there is not enough: until an autosave can be read there is nothing to load.
    EXPECT_FALSE(Saves().HasAutosave());

    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    ASSERT_TRUE(Saves().Quicksave());
    ASSERT_TRUE(Saves().Autosave());
    // The names are read back from the new files here, so they show what the saves wrote and not
    // just what the manager held in memory.
    Saves().ScanSaveGames();
    EXPECT_EQ(Saves().GetQuicksaveEntry().name, "Quicksave");
    EXPECT_EQ(Saves().GetAutosaveEntry().name, "Autosave");
    EXPECT_TRUE(Saves().HasAutosave());
}

// Leaves marks of an old game behind, starts a new one and looks at everything the start has to
// set: scene marks, played time, difficulty, character, scene and curtain.
TEST_F(SaveGames, ANewGameStartsTheChapterAtItsStartScene)
{
    GameTime().SetPlayedTime(300.0f);
    // An exit the old game's player clicked leads nowhere in the new one, and a change to no scene that
    // its scripts asked for does not keep the new game's first change from the spawn point.
    Scenes().SetExitArmed(true);
    Lua("sendcmd('scenemanager', 'SwitchToScene', 'scenes_nowhere')");
    ASSERT_TRUE(Scenes().IsSwitchToSceneNoSpawn());
    ASSERT_TRUE(Saves().NewGame("chapter1", 3));
    EXPECT_FALSE(Scenes().IsExitArmed());
    EXPECT_FALSE(Scenes().IsSwitchToSceneNoSpawn());
    EXPECT_EQ(Lua("return _globals.difficulty"), "int 3");
    EXPECT_EQ(GameTime().GetPlayedTime(), 0.0f);
    EXPECT_EQ(GameState().GetCurrentCharacterId(), "characters_hero");
    // The demo's tower room lights up when the game starts.
    EXPECT_TRUE(InState("scenes_tower", "lit"));
    EXPECT_EQ(Scenes().GetCurrentSceneName(), "scenes_tower");
    EXPECT_FALSE(Scenes().IsBusy());
    EXPECT_FALSE(Scenes().GetCurtain()->IsBlack());
    EXPECT_EQ(Saves().GetCurrentEntry().chapter, "chapter1");
    // The current entry names the chapter but carries no date, since the new game has not been
    // saved yet.
    EXPECT_EQ(Saves().GetCurrentEntry().date.time, 0);

    // No chapter id: the first chapter at difficulty 0.
    ASSERT_TRUE(Saves().NewGame("", 3));
    // The difficulty of 3 given with the empty id is ignored, and the id falls back to the first
    // chapter.
    EXPECT_EQ(Lua("return _globals.difficulty"), "int 0");

    // A chapter that does not exist changes nothing but the played time.
    const std::string tree = Tree();
    // Played time is reset before the chapter is looked up, so it goes from 50 to 0 even though
    // the start is refused. The tree compared above it stays as it was.
    GameTime().SetPlayedTime(50.0f);
    EXPECT_FALSE(Saves().NewGame("chapter9", 1));
    EXPECT_TRUE(m_log.Contains("chapter9", cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(GameTime().GetPlayedTime(), 0.0f);
}

// Each failing start leaves two messages: a sentence for the player, kept by the manager, and a
// log line that names the file and, for broken XML, the place. The cases go from a wrong id to
// contents that parse but have another root element.
TEST_F(SaveGames, AChapterThatCannotStartSaysWhyForThePlayerAndTheLogNamesTheFile)
{
    // Read once before the loop, since the cases overwrite or delete the file in the demo copy and
    // each is followed by writing this text back.
    const std::string newGame = ReadTextFile("pimb/chapter1/gamestate.xml");
    const struct
    {
        const char* name;
        const char* chapter;
        std::string text; // of gamestate.xml
        bool removed;     // no gamestate.xml at all
        // The text for the player, compared in full; the next field is just a part that the log
        // line has to contain.
        const char* failure;
        const char* logged;
    } cases[] = {
        {"no such chapter", "chapter9", newGame, false, "There is no chapter 'chapter9'.", "chapter9"},
        {"no file", "chapter1", "", true,
         "The chapter 'chapter1' cannot start: its gamestate.xml cannot be read.", "chapter1/gamestate.xml"},
        {"an empty file", "chapter1", "", false,
         "The chapter 'chapter1' cannot start: its gamestate.xml is empty.", "chapter1/gamestate.xml in row"},
        {"cut short", "chapter1", newGame.substr(0, newGame.size() / 2), false,
         "The chapter 'chapter1' cannot start: its gamestate.xml is damaged.",
         "chapter1/gamestate.xml in row"},
        {"nested too deep", "chapter1", "<gamestate>" + Repeat("<a>", 40000), false,
         "The chapter 'chapter1' cannot start: its gamestate.xml is damaged.",
         "chapter1/gamestate.xml nests elements"},
        {"another root", "chapter1", "<savegame/>", false,
         "The chapter 'chapter1' cannot start: its gamestate.xml has no element 'gamestate'.",
         "chapter1/gamestate.xml has no element 'gamestate'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.removed)
            boost::filesystem::remove("pimb/chapter1/gamestate.xml");
        else
            WriteTextFile("pimb/chapter1/gamestate.xml", c.text);
        // Empties the capture, so that the line found below comes from this case. Several cases
        // expect the same file name, and an older line would otherwise satisfy them.
        m_log.Clear();
        EXPECT_FALSE(Saves().StartChapter(c.chapter, 0));
        EXPECT_EQ(Saves().GetFailure(), c.failure);
        EXPECT_TRUE(m_log.Contains(c.logged, cl_Logger::LEVEL_ERROR));

        WriteTextFile("pimb/chapter1/gamestate.xml", newGame);
        // A start that works after the file is restored shows that the failure did no lasting
        // harm, and it must also clear the message kept from the failed start.
        ASSERT_TRUE(Saves().NewGame("chapter1", 0));
        EXPECT_EQ(Saves().GetFailure(), "") << "a start that works has nothing to say";
    }
}

// The chapter 'lost' uses the files of chapter1 but names a start scene that is in none of them.
// The start still succeeds, so the log line is the only sign of it, and chapter1 afterwards must
// not cause one.
TEST_F(SaveGames, AStartSceneThatIsNoSceneOfTheChapterIsLogged)
{
    cl_TarqdataLoader::GetInstance()->ParseTdf(
        "GAMEDATA",
        "<tarqdata><chapterdata "
        "id='lost'><pimbdata>chapter1</pimbdata><startscene>scenes_nowhere</startscene>"
        "</chapterdata></tarqdata>",
        "lost.tdf", false);
    ASSERT_TRUE(Saves().NewGame("lost", 0));
    EXPECT_TRUE(m_log.Contains("The chapter 'lost' starts in the scene 'scenes_nowhere', which is no scene",
                               cl_Logger::LEVEL_ERROR));
    m_log.Clear();
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    EXPECT_FALSE(m_log.Contains("which is no scene"));
}

TEST_F(SaveGames, ASaveNamingWhatTheChapterLacksIsLoadedAndTheLogNamesTheFileAndIds)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    EXPECT_FALSE(m_log.Contains("which no pool holds")) << "the demo names nothing it lacks";
    ASSERT_TRUE(Saves().SaveToSlot(-1, "edited"));
    const SaveEntry entry = Saves().GetEntries()[0];
    std::string text = ReadTextFile(entry.file);
    // Each edit changes the first place where its text occurs and leaves any others. The asserted
    // find makes sure that the save really held the id, since otherwise the test would load an
    // unedited file.
    for (const auto& edit : std::map<std::string, std::string>{
             {"currentscene=\"scenes_tower\"", "currentscene=\"scenes_nowhere\""},
             {"itemid=\"items_cloth\"", "itemid=\"items_nowhere\""}})
    {
        const size_t at = text.find(edit.first);
        ASSERT_NE(at, std::string::npos) << edit.first;
        text.replace(at, edit.first.size(), edit.second);
    }
    WriteTextFile(entry.file, text);
    m_log.Clear();
    // Unlike a current scene that is missing, ids missing elsewhere do not stop a load. They are
    // reported as warnings that give the file, the kind of asset, the id, where it was met first
    // and how often.
    ASSERT_TRUE(Saves().LoadEntry(entry));
    const std::string file = boost::filesystem::path(entry.file).filename().string();
    EXPECT_TRUE(m_log.Contains(file + " names the scene 'scenes_nowhere', which no pool holds (first in the "
                                      "state of the item 'items_key' (currentscene); 1 time)",
                               cl_Logger::LEVEL_WARNING));
    EXPECT_TRUE(m_log.Contains(file + " names the item 'items_nowhere', which no pool holds",
                               cl_Logger::LEVEL_WARNING));
}

// Records what the game state tells its listeners.
class SaveRecorder : public IGameStateListener
{
public:
    // Registers itself for as long as it lives. The members are constructed before this body, so
    // calls is ready for the first notification, and the destructor takes the pointer out of the
    // game state's list before it dangles.
    SaveRecorder() { cl_GameState::GetInstance()->AddListener(this); }
    ~SaveRecorder() override { cl_GameState::GetInstance()->RemoveListener(this); }
    void NotifyGameStateCleared() override { calls += "cleared "; }
    void NotifyChapterChanged() override { calls += "chapter "; }
    void NotifyGameStateLoading() override { calls += "loading "; }
    void NotifyGameStateLoaded(cl_GameState*) override { calls += "loaded "; }
    void NotifyGameStateSaving(cl_GameState*) override { calls += "saving "; }
    std::string calls;
};

// Watches the order in which listeners hear of a save and of a load. The order is what they rely
// on: those holding things of the old chapter must let go at "cleared" before "loading" starts to
// bring in the new state.
TEST_F(SaveGames, AGameOfAnotherChapterClearsTheStateAndLoadsItsChapterFirst)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    ASSERT_TRUE(Saves().SaveToSlot(-1, "chapter one"));
    SaveRecorder listener;
    // Made with the recorder in place, to show that a save is announced once and without any
    // clearing or loading.
    ASSERT_TRUE(Saves().SaveToSlot(0, "chapter one"));
    EXPECT_EQ(listener.calls, "saving ");

    for (const char* loaded : {"", "chapter1", "chapter0"})
    {
        SCOPED_TRACE(std::string("loaded chapter '") + loaded + "'");
        // Only the loader's id is changed; the chapter's data stays loaded. The manager thus sees
        // no chapter, the save's own chapter or another one, and skips the clearing just for the
        // save's own.
        Loader().SetCurrentChapterId(loaded);
        listener.calls.clear();
        ASSERT_TRUE(Saves().LoadEntry(Saves().GetEntries()[0]));
        EXPECT_EQ(Loader().GetCurrentChapterId(), "chapter1");
        // Without a window no chapter loads behind the curtain; the state is replaced all the same.
        EXPECT_EQ(listener.calls,
                  std::string(loaded) == "chapter1" ? "loading loaded " : "cleared loading loaded ");
    }
}

// Every case must fail before anything of the running game is touched. That is checked through the
// mode, the tree, the played time and the current entry, all of which a load would change.
TEST_F(SaveGames, BadSaveFilesAreRefusedAndTheGameGoesOn)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    ASSERT_TRUE(Saves().Quicksave());
    // A real save provides the text for the cut cases. One drops half of it and another just the
    // closing savegame tag, so a file that is complete up to its last tag is still refused.
    const std::string good = ReadTextFile(SaveFile("_system.tsg"));
    const struct
    {
        const char* name;
        std::string text;
        const char* why; // in the log line
    } cases[] = {
        {"empty", "", "no XML"},
        {"cut short", good.substr(0, good.size() / 2), "no XML"},
        {"cut before its last tag", good.substr(0, good.rfind("</savegame>")), "no XML"},
        {"no XML", "just some text", "no XML"},
        {"another root", "<gamestate/>", "no element 'savegame'"},
        {"a later version", "<savegame version=\"1.04\"><gamestate/></savegame>", "version '1.04'"},
        {"no version number", "<savegame version=\"new\"><gamestate/></savegame>", "version 'new'"},
        {"no game state", "<savegame version=\"1.03\"><chapter>chapter1</chapter></savegame>",
         "no game state"},
        {"nested too deep", "<savegame version=\"1.03\"><gamestate>" + Repeat("<a>", 40000),
         "nests elements"},
    };
    Send("items_key", "character.Interact");
    // Mode, time and tree are recorded once before the loop. As no case may alter them, they stay
    // valid for all of them, and a change made by one case shows up in those after it as well.
    m_app->SetMode(TarqApp::MODE_INGAME);
    GameTime().SetPlayedTime(42.0f);
    const std::string tree = Tree();
    const std::string current = Saves().GetCurrentEntry().file;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteTextFile(SaveFile("_system.tsg"), c.text);
        m_log.Clear();
        // The entry in memory still has the header of the good save, so the list alone gives no
        // hint. The refusal has to come from reading the file again at load time, and the player's
        // message uses the entry's name.
        EXPECT_FALSE(Saves().LoadEntry(Saves().GetQuicksaveEntry()));
        EXPECT_EQ(Saves().GetFailure(), "The save game 'Quicksave' cannot be read.");
        EXPECT_TRUE(m_log.Contains(c.why, cl_Logger::LEVEL_ERROR));
        EXPECT_TRUE(m_log.Contains("_system.tsg", cl_Logger::LEVEL_ERROR));
        EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_INGAME);
        EXPECT_EQ(Tree(), tree);
        EXPECT_EQ(GameTime().GetPlayedTime(), 42.0f);
        EXPECT_EQ(Saves().GetCurrentEntry().file, current);
    }

    // A missing file is refused the same way.
    boost::filesystem::remove(SaveFile("_system.tsg"));
    // The quicksave entry is still in memory as no scan has run since the file was removed, so the
    // load itself has to notice that it cannot be opened.
    EXPECT_FALSE(Saves().LoadEntry(Saves().GetQuicksaveEntry()));
    EXPECT_EQ(Tree(), tree);
}

TEST_F(SaveGames, AGameOfAChapterThatIsGoneGoesBackToTheMainMenu)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    ASSERT_TRUE(Saves().SaveToSlot(-1, "gone"));
    // The chapter is changed in a copy of the entry and the file keeps naming chapter1. The load
    // goes by the entry's chapter, so this acts like a save whose chapter is gone.
    SaveEntry entry = Saves().GetEntries()[0];
    entry.chapter = "chapter9";
    m_app->SetMode(TarqApp::MODE_INGAME);
    GameTime().SetPlayedTime(42.0f);
    const std::string tree = Tree();

    EXPECT_FALSE(Saves().LoadEntry(entry));
    EXPECT_EQ(Saves().GetFailure(),
              "The save game 'gone' belongs to the chapter 'chapter9', which does not exist.");
    EXPECT_TRUE(m_log.Contains("chapter9", cl_Logger::LEVEL_ERROR));
    // The mode changes although the load failed, but tree and played time are kept, so the game
    // itself is not lost behind the menu.
    EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_MAINMENU);
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(GameTime().GetPlayedTime(), 42.0f);
}

// A save naming a scene its chapter lacks was loaded as if it worked: the game went on behind a black
// curtain with a scene change that could never end, and the player could neither act nor save. A save
// naming no scene at all was loaded into nothing the same way.
TEST_F(SaveGames, AGameWhoseSceneIsNotInItsChapterIsRefused)
{
    // Another chapter over the same data, whose scenes are known only once it is loaded.
    cl_TarqdataLoader::GetInstance()->ParseTdf(
        "GAMEDATA",
        "<tarqdata><chapterdata id='other'><pimbdata>chapter1</pimbdata></chapterdata></tarqdata>",
        "other.tdf", false);
    const struct
    {
        const char* name;
        const char* fixture; // the save file; null: the quicksave with its scene replaced
        const char* why;     // after "cannot be read: ", CHAPTER standing for the chapter loaded
        const char* logged;
    } saves[] = {
        {"a scene the chapter lacks", nullptr, "its scene 'scenes_nowhere' is not in the chapter 'CHAPTER'.",
         "scenes_nowhere"},
        {"no current scene", "no_scene.tsg", "it names no scene.", "names no current scene"},
    };
    // The two chapters differ in when the scene can be checked. In chapter1, already loaded, the
    // save is refused before the game is touched; 'other' has to be loaded to learn its scenes,
    // and by then the old game has been given up.
    const struct
    {
        const char* chapter;
        bool keepsGame; // else the chapter loaded for the save is closed again
    } chapters[] = {{"chapter1", true}, {"other", false}};
    for (const auto& save : saves)
    {
        for (const auto& c : chapters)
        {
            SCOPED_TRACE(std::string(save.name) + " in " + c.chapter);
            // A new game of chapter1 starts each round, because a round with 'other' ends with no
            // chapter loaded at all.
            ASSERT_TRUE(Saves().NewGame("chapter1", 0));
            ASSERT_TRUE(Saves().Quicksave());
            std::string text =
                save.fixture
                    ? ReadTextFile(QUILLMERE_TEST_DATA "gamecomponents/saves/" + std::string(save.fixture))
                    : ReadTextFile(SaveFile("_system.tsg"));
            if (!save.fixture)
            {
                const std::string::size_type scene = text.find("sceneid=\"scenes_tower\"");
                ASSERT_NE(scene, std::string::npos);
                // 22 is the length of sceneid="scenes_tower" with its quotes. Just the first place
                // is replaced, which is the one the load reads as the current scene here.
                text.replace(scene, 22, "sceneid=\"scenes_nowhere\"");
            }
            WriteTextFile(SaveFile("_system.tsg"), text);
            SaveEntry entry = Saves().GetQuicksaveEntry();
            // The entry in memory decides which chapter is loaded, so changing it there is enough
            // to send the same file to 'other'.
            entry.chapter = c.chapter;
            Send("items_key", "character.Interact");
            m_app->SetMode(TarqApp::MODE_INGAME);
            // A value that neither a new game nor the save would give, so finding 42 afterwards
            // shows that the time was left alone.
            GameTime().SetPlayedTime(42.0f);
            const std::string tree = Tree();
            m_log.Clear();

            EXPECT_FALSE(Saves().LoadEntry(entry));
            std::string failure = std::string("The save game 'Quicksave' cannot be read: ") + save.why;
            // The word CHAPTER, 7 letters long, gives way to the chapter's id. The reason for a
            // save naming no scene does not contain it and stays as it is.
            if (const std::string::size_type at = failure.find("CHAPTER"); at != std::string::npos)
                failure.replace(at, 7, c.chapter);
            EXPECT_EQ(Saves().GetFailure(), failure);
            EXPECT_TRUE(m_log.Contains(save.logged, cl_Logger::LEVEL_ERROR));
            EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_MAINMENU);
            if (c.keepsGame)
            {
                // The main menu's resume goes back to the game the player was in.
                EXPECT_EQ(Tree(), tree);
                EXPECT_EQ(GameTime().GetPlayedTime(), 42.0f);
            }
            else
                EXPECT_EQ(Loader().GetCurrentChapterId(), "");
        }
    }
}

// A save is written to a temporary file first, and a directory of that name makes this step fail.
// File, list entry and current entry must then all still describe the save before.
TEST_F(SaveGames, AFailedWriteLeavesThePreviousSave)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    ASSERT_TRUE(Saves().SaveToSlot(-1, "before"));
    const SaveEntry before = Saves().GetEntries()[0];
    const std::string text = ReadTextFile(before.file);

    // Something in the way of the temporary file the save is written to first.
    boost::filesystem::create_directory(before.file + ".tmp");
    // Changes the game after the good save, so that loading it later can tell the two apart: the
    // key must be lying again and not carried.
    Send("items_key", "character.Interact");
    m_log.Clear();
    EXPECT_FALSE(Saves().SaveToSlot(0, "after"));
    EXPECT_TRUE(m_log.Contains(before.file, cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(ReadTextFile(before.file), text);
    EXPECT_EQ(Saves().GetEntries()[0].name, "before");
    EXPECT_EQ(Saves().GetCurrentEntry().name, "before");
    EXPECT_TRUE(Saves().LoadEntry(Saves().GetEntries()[0]));
    EXPECT_TRUE(InState("items_key", "lying"));

    // Nothing runs: nothing is written.
    boost::filesystem::remove(before.file + ".tmp");
    // The directory has been removed, so a refusal now comes from there being nothing to save.
    // Without a chapter id quicksave and autosave refuse; the numbered save is tried once the game
    // state has been cleared too.
    Loader().SetCurrentChapterId("");
    EXPECT_FALSE(Saves().Quicksave());
    EXPECT_FALSE(Saves().Autosave());
    GameState().Clear();
    EXPECT_FALSE(Saves().SaveToSlot(-1, "nothing"));
    EXPECT_FALSE(Exists(SaveFile("_system.tsg")));
    EXPECT_FALSE(Exists(SaveFile("_autosave.tsg")));
    EXPECT_FALSE(Exists(SaveFile("savegame1.tsg")));
}

// A child process is killed in the middle of its save, and the parent then treats the save folder
// as the next start of the program would. The old file must be whole and the half-written one must
// not become an entry.
TEST_F(SaveGames, AGameKilledWhileSavingLeavesThePreviousSave)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    ASSERT_TRUE(Saves().SaveToSlot(-1, "before"));
    const SaveEntry before = Saves().GetEntries()[0];
    const std::string text = ReadTextFile(before.file);

    // A game state far larger than the writer may write: the write past that limit kills it half-way
    // through its file, whatever the machine's speed (without a core dump, as a player's kill would).
    Lua("_globals.big = string.rep('x', 4 * 1024 * 1024)");
    // The limit is 64 KiB, 65536 bytes, while the global set above adds 4 MiB to the save, 64
    // times as much. The write therefore cannot finish, whatever else the file holds.
    const rlim_t written = 64 * 1024;
    // The child gets its own copy of the whole application, so its save changes nothing in the
    // parent's memory. The files are the one thing both share, and these are what the parent looks
    // at.
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0)
    {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Just the soft limit is lowered and the hard one is handed back as read, which needs no
        // special rights. It applies to the child alone.
        limit.rlim_cur = written;
        setrlimit(RLIMIT_FSIZE, &limit);
        // Passing the limit raises SIGXFSZ, whose default action may write a core file. The
        // handler turns it into SIGKILL, which cannot be caught, so no destructor or clean-up code
        // runs after it.
        std::signal(SIGXFSZ, [](int) { kill(getpid(), SIGKILL); });
        Saves().SaveToSlot(0, "after");
        // Reached only if the save was not killed. _exit leaves without running the test
        // framework's or the application's exit code in the child, and the parent then sees a
        // normal end and fails its check.
        _exit(0);
    }
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The kernel lets writing go on up to the limit and signals at the attempt to pass it, so the
    // temporary file is exactly 65536 bytes long. This also shows that the child died while
    // writing that file.
    EXPECT_EQ(boost::filesystem::file_size(before.file + ".tmp"), written);

    EXPECT_EQ(ReadTextFile(before.file), text);
    Saves().ScanSaveGames();
    ASSERT_EQ(Saves().GetEntries().size(), 1u);
    EXPECT_EQ(Saves().GetEntries()[0].name, "before");
    ASSERT_TRUE(Saves().LoadEntry(Saves().GetEntries()[0]));
    // The parent set the large global itself before the fork, so it is still in the running game.
    // It is gone after the load because the save before did not have it.
    EXPECT_EQ(Lua("return _globals.big == nil"), "bool true");
}

// Each case is a list of moments in played time, with whether the game could be saved then and
// whether the timer is expected to save. Two conditions have to hold: the interval since the last
// autosave or the start has passed, and the game has been quiet for more than 3 s.
TEST_F(SaveGames, TheAutosaveTimerSavesOnceTheGameHasBeenQuietLongEnough)
{
    struct Step
    {
        float played;
        bool saveable;
        bool saves;
    };
    const struct
    {
        const char* name;
        const char* setting;
        // Both waits must be exceeded, in whole seconds. With an interval of 10 the save comes at
        // 11 and not at 10; counted from there, 21.9 is still too early and 22 saves. In the quiet
        // case the game calms down at 12, so 15.9 is too early and 16 saves.
        std::vector<Step> steps;
    } cases[] = {
        {"no setting", "", {{0, true, false}, {20, true, false}, {100, true, false}}},
        {"9 s is too short: off", "9", {{0, true, false}, {20, true, false}, {100, true, false}}},
        // Text that is no number and a negative interval would switch autosaving off: the shortest one.
        {"not a number: every 10 s", "often", {{0, true, false}, {10, true, false}, {11, true, true}}},
        {"negative: every 10 s", "-5", {{0, true, false}, {10, true, false}, {11, true, true}}},
        {"10 s: quiet since the start counts",
         "10",
         {{0, true, false},
          {10, true, false},
          {11, true, true},
          {21, true, false},
          {21.9f, true, false},
          {22, true, true}}},
        {"quiet for more than 3 s",
         "10",
         {{0, false, false}, {12, true, false}, {15, true, false}, {15.9f, true, false}, {16, true, true}}},
        {"busy again starts the quiet time anew",
         "10",
         {{0, true, false}, {11, false, false}, {12, true, false}, {15, true, false}, {16, true, true}}},
        {"a minute", "60", {{0, true, false}, {60, true, false}, {61, true, true}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removing the file and scanning again leaves an autosave entry without a date, so no case
        // starts with the autosave of the one before.
        boost::filesystem::remove(SaveFile("_autosave.tsg"));
        Saves().ScanSaveGames();
        ASSERT_TRUE(Saves().NewGame("chapter1", 0));
        m_app->SetMode(TarqApp::MODE_INGAME);
        cl_Config::GetInstance()->SetValue("autosave", c.setting);
        for (const Step& step : c.steps)
        {
            SCOPED_TRACE(step.played);
            // Blocking interaction is one of the things that make a game unsaveable, and it is
            // used here as the switch between busy and quiet.
            Scenes().SetInteractionBlocked(!step.saveable);
            // Date and played time are both kept, because the steps run within moments of each
            // other. Two autosaves can fall into the same second of the clock, and then just the
            // played time, such as 11 and 22, tells them apart.
            const int64_t lastAutosave = Saves().GetAutosaveEntry().date.time;
            const int32_t lastPlayed = Saves().GetAutosaveEntry().played;
            GameTime().SetPlayedTime(step.played);
            // An update of no length lets the timer look at the time that was just set without
            // moving it on.
            GameTime().Update(0.0f);
            const bool saved = Saves().GetAutosaveEntry().date.time != lastAutosave ||
                               Saves().GetAutosaveEntry().played != lastPlayed;
            EXPECT_EQ(saved, step.saves);
        }
        // The last step may leave interaction blocked, and the next case should not start that
        // way.
        Scenes().SetInteractionBlocked(false);
    }
}

// The quiet time counted from the played time of the game before a load or a new game: going back to an
// earlier save while the game was quiet kept the autosave from saving until the played time came back to
// that moment, an hour later here.
TEST_F(SaveGames, TheAutosaveTimerCountsInTheGameLoadedOrStarted)
{
    for (const bool load : {true, false})
    {
        SCOPED_TRACE(load ? "a load" : "a new game");
        boost::filesystem::remove(SaveFile("_autosave.tsg"));
        Saves().ScanSaveGames();
        ASSERT_TRUE(Saves().NewGame("chapter1", 0));
        m_app->SetMode(TarqApp::MODE_INGAME);
        GameTime().SetPlayedTime(100.0f);
        ASSERT_TRUE(Saves().Quicksave());
        // The hour-long interval keeps the timer from saving at 3500, but that update still notes
        // since when the game has been quiet. This is the moment that must not be carried into the
        // game loaded or started next.
        cl_Config::GetInstance()->SetValue("autosave", "3600");
        GameTime().SetPlayedTime(3500.0f);
        GameTime().Update(0.0f);
        ASSERT_FALSE(Saves().HasAutosave());

        cl_Config::GetInstance()->SetValue("autosave", "10");
        ASSERT_TRUE(load ? Saves().LoadEntry(Saves().GetQuicksaveEntry()) : Saves().NewGame("chapter1", 0));
        // The quicksave was made at 100 s, so a load goes on from there, while a new game starts
        // at 0.
        const float start = load ? 100.0f : 0.0f;
        // Moves on one second at a time and stops at the first autosave, or after 20 s if none
        // comes, which leaves the check below to fail.
        for (float played = start; played <= start + 20.0f && !Saves().HasAutosave(); played += 1.0f)
        {
            GameTime().SetPlayedTime(played);
            GameTime().Update(0.0f);
        }
        EXPECT_TRUE(Saves().HasAutosave());
        // More than 10 s have to pass, so the autosave comes 11 s after the start: at 111 for the
        // load and at 11 for the new game.
        EXPECT_EQ(Saves().GetAutosaveEntry().played, static_cast<int32_t>(start) + 11);
    }
}

TEST_F(SaveGames, ABadAutosaveSettingIsNamedOnceNotEveryFrame)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    for (const char* setting : {"-5", "often"})
    {
        SCOPED_TRACE(setting);
        // A capture of its own for each setting, so that the count starts at nothing and the lines
        // of the other setting are not in it.
        LogCapture log;
        cl_Config::GetInstance()->SetValue("autosave", setting);
        for (int frame = 0; frame < 5; ++frame)
            GameTime().Update(0.0f);
        const auto named =
            std::count_if(log.Lines().begin(), log.Lines().end(),
                          [setting](const LogCapture::Line& line)
                          {
                              // A position of 0 means the line begins with this text, and the
                              // value has to be named in it too. Lines about other settings are
                              // not counted.
                              return line.text.find("config.xml: the setting 'autosave'") == 0 &&
                                     line.text.find(setting) != std::string::npos;
                          });
        // Five updates read the same setting, yet one line is expected. The next setting must be
        // reported again, as a changed value is a new mistake to tell about.
        EXPECT_EQ(named, 1);
    }
}

// The first row is a game that can be saved, and most others change a single thing from it. A row
// that fails thus points at the one condition that IsSaveable does not see.
TEST_F(SaveGames, TheGameIsSaveableOnlyInTheGameWithAnIdleScene)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    cl_SequencePlayer& sequences = cl_GameComponents::GetInstance()->GetSequencePlayer();
    auto* talk =
        dynamic_cast<cl_SequenceAsset*>(cl_PoolManager::GetInstance()->FindAsset("sequences_keeper_notopic"));
    ASSERT_NE(talk, nullptr);
    enum Foreground
    {
        FREE,
        INTERRUPTIBLE,
        NOT_INTERRUPTIBLE
    };
    // CLOSING is the state between a chosen goodbye and the end of its sequence: the partner is
    // gone but the dialog still counts as active. It has its own row because a check of the
    // partner alone would miss it.
    enum Dialog
    {
        NO_DIALOG,
        PARTNER,
        QUERY,
        CLOSING
    };
    const struct
    {
        const char* name;
        // The application's mode as a number; the rows' names give them: 1 is the main menu, 2
        // loading and 3 in the game.
        int mode;
        bool sceneLoaded;
        bool changePending;
        bool characterSwitchPending;
        bool interactionBlocked;
        bool curtainClosed;
        Foreground foreground;
        bool video;
        bool saveable;
        // Has a default value so that rows without a dialog can leave it out. It must stay the
        // last field for that.
        Dialog dialog = NO_DIALOG;
    } cases[] = {
        {"in the game, nothing going on", 3, true, false, false, false, false, FREE, false, true},
        {"the main menu", 1, true, false, false, false, false, FREE, false, false},
        {"loading", 2, true, false, false, false, false, FREE, false, false},
        {"no scene", 3, false, false, false, false, false, FREE, false, false},
        {"a scene change pending", 3, true, true, false, false, false, FREE, false, false},
        {"a character switch pending", 3, true, false, true, false, false, FREE, false, false},
        {"interaction blocked", 3, true, false, false, true, false, FREE, false, false},
        {"a switch made behind the curtain, fading in", 3, true, false, false, false, true, FREE, false,
         false},
        {"a foreground sequence that may be interrupted", 3, true, false, false, false, false, INTERRUPTIBLE,
         false, true},
        {"a foreground sequence that may not be interrupted", 3, true, false, false, false, false,
         NOT_INTERRUPTIBLE, false, false},
        {"a video playing", 3, true, false, false, false, false, FREE, true, false},
        {"a dialog with a partner", 3, true, false, false, false, false, FREE, false, false, PARTNER},
        {"a choice query waiting", 3, true, false, false, false, false, FREE, false, false, QUERY},
        {"a dialog closing behind its last topic's sequence", 3, true, false, false, false, false, FREE,
         false, false, CLOSING},
    };
    cl_DialogSystem& dialogs = cl_GameComponents::GetInstance()->GetDialogSystem();
    auto& keeper =
        dynamic_cast<cl_CharacterAsset&>(*cl_PoolManager::GetInstance()->FindAsset("characters_keeper"));
    auto& bye = dynamic_cast<cl_TopicAsset&>(*cl_PoolManager::GetInstance()->FindAsset("topics_bye"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_app->SetMode(c.mode);
        // Starts from no scene in each case. The scene is then loaded again where the row asks for
        // one, so that nothing of the case before stays in it.
        Scenes().UnloadScene();
        if (c.sceneLoaded)
            Scenes().SwitchScene("scenes_tower", "default", false, false);
        if (c.curtainClosed)
        {
            // The black curtain carries the pending change out at once.
            Scenes().SetTargetScene("scenes_tower");
            Scenes().SetChangePending(true);
            Scenes().GetCurtain()->FadeToBlack(0.0f);
        }
        // Set after the curtain has gone black, since a pending change is carried out at that
        // moment and a mark set earlier would be used up. The row for the curtain is thus tested
        // with no change pending and the curtain alone in the way.
        Scenes().SetChangePending(c.changePending);
        Scenes().SetCharacterSwitchPending(c.characterSwitchPending);
        Scenes().SetInteractionBlocked(c.interactionBlocked);
        if (c.foreground != FREE)
            sequences.PlaySequence(talk, cl_SequencePlayer::FOREGROUND, c.foreground == INTERRUPTIBLE);
        if (c.video)
            Video().Play("welk_teaser_high.ogv");
        // The closing dialog begins as an ordinary one with the keeper and is then brought to its
        // goodbye below.
        if (c.dialog == PARTNER || c.dialog == CLOSING)
            dialogs.StartSubDialog(&keeper, nullptr);
        if (c.dialog == CLOSING)
        {
            // The goodbye gets a sequence to close behind.
            bye.SetSequenceRef("sequences_keeper_notopic");
            dialogs.ChooseExitTopic();
            EXPECT_TRUE(dialogs.IsDialogActive());
            // Confirms that the case is what it claims to be, a dialog still active without a
            // partner, before IsSaveable is asked.
            EXPECT_EQ(dialogs.GetDialogPartner(), nullptr);
        }
        if (c.dialog == QUERY)
        {
            dialogs.AddChoice("wait", "texts_wait");
            dialogs.QueryChoice(keeper.GetLogic());
        }
        EXPECT_EQ(Saves().IsSaveable(), c.saveable);
        // Puts back what a case may have changed, whether or not it did: the dialog, the goodbye's
        // sequence, the curtain, running sequences and the video. Otherwise one row would block
        // the saving in those after it.
        dialogs.ExitDialog();
        bye.SetSequenceRef("");
        Scenes().GetCurtain()->FadeFromBlack(0.0f);
        sequences.AbortAll();
        Video().Stop();
    }
}

// A chapter is listed if its own setting or the one for all chapters is exactly "true"; "TRUE" and
// "yes" do not count. Chapter0 is added after chapter1 and still comes first, so the order is that
// of the ids.
TEST_F(SaveGames, ChaptersAreUnlockedInTheSettings)
{
    Loader().ParseTdf("GAMEDATA", "<tarqdata><chapterdata id='chapter0' title='Prologue'/></tarqdata>",
                      "x.tdf", false);
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> settings;
        const char* chapters; // id and title of each, in order
    } cases[] = {
        {"none", {}, ""},
        {"chapter1 with its title's text", {{"unlocked_chapter1", "true"}}, "chapter1 Das Turmzimmer;"},
        {"all, in id order", {{"unlocked_all", "true"}}, "chapter0 Prologue;chapter1 Das Turmzimmer;"},
        {"only the exact word", {{"unlocked_chapter0", "TRUE"}, {"unlocked_all", "yes"}}, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The configuration outlives a case, so the three keys are emptied first. An empty value
        // counts as not unlocked, as the first row shows.
        for (const char* key : {"unlocked_all", "unlocked_chapter0", "unlocked_chapter1"})
            cl_Config::GetInstance()->SetValue(key, "");
        for (const auto& setting : c.settings)
            cl_Config::GetInstance()->SetValue(setting.first, setting.second);
        std::vector<UnlockedChapter> chapters;
        Saves().GetUnlockedChapters(chapters);
        std::string text;
        for (const UnlockedChapter& chapter : chapters)
        {
            text += chapter.chapterId + " " + chapter.title + ";";
            EXPECT_TRUE(chapter.unlocked);
        }
        EXPECT_EQ(text, c.chapters);
    }

    Saves().UnlockChapter("chapter0");
    // Unlocking has to reach both the values in memory and config.xml on disk, or the chapter
    // would be locked again at the next start.
    EXPECT_EQ(cl_Config::GetInstance()->GetValue("unlocked_chapter0"), "true");
    EXPECT_NE(ReadTextFile(m_game.UserFile("config.xml")).find("<unlocked_chapter0>true</unlocked_chapter0>"),
              std::string::npos);
}

TEST_F(SaveGames, TheTarqCommandsSaveAndLoadFromLua)
{
    // Nothing saved yet: loading does nothing.
    const std::string empty = Tree();
    // Neither file exists yet. A frame has to pass before the tree is compared, because a load
    // asked for here would not happen until then.
    Lua("sendcmd('tarq', 'quickload') sendcmd('tarq', 'autoload')");
    m_app->frameStarted(Ogre::FrameEvent{});
    EXPECT_EQ(Tree(), empty);

    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    // Unlike a load, a save happens within the command itself: the global is set to 'quick' for
    // the first file and 'auto' for the second, and each file must hold the value of its moment.
    Lua("_globals.slot = 'quick' sendcmd('tarq', 'quicksave')");
    Lua("_globals.slot = 'auto' sendcmd('tarq', 'autosave')");
    EXPECT_TRUE(Exists(SaveFile("_system.tsg")));
    EXPECT_TRUE(Exists(SaveFile("_autosave.tsg")));

    // Asked from Lua, a load happens when the next frame starts.
    Lua("_globals.slot = 'changed' sendcmd('tarq', 'quickload')");
    m_app->frameStarted(Ogre::FrameEvent{});
    EXPECT_EQ(Lua("return _globals.slot"), "string quick");
    Lua("sendcmd('tarq', 'autoload')");
    m_app->frameStarted(Ogre::FrameEvent{});
    EXPECT_EQ(Lua("return _globals.slot"), "string auto");
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

// A load asked for by a chart's transition used to run inside the transition, which then entered its target
// on top of the states the load had restored: the chart stood in two top-level states at once.
TEST_F(SaveGames, ALoadAskedForByAChartsTransitionWaitsForTheNextFrame)
{
    // Builds a small chart with the states home and away, whose one transition sends its event
    // data to the application as a command. The same chart can thus ask for either kind of load.
    auto loader = std::make_unique<cl_TaskAsset>();
    loader->SetId("tasks_loader");
    loader->SetLogic(std::make_unique<cl_AssetLogic>(
        StateChartTemplate::LoadFromText(R"(<scxml initialstate="home"><state id="home">)"
                                         R"(<transition event="load" target="away">)"
                                         R"(<script>sendcmd("tarq", eventdata)</script></transition>)"
                                         R"(</state><state id="away"/></scxml>)",
                                         "loader.scxml"),
        "tasks_loader"));
    // The reference is taken before the asset is moved into the pool. Moving the unique_ptr hands
    // over ownership but leaves the object where it is, so the reference stays valid while the
    // pool holds the asset.
    const cl_AssetLogic& logic = *loader->GetLogic();
    ASSERT_TRUE(cl_PoolManager::GetInstance()->GetTaskPool()->AddAsset(std::move(loader)));
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    m_app->SetMode(TarqApp::MODE_INGAME);
    // The chart stands in home when both files are written, so home is what each load has to
    // restore.
    Lua("_globals.slot = 'saved' sendcmd('tarq', 'quicksave') sendcmd('tarq', 'autosave')");
    using Ids = std::vector<std::string>;
    for (const char* command : {"quickload", "autoload"})
    {
        SCOPED_TRACE(command);
        Lua("_globals.slot = 'played'");
        // Moves the chart to away and asks for the load from within the transition. That the
        // global still reads 'played' afterwards shows that the load has not happened yet.
        Send("tasks_loader", "load", command);
        EXPECT_EQ(logic.GetActiveStateIds(), Ids{"away"}) << "the transition ends in the game it began in";
        EXPECT_EQ(Lua("return _globals.slot"), "string played");

        m_app->frameStarted(Ogre::FrameEvent{});
        // The whole list of active states is compared, not just whether home is among them. An
        // away left over from the transition would make it two.
        EXPECT_EQ(logic.GetActiveStateIds(), Ids{"home"}) << "the saved state alone";
        EXPECT_EQ(Lua("return _globals.slot"), "string saved");
        EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_INGAME);
    }
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

// A load asked for by Lua outside the charts (a scene's trigger, a sequence's script of no chart) used to
// run at once; the rest of that Lua then ran on in the game loaded, which was no longer the one saved.
TEST_F(SaveGames, ALoadAskedForByLuaOutsideTheChartsWaitsForTheNextFrame)
{
    // The assignment stands after the command on purpose. If the load ran at once, 'asked' would
    // be written into the loaded game; as it waits, 'asked' is seen first and then replaced by
    // 'saved'.
    const std::string script = "sendcmd('tarq', 'quickload') _globals.slot = 'asked'";
    // Declared outside the table because the first asker's function refers to its elements when it
    // runs, and they belong to this document.
    TiXmlDocument triggers;
    triggers.Parse(("<triggers><trigger type='proximity' name='loader' triggered='true'>"
                    "<script event='activate'>" +
                    script + "</script></trigger></triggers>")
                       .c_str());
    ASSERT_NE(triggers.RootElement(), nullptr);
    const struct
    {
        const char* who;
        std::function<void()> run;
    } askers[] = {
        // A trigger the scene declares triggered runs its script as it is read.
        {"a scene's trigger", [&] { cl_TriggerManager::GetInstance()->LoadFromXml(triggers.RootElement()); }},
        {"a sequence's script",
         [&]
         {
             ReadSequence(*cl_PoolManager::GetInstance()->GetSequencePool(),
                          "<asset id='sequences_loader'><action id='load' type='TarqScriptAction'>" + script +
                              "</action></asset>")
                 ->Start();
         }},
    };
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    m_app->SetMode(TarqApp::MODE_INGAME);
    Lua("_globals.slot = 'saved' sendcmd('tarq', 'quicksave')");
    for (const auto& asker : askers)
    {
        SCOPED_TRACE(asker.who);
        // Set before each asker, so that 'asked' can only come from the script that is about to
        // run and not from the round before.
        Lua("_globals.slot = 'played'");
        asker.run();
        EXPECT_EQ(Lua("return _globals.slot"), "string asked") << "the script ends in the game it began in";

        m_app->frameStarted(Ogre::FrameEvent{});
        EXPECT_EQ(Lua("return _globals.slot"), "string saved") << "the saved game alone";
        EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_INGAME);
    }
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

// A dialog of the old game went on after a load or a new game: its partner and topics held the player,
// who could neither act nor have the game saved.
TEST_F(SaveGames, ALoadOrANewGameEndsTheDialogThePlayerWasIn)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    m_app->SetMode(TarqApp::MODE_INGAME);
    ASSERT_TRUE(Saves().Quicksave());
    cl_DialogSystem& dialogs = cl_GameComponents::GetInstance()->GetDialogSystem();
    auto& keeper =
        dynamic_cast<cl_CharacterAsset&>(*cl_PoolManager::GetInstance()->FindAsset("characters_keeper"));
    const struct
    {
        // Both kinds of dialog are tried with a load, since a query has no partner and clearing
        // the partner would not end it. The new game takes another path and gets a row of its own.
        const char* name;
        bool query; // else a dialog with the keeper
        std::function<bool()> start;
    } cases[] = {
        {"a load during a dialog", false, [this] { return Saves().LoadEntry(Saves().GetQuicksaveEntry()); }},
        {"a load during a choice query", true,
         [this] { return Saves().LoadEntry(Saves().GetQuicksaveEntry()); }},
        {"a new game during a dialog", false, [this] { return Saves().NewGame("chapter1", 0); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.query)
        {
            dialogs.AddChoice("wait", "texts_wait");
            dialogs.QueryChoice(keeper.GetLogic());
        }
        else
            dialogs.StartSubDialog(&keeper, nullptr);
        // Makes sure that there is a dialog to end. Without this the checks below would pass even
        // if the dialog had never started.
        ASSERT_TRUE(dialogs.IsDialogActive());
        ASSERT_TRUE(c.start());
        EXPECT_FALSE(dialogs.IsDialogActive());
        EXPECT_EQ(dialogs.GetDialogPartner(), nullptr);
        // Shows the effect for the player as well: an open dialog makes the game unsaveable, so
        // this is true only if it has really ended.
        EXPECT_TRUE(Saves().IsSaveable());
        // Does its work when an expectation above has failed, so that one failing row does not
        // leave its dialog to the next.
        dialogs.ExitDialog();
    }
}

// A game over asked for by a topic's script closed the chapter under the open dialog: behind the main menu
// it went on holding the player and pointing at the chapter's partner.
TEST_F(SaveGames, AGameOverDuringADialogEndsIt)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    m_app->SetMode(TarqApp::MODE_INGAME);
    cl_GameComponents& hub = *cl_GameComponents::GetInstance();
    cl_DialogSystem& dialogs = hub.GetDialogSystem();
    dialogs.StartSubDialog(
        &dynamic_cast<cl_CharacterAsset&>(*cl_PoolManager::GetInstance()->FindAsset("characters_keeper")),
        nullptr);
    ASSERT_TRUE(dialogs.IsDialogActive());
    // The command only asks for the game over; it is carried out by the hub's update on the next
    // line, and the mode is checked first to show that it was.
    Lua("sendcmd('game', 'GameOver')");
    hub.Update(0.0f);
    ASSERT_EQ(m_app->GetMode(), TarqApp::MODE_MAINMENU);
    EXPECT_FALSE(dialogs.IsDialogActive());
    EXPECT_EQ(dialogs.GetDialogPartner(), nullptr);
}

// A minigame keeps pointers to objects of its scene; a load or a new game from Lua, which takes the scene
// down while the minigame runs, used to leave it updating freed objects.
TEST_F(SaveGames, ALoadOrANewGameEndsTheRunningMinigameBeforeTheSceneGoes)
{
    ASSERT_TRUE(Saves().NewGame("chapter1", 0));
    // Made before the table runs, since its first way loads this file.
    Lua("sendcmd('tarq', 'quicksave')");
    const struct
    {
        const char* way;
        std::function<void()> take;
    } ways[] = {
        {"quickload from Lua",
         [this]
         {
             Lua("sendcmd('tarq', 'quickload')");
             m_app->frameStarted(Ogre::FrameEvent{});
         }},
        {"new game", [this] { Saves().NewGame("chapter1", 0); }},
    };
    cl_MinigameManager& minigames = *cl_MinigameManager::GetInstance();
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.way);
        // The minigame writes into this list, also while it is being ended, so the list must
        // outlive it. Replacing the minigame with null at the end of the round takes it out of the
        // manager before the list goes.
        std::vector<std::string> seen;
        minigames.ReplaceMinigame("puzzle", std::make_unique<RecordingMinigame>("puzzle", seen));
        minigames.StartMinigame("puzzle", nullptr);
        ASSERT_NE(minigames.GetCurrentMinigame(), nullptr);
        way.take();
        EXPECT_EQ(minigames.GetCurrentMinigame(), nullptr);
        // The current minigame being null is not enough, as it could have been dropped without
        // notice. The recorded line shows that it was told to end and could let go of its scene.
        EXPECT_NE(std::find(seen.begin(), seen.end(), "puzzle end"), seen.end());
        minigames.ReplaceMinigame("puzzle", nullptr);
    }
}
} // namespace

namespace
{
// The application over headless overlays with the in-game menu's views made as the start-up makes them, in
// a copy of the demo game whose new game has the keeper in the hero's party.
class PartyOfTwoAtStart : public testing::Test
{
protected:
    // Prepares what the start-up would: the resource groups and the text area factory first, since
    // the menu's overlays are created with them, then the chapter record. The chapter's starting
    // state is edited last, before any test starts a game from it.
    PartyOfTwoAtStart()
    {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        for (const char* group : {"CHAPTERDATA", "GAMEDATA"})
            groups.createResourceGroup(group);
        cl_TarqTextAreaOverlayElementFactory::AddTo(Ogre::OverlayManager::getSingleton());
        cl_GUISystem::GetInstance()->GetIngameMenu().CreateOverlays();
        cl_TarqdataLoader::GetInstance()->ParseTdf("GAMEDATA", ReadTextFile("data/common/quillmere.tdf"),
                                                   "quillmere.tdf", false);
        const std::string hero = "<member characterid=\"characters_hero\"/>";
        std::string newGame = ReadTextFile("pimb/chapter1/gamestate.xml");
        // Puts the keeper's element right behind the hero's. If the demo's file no longer held the
        // hero's element in just this spelling, find would give npos and replace would throw, so
        // the fixture stops instead of testing a party of one.
        newGame.replace(newGame.find(hero), hero.size(),
                        hero + "<member characterid=\"characters_keeper\"/>");
        WriteTextFile("pimb/chapter1/gamestate.xml", newGame);
    }

    static const cl_PartyGui& PartyView()
    {
        return cl_GUISystem::GetInstance()->GetIngameMenu().GetPartyGui();
    }
    static bool ColumnVisible()
    {
        // Asks the overlay element itself, because portraits can exist in the view while the
        // column holding them is hidden.
        return Ogre::OverlayManager::getSingleton().getOverlayElement("_party_container")->isVisible();
    }

    // The overlays are needed by the menu and by the application, so they are built first and
    // destroyed last.
    HeadlessOverlays m_ogre;
    DemoWorkingFolder m_game{QUILLMERE_DEMO_DIR};
    std::unique_ptr<TarqApp> m_app = std::make_unique<TarqApp>();
};

// The start hid the portraits after it had laid them out for the new party, and nothing showed them again
// until a member joined or left or the player went to the main menu and back.
TEST_F(PartyOfTwoAtStart, ShowsBothPortraitsOnceTheGameIsPlayed)
{
    // The ways run one after another in the same application. The load therefore saves and reloads
    // the game that the chapter start before it left running, and the rows cannot be reordered
    // freely.
    const struct
    {
        const char* way;
        std::function<void(TarqApp&)> start;
    } ways[] = {
        {"a new game from the main menu",
         [](TarqApp& app)
         {
             app.SetMode(TarqApp::MODE_MAINMENU);
             // The mode is switched to the game before the new game starts, so the column's
             // showing by the mode change alone comes too early for the new party.
             app.SetMode(TarqApp::MODE_INGAME);
             app.GetSaveGameManager().NewGame("chapter1", 0);
         }},
        {"a chapter start from a script during play",
         [](TarqApp& app)
         {
             app.SetMode(TarqApp::MODE_INGAME);
             ReturnedText("sendcmd('game', 'StartChapter', 'chapter1')");
             // A chapter start asked for by a script waits for the next frame, as a load does, so
             // a frame has to start before anything can be checked.
             app.frameStarted(Ogre::FrameEvent{});
         }},
        {"a load during play",
         [](TarqApp& app)
         {
             ReturnedText("sendcmd('tarq', 'quicksave')");
             ReturnedText("sendcmd('tarq', 'quickload')");
             app.frameStarted(Ogre::FrameEvent{});
         }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.way);
        way.start(*m_app);
        EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_INGAME);
        EXPECT_NE(PartyView().FindPortrait("characters_keeper"), nullptr);
        // Checked apart from the portrait above: laying out the portraits and showing their column
        // are separate steps, and a start has to end with both done.
        EXPECT_TRUE(ColumnVisible());
    }
}

// An older build could save a party member that no character of the chapter is: the party view showed a
// portrait of nothing for it.
TEST_F(PartyOfTwoAtStart, ASavedMemberThatIsNoCharacterIsLeftOutWithAWarning)
{
    // The chapter's pools as its load reads them; there is no window to load the whole chapter behind.
    cl_GameState::GetInstance()->SwitchChapter(cl_Config::GetInstance()->GetPimbDataPath() + "chapter1/", "",
                                               nullptr);
    cl_TarqdataLoader::GetInstance()->SetCurrentChapterId("chapter1");
    LogCapture log;
    // Filled by hand instead of by a scan, as the file lies outside the save folder. The load
    // needs the path and the chapter; the name is there for messages.
    SaveEntry entry;
    entry.file = QUILLMERE_TEST_DATA "gamecomponents/saves/ghost_party.tsg";
    entry.name = "Ghost";
    entry.chapter = "chapter1";
    m_app->SetMode(TarqApp::MODE_INGAME);
    ASSERT_TRUE(m_app->GetSaveGameManager().LoadEntry(entry));

    const cl_Party& party = cl_GameComponents::GetInstance()->GetParty();
    EXPECT_FALSE(party.IsMember("characters_ghost"));
    EXPECT_EQ(PartyView().FindPortrait("characters_ghost"), nullptr);
    // Leaving out one member must not cost the others: both real characters stay in the party and
    // keep their portraits.
    for (const char* member : {"characters_hero", "characters_keeper"})
    {
        EXPECT_TRUE(party.IsMember(member)) << member;
        EXPECT_NE(PartyView().FindPortrait(member), nullptr) << member;
    }
    EXPECT_TRUE(ColumnVisible());
    // Counted over all levels first and then among warnings. One in both means that the unknown
    // member is mentioned once, as a warning, and not again by the view or another component.
    EXPECT_EQ(log.CountContaining("characters_ghost"), 1u);
    EXPECT_EQ(log.CountContaining("characters_ghost", cl_Logger::LEVEL_WARNING), 1u);
    EXPECT_TRUE(log.Contains("ghost_party.tsg", cl_Logger::LEVEL_WARNING));
}
} // namespace
