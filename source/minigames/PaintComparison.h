#pragma once

#include <OgrePixelFormat.h>

#include <cstddef>
#include <cstdint>

// How much of a painted picture matches its solution: both width × height pixels of one pixel format,
// 4 bytes a pixel, rows from the top. Only the part left of x 740 and above y 910 is compared; a pixel
// matches when its red, green and blue bytes differ from the solution's by 50 or less together (alpha
// does not count). Which byte holds which colour follows the format's layout in memory.
namespace PaintComparison
{
const size_t REGION_WIDTH = 740;
const size_t REGION_HEIGHT = 910;
const int MATCH_LIMIT = 50;

// The share of matching pixels in the compared part, 0..1; false (share untouched) for a format that is
// not 4 bytes of 8-bit colours a pixel, or an empty picture.
bool MatchingShare(const uint8_t* painted, const uint8_t* solution, size_t width, size_t height,
                   Ogre::PixelFormat format, float& share);
// A painting wins only with a share strictly above the accuracy asked for.
inline bool Wins(float share, float accuracy)
{
    return accuracy < share;
}
} // namespace PaintComparison
