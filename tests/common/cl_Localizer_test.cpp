/*
 * Checks how cl_Localizer fills its tokens from two sources, semicolon-separated text and a
 * language XML element, and how it turns tokens, dates, times and durations into text. Input goes
 * in through two small helpers, and results are read back through the lookup and formatting calls.
 * Many tests are tables of rows walked by one loop, which prints the row's description or input
 * when it fails. Lookups rest on one rule: a name without a token comes back as the name itself.
 * The fixture's localizer is new for each test, but keeps its tokens and formats from call to call
 * within one.
 */
#include "common/cl_Localizer.h"
#include "support/LogCapture.h"

#include <OgreDataStream.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
void LoadTokenFile(cl_Localizer& localizer, const std::string& content,
                   const std::string& name = "chapter1_tokens.csv")
{
    // The stream takes a pointer to writable bytes and the content is const, hence the local copy.
    // It is declared before the stream that reads from it, so it also outlives it.
    std::string bytes = content;
    Ogre::MemoryDataStream stream(name, bytes.data(), bytes.size());
    localizer.LoadTokens(stream);
}

// GoogleTest builds a new fixture object for each TEST_F, so tokens and formats loaded in one test
// cannot reach another.
class LocalizerTest : public testing::Test
{
protected:
    // This member hides the free function of the same name, so the call inside needs the leading
    // "::" to reach the one that takes a localizer.
    void LoadTokenFile(const std::string& content, const std::string& name = "chapter1_tokens.csv")
    {
        ::LoadTokenFile(m_localizer, content, name);
    }

    // Hands the localizer the first element of the XML text, as the data-file loader would.
    void ParseLanguage(const char* xml, bool skip = false)
    {
        // The document owns the element handed to the localizer and dies when this helper returns,
        // so the tests can only see what the localizer took over during the call.
        TiXmlDocument document;
        document.Parse(xml);
        // A fatal assertion leaves only this helper: on malformed XML the test is marked as
        // failed, but its body carries on with the localizer unchanged.
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        m_localizer.ParseElement(document.RootElement(), "GAMEDATA", skip);
    }

    // Hour and minute default to midnight, so rows that look at the date alone can leave them out.
    static platform::LocalTime Date(int year, int month, int day, int hour = 0, int minute = 0)
    {
        platform::LocalTime date;
        date.year = year;
        date.month = month;
        date.day = day;
        date.hour = hour;
        date.minute = minute;
        return date;
    }

    cl_Localizer m_localizer;
};

// Each row is a one-line token file. The quoting rules it pins down are unusual: a ';' inside
// quotes disappears instead of being kept, so "one; two" in quotes reads as "one two".
TEST(LocalizerTokenFile, LineFields)
{
    struct Case
    {
        const char* what;
        const char* line;
        const char* name;
        const char* text; // null: the line gives no token of that name
    } cases[] = {
        {"plain fields", "name;text", "name", "text"},
        {"fields after the second are ignored", "name;text;comment;more", "name", "text"},
        {"empty text field", "name;", "name", ""},
        {"quoted text", "name;\"quoted text\"", "name", "quoted text"},
        {"';' inside quotes is dropped", "name;\"one; two\";x", "name", "one two"},
        {"quoted name", "\"na;me\";text", "name", "text"},
        {"';' after a closing quote leaves the quotes", "\"name\";text;comment", "name", "text"},
        {"doubled quote inside quotes gives one", "name;\"say \"\"hi\"\"\"", "name", "say \"hi\""},
        {"quoted field of quotes only", "name;\"\"\"q\"\"\"", "name", "\"q\""},
        // An empty quoted field reads as one quote that stays open, so the rest of the line joins it.
        {"empty quoted field", "name;\"\";more", "name", "\"more"},
        // A text after a closing quote is still quoted: its ';' is dropped and the fields run together.
        {"text after a closing quote", "name;\"ab\"cd;x", "name", "abcdx"},
        {"quote inside an unquoted field opens quotes", "name;it\"s;x", "name", "itsx"},
        {"CR of a CRLF line", "name;text\r", "name", "text"},
        {"blanks around the line, as OGRE reads lines", " \tname;text \t", "name", "text"},
        {"UTF-8 passes", "name;Grüße", "name", "Grüße"},
        {"non-UTF-8 bytes pass", "name;\xE4\xFF\x80", "name", "\xE4\xFF\x80"},
        {"missing text field", "name", "name", nullptr},
        {"whole line quoted", "\"name;text\"", "name", nullptr},
    };
    for (const Case& c : cases)
    {
        // A new localizer for each row, because the rows reuse the token "name": a line that
        // should give no token would otherwise find the text of an earlier row.
        cl_Localizer localizer;
        LoadTokenFile(localizer, c.line);
        // A null text expects the name back, which is what FindToken answers for an unknown token.
        // An empty text is a different case: "name;" does define the token, and the answer is "".
        EXPECT_EQ(localizer.FindToken(c.name), c.text ? c.text : c.name) << c.what;
    }
}

TEST_F(LocalizerTest, TokenFileLines)
{
    // Has to exist before the file is loaded, since the warning is logged during loading.
    LogCapture log;
    // The byte order mark stands in a literal of its own because a hex escape takes in every hex
    // digit that follows: joined to "first", the "f" would become part of the last escape. The
    // first token is found by its plain name only if the mark is skipped.
    LoadTokenFile("\xEF\xBB\xBF"
                  "first;1\r\n"
                  "\r\n"
                  "\n"
                  "second;2\n"
                  "lonely\n"
                  " \t\n"
                  "first;replaced\n"
                  "last;3",
                  "lang/chapter1.csv");

    // The later line for the same name wins over "1" from the first line.
    EXPECT_EQ(m_localizer.FindToken("first"), "replaced");
    EXPECT_EQ(m_localizer.FindToken("second"), "2");
    EXPECT_EQ(m_localizer.FindToken("last"), "3");
    EXPECT_EQ(m_localizer.FindToken("lonely"), "lonely");
    EXPECT_EQ(m_localizer.FindToken(""), "");
    // Only the line with a name but no text is worth a word; empty and blank lines pass quietly.
    ASSERT_EQ(log.Count(cl_Logger::LEVEL_WARNING), 1u);
    EXPECT_TRUE(log.Contains("'lang/chapter1.csv' line 5", cl_Logger::LEVEL_WARNING));
}

TEST_F(LocalizerTest, TokensAccumulateAcrossFilesAndGroups)
{
    // One token comes from the XML and one from a file. Both must still be there after the two
    // groups are unloaded, and loading the second source must not clear the first.
    ParseLanguage("<language><tokens>menu_play|Play</tokens></language>");
    LoadTokenFile("chapter_title;The Mill");
    m_localizer.UnloadGroup("CHAPTERDATA");
    m_localizer.UnloadGroup("SPEACHDATA");
    EXPECT_EQ(m_localizer.FindToken("menu_play"), "Play");
    EXPECT_EQ(m_localizer.FindToken("chapter_title"), "The Mill");
}

TEST_F(LocalizerTest, GetText)
{
    // Two of these tokens guard the expansion. "self" holds a reference to itself, so expanding
    // token texts again would never come to an end; "percent" holds "%s", which would be damaged
    // if the text were used as a printf format.
    LoadTokenFile("greet;Hello\n"
                  "empty;\n"
                  "self;x $self$ y\n"
                  "percent;100%s\n");
    struct Case
    {
        const char* what;
        const char* text;
        const char* result;
    } cases[] = {
        {"token in a text", "$greet$, player", "Hello, player"},
        {"unknown name stands bare", "say $unknown$!", "say unknown!"},
        {"single '$' stays", "a $ b", "a $ b"},
        {"unpaired '$' after a pair stays", "$greet$ costs $3", "Hello costs $3"},
        {"adjacent references", "$greet$$greet$", "HelloHello"},
        {"any pair counts", "$5 and $10", "5 and 10"},
        {"empty name", "a$$b", "ab"},
        {"empty token text", "[$empty$]", "[]"},
        {"token text is not expanded again", "$self$", "x $self$ y"},
        {"'%' in a token text", "$percent$", "100%s"},
        {"no reference", "plain", "plain"},
        {"empty text", "", ""},
        {"other bytes pass", "\xFF$greet$\xFE", "\xFFHello\xFE"},
    };
    // A '$' pairs with the next one whatever stands between them. In "$5 and $10" the name is "5
    // and ", which is unknown and so stands bare, giving "5 and 10". In "$greet$ costs $3" the
    // third '$' has no partner and stays.
    for (const Case& c : cases)
        EXPECT_EQ(m_localizer.GetText(c.text), c.result) << c.what;
}

// The length of a placeholder picks its form: for 5 March 2010 "DD" gives "05" and "D" gives "5",
// while "YY" gives "10" and "YYYY" gives "2010". Other characters are copied.
TEST_F(LocalizerTest, FormatDate)
{
    struct Case
    {
        platform::LocalTime date;
        const char* format;
        const char* result;
    } cases[] = {
        {Date(2010, 3, 5), "DD.MM.YYYY", "05.03.2010"},
        {Date(2010, 3, 5), "D.M.YY", "5.3.10"},
        {Date(2010, 3, 5), "YYYY-MM-DD", "2010-03-05"},
        {Date(2005, 11, 23), "DD/MM/YY", "23/11/05"},
        {Date(2005, 11, 23), "M/D/YYYY", "11/23/2005"},
        {Date(2010, 3, 5), "no placeholders", "no placeholders"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_localizer.FormatDate(c.date, c.format), c.result) << c.format;
}

// Capital "H" counts 0 to 23 and small "h" runs on the twelve-hour clock, with or without the "A"
// that becomes am or pm. The edges are the hours 0 and 12: both show as 12, the first as am and
// the second as pm.
TEST_F(LocalizerTest, FormatTime)
{
    struct Case
    {
        int hour;
        int minute;
        const char* format;
        const char* result;
    } cases[] = {
        {0, 5, "h:MM A", "12:05 am"},  {12, 30, "h:MM A", "12:30 pm"}, {11, 59, "h:MM A", "11:59 am"},
        {23, 0, "h:MM A", "11:00 pm"}, {13, 7, "HH:MM", "13:07"},      {7, 3, "HH:MM", "07:03"},
        {7, 3, "H:M", "7:3"},          {21, 5, "hh:MM A", "09:05 pm"}, {0, 0, "hh:MM", "12:00"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_localizer.FormatTime(Date(2010, 3, 5, c.hour, c.minute), c.format), c.result)
            << c.format << " at " << c.hour << ":" << c.minute;
    }
}

TEST_F(LocalizerTest, FormatDateTimeUsesTheLanguageFormats)
{
    const platform::LocalTime date = Date(2010, 3, 5, 13, 7);
    // Before any language is parsed the built-in formats apply: year first, a blank, then the
    // twelve-hour time.
    EXPECT_EQ(m_localizer.FormatDateTime(date), "2010-03-05 1:07 pm");

    // The combined format is filled by its words "date" and "time", each replaced by the result of
    // its own format. The leading "am" is plain text and stays.
    ParseLanguage("<language><dateformat>DD.MM.YYYY</dateformat><timeformat>HH:MM Uhr</timeformat>"
                  "<datetimeformat>am date um time</datetimeformat></language>");
    // Placeholders reach into plain words of a format too: the "h" of "Uhr" is the hour.
    EXPECT_EQ(m_localizer.FormatDateTime(date), "am 05.03.2010 um 13:07 U1r");
}

TEST_F(LocalizerTest, FormatDuration)
{
    // Singular and plural are separate tokens, and the singular is used for exactly 1. Each line
    // inside the tokens element is one entry, so the "\n" escapes matter.
    ParseLanguage("<language><tokens>_hour|hour\n_hours|hours\n_minute|minute\n_minutes|minutes</tokens>"
                  "</language>");
    struct Case
    {
        int seconds;
        const char* result;
    } cases[] = {
        {3600, "1 hour"},
        {3720, "1 hour, 2 minutes"},
        {7260, "2 hours, 1 minute"},
        {7200, "2 hours"},
        {60, "1 minute"},
        {3659, "1 hour"},
        {119, "1 minute"},
        {59, ""},
        {0, ""},
        {-120, ""},
        {36000, "10 hours"},
    };
    // Left-over seconds are dropped and a part that is zero is left out: 3659 is 1 hour, 0 minutes
    // and 59 seconds and gives "1 hour". Below one minute, or below zero, nothing remains and the
    // text is empty.
    for (const Case& c : cases)
        EXPECT_EQ(m_localizer.FormatDuration(c.seconds), c.result) << c.seconds;
}

TEST_F(LocalizerTest, FormatDurationWithoutTokensShowsTheirNames)
{
    // 3720 seconds are 3600 + 120, so the singular hour and the plural minutes are looked up. With
    // no tokens loaded, each lookup answers with the name.
    EXPECT_EQ(m_localizer.FormatDuration(3720), "1 _hour, 2 _minutes");
}

TEST_F(LocalizerTest, ParseLanguageElement)
{
    // An entry is split at its first '|' and trimmed at both ends, so "pipes|a|b" gives "a|b" and
    // the tab and CR around "menu_quit" vanish. A line without a name before the '|' defines
    // nothing.
    ParseLanguage("<language>\n"
                  "  <tokens>\n"
                  "    menu_play|Play\n"
                  "\tmenu_quit|Quit | now \r\n"
                  "    pipes|a|b\n"
                  "    no pipe here\n"
                  "    |nameless\n"
                  "    menu_play|Play again\n"
                  "    empty|\n"
                  "  </tokens>\n"
                  "  <dateformat>D.M.YYYY</dateformat>\n"
                  "  <timeformat>HH:MM</timeformat>\n"
                  "</language>");

    EXPECT_EQ(m_localizer.FindToken("menu_play"), "Play again");
    EXPECT_EQ(m_localizer.FindToken("menu_quit"), "Quit | now");
    EXPECT_EQ(m_localizer.FindToken("pipes"), "a|b");
    EXPECT_EQ(m_localizer.FindToken("no pipe here"), "no pipe here");
    EXPECT_EQ(m_localizer.FindToken(""), "");
    // Differs from an unknown name: the token exists with an empty text, so the answer is "" and
    // not "empty".
    EXPECT_EQ(m_localizer.FindToken("empty"), "");
    // The element sets no combined format, so the built-in one still joins the two parts with a
    // blank.
    EXPECT_EQ(m_localizer.FormatDateTime(Date(2010, 3, 5, 9, 4)), "5.3.2010 09:04");
}

TEST_F(LocalizerTest, ParseLanguageKeepsWhatIsMissingOrSkipped)
{
    // Sets the values that the three calls after it must leave alone: one with empty elements, one
    // marked to be skipped, and one with a null element.
    ParseLanguage("<language><tokens>a|1</tokens><dateformat>DD.MM.YY</dateformat></language>");
    ParseLanguage("<language><dateformat></dateformat><timeformat/><tokens/></language>");
    ParseLanguage("<language><tokens>a|2\nb|2</tokens><dateformat>YYYY</dateformat></language>", true);
    m_localizer.ParseElement(nullptr, "GAMEDATA", false);

    EXPECT_EQ(m_localizer.FindToken("a"), "1");
    EXPECT_EQ(m_localizer.FindToken("b"), "b");
    // The date format is still the one from the first call. The time format was never given a
    // text, so the built-in one shows 0:05 as "12:05 am".
    EXPECT_EQ(m_localizer.FormatDateTime(Date(2010, 3, 5, 0, 5)), "05.03.10 12:05 am");
}
} // namespace
