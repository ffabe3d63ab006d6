/*
 * Turns a script argument into XML attributes and child elements, and back. Write and ReadAt
 * mirror each other: both dispatch on the argument's type and call themselves for the elements of
 * a list and the keys and values of a table. TypeWord supplies the words that ReadAt compares
 * against, so a type added to one must be added to the other. Read is only the entry that starts
 * ReadAt at depth 0. The caller picks the attribute names of the outermost element; nested
 * elements use TYPE and VALUE.
 */
#include "common/ArgumentXml.h"

#include "common/LogCall.h"
#include "common/LuaValues.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "common/XmlParse.h"
#include "common/cl_ArgList.h"
#include "common/cl_ArgTable.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace
{
// A stored table takes two element levels per level of nesting (`pair`, then `key` or `value`), and a
// save game puts a few more above it: the deepest data written must still be read back.
static_assert(2 * LuaValues::MAX_TABLE_DEPTH + 16 <= MAX_XML_DEPTH, "stored arguments nest too deep to read");

const char* const TYPE = "type";
const char* const VALUE = "value";

// Empty and opaque arguments leave the switch and share the word "empty", so an opaque one reads
// back as an empty argument.
const char* TypeWord(cl_Argument::Type type)
{
    switch (type)
    {
    case cl_Argument::TYPE_INT:
        return "int";
    case cl_Argument::TYPE_DOUBLE:
        return "double";
    case cl_Argument::TYPE_STRING:
        return "string";
    case cl_Argument::TYPE_BOOL:
        return "bool";
    case cl_Argument::TYPE_LIST:
        return "list";
    case cl_Argument::TYPE_TABLE:
        return "table";
    case cl_Argument::TYPE_EMPTY:
    case cl_Argument::TYPE_OPAQUE:
        break;
    }
    return "empty";
}

// depth counts the containers around this element. A scalar is read at whatever depth it stands;
// only a list or table is refused once depth reaches the limit.
void ReadAt(const TiXmlElement& element, const char* typeAttribute, const char* valueAttribute,
            cl_Argument& out, int depth)
{
    const char* typeText = element.Attribute(typeAttribute);
    const char* valueText = element.Attribute(valueAttribute);
    const std::string type = typeText ? typeText : "string";
    const std::string value = valueText ? valueText : "";
    if (type == "empty")
    {
        out = cl_Argument();
    }
    else if (type == "int")
    {
        // strtol stops at its own range, and the clamp then narrows a long to an int without
        // wrapping: "3000000000" becomes 2147483647.
        const long number = std::strtol(value.c_str(), nullptr, 10);
        out.SetInt(static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX)));
    }
    else if (type == "double")
    {
        out.SetDouble(std::strtod(value.c_str(), nullptr));
    }
    else if (type == "bool")
    {
        // Only the exact word "true" gives true; a missing value, "1" or "True" gives false.
        out.SetBool(value == "true");
    }
    else if (type == "list" || type == "table")
    {
        // Tested before a child is visited, which bounds the recursion however deep the file goes.
        // Only this container becomes empty; its siblings are still read by the caller.
        if (depth >= LuaValues::MAX_TABLE_DEPTH)
        {
            LOG_ERROR("Stored data nests deeper than %i levels; the deeper part is left out.",
                      LuaValues::MAX_TABLE_DEPTH);
            out = cl_Argument();
            return;
        }
        if (type == "list")
        {
            // Set before the loop, so an element without items still gives a list of size 0 and
            // not an empty argument.
            out.SetList();
            for (const TiXmlElement* item = element.FirstChildElement("item"); item;
                 item = item->NextSiblingElement("item"))
                ReadAt(*item, TYPE, VALUE, *out.GetList()->GetArg(-1), depth + 1);
        }
        else
        {
            out.SetTable();
            for (const TiXmlElement* pair = element.FirstChildElement("pair"); pair;
                 pair = pair->NextSiblingElement("pair"))
            {
                const TiXmlElement* key = pair->FirstChildElement("key");
                const TiXmlElement* entry = pair->FirstChildElement("value");
                // Index -1 asks the table for the pair to fill, as it does for list items above.
                // The pair is requested even if its key or value element is missing; that half is
                // then not read into.
                cl_ArgTable::Pair* added = out.GetTable()->GetPair(-1);
                if (key)
                    ReadAt(*key, TYPE, VALUE, added->key, depth + 1);
                if (entry)
                    ReadAt(*entry, TYPE, VALUE, added->value, depth + 1);
            }
        }
    }
    else
    {
        // The value text is kept whatever the type word was, so a misspelt type loses the type but
        // not the data.
        if (type != "string")
            LOG_WARNING("Stored data of the unknown type '%s' is read as a string.", type.c_str());
        out.SetString(value);
    }
}
} // namespace

void ArgumentXml::Write(TiXmlElement& element, const cl_Argument& value, const char* typeAttribute,
                        const char* valueAttribute)
{
    // Written for each type, because an element without it would be read as a string.
    element.SetAttribute(typeAttribute, TypeWord(value.GetType()));
    switch (value.GetType())
    {
    case cl_Argument::TYPE_INT:
        element.SetAttribute(valueAttribute, Format("%d", value.GetInt()));
        break;
    case cl_Argument::TYPE_DOUBLE:
        element.SetAttribute(valueAttribute, ExactNumberText(value.GetDouble()));
        break;
    case cl_Argument::TYPE_STRING:
        element.SetAttribute(valueAttribute, value.GetString());
        break;
    case cl_Argument::TYPE_BOOL:
        element.SetAttribute(valueAttribute, value.GetBool() ? "true" : "false");
        break;
    case cl_Argument::TYPE_LIST:
        // Items are written in index order and ReadAt walks them in document order, which is what
        // keeps the list's order.
        for (int index = 0; index < value.GetList()->GetSize(); ++index)
            Write(*AppendChild(element, "item"), *value.GetList()->GetArg(index), TYPE, VALUE);
        break;
    case cl_Argument::TYPE_TABLE:
        for (int index = 0; index < value.GetTable()->GetSize(); ++index)
        {
            const cl_ArgTable::Pair* pair = value.GetTable()->GetPair(index);
            TiXmlElement* pairElement = AppendChild(element, "pair");
            Write(*AppendChild(*pairElement, "key"), pair->key, TYPE, VALUE);
            Write(*AppendChild(*pairElement, "value"), pair->value, TYPE, VALUE);
        }
        break;
    // The type word alone is enough here; ReadAt doesn't use the value attribute of an "empty"
    // element.
    case cl_Argument::TYPE_EMPTY:
    case cl_Argument::TYPE_OPAQUE:
        break;
    }
}

void ArgumentXml::Read(const TiXmlElement& element, const char* typeAttribute, const char* valueAttribute,
                       cl_Argument& out)
{
    ReadAt(element, typeAttribute, valueAttribute, out, 0);
}
