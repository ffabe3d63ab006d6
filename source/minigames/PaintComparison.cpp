/*
 * Compares two pictures pixel by pixel and gives the share that is close enough in colour. The
 * byte layout is worked out once from the pixel format, then the loops use plain byte offsets.
 */
#include "minigames/PaintComparison.h"

#include <OgrePlatform.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// The byte of each colour channel inside a pixel, from the channel's bit shift in the packed value.
bool ColourBytes(Ogre::PixelFormat format, size_t (&offsets)[3])
{
    if (Ogre::PixelUtil::getNumElemBytes(format) != 4 || Ogre::PixelUtil::isCompressed(format) ||
        Ogre::PixelUtil::isFloatingPoint(format))
        return false;
    unsigned char shifts[4];
    Ogre::PixelUtil::getBitShifts(format, shifts);
    int depths[4];
    Ogre::PixelUtil::getBitDepths(format, depths);
    for (size_t channel = 0; channel < 3; ++channel)
    {
        // Each colour must fill one whole byte. For PF_A8R8G8B8 the shifts of red, green and blue
        // are 16, 8 and 0, which gives the bytes 2, 1 and 0 in little-endian memory and 1, 2 and 3
        // in big-endian memory.
        if (depths[channel] != 8 || shifts[channel] % 8 != 0)
            return false;
#if OGRE_ENDIAN == OGRE_ENDIAN_BIG
        offsets[channel] = 3 - shifts[channel] / 8;
#else
        offsets[channel] = shifts[channel] / 8;
#endif
    }
    return true;
}
} // namespace

bool PaintComparison::MatchingShare(const uint8_t* painted, const uint8_t* solution, size_t width,
                                    size_t height, Ogre::PixelFormat format, float& share)
{
    size_t offsets[3];
    const size_t columns = std::min(width, REGION_WIDTH);
    const size_t rows = std::min(height, REGION_HEIGHT);
    if (!ColourBytes(format, offsets) || columns == 0 || rows == 0)
        return false;
    size_t matches = 0;
    for (size_t y = 0; y < rows; ++y)
    {
        for (size_t x = 0; x < columns; ++x)
        {
            // Rows are stepped by the full width, not by the compared columns: at width 1024 the
            // pixel (1, 2) starts at byte 8196.
            const size_t pixel = (y * width + x) * 4;
            int difference = 0;
            for (const size_t offset : offsets)
                difference += std::abs(painted[pixel + offset] - solution[pixel + offset]);
            // Differences of 20, 20 and 10 add up to 50 and still match; 51 does not.
            if (difference <= MATCH_LIMIT)
                ++matches;
        }
    }
    share = static_cast<float>(matches) / static_cast<float>(columns * rows);
    return true;
}
