#pragma once

#include "ostrel/engine/SpectralReducer.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

namespace ostrel::test
{
using Channels = std::vector<std::vector<float>>;

inline std::vector<float> makeNoise (int numSamples, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> signal ((size_t) numSamples);
    for (auto& x : signal)
        x = amplitude * (2.0f * random.nextFloat() - 1.0f);
    return signal;
}

inline void addSine (std::vector<float>& signal, double frequency, float amplitude, double sampleRate)
{
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] +=
            amplitude
            * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) i / sampleRate);
}

// Frequency of the centre of bin k of the engine's analysis.
inline double binFrequency (const SpectralReducer& engine, int k)
{
    return k * engine.sampleRate / engine.fftSize;
}

inline std::vector<float*> pointersTo (Channels& channels)
{
    std::vector<float*> pointers;
    for (auto& channel : channels)
        pointers.push_back (channel.data());
    return pointers;
}

// Streams the channels through the engine in place, in blocks of the given size.
inline void runBlocks (SpectralReducer& engine, Channels& audio, int blockSize, const Channels* key = nullptr)
{
    const int total = (int) audio.front().size();
    std::vector<float*> out (audio.size());
    std::vector<const float*> keys (key != nullptr ? key->size() : 0);

    for (int start = 0; start < total; start += blockSize)
    {
        const int count = std::min (blockSize, total - start);
        for (size_t c = 0; c < audio.size(); ++c)
            out[c] = audio[c].data() + start;
        for (size_t c = 0; c < keys.size(); ++c)
            keys[c] = (*key)[c].data() + start;
        engine.process (
            out.data(), (int) out.size(), count, keys.empty() ? nullptr : keys.data(), (int) keys.size());
    }
}

inline int latencyOf (const SpectralReducer& engine)
{
    const int n = engine.fftSize;
    return n + n / 2 - 1;
}

// Largest difference between the output and the input delayed by `delay` samples.
inline float maxDelayedError (const std::vector<float>& input, const std::vector<float>& output, int delay)
{
    float worst = 0.0f;
    for (size_t i = 0; i < output.size(); ++i)
    {
        const float expected = i >= (size_t) delay ? input[i - (size_t) delay] : 0.0f;
        worst = std::max (worst, std::abs (output[i] - expected));
    }
    return worst;
}
} // namespace ostrel::test
