#include "plovis/core/LevelMeterSource.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
struct Reading
{
    std::int64_t samples;
    float peak;
    float sumSquares;
};

// What the output strip does at each refresh: exchange every accumulator with zero.
Reading drain (plovis::LevelMeterSource& meter, int channel)
{
    const auto index = (size_t) channel;
    return { meter.samples[index].exchange (0),
             meter.peak[index].exchange (0.0f),
             meter.sumSquares[index].exchange (0.0f) };
}

juce::AudioBuffer<float> constantBlock (int channels, int length, float value)
{
    juce::AudioBuffer<float> block (channels, length);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), value, length);
    return block;
}
} // namespace

TEST (LevelMeterSource, DrainReturnsEverythingSinceTheLastLookExactlyOnce)
{
    plovis::LevelMeterSource meter;
    auto quiet = constantBlock (2, 64, 0.5f);
    auto loud = constantBlock (2, 32, -0.8f);
    quiet.setSample (1, 10, -0.9f);

    meter.push (quiet);
    meter.push (loud);

    const auto left = drain (meter, 0);
    EXPECT_EQ (left.samples, 96);
    EXPECT_FLOAT_EQ (left.peak, 0.8f);
    EXPECT_NEAR (left.sumSquares, 64 * 0.25f + 32 * 0.64f, 1.0e-4f);
    EXPECT_FLOAT_EQ (drain (meter, 1).peak, 0.9f);

    const auto again = drain (meter, 0);
    EXPECT_EQ (again.samples, 0);
    EXPECT_EQ (again.peak, 0.0f);
    EXPECT_EQ (again.sumSquares, 0.0f);
}

TEST (LevelMeterSource, MonoBlockAfterStereoLeavesTheSecondChannelAlone)
{
    plovis::LevelMeterSource meter;
    meter.push (constantBlock (2, 16, 0.25f));
    meter.push (constantBlock (1, 16, 0.5f));

    EXPECT_EQ (meter.numChannels.load(), 1);
    EXPECT_EQ (drain (meter, 0).samples, 32);
    const auto right = drain (meter, 1);
    EXPECT_EQ (right.samples, 16);
    EXPECT_FLOAT_EQ (right.peak, 0.25f);
}

TEST (LevelMeterSource, EmptyBlocksChangeNothing)
{
    plovis::LevelMeterSource meter;
    meter.push (constantBlock (1, 8, 0.1f));
    meter.push (juce::AudioBuffer<float> (2, 0));
    meter.push (juce::AudioBuffer<float> (0, 8));

    EXPECT_EQ (meter.numChannels.load(), 1);
    EXPECT_EQ (drain (meter, 0).samples, 8);
    EXPECT_EQ (drain (meter, 1).samples, 0);
}

TEST (LevelMeterSource, NonFiniteSamplesReadAsSilence)
{
    plovis::LevelMeterSource meter;
    auto block = constantBlock (1, 4, 0.5f);
    block.setSample (0, 1, std::numeric_limits<float>::quiet_NaN());
    block.setSample (0, 2, std::numeric_limits<float>::infinity());

    meter.push (block);

    const auto reading = drain (meter, 0);
    EXPECT_EQ (reading.samples, 4);
    EXPECT_FLOAT_EQ (reading.peak, 0.5f);
    EXPECT_FLOAT_EQ (reading.sumSquares, 0.5f);
}

TEST (LevelMeterSource, UndrainedSampleCountDoesNotWrap)
{
    // An editor that stays closed for half a day at 48 kHz passes the 32-bit limit.
    plovis::LevelMeterSource meter;
    const std::int64_t nearLimit = std::numeric_limits<std::int32_t>::max() - 10;
    meter.samples[0].store (nearLimit);

    meter.push (constantBlock (1, 512, 0.1f));

    EXPECT_EQ (drain (meter, 0).samples, nearLimit + 512);
}

TEST (LevelMeterSource, PushDoesNotAllocate)
{
    plovis::LevelMeterSource meter;
    const auto block = constantBlock (2, 2048, 0.3f);

    plovis::test::AllocationGuard guard;
    for (int i = 0; i < 8; ++i)
        meter.push (block);
    guard.disarm();

    EXPECT_EQ (guard.allocations(), 0u);
}
