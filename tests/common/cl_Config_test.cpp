/*
 * Tests how settings are loaded, changed, announced to listeners and saved as XML, with real files
 * in temporary folders. A test usually writes a settings file, loads it, changes values and saves,
 * then reads the result back from the object, the disk and the captured log. The user folder is
 * searched before the working folder, and saves go to the user folder. The fixture owns the
 * settings object; a test that needs another one must destroy it first, because only one may live
 * at a time.
 */
#include "common/cl_Config.h"
#include "platform/UserFolders.h"
#include "support/LogCapture.h"
#include "support/TemporaryHome.h"

#include <OgreLogManager.h>
#include <OgreRoot.h>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
namespace fs = boost::filesystem;

// One call a listener received. The live flag tells a change made by SetValue from an announcement
// made by Load or Save.
struct Call
{
    std::string listener;
    std::string key;
    std::string value;
    bool live;

    bool operator==(const Call& other) const
    {
        return listener == other.listener && key == other.key && value == other.value && live == other.live;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Call.
// A failed comparison then shows entries such as {first, resolution=800 x 600, announced}.
void PrintTo(const Call& call, std::ostream* out)
{
    *out << "{" << call.listener << ", " << call.key << "=" << call.value << ", "
         << (call.live ? "live" : "announced") << "}";
}

// Several recorders append to one vector, so a test can check the order of calls across listeners
// and not just the calls of a single one. The vector must outlive the recorders, which hold a
// reference to it.
class PreferenceRecorder : public IPreferenceListener
{
public:
    PreferenceRecorder(std::string name, std::vector<Call>& calls) : m_name(std::move(name)), m_calls(calls)
    {
    }

    void OnPreferenceChanged(const std::string& key, const std::string& value, bool live) override
    {
        m_calls.push_back(Call{m_name, key, value, live});
        // Runs after the call is recorded, so whatever the hook removes or deletes, the record of
        // this call stays.
        if (m_onCall)
            m_onCall();
    }

    std::function<void()> m_onCall;

private:
    std::string m_name;
    std::vector<Call>& m_calls;
};

// The settings as the application creates them: the user folder in the documents folder of a temporary
// HOME, a working folder beside it.
class ConfigTest : public testing::Test
{
protected:
    // Members are initialised in the order of their declaration: m_home comes first, so
    // DocumentsFolder() already sees the temporary HOME. The settings object is built before its
    // two folders are made, so its constructor has to cope without them.
    ConfigTest()
        : m_userFolder(platform::DocumentsFolder() + "/Quillmere/"), m_workingFolder(m_home.PathOf("work/")),
          m_config(std::make_unique<cl_Config>(m_userFolder, m_workingFolder, ""))
    {
        fs::create_directories(m_userFolder);
        fs::create_directories(m_workingFolder);
    }

    std::string UserFile() const { return m_userFolder + "config.xml"; }
    std::string WorkingFile() const { return m_workingFolder + "config.xml"; }
    // The plain (unflavoured) value of key as the file on disk holds it.
    static std::string StoredPlainValue(const std::string& path, const std::string& key)
    {
        TiXmlDocument document;
        // A file that doesn't parse, or whose root isn't config, gives "<unreadable>", which can't
        // be mistaken for a stored value. A missing element and one without text both give an
        // empty string.
        const TiXmlElement* root = document.LoadFile(path) ? document.FirstChildElement("config") : nullptr;
        if (!root)
            return "<unreadable>";
        const TiXmlElement* element = root->FirstChildElement(key);
        return element && element->GetText() ? element->GetText() : "";
    }

    // The order matters at both ends: the paths are derived from m_home, and m_config is destroyed
    // before the log capture and the temporary home it may still use.
    TemporaryHome m_home;
    LogCapture m_log;
    std::string m_userFolder;
    std::string m_workingFolder;
    std::unique_ptr<cl_Config> m_config;
    std::vector<Call> m_calls;
};

// The flavoured key is the plain key with "morvel" appended. Its mere presence decides, wherever
// it stands and even when it has no text; the plain element counts only when there is no flavoured
// one.
TEST(ConfigValueRaw, FlavouredKeyWinsOverThePlainKey)
{
    struct Case
    {
        const char* name;
        const char* children;
        const char* expected;
    } cases[] = {
        {"flavoured after plain", "<fpscap>60</fpscap><fpscapmorvel>30</fpscapmorvel>", "30"},
        {"flavoured before plain", "<fpscapmorvel>30</fpscapmorvel><fpscap>60</fpscap>", "30"},
        {"plain only", "<fpscap>60</fpscap>", "60"},
        {"flavoured only", "<fpscapmorvel>30</fpscapmorvel>", "30"},
        {"empty flavoured element still wins", "<fpscap>60</fpscap><fpscapmorvel/>", ""},
        {"absent key", "<language>en</language>", ""},
        {"a longer name is another key", "<fpscapx>1</fpscapx>", ""},
        {"first of two plain elements", "<fpscap>60</fpscap><fpscap>70</fpscap>", "60"},
        {"text after a comment", "<fpscap><!-- frames -->60</fpscap>", "60"},
        {"CDATA text", "<fpscap><![CDATA[6<0]]></fpscap>", "6<0"},
        {"spaces kept", "<fpscap> 60 </fpscap>", " 60 "},
    };
    for (const Case& c : cases)
    {
        TiXmlDocument document;
        // Parsed from memory, without a settings object, since GetValueRaw is static and needs
        // just the parent element.
        document.Parse((std::string("<config>") + c.children + "</config>").c_str());
        ASSERT_FALSE(document.Error()) << c.name;
        EXPECT_EQ(cl_Config::GetValueRaw(document.RootElement(), "fpscap"), c.expected) << c.name;
    }
    // RootElement() returns null for a document without elements, so null has to be accepted as
    // "no settings".
    EXPECT_EQ(cl_Config::GetValueRaw(nullptr, "fpscap"), "");
}

// SetValue writes the plain element and leaves the flavoured one alone. With 60 and 30 in the
// file, setting 45 leaves GetValue at 30, while the saved file holds 45 and 30.
TEST_F(ConfigTest, FlavouredKeyKeepsDecidingAfterSetValueOfThePlainKey)
{
    WriteTextFile(UserFile(), "<config><fpscap>60</fpscap><fpscapmorvel>30</fpscapmorvel></config>");
    ASSERT_TRUE(m_config->Load("config.xml"));
    EXPECT_EQ(m_config->GetValue("fpscap"), "30");

    m_config->SetValue("fpscap", "45");
    EXPECT_EQ(m_config->GetValue("fpscap"), "30");
    ASSERT_TRUE(m_config->Save());
    EXPECT_EQ(StoredPlainValue(UserFile(), "fpscap"), "45");
    EXPECT_EQ(StoredPlainValue(UserFile(), "fpscapmorvel"), "30");
    // The reload proves that the flavoured value decides in the stored file as well, not just in
    // memory.
    ASSERT_TRUE(m_config->Load(""));
    EXPECT_EQ(m_config->GetValue("fpscap"), "30");
}

TEST_F(ConfigTest, ListenersAreToldLiveOnSetValueAndAnnouncedOnLoadAndSave)
{
    WriteTextFile(UserFile(), "<config><resolution>800 x 600</resolution><subtitle>on</subtitle>"
                              "<music>5</music></config>");
    PreferenceRecorder first("first", m_calls);
    PreferenceRecorder second("second", m_calls);
    // Resolution is registered before quality on purpose: the announcements of Save below come in
    // key order, quality first, which registration order would not give. Within one key, the
    // listeners are told in the order they were added.
    m_config->AddListener("resolution", &first);
    m_config->AddListener("resolution", &second);
    m_config->AddListener("quality", &first);
    m_config->AddListener("subtitle", &second);

    // Load announces every listened key that has a value, in key order; "quality" is absent.
    ASSERT_TRUE(m_config->Load("config.xml"));
    EXPECT_EQ(m_calls, (std::vector<Call>{{"first", "resolution", "800 x 600", false},
                                          {"second", "resolution", "800 x 600", false},
                                          {"second", "subtitle", "on", false}}));
    EXPECT_FALSE(m_config->IsModified());

    m_calls.clear();
    m_config->SetValue("resolution", "1024 x 768");
    m_config->SetValue("quality", "low");
    // Nobody listens to "music", so this change must add no call to the expected list.
    m_config->SetValue("music", "7");
    // Live calls follow the order of the SetValue calls, unlike the announcements, which are
    // sorted by key.
    EXPECT_EQ(m_calls, (std::vector<Call>{{"first", "resolution", "1024 x 768", true},
                                          {"second", "resolution", "1024 x 768", true},
                                          {"first", "quality", "low", true}}));
    EXPECT_TRUE(m_config->IsModified());

    // Save announces only what differs from the stored file; "subtitle" did not change.
    m_calls.clear();
    ASSERT_TRUE(m_config->Save());
    // Quality was not in the stored file at all, and a new key counts as a difference just like a
    // changed one.
    EXPECT_EQ(m_calls, (std::vector<Call>{{"first", "quality", "low", false},
                                          {"first", "resolution", "1024 x 768", false},
                                          {"second", "resolution", "1024 x 768", false}}));
    EXPECT_FALSE(m_config->IsModified());

    m_calls.clear();
    // The first save made the file equal to the settings, so a second one has nothing to announce.
    ASSERT_TRUE(m_config->Save());
    EXPECT_TRUE(m_calls.empty());

    m_config->RemoveListener("resolution", &first);
    m_config->SetValue("resolution", "640 x 480");
    EXPECT_EQ(m_calls, (std::vector<Call>{{"second", "resolution", "640 x 480", true}}));
}

// The first listener removes and deletes the second while both are being told about the same key.
// If SetValue walked a copy of the list without checking it again, it would call a deleted object.
TEST_F(ConfigTest, ListenerRemovedWhileTheKeyIsAnnouncedIsNotToldAnyMore)
{
    PreferenceRecorder first("first", m_calls);
    auto second = std::make_unique<PreferenceRecorder>("second", m_calls);
    m_config->AddListener("sound", &first);
    m_config->AddListener("sound", second.get());
    first.m_onCall = [&]
    {
        // AddListener was given a raw pointer, so the removal has to come before the deletion.
        m_config->RemoveListener("sound", second.get());
        second.reset();
    };
    m_config->SetValue("sound", "3");
    EXPECT_EQ(m_calls, (std::vector<Call>{{"first", "sound", "3", true}}));
}

// The working folder holds the shipped defaults, which a save must never touch. The whole set of
// settings goes to the user folder, so gamedata, which nobody changed, is stored there along with
// the new fpscap.
TEST_F(ConfigTest, SaveWritesToTheUserFolderEvenWhenLoadedFromTheWorkingFolder)
{
    const std::string shipped = "<config><gamedata>data/</gamedata><fpscap>60</fpscap></config>";
    WriteTextFile(WorkingFile(), shipped);
    ASSERT_TRUE(m_config->Load("config.xml"));
    EXPECT_EQ(m_config->GetValue("gamedata"), "data/");

    m_config->SetValue("fpscap", "30");
    ASSERT_TRUE(m_config->Save());
    // Compared as text, so even a rewrite with the same values but other formatting would be
    // noticed.
    EXPECT_EQ(ReadTextFile(WorkingFile()), shipped);
    EXPECT_EQ(StoredPlainValue(UserFile(), "gamedata"), "data/");
    EXPECT_EQ(StoredPlainValue(UserFile(), "fpscap"), "30");

    // The user's file now wins over the shipped one.
    ASSERT_TRUE(m_config->Load("config.xml"));
    EXPECT_EQ(m_config->GetValue("fpscap"), "30");
}

// The file is rewritten between the two loads, so "fr" shows both that the name was remembered and
// that the disk was read again.
TEST_F(ConfigTest, LoadWithAnEmptyNameReusesTheLastName)
{
    WriteTextFile(m_userFolder + "custom.xml", "<config><language>en</language></config>");
    ASSERT_TRUE(m_config->Load("custom.xml"));
    WriteTextFile(m_userFolder + "custom.xml", "<config><language>fr</language></config>");
    ASSERT_TRUE(m_config->Load(""));
    EXPECT_EQ(m_config->GetValue("language"), "fr");
}

// A failed load leaves a usable, empty set of settings: reading gives empty values, listeners hear
// nothing, and a later save creates the file.
TEST_F(ConfigTest, WithoutSettingsFileChangesAreStillSaved)
{
    PreferenceRecorder listener("listener", m_calls);
    m_config->AddListener("fpscap", &listener);
    EXPECT_FALSE(m_config->Load("config.xml"));
    EXPECT_EQ(m_config->GetValue("fpscap"), "");
    EXPECT_TRUE(m_calls.empty());

    m_config->SetValue("fpscap", "60");
    EXPECT_EQ(m_config->GetValue("fpscap"), "60");
    ASSERT_TRUE(m_config->Save());
    EXPECT_EQ(StoredPlainValue(UserFile(), "fpscap"), "60");

    m_config.reset(); // a fresh start: only one settings object may live
    // The reset has to come first: assigning alone would construct the new object while the old
    // one still lived.
    m_config = std::make_unique<cl_Config>(m_userFolder, m_workingFolder, "");
    ASSERT_TRUE(m_config->Load("config.xml"));
    EXPECT_EQ(m_config->GetValue("fpscap"), "60");
}

// The program starts reading its settings while XML whitespace is still condensed.
TEST_F(ConfigTest, ValuesWithRunsOfSpacesComeBackFromTheFileAsWritten)
{
    // The spaces are written as character references, so the file itself contains no run of
    // blanks, yet the value has two.
    WriteTextFile(UserFile(), "<config><music>a&#x20;&#x20;b</music></config>");
    // This TinyXML flag is static and applies to the whole process. The settings must read with
    // spaces kept and still leave the flag as they found it.
    TiXmlBase::SetCondenseWhiteSpace(true);
    ASSERT_TRUE(m_config->Load("config.xml"));
    m_config->SetValue("language", " de  at ");
    // Taken before the save, so the first load and the reload are checked separately below.
    const std::string music = m_config->GetValue("music");
    ASSERT_TRUE(m_config->Save());
    ASSERT_TRUE(m_config->Load(""));
    // Read before the flag is changed on the next line, so it shows the state that Load and Save
    // left behind.
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    // The flag outlives this test, and others here rely on kept spaces, such as the " 60 " case of
    // GetValueRaw.
    TiXmlBase::SetCondenseWhiteSpace(false);

    EXPECT_TRUE(condensed) << "the settings changed how the rest of the program reads XML";
    EXPECT_EQ(music, "a  b");
    EXPECT_EQ(m_config->GetValue("music"), "a  b");
    EXPECT_EQ(m_config->GetValue("language"), " de  at ");
}

// A hand-edited file can hold text beside elements inside a setting; indentation the save added there
// became part of the text, so each save grew the value.
TEST_F(ConfigTest, TextBesideElementsInASettingComesBackFromEverySaveAsWritten)
{
    const struct
    {
        const char* name;
        const char* file;
        // The value is the first text node only. In the first case that is "1024  " with both its
        // spaces; the text after the nested elements is no part of the value but still has to
        // survive in the file.
        const char* resolution;
    } cases[] = {
        {"elements inside the text",
         "<config><resolution>1024  <fpscap>30</fpscap><music>1</music>x 768 @ 32-bit colour</resolution>"
         "</config>",
         "1024  "},
        {"a comment before the text", "<config><resolution><!--wide-->1280 x 720\n</resolution></config>",
         "1280 x 720\n"},
        {"CDATA beside text", "<config><resolution><![CDATA[800]]> x 600</resolution></config>", "800"},
        {"a nested setting holding text beside elements",
         "<config><resolution>640<a>x<b/>480 </a></resolution></config>", "640"},
    };
    for (const auto& c : cases)
    {
        WriteTextFile(UserFile(), c.file);
        ASSERT_TRUE(m_config->Load("config.xml")) << c.name;
        ASSERT_TRUE(m_config->Save()) << c.name;
        // The first save may lay out a hand-edited file anew, so the second save is compared with
        // the first and not with the original text. Equal bytes mean that nothing grows from one
        // save to the next.
        const std::string firstSave = ReadTextFile(UserFile());
        ASSERT_TRUE(m_config->Load("")) << c.name;
        ASSERT_TRUE(m_config->Save()) << c.name;

        EXPECT_EQ(m_config->GetValue("resolution"), c.resolution) << c.name;
        EXPECT_EQ(ReadTextFile(UserFile()), firstSave) << c.name;
    }
}

// The file written for an empty set of settings must count as readable, although it holds no
// setting: the load that failed before succeeds after the save.
TEST_F(ConfigTest, SaveWithoutAnySettingCreatesAnEmptySettingsFile)
{
    EXPECT_FALSE(m_config->Load("config.xml"));
    ASSERT_TRUE(m_config->Save());
    EXPECT_TRUE(m_config->Load("config.xml"));
}

// For each broken text, the user's file is broken first and the working folder's file has to step
// in; then that one is broken too and the load has to fail. An error that names the file is
// expected both times.
TEST_F(ConfigTest, BrokenSettingsFileIsLoggedAndCountsAsMissing)
{
    // A mismatched end tag, an empty file, well-formed XML with the wrong root element, and bytes
    // that are no XML.
    const char* broken[] = {
        "<config><fpscap>60</config>",
        "",
        "<settings><fpscap>60</fpscap></settings>",
        "\x01\xff<<<",
    };
    for (const char* text : broken)
    {
        SCOPED_TRACE(text);
        m_log.Clear();
        WriteTextFile(UserFile(), text);
        WriteTextFile(WorkingFile(), "<config><fpscap>25</fpscap></config>");
        EXPECT_TRUE(m_config->Load("config.xml"));
        EXPECT_EQ(m_config->GetValue("fpscap"), "25");
        EXPECT_TRUE(m_log.Contains(UserFile(), cl_Logger::LEVEL_ERROR));

        WriteTextFile(WorkingFile(), text);
        EXPECT_FALSE(m_config->Load("config.xml"));
        // The 25 read by the previous load must not linger once no readable file is left.
        EXPECT_EQ(m_config->GetValue("fpscap"), "");
        EXPECT_TRUE(m_log.Contains(WorkingFile(), cl_Logger::LEVEL_ERROR));
    }
}

// Since saves go to the user's file, one that can't be parsed would be lost at the next save. It
// is moved to "config.xml.broken" instead, and both the log and stderr say so.
TEST_F(ConfigTest, BrokenUserSettingsAreMovedAsideBeforeASaveCouldOverwriteThem)
{
    const struct
    {
        const char* name;
        std::string text;
        // Positions count from 1. In the first case, column 11 of row 3 is the "<" of "</sound>",
        // after two spaces, the seven characters of "<music>" and the 5. In the second, column 33
        // is the last character of the cut text.
        const char* logged; // where the error lies
    } cases[] = {
        {"an end tag that does not match", "<config>\n  <fpscap>60</fpscap>\n  <music>5</sound>\n</config>\n",
         "(row 3 col 11)"},
        {"a file cut short", "<config><gamedata>data/</gamedata", "(row 1 col 33)"},
        {"no XML at all", "fpscap=60\n", "(row 1 col 1)"},
        {"another root element", "<settings><fpscap>60</fpscap></settings>", "has no config element"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_log.Clear();
        WriteTextFile(UserFile(), c.text);
        // Left from an earlier accident: the newly broken file has to replace it, not fail because
        // the name is taken.
        WriteTextFile(UserFile() + ".broken", "an older broken file");
        WriteTextFile(WorkingFile(), "<config><fpscap>25</fpscap></config>");
        // The warning must reach a player who never opens the log, so stderr is captured around
        // the load alone.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(m_config->Load("config.xml"));
        const std::string told = testing::internal::GetCapturedStderr();

        EXPECT_EQ(m_config->GetValue("fpscap"), "25");
        EXPECT_TRUE(m_log.Contains(c.logged, cl_Logger::LEVEL_ERROR));
        EXPECT_EQ(ReadTextFile(UserFile() + ".broken"), c.text);
        EXPECT_FALSE(fs::exists(UserFile()));
        EXPECT_NE(told.find("Warning: the settings file " + UserFile() + " can't be read"), std::string::npos)
            << told;
        EXPECT_NE(told.find("it was moved to " + UserFile() + ".broken"), std::string::npos) << told;

        // The save writes a new user file from the fallback values, and the file moved aside has
        // to come through it unchanged.
        ASSERT_TRUE(m_config->Save());
        EXPECT_EQ(StoredPlainValue(UserFile(), "fpscap"), "25");
        EXPECT_EQ(ReadTextFile(UserFile() + ".broken"), c.text);
    }
}

// Saves never go to the working folder, so a broken file there is in no danger of being
// overwritten. It is logged and left in place.
TEST_F(ConfigTest, ABrokenSettingsFileOfTheWorkingFolderStaysWhereItIs)
{
    const std::string broken = "<config><fpscap>60</config>";
    WriteTextFile(WorkingFile(), broken);
    EXPECT_FALSE(m_config->Load("config.xml"));
    EXPECT_EQ(ReadTextFile(WorkingFile()), broken);
    EXPECT_FALSE(fs::exists(WorkingFile() + ".broken"));
    // Eight characters of "<config>", eight of "<fpscap>" and the two digits put the wrong end tag
    // at column 19.
    EXPECT_TRUE(m_log.Contains("(row 1 col 19)", cl_Logger::LEVEL_ERROR));
}

// A settings file that is there but cannot be read is no missing one: a save would replace every setting
// of the player with the defaults.
TEST_F(ConfigTest, AUserSettingsFileThatCannotBeReadIsLoggedAndNotOverwritten)
{
    // A folder under the file's name makes reading fail even for root, whom missing permissions
    // would not stop.
    fs::create_directories(UserFile());
    // Shows at the end of the test whether the folder was left alone.
    WriteTextFile(UserFile() + "/kept", "what stands there");
    WriteTextFile(WorkingFile(), "<config><fpscap>25</fpscap></config>");

    EXPECT_TRUE(m_config->Load("config.xml"));
    EXPECT_EQ(m_config->GetValue("fpscap"), "25");
    EXPECT_TRUE(m_log.Contains("Couldn't read the settings file " + UserFile() + ": Is a directory",
                               cl_Logger::LEVEL_ERROR));

    // Cleared so that the check below can be met only by what Save logs, not by the error of the
    // load.
    m_log.Clear();
    m_config->SetValue("fpscap", "30");
    EXPECT_FALSE(m_config->Save());
    // The refused save keeps the change pending: 30 stays in memory and the settings still count
    // as modified.
    EXPECT_TRUE(m_config->IsModified());
    EXPECT_EQ(m_config->GetValue("fpscap"), "30");
    EXPECT_TRUE(m_log.Contains("The settings aren't saved: " + UserFile() + " could not be read",
                               cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(ReadTextFile(UserFile() + "/kept"), "what stands there");
}

// TinyXML ends CDATA at the first "]]>": written raw, such a value came back cut, or broke the file.
TEST_F(ConfigTest, AValueHoldingTheEndOfCdataComesBackFromASettingStoredAsCdata)
{
    // These put the end mark in the middle, alone, behind a CDATA opening and among further
    // brackets. "x]]" has no complete mark, but its brackets run into the closing one, giving
    // "x]]]]>" when written.
    const char* values[] = {"a]]>b", "]]>", "x]]", "<![CDATA[y]]>", "]]]]>>"};
    for (const char* value : values)
    {
        SCOPED_TRACE(value);
        // The old value is stored as CDATA, so the new one replaces text in a CDATA section. Music
        // stands behind it because a section that ended too early would spoil what follows.
        WriteTextFile(UserFile(), "<config><language><![CDATA[d<e]]></language><music>5</music></config>");
        ASSERT_TRUE(m_config->Load("config.xml"));
        m_config->SetValue("language", value);
        ASSERT_TRUE(m_config->Save());
        ASSERT_TRUE(m_config->Load(""));
        EXPECT_EQ(m_config->GetValue("language"), value);
        EXPECT_EQ(m_config->GetValue("music"), "5");
    }
}

// TinyXML reads a UTF-8 lead byte and the bytes its length claims as one character: a stray lead byte of a
// damaged file swallowed the escaped character written behind it, and the value changed at every save.
TEST_F(ConfigTest, AValueThatIsNoUtf8IsReportedAndComesBackFromEverySaveAsItWasRead)
{
    // The bytes as they stand in the file, and the value that has to come back from it.
    struct Case
    {
        const char* inFile;
        const char* read;
    };
    // C9 announces a two-byte character, but 19 can't continue one, so C9 alone becomes U+FFFD (EF
    // BF BD) and both 19 bytes survive. FF and 80 are each replaced on their own. The last text is
    // valid UTF-8 with a two-byte and a four-byte character and must pass unchanged.
    const Case cases[] = {
        {"a\xC9\x19\x19z", "a\xEF\xBF\xBD\x19\x19z"},
        {"\xFF\x80z", "\xEF\xBF\xBD\xEF\xBF\xBDz"},
        {"caf\xC3\xA9 \xF0\x9F\x8E\xB2", "caf\xC3\xA9 \xF0\x9F\x8E\xB2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.read);
        m_log.Clear();
        WriteTextFile(UserFile(), std::string("<config><music>5</music>\n<pimbdata>") + c.inFile +
                                      "</pimbdata></config>");
        ASSERT_TRUE(m_config->Load("config.xml"));
        EXPECT_EQ(m_config->GetValue("pimbdata"), c.read);
        EXPECT_EQ(m_log.Contains(UserFile() + ", line 2: the setting 'pimbdata'", cl_Logger::LEVEL_ERROR),
                  std::string(c.inFile) != c.read);
        // Two rounds, because a value could survive the first rewrite and be changed by the next.
        for (int save = 0; save < 2; ++save)
        {
            ASSERT_TRUE(m_config->Save());
            ASSERT_TRUE(m_config->Load(""));
            EXPECT_EQ(m_config->GetValue("pimbdata"), c.read);
        }
        EXPECT_EQ(m_config->GetValue("music"), "5");
    }
}

// The new text goes to a temporary file beside the target first, so a failure at that point leaves
// the old file whole. The settings stay modified, which tells the caller that the 30 is not stored
// yet.
TEST_F(ConfigTest, FailedWriteKeepsTheOldFile)
{
    const std::string old = "<config><fpscap>60</fpscap></config>";
    WriteTextFile(UserFile(), old);
    ASSERT_TRUE(m_config->Load("config.xml"));
    m_config->SetValue("fpscap", "30");
    fs::create_directories(UserFile() + ".tmp"); // the temporary file can't be made

    EXPECT_FALSE(m_config->Save());
    EXPECT_EQ(ReadTextFile(UserFile()), old);
    EXPECT_TRUE(m_config->IsModified());
    EXPECT_TRUE(m_log.Contains(UserFile(), cl_Logger::LEVEL_ERROR));
}

// Keys become element names, so a key such as "two words" or "1st" would make the saved file
// unreadable. They are refused when set, with an error that quotes the key.
TEST_F(ConfigTest, KeysThatAreNoElementNamesAreRefusedAndTheFileStaysReadable)
{
    PreferenceRecorder listener("listener", m_calls);
    const char* badKeys[] = {"", "two words", "1st", "a<b", "-dash", "x/y"};
    // Registered under the bad keys so that a refused value that was announced anyway would show
    // up in m_calls.
    for (const char* key : badKeys)
        m_config->AddListener(key, &listener);
    m_config->Load("config.xml");
    // The counterpart: underscores, digits, dots and dashes are allowed once the name has begun
    // with a letter.
    m_config->SetValue("unlocked_chapter1.a-b", "true");
    for (const char* key : badKeys)
    {
        m_log.Clear();
        m_config->SetValue(key, "1");
        EXPECT_EQ(m_config->GetValue(key), "") << key;
        EXPECT_TRUE(m_log.Contains("'" + std::string(key) + "'", cl_Logger::LEVEL_ERROR)) << key;
    }
    EXPECT_TRUE(m_calls.empty());
    ASSERT_TRUE(m_config->Save());
    ASSERT_TRUE(m_config->Load("config.xml"));
    EXPECT_EQ(m_config->GetValue("unlocked_chapter1.a-b"), "true");
}

// The returned path uses forward slashes and ends with one, so callers can append a file name
// directly: "shots\2024" becomes "shots/2024/", with both levels created.
TEST_F(ConfigTest, GetUserFolderCreatesSubFolders)
{
    struct Case
    {
        const char* subFolder;
        const char* expectedBelowUserFolder;
    } cases[] = {
        {"savegames", "savegames/"},
        {"savegames/", "savegames/"},
        {"shots\\2024", "shots/2024/"},
    };
    for (const Case& c : cases)
    {
        const std::string folder = m_config->GetUserFolder(c.subFolder);
        EXPECT_EQ(folder, m_userFolder + c.expectedBelowUserFolder) << c.subFolder;
        EXPECT_TRUE(fs::is_directory(folder)) << c.subFolder;
    }

    // A plain file where a parent folder is needed makes the creation fail, which must be logged
    // with the full path.
    WriteTextFile(m_userFolder + "blocked", "a file, not a folder");
    m_config->GetUserFolder("blocked/savegames");
    EXPECT_TRUE(m_log.Contains(m_userFolder + "blocked/savegames/", cl_Logger::LEVEL_ERROR));
}

// Asking for the user folder itself only completes the path with a slash. Neither this nor the
// constructor may create the folder.
TEST_F(ConfigTest, GetUserFolderWithoutSubFolderCreatesNothing)
{
    // The fixture's settings object has to go before the local one is built.
    m_config.reset();
    const std::string missing = m_home.PathOf("nowhere/Quillmere");
    cl_Config config(missing, m_workingFolder, "");
    EXPECT_EQ(config.GetUserFolder(""), missing + "/");
    EXPECT_FALSE(fs::exists(missing));
}

// The data root is put before the setting and the result gets forward slashes and a closing one:
// "/opt/quillmere/" and "data" give "/opt/quillmere/data/".
TEST_F(ConfigTest, DataPathsAreTheStandardisedSettings)
{
    struct Case
    {
        const char* dataRoot;
        const char* gamedata;
        const char* pimbdata;
        const char* expectedGameData;
        const char* expectedPimbData;
    } cases[] = {
        {"", "data", "pimb/", "data/", "pimb/"},
        {"", "..\\data\\game", "", "../data/game/", ""},
        {"/opt/quillmere/", "data", "pimb", "/opt/quillmere/data/", "/opt/quillmere/pimb/"},
    };
    m_config.reset();
    for (const Case& c : cases)
    {
        // Built anew for each case, because the data root is fixed at construction, and destroyed
        // at the end of the pass, before the next one is made.
        cl_Config config(m_userFolder, m_workingFolder, c.dataRoot);
        if (*c.gamedata)
            config.SetValue("gamedata", c.gamedata);
        if (*c.pimbdata)
            config.SetValue("pimbdata", c.pimbdata);
        EXPECT_EQ(config.GetGameDataPath(), c.expectedGameData) << c.dataRoot << c.gamedata;
        EXPECT_EQ(config.GetPimbDataPath(), c.expectedPimbData) << c.dataRoot << c.pimbdata;
    }
}

// The outcome of Save is that of the settings file alone. When OGRE can't write its own file, the
// error is logged, but Save still reports success and config.xml is written.
TEST_F(ConfigTest, SaveAlsoSavesOgresConfigurationWhenOgreRuns)
{
    Ogre::LogManager logManager;
    // A log manager that exists before the root is used by it; the last argument suppresses the
    // log file.
    logManager.createLog("", true, false, true);
    const std::string ogreConfig = m_userFolder + "ogre.cfg";
    struct Case
    {
        const char* name;
        bool blocked; // a folder stands where the file goes
        bool ogreSaves;
    } cases[] = {
        {"beside the settings", false, true},
        {"blocked by a folder of that name", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(UserFile());
        fs::remove(ogreConfig);
        if (c.blocked)
            fs::create_directory(ogreConfig);
        m_log.Clear();
        // The root takes the path of its configuration file here, and dies at the end of each pass
        // because OGRE allows one root at a time.
        Ogre::Root root("", ogreConfig, "");
        m_config->Load("config.xml");
        m_config->SetValue("fpscap", "60");
        EXPECT_TRUE(m_config->Save());
        // A plain existence check would also accept the folder that blocks the name.
        EXPECT_EQ(fs::is_regular_file(ogreConfig), c.ogreSaves);
        EXPECT_EQ(m_log.Contains(ogreConfig, cl_Logger::LEVEL_ERROR), !c.ogreSaves);
        EXPECT_TRUE(fs::exists(UserFile()));
    }
}
} // namespace
