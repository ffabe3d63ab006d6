/*
 * Checks how argument values are stored as XML and read back. Values go through
 * ArgumentXml::Write, are printed, parsed again and passed to ArgumentXml::Read, and both sides
 * are compared as ArgumentText. Hand-written XML covers stored forms that Write would not give,
 * such as a missing type or excessive nesting.
 */
#include "common/ArgumentXml.h"
#include "common/cl_ArgList.h"
#include "common/cl_ArgTable.h"
#include "common/cl_Logger.h"
#include "support/ArgumentText.h"
#include "support/LogCapture.h"
#include "support/PrintedXml.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{
// The caller chooses the attribute names of the outer element, here t for the type and v for the
// value. The document owns the parsed elements, so reading has to finish before it goes out of
// scope.
cl_Argument ReadBack(const std::string& xml)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    cl_Argument value;
    ArgumentXml::Read(*document.RootElement(), "t", "v", value);
    return value;
}

TEST(ArgumentXmlTest, EveryKindOfValueReadsBackAsItWasWritten)
{
    // The first value stays untouched, so the empty type makes the round trip too.
    cl_Argument values[7];
    values[1].SetInt(-3);
    values[2].SetDouble(0.1);
    values[3].SetString("a \"quoted\" & <tagged> text");
    values[4].SetBool(true);
    values[5].SetList();
    // The index -1 appends a new argument and returns it, so this list ends up with an int and an
    // empty list inside it.
    values[5].GetList()->GetArg(-1)->SetInt(1);
    values[5].GetList()->GetArg(-1)->SetList();
    values[6].SetTable();
    values[6].GetTable()->GetValue("who")->SetString("hero");
    // As with the lists, -1 adds a new pair. Its key is set to an int, so the table mixes a string
    // key and a number key.
    cl_ArgTable::Pair* numbered = values[6].GetTable()->GetPair(-1);
    numbered->key.SetInt(2);
    numbered->value.SetBool(false);
    for (const cl_Argument& value : values)
    {
        TiXmlElement element("e");
        ArgumentXml::Write(element, value, "t", "v");
        // ArgumentText puts the type before a plain value, as in "int 0", so a number that came
        // back as a string would not pass.
        EXPECT_EQ(ArgumentText(ReadBack(PrintedXml(&element))), ArgumentText(value)) << PrintedXml(&element);
    }
}

TEST(ArgumentXmlTest, TheStoredFormNamesTheType)
{
    cl_Argument list;
    list.SetList();
    list.GetList()->GetArg(-1)->SetDouble(2.5);
    TiXmlElement element("e");
    ArgumentXml::Write(element, list, "t", "v");
    // Only the outer element uses the caller's t and v; the items inside are written with type and
    // value.
    EXPECT_EQ(PrintedXml(&element), "<e t=\"list\"><item type=\"double\" value=\"2.5\" /></e>");
}

TEST(ArgumentXmlTest, OldAndUnexpectedFormsReadAsWellAsTheyCan)
{
    LogCapture log;
    // Bad input still gives a value: text that is no number becomes 0, and 99999999999 is held at
    // 2147483647, the largest 32-bit int. An unknown type keeps its text and is also logged.
    const struct
    {
        const char* name;
        const char* xml;
        const char* value;
    } cases[] = {
        {"no type: a string, as older saves wrote", "<e v=\"12\"/>", "string 12"},
        {"nothing at all: the empty string", "<e/>", "string "},
        {"an unknown type: a string", "<e t=\"float\" v=\"1.5\"/>", "string 1.5"},
        {"a number that does not scan", "<e t=\"int\" v=\"many\"/>", "int 0"},
        {"an int beyond 32 bits is held at the limit", "<e t=\"int\" v=\"99999999999\"/>", "int 2147483647"},
        {"a pair without key or value", "<e t=\"table\"><pair/></e>", "{empty: empty}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArgumentText(ReadBack(c.xml)), c.value) << c.name;
    EXPECT_TRUE(log.Contains("Stored data of the unknown type 'float' is read as a string.",
                             cl_Logger::LEVEL_WARNING));
}

TEST(ArgumentXmlTest, NestingBeyondTheScriptLimitIsCutOff)
{
    LogCapture log;
    std::string xml = "<e t=\"list\">";
    // With the outer element this makes 251 lists inside each other, more than the reader follows.
    for (int level = 0; level < 250; ++level)
        xml += "<item type=\"list\">";
    for (int level = 0; level < 250; ++level)
        xml += "</item>";
    xml += "</e>";
    const cl_Argument value = ReadBack(xml);
    // Only the depth is cut: the outer value is still a list, and the error tells of the loss.
    EXPECT_EQ(value.GetType(), cl_Argument::TYPE_LIST);
    EXPECT_TRUE(log.Contains("nests deeper than", cl_Logger::LEVEL_ERROR));
}
} // namespace
