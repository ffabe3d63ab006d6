/*
 * Holds one value whose type can change at run time: a number, a flag, a text, a list or a table.
 * m_type says which member counts; the setters change both together, and the getters check it
 * first and answer a mismatch with a warning and a zero, false, empty or null result. Lists and
 * tables are owned through pointers and hold arguments themselves, so values nest and a copy
 * duplicates the whole tree below it. Assignment and moving are built on Swap.
 */
#include "common/cl_Argument.h"

#include "common/LogCall.h"
#include "common/cl_ArgList.h"
#include "common/cl_ArgTable.h"

#include <climits>
#include <cmath>

namespace
{
// Truncation toward zero; a double outside the int range (or NaN) has no int value, so it saturates
// instead of overflowing.
int TruncateToInt(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    // 3e9 gives INT_MAX, while -2.9 passes both bounds and is cut to -2.
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}
} // namespace

cl_Argument::cl_Argument() = default;

// Copying a container copies its arguments through this constructor again, down to the last level.
cl_Argument::cl_Argument(const cl_Argument& other)
    : m_type(other.m_type), m_value(other.m_value),
      m_list(other.m_list ? std::make_unique<cl_ArgList>(*other.m_list) : nullptr),
      m_table(other.m_table ? std::make_unique<cl_ArgTable>(*other.m_table) : nullptr), m_text(other.m_text)
{
}

cl_Argument& cl_Argument::operator=(const cl_Argument& other)
{
    // Copy first: other may live inside the container this argument is about to drop.
    cl_Argument copy(other);
    // The old value leaves with copy at the end of the scope; assigning an argument to itself
    // works too.
    Swap(copy);
    return *this;
}

cl_Argument::cl_Argument(cl_Argument&& other) noexcept
{
    // The other argument gets this one's fresh default state in exchange.
    Swap(other);
}

cl_Argument& cl_Argument::operator=(cl_Argument&& other) noexcept
{
    // Through a temporary, the old value is destroyed here and not handed to other, and a move
    // onto itself keeps the value.
    cl_Argument taken(std::move(other));
    Swap(taken);
    return *this;
}

cl_Argument::~cl_Argument() = default;

void cl_Argument::Swap(cl_Argument& other) noexcept
{
    std::swap(m_type, other.m_type);
    std::swap(m_value, other.m_value);
    m_list.swap(other.m_list);
    m_table.swap(other.m_table);
    m_text.swap(other.m_text);
}

bool cl_Argument::IsReadableAs(Type type) const
{
    const auto isNumber = [](Type kind) { return kind == TYPE_INT || kind == TYPE_DOUBLE; };
    // Int and double stand in for each other, so a getter that passes this test must still look at
    // m_type to pick the right member. A bool is no number here.
    return m_type == type || (isNumber(m_type) && isNumber(type));
}

const char* cl_Argument::UnreadableWarning(Type type)
{
    switch (type)
    {
    case TYPE_INT:
        return "Stored data-type is not an 'int' (nor a 'double').";
    case TYPE_DOUBLE:
        return "Stored data-type is not a 'double' (nor an 'int').";
    case TYPE_BOOL:
        return "Stored data-type is not a 'bool'.";
    case TYPE_STRING:
        return "Stored data-type is not a 'string'.";
    case TYPE_LIST:
        return "Stored data-type is not an list.";
    case TYPE_TABLE:
        return "Stored data-type is not an table.";
    default:
        return "";
    }
}

int cl_Argument::GetInt() const
{
    if (!IsReadableAs(TYPE_INT))
    {
        LOG_WARNING(std::string(UnreadableWarning(TYPE_INT)));
        return 0;
    }
    return m_type == TYPE_INT ? m_value.m_int : TruncateToInt(m_value.m_double);
}

double cl_Argument::GetDouble() const
{
    if (!IsReadableAs(TYPE_DOUBLE))
    {
        LOG_WARNING(std::string(UnreadableWarning(TYPE_DOUBLE)));
        return 0.0;
    }
    return m_type == TYPE_DOUBLE ? m_value.m_double : m_value.m_int;
}

bool cl_Argument::GetBool() const
{
    if (!IsReadableAs(TYPE_BOOL))
    {
        LOG_WARNING(std::string(UnreadableWarning(TYPE_BOOL)));
        return false;
    }
    return m_value.m_bool;
}

std::string cl_Argument::GetString() const
{
    if (!IsReadableAs(TYPE_STRING))
    {
        LOG_WARNING(std::string(UnreadableWarning(TYPE_STRING)));
        return std::string();
    }
    return m_text;
}

std::string_view cl_Argument::GetStringView() const
{
    // The view points into m_text and is void once the text changes or the argument is destroyed.
    if (IsReadableAs(TYPE_STRING))
        return m_text;
    LOG_WARNING(std::string(UnreadableWarning(TYPE_STRING)));
    return std::string_view();
}

const cl_ArgList* cl_Argument::GetList() const
{
    if (IsReadableAs(TYPE_LIST))
        return m_list.get();
    LOG_WARNING(std::string(UnreadableWarning(TYPE_LIST)));
    return nullptr;
}

cl_ArgList* cl_Argument::GetList()
{
    // Casting const away is allowed, as this object is not const here; the check and the warning
    // stay in one place.
    return const_cast<cl_ArgList*>(static_cast<const cl_Argument&>(*this).GetList());
}

const cl_ArgTable* cl_Argument::GetTable() const
{
    if (IsReadableAs(TYPE_TABLE))
        return m_table.get();
    LOG_WARNING(std::string(UnreadableWarning(TYPE_TABLE)));
    return nullptr;
}

cl_ArgTable* cl_Argument::GetTable()
{
    return const_cast<cl_ArgTable*>(static_cast<const cl_Argument&>(*this).GetTable());
}

void cl_Argument::DropHeldContainer()
{
    // m_type is left as it was, so the caller has to set the new type.
    m_list.reset();
    m_table.reset();
}

void cl_Argument::SetInt(int value)
{
    DropContainer();
    m_type = TYPE_INT;
    m_value.m_int = value;
}

void cl_Argument::SetDouble(double value)
{
    DropContainer();
    m_type = TYPE_DOUBLE;
    m_value.m_double = value;
}

void cl_Argument::SetString(std::string_view text)
{
    // Taken before the container is dropped: text may view a string that lives inside it.
    m_text.assign(text.data(), text.size());
    DropContainer();
    m_type = TYPE_STRING;
}

void cl_Argument::SetBool(bool value)
{
    DropContainer();
    m_type = TYPE_BOOL;
    m_value.m_bool = value;
}

void cl_Argument::SetList()
{
    DropContainer();
    m_type = TYPE_LIST;
    // A list already held is replaced by an empty one, so pointers from an earlier GetList are
    // void.
    m_list = std::make_unique<cl_ArgList>();
}

void cl_Argument::SetTable()
{
    DropContainer();
    m_type = TYPE_TABLE;
    m_table = std::make_unique<cl_ArgTable>();
}

bool cl_Argument::IsSameKey(const cl_Argument& other) const
{
    // Stricter than the getters: int 1 and double 1.0 are different keys.
    if (m_type != other.m_type)
        return false;
    switch (m_type)
    {
    case TYPE_EMPTY:
        return true;
    case TYPE_INT:
        return m_value.m_int == other.m_value.m_int;
    case TYPE_DOUBLE:
        // A NaN key matches nothing, not even itself.
        return m_value.m_double == other.m_value.m_double;
    case TYPE_STRING:
        return m_text == other.m_text;
    case TYPE_BOOL:
        return m_value.m_bool == other.m_value.m_bool;
    case TYPE_OPAQUE:
        return m_value.m_opaque == other.m_value.m_opaque;
    // Containers are not compared: a list or table is no one's equal as a key, its own included.
    case TYPE_LIST:
    case TYPE_TABLE:
        break;
    }
    return false;
}
