/*
 * Checks the gliding random float source and its variant that drops out for a while. Several tests
 * predict exact values: they draw the expected targets with Draw, seed the shared GameRand
 * generator again and then build the noise, which must draw the same numbers in the same order.
 * From there Update is stepped by hand and GetValue is compared with a blend of those targets. The
 * tests of the dropout phases instead watch IsUp and whether the value runs, freezes or shows the
 * default.
 */
#include "common/cl_FloatNoise.h"
#include "common/cl_UnstableFloatNoise.h"
#include "platform/GameRand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// The draw the sources make: lo + (hi - lo) * r / 32767 for the next GameRand value r.
float Draw(float lo, float hi)
{
    // Dividing by a double keeps the arithmetic in double until the one cast at the end. For 2 to
    // 6, r = 0 gives 2 and r = 32767 gives 6.
    return static_cast<float>(lo + (hi - lo) * (platform::GameRand() / 32767.0));
}

float CosineBlend(float from, float to, float t)
{
    // The weight f climbs from 0 at t = 0 to 1 at t = 1, slowly at both ends: t = 0.25 gives about
    // 0.146, where a linear blend would use 0.25.
    const float f = 0.5f + 0.5f * std::cos((1.0f - t) * 3.14159265f);
    return (1.0f - f) * from + f * to;
}

class NoiseTest : public testing::Test
{
protected:
    void SetUp() override { platform::GameSrand(7); }
    // The generator is global, so the state a test leaves in it would otherwise carry over into
    // the next one.
    void TearDown() override { platform::GameSrand(1); }
};

TEST_F(NoiseTest, GlidesFromTargetToTargetOneTargetPerPeriod)
{
    const float from = Draw(2.0f, 6.0f);
    const float to = Draw(2.0f, 6.0f);
    const float next = Draw(2.0f, 6.0f);
    // Rewinds the generator so that the noise meets the same three numbers; another draw between
    // here and the updates would shift the targets.
    platform::GameSrand(7);
    cl_FloatNoise noise(2.0f, 6.0f, 0.5f); // a period of 2 seconds

    noise.Update(1.0f);
    EXPECT_NEAR(noise.GetValue(), (from + to) / 2.0f, 1e-5f);
    noise.Update(1.0f);
    EXPECT_NEAR(noise.GetValue(), to, 1e-5f) << "the end of a period is still the same glide";
    // The last period has just ended, so 4.5 s make two whole periods of 2 s plus 0.5 s, which is
    // t = 0.25 of the new glide.
    noise.Update(0.5f + 4.0f);
    EXPECT_NEAR(noise.GetValue(), CosineBlend(to, next, 0.25f), 1e-5f) << "several periods draw one target";
    noise.SetInterpolation(cl_FloatNoise::INTERPOLATION_LINEAR);
    noise.Update(0.5f);
    EXPECT_NEAR(noise.GetValue(), 0.5f * to + 0.5f * next, 1e-5f);
}

TEST_F(NoiseTest, ANewPeriodSpeedsTheGlideUnderWay)
{
    const float from = Draw(0.0f, 1.0f);
    const float to = Draw(0.0f, 1.0f);
    platform::GameSrand(7);
    cl_FloatNoise noise(0.0f, 1.0f, 0.25f); // 4 seconds a target
    noise.SetInterpolation(cl_FloatNoise::INTERPOLATION_LINEAR);
    noise.Update(0.5f);
    // The time already run is kept in seconds, not as a share of the period: 0.5 + 0.5 is 1 s of
    // 2. Keeping the share would give 0.125 + 0.25 = 0.375.
    noise.SetPeriod(2.0f);
    noise.Update(0.5f);
    EXPECT_NEAR(noise.GetValue(), (from + to) / 2.0f, 1e-5f) << "a second of two";
    noise.SetPeriod(0.0f);
    noise.Update(100.0f);
    EXPECT_NEAR(noise.GetValue(), from, 1e-5f) << "a period of 0 never moves on";
}

TEST_F(NoiseTest, FrequencyZeroStaysAtTheFirstTarget)
{
    const float from = Draw(2.0f, 6.0f);
    platform::GameSrand(7);
    cl_FloatNoise noise(2.0f, 6.0f, 0.0f);
    for (int frame = 0; frame < 100; ++frame)
    {
        noise.Update(10.0f);
        ASSERT_FLOAT_EQ(noise.GetValue(), from) << frame;
    }
}

TEST_F(NoiseTest, StaysWithinItsRange)
{
    // Mixes short frames with a step of 0 and steps longer than a period: at frequency 2 a period
    // is 0.5 s, so 7.5 s cover 15 of them.
    const float steps[] = {0.016f, 0.5f, 3.0f, 0.0f, 0.1f, 7.5f, 0.033f};
    struct Case
    {
        const char* name;
        unsigned int seed;
        float frequency;
        int interpolation;
        bool unstable;
    } cases[] = {
        {"cosine noise", 3, 2.0f, cl_FloatNoise::INTERPOLATION_COSINE, false},
        {"linear noise", 11, 0.7f, cl_FloatNoise::INTERPOLATION_LINEAR, false},
        {"negative frequency", 5, -1.5f, cl_FloatNoise::INTERPOLATION_LINEAR, false},
        {"unstable noise", 3, 2.0f, cl_FloatNoise::INTERPOLATION_COSINE, true},
        {"linear unstable noise", 19, 4.0f, cl_FloatNoise::INTERPOLATION_LINEAR, true},
    };
    for (const Case& c : cases)
    {
        platform::GameSrand(c.seed);
        std::unique_ptr<cl_FloatNoise> noise;
        // The default of 9 lies outside the range, so the checks below would catch it if it showed
        // although its flag is false.
        if (c.unstable)
            noise = std::make_unique<cl_UnstableFloatNoise>(-1.0f, 0.5f, c.frequency, 0.1f, 2.0f, 1.0f, false,
                                                            9.0f);
        else
            noise = std::make_unique<cl_FloatNoise>(-1.0f, 0.5f, c.frequency);
        noise->SetInterpolation(c.interpolation);
        for (int frame = 0; frame < 2000; ++frame)
        {
            noise->Update(steps[frame % 7]);
            ASSERT_GE(noise->GetValue(), -1.0f) << c.name << " frame " << frame;
            ASSERT_LE(noise->GetValue(), 0.5f) << c.name << " frame " << frame;
        }
    }
}

// min = max: the noise reads 2 whenever it runs, so the value shows the phase.
TEST_F(NoiseTest, UnstableNoiseRunsForItsUpTimeAndDropsOutForItsDownTime)
{
    // Up for 1 s, down for 0.5 s, in frames of 0.25 s. The fourth frame reaches 1 s and is already
    // down, the sixth reaches 1.5 s and is up again, and the tenth reaches 2.5 s and is down.
    cl_UnstableFloatNoise noise(2.0f, 2.0f, 1.0f, 0.5f, 0.5f, 1.0f, true, -1.0f);
    const struct
    {
        bool up;
        float value;
    } frames[] = {{true, 2}, {true, 2}, {true, 2}, {false, -1}, {false, -1},
                  {true, 2}, {true, 2}, {true, 2}, {true, 2},   {false, -1}};
    int frame = 0;
    for (const auto& expected : frames)
    {
        noise.Update(0.25f);
        EXPECT_EQ(noise.IsUp(), expected.up) << "frame " << frame;
        EXPECT_EQ(noise.GetValue(), expected.value) << "frame " << frame;
        ++frame;
    }
}

TEST_F(NoiseTest, UnstableNoiseFreezesWhileDownWithoutDefault)
{
    cl_UnstableFloatNoise noise(2.0f, 6.0f, 3.0f, 1.0f, 1.0f, 0.5f, false, -1.0f);
    noise.Update(0.25f);
    const float last = noise.GetValue();
    // This step completes the up time of 0.5 s. The value must equal the last one exactly, because
    // it is held rather than computed anew.
    noise.Update(0.25f);
    ASSERT_FALSE(noise.IsUp());
    EXPECT_EQ(noise.GetValue(), last);
    noise.Update(0.5f);
    EXPECT_EQ(noise.GetValue(), last);
}

TEST_F(NoiseTest, UnstableNoiseWithUpTimeZeroIsUpForOneFrameAndNeverFlipsWhileTimeStands)
{
    cl_UnstableFloatNoise noise(2.0f, 2.0f, 1.0f, 0.5f, 0.5f, 0.0f, true, -1.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        noise.Update(0.0f);
        EXPECT_TRUE(noise.IsUp()) << "switched off, frame " << frame;
    }
    // The first real step ends the up time of 0. Then two frames down fill 0.5 s, one frame is up,
    // and the pattern repeats.
    const bool frames[] = {false, false, true, false, false, true, false};
    int frame = 0;
    for (bool up : frames)
    {
        noise.Update(0.25f);
        EXPECT_EQ(noise.IsUp(), up) << "frame " << frame;
        EXPECT_EQ(noise.GetValue(), up ? 2.0f : -1.0f) << "frame " << frame;
        if (!up)
        {
            noise.Update(0.0f);
            EXPECT_FALSE(noise.IsUp()) << "a step of 0 keeps the phase, frame " << frame;
        }
        ++frame;
    }
}
} // namespace
