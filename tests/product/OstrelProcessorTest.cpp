#include "ProductUnderTest.h"

#include "ostrel/processor/ParamIDs.h"

#include <gtest/gtest.h>

#include <cmath>

using ostrel::test::ProductUnderTest;
namespace id = ostrel::ParamIDs;

namespace
{
constexpr double rate = 44100.0;
constexpr int latency = 3071; // at 44.1 kHz
constexpr float level = 0.5f;
constexpr float minus24dB = 0.0630957f;
constexpr int outputRampSamples = 2205; // 50 ms
constexpr int fadeInSamples = 441;      // 10 ms

float steady (std::int64_t, int) { return level; }

/** A product whose engine passes its input through unchanged (Mix 0), so what reaches the
    output is the delayed input times whatever the product applies around the engine. */
struct TransparentProduct : ProductUnderTest
{
    TransparentProduct() { set (id::mix, 0.0f); }
};

struct LatencyCase
{
    double sampleRate;
    int latency;
};

class ReportedLatency : public ::testing::TestWithParam<LatencyCase>
{
};
} // namespace

TEST_P (ReportedLatency, FollowsTheFftSizeAndSetsTheTail)
{
    const auto [sampleRate, expectedLatency] = GetParam();
    ProductUnderTest product;
    EXPECT_DOUBLE_EQ (product.getTailLengthSeconds(), 0.05);

    product.start (sampleRate);

    EXPECT_EQ (product.getLatencySamples(), expectedLatency);
    EXPECT_DOUBLE_EQ (product.getTailLengthSeconds(), expectedLatency / sampleRate + 0.01);
}

INSTANTIATE_TEST_SUITE_P (SampleRates,
                          ReportedLatency,
                          ::testing::Values (LatencyCase { 44100.0, 3071 },
                                             LatencyCase { 48000.0, 3071 },
                                             LatencyCase { 88200.0, 6143 },
                                             LatencyCase { 96000.0, 6143 },
                                             LatencyCase { 192000.0, 12287 }));

TEST (ProductOutput, MixZeroIsTheInputDelayedByTheLatency)
{
    TransparentProduct product;
    product.start (rate);
    const auto output =
        product.record (latency + 4096, [] (std::int64_t t, int) { return std::sin (0.01f * (float) t); });

    for (int t = 0; t < latency; ++t)
        ASSERT_NEAR (output[(size_t) t], 0.0f, 1.0e-6f) << t;
    for (int t = latency; t < (int) output.size(); ++t)
        ASSERT_NEAR (output[(size_t) t], std::sin (0.01f * (float) (t - latency)), 1.0e-4f) << t;
}

TEST (ProductOutput, GainAppliesAtOnceOnTheFirstBlockAfterPrepare)
{
    TransparentProduct product;
    product.set (id::output, -24.0f);
    product.start (rate);
    const auto output = product.record (latency + 512, steady);

    EXPECT_NEAR (output[latency], level * minus24dB, 1.0e-4f);
    EXPECT_NEAR (output[latency + 500], level * minus24dB, 1.0e-4f);
}

TEST (ProductOutput, GainChangeRampsLinearlyOver50ms)
{
    TransparentProduct product;
    product.start (rate);
    product.run (0.2, steady);

    product.set (id::output, -24.0f);
    const auto output = product.record (2 * outputRampSamples, steady);

    for (int n : { 0, outputRampSamples / 4, outputRampSamples / 2, outputRampSamples - 2 })
    {
        const float gain = 1.0f - (1.0f - minus24dB) * (float) (n + 1) / outputRampSamples;
        EXPECT_NEAR (output[(size_t) n], level * gain, 1.0e-3f) << n;
    }
    EXPECT_NEAR (output[outputRampSamples + 10], level * minus24dB, 1.0e-4f);
}

// Delta plays processed minus dry: with the Output gain held at unity that is what the engine
// took out, here nothing at all.
TEST (ProductOutput, DeltaHoldsTheGainAtUnity)
{
    TransparentProduct product;
    product.set (id::output, -24.0f);
    product.start (rate);
    product.run (0.2, steady);

    product.delta = true;
    const auto output = product.record (2 * outputRampSamples, steady);

    EXPECT_NEAR (output[outputRampSamples / 2], level * (0.5f * (1.0f + minus24dB) - 1.0f), 2.0e-3f);
    EXPECT_NEAR (output[outputRampSamples + 10], 0.0f, 1.0e-4f);
}

// After a reset the engine restarts from silence; while audio was flowing its input rises over
// 10 ms, so the restart cannot click. The very first start has nothing to click against.
TEST (ProductRestart, ResetWhileRunningFadesTheEngineInputIn)
{
    TransparentProduct product;
    product.start (rate);
    const auto first = product.record (latency + 512, steady);
    EXPECT_NEAR (first[latency], level, 1.0e-4f) << "no fade on the first start";

    product.run (0.2, steady);
    product.reset();
    const auto output = product.record (latency + 2 * fadeInSamples, steady);

    EXPECT_NEAR (output[latency - 1], 0.0f, 1.0e-4f) << "the engine was cleared";
    for (int n : { 0, 1, fadeInSamples / 2, fadeInSamples - 1 })
        EXPECT_NEAR (output[(size_t) (latency + n)], level * (float) n / fadeInSamples, 1.0e-4f) << n;
    EXPECT_NEAR (output[latency + fadeInSamples + 100], level, 1.0e-4f);
}
