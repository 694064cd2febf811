#include "plovis/core/LevelMatcher.h"
#include "plovis/core/KWeighting.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <optional>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;

double responseDb (const plovis::KWeighting::Coefficients& c, double hz, double rate)
{
    const auto z = std::polar (1.0, -2.0 * std::numbers::pi * hz / rate);
    const auto h = (c.b0 + c.b1 * z + c.b2 * z * z) / (1.0 + c.a1 * z + c.a2 * z * z);
    return 20.0 * std::log10 (std::abs (h));
}

double weightingDb (const plovis::KWeighting& k, double hz, double rate)
{
    return responseDb (k.shelf, hz, rate) + responseDb (k.highPass, hz, rate);
}

double toDb (double gain) { return 20.0 * std::log10 (gain); }

// Drives a matcher with a sine (dry) and the same sine scaled (wet), block by block.
class MatcherRun
{
public:
    MatcherRun() { matcher.prepare (sampleRate); }

    void run (double seconds, float dryLevel, float wetLevel, bool enabled)
    {
        const auto blocks = (int) std::lround (seconds * sampleRate / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            fill (dryLevel, wetLevel);
            matcher.process (dry, wet, 2, blockSize, enabled);
        }
    }

    void fill (float dryLevel, float wetLevel)
    {
        for (int i = 0; i < blockSize; ++i, ++position)
        {
            const auto s =
                (float) std::sin (2.0 * std::numbers::pi * 1000.0 * (double) position / sampleRate);
            for (int c = 0; c < 2; ++c)
            {
                dry.setSample (c, i, dryLevel * s);
                wet.setSample (c, i, wetLevel * s);
            }
        }
    }

    plovis::LevelMatcher matcher;
    juce::AudioBuffer<float> dry { 2, blockSize };
    juce::AudioBuffer<float> wet { 2, blockSize };
    long position = 0;
};
} // namespace

TEST (KWeighting, At48kHzEqualsTheStandardTable)
{
    plovis::KWeighting k;
    k.design (48000.0);

    constexpr double tolerance = 1.0e-12;
    EXPECT_NEAR (k.shelf.b0, 1.53512485958697, tolerance);
    EXPECT_NEAR (k.shelf.b1, -2.69169618940638, tolerance);
    EXPECT_NEAR (k.shelf.b2, 1.19839281085285, tolerance);
    EXPECT_NEAR (k.shelf.a1, -1.69065929318241, tolerance);
    EXPECT_NEAR (k.shelf.a2, 0.73248077421585, tolerance);
    EXPECT_EQ (k.highPass.b0, 1.0);
    EXPECT_EQ (k.highPass.b1, -2.0);
    EXPECT_EQ (k.highPass.b2, 1.0);
    EXPECT_NEAR (k.highPass.a1, -1.99004745483398, tolerance);
    EXPECT_NEAR (k.highPass.a2, 0.99007225036621, tolerance);
}

TEST (KWeighting, OtherRatesKeepTheResponse)
{
    plovis::KWeighting reference;
    reference.design (48000.0);

    for (const auto rate : { 44100.0, 88200.0, 96000.0, 192000.0 })
    {
        plovis::KWeighting k;
        k.design (rate);
        for (const auto hz : { 20.0, 100.0, 1000.0, 1681.97, 5000.0 })
            EXPECT_NEAR (weightingDb (k, hz, rate), weightingDb (reference, hz, 48000.0), 0.05)
                << rate << " Hz rate, " << hz << " Hz";
    }
}

TEST (KWeighting, FiltersBothChannelsThroughBothStages)
{
    plovis::KWeighting k;
    EXPECT_EQ (k.processSample (0, 0.25), 0.25) << "undesigned filter passes the signal";

    k.design (sampleRate);
    const double hz = 100.0;
    double inputPower = 0.0, leftPower = 0.0, rightPower = 0.0;
    for (int i = 0; i < 96000; ++i)
    {
        const auto x = std::sin (2.0 * std::numbers::pi * hz * i / sampleRate);
        const auto left = k.processSample (0, x);
        const auto right = k.processSample (1, 0.5 * x);
        if (i >= 48000) // past the high-pass's settling
        {
            inputPower += x * x;
            leftPower += left * left;
            rightPower += right * right;
        }
    }

    EXPECT_NEAR (10.0 * std::log10 (leftPower / inputPower), weightingDb (k, hz, sampleRate), 0.01);
    EXPECT_NEAR (10.0 * std::log10 (rightPower / leftPower), toDb (0.5), 0.01);
}

TEST (KWeighting, UnusableRateKeepsThePreviousDesign)
{
    plovis::KWeighting k;
    k.design (0.0);
    EXPECT_EQ (k.shelf.b0, 1.0);

    k.design (sampleRate);
    const auto designed = k.shelf.b0;
    k.design (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (k.shelf.b0, designed);
    EXPECT_TRUE (std::isfinite (k.processSample (0, 1.0)));
}

TEST (LevelMatcher, TargetFollowsTheLoudnessDifferenceWithinLimitsAndGate)
{
    // A 1 kHz sine on both channels (K-weighted about +0.69 dB) at this amplitude measures -80 LUFS.
    const auto minus80Lufs = (float) std::pow (10.0, (-80.0 + 0.691 - 0.69) / 20.0);
    struct Case
    {
        const char* name;
        float dryLevel, wetLevel;
        std::optional<double> targetDb; // empty: the gate keeps the target at unity
    };
    const Case cases[] = {
        { "wet 6 dB quieter", 0.5f, 0.25f, toDb (2.0) },
        { "wet 30 dB louder", 0.01f, 0.01f * 31.6227766f, -24.0 },
        { "wet 30 dB quieter", 0.5f, 0.5f / 31.6227766f, 24.0 },
        { "dry at -80 LUFS", minus80Lufs, 0.5f, std::nullopt },
        { "both silent", 0.0f, 0.0f, std::nullopt },
        { "wet silent", 0.5f, 0.0f, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MatcherRun run;

        run.run (0.49, c.dryLevel, c.wetLevel, true);
        EXPECT_EQ (run.matcher.targetGain, 1.0) << "no target before five blocks";

        run.run (0.02, c.dryLevel, c.wetLevel, true);
        EXPECT_NEAR (toDb (run.matcher.targetGain), c.targetDb.value_or (0.0), 0.01);

        run.run (12.0, c.dryLevel, c.wetLevel, true);
        EXPECT_NEAR (run.matcher.matchGainDb.load(), c.targetDb.value_or (0.0), 0.05);
        EXPECT_TRUE (std::isfinite (run.matcher.gain));
    }
}

TEST (LevelMatcher, GainGlidesWithAOneAndAHalfSecondTimeConstant)
{
    MatcherRun run;
    run.run (0.5, 0.5f, 0.25f, true);
    ASSERT_NEAR (run.matcher.targetGain, 2.0, 1.0e-3);

    run.run (1.5, 0.5f, 0.25f, true);
    EXPECT_NEAR (run.matcher.gain, 1.0 + (1.0 - std::exp (-1.0)), 0.01);

    // The scaled output is as loud as the dry signal once the glide has settled.
    run.run (10.0, 0.5f, 0.25f, true);
    EXPECT_NEAR (run.wet.getRMSLevel (0, 0, blockSize), run.dry.getRMSLevel (0, 0, blockSize), 1.0e-3);
}

TEST (LevelMatcher, SwitchedOffGlidesToExactUnityAndThenLeavesTheSignalAlone)
{
    MatcherRun run;
    run.matcher.gain = run.matcher.targetGain = std::pow (10.0, 3.0 / 20.0);

    run.run (0.1, 0.5f, 0.5f, false);
    EXPECT_LT (run.matcher.matchGainDb.load(), 3.0f);
    EXPECT_GT (run.matcher.matchGainDb.load(), 0.0f);

    run.run (30.0, 0.5f, 0.5f, false);
    EXPECT_EQ (run.matcher.gain, 1.0);
    EXPECT_EQ (run.matcher.matchGainDb.load(), 0.0f);

    run.fill (0.5f, 0.5f);
    juce::AudioBuffer<float> untouched (run.wet);
    run.matcher.process (run.dry, run.wet, 2, blockSize, false);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (run.wet.getSample (c, i), untouched.getSample (c, i));
}

TEST (LevelMatcher, SwitchedOnAgainStartsFromAnEmptyWindowAndTheCurrentGain)
{
    MatcherRun run;
    run.run (5.0, 0.5f, 0.25f, true);
    run.run (0.5, 0.5f, 0.25f, false);
    const auto gainWhenSwitchedOn = run.matcher.gain;
    ASSERT_GT (gainWhenSwitchedOn, 1.05);

    // Now the wet signal is 6 dB louder: the old window must not count.
    run.run (0.01, 0.25f, 0.5f, true);
    EXPECT_EQ (run.matcher.historyCount, 0);
    EXPECT_EQ (run.matcher.targetGain, 1.0);
    const auto glidedOneBlock =
        1.0 + (gainWhenSwitchedOn - 1.0) * std::pow (1.0 - run.matcher.glide, blockSize);
    EXPECT_NEAR (run.matcher.gain, glidedOneBlock, 1.0e-9);

    run.run (0.48, 0.25f, 0.5f, true);
    EXPECT_EQ (run.matcher.targetGain, 1.0);
    run.run (0.02, 0.25f, 0.5f, true);
    EXPECT_NEAR (toDb (run.matcher.targetGain), toDb (0.5), 0.01);
}

TEST (LevelMatcher, PrepareReturnsToUnityWithAnEmptyWindow)
{
    MatcherRun run;
    run.run (3.0, 0.5f, 0.25f, true);
    run.matcher.prepare (96000.0);

    EXPECT_EQ (run.matcher.gain, 1.0);
    EXPECT_EQ (run.matcher.targetGain, 1.0);
    EXPECT_EQ (run.matcher.historyCount, 0);
    EXPECT_EQ (run.matcher.blockLength, 9600);
    EXPECT_EQ (run.matcher.matchGainDb.load(), 0.0f);
}

TEST (LevelMatcher, MeasuresAndScalesOnlyTheFirstTwoChannels)
{
    plovis::LevelMatcher matcher;
    matcher.prepare (sampleRate);
    juce::AudioBuffer<float> dry (3, blockSize), wet (3, blockSize);

    for (int b = 0; b < 200; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto s = (float) std::sin (0.13 * (b * blockSize + i));
            for (int c = 0; c < 2; ++c)
            {
                dry.setSample (c, i, 0.5f * s);
                wet.setSample (c, i, 0.25f * s);
            }
            dry.setSample (2, i, 0.0f);
            wet.setSample (2, i, 0.9f * s);
        }
        const auto third = wet.getSample (2, 7);
        matcher.process (dry, wet, 3, blockSize, true);
        ASSERT_EQ (wet.getSample (2, 7), third);
    }

    EXPECT_NEAR (toDb (matcher.targetGain), toDb (2.0), 0.01);
}

TEST (LevelMatcher, BadInputNeitherStallsTheMeasurementNorOverruns)
{
    MatcherRun run;
    run.fill (0.5f, 0.25f);
    run.wet.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    run.dry.setSample (1, 9, std::numeric_limits<float>::infinity());
    run.matcher.process (run.dry, run.wet, 2, blockSize * 4, true); // longer than the buffers
    run.matcher.process (run.dry, run.wet, 2, -1, true);

    run.run (1.0, 0.5f, 0.25f, true);
    EXPECT_NEAR (toDb (run.matcher.targetGain), toDb (2.0), 0.01);
}

TEST (LevelMatcher, ProcessDoesNotAllocate)
{
    MatcherRun run;
    run.fill (0.5f, 0.25f);

    plovis::test::AllocationGuard guard;
    for (int b = 0; b < 200; ++b)
        run.matcher.process (run.dry, run.wet, 2, blockSize, b < 150);
    guard.disarm();

    EXPECT_EQ (guard.allocations(), 0u);
}
