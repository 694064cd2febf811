/*
 * Runs noise with a strong 1500 Hz sine through SpectralReducer and checks which channel is
 * reduced, by how much, and what the display reports. FrameFixture prepares an engine at 48 kHz
 * with full depth, and resonantPair supplies repeatable audio that runBlocks streams through it.
 * Results are judged in two ways: from the smoothed reductions the engine still holds after its
 * last frame, and from the audio itself, with the output lined up against the input by latencyOf.
 * Where a test loops over settings, it prepares an engine again first, so history from one pass
 * cannot colour the next.
 */
#include "support/AllocationGuard.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace
{
constexpr double rate = 48000.0;
// With an fftSize of 2048 the bins are 23.4375 Hz apart, so 1500 Hz falls exactly on the centre of
// bin 64.
constexpr double resonanceHz = 1500.0;
constexpr int numSamples = 48000;
// The last 8192 of 48000 output samples start at 39808, about 0.83 s in, when attack and level
// smoothing have settled. At a latency of 3071 they are compared with input from sample 36737.
constexpr int measureLength = 8192;
// Noise alone leaves traces of reduction at random bins; a resonance takes far more.
constexpr float untouchedDb = 1.5f;

// Broadband noise with a strong steady resonance on the chosen channels.
Channels resonantPair (bool left, bool right, float noise = 0.02f)
{
    // The fixed seeds make repeated calls return identical noise, while the two channels differ
    // from each other. Tests rely on this when they build a matching input and key in separate
    // calls.
    Channels audio { makeNoise (numSamples, noise, 21), makeNoise (numSamples, noise, 22) };
    if (left)
        addSine (audio[0], resonanceHz, 0.5f, rate);
    if (right)
        addSine (audio[1], resonanceHz, 0.5f, rate);
    return audio;
}

int resonanceBin (const SpectralReducer& engine)
{
    return (int) std::lround (resonanceHz / (engine.sampleRate / engine.fftSize));
}

// Tests that prepare again set the params they need afterwards, so none of them depends on whether
// prepare keeps earlier settings.
struct FrameFixture : ::testing::Test
{
    SpectralReducer engine;

    void SetUp() override
    {
        engine.prepare (rate);
        engine.params.depth = 1.0f;
    }

    // Reads the reduction in dB left by the latest frame, before mix is applied. In Mid / Side
    // channel 0 is the mid and channel 1 the side.
    float reductionAtResonance (int channel) const
    {
        return engine.channels[(size_t) channel].smoothedReduction[(size_t) resonanceBin (engine)];
    }
};
} // namespace

TEST_F (FrameFixture, ResonanceIsReducedAndItsSurroundingsAreNot)
{
    for (float depth : { 0.5f, 1.0f })
    {
        SCOPED_TRACE (depth);
        engine.prepare (rate);
        engine.params.depth = depth;
        const Channels input = resonantPair (true, true);
        Channels output = input;
        runBlocks (engine, output, 480);

        const int latency = latencyOf (engine);
        for (int c = 0; c < 2; ++c)
        {
            const auto& in = input[(size_t) c];
            const auto& out = output[(size_t) c];
            const double reduction = reductionDbAt (in, out, resonanceHz, rate, latency, measureLength);
            // At depth 1 the sine must drop by more than 6 dB and by no more than 24.5 dB; at
            // depth 0.5 the limits are 3 and 12.5 dB.
            EXPECT_GT (reduction, 0.25 * 24.0 * depth);
            EXPECT_LE (reduction, 24.0 * depth + 0.5);
            for (double far : { 300.0, 5000.0, 9000.0 })
                EXPECT_NEAR (reductionDbAt (in, out, far, rate, latency, measureLength), 0.0, 1.0) << far;
        }
        EXPECT_NEAR (engine.maxDisplayReductionDb,
                     std::max (reductionAtResonance (0), reductionAtResonance (1)),
                     1.0f);
    }
}

// Transparent settings give the input back, delayed, with every mode and key combination.
TEST_F (FrameFixture, MixZeroAndDepthZeroAreTransparent)
{
    struct Case
    {
        float mix, depth;
        bool midSide, sidechain;
    };
    const Case cases[] = {
        { 0.0f, 1.0f, false, false }, { 0.0f, 1.0f, true, true },  { 1.0f, 0.0f, false, false },
        { 1.0f, 0.0f, true, false },  { 1.0f, 0.0f, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mix " << c.mix << " depth " << c.depth << " ms " << c.midSide
                                         << " sc " << c.sidechain);
        engine.prepare (rate);
        engine.params.mix = c.mix;
        engine.params.depth = c.depth;
        engine.params.midSide = c.midSide;
        engine.params.sidechain = c.sidechain;

        const Channels input = resonantPair (true, false);
        Channels output = input;
        const Channels key = resonantPair (false, true);
        // Blocks of 333 samples do not line up with the hop of 512, so frames complete in the
        // middle of a block. The first 3071 outputs are compared with zero, which would also
        // expose audio left from the previous case.
        runBlocks (engine, output, 333, &key);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (maxDelayedError (input[(size_t) ch], output[(size_t) ch], latencyOf (engine)), 1e-6f);
        EXPECT_EQ (engine.maxDisplayReductionDb, 0.0f);
    }
}

TEST_F (FrameFixture, GainFollowsReductionAndMix)
{
    struct Case
    {
        float reductionDb, mix, gain;
    };
    // A reduction of 6 dB gives a gain of 0.5012, or 0.7506 at half mix. The 1e-5 dB case expects
    // the engine to skip tiny reductions: computing the gain would give about 1 - 1.15e-6, outside
    // the 1e-6 tolerance.
    const Case cases[] = {
        { 6.0f, 1.0f, std::pow (10.0f, -6.0f / 20.0f) },
        { 6.0f, 0.5f, 0.5f * std::pow (10.0f, -6.0f / 20.0f) + 0.5f },
        { 24.0f, 0.0f, 1.0f },
        { 1e-5f, 1.0f, 1.0f },
    };
    const int bin = 200;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.reductionDb << " dB, mix " << c.mix);
        // Writing the smoothed reduction directly bypasses detection and smoothing, so the gain
        // calculation is tested alone. Bin 199 has no reduction after prepare and must stay at
        // exactly 1.
        engine.channels[0].smoothedReduction[(size_t) bin] = c.reductionDb;
        engine.applyReduction (1, false, c.mix);
        EXPECT_NEAR (engine.binGains[0][(size_t) bin], c.gain, 1e-6f);
        EXPECT_EQ (engine.binGains[0][(size_t) bin - 1], 1.0f);
    }
    for (int k = engine.maxBin + 1; k <= engine.halfFftSize; ++k)
        ASSERT_EQ (engine.binGains[0][(size_t) k], 1.0f) << k;
}

TEST_F (FrameFixture, LinkSharesTheLargerReduction)
{
    for (float link : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (link);
        engine.prepare (rate);
        engine.params.depth = 1.0f;
        engine.params.link = link;
        Channels audio = resonantPair (true, false);
        runBlocks (engine, audio, 512);

        const float left = reductionAtResonance (0);
        EXPECT_GT (left, 6.0f);
        // Both channels start from the same state, so with full link they follow the same target
        // and end equal. Without link the right channel holds noise alone and stays under
        // untouchedDb.
        if (link == 1.0f)
        {
            EXPECT_FLOAT_EQ (reductionAtResonance (1), left);
        }
        else
        {
            EXPECT_LT (reductionAtResonance (1), untouchedDb);
        }
    }
}

// The display shows each band's larger reduction of the two channels, scaled by the mix.
TEST_F (FrameFixture, DisplayShowsTheLargerChannelTimesMix)
{
    engine.params.link = 0.0f;
    engine.params.mix = 0.5f;
    Channels audio = resonantPair (false, true);
    runBlocks (engine, audio, 512);

    const float right = largestIn (engine.channels[1].smoothedReduction, 0, engine.maxBin);
    ASSERT_GT (right, 6.0f);
    EXPECT_LT (largestIn (engine.channels[0].smoothedReduction, 0, engine.maxBin), untouchedDb);

    float shown = 0.0f;
    for (const auto& band : engine.displayReductionDb)
        shown = std::max (shown, band.load());
    // The 5 percent margin allows for the display showing bands rather than single bins. The
    // overall maximum, by contrast, must equal the largest band exactly.
    EXPECT_NEAR (shown, 0.5f * right, 0.05f * right);
    EXPECT_EQ (engine.maxDisplayReductionDb, shown);
}

TEST_F (FrameFixture, MonoInputIsReducedWithoutLink)
{
    // Full link has no second channel to take a reduction from here. At half mix the gain cannot
    // fall below 0.5, about 6 dB, which is why the audio check asks for just 1 dB.
    engine.params.link = 1.0f;
    engine.params.mix = 0.5f;
    const Channels input = resonantPair (true, false);
    Channels mono { input[0] };
    runBlocks (engine, mono, 512);

    EXPECT_GT (reductionDbAt (input[0], mono[0], resonanceHz, rate, latencyOf (engine), measureLength), 1.0);
    const float reduction = largestIn (engine.channels[0].smoothedReduction, 0, engine.maxBin);
    EXPECT_NEAR (engine.maxDisplayReductionDb, 0.5f * reduction, 0.05f * reduction);
}

// Identical channels: in Mid / Side the side is silent and both outputs come out identical; in
// left/right both equal the mono result within rounding.
TEST_F (FrameFixture, IdenticalChannelsComeOutAlike)
{
    const Channels pair = resonantPair (true, false);
    Channels mono { pair[0] };
    runBlocks (engine, mono, 512);

    for (bool midSide : { false, true })
    {
        SCOPED_TRACE (midSide);
        // The link setting is left alone because it cannot matter: equal channels have equal
        // targets, and a silent side has nothing to reduce. The mono and stereo outputs share the
        // same latency, so they are compared with a delay of 0.
        SpectralReducer stereo;
        stereo.prepare (rate);
        stereo.params.depth = 1.0f;
        stereo.params.midSide = midSide;
        Channels both { pair[0], pair[0] };
        runBlocks (stereo, both, 512);

        if (midSide)
        {
            EXPECT_EQ (both[0], both[1]);
        }
        EXPECT_LT (maxDelayedError (mono[0], both[0], 0), 1e-5f);
        EXPECT_LT (maxDelayedError (mono[0], both[1], 0), 1e-5f);
    }
}

// Mid / Side: a resonance on the side only (left and right in opposite phase) is reduced on
// the side and leaves the mid alone.
TEST_F (FrameFixture, MidSideReducesWhereTheResonanceIs)
{
    engine.params.midSide = true;
    engine.params.link = 0.0f;
    Channels audio { makeNoise (numSamples, 0.02f, 31), makeNoise (numSamples, 0.02f, 32) };
    std::vector<float> side ((size_t) numSamples, 0.0f);
    addSine (side, resonanceHz, 0.5f, rate);
    for (size_t i = 0; i < side.size(); ++i)
    {
        // Adding the sine to the left and subtracting it from the right cancels it in (left +
        // right) / 2 and leaves it whole in (left - right) / 2. Both outputs are rebuilt from the
        // side, so both must lose it.
        audio[0][i] += side[i];
        audio[1][i] -= side[i];
    }
    const Channels input = audio;
    runBlocks (engine, audio, 512);

    EXPECT_LT (reductionAtResonance (0), untouchedDb);
    EXPECT_GT (reductionAtResonance (1), 6.0f);
    for (int c = 0; c < 2; ++c)
        EXPECT_GT (
            reductionDbAt (
                input[(size_t) c], audio[(size_t) c], resonanceHz, rate, latencyOf (engine), measureLength),
            6.0);
}

// The key decides where to reduce; the input is what gets reduced.
TEST_F (FrameFixture, KeyDrivesTheDetection)
{
    engine.params.sidechain = true;
    const Channels input = resonantPair (false, false);
    Channels audio = input;
    Channels key { resonantPair (true, false)[0] }; // mono key with the resonance
    runBlocks (engine, audio, 512, &key);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_GT (reductionAtResonance (c), 6.0f);
        EXPECT_GT (
            reductionDbAt (
                input[(size_t) c], audio[(size_t) c], resonanceHz, rate, latencyOf (engine), measureLength),
            3.0);
    }

    // A resonant input under a silent key is left alone.
    engine.reset();
    // The sidechain setting has to survive the reset while audio and reductions are cleared. If
    // detection went back to the input, these sines would be reduced and the comparison would
    // fail.
    Channels resonant = resonantPair (true, true);
    const Channels resonantInput = resonant;
    Channels silentKey { std::vector<float> ((size_t) numSamples, 0.0f) };
    runBlocks (engine, resonant, 512, &silentKey);
    for (int c = 0; c < 2; ++c)
        EXPECT_LT (maxDelayedError (resonantInput[(size_t) c], resonant[(size_t) c], latencyOf (engine)),
                   1e-6f);
}

TEST_F (FrameFixture, KeyInMidSideDrivesMidAndSide)
{
    engine.params.sidechain = true;
    engine.params.midSide = true;
    engine.params.link = 0.0f;
    Channels audio = resonantPair (false, false);
    // Key resonance in opposite phase: all side, no mid.
    Channels key = resonantPair (false, false, 0.0f);
    // With no noise in the key, the two sines are exact negatives and the mid of the key is
    // exactly zero. The reduction on the side can then come from nothing but the key.
    addSine (key[0], resonanceHz, 0.5f, rate);
    addSine (key[1], resonanceHz, -0.5f, rate);
    runBlocks (engine, audio, 512, &key);

    EXPECT_LT (reductionAtResonance (0), untouchedDb);
    EXPECT_GT (reductionAtResonance (1), 6.0f);
}

// Once the input falls silent the target is 0 and each frame keeps releaseCoef of the smoothed
// reduction: exp (-hop / (rate * release)), with release times below 0.1 ms taken as 0.1 ms.
TEST_F (FrameFixture, ReductionReleasesWithItsTimeConstant)
{
    struct Case
    {
        float releaseMs, coefficient;
    };
    // A hop of 512 samples is 10.67 ms, so 120 ms gives exp (-0.0889) = 0.9149 and 1000 ms gives
    // 0.9894. A release of 0 becomes exp (-106.7), which is 0 at this tolerance.
    for (const Case c : { Case { 120.0f, 0.9149f }, Case { 1000.0f, 0.9894f }, Case { 0.0f, 0.0f } })
    {
        SCOPED_TRACE (c.releaseMs);
        engine.prepare (rate);
        engine.params.depth = 1.0f;
        engine.params.releaseMs = c.releaseMs;
        Channels audio = resonantPair (true, true);
        runBlocks (engine, audio, 512);

        // A full frame of silence first, then one hop at a time.
        Channels silence (2, std::vector<float> ((size_t) engine.fftSize, 0.0f));
        runBlocks (engine, silence, engine.fftSize);
        // The 48000 input samples end 384 samples after a hop boundary, so the last frame finished
        // here still begins with 384 samples of sound. That keeps the value above zero even with
        // no release time. The next hop completes a wholly silent frame, and the ratio measures
        // one release step.
        const float before = reductionAtResonance (0);
        ASSERT_GT (before, 1e-3f);
        Channels hop (2, std::vector<float> ((size_t) engine.hopSize, 0.0f));
        runBlocks (engine, hop, engine.hopSize);
        EXPECT_NEAR (reductionAtResonance (0) / before, c.coefficient, 1e-4f);
    }
}

TEST_F (FrameFixture, ProcessAllocatesNothingOncePrepared)
{
    struct Case
    {
        int channels;
        bool midSide, sidechain;
        float mix;
    };
    const Case cases[] = { { 2, false, false, 1.0f },
                           { 2, true, true, 1.0f },
                           { 1, false, true, 1.0f },
                           { 2, false, false, 0.0f } };
    for (const auto& c : cases)
    {
        engine.prepare (rate);
        engine.params.depth = 1.0f;
        engine.params.midSide = c.midSide;
        engine.params.sidechain = c.sidechain;
        engine.params.mix = c.mix;
        Channels audio = resonantPair (true, true);
        audio.resize ((size_t) c.channels);
        const Channels key = resonantPair (true, false);
        auto out = pointersTo (audio);
        std::vector<const float*> keys { key[0].data(), key[1].data() };

        // The vectors and pointers are built before this point, and process is called directly
        // because runBlocks creates vectors of its own. The 24 blocks of 500 samples cover 23
        // complete hops.
        plovis::test::AllocationGuard guard;
        engine.reset();
        for (int start = 0; start + 500 <= numSamples / 4; start += 500)
        {
            for (int ch = 0; ch < c.channels; ++ch)
                out[(size_t) ch] = audio[(size_t) ch].data() + start;
            engine.process (out.data(), c.channels, 500, keys.data(), 2);
        }
        // Counting ends before the expectations, since the test framework may allocate while it
        // builds messages.
        guard.disarm();
        EXPECT_EQ (guard.allocations(), 0u) << c.channels << c.midSide << c.sidechain << c.mix;
        // At mix 0 the displayed reduction is 0, so it cannot show that the filter ran.
        if (c.mix > 0.0f)
        {
            EXPECT_GT (engine.maxDisplayReductionDb, 6.0f); // the filter path ran
        }
    }
}
