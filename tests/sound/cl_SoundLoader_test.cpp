/*
 * Checks the loudness curve computed from raw PCM, with no audio device or sound file involved.
 * Each case describes its sound as frames of channel values, which are packed into interleaved
 * bytes and handed to the static LoudnessLevels together with their format. The returned levels
 * are then compared with the expected ones, first in number and then one by one.
 */
#include "sound/cl_SoundLoader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Interleaved PCM bytes: frames of the given channel values, 16-bit signed or 8-bit unsigned.
std::vector<uint8_t> Pcm(int bits, const std::vector<std::vector<int>>& frames)
{
    std::vector<uint8_t> bytes;
    for (const std::vector<int>& frame : frames)
    {
        for (int value : frame)
        {
            if (bits == 8)
            {
                // Eight-bit values are given as stored, with silence at 128: 64 lies 64 of 128
                // steps below it, hence the level 0.5.
                bytes.push_back(static_cast<uint8_t>(value));
                continue;
            }
            const int16_t sample = static_cast<int16_t>(value);
            uint8_t raw[2];
            std::memcpy(raw, &sample, 2);
            bytes.insert(bytes.end(), raw, raw + 2);
        }
    }
    return bytes;
}

std::vector<std::vector<int>> RepeatFrame(const std::vector<int>& frame, int count)
{
    return std::vector<std::vector<int>>(static_cast<size_t>(count), frame);
}

TEST(LoudnessLevels, OneLevelPerTenMillisecondsOfTheFirstChannel)
{
    // At 1000 Hz a window is 10 frames.
    std::vector<std::vector<int>> loudThenQuiet = RepeatFrame({-32767}, 10);
    // Eleven quiet frames, not ten: a window ending exactly at the last frame is dropped, so the
    // extra frame keeps the quiet window in the result.
    const std::vector<std::vector<int>> quiet = RepeatFrame({0}, 11);
    loudThenQuiet.insert(loudThenQuiet.end(), quiet.begin(), quiet.end());
    // At 1000 Hz the expected count is (frames - 1) / 10 rounded down: 35 frames give 3 levels, 30
    // give 2 and 10 give none.
    const struct
    {
        const char* name;
        int bits;
        int channels;
        int rate;
        std::vector<std::vector<int>> frames;
        std::vector<float> levels;
    } cases[] = {
        {"half scale, the shorter last window left out",
         16,
         1,
         1000,
         RepeatFrame({16384}, 35),
         {0.5f, 0.5f, 0.5f}},
        {"an exactly fitting last window is left out too",
         16,
         1,
         1000,
         RepeatFrame({16384}, 30),
         {0.5f, 0.5f}},
        {"windows of their own loudness", 16, 1, 1000, loudThenQuiet, {1.0f, 0.0f}},
        {"8-bit samples around 128", 8, 1, 1000, RepeatFrame({64}, 25), {0.5f, 0.5f}},
        {"the most negative 16-bit sample is full scale, no more",
         16,
         1,
         1000,
         RepeatFrame({-32768}, 25),
         {1.0f, 1.0f}},
        {"only the first channel counts", 16, 2, 1000, RepeatFrame({32767, 0}, 25), {1.0f, 1.0f}},
        {"one window only: nothing", 16, 1, 1000, RepeatFrame({32767}, 10), {}},
        {"a rate too low for a window", 16, 1, 99, RepeatFrame({32767}, 50), {}},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> bytes = Pcm(c.bits, c.frames);
        const std::vector<float> levels =
            cl_SoundLoader::LoudnessLevels(bytes.data(), bytes.size(), c.channels, c.bits, c.rate);
        // A wrong count ends the whole test here, since the loop below indexes the expected levels
        // by the size of the returned ones.
        ASSERT_EQ(levels.size(), c.levels.size()) << c.name;
        for (size_t index = 0; index < levels.size(); ++index)
        {
            EXPECT_NEAR(levels[index], c.levels[index], 1e-3f) << c.name << " " << index;
            // The tolerance above would let 1.0005 pass, so the upper bound is checked exactly.
            EXPECT_LE(levels[index], 1.0f) << c.name << " " << index << ": above full scale";
        }
    }
}
} // namespace
