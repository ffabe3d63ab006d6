#include "common/LuaGlobalsXml.h"

#include "common/LogCall.h"
#include "common/LuaValues.h"
#include "common/StringHelpers.h"
#include "common/XmlNumbers.h"

#include <lua.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace LuaGlobalsXml
{
namespace
{
const std::string NO_TEXT;

// The name and attributes under which an entry's key is written.
struct Key
{
    std::string name;
    const char* type = nullptr;
    bool hasText = false;
    std::string text;      // the attribute K, when hasText
    lua_Number number = 0; // the key itself, when it is a number
};

// Where a write is: the tables it is inside of, and the keys of the entries that hold them, outermost
// first (the `_globals` table has none).
struct Walk
{
    LuaValues::TablePath tables;
    std::vector<const Key*> keys;
};

bool IsIdentifier(const std::string& text)
{
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    return !text.empty() && isLetter(text[0]) &&
           std::all_of(text.begin(), text.end(),
                       [&](char c) { return isLetter(c) || (c >= '0' && c <= '9'); });
}

// The entry as a script names it ("_globals.a[2]["b c"]"), for the author to find what was left out.
std::string ScriptName(const Walk& walk, const Key* last)
{
    std::string name = "_globals";
    std::vector<const Key*> keys = walk.keys;
    if (last)
        keys.push_back(last);
    for (const Key* key : keys)
    {
        const std::string& text = key->hasText ? key->text : key->name;
        if (key->type[0] == 'N')
            name += "[" + ExactNumberText(key->number) + "]";
        else if (IsIdentifier(text))
            name += "." + text;
        else
            name += "[\"" + text + "\"]";
    }
    return name;
}

// What the reader of this file takes for an element name: a letter or '_', then letters, digits, '_',
// '-' and '.'. Other bytes (':' included, and anything beyond ASCII) go into the K attribute instead.
bool IsElementName(const std::string& text)
{
    if (text.empty())
        return false;
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!isLetter(text[0]))
        return false;
    for (char c : text)
    {
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.')
            return false;
    }
    return true;
}

// Classes the key by its Lua type; false for keys of any other type.
bool DescribeKey(lua_State* L, int index, Key& key)
{
    switch (lua_type(L, index))
    {
    case LUA_TNUMBER:
    {
        const lua_Number number = lua_tonumber(L, index);
        key.type = "N";
        key.number = number;
        key.name = Format("n%f", number);
        if (std::strtod(key.name.c_str() + 1, nullptr) != number)
        {
            key.name = "k";
            key.hasText = true;
            key.text = ExactNumberText(number);
        }
        return true;
    }
    case LUA_TSTRING:
        key.type = "S";
        key.name = LuaValues::Text(L, index);
        if (!IsElementName(key.name))
        {
            key.hasText = true;
            key.text = key.name;
            key.name = "k";
        }
        return true;
    default:
        return false;
    }
}

// Writes the entries of one element in turn. An entry keeps the element that stands in its place when
// that is written so already (the same name and attributes), and its content is brought up to date; from
// the first that is not, the rest is written anew. A save writes every global each time, and most of them
// are as the last save or load left them.
class EntryWriter
{
public:
    explicit EntryWriter(TiXmlElement& parent) : m_parent(parent), m_next(parent.FirstChild()) {}

    // The element of the next entry; a new one is empty.
    TiXmlElement& Entry(const Key& key, const char* valueType)
    {
        TiXmlElement* standing = m_next ? m_next->ToElement() : nullptr;
        if (standing && IsWrittenAs(*standing, key, valueType))
        {
            m_next = m_next->NextSibling();
            return *standing;
        }
        Finish();
        auto* element = new TiXmlElement(key.name);
        element->SetAttribute("I", key.type);
        element->SetAttribute("V", valueType);
        if (key.hasText)
            element->SetAttribute("K", key.text);
        m_parent.LinkEndChild(element);
        return *element;
    }

    // Removes what stands after the last entry.
    void Finish()
    {
        while (m_next)
        {
            TiXmlNode* gone = m_next;
            m_next = gone->NextSibling();
            m_parent.RemoveChild(gone);
        }
    }

private:
    static bool HasAttribute(const TiXmlAttribute* attribute, const char* name, const std::string& value)
    {
        return attribute && attribute->NameTStr() == name && attribute->ValueStr() == value;
    }

    static bool IsWrittenAs(const TiXmlElement& element, const Key& key, const char* valueType)
    {
        const TiXmlAttribute* keyType = element.FirstAttribute();
        if (element.ValueStr() != key.name || !HasAttribute(keyType, "I", key.type) ||
            !HasAttribute(keyType->Next(), "V", valueType))
            return false;
        const TiXmlAttribute* keyText = keyType->Next()->Next();
        return key.hasText ? HasAttribute(keyText, "K", key.text) && !keyText->Next() : !keyText;
    }

    TiXmlElement& m_parent;
    TiXmlNode* m_next;
};

// Makes text the only content of element (none when it is empty).
void WriteText(TiXmlElement& element, const std::string& text)
{
    // The parser drops text that is only white space (as isspace sees it); inside CDATA it stays.
    const bool cdata =
        std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    const TiXmlNode* first = element.FirstChild();
    TiXmlText* standing = first && !first->NextSibling() ? element.FirstChild()->ToText() : nullptr;
    if (standing && !text.empty() && standing->CDATA() == cdata)
    {
        if (standing->ValueStr() != text)
            standing->SetValue(text);
        return;
    }
    element.Clear();
    if (text.empty())
        return;
    auto* node = new TiXmlText(text);
    node->SetCDATA(cdata);
    element.LinkEndChild(node);
}

void WriteEntries(lua_State* L, int table, EntryWriter& entries, Walk& walk);

// Writes the table at index into element, whose entries it becomes.
void WriteTable(lua_State* L, int table, TiXmlElement& element, Walk& walk)
{
    EntryWriter entries(element);
    WriteEntries(L, table, entries, walk);
    entries.Finish();
}

// The entry whose key is at -2 and whose value is at -1.
void WriteEntry(lua_State* L, EntryWriter& entries, Walk& walk)
{
    Key key;
    if (!DescribeKey(L, -2, key))
        return;
    switch (lua_type(L, -1))
    {
    case LUA_TNUMBER:
        WriteText(entries.Entry(key, "N"), ExactNumberText(lua_tonumber(L, -1)));
        break;
    case LUA_TBOOLEAN:
        WriteText(entries.Entry(key, "B"), lua_toboolean(L, -1) ? "true" : "false");
        break;
    case LUA_TSTRING:
        WriteText(entries.Entry(key, "S"), LuaValues::Text(L, -1));
        break;
    case LUA_TTABLE:
    {
        const int table = lua_gettop(L);
        if (!walk.tables.Enter(L, table))
            break;
        walk.keys.push_back(&key);
        WriteTable(L, table, entries.Entry(key, "T"), walk);
        walk.keys.pop_back();
        walk.tables.Leave();
        break;
    }
    default:
        LOG_WARNING("The script variable %s holds a %s, which a save cannot keep; it is left out.",
                    ScriptName(walk, &key).c_str(), luaL_typename(L, -1));
        break;
    }
}

// A key a table entry can be written under: a number or a string. A string is Lua's own, which the
// table keeps while its entries are written, so the sort moves no copies of it.
struct SortedKey
{
    bool isNumber;
    lua_Number number;
    std::string_view text;

    bool operator<(const SortedKey& other) const
    {
        if (isNumber != other.isNumber)
            return isNumber;
        return isNumber ? number < other.number : text < other.text;
    }
};

// In the order of the keys (numbers, then strings), whatever order Lua keeps them in: the same globals
// always give the same file.
void WriteEntries(lua_State* L, int table, EntryWriter& entries, Walk& walk)
{
    std::vector<SortedKey> keys;
    lua_pushnil(L);
    while (lua_next(L, table) != 0)
    {
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TNUMBER)
            keys.push_back(SortedKey{true, lua_tonumber(L, -1), std::string_view()});
        else if (lua_type(L, -1) == LUA_TSTRING)
        {
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            keys.push_back(SortedKey{false, 0, std::string_view(text, length)});
        }
        else
            LOG_WARNING("The script table %s has a %s key, which a save cannot keep; its entry is left out.",
                        ScriptName(walk, nullptr).c_str(), luaL_typename(L, -1));
    }
    std::sort(keys.begin(), keys.end());
    for (const SortedKey& key : keys)
    {
        if (key.isNumber)
            lua_pushnumber(L, key.number);
        else
            lua_pushlstring(L, key.text.data(), key.text.size());
        lua_pushvalue(L, -1);
        lua_rawget(L, table);
        WriteEntry(L, entries, walk);
        lua_pop(L, 2);
    }
}

// Pushes the key of the entry: from K when the element has it, else from its name ("n<number>" for a
// number key). False, with nothing pushed, for a number key a table cannot hold (NaN).
bool PushKey(lua_State* L, const TiXmlElement& element, bool isNumber)
{
    const std::string* keyText = element.Attribute(std::string("K"));
    const std::string& text = keyText ? *keyText : element.ValueStr();
    if (!isNumber)
    {
        lua_pushlstring(L, text.data(), text.size());
        return true;
    }
    // The name of the element is "n" and the number.
    const char* digits = text.c_str() + (!keyText && !text.empty() ? 1 : 0);
    const double number = LeadingNumber(digits);
    if (std::isnan(number))
    {
        LOG_ERROR("The _globals entry '%s' has no number for a key; it is passed over.",
                  element.ValueStr().c_str());
        return false;
    }
    lua_pushnumber(L, number);
    return true;
}

enum class ValueKind
{
    NONE,
    TABLE,
    BOOLEAN,
    NUMBER,
    STRING,
};

ValueKind KindOf(const TiXmlElement& element, char keyType)
{
    const char* valueAttribute = element.Attribute("V");
    const char valueType = valueAttribute ? valueAttribute[0] : '\0';
    const TiXmlNode* first = element.FirstChild();
    // A table with entries, whatever V says.
    if (first && first->ToElement())
        return ValueKind::TABLE;
    // A value carried as text.
    if (first)
    {
        if (keyType != 'N' && keyType != 'S')
            return ValueKind::NONE;
        switch (valueType)
        {
        case 'B':
            return ValueKind::BOOLEAN;
        case 'N':
            return ValueKind::NUMBER;
        case 'S':
            return ValueKind::STRING;
        default:
            return ValueKind::NONE;
        }
    }
    // No child at all: an empty table, or the empty string (which older saves wrote but did not restore).
    if (valueType == 'T')
        return ValueKind::TABLE;
    if (valueType == 'S')
        return ValueKind::STRING;
    return ValueKind::NONE;
}

void ReadEntries(lua_State* L, const TiXmlElement& element, LuaValues::TablePath& path);

// Stores the entry of element in the table on top of the stack, or passes it over.
void ReadEntry(lua_State* L, const TiXmlElement& element, LuaValues::TablePath& path)
{
    const char* keyAttribute = element.Attribute("I");
    if (!keyAttribute)
        return;
    const char keyType = keyAttribute[0];
    const ValueKind kind = KindOf(element, keyType);
    if (kind == ValueKind::NONE || !PushKey(L, element, keyType == 'N'))
        return;
    if (kind == ValueKind::TABLE)
    {
        lua_newtable(L);
        const int table = lua_gettop(L);
        if (!path.Enter(L, table))
        {
            lua_pop(L, 2);
            return;
        }
        ReadEntries(L, element, path);
        path.Leave();
    }
    else
    {
        const TiXmlNode* first = element.FirstChild();
        const TiXmlText* textNode = first ? first->ToText() : nullptr;
        const std::string& text = textNode ? textNode->ValueStr() : NO_TEXT;
        if (kind == ValueKind::BOOLEAN)
            lua_pushboolean(L, text == "true");
        else if (kind == ValueKind::NUMBER)
            lua_pushnumber(L, LeadingNumber(text.c_str()));
        else
            lua_pushlstring(L, text.data(), text.size());
    }
    lua_rawset(L, -3);
}

void ReadEntries(lua_State* L, const TiXmlElement& element, LuaValues::TablePath& path)
{
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        ReadEntry(L, *child, path);
}
} // namespace

void WriteGlobals(lua_State* L, int index, TiXmlElement& parent)
{
    Walk walk;
    EntryWriter globals(parent);
    if (walk.tables.Enter(L, index))
        WriteTable(L, index, globals.Entry(Key{"_globals", "S", false, std::string()}, "T"), walk);
    globals.Finish();
}

void PushTable(lua_State* L, const TiXmlElement& element)
{
    lua_newtable(L);
    const int table = lua_gettop(L);
    LuaValues::TablePath path;
    if (path.Enter(L, table))
        ReadEntries(L, element, path);
}
} // namespace LuaGlobalsXml
