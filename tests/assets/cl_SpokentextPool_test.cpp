/*
 * Checks how a spoken text gets its leaf id, from a file or by a direct call, and how speaker and
 * content are read from XML and joined into a thing text. The fixture's pool starts with two
 * assets without leaf ids, files come in through a memory stream, and results are read back from
 * the assets and the captured log. The last test does the same with the demo chapter, which has to
 * be loaded before its leaf ids, because an id the pool does not know is only logged as an error.
 */
#include "assets/cl_SpokentextPool.h"

#include "assets/cl_CharacterPool.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_SpokentextAsset.h"
#include "common/cl_Logger.h"
#include "support/AssetWorld.h"
#include "support/TemporaryFolder.h"

#include <OgreDataStream.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace
{
// The spelling has to stay the same as in the logged message, because LoggedNotFound fills in the
// id and searches the log for the result.
const char* const NOT_FOUND = "Spokentext's leafid could not be set: Spokenttext '%s' not found.";

class SpokentextPoolTest : public testing::Test
{
protected:
    SpokentextPoolTest()
    {
        for (const char* id : {"spokentexts_a", "spokentexts_b"})
            Pool().AddNewAsset(id);
    }
    cl_SpokentextPool& Pool() { return *m_world.poolManager.GetSpokentextPool(); }
    std::string LeafId(const std::string& id)
    {
        // The cast gives null both for an id the pool lacks and for an asset of another type.
        // "(missing)" keeps these apart from a spoken text whose leaf id is still empty.
        const auto* spokentext = dynamic_cast<const cl_SpokentextAsset*>(Pool().FindAsset(id));
        return spokentext ? spokentext->GetLeafId() : "(missing)";
    }
    // Takes the text by value because the stream wants a writable buffer and reads from it in
    // place; the copy lives until the load is over. The stream's name turns up in the error for a
    // malformed line.
    void LoadLeafIds(std::string text)
    {
        Ogre::MemoryDataStream stream("chapter1_leafids.txt", text.data(), text.size());
        Pool().LoadLeafIds(stream);
    }
    bool LoggedNotFound(const std::string& id)
    {
        std::string message = NOT_FOUND;
        message.replace(message.find("%s"), 2, id);
        return m_world.log.Contains(message, cl_Logger::LEVEL_ERROR);
    }

    AssetWorld m_world;
};

TEST_F(SpokentextPoolTest, LeafIdFilesSplitEachLineAtTheFirstSemicolon)
{
    // The carriage return must not end up in "leaf_a", and the blank line is passed over.
    // "spokentexts_b;leaf;b" splits into "spokentexts_b" and "leaf;b", so a leaf id may itself
    // hold semicolons.
    LoadLeafIds("spokentexts_a;leaf_a\r\n\nspokentexts_b;leaf;b\nspokentexts_gone;leaf_gone\nno semicolon\n");
    EXPECT_EQ(LeafId("spokentexts_a"), "leaf_a");
    EXPECT_EQ(LeafId("spokentexts_b"), "leaf;b");
    EXPECT_TRUE(LoggedNotFound("spokentexts_gone"));
    EXPECT_TRUE(m_world.log.Contains("'chapter1_leafids.txt' has a line without ';': 'no semicolon'",
                                     cl_Logger::LEVEL_ERROR));
    // One error for the unknown id and one for the line without a semicolon; a third would mean
    // that the blank line was reported too.
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 2u);
}

// Editors on Windows start UTF-8 files with one; the first spoken text must not lose its speech to it.
TEST_F(SpokentextPoolTest, AByteOrderMarkIsNoPartOfTheFirstId)
{
    LoadLeafIds("\xEF\xBB\xBFspokentexts_a;leaf_a\nspokentexts_b;leaf_b\n");
    EXPECT_EQ(LeafId("spokentexts_a"), "leaf_a");
    EXPECT_EQ(LeafId("spokentexts_b"), "leaf_b");
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(SpokentextPoolTest, ALeafIdForAnUnknownIdChangesNothing)
{
    Pool().SetLeafId("spokentexts_a", "leaf_a");
    Pool().SetLeafId("spokentexts_missing", "leaf_x");
    EXPECT_TRUE(LoggedNotFound("spokentexts_missing"));
    EXPECT_EQ(LeafId("spokentexts_a"), "leaf_a");
    // This one was never set, so it also shows that the leaf id for the unknown id did not land on
    // another asset.
    EXPECT_EQ(LeafId("spokentexts_b"), "");
}

TEST_F(SpokentextPoolTest, ReadsSpeakerAndContent)
{
    TiXmlDocument document;
    document.Parse("<asset id='s' speakerref='characters_keeper'><content>Willkommen</content></asset>");
    // The asset belongs to the test and is not added to the pool, so it is examined just as
    // CreateAsset leaves it.
    const std::unique_ptr<cl_Asset> asset = Pool().CreateAsset(document.RootElement());
    const auto* spokentext = dynamic_cast<const cl_SpokentextAsset*>(asset.get());
    ASSERT_NE(spokentext, nullptr);
    EXPECT_EQ(spokentext->GetSpeakerRef(), "characters_keeper");
    EXPECT_EQ(spokentext->GetContent(), "Willkommen");
    EXPECT_EQ(spokentext->GetType(), "spokentext");
    EXPECT_EQ(spokentext->GetThingType(), "spokentext");
}

TEST_F(SpokentextPoolTest, ThingTextsNameTheSpeaker)
{
    cl_CharacterPool& characters = *m_world.poolManager.GetCharacterPool();
    characters.AddNewAsset("characters_keeper")->SetName("Keeper");
    characters.AddNewAsset("characters_nameless");
    // "Keeper: " takes 8 characters and the greeting up to "Schlüssel" takes 42, which makes
    // exactly 50. The cut therefore falls right behind that word, and " liegt hier." gives way to
    // "...".
    const std::string greeting = "Willkommen im Turm, Fremder. Der Schlüssel liegt hier.";
    const struct
    {
        const char* speaker;
        std::string content;
        std::string thingText;
    } cases[] = {
        {"characters_keeper", "Hallo", "Keeper: Hallo"},
        {"characters_nameless", "Hallo", "characters_nameless: Hallo"},
        {"characters_unknown", "Hallo", "characters_unknown: Hallo"},
        // The speaker counts toward the 50 characters; "ü" is one of them.
        {"characters_keeper", greeting, "Keeper: Willkommen im Turm, Fremder. Der Schlüssel..."},
    };
    for (const auto& c : cases)
    {
        // Built outside the pools, the asset still finds the speaker's name. A character without a
        // name, or one that does not exist, is shown by its id.
        cl_SpokentextAsset spokentext;
        spokentext.SetSpeakerRef(c.speaker);
        spokentext.SetContent(c.content);
        EXPECT_EQ(spokentext.GetThingText(), c.thingText) << c.speaker;
    }
}

TEST(SpokentextDemo, TheChapterLeafIdFileNamesTheKeepersGreeting)
{
    AssetWorld world;
    world.LoadChapter(DemoChapterFolder());
    std::string text = ReadTextFile(QUILLMERE_DEMO_DIR "data/lang/de/chapter1_leafids.txt");
    Ogre::MemoryDataStream stream("chapter1_leafids.txt", text.data(), text.size());
    world.poolManager.GetSpokentextPool()->LoadLeafIds(stream);

    // A cast to a reference throws if the asset is of another type, so the checks below cannot run
    // on a null pointer.
    const auto& greeting = dynamic_cast<const cl_SpokentextAsset&>(world.Asset("spokentexts_keeper_hello"));
    EXPECT_EQ(greeting.GetLeafId(), "keeper_hello");
    EXPECT_EQ(greeting.GetThingText(), "Keeper: Willkommen im Turm, Fremder. Der Schlüssel...");
    // No error also means that the leaf id file names no spoken text that the chapter lacks.
    EXPECT_EQ(world.log.Count(cl_Logger::LEVEL_ERROR), 0u);
}
} // namespace
