/*
 * Looks up attributes, text and child elements in a TinyXML tree and links in new children. The
 * readers turn TinyXML's null answers into empty strings or false, so callers need no null check
 * of their own; FindAttribute and FindChildWithAttribute still answer null for a miss. Nothing is
 * kept between calls: the tree is the only state.
 */
#include "common/XmlHelpers.h"

#include <tinyxml.h>

// The pointer leads into the attribute itself, so it is void once the attribute or its element is
// deleted.
const std::string* FindAttribute(const TiXmlElement& element, std::string_view name)
{
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
    {
        if (attribute->NameTStr() == name)
            return &attribute->ValueStr();
    }
    return nullptr;
}

std::string ElementPlace(const TiXmlElement& element)
{
    // Null for an element whose chain of parents does not end in a document.
    const TiXmlDocument* document = element.GetDocument();
    const std::string file =
        document && !document->ValueStr().empty() ? " in '" + document->ValueStr() + "'" : std::string();
    return "element '" + element.ValueStr() + "'" + file + " (row " + std::to_string(element.Row()) + ")";
}

std::string ElementPlace(const char* kind, const std::string& owner, const TiXmlElement& element)
{
    return std::string(kind) + " '" + owner + "', " + ElementPlace(element);
}

std::string AttributeOrEmpty(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    // A std::string must not be built from a null pointer, hence the test.
    return value ? value : std::string();
}

std::string ChildText(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* child = element.FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    return text ? text : std::string();
}

std::string ElementText(const TiXmlElement& element)
{
    const char* text = element.GetText();
    return text ? text : std::string();
}

bool IsTrueAttribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    // "True", "1" and " true" all count as false.
    return value && std::string(value) == "true";
}

TiXmlElement* FindChildWithAttribute(TiXmlElement& parent, const char* name, const char* attribute,
                                     const std::string& value)
{
    for (TiXmlElement* child = parent.FirstChildElement(name); child; child = child->NextSiblingElement(name))
    {
        const char* found = child->Attribute(attribute);
        // The null test comes first, because comparing a std::string with a null pointer is
        // undefined.
        if (found && value == found)
            return child;
    }
    return nullptr;
}

TiXmlElement* AppendChild(TiXmlElement& parent, const char* name)
{
    auto* child = new TiXmlElement(name);
    // The parent deletes the child from here on; the caller must not.
    parent.LinkEndChild(child);
    return child;
}

TiXmlElement& FindOrAppendChild(TiXmlElement& parent, const std::string& name)
{
    TiXmlElement* child = parent.FirstChildElement(name);
    return child ? *child : *AppendChild(parent, name.c_str());
}
