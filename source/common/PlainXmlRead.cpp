#include "common/PlainXmlRead.h"

#include "common/XmlParse.h"

#include <tinyxml.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// TinyXML's white space. ASCII bytes are classed alike in every locale; others ask it, as TinyXML does.
bool IsSpace(unsigned char byte)
{
    if (byte < 128)
        return byte == ' ' || (byte >= '\t' && byte <= '\r');
    return std::isspace(byte) != 0;
}

// Names of ASCII only: TinyXML takes every byte from 127 on for a letter, which is left to it.
bool StartsName(unsigned char byte)
{
    return ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z') || byte == '_';
}

bool ContinuesName(unsigned char byte)
{
    return StartsName(byte) || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == ':';
}

class PlainReader
{
public:
    explicit PlainReader(const std::string& text) : m_at(text.c_str()) {}

    // The root element, or null when the text is not plain.
    std::unique_ptr<TiXmlElement> Read()
    {
        SkipSpace();
        if (*m_at != '<' || !StartsName(static_cast<unsigned char>(m_at[1])))
            return nullptr;
        std::unique_ptr<TiXmlElement> root = ReadTree();
        SkipSpace();
        // TinyXML reads on after the root element; what it finds there is left to it.
        return root && *m_at == '\0' ? std::move(root) : nullptr;
    }

private:
    void SkipSpace()
    {
        while (IsSpace(static_cast<unsigned char>(*m_at)))
            ++m_at;
    }

    bool ReadName(std::string& name)
    {
        const char* start = m_at;
        if (!StartsName(static_cast<unsigned char>(*m_at)))
            return false;
        while (ContinuesName(static_cast<unsigned char>(*m_at)))
            ++m_at;
        name.assign(start, static_cast<size_t>(m_at - start));
        // A byte from 127 on would continue the name for TinyXML.
        return static_cast<unsigned char>(*m_at) < 127;
    }

    // Text up to the byte end (not taken), with the five named entities replaced; false at the end of the
    // text or at any other '&'.
    bool ReadText(char end, std::string& text)
    {
        text.clear();
        for (;;)
        {
            const char* run = m_at;
            while (*m_at != end && *m_at != '&' && *m_at != '\0')
                ++m_at;
            text.append(run, static_cast<size_t>(m_at - run));
            if (*m_at == end)
                return true;
            if (*m_at == '\0')
                return false;
            static const struct
            {
                const char* name;
                size_t length;
                char character;
            } entities[] = {{"&amp;", 5, '&'},
                            {"&lt;", 4, '<'},
                            {"&gt;", 4, '>'},
                            {"&quot;", 6, '"'},
                            {"&apos;", 6, '\''}};
            bool known = false;
            for (const auto& entity : entities)
            {
                if (std::strncmp(m_at, entity.name, entity.length) == 0)
                {
                    text += entity.character;
                    m_at += entity.length;
                    known = true;
                    break;
                }
            }
            if (!known)
                return false;
        }
    }

    // The attributes after the element's name up to its '>' or "/>", which is read too; empty tells which.
    bool ReadAttributes(TiXmlElement& element, bool& empty)
    {
        for (;;)
        {
            SkipSpace();
            if (*m_at == '/')
            {
                empty = true;
                m_at += 1;
                return *m_at++ == '>';
            }
            if (*m_at == '>')
            {
                empty = false;
                ++m_at;
                return true;
            }
            if (!ReadName(m_name))
                return false;
            SkipSpace();
            if (*m_at != '=')
                return false;
            ++m_at;
            SkipSpace();
            const char quote = *m_at;
            if (quote != '"' && quote != '\'')
                return false;
            ++m_at;
            // TinyXML refuses an element that names an attribute twice.
            if (!ReadText(quote, m_value) || element.Attribute(m_name))
                return false;
            ++m_at;
            element.SetAttribute(m_name, m_value);
        }
    }

    // The element whose '<' m_at is at, with everything inside it; null when the text is not plain.
    std::unique_ptr<TiXmlElement> ReadTree()
    {
        std::unique_ptr<TiXmlElement> root;
        // The open elements, innermost last; the root owns them all.
        std::vector<TiXmlElement*> open;
        for (;;)
        {
            // At a '<' that starts an element, one level below the open ones.
            if (open.size() >= static_cast<size_t>(MAX_XML_DEPTH))
                return nullptr;
            ++m_at;
            if (!ReadName(m_name))
                return nullptr;
            auto element = std::make_unique<TiXmlElement>(m_name);
            bool empty = false;
            if (!ReadAttributes(*element, empty))
                return nullptr;
            TiXmlElement* added = element.get();
            if (open.empty())
                root = std::move(element);
            else
                open.back()->LinkEndChild(element.release());
            if (!empty)
                open.push_back(added);
            // The content of the open elements, up to the next element that starts.
            for (;;)
            {
                if (open.empty())
                    return root;
                const char* withSpace = m_at;
                SkipSpace();
                if (*m_at == '\0')
                    return nullptr;
                if (*m_at != '<')
                {
                    // Text keeps the white space before it, as TinyXML keeps it when it does not condense.
                    m_at = withSpace;
                    if (!ReadText('<', m_value))
                        return nullptr;
                    open.back()->LinkEndChild(new TiXmlText(m_value));
                    continue;
                }
                if (StartsName(static_cast<unsigned char>(m_at[1])))
                    break;
                if (m_at[1] != '/')
                    return nullptr;
                m_at += 2;
                if (!ReadName(m_name) || m_name != open.back()->ValueStr())
                    return nullptr;
                SkipSpace();
                if (*m_at++ != '>')
                    return nullptr;
                open.pop_back();
            }
        }
    }

    const char* m_at;
    // Kept from one name and value to the next, so that their buffers are allocated once.
    std::string m_name;
    std::string m_value;
};
} // namespace

bool ReadPlainXml(TiXmlDocument& document, const std::string& text)
{
    if (TiXmlBase::IsWhiteSpaceCondensed())
        return false;
    std::unique_ptr<TiXmlElement> root = PlainReader(text).Read();
    if (!root)
        return false;
    document.ClearError();
    document.LinkEndChild(root.release());
    return true;
}
