#pragma once

#include "ostrel/engine/SpectralReducer.h"

#include <juce_core/juce_core.h>

#include <algorithm>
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

namespace ostrel::test
{
// Amplitude of the component at `frequency` in signal[from, from + length), by correlation with a
// Hann-windowed complex exponential.
inline double
    amplitudeAt (const std::vector<float>& signal, double frequency, double sampleRate, int from, int length)
{
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (twoPi * i / length);
        const double phase = twoPi * frequency * (from + i) / sampleRate;
        re += w * signal[(size_t) (from + i)] * std::cos (phase);
        im += w * signal[(size_t) (from + i)] * std::sin (phase);
        windowSum += w;
    }
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

// How many dB quieter the component at `frequency` is in the output than in the input, comparing
// the output's last `length` samples with the input they were made from.
inline double reductionDbAt (const std::vector<float>& input,
                             const std::vector<float>& output,
                             double frequency,
                             double sampleRate,
                             int latency,
                             int length)
{
    const int outFrom = (int) output.size() - length;
    const double in = amplitudeAt (input, frequency, sampleRate, outFrom - latency, length);
    const double out = amplitudeAt (output, frequency, sampleRate, outFrom, length);
    return 20.0 * std::log10 (in / out);
}

// Largest of `values` over [from, to].
inline float largestIn (const std::vector<float>& values, int from, int to)
{
    return *std::max_element (values.begin() + from, values.begin() + to + 1);
}
} // namespace ostrel::test
