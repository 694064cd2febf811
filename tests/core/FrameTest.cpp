/*
 * Drives a TestProduct block by block and compares its output with values computed from the
 * absolute sample index, which pins down delays, ramps and crossfades to the sample. Frame sets up
 * the product and a BlockStream that keeps counting across calls to run, so a test can change a
 * setting between two runs and know at which sample it takes effect. Pauses are simulated by
 * advancing the product's clock, and timeline jumps by shifting the play head. Hooks and counters
 * on the product show what reached its DSP.
 */
#include "BlockStream.h"
#include "TestProduct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using plovis::test::BlockStream;
using plovis::test::constantInput;
using plovis::test::FakePlayHead;
using plovis::test::TestProduct;
using plovis::test::testSignal;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int maxBlock = 512;
constexpr int bypassRamp = 1440;   // 30 ms
constexpr int deltaRamp = 960;     // 20 ms
constexpr int delayFade = 480;     // 10 ms
constexpr int declickLength = 336; // 7 ms

/** A test product at 48 kHz with the given latency, bypassed or not from the start. */
struct Frame
{
    explicit Frame (int latency, bool bypassed = false, TestProduct::Options options = { true, false })
        : product (TestProduct::Config { latency, options, 0 })
        , stream (product)
    {
        // Set before prepareToPlay, so that the first sample is already fully wet or fully dry;
        // set afterwards, it would start a 30 ms ramp.
        setBypass (bypassed);
        product.prepareToPlay (sampleRate, maxBlock);
    }

    void setBypass (bool on) { product.getBypassParameter()->setValueNotifyingHost (on ? 1.0f : 0.0f); }

    /** Dry input 1 and processed signal 0: every output sample is then 1 minus the wet share. */
    void showWetShare()
    {
        product.scale = 0.0f;
        stream.input = constantInput (1.0f);
    }

    TestProduct product;
    BlockStream stream;
};

/** The wet share of an output sample under `Frame::showWetShare`. */
float wetShareOf (float output) { return 1.0f - output; }

// The first sample of a ramp has already moved one step: for a length of 1440, sample 0 gives
// 1/1440 and sample 1439 gives exactly 1. Later samples stay at 1.
float linearRamp (int samplesIntoRamp, int rampLength)
{
    return std::min (1.0f, (float) (samplesIntoRamp + 1) / (float) rampLength);
}
} // namespace

TEST (Frame, SteadyOutputIsTheProcessedSignalExactly)
{
    Frame frame (100);
    frame.product.scale = 0.5f;

    // 37 does not divide 6000, so the run ends with a block of 6 samples and block edges fall at
    // odd places in the delay. The first 100 samples are the latency and are not compared.
    const auto out = frame.stream.run (6000, 37);

    for (int n = 100; n < 6000; ++n)
        ASSERT_EQ (out[(size_t) n], 0.5f * testSignal (0, n - 100)) << n;
}

TEST (Frame, BypassedOutputIsTheInputDelayedByTheLatencyExactly)
{
    Frame frame (1000, true);
    frame.product.changeLatency (1000); // the same latency again moves nothing

    // The stream runs on through all four sizes, so only the first pass contains the 1000 silent
    // samples. The last size exceeds the prepared 512: run then hands over all 3000 samples as one
    // block.
    for (const auto block : { 1, 37, 512, 4096 })
    {
        const auto start = frame.stream.position;
        const auto out = frame.stream.run (3000, block);

        for (int i = 0; i < 3000; ++i)
        {
            const auto n = start + i;
            ASSERT_EQ (out[(size_t) i], n < 1000 ? 0.0f : testSignal (0, n - 1000)) << "block " << block;
        }
    }

    EXPECT_EQ (frame.product.calls.processDsp, 0);
    EXPECT_GT (frame.product.calls.processBypassedDsp, 0);
}

TEST (Frame, LatencyChangeWhileTheDryIsAudibleCrossfadesAndQueues)
{
    Frame frame (1000, true);
    frame.stream.run (4000, 256);

    const auto start = frame.stream.position;
    // Timeline from here: the delay fades from 1000 to 1500 over samples 0 to 479, then from 1500
    // to 2000 over samples 480 to 959. The second request comes at sample 100 and must not disturb
    // the first fade, so sample 480 is purely the 1500 delay and everything from 960 on purely the
    // 2000 delay.
    frame.product.changeLatency (1500);
    auto out = frame.stream.run (100, 100);
    frame.product.changeLatency (2000); // arrives during the first crossfade: queued
    const auto rest = frame.stream.run (3000, 128);
    out.insert (out.end(), rest.begin(), rest.end());

    EXPECT_EQ (out[0], testSignal (0, start - 1000)) << "the crossfade starts at the old delay";
    EXPECT_NE (out[delayFade / 2], testSignal (0, start + delayFade / 2 - 1000));
    EXPECT_EQ (out[delayFade], testSignal (0, start + delayFade - 1500))
        << "the queued crossfade starts where the first one ended";

    for (int i = 2 * delayFade; i < (int) out.size(); ++i)
        ASSERT_EQ (out[(size_t) i], testSignal (0, start + i - 2000)) << i;
}

TEST (Frame, BypassedDryPathFollowsTheProductsLatencyHint)
{
    // Bypassed, the product's DSP does not run to report its latency, so its hint places the dry
    // path: at once when the mix snaps (after prepare), with a crossfade while running.
    Frame frame (1000, true);
    frame.product.latencyHint = 2000;
    // Preparing again makes the mix snap, so the 2000-sample delay applies from sample 0 without a
    // crossfade from 1000.
    frame.product.prepareToPlay (sampleRate, maxBlock);

    auto out = frame.stream.run (3000, 256);
    for (int n = 0; n < 3000; ++n)
        ASSERT_EQ (out[(size_t) n], n < 2000 ? 0.0f : testSignal (0, n - 2000)) << n;

    frame.product.latencyHint = 1500;
    const auto start = frame.stream.position;
    out = frame.stream.run (2000, 256);

    // The hint is read after the block's dry signal is made, so the crossfade starts a block later.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (out[(size_t) i], testSignal (0, start + i - 2000)) << i;
    // One block of 256 at the old delay plus a fade of 480: from sample 736 on the output is
    // purely the new delay.
    for (int i = 256 + delayFade; i < 2000; ++i)
        ASSERT_EQ (out[(size_t) i], testSignal (0, start + i - 1500)) << i;
}

TEST (Frame, LatencyBeyondTheDryPathLimitIsReportedButTheDryPathStopsThere)
{
    Frame frame (0, true);
    frame.product.changeLatency (70000);

    EXPECT_EQ (frame.product.getLatencySamples(), 70000);

    // Input sample 0 comes back at 65536, and one more crossfade length is skipped. The run must
    // be longer than 66016 samples, or the loop below would compare nothing.
    const auto out = frame.stream.run (70000, 4096);

    for (int n = 65536 + delayFade; n < 70000; ++n)
        ASSERT_EQ (out[(size_t) n], testSignal (0, n - 65536)) << n;
}

TEST (Frame, BypassCrossfadesToDryOver30msAndThenSkipsTheProduct)
{
    Frame frame (0);
    frame.showWetShare();
    EXPECT_EQ (frame.stream.run (1000, 100).back(), 0.0f);

    frame.setBypass (true);
    const auto out = frame.stream.run (2000, 64);

    // The wet share begins to fall with the first sample after the switch, to 1439/1440, and
    // reaches 0 at sample 1439.
    for (int k = 0; k < 2000; ++k)
        ASSERT_NEAR (wetShareOf (out[(size_t) k]), 1.0f - linearRamp (k, bypassRamp), 1.0e-4f) << k;

    EXPECT_EQ (out.back(), 1.0f);

    // Counted after the full 2000 samples, as the product has to keep running while its signal is
    // still fading out.
    const auto callsAfterRamp = frame.product.calls.processDsp;
    juce::AudioBuffer<float> seenByBypassHook;
    // A copy is taken because the stream reuses its buffer for later blocks.
    frame.product.onBypassed = [&] (juce::AudioBuffer<float>& main) { seenByBypassHook.makeCopyOf (main); };
    frame.stream.run (512, 512);

    EXPECT_EQ (frame.product.calls.processDsp, callsAfterRamp);
    EXPECT_EQ (seenByBypassHook.getSample (1, 100), 1.0f) << "the hook sees the delayed dry signal";
}

TEST (Frame, UnbypassHoldsTheDryForTheLatencyThenRampsIn)
{
    Frame frame (1000, true);
    frame.showWetShare();
    frame.stream.run (5000, 256);

    frame.setBypass (false);
    const auto out = frame.stream.run (4000, 256);

    // With a latency of 1000 the restarted product has no valid output for the first 1000 samples.
    // Ramping in at once would fade to silence, so the dry stays at full level until then.
    for (int k = 0; k < 1000; ++k)
        ASSERT_EQ (out[(size_t) k], 1.0f) << k;

    for (int k = 0; k < 3000; ++k)
        ASSERT_NEAR (wetShareOf (out[(size_t) (1000 + k)]), linearRamp (k, bypassRamp), 1.0e-5f) << k;
}

TEST (Frame, ProductSeesTheFirstBlockAfterUnbypass)
{
    Frame frame (0, true);
    frame.stream.run (1024, 256);
    frame.setBypass (false);

    frame.stream.run (256, 256);
    EXPECT_TRUE (frame.product.sawFirstBlockAfterReset);

    // The flag must be up for one block only; a product that saw it again would restart its state
    // twice.
    frame.stream.run (256, 256);
    EXPECT_FALSE (frame.product.sawFirstBlockAfterReset);
}

TEST (Frame, DeltaNullsAProcessedSignalEqualToTheDry)
{
    // Processed equals dry here (0 dB, same latency), and bypassed the output is the dry itself:
    // either way Delta must cancel to exact silence once its ramp has run.
    for (const auto bypassed : { false, true })
    {
        Frame frame (300, bypassed);
        frame.stream.run (2000, 256);

        frame.product.delta = true;
        const auto out = frame.stream.run (4000, 128);

        // The sum of both ramps, 2400 samples, is a generous bound that holds in both cases.
        // Equality with 0 is exact, so a dry path one sample off or a gain slightly away from 1
        // would fail.
        for (int k = deltaRamp + bypassRamp; k < 4000; ++k)
            ASSERT_EQ (out[(size_t) k], 0.0f) << "bypassed " << bypassed << " at " << k;

        // At sample 240 of 960 part of the signal must still be heard; silence here would mean
        // that Delta switched abruptly.
        EXPECT_NE (out[deltaRamp / 4], 0.0f) << "Delta ramps in";
        // Bypassed, the product's DSP is not called and so cannot see the Delta state.
        EXPECT_EQ (frame.product.sawDelta, ! bypassed);
    }
}

TEST (Frame, ResetDuringPlaybackStartsAtTheLastOutputAndGlidesOver7ms)
{
    struct Case
    {
        std::uint32_t pauseMs;
        bool declicked;
    };

    // The limit lies at 100 ms since the last block: 99 still counts as running audio and needs
    // the glide, while 100 counts as stopped and starts straight from the restarted product.
    for (const auto c : { Case { 0, true }, Case { 99, true }, Case { 100, false }, Case { 250, false } })
    {
        Frame frame (100);
        frame.stream.input = constantInput (1.0f);
        frame.stream.run (2000, 256);
        // Taken after the warm-up, so that resets made while preparing do not count.
        const auto resetsBefore = frame.product.calls.resetDsp;

        frame.product.advanceClock (c.pauseMs);
        frame.product.reset();
        frame.product.reset();
        // One block only, because the flag describes the first block after the reset and later
        // blocks clear it.
        auto out = frame.stream.run (64, 64);
        EXPECT_EQ (frame.product.sawResetWhileRunning, c.declicked) << c.pauseMs;
        const auto rest = frame.stream.run (1000 - 64, 64);
        out.insert (out.end(), rest.begin(), rest.end());

        EXPECT_EQ (frame.product.calls.resetDsp, resetsBefore + 1) << "two requests, one reset";

        // The product restarts from silence: 100 samples of latency, then the signal.
        EXPECT_EQ (out[0], c.declicked ? 1.0f : 0.0f) << c.pauseMs;

        // The glide of 336 samples outlasts the latency of 100, so the declicked cases are
        // compared only where the signal is back at 1. The others show both stages: silence up to
        // sample 99, then 1.
        for (int k = c.declicked ? declickLength : 0; k < 1000; ++k)
            ASSERT_EQ (out[(size_t) k], k < 100 ? 0.0f : 1.0f) << c.pauseMs << " at " << k;
    }
}

TEST (Frame, GapsRestartTheProductAndFadeInOnlyWhenTheTimelineRanOn)
{
    struct Case
    {
        const char* name;
        std::int64_t timelineMove; // besides the samples of the pause
        bool playing;
        bool continuous;
    };

    // The pause is 300 ms, 14400 samples at 48 kHz. The timeline counts as running on even when it
    // is 4000 samples (83 ms) off, but not when it is 480000 samples (10 s) off. A stopped host
    // has no running timeline, however well the position fits.
    const Case cases[] = {
        { "timeline ran on", 0, true, true },
        { "timeline a little off", 4000, true, true },
        { "timeline jumped", 480000, true, false },
        { "host stopped", 0, false, false },
    };

    for (const auto& c : cases)
    {
        Frame frame (0);
        FakePlayHead head;
        head.playing = c.playing;
        frame.product.setPlayHead (&head);
        frame.stream.playHead = &head;
        frame.showWetShare();
        frame.stream.run (4800, 480);
        const auto resetsBefore = frame.product.calls.resetDsp;

        frame.product.advanceClock (300);
        // The stream's own position stands still during the pause, so the offset has to supply the
        // samples that the host's timeline moved on.
        frame.stream.timelineOffset += 14400 + c.timelineMove;
        const auto out = frame.stream.run (2000, 128);

        EXPECT_EQ (frame.product.calls.resetDsp, resetsBefore + 1) << c.name;
        EXPECT_EQ (frame.product.sawResetWhileRunning, false) << "cleared after the first block";

        // After a continuous gap the dry plays first and the product ramps in over it, without a
        // hold as the latency is 0. After a jump or a stop there is nothing to join up with, so
        // the product is at full share from sample 0.
        for (int k = 0; k < 2000; ++k)
            ASSERT_NEAR (
                wetShareOf (out[(size_t) k]), c.continuous ? linearRamp (k, bypassRamp) : 1.0f, 1.0e-5f)
                << c.name << " at " << k;
    }
}

TEST (Frame, ContinuousGapTellsTheProductAudioWasRunning)
{
    Frame frame (0);
    FakePlayHead head;
    frame.product.setPlayHead (&head);
    frame.stream.playHead = &head;
    frame.stream.run (4800, 480);

    frame.product.advanceClock (300);
    frame.stream.timelineOffset += 14400;
    // A single block, since both flags are cleared by the next one.
    frame.stream.run (480, 480);

    EXPECT_TRUE (frame.product.sawResetWhileRunning);
    EXPECT_TRUE (frame.product.sawFirstBlockAfterReset);
}

TEST (Frame, BadSamplesNeverReachTheProductTheMetersOrTheDryPath)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          3.0e6f,
                          -5.0e6f,
                          0.25f };
    // NaN and both infinities become 0, finite values are limited to 1.0e6 either way, and
    // ordinary samples pass unchanged.
    const float sanitised[] = { 0.0f, 0.0f, 0.0f, 1.0e6f, -1.0e6f, 0.25f };
    auto input = [&bad] (int, std::int64_t n) { return bad[n % 6]; };

    for (const auto bypassed : { false, true })
    {
        Frame frame (0, bypassed);
        auto layout = frame.product.getBusesLayout();
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        ASSERT_TRUE (frame.product.setBusesLayout (layout));
        // Prepared again because the layout now includes a stereo side-chain.
        frame.product.prepareToPlay (sampleRate, maxBlock);

        // Four channels: two for the main input and two for the side-chain, all carrying the bad
        // values. The frame's own stream has only two.
        BlockStream stream (frame.product, 4);
        stream.input = input;
        const auto out = stream.run (600, 60);

        EXPECT_FALSE (frame.product.sawNonFinite);
        // -1 stands for a product that was not called, as is expected in bypass.
        EXPECT_EQ (frame.product.sawSidechainChannels, bypassed ? -1 : 2);
        EXPECT_EQ (frame.product.inputMeter.peak[0].load(), 1.0e6f);
        // A NaN would stay in a running sum for good, so one bad sample would be enough to make
        // this fail.
        EXPECT_TRUE (std::isfinite (frame.product.outputMeter.sumSquares[0].load()));

        if (bypassed)
            for (int n = 0; n < 600; ++n)
                ASSERT_EQ (out[(size_t) n], sanitised[n % 6]) << n;
        else
            EXPECT_EQ (frame.product.sawPeak, 1.0e6f);
    }
}

TEST (Frame, MonoInputReachesTheProductOnBothChannelsWithTheSidechainIntact)
{
    Frame frame (0, false, { true, true });
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses = { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() };
    layout.outputBuses = { juce::AudioChannelSet::stereo() };
    ASSERT_TRUE (frame.product.setBusesLayout (layout));
    frame.product.prepareToPlay (sampleRate, maxBlock);

    // The host's buffer: channel 0 the mono input, 1 and 2 the side-chain.
    BlockStream stream (frame.product, 3);
    // Counted and checked once at the end, so that a broken channel gives one failure instead of
    // thousands.
    int mismatches = 0;
    // The product needs the mono input on channels 0 and 1, but the host keeps the first
    // side-chain channel in channel 1. Copying the input there in place would overwrite it, and
    // the third comparison below would catch that.
    frame.product.onProcess = [&] (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain)
    {
        ASSERT_EQ (main.getNumChannels(), 2);
        ASSERT_NE (sidechain, nullptr);
        ASSERT_EQ (sidechain->getNumChannels(), 2);

        for (int i = 0; i < main.getNumSamples(); ++i)
        {
            // The stream advances its position only after the product returns, so here it is still
            // the index of the block's first sample.
            const auto n = stream.position + i;
            mismatches += main.getSample (0, i) != testSignal (0, n);
            mismatches += main.getSample (1, i) != testSignal (0, n);
            mismatches += sidechain->getSample (0, i) != testSignal (1, n);
            mismatches += sidechain->getSample (1, i) != testSignal (2, n);
        }
    };

    stream.run (2000, 250);

    // Eight blocks of 250 prove that the hook ran; without this, zero mismatches would also fit a
    // product that was never called.
    EXPECT_EQ (frame.product.calls.processDsp, 8);
    EXPECT_EQ (mismatches, 0);
}

TEST (Frame, OversizedAndEmptyBlocks)
{
    Frame frame (10);
    frame.product.scale = 0.5f;

    // One block of 2051 samples, four times the prepared size and 3 more, so a division into
    // pieces of 512 would leave a short last one.
    const auto out = frame.stream.run (4 * maxBlock + 3, 4 * maxBlock + 3);

    for (int n = 10; n < (int) out.size(); ++n)
        ASSERT_EQ (out[(size_t) n], 0.5f * testSignal (0, n - 10)) << n;

    const auto counted = frame.product.outputMeter.samples[0].load();
    frame.stream.processBlock (0);
    EXPECT_EQ (frame.product.outputMeter.samples[0].load(), counted) << "an empty block meters nothing";

    const auto next = frame.stream.run (100, 100);
    // The run starts at sample 2051, so its first output is input sample 2041. An empty block that
    // moved a delay or position would shift this.
    EXPECT_EQ (next[0], 0.5f * testSignal (0, frame.stream.position - 100 - 10));
}

TEST (Frame, MetersAndAnalyserFifosSeeTheInputAndTheFinalOutput)
{
    Frame frame (0);
    frame.product.scale = 0.25f;
    frame.product.outputAnalyzerFifo.enabled = true;
    frame.stream.input = constantInput (1.0f);
    frame.stream.run (300, 100);

    EXPECT_EQ (frame.product.inputMeter.peak[0].load(), 1.0f);
    EXPECT_EQ (frame.product.outputMeter.peak[1].load(), 0.25f);
    EXPECT_EQ (frame.product.outputMeter.samples[1].load(), 300);
    EXPECT_EQ (frame.product.inputAnalyzerFifo.fifo.getNumReady(), 0) << "not enabled";
    // Three blocks of 100 with nothing read, so the samples lie at indices 0 to 299 without
    // wrapping. Both channels are equal, so their mean is again 0.25.
    ASSERT_EQ (frame.product.outputAnalyzerFifo.fifo.getNumReady(), 300);
    EXPECT_EQ (frame.product.outputAnalyzerFifo.buffer[299], 0.25f);
    EXPECT_EQ (frame.product.outputAnalyzerFifo.sampleRate.load(), sampleRate);
}

TEST (Frame, MatchBringsAQuieterProcessedSignalUpToTheDryLoudness)
{
    Frame frame (0);
    frame.product.scale = 0.5f;
    frame.product.match = true;
    frame.stream.input = [] (int, std::int64_t n)
    {
        return 0.5f
               * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) n / sampleRate);
    };

    frame.stream.run ((int) sampleRate / 4, 480);
    EXPECT_EQ (frame.product.matchGainDb.load(), 0.0f) << "no target before five blocks";

    // Eight seconds give the gain time to settle. Halving the level costs 20 log10(2) = 6.02 dB,
    // which is the gain expected back.
    const auto out = frame.stream.run (8 * (int) sampleRate, 480);

    EXPECT_NEAR (frame.product.matchGainDb.load(), 6.02f, 0.1f);
    // The last 480 samples hold ten full periods of the 1 kHz sine, 48 samples each, so the
    // maximum is the true peak: 0.25 after the product, 0.5 once matched.
    EXPECT_NEAR (*std::max_element (out.end() - 480, out.end()), 0.5f, 0.01f);
}

TEST (Frame, LatencyGrowthDuringWarmUpFadesTheProcessedSignalOutAgain)
{
    // Bypass comes off with no latency, so the processed signal ramps in at once; mid-ramp the
    // product's latency grows to 600. Its output now starts later than the frame assumed, so
    // the processed share fades out over 120 samples (a quarter of the dry crossfade), waits
    // for the rest of the latency and ramps in again.
    Frame frame (0, true);
    frame.showWetShare();
    frame.stream.run (2048, 256);

    frame.setBypass (false);
    auto out = frame.stream.run (256, 256);
    frame.product.changeLatencyInNextBlock (600);
    const auto rest = frame.stream.run (4000, 256);
    out.insert (out.end(), rest.begin(), rest.end());

    constexpr int fadeLength = delayFade / 4;
    const auto shareBefore = linearRamp (255, bypassRamp);
    // Of the new latency, 256 samples passed before the change and 120 pass during the fade, which
    // leaves 224 to wait. The second ramp thus starts 600 samples after bypass came off, just as
    // if the latency had been 600 from the start.
    const auto hold = 600 - 256 - fadeLength;

    EXPECT_NEAR (wetShareOf (out[255]), shareBefore, 1.0e-5f);
    EXPECT_LT (wetShareOf (out[256 + fadeLength / 2]), shareBefore);

    // Begins at the last sample of the fade, which already reaches 0.
    for (int k = 256 + fadeLength - 1; k < 256 + fadeLength + hold; ++k)
        ASSERT_NEAR (wetShareOf (out[(size_t) k]), 0.0f, 1.0e-6f) << k;

    for (int k = 0; k < 2000; ++k)
        ASSERT_NEAR (
            wetShareOf (out[(size_t) (256 + fadeLength + hold + k)]), linearRamp (k, bypassRamp), 1.0e-5f)
            << k;
}

TEST (Frame, ProductDryReferenceIsGlidedInOver256Samples)
{
    // A product with a dry reference of its own (here silence) replaces the frame's delayed dry
    // after the reset, so Delta then hears the processed signal alone.
    Frame frame (0);
    frame.product.onFillDryReference = [] (juce::AudioBuffer<float>& dry, int numChannels, int numSamples)
    {
        for (int c = 0; c < numChannels; ++c)
            dry.clear (c, 0, numSamples);
        // True tells the frame that the buffer now holds the product's own reference.
        return true;
    };
    frame.product.delta = true;
    // Preparing again starts Delta fully on. If it ramped in instead, the first output would be
    // close to 1, not 0.
    frame.product.prepareToPlay (sampleRate, maxBlock);
    frame.stream.input = constantInput (1.0f);

    const auto out = frame.stream.run (2000, 128);

    EXPECT_NEAR (out[0], 0.0f, 1.0e-6f) << "the frame's own dry at first";
    // Delta is processed minus dry. The frame's dry fades from 1 to the silent reference, so at
    // sample 128 half of it is left and 1 - 0.5 = 0.5 remains. Here sample k has the weight k/256,
    // one step behind linearRamp.
    EXPECT_NEAR (out[128], 128.0f / 256.0f, 1.0e-6f);
    EXPECT_EQ (out[1999], 1.0f);
}
