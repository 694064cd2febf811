#include "ProductUnderTest.h"

#include "ostrel/processor/ParamIDs.h"

#include <gtest/gtest.h>

#include <cmath>

using ostrel::test::ProductUnderTest;
namespace id = ostrel::ParamIDs;

namespace
{
constexpr double rate = 44100.0;
constexpr float autoMinimumMs = 50.0f;
constexpr float autoMaximumMs = 400.0f;

/** A loud steady tone over faint noise: a resonance the engine takes far more than 6 dB out of. */
float resonance (std::int64_t t, int)
{
    const auto tone = std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) t / (float) rate);
    return 0.5f * tone + 0.01f * (juce::Random (t).nextFloat() - 0.5f);
}

/** Release at its minimum with a deep reduction, so the automatic release has work to do. */
struct AutoReleasing : ProductUnderTest
{
    AutoReleasing()
    {
        set (id::release, 20.0f);
        set (id::depth, 100.0f);
        start (rate);
    }

    float releaseMs() const { return reducer.params.releaseMs; }

    /** The slow average of the reduction that set this block's release, in dB (below 6 dB). */
    double averageReductionDb() const
    {
        return (releaseMs() - autoMinimumMs) / (autoMaximumMs - autoMinimumMs) * 6.0;
    }

    /** Runs at least `seconds` and returns the time that really passed. */
    double runFor (double seconds, const Signal& input)
    {
        const auto start = samplesProcessed();
        run (seconds, input);
        return (double) (samplesProcessed() - start) / rate;
    }
};
} // namespace

TEST (AutoRelease, WithoutReductionTheReleaseIs50ms)
{
    AutoReleasing product;
    product.run (1.0, ProductUnderTest::silence);
    EXPECT_FLOAT_EQ (product.releaseMs(), autoMinimumMs);

    // Mix 0 takes nothing out, however much the detector finds.
    product.set (id::mix, 0.0f);
    product.run (1.0, resonance);
    EXPECT_FLOAT_EQ (product.releaseMs(), autoMinimumMs);
}

// The release follows a slow average of the reduction: it rises towards the reduction with a
// 1.5 s time constant, reaches 400 ms once the average passes 6 dB, and falls with 1 s.
TEST (AutoRelease, SustainedReductionLengthensTheReleaseTo400ms)
{
    AutoReleasing product;
    product.run (0.3, resonance);
    const auto reductionDb = product.reducer.maxDisplayReductionDb.load();
    ASSERT_GT (reductionDb, 6.0f);

    const auto before = product.averageReductionDb();
    const auto seconds = product.runFor (0.1, resonance);
    EXPECT_GT (before, 0.0);
    EXPECT_NEAR ((reductionDb - product.averageReductionDb()) / (reductionDb - before),
                 std::exp (-seconds / 1.5),
                 0.01);

    product.run (3.0, resonance);
    EXPECT_FLOAT_EQ (product.releaseMs(), autoMaximumMs);

    product.set (id::mix, 0.0f);
    product.run (1.0, resonance);
    EXPECT_FLOAT_EQ (product.releaseMs(), autoMaximumMs) << "the average is still above 6 dB";

    product.run (0.5, resonance);
    const auto falling = product.averageReductionDb();
    ASSERT_LT (falling, 6.0);
    const auto fallSeconds = product.runFor (0.5, resonance);
    EXPECT_NEAR (product.averageReductionDb() / falling, std::exp (-fallSeconds / 1.0), 0.01);

    product.run (5.0, resonance);
    EXPECT_LT (product.releaseMs(), 55.0f);
}

TEST (AutoRelease, AFixedReleaseForgetsTheAverage)
{
    AutoReleasing product;
    product.run (3.0, resonance);
    ASSERT_FLOAT_EQ (product.releaseMs(), autoMaximumMs);

    product.set (id::release, 120.0f);
    product.process (resonance);
    EXPECT_FLOAT_EQ (product.releaseMs(), 120.0f);

    product.set (id::release, 20.0f);
    product.process (resonance);
    EXPECT_FLOAT_EQ (product.releaseMs(), autoMinimumMs) << "the average restarts from 0";
}
