/*
 * Compares the plain XML reader with TinyXML, which serves as the reference. For texts of the
 * plain form both must build trees that print alike. For the rest the plain reader must return
 * false and leave the document empty, so that the fallback can fill that same document with the
 * result and error TinyXML gives. TinyXML's process-wide white space setting also decides whether
 * a text is taken.
 */
#include "common/PlainXmlRead.h"

#include "common/XmlParse.h"
#include "support/LogCapture.h"
#include "support/RepeatedText.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{
// Turns a tree into text so that two trees can be compared with one string check covering names,
// attributes, text and nesting. The result is copied out before the local printer goes away.
std::string Printed(const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}

TEST(ReadPlainXml, BuildsTheTreeTinyXmlBuilds)
{
    // The last row nests exactly MAX_XML_DEPTH elements, the deepest that is still read; the next
    // test goes one level further.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"an empty element", "<a/>"},
        {"white space around the root", " \n\t<a></a>\r\n "},
        {"attributes in either quotes, spaced or not", "<a x='1' y = \"2\"z='3'\n w=''/>"},
        {"quotes and markup inside values", "<a x='say \"<hi>\"' y=\"it's />\"/>"},
        {"the five entities in values and text",
         "<a x='&amp;&lt;&gt;&quot;&apos;'>&amp;&lt;&gt;&quot;&apos;</a>"},
        {"text keeps its white space", "<a>  two  words \n </a>"},
        {"text beside elements", "<a> before <b/>\n middle <c>x</c>after</a>"},
        {"white space alone is no text", "<a>\n    <b/>\n    <c>\n    </c>\n</a>"},
        {"names with digits, '_', '-', '.' and ':'", "<_a1 b-c.d:e='1'><f.g-h_2/></_a1>"},
        {"an end tag spaced before its '>'", "<a><b></b \n></a >"},
        {"bytes beyond ASCII in values and text", "<a x='caf\xC3\xA9'>\xE2\x82\xAC 5</a>"},
        {"a save's form",
         "<savegame version=\"1.03\">\n    <name escaped=\"once\">Quick</name>\n    <section />\n"
         "    <gamestate>\n        <logics>\n            <logic idref=\"items0\">\n"
         "                <state stateid=\"right\" />\n            </logic>\n"
         "        </logics>\n    </gamestate>\n</savegame>\n"},
        {"as deep as is read", Repeat("<a>", MAX_XML_DEPTH) + Repeat("</a>", MAX_XML_DEPTH)},
    };
    for (const auto& c : cases)
    {
        TiXmlDocument expected;
        expected.Parse(c.text.c_str());
        // A text that TinyXML itself refuses could not serve as a reference, so such a row stops
        // the test.
        ASSERT_FALSE(expected.Error()) << c.name;
        TiXmlDocument document;
        EXPECT_TRUE(ReadPlainXml(document, c.text)) << c.name;
        EXPECT_FALSE(document.Error()) << c.name;
        // Success alone would not show a lost space or attribute; the printed trees do.
        EXPECT_EQ(Printed(document), Printed(expected)) << c.name;
    }
}

// Each is left to TinyXML, which reads it as ParseXml does, errors and all.
TEST(ReadPlainXml, LeavesAllElseToTinyXml)
{
    // The depth limit is tested from both sides: MAX_XML_DEPTH + 1 open elements are refused, and
    // so is an empty element inside MAX_XML_DEPTH others, since it takes up a level although it
    // holds nothing.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"nothing", ""},
        {"white space only", "  \n"},
        {"a declaration", "<?xml version='1.0'?><a/>"},
        {"a byte order mark", "\xEF\xBB\xBF<a/>"},
        {"a comment", "<a><!-- note --></a>"},
        {"CDATA", "<a><![CDATA[x]]></a>"},
        {"an unknown tag", "<a><!DOCTYPE b></a>"},
        {"a numeric reference", "<a>&#x41;</a>"},
        {"an unknown entity", "<a x='&nbsp;'/>"},
        {"an ampersand alone", "<a>fish & chips</a>"},
        {"a value without quotes", "<a x=1/>"},
        {"an attribute twice", "<a x='1' x='2'/>"},
        {"an end tag of another name", "<a><b></c></a>"},
        {"an end tag that begins with the name", "<a></ab>"},
        {"an unclosed element", "<a><b/>"},
        {"text that runs to the end", "<a>text"},
        {"text before the root", "text<a/>"},
        {"a second root", "<a/><b/>"},
        {"text after the root", "<a/>text"},
        {"a name beyond ASCII", "<caf\xC3\xA9/>"},
        {"a '<' that starts nothing", "<a>< b/></a>"},
        {"deeper than is read", Repeat("<a>", MAX_XML_DEPTH + 1) + Repeat("</a>", MAX_XML_DEPTH + 1)},
        {"an empty element deeper than is read",
         Repeat("<a>", MAX_XML_DEPTH) + "<b/>" + Repeat("</a>", MAX_XML_DEPTH)},
    };
    for (const auto& c : cases)
    {
        TiXmlDocument document;
        EXPECT_FALSE(ReadPlainXml(document, c.text)) << c.name;
        // A refusal may come late, as in "<a/><b/>", where the first root is well formed. Nodes
        // kept from that attempt would stand beside those the fallback adds to this document.
        EXPECT_EQ(document.FirstChild(), nullptr) << c.name;

        LogCapture log;
        TiXmlDocument expected;
        ParseXml(expected, c.text, "case.xml");
        // Goes into the document that was just refused, not a fresh one, to show that the refusal
        // left nothing behind that changes the outcome.
        ParseXmlWithoutRows(document, c.text, "case.xml");
        EXPECT_EQ(document.Error(), expected.Error()) << c.name;
        EXPECT_EQ(document.ErrorId(), expected.ErrorId()) << c.name;
        EXPECT_EQ(Printed(document), Printed(expected)) << c.name;
    }
}

TEST(ReadPlainXml, LeavesCondensedWhiteSpaceToTinyXml)
{
    // The setting is static in TinyXML and so shared by all documents of the process. It is put
    // back before the check, because left on it would make the plain reader refuse later texts
    // like this one.
    TiXmlBase::SetCondenseWhiteSpace(true);
    TiXmlDocument document;
    const bool read = ReadPlainXml(document, "<a>  two  words </a>");
    TiXmlBase::SetCondenseWhiteSpace(false);
    EXPECT_FALSE(read);
}
} // namespace
