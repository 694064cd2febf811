#pragma once

#include "TestProduct.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace plovis::test
{
/** A host's timeline as the frame reads it through the play head. */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (position);
        return info;
    }

    bool playing = true;
    std::int64_t position = 0;
};

/** A deterministic signal in -1..1, different for every channel and sample. */
inline float testSignal (int channel, std::int64_t index)
{
    const auto hash = (std::uint64_t) (index + 1) * 2654435761u + (std::uint64_t) channel * 40503u;
    return (float) (hash % 20001u) / 10000.0f - 1.0f;
}

/** Feeds a product block by block as a host does and collects the output of one channel. The
    input of every channel is `input` at the absolute sample index, so a test can compute what
    any output sample should be. A play head, when set, follows the stream (plus `timelineOffset`,
    which a test moves to make the host's timeline jump). */
class BlockStream
{
public:
    explicit BlockStream (TestProduct& productToFeed, int numChannels = 2)
        : product (productToFeed)
        , buffer (numChannels, 1)
    {
    }

    std::vector<float> run (int numSamples, int blockSize, int outputChannel = 0)
    {
        std::vector<float> output;
        output.reserve ((size_t) numSamples);

        for (int done = 0; done < numSamples;)
        {
            const auto length = std::min (blockSize, numSamples - done);
            processBlock (length);

            for (int i = 0; i < length; ++i)
                output.push_back (buffer.getSample (outputChannel, i));

            done += length;
        }

        return output;
    }

    /** One block of the given length; its output stays in `buffer`. */
    void processBlock (int length)
    {
        buffer.setSize (buffer.getNumChannels(), length, false, false, true);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < length; ++i)
                buffer.setSample (c, i, input (c, position + i));

        if (playHead != nullptr)
            playHead->position = position + timelineOffset;

        product.processBlock (buffer, midi);
        position += length;
    }

    TestProduct& product;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::function<float (int channel, std::int64_t index)> input = testSignal;
    std::int64_t position = 0;
    FakePlayHead* playHead = nullptr;
    std::int64_t timelineOffset = 0;
};

/** A constant input, for tests that read the wet share straight off the output. */
inline std::function<float (int, std::int64_t)> constantInput (float value)
{
    return [value] (int, std::int64_t) { return value; };
}

inline void setParameter (juce::AudioProcessorValueTreeState& apvts, const juce::String& id, float plainValue)
{
    auto* parameter = apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}
} // namespace plovis::test
