/*
 * Formats, trims, splits, replaces and escapes byte strings. The functions share no state and can
 * be called in any order. Results come back as new strings, except that ReplaceAll edits its text
 * in place and SplitAtFirst also writes rest. Format only collects its arguments and passes them
 * to FormatV.
 */
#include "common/StringHelpers.h"

#include "platform/SafeFormat.h"

std::string FormatV(const char* format, va_list arguments)
{
    char buffer[1024];
    const size_t length = platform::SafeVsnprintf(buffer, sizeof(buffer), format, arguments);
    // Relies on length being the count stored in buffer, not the longer one a plain vsnprintf
    // reports for cut output.
    return std::string(buffer, length);
}

std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string result = FormatV(format, arguments);
    va_end(arguments);
    return result;
}

std::string Trim(const std::string& text)
{
    static const char* const blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    // A non-blank exists here, so the backward search succeeds: " a b\n" gives first 1, last 3 and
    // length 3.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string SplitAtFirst(const std::string& text, const std::string& delimiter, std::string& rest)
{
    const size_t position = text.find(delimiter);
    if (position == std::string::npos)
    {
        rest = text;
        return std::string();
    }
    // Copied before rest is written, so one string may serve as both text and rest.
    std::string head = text.substr(0, position);
    rest = text.substr(position + delimiter.size());
    return head;
}

int ReplaceAll(std::string& text, const std::string& search, const std::string& replacement)
{
    if (search.empty())
        return 0;
    // Restarting at 0 would find the replacement again and never end; search on behind it instead.
    const bool restart = replacement.find(search) == std::string::npos;
    int count = 0;
    size_t position = text.find(search);
    while (position != std::string::npos)
    {
        ++count;
        text.replace(position, search.size(), replacement);
        // "aaaa" with "aa" to "a" restarts at 0 and counts 3; "aa" with "a" to "aa" resumes at 2,
        // then 4, and counts 2.
        position = text.find(search, restart ? 0 : position + replacement.size());
    }
    return count;
}

std::string EscapeXml(const std::string& text)
{
    static const struct
    {
        char character;
        const char* entity;
    } escapes[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"}};

    std::string result;
    result.reserve(text.size());
    // One pass over the input: entities already written are not scanned again, so the table's
    // order does not matter.
    for (const char character : text)
    {
        const char* entity = nullptr;
        for (const auto& escape : escapes)
        {
            if (escape.character == character)
            {
                entity = escape.entity;
                break;
            }
        }
        if (entity)
            result += entity;
        else
            result += character;
    }
    return result;
}
