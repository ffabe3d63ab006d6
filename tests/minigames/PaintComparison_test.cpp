/*
 * These tests pin down how a painting is scored against its solution. MatchingShare takes two
 * pictures of four bytes a pixel and gives the share of matching pixels within the top left 740 ×
 * 910, and Wins then holds a share against an accuracy. The helpers build uniform pictures and
 * alter chosen pixels, so each expected share can be counted by hand.
 */
#include "minigames/PaintComparison.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// A picture of 1000 × 1000 pixels, 4 bytes each, every byte the same.
std::vector<uint8_t> Picture(uint8_t value)
{
    return std::vector<uint8_t>(1000 * 1000 * 4, value);
}

// Rows follow each other without padding, so the pixel (739, 909) starts at byte (909 * 1000 +
// 739) * 4 = 3638956. bytes must hold at least four values.
void SetPixel(std::vector<uint8_t>& picture, size_t x, size_t y, const std::vector<uint8_t>& bytes)
{
    for (size_t byte = 0; byte < 4; ++byte)
        picture[(y * 1000 + x) * 4 + byte] = bytes[byte];
}

float Share(const std::vector<uint8_t>& painted, const std::vector<uint8_t>& solution,
            Ogre::PixelFormat format = Ogre::PF_A8R8G8B8)
{
    // No real share is negative, so a comparison that gives no result cannot pass for one in the
    // callers' checks.
    float share = -1.0f;
    EXPECT_TRUE(PaintComparison::MatchingShare(painted.data(), solution.data(), 1000, 1000, format, share));
    return share;
}

// 673400 pixels, small enough for a float to hold exactly.
const float REGION = 740.0f * 910.0f;
} // namespace

TEST(PaintComparison, ComparesOnlyTheTopLeftRegion)
{
    const std::vector<uint8_t> solution = Picture(0);
    std::vector<uint8_t> painted = Picture(0);
    // Wrong everywhere outside the region: still all match.
    for (size_t y = 0; y < 1000; ++y)
        for (size_t x = 0; x < 1000; ++x)
            if (x >= 740 || y >= 910)
                SetPixel(painted, x, y, {255, 255, 255, 255});
    EXPECT_EQ(Share(painted, solution), 1.0f);
    // The region's corners count.
    SetPixel(painted, 0, 0, {255, 255, 255, 0});
    // The last column and row inside the region. With both corners wrong 673398 of 673400 pixels
    // match; a single pixel shifts the share by about 1.5e-6, more than EXPECT_FLOAT_EQ tolerates,
    // so losing either corner fails.
    SetPixel(painted, 739, 909, {255, 255, 255, 0});
    EXPECT_FLOAT_EQ(Share(painted, solution), (REGION - 2.0f) / REGION);
}

TEST(PaintComparison, APixelMatchesWithColourDifferencesOf50OrLessAndAnyAlpha)
{
    // The limit applies to the sum over the three colours: 20 + 15 + 15 = 50 still matches, 20 +
    // 15 + 16 = 51 does not. The last row is darker than the solution, so differences must count
    // by their absolute value.
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes; // in memory: B, G, R, A for A8R8G8B8
        bool matches;
    } cases[] = {
        {"the same", {100, 100, 100, 255}, true},
        {"alpha differs wholly", {100, 100, 100, 0}, true},
        {"50 together", {120, 85, 115, 255}, true},
        {"51 together", {120, 85, 116, 255}, false},
        {"50 in one channel", {100, 150, 100, 255}, true},
        {"below by 51 in one channel", {49, 100, 100, 255}, false},
    };
    // Both pictures are zero everywhere else, so the pixel at (10, 10) alone decides whether the
    // share is exactly 1.
    std::vector<uint8_t> solution = Picture(0);
    SetPixel(solution, 10, 10, {100, 100, 100, 255});
    for (const auto& c : cases)
    {
        std::vector<uint8_t> painted = Picture(0);
        SetPixel(painted, 10, 10, c.bytes);
        EXPECT_EQ(Share(painted, solution) == 1.0f, c.matches) << c.name;
    }
}

TEST(PaintComparison, TheAlphaByteIsFoundByTheFormatsLayout)
{
    // Only the byte that is alpha in the format differs.
    const struct
    {
        Ogre::PixelFormat format;
        // Offset in memory on a little-endian machine: A8R8G8B8 keeps alpha in the highest byte of
        // its 32-bit value, which is stored last, and R8G8B8A8 in the lowest, stored first.
        size_t alphaByte;
    } cases[] = {
        {Ogre::PF_A8R8G8B8, 3}, {Ogre::PF_A8B8G8R8, 3}, {Ogre::PF_R8G8B8A8, 0}, {Ogre::PF_B8G8R8A8, 0}};
    for (const auto& c : cases)
    {
        std::vector<uint8_t> painted = Picture(0);
        // A difference of 255 in every pixel: taking this byte for a colour would bring the share
        // down to 0.
        for (size_t pixel = 0; pixel < 1000 * 1000; ++pixel)
            painted[pixel * 4 + c.alphaByte] = 255;
        EXPECT_EQ(Share(painted, Picture(0), c.format), 1.0f) << Ogre::PixelUtil::getFormatName(c.format);
    }
}

TEST(PaintComparison, FormatsWithoutFourBytesOfColourAreNotCompared)
{
    const std::vector<uint8_t> picture = Picture(0);
    float share = 0.5f;
    // PF_FLOAT32_R and PF_A2R10G10B10 do have four bytes a pixel, but one is a single float and
    // the other has channels of ten bits, so the size of a pixel is not enough to accept a format.
    for (const Ogre::PixelFormat format :
         {Ogre::PF_R8G8B8, Ogre::PF_FLOAT32_R, Ogre::PF_DXT1, Ogre::PF_A2R10G10B10})
        EXPECT_FALSE(
            PaintComparison::MatchingShare(picture.data(), picture.data(), 1000, 1000, format, share))
            << Ogre::PixelUtil::getFormatName(format);
    // A refused comparison leaves the caller's share as it was.
    EXPECT_EQ(share, 0.5f);
}

TEST(PaintComparison, AShareWinsOnlyAboveTheAccuracy)
{
    EXPECT_FALSE(PaintComparison::Wins(0.5f, 0.5f));
    EXPECT_TRUE(PaintComparison::Wins(0.5001f, 0.5f));
    EXPECT_FALSE(PaintComparison::Wins(1.0f, 1.0f)) << "a perfect painting never beats an accuracy of 1";
}
