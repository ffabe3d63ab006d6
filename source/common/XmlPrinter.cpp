/*
 * Writes a TinyXML tree as text while the tree's Accept calls the visitor methods in document
 * order. VisitEnter writes a start tag and raises the depth, VisitExit lowers it and writes the
 * end tag, and the Visit methods write what stands between. Indent and LineBreak do nothing while
 * streaming, so one flag switches the layout, even for a part of the tree. All output goes through
 * Put into one buffer, which TakeText cuts to its used length and hands over.
 */
#include "common/XmlPrinter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// Enough for the indentation of most lines in one copy.
const char SPACES[] = "                                                                ";
constexpr size_t INDENT_LENGTH = 4;
constexpr size_t FIRST_CAPACITY = 4096;

bool NeedsEscape(unsigned char byte)
{
    // Tabs and line breaks are below 32 and so are escaped too; bytes from 128 pass unchanged,
    // which keeps UTF-8 whole.
    return byte < 32 || byte == '&' || byte == '<' || byte == '>' || byte == '"' || byte == '\'';
}

// Of an element with exactly one child that is text outside CDATA: TinyXML prints it on one line.
bool HoldsOnlyPlainText(const TiXmlElement& element)
{
    const TiXmlNode* first = element.FirstChild();
    const TiXmlText* text = first ? first->ToText() : nullptr;
    return text && element.LastChild() == first && !text->CDATA();
}

// Of an element that TinyXML would print with lines of their own around its text.
bool HoldsMixedText(const TiXmlElement& element)
{
    if (HoldsOnlyPlainText(element))
        return false;
    // A lone CDATA section gets here as well and counts as mixed, since it would be put on a line
    // of its own.
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling())
    {
        if (child->ToText())
            return true;
    }
    return false;
}
} // namespace

XmlPrinter::XmlPrinter(Layout layout)
    : m_streaming(layout == Layout::Streaming), m_keepMixedText(layout == Layout::IndentedKeepingMixedText)
{
}

std::string XmlPrinter::TakeText()
{
    // The buffer is usually longer than what was written; the rest is cut off.
    m_text.resize(m_length);
    m_length = 0;
    return std::exchange(m_text, std::string());
}

bool XmlPrinter::VisitEnter(const TiXmlDocument& /*document*/)
{
    return true;
}

bool XmlPrinter::VisitExit(const TiXmlDocument& /*document*/)
{
    return true;
}

bool XmlPrinter::VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute)
{
    Indent();
    Put('<');
    Put(element.ValueStr());
    for (const TiXmlAttribute* attribute = firstAttribute; attribute; attribute = attribute->Next())
    {
        // A value that holds a double quote is put in single quotes; both are escaped either way.
        const std::string& value = attribute->ValueStr();
        const bool singleQuotes = std::memchr(value.data(), '"', value.size()) != nullptr;
        Put(' ');
        PutEscaped(attribute->NameTStr());
        Put(singleQuotes ? "='" : "=\"", 2);
        PutEscaped(value);
        Put(singleQuotes ? '\'' : '"');
    }
    if (!element.FirstChild())
    {
        Put(" />", 3);
        LineBreak();
    }
    else
    {
        Put('>');
        m_inlineText = HoldsOnlyPlainText(element);
        // Only the outermost mixed element is noted: inside it m_streaming is already set, so a
        // nested one cannot overwrite the depth at which indentation resumes.
        if (m_keepMixedText && !m_streaming && HoldsMixedText(element))
        {
            m_streaming = true;
            m_mixedTextDepth = m_depth;
        }
        // Comes after the switch to streaming, so that no line break slips in between a mixed
        // element's start tag and its text.
        if (!m_inlineText)
            LineBreak();
    }
    // Raised for an empty element too, as TinyXML calls VisitExit for it as well.
    ++m_depth;
    return true;
}

bool XmlPrinter::VisitExit(const TiXmlElement& element)
{
    // Lowered first, so the end tag is indented like its start tag.
    --m_depth;
    if (!element.FirstChild())
        return true;
    if (m_inlineText)
        m_inlineText = false;
    else
        Indent();
    Put("</", 2);
    Put(element.ValueStr());
    Put('>');
    // Back at the element that began the streaming. For <p>Hi<b>x</b></p> with p at depth 1, the
    // exit of b compares 2 with 1 and goes on streaming; the exit of p compares 1 with 1 and ends
    // it, in time for the line break after </p>.
    if (m_depth == m_mixedTextDepth)
    {
        m_streaming = false;
        m_mixedTextDepth = -1;
    }
    LineBreak();
    return true;
}

bool XmlPrinter::Visit(const TiXmlDeclaration& declaration)
{
    Indent();
    std::string text;
    declaration.Print(nullptr, 0, &text);
    Put(text);
    LineBreak();
    return true;
}

bool XmlPrinter::Visit(const TiXmlText& text)
{
    if (text.CDATA())
    {
        // CDATA content is written as it stands, since entities are not resolved there.
        Indent();
        Put("<![CDATA[", 9);
        Put(text.ValueStr());
        Put("]]>", 3);
        LineBreak();
    }
    else if (m_inlineText)
        PutEscaped(text.ValueStr());
    else
    {
        Indent();
        PutEscaped(text.ValueStr());
        LineBreak();
    }
    return true;
}

bool XmlPrinter::Visit(const TiXmlComment& comment)
{
    Indent();
    Put("<!--", 4);
    Put(comment.ValueStr());
    Put("-->", 3);
    LineBreak();
    return true;
}

bool XmlPrinter::Visit(const TiXmlUnknown& unknown)
{
    Indent();
    Put('<');
    Put(unknown.ValueStr());
    Put('>');
    LineBreak();
    return true;
}

void XmlPrinter::Put(const char* text, size_t length)
{
    // m_length never exceeds the buffer's size, so the subtraction cannot wrap. The first byte
    // makes room for 4096, the next growth for 8192; a longer piece gets at least the room it
    // needs.
    if (m_text.size() - m_length < length)
        m_text.resize(std::max({FIRST_CAPACITY, 2 * m_text.size(), m_length + length}));
    std::memcpy(&m_text[m_length], text, length);
    m_length += length;
}

void XmlPrinter::Indent()
{
    if (m_streaming)
        return;
    for (size_t left = static_cast<size_t>(m_depth) * INDENT_LENGTH; left > 0;)
    {
        // The array's terminating zero is left out; deep lines take several rounds.
        const size_t length = std::min(left, sizeof(SPACES) - 1);
        Put(SPACES, length);
        left -= length;
    }
}

void XmlPrinter::LineBreak()
{
    if (!m_streaming)
        Put('\n');
}

void XmlPrinter::PutEscaped(const std::string& text)
{
    static const char* const HEX = "0123456789ABCDEF";
    // Start of the bytes not yet written. With "a<b", the '<' first puts "a", then "&lt;", and the
    // "b" is left to the last Put.
    const char* run = text.data();
    const char* const end = run + text.size();
    for (const char* at = run; at != end; ++at)
    {
        const auto byte = static_cast<unsigned char>(*at);
        if (!NeedsEscape(byte))
            continue;
        Put(run, static_cast<size_t>(at - run));
        run = at + 1;
        switch (byte)
        {
        case '&':
            Put("&amp;", 5);
            break;
        case '<':
            Put("&lt;", 4);
            break;
        case '>':
            Put("&gt;", 4);
            break;
        case '"':
            Put("&quot;", 6);
            break;
        case '\'':
            Put("&apos;", 6);
            break;
        default:
        {
            // The two hexadecimal digits are the byte's upper and lower four bits: a line break,
            // 10, gives "&#x0A;".
            const char code[] = {'&', '#', 'x', HEX[byte >> 4], HEX[byte & 15], ';'};
            Put(code, sizeof(code));
        }
        }
    }
    Put(run, static_cast<size_t>(end - run));
}
