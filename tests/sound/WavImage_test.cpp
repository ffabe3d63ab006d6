/*
 * Checks the function that turns the bytes of a WAV file into a plain image, a 44-byte header
 * followed by the samples. Small helpers build RIFF files piece by piece, with sizes that need not
 * match what follows. A table pairs each file with the samples to expect or the reason for its
 * refusal, and a last test sends a well-formed file through unchanged.
 */
#include "sound/WavImage.h"

#include "support/ToneFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// Puts the lowest byte first, as RIFF does: Le(16, 4) gives 16, 0, 0, 0.
std::string Le(uint32_t value, int bytes)
{
    std::string text;
    for (int i = 0; i < bytes; ++i)
        text.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    return text;
}

// The claimed size is written as given, whatever the body's length. No padding follows an odd
// body; the caller adds it, as after the 3 bytes of 'LIST'.
std::string Chunk(const std::string& id, const std::string& body, uint32_t claimed)
{
    return id + Le(claimed, 4) + body;
}

std::string Fmt(uint32_t tag, uint32_t channels, uint32_t bits, uint32_t rate = 8000)
{
    const uint32_t frame = channels * bits / 8;
    // The byte rate can wrap: 2147491648 * 2 is 2^32 + 16000, so 16000 is stored, just as for 8000
    // Hz. Only the rate itself shows the excess.
    return Chunk(
        "fmt ", Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * frame, 4) + Le(frame, 2) + Le(bits, 2),
        16);
}

std::string Riff(const std::string& chunks)
{
    // The 4 counts the letters of WAVE, which the size covers.
    return "RIFF" + Le(static_cast<uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks;
}

TEST(WavImage, ChecksTheChunksAndShortensWhatTheFileDoesNotHold)
{
    const std::string samples(10, 'x');
    // In the cut-off case a frame is 2 * 16 / 8 = 4 bytes, so 8 of the 10 bytes remain.
    const struct
    {
        const char* name;
        std::string file;
        std::string samples; // what the image holds; unused when refused
        const char* problem; // null: accepted
    } cases[] = {
        {"mono 16", Riff(Fmt(1, 1, 16) + Chunk("data", samples, 10)), samples, nullptr},
        {"a chunk before the samples is skipped",
         Riff(Fmt(1, 2, 8) + Chunk("LIST", "abc", 3) + std::string(1, '\0') + Chunk("data", samples, 10)),
         samples, nullptr},
        {"cut off: whole frames of what is there", Riff(Fmt(1, 2, 16) + Chunk("data", samples, 4000000000u)),
         samples.substr(0, 8), nullptr},
        {"a huge unknown chunk runs to the end", Riff(Fmt(1, 1, 8) + Chunk("junk", samples, 4000000000u)), "",
         "it holds no samples"},
        {"no RIFF", "RIFX" + Le(4, 4) + "WAVE", "", "it is no RIFF/WAVE file"},
        {"too short", "RIFF", "", "it is no RIFF/WAVE file"},
        {"samples before their format", Riff(Chunk("data", samples, 10) + Fmt(1, 1, 16)), "",
         "its samples come before their format"},
        {"compressed", Riff(Fmt(2, 1, 16) + Chunk("data", samples, 10)), "", "its samples are not plain PCM"},
        {"24 bits", Riff(Fmt(1, 1, 24) + Chunk("data", samples, 10)), "",
         "it has 1 channels of 24 bits at 8000 Hz; 1 or 2 channels of 8 or 16 bits up to 192000 Hz are read"},
        {"a rate past studio sound", Riff(Fmt(1, 1, 16, 2147491648u) + Chunk("data", samples, 10)), "",
         "it has 1 channels of 16 bits at 2147491648 Hz; 1 or 2 channels of 8 or 16 bits up to 192000 Hz are "
         "read"},
        {"no format", Riff(""), "", "it has no format chunk"},
    };
    for (const auto& c : cases)
    {
        std::string image;
        std::string problem;
        const bool accepted = CanonicalWavImage(c.file, image, problem);
        ASSERT_EQ(accepted, c.problem == nullptr) << c.name << ": " << problem;
        if (!accepted)
        {
            // The assertion above makes sure that c.problem is not null here.
            EXPECT_EQ(problem, c.problem) << c.name;
            continue;
        }
        // 12 bytes for RIFF and WAVE, 24 for the format chunk and 8 for the data chunk's head.
        ASSERT_EQ(image.size(), 44 + c.samples.size()) << c.name;
        EXPECT_EQ(image.substr(44), c.samples) << c.name;
        EXPECT_EQ(image.substr(4, 4), Le(static_cast<uint32_t>(36 + c.samples.size()), 4)) << c.name;
        // The size written is that of the samples kept, 8 in the cut-off case, not the 4000000000
        // claimed.
        EXPECT_EQ(image.substr(40, 4), Le(static_cast<uint32_t>(c.samples.size()), 4)) << c.name;
    }
}

TEST(WavImage, AWellFormedFileStaysAsItIs)
{
    ToneSpec tone;
    tone.channels = 2;
    const std::string file = ToneWav(tone);
    std::string image;
    std::string problem;
    ASSERT_TRUE(CanonicalWavImage(file, image, problem)) << problem;
    EXPECT_EQ(image, file);
}
} // namespace
