/*
 * Each input sample is written to a power-of-two ring and read back a set distance behind the
 * write position. While a fade runs, two read positions are mixed and the fade counts down once
 * per sample, for all channels together. A request made during a fade waits in pendingDelay, where
 * -1 means none, and advanceFade starts it when the running fade ends.
 */
#include "plovis/core/DryDelay.h"

#include <cmath>

namespace plovis
{
void DryDelay::prepare (int numChannels, int ringLength)
{
    jassert (juce::isPowerOfTwo (ringLength));
    length = ringLength;
    buffer.setSize (std::max (1, numChannels), length, false, false, true);
    clear();
}

void DryDelay::clear() noexcept
{
    buffer.clear();
    writePosition = 0;
    fadeRemaining = 0;
    fadeLength = 0;
    pendingDelay = -1;
}

void DryDelay::setDelay (int newDelay, int fadeSamples) noexcept
{
    const auto target = clampDelay (newDelay);

    // The latest request replaces an earlier queued one. Asking for the delay already being faded
    // to just empties the queue.
    if (isFading())
    {
        pendingDelay = target == delay ? -1 : target;
        return;
    }

    if (target == delay)
        return;

    if (fadeSamples > 0)
    {
        previousDelay = delay;
        fadeRemaining = fadeLength = fadeSamples;
        delay = target;
        return;
    }

    pendingDelay = -1;
    delay = target;
}

void DryDelay::jumpTo (int newDelay) noexcept
{
    fadeRemaining = 0;
    fadeLength = 0;
    pendingDelay = -1;
    delay = clampDelay (newDelay);
}

void DryDelay::advanceFade() noexcept
{
    // The old fade has ended and a delay is queued: what was the new position becomes the old one.
    // The next fade reuses fadeLength, not the length passed with the queued request.
    if (--fadeRemaining > 0 || pendingDelay < 0)
        return;

    previousDelay = delay;
    delay = pendingDelay;
    pendingDelay = -1;
    fadeRemaining = fadeLength;
}

void DryDelay::process (const juce::AudioBuffer<float>& input,
                        juce::AudioBuffer<float>& output,
                        int numChannels,
                        int numSamples) noexcept
{
    const auto channels =
        std::min ({ numChannels, buffer.getNumChannels(), input.getNumChannels(), output.getNumChannels() });
    // The mask wraps negative positions too: with length 8, writing at 2 with delay 5 gives -3,
    // and -3 & 7 is 5.
    const auto mask = length - 1;
    auto* const* ring = buffer.getArrayOfWritePointers();
    const auto* const* in = input.getArrayOfReadPointers();
    auto* const* out = output.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto fading = isFading();
        auto newShare = 1.0f;

        if (fading)
        {
            // t falls from 1, so the first faded sample is still wholly the old signal. With a
            // fade of 4 samples the new shares are about 0, 0.15, 0.5 and 0.85.
            const auto t = (double) fadeRemaining / (double) fadeLength;
            newShare = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * (1.0 - t)));
        }

        for (int c = 0; c < channels; ++c)
        {
            // Writing before reading lets a delay of 0 return the current sample.
            ring[c][writePosition] = in[c][i];
            auto y = ring[c][(writePosition - delay) & mask];

            if (fading)
            {
                const auto z = ring[c][(writePosition - previousDelay) & mask];
                y = z + newShare * (y - z);
            }

            out[c][i] = y;
        }

        writePosition = (writePosition + 1) & mask;

        if (fading)
            advanceFade();
    }
}
} // namespace plovis
