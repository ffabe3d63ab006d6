#pragma once

#include <string>
#include <string_view>

class TiXmlElement;

// Small element and attribute helpers over TinyXML, for code that reads and edits XML trees in place.

// The value of the element's attribute of that name; null when it has none. TinyXML's own look-up that
// answers a string needs the name as a string too: the readers of numbers ask for one per coordinate.
const std::string* FindAttribute(const TiXmlElement& element, std::string_view name);

// Where the element stands, for a log line: "element 'light' in 'lights.xml' (row 3)". The file is the
// name its document was parsed under, left out for an element outside a document (a copy).
std::string ElementPlace(const TiXmlElement& element);
// The same after what the element belongs to, for a slip in a data file that the author looks up by both:
// "Scene 'scenes_tower', element 'music' in 'scenes.tdf' (row 5)" of the kind "Scene" and the owner
// "scenes_tower".
std::string ElementPlace(const char* kind, const std::string& owner, const TiXmlElement& element);

// The attribute's value, or the empty string when the element has no such attribute.
std::string AttributeOrEmpty(const TiXmlElement& element, const char* name);

// The text of the first child element called name; the empty string when there is none or it is empty.
std::string ChildText(const TiXmlElement& element, const char* name);

// The element's own text; the empty string when its first child is not text.
std::string ElementText(const TiXmlElement& element);

// The node's first text child (CDATA included), whatever nodes stand before it; null when there is none.
// A template so that a const node gives a const text.
template <class Node> auto FirstText(Node& node) -> decltype(node.FirstChild()->ToText())
{
    for (auto* child = node.FirstChild(); child; child = child->NextSibling())
    {
        if (auto* text = child->ToText())
            return text;
    }
    return nullptr;
}

// Whether the attribute is there and reads exactly "true" (the data's flags are case-sensitive).
bool IsTrueAttribute(const TiXmlElement& element, const char* name);

// The first child element called name whose attribute has exactly value; null when there is none.
TiXmlElement* FindChildWithAttribute(TiXmlElement& parent, const char* name, const char* attribute,
                                     const std::string& value);

// Appends a new, empty child element called name to parent, which owns it.
TiXmlElement* AppendChild(TiXmlElement& parent, const char* name);

// The first child element called name, appended when there is none.
TiXmlElement& FindOrAppendChild(TiXmlElement& parent, const std::string& name);
