/*
 * Decodes a Windows cursor file into one premultiplied ARGB picture with its hotspot.
 * LoadCursorImage reads the bytes and passes them to ReadCursorImage, which checks the directory,
 * picks one entry and hands its data to ReadPng or ReadBitmap. Both decoders deliver rows top to
 * bottom with straight alpha; premultiplying and hotspot clamping happen once, afterwards, for
 * either format. Each size and offset taken from the file is checked before the data it describes
 * is read, and failures leave through Refuse.
 */
#include "platform/CursorFile.h"

#include "common/LittleEndian.h"
#include "common/LogCall.h"
#include "common/StringHelpers.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace platform
{
namespace
{
constexpr size_t DIRECTORY_SIZE = 6;
constexpr size_t ENTRY_SIZE = 16;
constexpr uint16_t TYPE_CURSOR = 2;
constexpr size_t BITMAP_HEADER_SIZE = 40;
constexpr uint32_t BI_RGB = 0;
// Also the width meant by a 0 in the directory's one-byte width field.
constexpr int MAX_SIDE = 256;
constexpr int STANDARD_SIDE = 32;
// Far above any real cursor file (a 256 x 256 true-colour picture is about 270 KB).
constexpr std::streamoff MAX_FILE_SIZE = 4 * 1024 * 1024;
constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t Argb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue)
{
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// Scales each colour by alpha / 255, where the added 127 rounds to the nearest value: 0x80FF0000
// becomes 0x80800000, since (255 * 128 + 127) / 255 is 128. Alpha 0 clears the colour too.
uint32_t Premultiplied(uint32_t argb)
{
    const uint32_t alpha = argb >> 24;
    const auto scaled = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
    return Argb(alpha, scaled(argb >> 16 & 0xFF), scaled(argb >> 8 & 0xFF), scaled(argb & 0xFF));
}

// Returns false in every case, so that a caller can log and fail in one statement.
bool Refuse(const std::string& name, const std::string& reason)
{
    LOG_ERROR("Couldn't read cursor %s: %s", name.c_str(), reason.c_str());
    return false;
}

bool SideInRange(int side)
{
    return side >= 1 && side <= MAX_SIDE;
}

// The colour of pixel x of a bottom-up bitmap row as 0xAARRGGBB, alpha 255 below 32 bits a pixel.
uint32_t BitmapPixel(const unsigned char* row, int x, int bitCount, const unsigned char* palette,
                     size_t paletteSize)
{
    if (bitCount == 32)
    {
        const unsigned char* p = row + x * 4;
        return Argb(p[3], p[2], p[1], p[0]);
    }
    if (bitCount == 24)
    {
        const unsigned char* p = row + x * 3;
        return Argb(0xFF, p[2], p[1], p[0]);
    }
    const int bit = x * bitCount;
    // The leftmost pixel sits in the highest bits of a byte. At 4 bits a pixel, x = 2 starts at
    // bit 8 and takes the upper half of byte 1 (shift 4), and x = 3 takes its lower half (shift
    // 0).
    const int index = row[bit / 8] >> (8 - bitCount - bit % 8) & ((1 << bitCount) - 1);
    // A palette shorter than the bit depth allows: indices past its end are black.
    if (static_cast<size_t>(index) >= paletteSize)
        return Argb(0xFF, 0, 0, 0);
    const unsigned char* p = palette + index * 4;
    return Argb(0xFF, p[2], p[1], p[0]);
}

// A BITMAPINFOHEADER followed by its palette, the colour rows and the AND mask rows, both bottom-up.
bool ReadBitmap(const unsigned char* data, size_t size, const std::string& name, CursorImage& image)
{
    if (size < BITMAP_HEADER_SIZE)
        return Refuse(name, "bitmap header truncated");
    const uint32_t headerSize = Little32(data);
    const int32_t width = static_cast<int32_t>(Little32(data + 4));
    // The height counts the colour rows and the mask rows.
    const int32_t doubledHeight = static_cast<int32_t>(Little32(data + 8));
    const int bitCount = Little16(data + 14);
    const uint32_t compression = Little32(data + 16);
    const uint32_t coloursUsed = Little32(data + 32);
    // Longer headers are accepted; the palette is then looked for after headerSize bytes, not
    // after the 40 read here.
    if (headerSize < BITMAP_HEADER_SIZE || headerSize > size)
        return Refuse(name, "bad bitmap header size");
    // A negative height, which marks a top-down bitmap, fails here too, so the row arithmetic
    // below can rely on bottom-up rows.
    if (!SideInRange(width) || doubledHeight % 2 != 0 || !SideInRange(doubledHeight / 2))
        return Refuse(name, "bitmap size out of range");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return Refuse(name, Format("%i bits a pixel are not supported", bitCount));
    if (compression != BI_RGB)
        return Refuse(name, "compressed bitmaps are not supported");
    const int height = doubledHeight / 2;

    size_t paletteSize = 0;
    if (bitCount <= 8)
    {
        const size_t fullPalette = size_t(1) << bitCount;
        if (coloursUsed > fullPalette)
            return Refuse(name, "palette larger than the bit depth allows");
        // A count of 0 means the full palette, for example 16 colours at 4 bits a pixel.
        paletteSize = coloursUsed != 0 ? coloursUsed : fullPalette;
    }
    // Rows are padded to whole 4-byte units: a 1-bit row 33 pixels wide takes (33 + 31) / 32 * 4 =
    // 8 bytes, one 32 wide takes 4.
    const size_t colourStride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    const size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
    const size_t paletteOffset = headerSize;
    const size_t colourOffset = paletteOffset + paletteSize * 4;
    const size_t maskOffset = colourOffset + colourStride * height;
    // The limits on side and palette keep these sums small, so they cannot wrap. The mask rows
    // must be present even when the picture's own alpha makes them unneeded.
    if (maskOffset + maskStride * height > size)
        return Refuse(name, "bitmap data truncated");

    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    bool hasAlpha = false;
    for (int y = 0; y < height; ++y)
    {
        const unsigned char* row = data + colourOffset + (height - 1 - y) * colourStride;
        for (int x = 0; x < width; ++x)
        {
            const uint32_t pixel = BitmapPixel(row, x, bitCount, data + paletteOffset, paletteSize);
            // One pixel with non-zero alpha is enough to make the whole picture use its own alpha.
            hasAlpha = hasAlpha || (bitCount == 32 && pixel >> 24 != 0);
            pixels[y * width + x] = pixel;
        }
    }
    // A 32-bit picture with alpha ignores the mask; every other picture takes its transparency from it.
    if (!hasAlpha)
    {
        for (int y = 0; y < height; ++y)
        {
            const unsigned char* row = data + maskOffset + (height - 1 - y) * maskStride;
            for (int x = 0; x < width; ++x)
            {
                uint32_t& pixel = pixels[y * width + x];
                const bool masked = (row[x / 8] >> (7 - x % 8) & 1) != 0;
                // A 32-bit picture that gets here has alpha 0 throughout, so its unmasked pixels
                // must be made opaque explicitly.
                if (!masked)
                    pixel |= 0xFF000000u;
                else if ((pixel & 0xFFFFFF) == 0)
                    pixel = 0;
                else
                    pixel = Argb(0xFF, 0, 0, 0); // would invert the screen
            }
        }
    }
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return true;
}

// A PNG picture (straight alpha) decoded with libpng.
bool ReadPng(const unsigned char* data, size_t size, const std::string& name, CursorImage& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
        return Refuse(name, std::string("broken PNG picture: ") + png.message);
    // The size is checked before the pixel buffer is allocated. A width too large for int turns
    // negative in the cast and is refused as well.
    if (!SideInRange(static_cast<int>(png.width)) || !SideInRange(static_cast<int>(png.height)))
    {
        // Leaving before png_image_finish_read, which would release the decoder's memory itself,
        // means releasing it here.
        png_image_free(&png);
        return Refuse(name, "PNG picture size out of range");
    }
    // Makes libpng convert every colour type to 8-bit RGBA, so one loop below serves them all.
    png.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr))
        return Refuse(name, std::string("broken PNG picture: ") + png.message);
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(rgba.size() / 4);
    for (size_t i = 0; i < image.pixels.size(); ++i)
    {
        const unsigned char* p = &rgba[i * 4];
        image.pixels[i] = Argb(p[3], p[0], p[1], p[2]);
    }
    return true;
}

// Compares only the width byte of each entry. The strict comparison keeps the first of equals: for
// widths 16 and 48, both 16 away from 32, entry 0 wins.
size_t NearestStandardEntry(const unsigned char* entries, size_t count)
{
    size_t best = 0;
    int bestDistance = MAX_SIDE + 1;
    for (size_t i = 0; i < count; ++i)
    {
        const int width = entries[i * ENTRY_SIZE] != 0 ? entries[i * ENTRY_SIZE] : MAX_SIDE;
        const int distance = std::abs(width - STANDARD_SIDE);
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// The hotspot comes from an unsigned 16-bit field, so only the upper end needs a check: 40 in a 32
// pixel picture becomes 31.
int ClampedHotspot(int hotspot, int side, const std::string& name)
{
    if (hotspot < side)
        return hotspot;
    LOG_WARNING("Cursor %s: hotspot %i lies outside the %i pixel picture", name.c_str(), hotspot, side);
    return side - 1;
}
} // namespace

bool ReadCursorImage(const unsigned char* data, size_t size, const std::string& name, CursorImage& image)
{
    if (size < DIRECTORY_SIZE || Little16(data) != 0 || Little16(data + 2) != TYPE_CURSOR)
        return Refuse(name, "not a cursor file");
    const size_t count = Little16(data + 4);
    if (count == 0)
        return Refuse(name, "no pictures");
    if (DIRECTORY_SIZE + count * ENTRY_SIZE > size)
        return Refuse(name, "directory truncated");

    const unsigned char* entry =
        data + DIRECTORY_SIZE + NearestStandardEntry(data + DIRECTORY_SIZE, count) * ENTRY_SIZE;
    const int hotspotX = Little16(entry + 4);
    const int hotspotY = Little16(entry + 6);
    const size_t length = Little32(entry + 8);
    const size_t offset = Little32(entry + 12);
    // Written as a subtraction after the offset check, so that a huge offset plus length cannot
    // wrap around and pass.
    if (offset > size || length > size - offset)
        return Refuse(name, "picture lies outside the file");

    const unsigned char* picture = data + offset;
    // The data's first bytes decide the format, as the directory entry does not tell it.
    const bool isPng =
        length >= sizeof(PNG_SIGNATURE) && std::memcmp(picture, PNG_SIGNATURE, sizeof(PNG_SIGNATURE)) == 0;
    // Decoded into a local and moved out at the end, which keeps the caller's image unchanged on
    // failure.
    CursorImage read;
    if (!(isPng ? ReadPng : ReadBitmap)(picture, length, name, read))
        return false;
    for (uint32_t& pixel : read.pixels)
        pixel = Premultiplied(pixel);
    read.hotspotX = ClampedHotspot(hotspotX, read.width, name);
    read.hotspotY = ClampedHotspot(hotspotY, read.height, name);
    image = std::move(read);
    return true;
}

bool LoadCursorImage(const std::string& path, CursorImage& image)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return Refuse(path, "cannot open the file");
    // The file was opened at its end, so the position is its size; the limit is applied before
    // that much memory is allocated.
    const std::streamoff size = file.tellg();
    if (size < 0 || size > MAX_FILE_SIZE)
        return Refuse(path, "file too large or unreadable");
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size))
        return Refuse(path, "cannot read the file");
    return ReadCursorImage(bytes.data(), bytes.size(), path, image);
}
} // namespace platform
