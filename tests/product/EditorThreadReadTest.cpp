/*
 * Plays 300 blocks of audio through a processor on the test thread while a second thread reads its
 * displays and moves its controls. The two threads share the processor and the two atomics that
 * stop the loop and count its passes. The processor is prepared before the second thread starts,
 * and that thread is joined before the resources are released, so neither step overlaps with its
 * reads. The test then expects at least one pass and a last block of finite samples.
 */
#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// 300 blocks of 512 samples are 153600 samples, or 3.2 seconds of audio at 48 kHz.
constexpr int blocksToProcess = 300;

// What an open editor does on its own thread while audio runs: drains the meters and analyser
// FIFOs, reads the Match gain, the reduction curve, the FFT size and the flags, and moves
// parameters and switches as a user would.
class EditorThread
{
public:
    explicit EditorThread (ostrel::OstrelProcessor& processorToWatch)
        : processor (processorToWatch)
    {
    }

    // An early return from the test still joins the thread here. The editor is declared after the
    // processor, so it is destroyed first and its thread never outlives what it reads.
    ~EditorThread() { stop(); }

    // Call once per object: assigning to a thread that is still joinable ends the program, and
    // after stop() the flag stays false, so a new thread would make a single pass.
    void start()
    {
        processor.inputAnalyzerFifo.enabled = true;
        processor.outputAnalyzerFifo.enabled = true;
        thread = std::thread ([this] { run(); });
    }

    void stop()
    {
        // The flag must change before the join, otherwise the loop would not end and the join
        // would wait forever. A second call finds nothing joinable and does nothing.
        running = false;

        if (thread.joinable())
            thread.join();
    }

    int passes() const { return passCount; }

private:
    void run()
    {
        // At least one pass, however late the thread is scheduled.
        do
        {
            readDisplays();
            moveControls();
            ++passCount;
            std::this_thread::yield();
        } while (running);
    }

    void readDisplays()
    {
        // Exchanging with zero reads and empties each meter value in one step, so nothing the
        // audio thread adds between a read and a separate reset can be lost.
        for (auto* meter : { &processor.inputMeter, &processor.outputMeter })
            for (int channel = 0; channel < plovis::LevelMeterSource::maxChannels; ++channel)
                seen += meter->peak[(size_t) channel].exchange (0.0f)
                        + meter->sumSquares[(size_t) channel].exchange (0.0f)
                        + (float) meter->samples[(size_t) channel].exchange (0);

        for (auto* analyser : { &processor.inputAnalyzerFifo, &processor.outputAnalyzerFifo })
            drain (*analyser);

        seen += processor.matchGainDb.load();
        seen += processor.reducer.maxDisplayReductionDb.load();
        seen += (float) processor.reducer.fftSize.load();

        for (const auto& band : processor.reducer.displayReductionDb)
            seen += band.load();

        flags += (int) processor.keySilent.load() + (int) processor.delta.load()
                 + (int) processor.match.load() + (int) processor.matchedBypassActive.load()
                 + processor.getLatencySamples();
    }

    void drain (plovis::AnalyzerFifo& analyser)
    {
        // The scope marks the samples as read when it is destroyed, so it has to live until both
        // loops are done.
        const auto scope = analyser.fifo.read (analyser.fifo.getNumReady());

        for (int i = 0; i < scope.blockSize1; ++i)
            seen += analyser.buffer[(size_t) (scope.startIndex1 + i)];

        // The second part is used when the data wraps round the end of the ring: 100 samples from
        // index 1000 of a 1024 ring come as 24 and then 76.
        for (int i = 0; i < scope.blockSize2; ++i)
            seen += analyser.buffer[(size_t) (scope.startIndex2 + i)];
    }

    void moveControls()
    {
        // The controls repeat every eight passes. Pass 11 gives step 3: Depth 3/7, Mix 1, Mode 0
        // and Delta on.
        const auto step = passCount % 8;
        setParameter (ostrel::ParamIDs::depth, (float) step / 7.0f);
        setParameter (ostrel::ParamIDs::mix, step < 4 ? 1.0f : 0.5f);
        setParameter (ostrel::ParamIDs::mode, step < 2 ? 1.0f : 0.0f);
        processor.delta = step == 3;
        processor.match = step >= 5;

        // Bypass flips once per cycle, so it holds each state for eight passes.
        if (step == 6)
            if (auto* bypass = processor.getBypassParameter())
                bypass->setValueNotifyingHost (bypass->getValue() < 0.5f ? 1.0f : 0.0f);
    }

    void setParameter (const juce::String& id, float normalisedValue)
    {
        if (auto* parameter = processor.apvts.getParameter (id))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (normalisedValue);
            parameter->endChangeGesture();
        }
    }

    ostrel::OstrelProcessor& processor;
    std::thread thread;
    std::atomic<bool> running { true };
    std::atomic<int> passCount { 0 };
    // Touched by the editor thread alone, so these two sums need no atomics.
    float seen = 0.0f;
    int flags = 0;
};

void fillWithResonantNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, int blockIndex)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Time counts from the first block, which keeps the 2.5 kHz tone continuous across
            // block borders: block 1 starts at 512 / 48000 s.
            const auto time = (double) (blockIndex * blockSize + i) / sampleRate;
            samples[i] = 0.1f * (random.nextFloat() * 2.0f - 1.0f)
                         + 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 2500.0 * time);
        }
    }
}
} // namespace

// Run under ThreadSanitizer, this shows that everything the editor touches while audio runs is
// shared through atomics or lock-free structures.
TEST (EditorThread, ReadsAndControlsWhileAudioRuns)
{
    ostrel::OstrelProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    // Processing is in place, so the same buffer carries the input and later the output.
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;
    juce::Random random (7);

    EditorThread editor (processor);
    editor.start();

    for (int block = 0; block < blocksToProcess; ++block)
    {
        fillWithResonantNoise (buffer, random, block);
        processor.processBlock (buffer, midi);
    }

    editor.stop();
    processor.releaseResources();

    EXPECT_GT (editor.passes(), 0);

    for (int channel = 0; channel < processor.getTotalNumOutputChannels(); ++channel)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
}
