#pragma once

#include "ostrel/processor/OstrelProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ostrel::test
{
/** The product processor driven the way a host drives it, block by block on one thread. Its
    clock is a fake one that moves by each block's duration, so the frame never sees a gap that
    the test did not ask for, however slowly the test runs. */
class ProductUnderTest : public OstrelProcessor
{
public:
    static constexpr int blockSize = 512;

    using Signal = std::function<float (std::int64_t sample, int channel)>;

    /** Prepares at the rate with the side-chain bus stereo or disabled. */
    void start (double sampleRate, bool withSidechain = false)
    {
        auto layout = getBusesLayout();
        layout.inputBuses.getReference (1) =
            withSidechain ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
        setBusesLayout (layout);

        setRateAndBufferSizeDetails (sampleRate, blockSize);
        prepareToPlay (sampleRate, blockSize);
        buffer.setSize (getTotalNumInputChannels(), blockSize);
        samplesDone = 0;
    }

    /** Sets a parameter in its own units, as the host does. */
    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** Runs one block: main channels from `input`, side-chain channels (when enabled) from `key`. */
    const juce::AudioBuffer<float>& process (const Signal& input, const Signal& key = silence)
    {
        const int mainChannels = getMainBusNumInputChannels();

        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            const auto& signal = c < mainChannels ? input : key;
            auto* samples = buffer.getWritePointer (c);

            for (int i = 0; i < blockSize; ++i)
                samples[i] = signal (samplesDone + i, c < mainChannels ? c : c - mainChannels);
        }

        processBlock (buffer, midi);
        samplesDone += blockSize;
        clock += (std::uint32_t) (1000.0 * blockSize / getSampleRate());
        return buffer;
    }

    /** Runs blocks until at least `seconds` of audio have passed. */
    void run (double seconds, const Signal& input, const Signal& key = silence)
    {
        const auto end = samplesDone + (std::int64_t) (seconds * getSampleRate());

        while (samplesDone < end)
            process (input, key);
    }

    /** Runs blocks for at least numSamples samples and returns the first output channel. */
    std::vector<float> record (int numSamples, const Signal& input, const Signal& key = silence)
    {
        std::vector<float> output;

        while ((int) output.size() < numSamples)
        {
            const auto& block = process (input, key);
            output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }

        return output;
    }

    std::int64_t samplesProcessed() const { return samplesDone; }
    juce::AudioBuffer<float>& lastBlock() { return buffer; }

    static float silence (std::int64_t, int) { return 0.0f; }

    using OstrelProcessor::processBlock;

protected:
    std::uint32_t getMillisecondCounter() const override { return clock; }

private:
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::int64_t samplesDone = 0;
    std::uint32_t clock = 1000;
};
} // namespace ostrel::test
