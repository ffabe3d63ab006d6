/*
 * Runs the reference check over copies of the demo chapter, in each of which one file has been
 * rewritten or removed, and compares the logged warnings with the expected text and number.
 * ReplacedEverywhere makes the damage, while DemoData and LoadDemoSounds read the demo's own
 * folder, not the copy. So an id can be gone from the loaded chapter and still be known to the
 * data files, which some cases rely on. Each case needs its steps in order: copy, damage, load
 * chapter, sounds and game state, clear the log, then check.
 */
#include "assets/AssetReferenceCheck.h"

#include "common/cl_Logger.h"
#include "common/cl_TarqdataLoader.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/scene/cl_SceneManager.h"
#include "minigames/cl_MinigameManager.h"
#include "sound/cl_SoundPool.h"
#include "support/AssetWorld.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>

namespace
{
// The one video of the demo, which its build makes.
const char* const DEMO_VIDEO = "welk_teaser_high.ogv";

// Every occurrence of from in text replaced; the test fails when there is none, as the damage would not
// be made.
std::string ReplacedEverywhere(std::string text, const std::string& from, const std::string& to)
{
    // Must not be called with an empty from: find would match it at once, and with an empty to as
    // well the loop would never move on. The test removes the file instead when from is empty.
    size_t at = text.find(from);
    // A non-fatal expectation, since ASSERT_NE cannot be used in a function that returns a value.
    // The text then comes back unchanged and the case runs on, with the missing string in the
    // failure message.
    EXPECT_NE(at, std::string::npos) << from;
    // The search goes on behind the inserted text, so a replacement that contains from is not
    // found again. The first case replaces "parentref" by itself: a match at position p is
    // followed by a search from p + 9, where a search from p would find the same place for ever.
    for (; at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The demo's sound definitions read into pool, as the game reads them before any chapter.
void LoadDemoSounds(cl_SoundPool& pool)
{
    // The document lives only as long as this function, so the pool has to take what it needs from
    // the elements during Load.
    TiXmlDocument document;
    document.Parse(ReadTextFile(QUILLMERE_DEMO_DIR "data/sound/sounds.xml").c_str());
    const TiXmlElement* sounds = document.FirstChildElement("sounds");
    // ASSERT_NE leaves only this function, not the test that called it, and needs the function to
    // return void. It keeps the null pointer of a file that is missing its root element from being
    // dereferenced below.
    ASSERT_NE(sounds, nullptr);
    pool.Load(*sounds);
}

// What the demo's data files define, as the game knows it once its chapter is read: the minigames (and
// those the program has built in), the items, the characters and the scenes.
class DemoData
{
public:
    // The command distributor is passed on to three of the managers and must be constructed before
    // this object. The test takes it from its AssetWorld, declared first and therefore destroyed
    // last.
    explicit DemoData(cl_CommandDistributor& commands)
        : m_items(commands), m_characters(commands), m_scenes(commands)
    {
        // The macro has to be a string literal that ends in a separator, as the compiler joins it
        // with "data". Subfolders are walked too, in an unspecified order, and a missing folder
        // throws. All members are constructed by now, so the managers exist before the first file
        // is parsed.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(QUILLMERE_DEMO_DIR "data"))
        {
            // The extension is compared with its dot and by exact case, so the XML files and the
            // folders met on the way are passed over.
            if (entry.path().extension() == ".tdf")
                m_loader.ParseTdf("CHAPTERDATA", ReadTextFile(entry.path().string()),
                                  entry.path().filename().string(), false);
        }
    }
    // Handed to the check as a callback of its own, apart from the resolvers, because a logic
    // parameter may name either an asset or a minigame.
    bool IsMinigame(const std::string& id) const { return m_minigames.IsRegistered(id); }
    // The names the item, character and scene managers know, with the sounds.
    ReferenceResolvers Resolvers(const cl_SoundPool& sounds) const
    {
        ReferenceResolvers resolvers;
        // Only the address is kept, and the functions below capture this object by its pointer.
        // The result must therefore not outlive the sound pool or this DemoData.
        resolvers.sounds = &sounds;
        resolvers.isSceneItem = [this](const std::string& id) { return m_items.KnowsSceneItem(id); };
        resolvers.isItem = [this](const std::string& id) { return m_items.KnowsItem(id); };
        resolvers.isCharacter = [this](const std::string& id) { return m_characters.KnowsCharacter(id); };
        resolvers.isPatch = [this](const std::string& id) { return m_scenes.KnowsPatch(id); };
        return resolvers;
    }

private:
    // Members are constructed in this order and destroyed in reverse, so the loader is there
    // before the managers and goes after them.
    cl_TarqdataLoader m_loader;
    cl_MinigameManager m_minigames;
    cl_ItemManager m_items;
    cl_CharacterManager m_characters;
    cl_SceneManager m_scenes;
};

// The check over a copy of the demo's chapter, each case damaging one file of it, with the new game's
// state as the damaged chapter holds it.
TEST(AssetReferenceCheck, NamesEachIdTheChapterLacksOnceWithItsFile)
{
    // A case that expects a warning gives only a part of its text, which may start or stop in the
    // middle of the message. The number of warnings goes by file, not by occurrence: replacing
    // "items_door" in sequences.xml yields one warning that ends in "2 times", so files stays 1.
    // Removing items/key.xml leaves its id named in five files and yields five warnings, of which
    // the one for gamestate.xml is compared.
    const struct
    {
        const char* name;
        const char* file; // below the chapter folder
        const char* from; // "": the file is removed
        // Not used when the file is removed. In the first case it equals from, which leaves the
        // text as it was and shows that the whole demo gives no warning.
        const char* to;
        const char* logged; // "": nothing is logged
        int files = 1;      // how many files name the unknown id, each with its line
    } cases[] = {
        {"the demo as it is", "topics.xml", "parentref", "parentref", ""},
        {"a topic for a player character no pool holds", "topics.xml", "playercharref=\"characters_hero\"",
         "playercharref=\"characters_nobody\"",
         "topics.xml names the character 'characters_nobody', which no pool holds (first in the topic "
         "'topics_tower_key' (playercharref); 1 time)"},
        {"a character's topic no pool holds", "characters.xml", "topicref=\"topics_bye\"",
         "topicref=\"topics_farewell\"",
         "characters.xml names the topic 'topics_farewell', which no pool holds (first in the topics of the "
         "character 'characters_keeper'; 1 time)"},
        {"a parent topic no pool holds", "topics.xml", "parentref=\"topics_tower\"",
         "parentref=\"topics_nowhere\"", "topics.xml names the topic 'topics_nowhere', which no pool holds"},
        {"a current scene that is no scene of the chapter", "gamestate.xml", "sceneid=\"scenes_tower\"",
         "sceneid=\"scenes_nowhere\"",
         "gamestate.xml names the scene 'scenes_nowhere', which no pool holds (first as the current scene "
         "(sceneid); 1 time)"},
        {"an inventory item no pool holds", "gamestate.xml", "itemid=\"items_cloth\"",
         "itemid=\"items_nowhere\"",
         "gamestate.xml names the item 'items_nowhere', which no pool holds (first in the inventory of "
         "'characters_hero' (itemid); 1 time)"},
        {"a topic's sequence no pool holds", "gamestate.xml", "sequenceref=\"sequences_keeper_key\"",
         "sequenceref=\"sequences_nowhere\"", "gamestate.xml names the sequence 'sequences_nowhere'"},
        {"a logic parameter no pool holds", "items/door.xml", "assetid=\"texts_door_wait\"",
         "assetid=\"texts_door_wiat\"",
         "names the asset or minigame 'texts_door_wiat', which no pool holds (first in the logic parameters "
         "of 'items_door' (wait); 1 time)"},
        {"a logic parameter that names no minigame", "items/panel.xml", "assetid=\"mg_panel\"",
         "assetid=\"mg_pannel\"", "names the asset or minigame 'mg_pannel', which no pool holds"},
        {"a sequence's spoken text no pool holds", "sequences.xml", "textref=\"spokentexts_keeper_tower\"",
         "textref=\"spokentexts_keeper_towr\"",
         "sequences.xml names the spoken text 'spokentexts_keeper_towr', which no pool holds (first in the "
         "action 'answer' of the sequence 'sequences_keeper_tower' (textref); 1 time)"},
        {"a sequence's on-screen text no pool holds", "sequences/hall_tale.xml",
         "textref=\"texts_bell_sign\"", "textref=\"texts_bell_sing\"",
         "hall_tale.xml names the text 'texts_bell_sing', which no pool holds (first in the action 'sign' of "
         "the sequence 'sequences_hall_tale' (textref); 1 time)"},
        {"a sequence's character no data file holds", "sequences/hall_tale.xml",
         "charref=\"characters_keeper\" offsettype", "charref=\"characters_kepper\" offsettype",
         "hall_tale.xml names the character 'characters_kepper', which no data file holds (first in the "
         "action 'above' of the sequence 'sequences_hall_tale' (charref); 1 time)"},
        {"a character the data files define but no pool holds", "characters/hero.xml", "", "",
         "gamestate.xml names the character 'characters_hero', which no pool holds (first as the current "
         "character (characterid); ",
         3}, // and the topic and the logic parameters of the key; the sequences' actions find the character
        {"a sequence's item no pool holds", "sequences.xml", "itemref=\"items_door\" handitemref",
         "itemref=\"items_dor\" handitemref",
         "sequences.xml names the item 'items_dor', which no pool holds (first in the action 'unlock' of the "
         "sequence 'sequences_unlock_door' (itemref); 1 time)"},
        {"a sequence's movie no resource location holds", "sequences/hall_tale.xml",
         "movieref=\"welk_teaser_high.ogv\"", "movieref=\"welk_teaser_low.ogv\"",
         "hall_tale.xml names the movie 'welk_teaser_low.ogv', which no resource location holds (first in "
         "the action 'teaser' of the sequence 'sequences_hall_tale' (movieref); 1 time)"},
        {"a sequence's walk to a scene item no data file holds", "sequences/hall_tale.xml",
         "MoveToAction\" itemref=\"items_key\"", "MoveToAction\" itemref=\"items_kye\"",
         "hall_tale.xml names the scene item 'items_kye', which no data file holds (first in the action "
         "'to_key' of the sequence 'sequences_hall_tale' (itemref); 1 time)"},
        {"a sequence's walk to an item's alias", "sequences/hall_tale.xml",
         "MoveToAction\" itemref=\"items_key\"", "MoveToAction\" itemref=\"items_lantern\"", ""},
        {"a sequence placing what no data file holds", "sequences/hall_tale.xml",
         "objref=\"characters_keeper\"", "objref=\"characters_kepper\"",
         "hall_tale.xml names the scene item or character 'characters_kepper', which no data file holds "
         "(first "
         "in the action 'place' of the sequence 'sequences_hall_tale' (objref); 1 time)"},
        {"a sequence placing at an animation what no data file holds", "sequences/hall_tale.xml",
         "charref=\"characters_keeper\" animationname", "charref=\"characters_kepper\" animationname",
         "hall_tale.xml names the scene object 'characters_kepper', which no data file holds (first in the "
         "action 'origin' of the sequence 'sequences_hall_tale' (charref); 1 time)"},
        {"a sequence placing the avatar at an animation", "sequences/hall_tale.xml",
         "charref=\"characters_keeper\" animationname", "charref=\"avatar\" animationname", ""},
        {"a visual state for what neither a pool nor a data file holds", "sequences.xml",
         "assetid=\"items_door\"", "assetid=\"items_dor\"",
         "sequences.xml names the asset, character or item 'items_dor', which no pool or data file holds "
         "(first in the action 'open' of the sequence 'sequences_door_opened' (assetid); 2 times)"},
        {"a visual state for the avatar", "sequences.xml", "assetid=\"items_door\"", "assetid=\"avatar\"",
         ""},
        {"a visual state for an item's alias", "sequences.xml", "assetid=\"items_door\"",
         "assetid=\"items_lantern\"", ""},
        {"a visual state for a patch item no pool holds", "sequences.xml", "assetid=\"items_door\"",
         "assetid=\"items_panel_peg1\"", ""},
        {"a sequence's animation for what no data file holds", "sequences/hall_tale.xml",
         "item=\"items_key\" animationname", "item=\"items_kye\" animationname",
         "hall_tale.xml names the scene object or patch item 'items_kye', which no data file holds (first in "
         "the action 'flip' of the sequence 'sequences_hall_tale' (item); 1 time)"},
        {"a sequence's animation for a patch item no pool holds", "sequences/hall_tale.xml",
         "item=\"items_key\" animationname", "item=\"items_panel_peg1\" animationname", ""},
        {"a sequence's fade of an object no data file holds", "sequences/hall_tale.xml",
         "object=\"items_door\"", "object=\"items_dor\"",
         "hall_tale.xml names the scene object 'items_dor', which no data file holds (first in the action "
         "'leaf' of the sequence 'sequences_hall_tale' (object); 1 time)"},
        {"a sequence's fade of a patch no scene holds", "sequences/hall_tale.xml",
         "patchname=\"hall_pillar\"", "patchname=\"hall_piller\"",
         "hall_tale.xml names the patch 'hall_piller', which no scene holds (first in the action "
         "'pillar_out' of the sequence 'sequences_hall_tale' (patchname); 2 times)"},
        {"a sequence's sound no sound definition holds", "sequences/hall_tale.xml",
         "soundid=\"common\\door_creak\"", "soundid=\"common\\door_crack\"",
         "hall_tale.xml names the sound 'common\\door_crack', which no sound definition holds (first in the "
         "action 'chime' of the sequence 'sequences_hall_tale' (soundid); 1 time)"},
        {"a removed pool file, its id named in many places", "items/key.xml", "", "",
         "gamestate.xml names the item 'items_key', which no pool holds (first in the state of the item "
         "'items_door' (item); ",
         5}, // and the logic parameters of the door, the hero and the tower room, and the sequences
    };
    for (const auto& c : cases)
    {
        // All cases share one test, so this adds the name of the case to each failure reported
        // inside the loop body.
        SCOPED_TRACE(c.name);
        // A new folder, world and data set for each case keep the damage and the loaded ids of one
        // case out of the next.
        TemporaryFolder folder;
        const std::filesystem::path chapter = folder.PathOf("chapter1");
        std::filesystem::copy(DemoChapterFolder(), chapter, std::filesystem::copy_options::recursive);
        const std::string damaged = (chapter / c.file).string();
        // Looks at the first character, which is the terminating zero for an empty string. The
        // damage has to be done before LoadChapter reads the copy.
        if (*c.from)
            WriteTextFile(damaged, ReplacedEverywhere(ReadTextFile(damaged), c.from, c.to));
        else
            std::filesystem::remove(damaged);

        AssetWorld world;
        // Reads the demo's own .tdf files, whatever was done to the copy. With characters/hero.xml
        // removed, the character manager is still expected to know 'characters_hero', so the
        // sequences' actions add no warning and three files remain.
        const DemoData data(world.script);
        world.LoadChapter(chapter.string() + "/");
        LoadDemoSounds(world.sound.GetSoundPool());
        // The state comes from the copy, as several cases damage gamestate.xml itself. A state
        // that does not load ends the whole test, later cases included, since the check below
        // dereferences its root.
        ASSERT_TRUE(world.LoadGameState(ReadTextFile((chapter / "gamestate.xml").string())));
        // Drops whatever loading has logged, so that the lines counted below come from the check
        // alone.
        world.log.Clear();
        // The check is a temporary that lives to the end of this statement, so the callbacks may
        // refer to data, which outlives it. The movie callback accepts the demo's one video and
        // nothing else, which makes 'welk_teaser_low.ogv' an unknown file.
        const int logged =
            AssetReferenceCheck(
                world.poolManager, [&data](const std::string& id) { return data.IsMinigame(id); },
                [](const std::string& file) { return file == DEMO_VIDEO; },
                data.Resolvers(world.sound.GetSoundPool()))
                .Check(*world.gameState.GetRoot(), (chapter / "gamestate.xml").string());
        // The field files is 1 by default, also in the cases that expect silence, so an empty
        // logged has to turn the expected number into 0.
        EXPECT_EQ(logged, *c.logged ? c.files : 0);
        // The returned number must match the lines in the log. This one is fatal because the last
        // expectation reads the first line, which exists only if the two agree.
        ASSERT_EQ(world.log.Lines().size(), static_cast<size_t>(logged));
        // As the log holds exactly that many lines, an equal number of warnings means that no line
        // has another level.
        EXPECT_EQ(world.log.Count(cl_Logger::LEVEL_WARNING), static_cast<size_t>(logged));
        // With several warnings the expected text may be in any of them; the first line is only
        // printed as a help when none matches.
        if (logged)
            EXPECT_TRUE(world.log.Contains(c.logged, cl_Logger::LEVEL_WARNING)) << world.log.Lines()[0].text;
    }
}
} // namespace
