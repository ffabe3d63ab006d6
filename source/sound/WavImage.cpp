/*
 * Rebuilds a WAV file in memory as a plain 44-byte header followed by its samples. The chunks are
 * walked in file order: "fmt " is checked and remembered, the first "data" chunk after it
 * completes the image and ends the walk, and other chunks are skipped. Sizes claimed by the file
 * are cut to the bytes really there before anything is read or copied.
 */
#include "sound/WavImage.h"

#include "common/LittleEndian.h"

#include <algorithm>
#include <cstdint>

namespace
{
const size_t CHUNK_HEADER = 8;
const size_t RIFF_HEADER = 12;
const size_t PCM_FORMAT_BYTES = 16;
const uint16_t PCM_TAG = 1;
// The highest rate of studio sound; a greater one is a damaged header.
const uint32_t MAX_RATE = 192000;

// Does no range check: the caller must know that four bytes lie at the offset.
uint32_t Read32(const std::string& bytes, size_t at)
{
    return Little32(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}

uint16_t Read16(const std::string& bytes, size_t at)
{
    return Little16(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}

// Writes the lowest byte first, as RIFF wants it: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void Append(std::string& bytes, uint32_t value, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

struct WavFormat
{
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t bits = 0;
};
} // namespace

bool CanonicalWavImage(const std::string& file, std::string& image, std::string& problem)
{
    if (file.size() < RIFF_HEADER || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0)
    {
        problem = "it is no RIFF/WAVE file";
        return false;
    }
    WavFormat format;
    bool formatSeen = false;
    for (size_t at = RIFF_HEADER; at + CHUNK_HEADER <= file.size();)
    {
        const std::string id = file.substr(at, 4);
        const size_t body = at + CHUNK_HEADER;
        // The claimed length is cut to what follows the chunk header: a chunk claiming 5000 bytes
        // with 1000 left counts as 1000. This also keeps the step to the next chunk from
        // overflowing.
        const size_t length = std::min<size_t>(Read32(file, at + 4), file.size() - body);
        if (id == "fmt ")
        {
            // The 16 bytes demanded here cover the reads below, the last of which ends at body +
            // 16. A longer format chunk is accepted and its extra fields are dropped.
            if (length < PCM_FORMAT_BYTES || Read16(file, body) != PCM_TAG)
            {
                problem = "its samples are not plain PCM";
                return false;
            }
            format.channels = Read16(file, body + 2);
            format.rate = Read32(file, body + 4);
            format.bits = Read16(file, body + 14);
            if (format.channels < 1 || format.channels > 2 || (format.bits != 8 && format.bits != 16) ||
                format.rate == 0 || format.rate > MAX_RATE)
            {
                problem = "it has " + std::to_string(format.channels) + " channels of " +
                          std::to_string(format.bits) + " bits at " + std::to_string(format.rate) +
                          " Hz; 1 or 2 channels of 8 or 16 bits up to " + std::to_string(MAX_RATE) +
                          " Hz are read";
                return false;
            }
            formatSeen = true;
        }
        else if (id == "data")
        {
            if (!formatSeen)
            {
                problem = "its samples come before their format";
                return false;
            }
            // Stereo at 16 bits gives 4 bytes a frame, so a length of 1003 is cut to 1000. Despite
            // its name, samples counts bytes. The division is by at least 1, as the format was
            // checked before.
            const uint32_t frameBytes = format.channels * format.bits / 8;
            const uint32_t samples = static_cast<uint32_t>(length - length % frameBytes);
            // The RIFF chunk holds "WAVE" and the two chunks.
            const size_t riffLength = 4 + CHUNK_HEADER + PCM_FORMAT_BYTES + CHUNK_HEADER + samples;
            image = "RIFF";
            Append(image, static_cast<uint32_t>(riffLength), 4);
            image += "WAVEfmt ";
            Append(image, PCM_FORMAT_BYTES, 4);
            Append(image, PCM_TAG, 2);
            Append(image, format.channels, 2);
            Append(image, format.rate, 4);
            Append(image, format.rate * frameBytes, 4);
            Append(image, frameBytes, 2);
            Append(image, format.bits, 2);
            image += "data";
            Append(image, samples, 4);
            image.append(file, body, samples);
            return true;
        }
        // RIFF pads chunks to an even length without counting the pad byte: after a chunk of 5
        // bytes the next header lies 6 bytes on.
        at = body + length + (length & 1);
    }
    problem = formatSeen ? "it holds no samples" : "it has no format chunk";
    return false;
}
