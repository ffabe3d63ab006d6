/*
 * Checks XmlPrinter against TinyXML's own printer and, for the layout that keeps mixed text,
 * against written-out results. A node is walked once by each printer through Accept, and the two
 * texts must be equal. The mixed-text layout has no TinyXML counterpart here, so its output is
 * also parsed and printed again, which must change nothing.
 */
#include "common/XmlPrinter.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{
// Gives the reference text. TiXmlPrinter indents unless SetStreamPrinting is called, and the call
// must come before the walk because the text is built during it.
std::string PrintedByTinyXml(const TiXmlNode& node, bool streaming)
{
    TiXmlPrinter printer;
    if (streaming)
        printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.Str();
}

std::string PrintedByUs(const TiXmlNode& node, bool streaming)
{
    // The same flag picks the layout that corresponds to the TinyXML mode in PrintedByTinyXml, so
    // the two helpers stay comparable.
    XmlPrinter printer(streaming ? XmlPrinter::Layout::Streaming : XmlPrinter::Layout::Indented);
    node.Accept(&printer);
    return printer.TakeText();
}

void ExpectPrintedAsTinyXmlDoes(const TiXmlNode& node, const std::string& name)
{
    // Both layouts are tried for each node, and the failure message says which one differed.
    for (const bool streaming : {false, true})
        EXPECT_EQ(PrintedByUs(node, streaming), PrintedByTinyXml(node, streaming))
            << name << (streaming ? ", streaming" : ", indented");
}

TEST(XmlPrinter, PrintsDocumentsByteForByteAsTinyXmlDoes)
{
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"an empty element", "<a/>"},
        {"attributes in their order", "<a z='1' b=\"2\" m=''/>"},
        {"text alone stays on the element's line", "<a><b>text</b></a>"},
        {"text beside elements gets a line of its own", "<a>before<b/>after</a>"},
        {"CDATA gets a line of its own, unescaped", "<a><![CDATA[<&>\"']]></a>"},
        {"entities in text and values", "<a v='&amp;&lt;&gt;&quot;&apos;'>&amp;&lt;&gt;&quot;&apos;</a>"},
        {"a value with a double quote goes in single quotes", "<a v='say \"hi\"' w=\"it's\"/>"},
        {"bytes below 32 as hexadecimal references", "<a v='tab&#x09;line&#x0A;'>bell&#x07;</a>"},
        {"bytes beyond ASCII unescaped", "<a v='caf\xC3\xA9'>\xE2\x82\xAC 5</a>"},
        {"an escaped reference is escaped again", "<a v='&amp;#x41;'>&amp;#x41;</a>"},
        {"declaration, comment and unknown tag",
         "<?xml version='1.0' encoding='UTF-8'?><!--note--><!DOCTYPE a><a><!--inner--></a>"},
        {"nesting", "<a><b><c><d x='1'>deep</d></c><e/></b>tail</a>"},
    };
    for (const auto& c : cases)
    {
        TiXmlDocument document;
        document.Parse(c.text);
        // Stops here on a bad sample, since two printers could agree on a half-parsed tree and
        // prove nothing.
        ASSERT_FALSE(document.Error()) << c.name << ": " << document.ErrorDesc();
        ExpectPrintedAsTinyXmlDoes(document, c.name);
        // Starting at the root leaves out the document node and whatever stands beside the root,
        // such as the declaration and the comment before it.
        if (const TiXmlElement* root = document.RootElement())
            ExpectPrintedAsTinyXmlDoes(*root, std::string(c.name) + ", from the root element");
    }
}

TEST(XmlPrinter, EscapesNamesAndValuesThatNoParserCouldHaveMade)
{
    TiXmlElement element("entry");
    // The value holds both ends of the range near 32, 0x01 and 0x1F, and 0x7F, which lies above
    // it.
    element.SetAttribute("odd<name>&", "\x01\x1F\x7F");
    element.SetAttribute("quotes", "\"'\"");
    // The length is given because the text holds a zero byte: 3 + 1 + 3 = 7. Without it the string
    // would end after "nul". The element takes ownership of the new node, so nothing is deleted
    // here.
    element.LinkEndChild(new TiXmlText(std::string("nul\0end", 7)));
    ExpectPrintedAsTinyXmlDoes(element, "a built element");
}

// The tests read XML keeping whitespace, as the settings do: what the layout prints must read back to the
// same text.
TEST(XmlPrinter, KeepsMixedTextAsItStandsAndIndentsTheRest)
{
    const struct
    {
        const char* name;
        const char* text;
        const char* printed;
    } cases[] = {
        {"text alone stays indented as TinyXML prints it", "<a><b>text</b><c/></a>",
         "<a>\n    <b>text</b>\n    <c />\n</a>\n"},
        {"text beside elements", "<a><b>before<c>in</c><d/><!--n--> after</b><e/></a>",
         "<a>\n    <b>before<c>in</c><d /><!--n--> after</b>\n    <e />\n</a>\n"},
        {"CDATA beside text", "<a><![CDATA[<x>]]> y</a>", "<a><![CDATA[<x>]]> y</a>\n"},
        {"mixed text below an element without text", "<a><b><c>x<d/></c></b></a>",
         "<a>\n    <b>\n        <c>x<d /></c>\n    </b>\n</a>\n"},
    };
    for (const auto& c : cases)
    {
        TiXmlDocument document;
        document.Parse(c.text);
        ASSERT_FALSE(document.Error()) << c.name << ": " << document.ErrorDesc();
        // One printer serves both rounds of a case, so the comparison after the second also needs
        // TakeText to leave nothing behind from the first.
        XmlPrinter printer(XmlPrinter::Layout::IndentedKeepingMixedText);
        document.Accept(&printer);
        const std::string printed = printer.TakeText();
        EXPECT_EQ(printed, c.printed) << c.name;

        TiXmlDocument reread;
        reread.Parse(printed.c_str());
        reread.Accept(&printer);
        // Compared with the first output and not with the source, because the source may lack the
        // line breaks the layout adds.
        EXPECT_EQ(printer.TakeText(), printed) << c.name << ", printed again";
    }
}
} // namespace
