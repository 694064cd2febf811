#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ostrel;
using namespace ostrel::test;

namespace
{
// At 32 kHz a bin is 15.625 Hz wide, so 1000 Hz and 5000 Hz fall exactly on bins 64 and 320.
constexpr double rate32k = 32000.0;

int binOf (const SpectralReducer& engine, double frequency)
{
    return (int) std::lround (frequency / (engine.sampleRate / engine.fftSize));
}

int lastBinBelow (const SpectralReducer& engine, double frequency)
{
    return (int) std::floor (frequency / (engine.sampleRate / engine.fftSize));
}

// The lowest and highest bin whose weight lies strictly between 0 and 1.
std::pair<int, int> fadeRange (const SpectralReducer& engine, int from, int to)
{
    int first = -1, last = -1;
    for (int k = from; k <= to; ++k)
    {
        const float w = engine.bandWeight[(size_t) k];
        if (w > 0.0f && w < 1.0f)
        {
            first = first < 0 ? k : first;
            last = k;
        }
    }
    return { first, last };
}

// A detector fixture that feeds hand-made spectra: each bin's level is given in dB of the
// detector's normalised power, and the power smoothing across frames is switched off.
struct DetectorFixture : ::testing::Test
{
    SpectralReducer engine;
    ReducerParams p;
    std::vector<float> spectrum;

    void SetUp() override
    {
        engine.prepare (48000.0);
        p.depth = 1.0f;
        p.sharpness = 1.0f;
        spectrum.assign ((size_t) engine.fftSize * 2, 0.0f);
        engine.updateBandTables (p);
    }

    void setLevel (int bin, float levelDb)
    {
        const float n = (float) engine.fftSize;
        const float power = std::pow (10.0f, levelDb / 10.0f) * n * n / 16.0f;
        spectrum[(size_t) (2 * bin)] = std::sqrt (power);
        spectrum[(size_t) (2 * bin + 1)] = 0.0f;
    }

    void setLevels (int from, int to, float levelDb)
    {
        for (int k = from; k <= to; ++k)
            setLevel (k, levelDb);
    }

    const std::vector<float>& detect()
    {
        engine.detect (engine.channels[0], spectrum.data(), p, 0.0f);
        return engine.channels[0].targetReduction;
    }
};
} // namespace

TEST (SpectralReducerBands, DefaultBandLeavesEveryBinAtFullWeight)
{
    SpectralReducer engine;
    engine.prepare (44100.0);
    engine.updateBandTables (ReducerParams {});
    for (int k = 0; k <= engine.halfFftSize; ++k)
        ASSERT_EQ (engine.bandWeight[(size_t) k], 1.0f) << k;
}

TEST (SpectralReducerBands, EdgesFadeOverHalfAnOctave)
{
    struct Case
    {
        float lowHz, highHz;
    };
    // Low above High works as the two swapped.
    for (const Case c : { Case { 1000.0f, 5000.0f }, Case { 5000.0f, 1000.0f } })
    {
        SCOPED_TRACE (c.lowHz);
        SpectralReducer engine;
        engine.prepare (rate32k);
        ReducerParams p;
        p.lowHz = c.lowHz;
        p.highHz = c.highHz;
        engine.updateBandTables (p);

        const auto& weight = engine.bandWeight;
        EXPECT_FLOAT_EQ (weight[(size_t) binOf (engine, 1000.0)], 0.5f);
        EXPECT_FLOAT_EQ (weight[(size_t) binOf (engine, 5000.0)], 0.5f);
        EXPECT_EQ (weight[(size_t) binOf (engine, 2500.0)], 1.0f);
        EXPECT_EQ (weight[0], 0.0f);
        EXPECT_EQ (weight[(size_t) engine.halfFftSize], 0.0f);

        // Zero at and below a quarter octave under Low, one from a quarter octave above; the same
        // mirrored around High.
        const double quarterOctave = std::pow (2.0, 0.25);
        const auto low = fadeRange (engine, 0, binOf (engine, 2500.0));
        EXPECT_EQ (low.first, lastBinBelow (engine, 1000.0 / quarterOctave) + 1);
        EXPECT_EQ (low.second, lastBinBelow (engine, 1000.0 * quarterOctave));
        const auto high = fadeRange (engine, binOf (engine, 2500.0), engine.halfFftSize);
        EXPECT_EQ (high.first, lastBinBelow (engine, 5000.0 / quarterOctave) + 1);
        EXPECT_EQ (high.second, lastBinBelow (engine, 5000.0 * quarterOctave));
    }
}

TEST (SpectralReducerBands, SelectivitySetsTheNeighbourhood)
{
    struct Case
    {
        float selectivity;
        int bin, start, end;
    };
    const Case cases[] = {
        { 0.0f, 100, 50, 200 }, // one octave each side
        { 1.0f, 100, 87, 115 }, // a fifth of an octave
        { 1.0f, 10, 6, 14 },    // at least four bins each side
        { 0.0f, 2, 0, 6 },      // cut at bin 0
        { 0.0f, 900, 450, 939 } // cut at maxBin
    };
    SpectralReducer engine;
    engine.prepare (48000.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.selectivity << " bin " << c.bin);
        ReducerParams p;
        p.selectivity = c.selectivity;
        engine.updateBandTables (p);
        EXPECT_EQ (engine.windowStart[(size_t) c.bin], c.start);
        EXPECT_EQ (engine.windowEnd[(size_t) c.bin], c.end);
    }
}

TEST (SpectralReducerBands, NonFiniteParametersAreTakenAsDefaults)
{
    SpectralReducer engine;
    engine.prepare (48000.0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    engine.params.depth = 1.0f;
    engine.params.selectivity = nan;
    engine.params.lowHz = nan;
    engine.params.highHz = std::numeric_limits<float>::infinity();
    engine.params.mix = nan;
    engine.params.link = nan;
    engine.params.sharpness = nan;
    engine.params.attackMs = nan;

    Channels audio { makeNoise (16000, 0.01f, 11), makeNoise (16000, 0.01f, 12) };
    addSine (audio[0], 1000.0, 0.5f, 48000.0);
    runBlocks (engine, audio, 512);

    const ReducerParams defaults;
    EXPECT_EQ (engine.cachedSelectivity, defaults.selectivity);
    EXPECT_EQ (engine.cachedLowHz, defaults.lowHz);
    EXPECT_EQ (engine.cachedHighHz, defaults.highHz);
    for (const auto& channel : audio)
        for (float x : channel)
            ASSERT_TRUE (std::isfinite (x));
    // Mix and link at their defaults (1): the right channel takes the left's reduction.
    const int bin = binOf (engine, 1000.0);
    EXPECT_GT (engine.channels[1].smoothedReduction[(size_t) bin], 3.0f);
}

TEST_F (DetectorFixture, SilenceClearsThePowerAndReducesNothing)
{
    std::fill (engine.channels[0].smoothedPower.begin(), engine.channels[0].smoothedPower.end(), 1.0f);
    const auto& target = detect();
    for (int k = 0; k <= engine.maxBin; ++k)
    {
        ASSERT_EQ (engine.channels[0].smoothedPower[(size_t) k], 0.0f) << k;
        ASSERT_EQ (target[(size_t) k], 0.0f) << k;
    }
}

TEST_F (DetectorFixture, PeakIsReducedUpToTheDepthsMaximum)
{
    struct Case
    {
        float depth, excessDb;
    };
    const int peak = 300;
    for (const Case c :
         { Case { 0.0f, 60.0f }, Case { 0.25f, 60.0f }, Case { 1.0f, 12.0f }, Case { 1.0f, 80.0f } })
    {
        SCOPED_TRACE (testing::Message() << "depth " << c.depth << " excess " << c.excessDb);
        p.depth = c.depth;
        setLevels (0, engine.maxBin, -60.0f);
        setLevel (peak, -60.0f + c.excessDb);
        const auto& target = detect();

        const float maximum = 24.0f * c.depth;
        EXPECT_LE (largestIn (target, 0, engine.maxBin), maximum + 1e-4f);
        if (c.depth > 0.0f)
        {
            EXPECT_GT (target[(size_t) peak], std::min (0.5f * maximum, 3.0f));
        }
        // Far from the peak the flat background is left alone.
        EXPECT_EQ (largestIn (target, 0, peak - 20), 0.0f);
        EXPECT_EQ (largestIn (target, peak + 20, engine.maxBin), 0.0f);
    }
    // A large excess saturates close to the maximum.
    EXPECT_GT (engine.channels[0].targetReduction[(size_t) peak], 0.9f * 24.0f);
}

TEST_F (DetectorFixture, BinsAtTheBackgroundAreNotReduced)
{
    setLevels (0, engine.maxBin, -40.0f);
    EXPECT_EQ (largestIn (detect(), 0, engine.maxBin), 0.0f);
}

// On a steep step the bins on the loud side are measured against the loud side, not against a
// mean pulled down by the quiet side.
TEST_F (DetectorFixture, SteepSlopeAloneIsNotReduced)
{
    setLevels (0, 399, -80.0f);
    setLevels (400, engine.maxBin, -20.0f);
    const auto& target = detect();
    // Where the two half-neighbourhoods differ by 18 dB or more.
    EXPECT_EQ (largestIn (target, 0, 470), 0.0f);
    // Further up the blend towards the plain mean leaves at most a trace inside the knee.
    EXPECT_LT (largestIn (target, 0, engine.maxBin), 1.0f);
}

TEST_F (DetectorFixture, SharpnessSetsHowFarAReductionSpreads)
{
    auto reducedWidth = [this] (float sharpness, int peak)
    {
        p.sharpness = sharpness;
        setLevels (0, engine.maxBin, -60.0f);
        setLevel (peak, 0.0f);
        const auto& target = detect();
        int count = 0;
        for (int k = 0; k <= engine.maxBin; ++k)
            count += target[(size_t) k] > 1.0f ? 1 : 0;
        return count;
    };
    const int sharp = reducedWidth (1.0f, 300);
    const int broad = reducedWidth (0.0f, 300);
    EXPECT_GE (broad, sharp + 16); // spread by eight bins on each side
    // Near bin 0 the spreading is limited to 0.35 k bins.
    EXPECT_LT (reducedWidth (0.0f, 6), broad);
}
