/*
 * Pushes ramps of known values into the FIFO and reads them back through the index calls a display
 * would use, so that lost, reordered or wrongly mixed samples show up as wrong numbers. The
 * fixture switches the FIFO on, and readAll empties it between pushes.
 */
#include "plovis/core/AnalyzerFifo.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class AnalyzerFifoTest : public ::testing::Test
{
protected:
    AnalyzerFifoTest() { fifo->enabled = true; }

    // The display's side of the protocol: take everything that is ready.
    std::vector<float> readAll()
    {
        std::vector<float> out;
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        // What is ready may lie in two pieces, the second beginning again at the front of the
        // buffer; joining them in this order restores the order of writing.
        fifo->fifo.prepareToRead (fifo->fifo.getNumReady(), start1, size1, start2, size2);
        out.insert (out.end(), fifo->buffer.begin() + start1, fifo->buffer.begin() + start1 + size1);
        out.insert (out.end(), fifo->buffer.begin() + start2, fifo->buffer.begin() + start2 + size2);
        fifo->fifo.finishedRead (size1 + size2);
        return out;
    }

    // Each channel sits 0.5 above the one before, so the mean of the first two is the ramp plus
    // 0.25.
    static juce::AudioBuffer<float> ramp (int channels, int length, float firstValue)
    {
        juce::AudioBuffer<float> block (channels, length);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                block.setSample (c, i, firstValue + (float) i + (float) c * 0.5f);
        return block;
    }

    // 128 KB of samples: kept off the stack, as it is inside the processor.
    std::unique_ptr<plovis::AnalyzerFifo> fifo = std::make_unique<plovis::AnalyzerFifo>();
};
} // namespace

TEST_F (AnalyzerFifoTest, DisabledPushesNothing)
{
    fifo->enabled = false;
    for (int i = 0; i < 100; ++i)
        fifo->push (ramp (2, 512, 1.0f));

    EXPECT_EQ (fifo->fifo.getNumReady(), 0);
}

TEST_F (AnalyzerFifoTest, PushesTheMeanOfTheFirstTwoChannels)
{
    juce::AudioBuffer<float> opposite (2, 4);
    juce::FloatVectorOperations::fill (opposite.getWritePointer (0), 1.0f, 4);
    juce::FloatVectorOperations::fill (opposite.getWritePointer (1), -1.0f, 4);
    fifo->push (opposite);
    EXPECT_EQ (readAll(), std::vector<float> (4, 0.0f));

    fifo->push (ramp (1, 3, 2.0f));
    EXPECT_EQ (readAll(), (std::vector<float> { 2.0f, 3.0f, 4.0f }));

    // A third channel is not part of the mix.
    auto threeChannels = ramp (3, 2, 0.0f);
    // Averaging all three channels would give 33.5 for the first sample instead of 0.25.
    threeChannels.setSample (2, 0, 100.0f);
    fifo->push (threeChannels);
    EXPECT_EQ (readAll(), (std::vector<float> { 0.25f, 1.25f }));
}

TEST_F (AnalyzerFifoTest, FullFifoDropsWhatDoesNotFit)
{
    fifo->push (ramp (1, 40000, 0.0f));

    const auto stored = readAll();
    // AbstractFifo keeps one slot free to tell full from empty, and the newest samples are the
    // ones dropped: counting from 0, the last value kept is capacity - 2.
    ASSERT_EQ ((int) stored.size(), plovis::AnalyzerFifo::capacity - 1);
    EXPECT_EQ (stored.front(), 0.0f);
    EXPECT_EQ (stored.back(), (float) (plovis::AnalyzerFifo::capacity - 2));
}

TEST_F (AnalyzerFifoTest, WriteAcrossTheEndOfTheRingKeepsOrder)
{
    fifo->push (ramp (1, 30000, 0.0f));
    readAll();

    // 128 KB holds 32768 floats, so a write from index 30000 puts 2768 samples at the end and 2232
    // at the front.
    fifo->push (ramp (2, 5000, 10.0f));

    const auto stored = readAll();
    ASSERT_EQ (stored.size(), 5000u);
    for (size_t i = 0; i < stored.size(); ++i)
        ASSERT_EQ (stored[i], 10.25f + (float) i) << "at " << i;
}

TEST_F (AnalyzerFifoTest, NoChannelsOrSamplesPushNothing)
{
    fifo->push (juce::AudioBuffer<float> (0, 64));
    fifo->push (juce::AudioBuffer<float> (2, 0));

    EXPECT_EQ (fifo->fifo.getNumReady(), 0);
}

TEST_F (AnalyzerFifoTest, PushDoesNotAllocate)
{
    // Built before the guard, since making a buffer allocates.
    const auto block = ramp (2, 4096, 0.0f);

    plovis::test::AllocationGuard guard;
    for (int i = 0; i < 10; ++i) // fills the FIFO and then keeps dropping
        fifo->push (block);
    guard.disarm();

    EXPECT_EQ (guard.allocations(), 0u);
}
