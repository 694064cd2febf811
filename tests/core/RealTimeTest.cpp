#include "BlockStream.h"
#include "TestProduct.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

using plovis::test::AllocationGuard;
using plovis::test::BlockStream;
using plovis::test::FakePlayHead;
using plovis::test::TestProduct;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int maxBlock = 512;

/** A product on a host's timeline, with every block counted for allocations. */
struct GuardedHost
{
    explicit GuardedHost (TestProduct::Config config)
        : product (config)
        , stream (product, 3)
    {
        product.setPlayHead (&head);
        stream.playHead = &head;
    }

    void prepare (const juce::AudioProcessor::BusesLayout& layout)
    {
        ASSERT_TRUE (product.setBusesLayout (layout));
        product.prepareToPlay (sampleRate, maxBlock);
        stream.buffer.setSize (3, maxBlock);
    }

    /** Blocks of assorted sizes, including empty ones, under the allocation guard. */
    void run (int blocks)
    {
        static constexpr int sizes[] = { 512, 1, 0, 37, 256, 511 };
        AllocationGuard guard;

        for (int b = 0; b < blocks; ++b)
            stream.processBlock (sizes[b % 6]);

        guard.disarm();
        allocations += guard.allocations();
    }

    void gap (std::int64_t timelineMove)
    {
        product.advanceClock (300);
        stream.timelineOffset += 14400 + timelineMove;
    }

    TestProduct product;
    FakePlayHead head;
    BlockStream stream;
    std::size_t allocations = 0;
};

juce::AudioProcessor::BusesLayout layoutOf (juce::AudioChannelSet input, juce::AudioChannelSet sidechain)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses = { input, sidechain };
    layout.outputBuses = { juce::AudioChannelSet::stereo() };
    return layout;
}
} // namespace

TEST (RealTime, ProcessBlockNeverAllocatesOncePrepared)
{
    GuardedHost host (TestProduct::Config { 480, { true, true }, 0 });
    auto& product = host.product;
    auto* bypass = product.getBypassParameter();

    // Every change happens between blocks, as the message thread would make it; each is
    // followed by enough blocks for its ramps, holds and fades to run.
    const std::vector<std::function<void()>> changes = {
        [] {},
        [&] { bypass->setValueNotifyingHost (1.0f); },
        [&] { product.changeLatency (960); },
        [&] { bypass->setValueNotifyingHost (0.0f); },
        [&] { product.changeLatencyInNextBlock (1200); },
        [&] { product.delta = true; },
        [&] { bypass->setValueNotifyingHost (1.0f); },
        [&] { product.delta = false; },
        [&] { product.toggleMatchedBypass(); },
        [&] { product.toggleMatchedBypass(); },
        [&] { product.match = true; },
        [&] { product.match = false; },
        [&] { product.reset(); },
        [&] { host.gap (0); },
        [&] { host.gap (480000); },
        [&] { host.head.playing = false; },
        [&] { product.reset(); },
    };

    for (const auto& layout : { layoutOf (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled()),
                                layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo()),
                                layoutOf (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono()) })
    {
        host.prepare (layout);

        for (const auto& change : changes)
        {
            change();
            host.run (60);
        }
    }

    EXPECT_EQ (host.allocations, 0u);
    EXPECT_GT (product.calls.processDsp, 0);
    EXPECT_GT (product.calls.processBypassedDsp, 0);
}

TEST (RealTime, EditorReadsWhileTheAudioThreadRuns)
{
    // What the editor does at its refresh while audio runs: drain the meter, read the analyser,
    // read the Match gain and flags, and flip Delta, Match, bypass and the matched bypass. Run
    // under ThreadSanitizer this shows every shared value is read and written without a race.
    TestProduct product;
    product.prepareToPlay (sampleRate, maxBlock);
    product.outputAnalyzerFifo.enabled = true;
    product.inputAnalyzerFifo.enabled = true;

    std::atomic<bool> finished { false };
    std::thread audio (
        [&]
        {
            BlockStream stream (product);
            for (int b = 0; b < 1500; ++b)
                stream.processBlock (256);
            finished = true;
        });

    std::int64_t drained = 0;
    int analysed = 0;
    float readings = 0.0f;

    // One more round after the audio thread has finished drains what it left, however the two
    // threads were scheduled.
    bool lastRound = false;

    for (int round = 0; ! lastRound; ++round)
    {
        lastRound = finished.load();

        for (int c = 0; c < product.outputMeter.numChannels.load (std::memory_order_relaxed); ++c)
        {
            drained += product.outputMeter.samples[(size_t) c].exchange (0);
            readings += product.outputMeter.peak[(size_t) c].exchange (0.0f);
            readings += product.outputMeter.sumSquares[(size_t) c].exchange (0.0f);
        }

        for (auto* fifo : { &product.inputAnalyzerFifo, &product.outputAnalyzerFifo })
        {
            const auto scope = fifo->fifo.read (fifo->fifo.getNumReady());
            scope.forEach ([&] (int index) { readings += fifo->buffer[(size_t) index]; });
            analysed += scope.blockSize1 + scope.blockSize2;
        }

        readings += product.matchGainDb.load();
        readings += product.matchedBypassActive.load() ? 1.0f : 0.0f;
        product.delta = round % 7 == 3;
        product.match = round % 5 == 1;

        if (round % 11 == 0)
            product.toggleMatchedBypass();

        if (round % 13 == 0)
            product.getBypassParameter()->setValueNotifyingHost (round % 26 == 0 ? 1.0f : 0.0f);

        std::this_thread::yield();
    }

    audio.join();

    EXPECT_GT (drained, 0);
    EXPECT_GT (analysed, 0);
    EXPECT_TRUE (std::isfinite (readings));
}
