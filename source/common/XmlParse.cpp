/*
 * Turns texts and files into TinyXML documents, and nodes back into text. The loading functions
 * all end in ParseOwnText, which tries the plain reader when rows are not needed, refuses trees
 * that nest too deep and leaves the rest to TinyXML. Printing measures the tree first, since its
 * depth decides whether the wanted layout is used or a flat one.
 */
#include "common/XmlParse.h"

#include "common/FileHelpers.h"
#include "common/LogCall.h"
#include "common/PlainXmlRead.h"
#include "common/XmlDepth.h"
#include "common/XmlPrinter.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

namespace
{
// Deeper trees are printed without indentation.
constexpr int MAX_INDENTED_DEPTH = 32;

enum class Rows
{
    KEPT,
    NOT_KEPT,
};

// ParseXml of a text of the caller's, which is cut at its first zero byte and padded here in place.
void ParseOwnText(TiXmlDocument& document, std::string& text, const std::string& name, Rows rows)
{
    // The longest UTF-8 character has four bytes: three more zeros than the terminator stop any step.
    text.resize(std::min(text.size(), std::strlen(text.c_str())));
    text.append(4, '\0');
    if (rows == Rows::NOT_KEPT && ReadPlainXml(document, text))
        return;
    // Measured before Parse, whose own recursion is what a deep text would overflow.
    const int depth = XmlDepth(text);
    if (depth > MAX_XML_DEPTH)
    {
        LOG_ERROR("%s nests elements %i levels deep, more than the %i this program reads; it is not read.",
                  name.c_str(), depth, MAX_XML_DEPTH);
        document.Clear();
        // SetError ignores a new error while an old one stands, so the old one has to go first.
        document.ClearError();
        document.SetError(TiXmlBase::TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return;
    }
    document.Parse(text.c_str());
    // Readers that find a slip in an element name the file through its document.
    document.SetValue(name);
}

void ParseCopy(TiXmlDocument& document, const std::string& text, const std::string& name, Rows rows)
{
    std::string copy;
    // Room for the four zeros too, so that appending them does not move the text.
    copy.reserve(text.size() + 4);
    copy = text;
    ParseOwnText(document, copy, name, rows);
}

bool LoadFile(TiXmlDocument& document, const std::string& path, Rows rows)
{
    // Done before reading, so that a failed read leaves no nodes of an earlier load.
    document.Clear();
    std::string text;
    if (!ReadFileText(path, text))
        return false;
    ParseOwnText(document, text, path, rows);
    return true;
}
} // namespace

void ParseXml(TiXmlDocument& document, const std::string& text, const std::string& name)
{
    ParseCopy(document, text, name, Rows::KEPT);
}

void ParseXmlWithoutRows(TiXmlDocument& document, const std::string& text, const std::string& name)
{
    ParseCopy(document, text, name, Rows::NOT_KEPT);
}

int ElementDepth(const TiXmlNode& node)
{
    int depth = 0;
    int deepest = 0;
    const TiXmlNode* at = &node;
    // Goes down to first children, then on to siblings, climbing by parent pointers. From a in
    // <a><b><c/></b><d/></a>, b counts 1 and c 2, the climb returns to b, d counts 1, and the
    // answer is 2.
    for (;;)
    {
        if (const TiXmlNode* child = at->FirstChild())
        {
            at = child;
            ++depth;
        }
        else
        {
            // Stopping at node keeps the walk from straying into node's own siblings.
            while (at != &node && !at->NextSibling())
            {
                at = at->Parent();
                --depth;
            }
            if (at == &node)
                return deepest;
            at = at->NextSibling();
        }
        // Text and comments are walked through but not counted: an element holding only text has
        // depth 0.
        if (at->ToElement())
            deepest = std::max(deepest, depth);
    }
}

bool LoadXmlFile(TiXmlDocument& document, const std::string& path)
{
    return LoadFile(document, path, Rows::KEPT);
}

bool LoadXmlFileWithoutRows(TiXmlDocument& document, const std::string& path)
{
    return LoadFile(document, path, Rows::NOT_KEPT);
}

namespace
{
std::string Print(const TiXmlNode& node, XmlPrinter::Layout indented)
{
    // 32 levels still get the wanted layout; 33 are streamed, mixed text or not.
    XmlPrinter printer(PrintsFlat(ElementDepth(node)) ? XmlPrinter::Layout::Streaming : indented);
    node.Accept(&printer);
    return printer.TakeText();
}
} // namespace

std::string PrintXml(const TiXmlNode& node)
{
    return Print(node, XmlPrinter::Layout::Indented);
}

std::string PrintXmlKeepingMixedText(const TiXmlNode& node)
{
    return Print(node, XmlPrinter::Layout::IndentedKeepingMixedText);
}

bool PrintsFlat(int elementDepth)
{
    return elementDepth > MAX_INDENTED_DEPTH;
}
