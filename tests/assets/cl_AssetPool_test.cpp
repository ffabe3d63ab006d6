/*
 * Writes small chapter folders to disk, loads them through cl_AssetPool and checks which assets
 * arrive, which one wins a duplicate and what is logged. A pool's name selects its data: "items"
 * reads the files below items/ first and the index file items.xml after them, and the first asset
 * with an id stays. The fixture also switches the game state to the temporary folder, since
 * state-chart paths are resolved against the chapter. Later tests cover assets added at run time,
 * text written back from a source file and the list of things.
 */
#include "assets/cl_Asset.h"
#include "assets/cl_AssetLogic.h"
#include "assets/cl_AssetPool.h"
#include "assets/cl_GameState.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/cl_CommandDistributor.h"
#include "common/cl_Logger.h"
#include "support/LogCapture.h"
#include "support/ManualGameTime.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const CHART = R"(<scxml initialstate="a"><state id="a"/></scxml>)";

// The content is inserted as raw XML. Results can be joined into an asset file as they are,
// because such a file holds several top-level elements; an index file needs the assetpool root
// from IndexXml.
std::string AssetXml(const std::string& id, const std::string& content = std::string())
{
    return "<asset id=\"" + id + "\">" + content + "</asset>\n";
}

std::string IndexXml(const std::string& assets)
{
    return "<assetpool>\n" + assets + "</assetpool>\n";
}

// Counts the zero steps that loading asks of the game time.
class CountingGameTime : public ManualGameTime
{
public:
    using ManualGameTime::ManualGameTime;
    // Counts without calling the base class, so loading does not run the manual clock's own
    // handling.
    void UpdateWhileLoading() override { ++zeroSteps; }
    int zeroSteps = 0;
};

// Lets SwitchChapter set the chapter folder without loading pools, so the tests decide themselves
// when m_pool loads.
class NoReload : public IPoolReloader
{
public:
    void ReloadPools(const std::string&, const std::string&, ILoadingProgress*) override {}
};

// A pool in a temporary chapter folder; state-chart paths are relative to that folder.
class AssetPoolTest : public testing::Test
{
protected:
    AssetPoolTest()
    {
        m_gameState.SetPoolReloader(&m_noReload);
        m_gameState.SwitchChapter(Folder(), std::string(), nullptr);
    }
    // m_noReload is declared after m_gameState and is therefore destroyed before it. Clearing the
    // pointer here keeps the game state from holding a dead reloader.
    ~AssetPoolTest() override { m_gameState.SetPoolReloader(nullptr); }

    // The trailing slash is required: the tests append relative names such as "items.xml"
    // directly.
    std::string Folder() const { return m_folder.Path().string() + "/"; }
    void Write(const std::string& relative, const std::string& text) const
    {
        m_folder.WriteFile(relative, text);
    }
    // "(missing)" keeps an absent asset apart from one of the index file, whose source file is an
    // empty string.
    std::string SourceOf(const std::string& id) const
    {
        const cl_Asset* asset = m_pool.FindAsset(id);
        return asset ? asset->GetSourceFile() : "(missing)";
    }

    LogCapture m_log;
    TemporaryFolder m_folder;
    cl_GameState m_gameState;
    NoReload m_noReload;
    cl_AssetPool m_pool{"items"};
};

TEST_F(AssetPoolTest, AssetFilesThroughSubFoldersAndTheIndexFileLoad)
{
    // The key is written before the coin but listed after it, so GetAllAssets orders by id and not
    // by position in the file. The .txt file holds a valid element and is still left out because
    // of its extension.
    Write("items/key.xml", AssetXml("items_key") + AssetXml("items_coin"));
    Write("items/cellar/lamp.xml", AssetXml("items_lamp"));
    Write("items/notes.txt", AssetXml("items_note"));
    Write("items.xml", IndexXml(AssetXml("items_rope")));
    m_pool.LoadAssets(Folder());

    std::vector<cl_Asset*> assets;
    m_pool.GetAllAssets(assets);
    std::vector<std::string> ids;
    for (const cl_Asset* asset : assets)
    {
        ids.push_back(asset->GetId());
        EXPECT_EQ(asset->GetPool(), &m_pool);
        EXPECT_FALSE(asset->IsCreatedAtRunTime());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"items_coin", "items_key", "items_lamp", "items_rope"}));
    EXPECT_EQ(SourceOf("items_lamp"), Folder() + "items/cellar/lamp.xml");
    EXPECT_EQ(SourceOf("items_rope"), "") << "index-file assets have no source file";
    EXPECT_TRUE(m_log.Contains("4 items loaded in ", cl_Logger::LEVEL_INFO));
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 0u);
}

TEST_F(AssetPoolTest, AnAssetFileBeatsTheIndexFileAndTheSkippedOneIsLogged)
{
    Write("items/key.xml", "<asset id=\"items_key\" name=\"from file\"/>");
    Write("items.xml", IndexXml("<asset id=\"items_key\" name=\"from index\"/>"));
    m_pool.LoadAssets(Folder());

    // Files are read before the index, so the index entry arrives second and is dropped. The
    // warning therefore names items.xml, the place of the skipped element.
    ASSERT_NE(m_pool.FindAsset("items_key"), nullptr);
    EXPECT_EQ(m_pool.FindAsset("items_key")->GetName(), "from file");
    EXPECT_EQ(SourceOf("items_key"), Folder() + "items/key.xml");
    EXPECT_TRUE(m_log.Contains("Duplicate asset id 'items_key' in " + Folder() + "items.xml skipped",
                               cl_Logger::LEVEL_WARNING));
}

TEST_F(AssetPoolTest, DuplicatesResolveByPathWhateverOrderTheFilesWereMadeIn)
{
    // Sorted by path, "items/a/x.xml" comes before "items/b.xml".
    const std::vector<std::vector<std::string>> orders = {{"items/a/x.xml", "items/b.xml"},
                                                          {"items/b.xml", "items/a/x.xml"}};
    for (const std::vector<std::string>& order : orders)
    {
        // A new folder and pool for each round leave the order of creation as the one difference.
        // The name attribute carries the path, which shows whose element was kept.
        TemporaryFolder folder;
        for (const std::string& file : order)
            folder.WriteFile(file, "<asset id=\"items_key\" name=\"" + file + "\"/>");
        cl_AssetPool pool("items");
        pool.LoadAssets(folder.Path().string() + "/");
        ASSERT_NE(pool.FindAsset("items_key"), nullptr);
        EXPECT_EQ(pool.FindAsset("items_key")->GetName(), "items/a/x.xml") << "made first: " << order[0];
    }
}

TEST_F(AssetPoolTest, EveryElementWithoutIdIsSkippedSilently)
{
    // Two elements are passed over: the asset without an id, and the one not called asset,
    // although it does have an id.
    Write("items/a.xml", "<asset name=\"nameless\"/>" + AssetXml("items_a") + "<other id=\"items_other\"/>");
    m_pool.LoadAssets(Folder());
    EXPECT_NE(m_pool.FindAsset("items_a"), nullptr);
    EXPECT_EQ(m_pool.FindAsset("items_other"), nullptr);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 0u);
}

TEST_F(AssetPoolTest, AMissingFolderAndIndexFileAreNoFault)
{
    m_pool.LoadAssets(Folder() + "nowhere/");
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 0u);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(AssetPoolTest, TagsAreReadFromTheTagsElement)
{
    const struct
    {
        const char* id;
        const char* tags;
        std::vector<std::string> expected;
    } cases[] = {
        {"items_two", "<tags>a b</tags>", {"a", "b"}},
        {"items_empty", "<tags></tags>", {}},
        {"items_repeated", "<tags>a a</tags>", {"a"}},
        {"items_none", "", {}},
    };
    std::string index;
    for (const auto& c : cases)
        index += AssetXml(c.id, c.tags);
    Write("items.xml", IndexXml(index));
    m_pool.LoadAssets(Folder());
    for (const auto& c : cases)
    {
        ASSERT_NE(m_pool.FindAsset(c.id), nullptr) << c.id;
        EXPECT_EQ(m_pool.FindAsset(c.id)->GetTags(), c.expected) << c.id;
    }

    // The result comes in id order: "items_two" stands first in the index file but second here.
    std::vector<std::string> ids;
    m_pool.GetTaggedAssets({"a"}, ids);
    EXPECT_EQ(ids, (std::vector<std::string>{"items_repeated", "items_two"}));
}

TEST_F(AssetPoolTest, ALogicElementGivesALogicWithOrWithoutChart)
{
    // The statechart attributes below name this file relative to the chapter folder, which the
    // fixture's constructor has set.
    Write("charts/a.scxml", CHART);
    Write("items.xml",
          IndexXml(AssetXml("items_charted", "<logic statechart=\"charts/a.scxml\"/>") +
                   AssetXml("items_empty", "<logic/>") + AssetXml("items_blank", "<logic statechart=\"\"/>") +
                   AssetXml("items_plain")));
    m_pool.LoadAssets(Folder());

    const struct
    {
        const char* id;
        bool logic;
        bool chart;
    } cases[] = {
        {"items_charted", true, true},
        {"items_empty", true, false},
        {"items_blank", true, false},
        {"items_plain", false, false},
    };
    for (const auto& c : cases)
    {
        const cl_Asset* asset = m_pool.FindAsset(c.id);
        ASSERT_NE(asset, nullptr) << c.id;
        ASSERT_EQ(asset->GetLogic() != nullptr, c.logic) << c.id;
        if (c.logic)
        {
            EXPECT_EQ(asset->GetLogic()->HasStateChart(), c.chart) << c.id;
        }
    }
    // An empty statechart attribute counts as no chart wanted. That differs from a path whose file
    // is missing, which the next test expects as an error.
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(AssetPoolTest, BadDataIsLoggedWithFileAndIdWhileTheRestLoads)
{
    // The prefixes a_, b_ and c_ fix the loading order, so b_good.xml supplies "items_fine" before
    // c_duplicate.xml offers it again. In a_broken.xml the element of "items_lost" is complete and
    // stands before the fault, yet it is lost too: a file is parsed as a whole before assets are
    // taken from it.
    Write("charts/broken.scxml", "<scxml><state id=\"a\"></scxml>");
    Write("items/a_broken.xml", AssetXml("items_lost") + "<asset id=\"items_unclosed\">");
    Write("items/b_good.xml", AssetXml("items_fine") +
                                  AssetXml("items_nochart", "<logic statechart=\"charts/missing.scxml\"/>") +
                                  AssetXml("items_badchart", "<logic statechart=\"charts/broken.scxml\"/>"));
    Write("items/c_duplicate.xml", AssetXml("items_fine"));
    Write("items.xml", "<assetpool><asset id=\"items_indexed\"/>");
    m_pool.LoadAssets(Folder());

    EXPECT_NE(m_pool.FindAsset("items_fine"), nullptr);
    EXPECT_EQ(m_pool.FindAsset("items_lost"), nullptr) << "a broken file contributes nothing";
    EXPECT_EQ(m_pool.FindAsset("items_indexed"), nullptr);
    // A chart that cannot be loaded costs neither the asset nor its logic; just the chart is
    // absent.
    for (const char* id : {"items_nochart", "items_badchart"})
    {
        const cl_Asset* asset = m_pool.FindAsset(id);
        ASSERT_NE(asset, nullptr) << id;
        ASSERT_NE(asset->GetLogic(), nullptr) << id;
        EXPECT_FALSE(asset->GetLogic()->HasStateChart()) << id;
    }

    const std::string good = Folder() + "items/b_good.xml";
    // Broken XML and failed charts are errors, while a duplicate id is a warning that names both
    // the skipped file and the one kept.
    const struct
    {
        const char* fault;
        std::string text;
        int level;
    } lines[] = {
        {"broken asset file", "The asset file " + Folder() + "items/a_broken.xml is no well-formed XML",
         cl_Logger::LEVEL_ERROR},
        {"broken index file", "The asset file " + Folder() + "items.xml is no well-formed XML",
         cl_Logger::LEVEL_ERROR},
        {"missing chart", "Asset 'items_nochart' of " + good + " runs without its state chart",
         cl_Logger::LEVEL_ERROR},
        {"broken chart", "Asset 'items_badchart' of " + good + " runs without its state chart",
         cl_Logger::LEVEL_ERROR},
        {"duplicate id",
         "Duplicate asset id 'items_fine' in " + Folder() +
             "items/c_duplicate.xml skipped: pool items keeps the "
             "one from " +
             good,
         cl_Logger::LEVEL_WARNING},
    };
    for (const auto& line : lines)
        EXPECT_TRUE(m_log.Contains(line.text, line.level)) << line.fault;
}

// The element count runs on from one file to the next: 150 + 100 = 250 elements hold two full
// groups of 101. Counting anew for each file would give 1 + 0 = 1 step, and counting the index
// file too would give 350 elements and 3 steps.
TEST(AssetPoolLoadingTest, TheGameTimeStepsOncePer101Elements)
{
    LogCapture log;
    cl_CommandDistributor distributor;
    // LoadAssets is not handed the game time, so this object has to exist before the pool loads
    // and stay alive until it is done.
    CountingGameTime gameTime(distributor);
    TemporaryFolder folder;
    std::string first;
    std::string second;
    std::string index;
    for (int n = 0; n < 150; ++n)
        first += AssetXml("items_a" + std::to_string(n));
    for (int n = 0; n < 100; ++n)
        second += AssetXml("items_b" + std::to_string(n));
    for (int n = 0; n < 100; ++n)
        index += AssetXml("items_c" + std::to_string(n));
    folder.WriteFile("items/a.xml", first);
    folder.WriteFile("items/b.xml", second);
    folder.WriteFile("items.xml", IndexXml(index));

    cl_AssetPool pool("items");
    pool.LoadAssets(folder.Path().string() + "/");
    EXPECT_EQ(gameTime.zeroSteps, 2) << "250 file elements step twice; the 100 of the index file not at all";
    EXPECT_NE(pool.FindAsset("items_c99"), nullptr);
}

TEST_F(AssetPoolTest, AddAssetRefusesADuplicateAndAddNewAssetMarksRunTimeAssets)
{
    // The first asset gets no name and the second is called "second", so the empty name found
    // later proves that the refused asset replaced nothing.
    auto first = std::make_unique<cl_Asset>();
    first->SetId("items_a");
    ASSERT_TRUE(m_pool.AddAsset(std::move(first)));
    auto second = std::make_unique<cl_Asset>();
    second->SetId("items_a");
    second->SetName("second");
    EXPECT_FALSE(m_pool.AddAsset(std::move(second)));
    EXPECT_TRUE(m_log.Contains("Duplicate id 'items_a' in AssetPool items found.", cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(m_pool.FindAsset("items_a")->GetName(), "");
    EXPECT_FALSE(m_pool.AddAsset(nullptr));

    // A taken id gives null and leaves the existing asset alone. On success the pool owns the new
    // asset and the returned pointer is just a view of it, not to be used after DeleteAssets.
    EXPECT_EQ(m_pool.AddNewAsset("items_a"), nullptr);
    cl_Asset* made = m_pool.AddNewAsset("items_b");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(m_pool.FindAsset("items_b"), made);
    EXPECT_TRUE(made->IsCreatedAtRunTime());
    EXPECT_EQ(made->GetPool(), &m_pool);
    EXPECT_EQ(made->GetIdArgument().GetString(), "items_b");

    m_pool.DeleteAssets();
    EXPECT_EQ(m_pool.FindAsset("items_a"), nullptr);
}

TEST_F(AssetPoolTest, AssetTextIsTheWholeFileWithTheElementUpdatedAndNoHash)
{
    cl_SequencePool sequences;
    // The comment and the neighbouring asset are there to show that GetAssetText returns the whole
    // file. The neighbour keeps its hash="7"; the requested element loses its hash and gains a
    // tarqstructure element the file did not have, so it is written anew from the loaded asset.
    Write("sequences/take.xml",
          "<!-- taking -->\n<asset id=\"sequences_other\" hash=\"7\"/>\n"
          "<asset id=\"sequences_take\" name=\"Take\" hash=\"1234\"><action/></asset>\n");
    Write("sequences.xml", IndexXml(AssetXml("sequences_indexed")));
    sequences.LoadAssets(Folder());

    const auto* take = dynamic_cast<const cl_SequenceAsset*>(sequences.FindAsset("sequences_take"));
    ASSERT_NE(take, nullptr);
    // The hash is read on loading even though the text written back leaves it out.
    EXPECT_EQ(take->GetHash(), 1234);
    EXPECT_EQ(take->GetType(), "sequence");
    EXPECT_EQ(sequences.GetAssetText(take), "<!-- taking -->\n<asset id=\"sequences_other\" hash=\"7\" />\n"
                                            "<asset id=\"sequences_take\" name=\"Take\">\n    <action />\n"
                                            "    <tarqstructure />\n</asset>\n");

    EXPECT_EQ(sequences.GetAssetText(sequences.FindAsset("sequences_indexed")), "");
    EXPECT_TRUE(m_log.Contains("The element of asset 'sequences_indexed' is not in an asset file",
                               cl_Logger::LEVEL_WARNING));
    EXPECT_EQ(sequences.GetAssetText(nullptr), "");
}

// A pool of things with a text, as characters are.
class ThingAsset : public cl_Asset
{
public:
    std::string GetThingType() const override { return "character"; }
    std::string GetThingText() const override { return GetName(); }
    bool IsThing() const override { return true; }
};

class ThingPool : public cl_AssetPool
{
public:
    ThingPool() : cl_AssetPool("characters") {}
    // The "plain" attribute yields a base-class asset, which lets one pool hold things and
    // non-things side by side. A null element gives a ThingAsset.
    std::unique_ptr<cl_Asset> CreateAsset(const TiXmlElement* element) override
    {
        if (element && element->Attribute("plain"))
            return std::make_unique<cl_Asset>();
        return std::make_unique<ThingAsset>();
    }
};

TEST_F(AssetPoolTest, ThingsAreWrittenInIdOrderWithTheirTextEscapedOnce)
{
    ThingPool things;
    // Out of order on purpose of the check: b precedes a here and follows it in the output.
    // "characters_a" has no name, hence no text and an empty element, and the plain "characters_c"
    // is left out. The parser turns &amp; into &, and the printer escapes it once; escaping in
    // WriteThings as well would give &amp;amp;.
    Write("characters.xml", IndexXml("<asset id=\"characters_b\" name=\"Bo &amp; Co\"/>"
                                     "<asset id=\"characters_a\"/>"
                                     "<asset id=\"characters_c\" plain=\"yes\"/>"));
    things.LoadAssets(Folder());
    TiXmlElement parent("things");
    things.WriteThings(parent);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    parent.Accept(&printer);
    EXPECT_STREQ(printer.CStr(),
                 "<things><thing name=\"characters_a\" type=\"character\" />"
                 "<thing name=\"characters_b\" type=\"character\">Bo &amp; Co</thing></things>");
}
} // namespace
