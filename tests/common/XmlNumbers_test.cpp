#include "common/XmlNumbers.h"

#include "common/XmlParse.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
// What "%lf" reads, narrowed to a float; false for no number or one that is not finite as a float.
bool AsScanned(const char* text, float& number)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    const float narrowed = static_cast<float>(value);
    if (end == text || !std::isfinite(narrowed))
        return false;
    number = narrowed;
    return true;
}

const char* const NUMBER_TEXTS[] = {
    "0", "-0", "12.5", "-7.25", ".5", "-.5", "5.", "1e3", "1E-3", "2.5e+2", "1e", "1e+", "3.14abc",
    // Decimals that a float cannot hold exactly round as a scan rounds them.
    "0.1", "16777217", "3.4028235e38", "1.17549435e-38", "1e-45", "0.30000000000000004",
    // Forms that the quick reading leaves to strtod.
    " 4", "\t-4", "+4", "0x10", "-0x1p3", "0X1.8p1", "0x", "1e-400",
    // No number, or none that a float holds.
    "", "-", ".", "e5", "abc", "inf", "-infinity", "nan", "1e39", "-1e400", "1e400"};

TEST(XmlNumbers, ReadNumberReadsWhatAFormattedScanReads)
{
    for (const char* text : NUMBER_TEXTS)
    {
        float expected = -99.0f;
        const bool expectedRead = AsScanned(text, expected);
        float number = -99.0f;
        EXPECT_EQ(ReadNumber(text, number), expectedRead) << "'" << text << "'";
        // Bit for bit (and untouched without a number): a different rounding moves what the data places.
        EXPECT_EQ(std::memcmp(&number, &expected, sizeof number), 0)
            << "'" << text << "' read as " << number << ", scanned as " << expected;
    }
}

TEST(XmlNumbers, LeadingNumberReadsWhatAtofReads)
{
    for (const char* text : NUMBER_TEXTS)
    {
        const double expected = std::atof(text);
        const double number = LeadingNumber(text);
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(number)) << "'" << text << "'";
        else
            EXPECT_EQ(std::memcmp(&number, &expected, sizeof number), 0)
                << "'" << text << "' read as " << number << ", atof reads " << expected;
    }
}

// Past an int's range the data's integers are refused, while a setting's still says which way it lies.
TEST(XmlNumbers, IntegersPastAnIntAreRefusedOrClamped)
{
    const int untouched = -99;
    const struct
    {
        const char* text;
        int integer;
        int clamped;
    } cases[] = {
        {"42", 42, 42},
        {" -7px", -7, -7},
        {"2147483647", INT_MAX, INT_MAX},
        {"-2147483648", INT_MIN, INT_MIN},
        {"2147483648", untouched, INT_MAX},
        {"-2147483649", untouched, INT_MIN},
        {"99999999999999999999999", untouched, INT_MAX},
        {"-99999999999999999999999", untouched, INT_MIN},
        {"", untouched, untouched},
        {"x1", untouched, untouched},
    };
    for (const auto& c : cases)
    {
        int integer = untouched;
        EXPECT_EQ(ReadInteger(c.text, integer), c.integer != untouched) << "'" << c.text << "'";
        EXPECT_EQ(integer, c.integer) << "'" << c.text << "'";
        int clamped = untouched;
        EXPECT_EQ(ReadClampedInteger(c.text, clamped), c.clamped != untouched) << "'" << c.text << "'";
        EXPECT_EQ(clamped, c.clamped) << "'" << c.text << "'";
    }
}

// The attribute readers take the fallback for what is no number, and tell the author where it stands.
TEST(XmlNumbers, AnAttributeThatIsNoNumberIsNamedWithItsPlace)
{
    TiXmlDocument document;
    ParseXml(document, "<light\n power='bright' range='' count='3x' steps='many' near='2.5'/>", "lights.xml");
    const TiXmlElement& light = *document.RootElement();
    TiXmlElement detached(light);
    const struct
    {
        const char* name;
        const TiXmlElement& element;
        const char* attribute;
        float number; // what NumberAttribute gives with the fallback 7
        int integer;  // what IntegerAttribute gives with the fallback 7
        const char* warning;
    } cases[] = {
        {"a word", light, "power", 7.0f, 7,
         "The attribute 'power' of the element 'light' in 'lights.xml' (row 1) is 'bright', which is no "
         "number; "
         "7 is taken."},
        {"an empty value", light, "range", 7.0f, 7,
         "The attribute 'range' of the element 'light' in 'lights.xml' (row 1) is '', which is no number; 7 "
         "is "
         "taken."},
        {"a copy away from its file", detached, "steps", 7.0f, 7,
         "The attribute 'steps' of the element 'light' (row 1) is 'many', which is no number; 7 is taken."},
        {"a number with text behind it", light, "count", 3.0f, 3, nullptr},
        {"a number", light, "near", 2.5f, 2, nullptr},
        {"no attribute", light, "far", 7.0f, 7, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(NumberAttribute(c.element, c.attribute, 7.0f), c.number);
        EXPECT_EQ(IntegerAttribute(c.element, c.attribute, 7), c.integer);
        EXPECT_EQ(log.Count(cl_Logger::LEVEL_WARNING), c.warning ? 2u : 0u);
        if (c.warning)
            EXPECT_EQ(log.CountContaining(c.warning, cl_Logger::LEVEL_WARNING), 2u);
    }
}

TEST(XmlNumbers, ExactNumberTextPrintsWhatPrintfPrints)
{
    const double numbers[] = {0.0, -0.0, 1.0, -1.0, 0.5, 50.5, -499.5, 0.1, 1.0 / 3.0,
                              // Whole numbers around the largest that print as plain digits, and beyond.
                              999999999999999.0, 1e15, -1e15, 1e16, 1e17, 123456789012345678.0,
                              9007199254740993.0, 1e300, 1e-300, 4.9e-324, std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (const double number : numbers)
    {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.17g", number);
        EXPECT_EQ(ExactNumberText(number), expected);
    }
}
} // namespace
