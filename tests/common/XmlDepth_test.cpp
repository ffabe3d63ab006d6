/*
 * Checks the nesting depth computed from raw XML text against the depth TinyXML would build,
 * including its odd readings of malformed input. An element counts as a level even when it is
 * empty or left open. What matters is which '<' and '>' TinyXML takes as markup, and this depends
 * on quotes, comments, references and the encoding in force.
 */
#include "common/XmlDepth.h"

#include "support/RepeatedText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Put before a text, this makes TinyXML read what follows as UTF-8, where the byte C3 announces a
// character of two bytes and takes the next byte with it, even a '<'.
const char* const UTF8 = "<?xml version='1.0' encoding='UTF-8'?>";

// In "<a>\xC3</a><a>\xC3</a><a>\xC3</a>" read as UTF-8, each C3 swallows the '<' of the end tag
// behind it. No element is closed, so the three nest and the depth is 3 instead of 1.
TEST(XmlDepth, CountsTheLevelsTinyXmlWouldNest)
{
    struct Case
    {
        const char* name;
        // Holds the zero byte of the last row, whose length of 10 is given explicitly; counting
        // past that byte would give 3 instead of 1.
        std::string text;
        int depth;
    } cases[] = {
        {"nothing", "", 0},
        {"text at the top ends the document", "text <a><b/></a>", 0},
        {"one empty element", "<a/>", 1},
        {"siblings do not nest", "<a><b/><b></b><b/></a>", 2},
        {"several top-level elements", "<a/><b><c/></b>", 2},
        {"a quoted '/>' does not close", "<a x='/>' y=\"/>\"><b/></a>", 2},
        {"a quoted '>' does not open", "<a x='>'><b/></a>", 2},
        {"comments, CDATA and unknown tags hide tags", "<a><!-- <b> --><![CDATA[<c><d>]]><!DOCTYPE <e></a>",
         1},
        {"end tags at the top are unknown tags", "</a></a><a><b/></a>", 2},
        {"an unreserved declaration attribute ends at '>'", "<?xml x='><a><a>'?>", 2},
        {"a declaration's version may hold '>'", "<?xml version='><a><a>'?><b/>", 1},
        {"bytes read one by one before a declaration", "<a>\xC3<b></b></a>", 2},
        {"after a declaration the byte reading counts too", std::string(UTF8) + "<a>\xC3<b></b></a>", 2},
        {"a swallowed '<' leaves the end tag unread", std::string(UTF8) + "<a>\xC3</a><a>\xC3</a><a>\xC3</a>",
         3},
        {"a byte order mark reads UTF-8 from the start", "\xEF\xBB\xBF<a>\xC3</a><a></a>", 2},
        {"a byte order mark before a name is space", std::string(UTF8) + "<a><\xEF\xBB\xBF b><c/></b></a>",
         3},
        {"a character reference hides a '<'", "<a>&#<#;<b/></a>", 2},
        {"a hexadecimal reference hides a tag", "<a>&#x<!x;<b/></a>", 2},
        {"a reference in a quoted value hides the quote", "<a x='&#'#;'><b/></a>", 2},
        {"deep nesting", Repeat("<a>", 40000), 40000},
        {"deep nesting in a quoted value stays flat", "<a x='" + Repeat("<a>", 1000) + "'/>", 1},
        {"the text ends at its first zero byte", std::string("<a>\0<b><c>", 10), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlDepth(c.text), c.depth) << c.name;
}
} // namespace
