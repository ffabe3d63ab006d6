#pragma once

#include <tinyxml.h>

#include <string>

// Prints what it visits exactly as TinyXML's TiXmlPrinter does, byte for byte (four spaces of
// indentation per level and a line per element, or neither when streaming), but escapes and appends in
// place: TiXmlPrinter copies every attribute's name and value into strings of their own first, which
// costs a save of thousands of elements more than all the rest of its printing.
class XmlPrinter : public TiXmlVisitor
{
public:
    enum class Layout
    {
        // Four spaces of indentation per level and a line per element, as TinyXML's printer writes.
        Indented,
        // No indentation and no line breaks: the text then grows with the tree, not with its size times its
        // depth.
        Streaming,
        // Indented, except inside an element that holds text beside other nodes: a reader that keeps
        // whitespace would take the indentation there as part of that text.
        IndentedKeepingMixedText,
    };

    explicit XmlPrinter(Layout layout = Layout::Indented);

    bool VisitEnter(const TiXmlDocument& document) override;
    bool VisitExit(const TiXmlDocument& document) override;
    bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute) override;
    bool VisitExit(const TiXmlElement& element) override;
    bool Visit(const TiXmlDeclaration& declaration) override;
    bool Visit(const TiXmlText& text) override;
    bool Visit(const TiXmlComment& comment) override;
    bool Visit(const TiXmlUnknown& unknown) override;

    // Hands over the text printed so far, leaving the printer's empty.
    std::string TakeText();

private:
    void Put(const char* text, size_t length);
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    void Put(char byte) { Put(&byte, 1); }
    void Indent();
    void LineBreak();
    // Puts text with TinyXML's escapes: the five XML entities and "&#xNN;" for bytes below 32.
    void PutEscaped(const std::string& text);

    // Written up to m_length; grown ahead in large steps, so that a byte costs a copy and no call.
    std::string m_text;
    size_t m_length = 0;
    int m_depth = 0;
    // Inside an element whose only child is plain text, which stays on the element's line.
    bool m_inlineText = false;
    bool m_streaming;
    bool m_keepMixedText;
    // The depth of the element whose mixed content is streamed, -1 outside one.
    int m_mixedTextDepth = -1;
};
