#include "common/XmlNumbers.h"

#include "common/LogCall.h"
#include "common/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

double LeadingNumber(const char* text)
{
    // from_chars reads the plain decimals of a save several times faster than strtod, to the same double;
    // what it reads otherwise or not at all (leading blanks, '+', hexadecimal, numbers out of range) is
    // strtod's.
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(text, text + std::strlen(text), value);
    if (read.ec == std::errc() && *read.ptr != 'x' && *read.ptr != 'X')
        return value;
    return std::strtod(text, nullptr);
}

std::string ExactNumberText(double number)
{
    // Whole numbers, the most common values, are the digits of the integer, which to_chars writes much
    // faster from a long long. Negative zero keeps its sign on the general way.
    constexpr double WHOLE_DIGITS_LIMIT = 1e15;
    if (number == std::trunc(number) && std::fabs(number) < WHOLE_DIGITS_LIMIT &&
        !(number == 0.0 && std::signbit(number)))
    {
        char digits[24];
        const std::to_chars_result end =
            std::to_chars(digits, digits + sizeof(digits), static_cast<long long>(number));
        return std::string(digits, end.ptr);
    }
    // to_chars writes what printf writes for the same format, without its parsing of the format and of
    // the locale: a save prints a number for each of its globals.
    char text[32];
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof(text), number, std::chars_format::general, 17);
    return std::string(text, end.ptr);
}

bool ReadNumber(const std::string& text, float& number)
{
    return ReadNumber(text.c_str(), number);
}

bool ReadNumber(const char* text, float& number)
{
    // from_chars reads the plain decimals of the data several times faster than strtod, to the same
    // correctly rounded double. What it reads otherwise or not at all (leading blanks, '+', hexadecimal,
    // numbers out of range) goes to strtod, which reads what "%lf" reads.
    double value = 0.0;
    const char* last = text + std::strlen(text);
    const std::from_chars_result read = std::from_chars(text, last, value);
    if (read.ec != std::errc() || *read.ptr == 'x' || *read.ptr == 'X')
    {
        char* end = nullptr;
        value = std::strtod(text, &end);
        if (end == text)
            return false;
    }
    const float narrowed = static_cast<float>(value);
    if (!std::isfinite(value) || !std::isfinite(narrowed))
        return false;
    number = narrowed;
    return true;
}

namespace
{
// strtoll rather than "%d": an integer too large for an int is defined, and one past a long long's range
// gives its bound, itself past an int's.
bool ReadLongLong(const std::string& text, long long& number)
{
    const char* start = text.c_str();
    char* end = nullptr;
    number = std::strtoll(start, &end, 10);
    return end != start;
}
} // namespace

bool ReadInteger(const std::string& text, int& number)
{
    long long value = 0;
    if (!ReadLongLong(text, value) || value < INT_MIN || value > INT_MAX)
        return false;
    number = static_cast<int>(value);
    return true;
}

bool ReadClampedInteger(const std::string& text, int& number)
{
    long long value = 0;
    if (!ReadLongLong(text, value))
        return false;
    number = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    return true;
}

std::string TextAttribute(const TiXmlElement& element, const char* name, const std::string& fallback)
{
    const std::string* text = FindAttribute(element, name);
    return text ? *text : fallback;
}

namespace
{
// The data keeps working with the fallback; the author learns where the slip stands.
void WarnNoNumber(const TiXmlElement& element, const char* name, const std::string& text,
                  const std::string& fallback)
{
    LOG_WARNING("The attribute '%s' of the %s is '%s', which is no number; %s is taken.", name,
                ElementPlace(element).c_str(), text.c_str(), fallback.c_str());
}
} // namespace

float NumberAttribute(const TiXmlElement& element, const char* name, float fallback)
{
    const std::string* text = FindAttribute(element, name);
    float number = fallback;
    if (text && !ReadNumber(*text, number))
    {
        char fallbackText[32];
        std::snprintf(fallbackText, sizeof fallbackText, "%g", static_cast<double>(fallback));
        WarnNoNumber(element, name, *text, fallbackText);
    }
    return number;
}

int IntegerAttribute(const TiXmlElement& element, const char* name, int fallback)
{
    const std::string* text = FindAttribute(element, name);
    int number = fallback;
    if (text && !ReadInteger(*text, number))
        WarnNoNumber(element, name, *text, std::to_string(fallback));
    return number;
}
