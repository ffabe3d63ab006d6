/*
 * Checks how a sound pool reads definitions from a `sounds` element, finds them by backslash paths
 * and makes playback objects from them. The definition tests share a fixture that loads one data
 * file before each test; the playback tests bring up OGRE and sound folders and mostly parse small
 * documents written inline, with a new pool per case. Both fixtures capture the log, because much
 * of what the pool reports about bad data can be seen only there. Where a test counts log lines
 * per case it clears the capture first, and the moment of that clearing decides which messages
 * count.
 */
#include "sound/cl_SoundPool.h"

#include "common/XmlParse.h"
#include "common/cl_Config.h"
#include "sound/cl_ManualPlaybackObject.h"
#include "sound/cl_MultiFilePlaybackObject.h"
#include "sound/cl_SoundLoader.h"
#include "sound/cl_SpokentextPlaybackObject.h"
#include "sound/cl_StreamedPlaybackObject.h"
#include "support/HeadlessOgre.h"
#include "support/LogCapture.h"
#include "support/SoundFolder.h"
#include "support/TemporaryFolder.h"
#include "support/ToneFiles.h"

#include <OgreMath.h>
#include <OgreResourceGroupManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
// The separator goes in front of a part once there is text before it, so "a.wav" and "b.wav" give
// "a.wav b.wav" with no space at either end. No parts at all give an empty string, which the
// tables use for "nothing expected".
std::string Joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

class SoundDefinitions : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for every test, so one test's calls on the pool do not reach
    // the next. The result of Load is kept in m_loaded because the ASSERT_ macros cannot be used
    // in a constructor.
    SoundDefinitions()
    {
        TiXmlDocument document;
        LoadXmlFile(document, QUILLMERE_TEST_DATA "sound/sounds.xml");
        m_loaded = m_pool.Load(*document.RootElement());
    }

    // The files of the definition ('\' between folders), "-" when there is none.
    std::string Files(const std::string& id)
    {
        cl_SoundDefinition definition;
        // A definition without files would give an empty string, so "-" stays distinct and means
        // that the lookup itself failed.
        return m_pool.GetSoundDefinition(id, definition) ? Joined(definition.m_files) : "-";
    }

    // Members are built in this order and destroyed in reverse: the capture is there before
    // anything is loaded, and the loader exists before the pool that is built from it and goes
    // after it.
    LogCapture m_log;
    cl_SoundLoader m_loader;
    cl_SoundPool m_pool{m_loader};
    bool m_loaded = false;
};

TEST_F(SoundDefinitions, IdsArePathsThroughTheNodes)
{
    ASSERT_TRUE(m_loaded);
    // The last part of an id is the sound, the parts before it are folders. With "q\root_click"
    // there is no folder q, so the walk stays at the root and finds the root's sound;
    // "common\nosuch\menue_klick_ok" stops in common and finds the sound there. The plain
    // "menue_klick_ok" fails because the root itself has no such sound.
    const struct
    {
        const char* name;
        const char* id;
        const char* files;
    } cases[] = {
        {"a later sound replaces an earlier", "root_click", "replaced.wav"},
        {"an id with a folder", "x\\y", "in_folder_x.wav"},
        {"a sound in a node", "common\\menue_klick_ok", "ok.wav"},
        {"a folder in an id inside a node", "common\\a\\b", "nested.wav"},
        {"a node id ending in a backslash", "common\\blaettern\\01", "page.wav"},
        {"a node without id hides its sounds", "hidden", "-"},
        {"a node with an empty id adds no folder", "flat", "flat.wav"},
        {"a folder that does not exist ends the walk", "q\\root_click", "replaced.wav"},
        {"the walk ends at the deepest folder found", "common\\nosuch\\menue_klick_ok", "ok.wav"},
        {"a sound of a node is not in the root", "menue_klick_ok", "-"},
        {"folder names are case-sensitive", "Common\\menue_klick_ok", "-"},
        {"the src attribute comes first, '/' becomes '\\'", "three", "first.wav second.wav sub\\third.wav"},
        {"an empty src is no file", "params", "a.wav"},
        {"a sound without id is not stored", "", "-"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Files(c.id), c.files) << c.name;
        // The expected answer comes from the same column: "-" means that both ways of asking must
        // fail, and any other text that both must succeed.
        EXPECT_EQ(m_pool.HasSoundDefinition(c.id), std::string(c.files) != "-") << c.name;
    }
    // Logged by the lookups of "hidden" in the loop above, so removing that case from the table
    // would fail this check too.
    EXPECT_TRUE(m_log.Contains("Sound Definition 'hidden' not found.", cl_Logger::LEVEL_ERROR));
}

TEST_F(SoundDefinitions, AttributesAndParametersAreReadWholeWord)
{
    // The loop counts are the values after reading: `zero` and `no_number` both end as 1,
    // "endless" is -1, and another negative number such as -3 is kept as it is.
    const struct
    {
        const char* id;
        int loopCount;
        bool streamed;
        const char* params;
    } cases[] = {
        {"root_click", 0, false, ""}, {"endless", -1, false, ""},  {"zero", 1, true, ""},
        {"no_number", 1, false, ""},  {"negative", -3, false, ""}, {"params", 0, false, "choose=in order"},
    };
    for (const auto& c : cases)
    {
        cl_SoundDefinition definition;
        ASSERT_TRUE(m_pool.GetSoundDefinition(c.id, definition)) << c.id;
        EXPECT_EQ(definition.m_id, std::string(c.id)) << c.id;
        EXPECT_EQ(definition.m_loopCount, c.loopCount) << c.id;
        EXPECT_EQ(definition.m_streamed, c.streamed) << c.id;
        // Each pair is flattened to "name=value" so that one string comparison covers names,
        // values, order and number. A definition that should have no parameters must give an empty
        // string, so a stray one fails as well.
        std::vector<std::string> params;
        for (const auto& param : definition.m_params)
            params.push_back(param.first + "=" + param.second);
        EXPECT_EQ(Joined(params), c.params) << c.id;
    }
    cl_SoundDefinition nested;
    ASSERT_TRUE(m_pool.GetSoundDefinition("common\\a\\b", nested));
    // The definition keeps just its last part as its id; the folders that led to it are not in
    // m_id.
    EXPECT_EQ(nested.m_id, "b");
}

TEST_F(SoundDefinitions, WhatTheReaderPassesOverIsLoggedOnce)
{
    // The row numbers are those of sounds.xml, so a line added or removed above one of these rows
    // changes the expected texts.
    for (const char* text : {"A sound without an id in row 5", "A sound without an id in row 6",
                             "A node without an id in row 31", "A node with an empty id in row 34",
                             "The sound 'params' has a src without a file name",
                             "The sound 'params' has a param without a name or a value",
                             "The sound 'root_click' in row 37 replaces an earlier sound of that id"})
        EXPECT_TRUE(m_log.Contains(text)) << text;
    // An exact count, and one higher than the number of texts above. A new questionable entry in
    // the data file therefore fails here even when every listed text is still found.
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 8u);
}

TEST_F(SoundDefinitions, OnlyASoundsElementIsRead)
{
    // A lone `sound` is refused although that element is valid inside `sounds`: the outermost
    // element's name decides, for loading and unloading alike.
    TiXmlElement other("sound");
    EXPECT_FALSE(m_pool.Load(other));
    EXPECT_FALSE(m_pool.Unload(other));
}

TEST_F(SoundDefinitions, UnloadingTheSoundsKeepsEveryDefinition)
{
    TiXmlDocument document;
    LoadXmlFile(document, QUILLMERE_TEST_DATA "sound/sounds.xml");
    // Unload returns true for an element it accepts, but that does not mean the definitions are
    // gone: the lookup below must still find its file.
    EXPECT_TRUE(m_pool.Unload(*document.RootElement()));
    EXPECT_EQ(Files("common\\menue_klick_ok"), "ok.wav");
}

// Gives every random draw the same value, as OGRE's UnitRandom may give 0 and 1 itself.
class FixedRandom : public Ogre::Math::RandomValueProvider
{
public:
    // The provider is a global of OGRE, so a second FixedRandom alive at the same time would
    // replace the first.
    explicit FixedRandom(float value) : m_value(value) { Ogre::Math::SetRandomValueProvider(this); }
    // Gives OGRE its own generator back. Without this OGRE would keep a pointer to a destroyed
    // local object and call it at the next random draw.
    ~FixedRandom() override { Ogre::Math::SetRandomValueProvider(nullptr); }
    Ogre::Real getRandomUnit() override { return m_value; }

private:
    float m_value;
};

TEST_F(SoundDefinitions, ARandomFileStaysAmongTheFiles)
{
    // With three files, a draw multiplied by the count gives 0, 1.5, 2.97 and 3. The last is one
    // past the highest index, 2, and must still give the third file.
    const struct
    {
        float random;
        const char* file;
    } cases[] = {
        {0.0f, "first.wav"}, {0.5f, "second.wav"}, {0.99f, "sub\\third.wav"}, {1.0f, "sub\\third.wav"}};
    for (const auto& c : cases)
    {
        // Lives for one pass of the loop, so its destructor has run before the next value is
        // installed.
        FixedRandom random(c.random);
        EXPECT_EQ(m_pool.GetRandomFile("three"), c.file) << c.random;
    }
    // An id without a definition gives an empty name, so a caller has to test for that before
    // using the result as a file.
    EXPECT_EQ(m_pool.GetRandomFile("nosuch"), "");
}

TEST(DemoSounds, EachLocationsMusicIsAStreamedSoundWhoseFileTheBuildMakes)
{
    cl_SoundLoader loader;
    cl_SoundPool pool(loader);
    TiXmlDocument sounds;
    ASSERT_TRUE(LoadXmlFile(sounds, QUILLMERE_DEMO_DIR "data/sound/sounds.xml"));
    ASSERT_TRUE(pool.Load(*sounds.RootElement()));
    TiXmlDocument scenes;
    ASSERT_TRUE(LoadXmlFile(scenes, QUILLMERE_DEMO_DIR "data/chapter1/scenes.tdf"));
    int locations = 0;
    // The count rises in the loop's step, so it holds the number of scenes after the walk. The
    // check at the end also catches a file without scenes, for which no assertion in the body
    // would run.
    for (const TiXmlElement* scene = scenes.RootElement()->FirstChildElement("scene"); scene;
         scene = scene->NextSiblingElement("scene"), ++locations)
    {
        const TiXmlElement* sound = scene->FirstChildElement("sound");
        // A scene without a `sound` element gives a null pointer here as well, so the one
        // assertion covers both gaps.
        const TiXmlElement* music = sound ? sound->FirstChildElement("music") : nullptr;
        ASSERT_NE(music, nullptr) << scene->Attribute("assetref");
        cl_SoundDefinition definition;
        ASSERT_TRUE(pool.GetSoundDefinition(music->Attribute("name"), definition))
            << music->Attribute("name");
        EXPECT_TRUE(definition.m_streamed) << definition.m_id;
        ASSERT_EQ(definition.m_files.size(), 1u) << definition.m_id;
        // The definitions come from the demo's own folder but the file is looked for in the
        // build's output, so the demo's sounds must have been built before this test can pass.
        EXPECT_TRUE(std::ifstream(QUILLMERE_BUILT_DEMO_DIR "data/sound/" + definition.m_files[0]).good())
            << definition.m_files[0];
    }
    EXPECT_EQ(locations, 4) << "the hall, the study, the yard and the workshop";
}

// The kind of playback a definition gets, with the sound groups of OGRE in place for streamed files.
class PlaybackKinds : public testing::Test
{
protected:
    // NONE stands both for no object at all and for an object of a class that KindOf does not
    // know.
    enum Kind
    {
        NONE,
        SINGLE,
        MULTI,
        STREAMED,
    };

    static Kind KindOf(const cl_PlaybackObject* playback)
    {
        if (!playback)
            return NONE;
        // The first cast that succeeds decides, so a playback class that derives from another one
        // tested here must come before its base.
        if (dynamic_cast<const cl_StreamedPlaybackObject*>(playback))
            return STREAMED;
        if (dynamic_cast<const cl_MultiFilePlaybackObject*>(playback))
            return MULTI;
        return dynamic_cast<const cl_SingleFilePlaybackObject*>(playback) ? SINGLE : NONE;
    }

    // Declared first so that OGRE is up before the sound folders are made and is taken down after
    // the pool and the loader have gone.
    HeadlessOgre m_ogre;
    SoundFolder m_files;
    LogCapture m_log;
    cl_SoundLoader m_loader;
    cl_SoundPool m_pool{m_loader};
};

TEST_F(PlaybackKinds, FilesLoopCountAndStreamingChooseTheKind)
{
    // Only the streamed file is created. The cases with a.wav and b.wav name files that no folder
    // holds and still get a playback object, while a missing streamed file gives none.
    m_files.AddGameFile("music/theme.ogg", ToneOgg(ToneSpec()));
    const struct
    {
        const char* name;
        const char* sound; // the attributes and children of one `sound` element with id "s"
        Kind kind;
        const char* logged;
    } cases[] = {
        {"one file", "src='a.wav'", SINGLE, ""},
        {"one file once", "src='a.wav' loopcount='1'", SINGLE, ""},
        {"one file, loop count 0 read as 1", "src='a.wav' loopcount='0'", SINGLE, ""},
        {"one file twice", "src='a.wav' loopcount='2'", MULTI, ""},
        {"one file for ever", "src='a.wav' loopcount='true'", MULTI, ""},
        {"a negative loop count", "src='a.wav' loopcount='-3'", MULTI, ""},
        {"two files", "src='a.wav'><src>b.wav</src", MULTI, ""},
        {"a streamed file", "src='music\\theme.ogg' streamed='true'", STREAMED, ""},
        {"a streamed file that is missing", "src='gone.ogg' streamed='true'", NONE,
         "Unable to open file 'gone.ogg'. File not found."},
        {"no file", "loopcount='2'", NONE, "The sound 's' names no file"},
    };
    for (const auto& c : cases)
    {
        cl_SoundLoader loader;
        cl_SoundPool pool(loader);
        TiXmlDocument document;
        // The case's text goes inside the start tag. "src='a.wav'><src>b.wav</src" closes that tag
        // itself and leaves out its last '>', which the text added here supplies, so the result is
        // a `sound` with one `src` child.
        document.Parse(("<sounds><sound id='s' " + std::string(c.sound) + "></sound></sounds>").c_str());
        ASSERT_TRUE(pool.Load(*document.RootElement())) << c.name;
        // Cleared after loading, because Load warns about files that no folder holds; what is
        // counted below comes from making the playback object alone.
        m_log.Clear();
        cl_PlaybackObject* playback = pool.CreatePlaybackObject("s");
        EXPECT_EQ(KindOf(playback), c.kind) << c.name;
        EXPECT_TRUE(!*c.logged || m_log.Contains(c.logged)) << c.name;
        EXPECT_EQ(m_log.Lines().size(), *c.logged ? 1u : 0u) << c.name;
        // Destroying a null pointer returns false, so the expected result depends on whether an
        // object was made.
        EXPECT_EQ(pool.DestroyPlaybackObject(playback), playback != nullptr) << c.name;
    }
    // The fixture's own pool has had nothing loaded into it, so no id can be found there.
    EXPECT_EQ(m_pool.CreatePlaybackObject("nosuch"), nullptr);
    EXPECT_TRUE(m_log.Contains("Sound Definition 'nosuch' not found."));
}

// A misspelt file was told only when the sound first played, perhaps deep in the game.
TEST_F(PlaybackKinds, AFileNoSoundFolderHoldsIsNamedWhenTheSoundsAreRead)
{
    m_files.AddGameFile("a.wav", ToneWav(ToneSpec()));
    m_files.AddGameFile("music/theme.ogg", ToneOgg(ToneSpec()));
    m_files.AddSpeechFile("line7.wav", ToneWav(ToneSpec()));
    const struct
    {
        const char* name;
        const char* sound; // the attributes and children of one `sound` element with id "s"
        const char* logged;
    } cases[] = {
        {"a file of the game data", "src='a.wav'", ""},
        {"a file in a folder", "src='music\\theme.ogg' streamed='true'", ""},
        {"a spoken line", "src='line7.wav'", ""},
        {"a misspelt file", "src='a.wva'",
         "The sound 's' in row 2 names the file 'a.wva', which no sound folder holds."},
        {"a misspelt streamed file", "src='music\\them.ogg' streamed='true'",
         "The sound 's' in row 2 names the file 'music\\them.ogg', which no sound folder holds."},
        {"the second of two files", "src='a.wav'><src>b.wav</src",
         "The sound 's' in row 2 names the file 'b.wav', which no sound folder holds."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cl_SoundLoader loader;
        cl_SoundPool pool(loader);
        TiXmlDocument document;
        // The line break after `<sounds>` puts the sound in row 2, the row that the expected
        // messages name.
        document.Parse(("<sounds>\n<sound id='s' " + std::string(c.sound) + "></sound></sounds>").c_str());
        // Cleared before loading here, since the warnings of Load itself are what this test
        // counts.
        m_log.Clear();
        ASSERT_TRUE(pool.Load(*document.RootElement()));
        EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), *c.logged ? 1u : 0u);
        EXPECT_TRUE(!*c.logged || m_log.Contains(c.logged, cl_Logger::LEVEL_WARNING));
    }
}

// The sounds are read at the start, before any chapter's speech is loaded: a spoken line that only a
// chapter's speech folder held was named as missing, though it plays once that chapter is loaded.
TEST_F(PlaybackKinds, ALineThatOnlyAChapterNotLoadedYetHoldsIsNotNamed)
{
    TemporaryFolder data;
    data.WriteFile("lang/de/chapter1/speech/line8.wav", ToneWav(ToneSpec()));
    data.WriteFile("lang/de/chapter2/speech/line9.wav", ToneWav(ToneSpec()));
    cl_Config config(data.PathOf("user/"), data.PathOf("work/"), "");
    // The chapters' speech is found below this setting, so it has to be in place before the first
    // pool loads.
    config.SetValue("gamedata", data.PathOf("") + "/");
    // Takes away the speech group that the fixture set up, as at the start of the game. line8 and
    // line9 can then be found only by looking into the chapters' folders.
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("SPEACHDATA");
    const struct
    {
        const char* name;
        const char* sound; // the attributes of one `sound` element with id "s"
        // The one true case shows that the warning still works; without it a pool that had stopped
        // checking would pass.
        bool named;
    } cases[] = {
        {"a line of the first chapter's speech", "src='line8.wav'", false},
        {"a line of another chapter's speech", "src='line9.wav'", false},
        {"a line no chapter's speech holds", "src='line10.wav'", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cl_SoundPool pool(m_loader);
        TiXmlDocument document;
        document.Parse(("<sounds>\n<sound id='s' " + std::string(c.sound) + "/></sounds>").c_str());
        m_log.Clear();
        ASSERT_TRUE(pool.Load(*document.RootElement()));
        EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), c.named ? 1u : 0u);
    }
}

TEST_F(PlaybackKinds, ThePoolDestroysWhatItMadeAndDeletesWhatItDidNot)
{
    auto* stranger = new cl_ManualPlaybackObject(1, 22050);
    // False means that the pool did not make the object, not that the object is still there: the
    // pointer must not be used after this call.
    EXPECT_FALSE(m_pool.DestroyPlaybackObject(stranger)); // deleted all the same: the leak check sees it
    EXPECT_FALSE(m_pool.DestroyPlaybackObject(nullptr));
    EXPECT_TRUE(m_pool.DestroyPlaybackObject(m_pool.CreateManualPlaybackObject(2, 44100)));
    cl_SpokentextPlaybackObject* line = m_pool.CreateSpokentextPlaybackObject("keeper");
    EXPECT_EQ(line->GetSpeaker(), "keeper");
    // Left to the pool, which deletes it with itself.
}

TEST_F(PlaybackKinds, SpokenLinesFindTheirFileByDefinitionOrAsWav)
{
    m_files.AddSpeechFile("line7.wav", ToneWav(ToneSpec()));
    TiXmlDocument document;
    // line8 has a definition but no file on disk, line7 a file but no definition, and line6
    // neither.
    document.Parse("<sounds><sound id='line8' src='voice8.ogg'/></sounds>");
    m_pool.Load(*document.RootElement());
    cl_SpokentextPlaybackObject* line = m_pool.CreateSpokentextPlaybackObject("keeper");
    const struct
    {
        const char* name;
        bool exists;
        const char* file;
    } cases[] = {{"line8", true, "voice8.ogg"}, {"line7", true, "line7.wav"}, {"line6", false, "line6.wav"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(m_pool.SoundExists(c.name), c.exists) << c.name;
        // The same object takes one name after another. Without a definition the name gets ".wav"
        // added, even for line6, whose file does not exist.
        line->SetSpokenFile(c.name);
        EXPECT_EQ(line->GetFile(), c.file) << c.name;
    }
}
} // namespace
