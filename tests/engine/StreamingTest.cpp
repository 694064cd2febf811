/*
 * Checks SpectralReducer through its public methods, fields and rings. The setup tests call
 * prepare and read the sizes, scales and display bands it derives from the sample rate. The
 * streaming tests then run audio through the engine in place and compare the result with a saved
 * input, another engine's output or the engine's own state. prepare has to come before processing,
 * since fftSize is 0 until then. Each test builds its own engines, so no state passes between
 * tests.
 */
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ostrel;
using namespace ostrel::test;

namespace
{
struct RateCase
{
    double sampleRate;
    int fftSize;
    // The expected values fit 22000 * fftSize / sampleRate, rounded up and capped at fftSize / 2.
    // At 50000 Hz, 901.12 becomes 902; at 22050 Hz, 2043.4 is cut to 1024.
    int maxBin;
};

// One resonance far above a quiet broadband background, on both channels.
Channels resonantStereo (double sampleRate, int numSamples)
{
    Channels audio { makeNoise (numSamples, 0.01f, 1), makeNoise (numSamples, 0.01f, 2) };
    for (auto& channel : audio)
        addSine (channel, 1000.0, 0.5f, sampleRate);
    return audio;
}

// What an impulse at index 0 comes back as after a forward and an inverse transform.
float impulseRoundTrip (int order)
{
    plovis::Fft fft (order);
    plovis::ComplexBuffer signal ((size_t) fft.getSize()), spectrum ((size_t) fft.getSize());
    signal[0] = 1.0f;
    fft.perform (signal.data(), spectrum.data(), false);
    // The inverse writes back over signal, so signal[0] is the gain of the pair. The impulse's
    // spectrum is 1 in every bin, and index 0 of the inverse sums them all: an unscaled 2048-point
    // pair returns 2048, a normalised one 1.
    fft.perform (spectrum.data(), signal.data(), true);
    return signal[0].real();
}
} // namespace

TEST (SpectralReducerSetup, SizesFollowTheSampleRate)
{
    const RateCase cases[] = {
        { 22050.0, 2048, 1024 }, { 32000.0, 2048, 1024 },  { 44100.0, 2048, 1022 }, { 48000.0, 2048, 939 },
        { 50000.0, 2048, 902 },  { 50001.0, 4096, 1803 },  { 88200.0, 4096, 1022 }, { 96000.0, 4096, 939 },
        { 100000.0, 4096, 902 }, { 100001.0, 8192, 1803 }, { 192000.0, 8192, 939 },
    };

    // One engine takes every rate in turn, so a size left over from the previous prepare would
    // fail the next row.
    SpectralReducer engine;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        engine.prepare (c.sampleRate);
        EXPECT_EQ (engine.fftSize, c.fftSize);
        EXPECT_EQ (engine.halfFftSize, c.fftSize / 2);
        EXPECT_EQ (engine.hopSize, c.fftSize / 4);
        EXPECT_EQ (engine.maxBin, c.maxBin);
        // Both transform pairs are normalised whatever the FFT library's convention (FFTW leaves
        // the inverse unscaled, JUCE's own transform divides by the size).
        EXPECT_FLOAT_EQ (engine.kernelNorm * impulseRoundTrip (engine.fftOrder), 1.0f);
        // The overlap-add transform is one order higher, twice the size, and its scale also
        // carries a factor of one half. If an unscaled 4096-point pair returns 4096, olaScale must
        // be 0.5 / 4096.
        EXPECT_FLOAT_EQ (engine.olaScale * impulseRoundTrip (engine.fftOrder + 1), 0.5f);
    }
}

TEST (SpectralReducerSetup, UnusableSampleRateIsPreparedAsACommonOne)
{
    SpectralReducer engine;
    // NaN fails every ordered comparison, so a check for rate <= 0 alone would let it through.
    for (double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        engine.prepare (rate);
        EXPECT_EQ (engine.sampleRate, 44100.0);
        EXPECT_EQ (engine.maxBin, 1022);
    }
}

TEST (SpectralReducerSetup, DisplayBandsCoverTwentyHertzToTwentyKilohertz)
{
    SpectralReducer engine;
    engine.prepare (44100.0);

    // A bin is 44100 / 2048 = 21.53 Hz wide, which puts 20 Hz at bin 0.93. The lowest band is
    // narrower than a bin, so it lies between bins 0 and 1 and keeps its position there as a
    // fraction.
    EXPECT_EQ (engine.displayBandStart[0], 0);
    EXPECT_EQ (engine.displayBandEnd[0], 2);
    EXPECT_NEAR (engine.displayBandFrac[0], 0.935f, 0.001f);

    EXPECT_EQ (engine.displayBandStart[511], 917);
    EXPECT_EQ (engine.displayBandEnd[511], 929);
    // The top band spans several bins, with 20 kHz at bin 928.8, and holds -1 in place of a
    // fraction.
    EXPECT_EQ (engine.displayBandFrac[511], -1.0f);

    // Equal starts pass, because neighbouring bands narrower than a bin can share their first one.
    for (int j = 1; j < SpectralReducer::numDisplayBands; ++j)
        EXPECT_GE (engine.displayBandStart[(size_t) j], engine.displayBandStart[(size_t) j - 1]) << j;
}

TEST (SpectralReducerStreaming, ImpulseComesBackUnchangedAfterTheLatency)
{
    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        SpectralReducer engine;
        engine.prepare (rate);
        engine.params.depth = 0.0f;

        const int latency = latencyOf (engine);
        // 777 is a multiple of neither the 301-sample block nor any hop used here (512, 1024,
        // 2048), so the impulse lands inside both.
        const int impulseAt = 777;
        // The four extra transform lengths after the delayed impulse would reveal a late echo or
        // residue.
        Channels audio (2, std::vector<float> ((size_t) (impulseAt + latency + 4 * engine.fftSize), 0.0f));
        audio[0][impulseAt] = 1.0f;
        // A different level and sign on each channel exposes a swap or leakage between them.
        audio[1][impulseAt] = -0.5f;
        const Channels input = audio;

        runBlocks (engine, audio, 301);

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < impulseAt + latency; ++i)
                ASSERT_EQ (audio[(size_t) c][(size_t) i], 0.0f) << "channel " << c << " sample " << i;
            EXPECT_LT (maxDelayedError (input[(size_t) c], audio[(size_t) c], latency), 1e-6f);
        }
    }
}

TEST (SpectralReducerStreaming, BlockSizesDoNotChangeTheOutput)
{
    const int numSamples = 20000;
    const Channels input = resonantStereo (48000.0, numSamples);

    auto render = [&] (int blockSize)
    {
        SpectralReducer engine;
        engine.prepare (48000.0);
        engine.params.depth = 1.0f;
        Channels audio = input;
        runBlocks (engine, audio, blockSize);
        return audio;
    };

    const Channels reference = render (numSamples);
    // At 48 kHz the hop is 512 samples. These blocks are shorter than it, equal to it, or span
    // eight hops plus 3 samples, and the outputs must match without tolerance.
    for (int blockSize : { 1, 37, 512, 4099 })
        EXPECT_EQ (render (blockSize), reference) << blockSize;
}

TEST (SpectralReducerStreaming, NonFiniteInputAndKeyNeverReachTheOutput)
{
    const double rate = 48000.0;
    const int numSamples = 24000;
    SpectralReducer engine;
    engine.prepare (rate);
    engine.params.depth = 1.0f;
    engine.params.sidechain = true;

    Channels audio = resonantStereo (rate, numSamples);
    // The key is copied before the bad values go in, so it gets only its own.
    Channels key { audio[0] };
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    // 997 is odd and leaves 1 when divided by 3, so the steps alternate channels and cycle through
    // the three bad values. The last step is 23928, which keeps i + 5 inside the 24000 samples.
    for (int i = 0; i < numSamples; i += 997)
    {
        audio[(size_t) (i % 2)][(size_t) i] = bad[i % 3];
        key[0][(size_t) i + 5] = bad[(i + 1) % 3];
    }

    runBlocks (engine, audio, 512, &key);

    for (const auto& channel : audio)
        for (float x : channel)
            ASSERT_TRUE (std::isfinite (x));
    EXPECT_GT (engine.maxDisplayReductionDb, 1.0f); // the reduction really ran
}

TEST (SpectralReducerStreaming, MonoKeyFeedsBothKeyRings)
{
    SpectralReducer engine;
    engine.prepare (44100.0);
    // Silent audio means the noise found in the key rings can only have come from the key.
    Channels audio (2, std::vector<float> (300, 0.0f));
    Channels key { makeNoise (300, 0.5f, 3) };
    runBlocks (engine, audio, 300, &key);

    EXPECT_EQ (engine.channels[0].keyRing, engine.channels[1].keyRing);
    EXPECT_EQ (engine.channels[0].keyRing[299], key[0][299]);
}

TEST (SpectralReducerStreaming, ChannelsBeyondTwoAreLeftAlone)
{
    SpectralReducer engine;
    engine.prepare (48000.0);
    Channels audio = resonantStereo (48000.0, 8192);
    audio.push_back (makeNoise (8192, 0.3f, 4));
    audio.push_back (makeNoise (8192, 0.3f, 5));
    const Channels input = audio;

    runBlocks (engine, audio, 512);

    EXPECT_EQ (audio[2], input[2]);
    EXPECT_EQ (audio[3], input[3]);
    EXPECT_NE (audio[0], input[0]);
}

TEST (SpectralReducerStreaming, UnpreparedOrEmptyCallsLeaveAudioAlone)
{
    Channels audio = resonantStereo (48000.0, 1024);
    const Channels input = audio;
    auto pointers = pointersTo (audio);

    SpectralReducer unprepared;
    unprepared.process (pointers.data(), 2, 1024, nullptr, 0);
    EXPECT_EQ (audio, input);
    // The call must not prepare the engine by itself.
    EXPECT_EQ (unprepared.fftSize, 0);

    SpectralReducer prepared;
    prepared.prepare (48000.0);
    prepared.process (pointers.data(), 0, 1024, nullptr, 0);
    prepared.process (pointers.data(), 2, 0, nullptr, 0);
    prepared.process (nullptr, 2, 1024, nullptr, 0);
    EXPECT_EQ (audio, input);
    // The ignored calls must not advance the ring position either.
    EXPECT_EQ (prepared.inPos, 0);
}

// After reset the engine behaves exactly as a freshly prepared one: nothing of the earlier audio
// is left in the rings or the smoothing. The filter path's rounding spreads over the whole
// convolution buffer, so the samples before the delayed input are zero only until the first
// frame and tiny (not exactly zero) after it, until the zero-phase kernel's pre-ringing, which
// starts N/2 - 1 samples ahead of the delayed input.
TEST (SpectralReducerStreaming, ResetReturnsToSilence)
{
    const double rate = 44100.0;
    SpectralReducer engine;
    engine.prepare (rate);
    engine.params.depth = 1.0f;

    Channels audio = resonantStereo (rate, 10000);
    runBlocks (engine, audio, 512);
    // Without some reduction on display first, the zeros expected after reset would prove nothing.
    ASSERT_GT (engine.maxDisplayReductionDb, 0.0f);

    engine.reset();
    EXPECT_EQ (engine.maxDisplayReductionDb, 0.0f);
    EXPECT_EQ (engine.displayReductionDb[200], 0.0f);

    SpectralReducer fresh;
    fresh.prepare (rate);
    // A new engine starts with default parameters, so the depth has to be carried over for the
    // outputs to match.
    fresh.params = engine.params;

    const int latency = latencyOf (engine);
    Channels after = resonantStereo (rate, latency + 4096);
    Channels expected = after;
    runBlocks (engine, after, 512);
    runBlocks (fresh, expected, 512);
    EXPECT_EQ (after, expected);

    for (const auto& channel : after)
    {
        // With a hop of 512 this covers indices 0 to 510 and leaves out the last sample of the
        // first hop.
        for (int i = 0; i < engine.hopSize - 1; ++i)
            ASSERT_EQ (channel[(size_t) i], 0.0f) << i;
        for (int i = 0; i < latency - (engine.halfFftSize - 1); ++i)
            ASSERT_LT (std::abs (channel[(size_t) i]), 1e-6f) << i;
        // The last sample lies 4095 past the latency, so an engine that returned only silence
        // would fail here.
        EXPECT_NE (channel.back(), 0.0f);
    }
}

TEST (SpectralReducerStreaming, ResetThenSilenceGivesExactSilence)
{
    SpectralReducer engine;
    engine.prepare (48000.0);
    engine.params.depth = 1.0f;
    Channels audio = resonantStereo (48000.0, 12000);
    runBlocks (engine, audio, 512);

    engine.reset();
    Channels silence (2, std::vector<float> (12000, 0.0f));
    runBlocks (engine, silence, 512);
    for (const auto& channel : silence)
        for (float x : channel)
            ASSERT_EQ (x, 0.0f);
}

TEST (SpectralReducerStreaming, PairAnalysisMatchesSingleChannelAnalysis)
{
    SpectralReducer engine;
    engine.prepare (48000.0);
    Channels audio { makeNoise (3000, 0.5f, 6), makeNoise (3000, 0.5f, 7) };
    runBlocks (engine, audio, 3000);

    auto& left = engine.channels[0];
    auto& right = engine.channels[1];
    std::vector<float> singleLeft (left.spectrum.size()), singleRight (right.spectrum.size());
    engine.analysePair (left.inputRing, right.inputRing, left.spectrum, right.spectrum);
    engine.analyseChannel (left.inputRing, singleLeft);
    engine.analyseChannel (right.inputRing, singleRight);

    // fftSize + 2 floats are the real and imaginary parts of fftSize / 2 + 1 bins, 2050 values
    // here. The tolerance allows for the two routes rounding differently.
    for (int i = 0; i < engine.fftSize + 2; ++i)
    {
        ASSERT_NEAR (left.spectrum[(size_t) i], singleLeft[(size_t) i], 1e-3f) << i;
        ASSERT_NEAR (right.spectrum[(size_t) i], singleRight[(size_t) i], 1e-3f) << i;
    }
}
