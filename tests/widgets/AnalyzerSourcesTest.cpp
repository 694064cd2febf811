/*
 * Plays both sides of two sources on one thread: blocks are pushed as audio would be, then drained
 * or read as a display would, to check that nothing is lost, repeated or reordered.
 */
#include "plovis/core/AnalyzerFifo.h"
#include "plovis/core/LevelMeterSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The displays' side of the two lock-free sources.
namespace
{
// Silent except for the last sample of each channel, so peak and sum of squares follow from one
// value. The length must be at least 1.
juce::AudioBuffer<float> constant (int channels, int length, float left, float right = 0.0f)
{
    juce::AudioBuffer<float> block (channels, length);
    block.clear();
    block.getWritePointer (0)[length - 1] = left;
    if (channels > 1)
        block.getWritePointer (1)[length - 1] = right;
    return block;
}

TEST (LevelMeterSourceDrain, EachChannelIsSeenOnceAndAMonoSourceDrivesBoth)
{
    plovis::LevelMeterSource meter;
    meter.push (constant (2, 64, 0.5f, -0.25f));
    meter.push (constant (2, 32, 0.8f, 0.1f));

    // Two pushes before one drain: samples add up (64 + 32), the peak is the larger, and the
    // squares are summed.
    auto both = meter.drainAll();
    EXPECT_EQ (both[0].samples, 96);
    EXPECT_FLOAT_EQ (both[0].peak, 0.8f);
    EXPECT_FLOAT_EQ (both[0].sumSquares, 0.25f + 0.64f);
    EXPECT_FLOAT_EQ (both[1].peak, 0.25f);
    EXPECT_EQ (meter.drainAll()[0].samples, 0) << "nothing arrived since";

    meter.push (constant (1, 16, -0.5f));
    both = meter.drainAll();
    EXPECT_EQ (both[1].samples, 16);
    EXPECT_FLOAT_EQ (both[1].peak, 0.5f);
    // drainAll() copied the mono reading to the second channel, but nothing was stored there.
    EXPECT_EQ (meter.drain (1).samples, 0) << "channel 1 was left alone by the mono block";
}

TEST (LevelMeterSourceDrain, APeakCaughtBeforeItsSamplesWereCountedIsKeptForTheNextDrain)
{
    // What a drain sees in the middle of a push: the peak and sum raised, the count not yet.
    plovis::LevelMeterSource meter;
    meter.peak[0] = 1.0f;
    meter.sumSquares[0] = 1.0f;

    // An early drain must not clear the peak and sum, or the push would lose them.
    EXPECT_EQ (meter.drain (0).peak, 0.0f) << "no samples, no data";
    meter.samples[0] = 64; // the push completes
    const auto reading = meter.drain (0);
    EXPECT_EQ (reading.samples, 64);
    EXPECT_EQ (reading.peak, 1.0f);
    EXPECT_EQ (reading.sumSquares, 1.0f);
}

TEST (AnalyzerFifoRead, ReadsAcrossTheWrapInOrderAndDiscardEmptiesIt)
{
    auto fifo = std::make_unique<plovis::AnalyzerFifo>();
    fifo->enabled = true;
    std::vector<float> out ((size_t) plovis::AnalyzerFifo::capacity);

    fifo->push (constant (1, 30000, 0.0f));
    // Asking for more than is waiting returns just what there is. It also moves the read position
    // on, so the ramp crosses the end.
    EXPECT_EQ (fifo->read (out.data(), 40000), 30000);

    juce::AudioBuffer<float> ramp (1, 5000);
    for (int i = 0; i < 5000; ++i)
        ramp.setSample (0, i, (float) i);
    fifo->push (ramp); // wraps around the end of the buffer
    EXPECT_EQ (fifo->read (out.data(), 4000), 4000);
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_EQ (out[3999], 3999.0f);
    EXPECT_EQ (fifo->read (out.data(), 4000), 1000);
    EXPECT_EQ (out[0], 4000.0f);

    fifo->push (ramp);
    fifo->discard();
    EXPECT_EQ (fifo->read (out.data(), 4000), 0);
}
} // namespace
