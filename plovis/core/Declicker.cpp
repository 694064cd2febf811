/*
 * Hides a step in the output by adding a shrinking offset to the new signal. An armed process call
 * measures the step against what remember stored, so remember must see each block after process
 * has changed it.
 */
#include "plovis/core/Declicker.h"

#include <cmath>

namespace plovis
{
namespace
{
constexpr double declickSeconds = 0.007;
}

void Declicker::prepare (double sampleRate) noexcept
{
    // At 48000 Hz this gives 336 samples. Position equal to length means idle, and the minimum of
    // 1 keeps the division in process valid.
    length = position = std::max (1, (int) std::lround (sampleRate * declickSeconds));
    armed = false;
    lastOutput = {};
    offset = {};
}

int Declicker::channelsOf (const juce::AudioBuffer<float>& main, int numChannels) noexcept
{
    return std::min ({ numChannels, main.getNumChannels(), maxChannels });
}

void Declicker::process (juce::AudioBuffer<float>& main, int numChannels, int numSamples) noexcept
{
    const auto channels = channelsOf (main, numChannels);

    if (armed && numSamples > 0)
    {
        // With a last output of 0.5 and a new first sample of 0.2, the offset is 0.3.
        for (int c = 0; c < channels; ++c)
            offset[(size_t) c] = lastOutput[(size_t) c] - main.getSample (c, 0);

        position = 0;
        armed = false;
    }

    if (! isRunning() || numSamples <= 0)
        return;

    const auto start = position;
    const auto end = std::min (length, start + numSamples);

    for (int c = 0; c < channels; ++c)
    {
        auto* samples = main.getWritePointer (c);
        const auto jump = offset[(size_t) c];

        // s counts through the whole glide, across blocks; s - start indexes this one.
        for (int s = start; s < end; ++s)
            samples[s - start] +=
                jump * (float) (0.5 * (1.0 + std::cos (juce::MathConstants<double>::pi * s / length)));
    }

    position = end;
}

void Declicker::remember (const juce::AudioBuffer<float>& main, int numChannels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    for (int c = 0; c < channelsOf (main, numChannels); ++c)
        lastOutput[(size_t) c] = main.getSample (c, numSamples - 1);
}
} // namespace plovis
