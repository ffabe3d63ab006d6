#include "common/CommandArguments.h"

#include "common/LogCall.h"
#include "common/cl_Command.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The text of the argument list item at the start of item, without the spaces and brackets around it.
std::string ItemText(const char* item)
{
    const size_t length = std::strcspn(item, ",");
    size_t begin = 0;
    size_t end = length;
    while (begin < end && (item[begin] == ' ' || item[begin] == '['))
        ++begin;
    while (end > begin && (item[end - 1] == ' ' || item[end - 1] == ']'))
        --end;
    return std::string(item + begin, end - begin);
}

// The start of the item after the one at item (the end of the list after the last).
const char* NextItem(const char* item)
{
    item += std::strcspn(item, ",");
    return *item == ',' ? item + 1 : item;
}

std::string KindOf(const std::string& item)
{
    return item.substr(0, item.find(' '));
}

bool IsNumberKind(const std::string& kind)
{
    return kind == "double" || kind == "float" || kind == "number" || kind == "int";
}

// An int, or a double that the argument's kind can use: a float's finite range for the fractional kinds,
// any finite number for an int (it is truncated, beyond the int range to its end). A NaN or an infinity
// would otherwise become an int that acts on something the author never named, such as layer 0.
// Arguments of other kinds are the getters'.
bool IsUsableNumber(const std::string& kind, const cl_Argument& argument)
{
    if (argument.GetType() != cl_Argument::TYPE_DOUBLE)
        return true;
    const double number = argument.GetDouble();
    return kind == "int" ? std::isfinite(number) : std::fabs(number) <= std::numeric_limits<float>::max();
}
} // namespace

bool CommandArguments::Require(const char* arguments) const
{
    const int given = Count();
    const char* item = arguments;
    for (int index = 0; *item; ++index)
    {
        item += std::strspn(item, " ");
        if (*item == '[')
            return true;
        if (index >= given)
        {
            LOG_WARNING("Receiver '%s' refused the command '%s': the argument '%s' is missing.", m_receiver,
                        m_cmd.m_name.c_str(), ItemText(item).c_str());
            return false;
        }
        item = NextItem(item);
    }
    return true;
}

bool CommandArguments::AreFinite(const char* arguments) const
{
    const char* item = arguments;
    for (int index = 0; *item && index < Count(); ++index, item = NextItem(item))
    {
        const std::string text = ItemText(item);
        const std::string kind = KindOf(text);
        if (IsNumberKind(kind) && !IsUsableNumber(kind, Any(index)))
        {
            // Without the sign that a NaN may carry, which means nothing to the author.
            const double number = Any(index).GetDouble();
            LOG_WARNING(
                "Receiver '%s' refused the command '%s': the argument '%s' is %g, no number it can use.",
                m_receiver, m_cmd.m_name.c_str(), text.c_str(),
                std::isnan(number) ? std::fabs(number) : number);
            return false;
        }
    }
    return true;
}

bool CommandArguments::Reads(int index, cl_Argument::Type type) const
{
    if (!Has(index))
        return false;
    if (Any(index).IsReadableAs(type))
        return true;
    LOG_WARNING("Receiver '%s', command '%s', argument %i: %s", m_receiver, m_cmd.m_name.c_str(), index + 1,
                cl_Argument::UnreadableWarning(type));
    return false;
}

bool CommandArguments::IsNamed(const char* name) const
{
    return m_cmd.m_name == name;
}

void CommandArguments::WarnUnknown() const
{
    LOG_WARNING("Receiver '%s' has no command '%s'.", m_receiver, m_cmd.m_name.c_str());
}

int CommandArguments::Count() const
{
    return m_cmd.m_arguments.GetSize();
}

bool CommandArguments::Has(int index) const
{
    return m_cmd.m_arguments.GetArg(index) != nullptr;
}

bool CommandArguments::IsString(int index) const
{
    return Any(index).GetType() == cl_Argument::TYPE_STRING;
}

std::string CommandArguments::String(int index) const
{
    return Reads(index, cl_Argument::TYPE_STRING) ? Any(index).GetString() : std::string();
}

int CommandArguments::Int(int index) const
{
    return Reads(index, cl_Argument::TYPE_INT) ? Any(index).GetInt() : 0;
}

double CommandArguments::Double(int index) const
{
    return Reads(index, cl_Argument::TYPE_DOUBLE) ? Any(index).GetDouble() : 0.0;
}

float CommandArguments::Float(int index) const
{
    return static_cast<float>(Double(index));
}

bool CommandArguments::Bool(int index) const
{
    return Reads(index, cl_Argument::TYPE_BOOL) && Any(index).GetBool();
}

const cl_Argument& CommandArguments::Any(int index) const
{
    static const cl_Argument EMPTY;
    const cl_Argument* argument = m_cmd.m_arguments.GetArg(index);
    return argument ? *argument : EMPTY;
}
