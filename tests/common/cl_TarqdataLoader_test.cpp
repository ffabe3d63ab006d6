/*
 * Checks the data loader mostly by handing it text directly, without files or a running OGRE. The
 * first tests send the children of a tarqdata element to recording parsers by element name and
 * check what is logged for broken or unknown input. One test then lets OGRE find and hand over the
 * files. The rest cover the chapter records the loader keeps itself: how an element becomes a
 * record, how records are replaced and looked up, how a start scene is worked out, and how a
 * chapter is closed.
 */
#include "common/cl_TarqdataLoader.h"

#include "assets/cl_GameState.h"
#include "common/cl_Config.h"
#include "common/cl_Localizer.h"
#include "common/cl_LuaScriptSystem.h"
#include "support/LogCapture.h"
#include "support/LogLine.h"
#include "support/RecordingParser.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;

class TarqdataLoaderTest : public testing::Test
{
protected:
    // Two names are registered for every test; any other element name in the texts is there to
    // have no parser, except those of the loader and the localizer.
    TarqdataLoaderTest()
    {
        m_loader.RegisterParser("alpha", &m_alpha);
        m_loader.RegisterParser("beta", &m_beta);
    }

    // Declared before the loader, so it listens before the loader exists and until after it is
    // gone.
    LogCapture m_log;
    cl_TarqdataLoader m_loader;
    RecordingParser m_alpha;
    RecordingParser m_beta;
};

TEST_F(TarqdataLoaderTest, RoutesTheChildrenOfTheFirstTarqdataElement)
{
    // alpha and beta list the name attributes each parser should have received, in order. Element
    // names are matched by exact case, so 'Alpha' goes to nobody.
    struct Case
    {
        const char* name;
        const char* text;
        Names alpha;
        Names beta;
    } cases[] = {
        {"children in document order",
         "<tarqdata><alpha name='1'/><beta name='2'/><alpha name='3'/></tarqdata>",
         {"1", "3"},
         {"2"}},
        {"only the first tarqdata",
         "<tarqdata><alpha name='first'/></tarqdata><tarqdata><alpha name='second'/></tarqdata>",
         {"first"},
         {}},
        {"text and comments between the children",
         "<tarqdata>text<!--alpha--><alpha name='a'/> more </tarqdata>",
         {"a"},
         {}},
        {"names without parser",
         "<tarqdata><gamma name='g'/><beta name='b'/><Alpha name='A'/></tarqdata>",
         {},
         {"b"}},
        {"a comment named tarqdata is no element",
         "<!--tarqdata--><tarqdata><alpha name='a'/></tarqdata>",
         {"a"},
         {}},
        {"nested elements are not routed",
         "<tarqdata><beta name='b'><alpha name='inner'/></beta></tarqdata>",
         {},
         {"b"}},
        {"no tarqdata", "<other><alpha name='a'/></other>", {}, {}},
        {"empty file", "", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The parsers gather over the whole test, so each case starts with empty lists.
        m_alpha.m_parsed.clear();
        m_beta.m_parsed.clear();
        // The result is true for every case, even for an empty file or one without a tarqdata
        // element.
        EXPECT_TRUE(m_loader.ParseTdf("GROUP", c.text, "test.tdf", false));
        EXPECT_EQ(m_alpha.Names(), c.alpha);
        EXPECT_EQ(m_beta.Names(), c.beta);
    }
}

TEST_F(TarqdataLoaderTest, PassesGroupAndSkipOn)
{
    m_loader.ParseTdf("CHAPTERDATA", "<tarqdata><alpha/></tarqdata>", "a.tdf", true);
    ASSERT_EQ(m_alpha.m_parsed.size(), 1u);
    EXPECT_EQ(m_alpha.m_parsed[0].element, "alpha");
    EXPECT_EQ(m_alpha.m_parsed[0].group, "CHAPTERDATA");
    // The flag arrives as it was given, and the element is routed although it was told to skip:
    // what skipping means is left to the parser.
    EXPECT_TRUE(m_alpha.m_parsed[0].skip);
}

TEST_F(TarqdataLoaderTest, MalformedFileIsLoggedWithRowAndColumnAndWhatWasReadIsStillRouted)
{
    // Row and column count from 1: the stray '<' is the 23rd character of the third line.
    const std::string text = "<tarqdata>\n"
                             "  <alpha name='before'/>\n"
                             "  <beta name='broken' <\n"
                             "</tarqdata>\n";
    // Parses the same text with TinyXML alone to get its wording of the error, so the expected
    // message does not depend on the library's phrasing.
    TiXmlDocument expected;
    expected.Parse(text.c_str());
    ASSERT_TRUE(expected.Error());

    m_loader.ParseTdf("GROUP", text, "broken.tdf", false);
    // The element before the fault is complete in the tree and still reaches its parser.
    EXPECT_EQ(m_alpha.Names(), Names{"before"});
    ASSERT_EQ(m_log.Lines().size(), 1u);
    EXPECT_EQ(m_log.Lines()[0].level, cl_Logger::LEVEL_ERROR);
    // The line number in the loader's source is masked with '#', so changes there do not break
    // this test.
    EXPECT_EQ(WithoutLineNumber(m_log.Lines()[0].text),
              "A parse error occured in 'broken.tdf' in row 3 col 23: " + std::string(expected.ErrorDesc()) +
                  " -> source\\common\\cl_TarqdataLoader(#) <cl_TarqdataLoader::ParseTdf>");
}

TEST_F(TarqdataLoaderTest, WhatNoParserReadsIsNamedWithItsFile)
{
    // A misspelt root or element name loses the author's data: the log says which file and where.
    struct Case
    {
        const char* name;
        const char* text;
        // In document order, one for each element passed over. Comments give none, but they count
        // for the rows: 'gamma' stands in row 5, after the comment in row 4.
        std::vector<std::string> warnings;
    } cases[] = {
        {"a misspelt root",
         "<tarqdat><alpha name='a'/></tarqdat>",
         {"'slip.tdf' has no tarqdata element; none of it is read."}},
        {"misspelt elements",
         "<tarqdata>\n  <alpha name='a'/>\n  <alpah name='b'/>\n  <!--note-->\n  <gamma/>\n</tarqdata>",
         {"The element 'alpah' in 'slip.tdf' (row 3) is no data element; it is passed over.",
          "The element 'gamma' in 'slip.tdf' (row 5) is no data element; it is passed over."}},
        {"only known elements", "<tarqdata><alpha name='a'/><beta name='b'/></tarqdata>", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_log.Clear();
        m_loader.ParseTdf("GROUP", c.text, "slip.tdf", false);
        std::vector<std::string> warnings;
        for (const LogCapture::Line& line : m_log.Lines())
        {
            EXPECT_EQ(line.level, cl_Logger::LEVEL_WARNING);
            // Cuts off the source location, which starts at " -> ", and keeps the message alone.
            warnings.push_back(line.text.substr(0, line.text.find(" -> ")));
        }
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST_F(TarqdataLoaderTest, AnEmptyFileIsNamedOnceAsBroken)
{
    m_loader.ParseTdf("GROUP", "", "empty.tdf", false);
    // The parse error is the only line. An empty file has no tarqdata element either, but a second
    // warning about that would say nothing new.
    ASSERT_EQ(m_log.Lines().size(), 1u);
    EXPECT_EQ(m_log.Lines()[0].level, cl_Logger::LEVEL_ERROR);
    EXPECT_TRUE(m_log.Contains("'empty.tdf'"));
}

TEST_F(TarqdataLoaderTest, RegistryReplacesAndUnregistersOnlyTheRegisteredParser)
{
    RecordingParser other;
    // The same name again: the newer parser takes the entry over, and the old one hears no more.
    m_loader.RegisterParser("alpha", &other);
    m_loader.ParseTdf("GROUP", "<tarqdata><alpha name='1'/></tarqdata>", "a.tdf", false);
    EXPECT_EQ(m_alpha.Names(), Names{});
    EXPECT_EQ(other.Names(), Names{"1"});

    // The replaced parser going away must not take its successor's entry with it.
    m_loader.UnregisterParser("alpha", &m_alpha);
    m_loader.ParseTdf("GROUP", "<tarqdata><alpha name='2'/></tarqdata>", "a.tdf", false);
    EXPECT_EQ(other.Names(), (Names{"1", "2"}));

    // Also needed for the test's own sake: other ends with this function, before the loader does,
    // and must not stay registered.
    m_loader.UnregisterParser("alpha", &other);
    // A name that was not registered is accepted without any effect.
    m_loader.UnregisterParser("missing", &other);
    m_loader.ParseTdf("GROUP", "<tarqdata><alpha name='3'/></tarqdata>", "a.tdf", false);
    EXPECT_EQ(other.Names(), (Names{"1", "2"}));
}

TEST_F(TarqdataLoaderTest, LocalizerTakesLanguageElementsWhileItLives)
{
    const char* const text = "<tarqdata><language><tokens>greeting|Hello</tokens></language></tarqdata>";
    {
        // The test registers nothing: the localizer enters itself for "language" when it is made
        // and takes itself out when it is destroyed.
        cl_Localizer localizer;
        m_loader.ParseTdf("GROUP", text, "language.tdf", false);
        EXPECT_EQ(localizer.FindToken("greeting"), "Hello");
    }
    // Gone from the registry: the element is passed over and nothing reaches the destroyed localizer.
    m_loader.ParseTdf("GROUP", text, "language.tdf", false);
    // A fresh localizer gives the token back as its own text, so the element parsed just before
    // was kept nowhere.
    cl_Localizer later;
    EXPECT_EQ(later.FindToken("greeting"), "greeting");
}

// The loader as OGRE drives it: a resource group whose initialisation hands every ".tdf" file over.
TEST(TarqdataLoaderScripts, InitialisedResourceGroupParsesItsTdfFiles)
{
    // Made before the root, which then uses this log manager instead of making its own.
    Ogre::LogManager logManager;
    logManager.createLog("test.log", true, false, true);
    Ogre::Root root("", "", "");
    TemporaryFolder folder;
    folder.WriteFile("data/one.tdf", "<tarqdata><alpha name='one'/></tarqdata>");
    folder.WriteFile("data/sub/two.tdf", "<tarqdata><alpha name='two'/></tarqdata>");
    // Fits in content but not in ending, so it must be left alone.
    folder.WriteFile("data/three.xml", "<tarqdata><alpha name='three'/></tarqdata>");

    LogCapture log;
    // Declared after the root and so destroyed before it, while the resource group manager it
    // registers with still exists.
    cl_TarqdataLoader loader;
    RecordingParser alpha;
    loader.RegisterParser("alpha", &alpha);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups._registerScriptLoader(&loader);
    // The last argument makes the search go into subfolders; without it sub/two.tdf would not be
    // found.
    groups.addResourceLocation(folder.PathOf("data"), "FileSystem", "TESTDATA", true);
    groups.initialiseResourceGroup("TESTDATA");

    Names names = alpha.Names();
    // The order in which the file system lists the files is not fixed, so the names are sorted
    // before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"one", "two"}));
    for (const RecordingParser::Parsed& parsed : alpha.m_parsed)
    {
        EXPECT_EQ(parsed.group, "TESTDATA");
        // Files handed over by OGRE come without the skip flag.
        EXPECT_FALSE(parsed.skip);
    }
    EXPECT_TRUE(log.Lines().empty());
}

// A chapterdata element and the record it gives.
TEST_F(TarqdataLoaderTest, ChapterdataBecomesAChapterRecord)
{
    struct Case
    {
        const char* name;
        const char* element;
        cl_Chapter expected;
    };
    // What the first case must give. Folders and zip archives are mixed in the XML but land in
    // separate lists, each in document order: a.zip and b.zip in one, fs and more in the other.
    // Backslashes in paths become slashes.
    cl_Chapter full;
    full.m_pimbData = "chapter1/data";
    full.m_resourceLocations = {"chapter1/fs", "chapter1/more"};
    full.m_resourceLocationsZip = {"chapter1/a.zip", "chapter1/b.zip"};
    full.m_speechLocations = {"speech1"};
    full.m_speechLocationsZip = {"speech1.zip"};
    full.m_startScene = "hall";
    full.m_title = "Title";
    full.m_subtitle = "Subtitle";
    full.m_illuName = "illu.png";
    full.m_languageFiles = {"tokens/chapter1.csv", "tokens/more.csv"};
    full.m_leafIdFiles = {"leafids/chapter1.txt"};
    cl_Chapter script;
    script.m_startScene = "return 'hall'";
    script.m_startSceneIsScript = true;
    // Keeps the script flag at its default, because only the exact spelling "true" sets it.
    cl_Chapter upperCaseTrue;
    upperCaseTrue.m_startScene = "hall";
    const Case cases[] = {
        {"every part, in document order",
         "<chapterdata id='c' title='Title' subtitle='Subtitle' illuname='illu.png'>"
         "<pimbdata>chapter1\\data</pimbdata>"
         "<resourcelocation type='Zip'>chapter1/a.zip</resourcelocation>"
         "<resourcelocation type='FileSystem'>chapter1\\fs</resourcelocation>"
         "<speachlocation>speech1</speachlocation>"
         "<resourcelocation>chapter1/more</resourcelocation>"
         "<speachlocation type='Zip'>speech1.zip</speachlocation>"
         "<resourcelocation type='Zip'>chapter1/b.zip</resourcelocation>"
         "<startscene>hall</startscene>"
         "<language>tokens/chapter1.csv</language><leafids>leafids\\chapter1.txt</leafids>"
         "<language>tokens/more.csv</language>"
         "</chapterdata>",
         full},
        {"a start-scene script",
         "<chapterdata id='c'><startscene isscript='true'>return 'hall'</startscene></chapterdata>", script},
        {"TRUE is not a script",
         "<chapterdata id='c'><startscene isscript='TRUE'>hall</startscene></chapterdata>", upperCaseTrue},
        {"zip only as a whole word",
         "<chapterdata id='c'><resourcelocation type='zip'>x</resourcelocation></chapterdata>",
         []
         {
             // Only "Zip" in just this spelling means an archive; 'zip' is taken as a plain
             // folder.
             cl_Chapter chapter;
             chapter.m_resourceLocations = {"x"};
             return chapter;
         }()},
        // XML editors lay a long element out so; the blanks and line breaks are no part of a path or an id.
        {"parts on lines of their own",
         "<chapterdata id='c'>\n"
         "  <pimbdata>\n    chapter1\\data\n  </pimbdata>\n"
         "  <resourcelocation type='Zip'>\n    chapter1/a.zip\n  </resourcelocation>\n"
         "  <resourcelocation>\tchapter1/fs </resourcelocation>\n"
         "  <speachlocation>\n    speech1\n  </speachlocation>\n"
         "  <startscene>\n    hall\n  </startscene>\n"
         "  <language>\n    tokens/chapter1.csv\n  </language>\n"
         "  <leafids> leafids/chapter1.txt </leafids>\n"
         "</chapterdata>",
         []
         {
             cl_Chapter chapter;
             chapter.m_pimbData = "chapter1/data";
             chapter.m_resourceLocations = {"chapter1/fs"};
             chapter.m_resourceLocationsZip = {"chapter1/a.zip"};
             chapter.m_speechLocations = {"speech1"};
             chapter.m_startScene = "hall";
             chapter.m_languageFiles = {"tokens/chapter1.csv"};
             chapter.m_leafIdFiles = {"leafids/chapter1.txt"};
             return chapter;
         }()},
        {"missing parts are empty",
         "<chapterdata id='c'><pimbdata/><startscene isscript='true'/></chapterdata>",
         []
         {
             // An empty start scene still keeps its script flag, and nothing is logged about the
             // empty parts.
             cl_Chapter chapter;
             chapter.m_startSceneIsScript = true;
             return chapter;
         }()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case uses the id 'c' again, so a part left over from the case before would show up
        // in the comparisons.
        m_loader.ParseTdf("GROUP", std::string("<tarqdata>") + c.element + "</tarqdata>", "chapters.tdf",
                          false);
        const cl_Chapter& chapter = m_loader.GetChapter("c");
        EXPECT_EQ(chapter.m_pimbData, c.expected.m_pimbData);
        EXPECT_EQ(chapter.m_resourceLocations, c.expected.m_resourceLocations);
        EXPECT_EQ(chapter.m_resourceLocationsZip, c.expected.m_resourceLocationsZip);
        EXPECT_EQ(chapter.m_speechLocations, c.expected.m_speechLocations);
        EXPECT_EQ(chapter.m_speechLocationsZip, c.expected.m_speechLocationsZip);
        EXPECT_EQ(chapter.m_startScene, c.expected.m_startScene);
        EXPECT_EQ(chapter.m_title, c.expected.m_title);
        EXPECT_EQ(chapter.m_subtitle, c.expected.m_subtitle);
        EXPECT_EQ(chapter.m_illuName, c.expected.m_illuName);
        EXPECT_EQ(chapter.m_startSceneIsScript, c.expected.m_startSceneIsScript);
        EXPECT_EQ(chapter.m_languageFiles, c.expected.m_languageFiles);
        EXPECT_EQ(chapter.m_leafIdFiles, c.expected.m_leafIdFiles);
    }
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(TarqdataLoaderTest, ChapterIdsAndRecordsReplacedWhole)
{
    m_loader.ParseTdf("GROUP",
                      "<tarqdata>"
                      "<chapterdata id='chapter2' title='Two'><pimbdata>c2</pimbdata></chapterdata>"
                      "<chapterdata id='chapter1' title='One'><pimbdata>c1</pimbdata></chapterdata>"
                      "<chapterdata title='No id'/><chapterdata id='' title='Empty id'/>"
                      "</tarqdata>",
                      "chapters.tdf", false);
    // One for the chapter without an id and one for the empty id; neither becomes a record, as the
    // list of ids below shows.
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 2u);
    // A later file with the same id replaces the record whole: no pimbdata now.
    m_loader.ParseTdf("CHAPTERDATA", "<tarqdata><chapterdata id='chapter2' subtitle='Again'/></tarqdata>",
                      "patch.tdf", false);

    // The ids are added to what the list already holds. They come sorted, so chapter1 stands
    // before chapter2 although the file has them the other way round.
    Names ids = {"kept"};
    m_loader.GetChapterIds(ids);
    EXPECT_EQ(ids, (Names{"kept", "chapter1", "chapter2"}));
    // The second element gives no title, so the earlier 'Two' must be gone and not be merged in.
    EXPECT_EQ(m_loader.GetChapter("chapter2").m_title, "");
    EXPECT_EQ(m_loader.GetChapter("chapter2").m_subtitle, "Again");
    EXPECT_EQ(m_loader.GetChapter("chapter2").m_pimbData, "");

    // Unloading a group keeps the chapters.
    m_loader.UnloadGroup("CHAPTERDATA");
    EXPECT_EQ(m_loader.GetChapter("chapter1").m_title, "One");
}

TEST_F(TarqdataLoaderTest, UnknownIdsGiveAnEmptyRecordAndAddNone)
{
    // Asking for an unknown id must not create a record, as a lookup by operator[] on a map would;
    // the empty list at the end proves it.
    EXPECT_EQ(m_loader.GetChapter("nowhere").m_title, "");
    EXPECT_EQ(m_loader.GetStartScene("nowhere"), "");
    EXPECT_EQ(m_loader.GetChapterDataFile("nowhere"), "");
    Names ids;
    m_loader.GetChapterIds(ids);
    EXPECT_TRUE(ids.empty());
}

TEST_F(TarqdataLoaderTest, ChapterDataFileLiesInThePimbdataFolder)
{
    TemporaryFolder folder;
    cl_Config config(folder.PathOf("user/"), folder.PathOf("work/"), "");
    // An absolute path is used as it stands, without the configuration's own folders in front of
    // it.
    config.SetValue("pimbdata", "/data/pimb");
    m_loader.ParseTdf("GROUP",
                      "<tarqdata><chapterdata id='c'><pimbdata>chapter1</pimbdata></chapterdata></tarqdata>",
                      "chapters.tdf", false);
    // Setting and chapter entry are joined with one slash, and none is added at the end.
    EXPECT_EQ(m_loader.GetChapterDataFile("c"), "/data/pimb/chapter1");
}

TEST_F(TarqdataLoaderTest, StartSceneIsTheTextOrTheFirstStringTheScriptGivesBack)
{
    // The results are looked through from the last one back, and the first string met is taken:
    // 'first', 'second' gives "second", while 'garden', 5 passes over the 5 and gives "garden".
    // Numbers do not count as strings here, although Lua would convert them.
    struct Case
    {
        const char* name;
        const char* script;
        const char* expected;
    } cases[] = {
        {"a number and then a string", "return 5, 'garden'", "garden"},
        {"two strings: the last returned", "return 'first', 'second'", "second"},
        {"a string and then a number", "return 'garden', 5", "garden"},
        {"reading the game's globals",
         "_globals = {difficulty = 2} if _globals.difficulty == 2 then return 'cellar' end", "cellar"},
        {"nothing returned", "local x = 1", ""},
        {"no string returned", "return 1, true", ""},
        {"a failing script", "error('no scene')", ""},
    };
    // Must be alive while GetStartScene runs the scripts; the next test shows what happens without
    // it.
    cl_LuaScriptSystem scripts;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built as a tree and not as text, so the scripts need no XML escaping.
        TiXmlElement chapterdata("chapterdata");
        chapterdata.SetAttribute("id", "c");
        TiXmlElement startscene("startscene");
        startscene.SetAttribute("isscript", "true");
        startscene.InsertEndChild(TiXmlText(c.script));
        // InsertEndChild stores a copy, so the start scene has to be complete before it goes in.
        chapterdata.InsertEndChild(startscene);
        // Goes past the routing by name and hands the element to the loader itself, which is the
        // parser for chapterdata.
        m_loader.ParseElement(&chapterdata, "GROUP", false);
        EXPECT_EQ(m_loader.GetStartScene("c"), c.expected);
    }
    // The failing script gave an empty scene above; its message must still reach the log as an
    // error.
    EXPECT_TRUE(m_log.Contains("no scene", cl_Logger::LEVEL_ERROR));

    // Plain text is never run.
    m_loader.ParseTdf(
        "GROUP",
        "<tarqdata><chapterdata id='c'><startscene>error('run')</startscene></chapterdata></tarqdata>",
        "chapters.tdf", false);
    EXPECT_EQ(m_loader.GetStartScene("c"), "error('run')");
    EXPECT_FALSE(m_log.Contains("run'"));
}

TEST_F(TarqdataLoaderTest, StartSceneScriptWithoutScriptSystemIsLogged)
{
    m_loader.ParseTdf("GROUP",
                      "<tarqdata><chapterdata id='c'><startscene isscript='true'>return 'x'</startscene>"
                      "</chapterdata></tarqdata>",
                      "chapters.tdf", false);
    // No script system exists in this test, so the script cannot run. The scene is empty, and the
    // error names the chapter.
    EXPECT_EQ(m_loader.GetStartScene("c"), "");
    EXPECT_TRUE(m_log.Contains("'c'", cl_Logger::LEVEL_ERROR));
}

TEST_F(TarqdataLoaderTest, UnloadChapterOfNoIdDoesNothing)
{
    // An empty id stands for no chapter, so the result is false and no parser is told of an
    // unload.
    EXPECT_FALSE(m_loader.UnloadChapter(""));
    EXPECT_TRUE(m_alpha.m_unloaded.empty());
}

TEST_F(TarqdataLoaderTest, CloseChapterUnloadsTheCurrentChapterAndClearsTheGameState)
{
    cl_GameState gameState;
    TiXmlElement tree("gamestate");
    // Gives the game state a root first, so that the null root checked below can only come from
    // closing the chapter.
    ASSERT_TRUE(gameState.ReplaceTree(tree));

    // Only the id is set: nothing was loaded, and this test has no OGRE root. The parsers must be
    // told all the same.
    m_loader.SetCurrentChapterId("chapter1");
    m_loader.CloseChapter();
    EXPECT_EQ(m_alpha.m_unloaded, (Names{"CHAPTERDATA", "SPEACHDATA"}));
    EXPECT_EQ(m_loader.GetCurrentChapterId(), "");
    EXPECT_EQ(gameState.GetRoot(), nullptr);
    EXPECT_TRUE(m_log.Contains("Unloaded chapter.", cl_Logger::LEVEL_INFO));

    // Without a current chapter only the game state is cleared.
    m_log.Clear();
    ASSERT_TRUE(gameState.ReplaceTree(tree));
    m_loader.CloseChapter();
    // Still the two groups from the first call, so the second one has told the parsers nothing.
    EXPECT_EQ(m_alpha.m_unloaded.size(), 2u);
    EXPECT_EQ(gameState.GetRoot(), nullptr);
    EXPECT_FALSE(m_log.Contains("Unloaded chapter."));
}
} // namespace
