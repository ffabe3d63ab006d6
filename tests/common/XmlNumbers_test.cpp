#include "common/XmlNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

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

TEST(XmlNumbers, ReadNumberReadsWhatAFormattedScanReads)
{
    const char* const texts[] = {
        "0", "-0", "12.5", "-7.25", ".5", "-.5", "5.", "1e3", "1E-3", "2.5e+2", "1e", "1e+", "3.14abc",
        // Decimals that a float cannot hold exactly round as a scan rounds them.
        "0.1", "16777217", "3.4028235e38", "1.17549435e-38", "1e-45", "0.30000000000000004",
        // Forms that the quick reading leaves to strtod.
        " 4", "\t-4", "+4", "0x10", "-0x1p3", "0X1.8p1", "0x", "1e-400",
        // No number, or none that a float holds.
        "", "-", ".", "e5", "abc", "inf", "-infinity", "nan", "1e39", "-1e400", "1e400"};
    for (const char* text : texts)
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
} // namespace
