#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace plovis
{
/** The ring that delays the dry signal by the product's latency. A change of delay crossfades
    from the old read position to the new one along a raised cosine; a request that arrives
    while a crossfade runs is queued and starts when that one ends. */
struct DryDelay
{
    /** Sizes the ring (at least one channel; ringLength must be a power of two) and clears it. */
    void prepare (int numChannels, int ringLength);

    /** Zeroes the ring and drops any crossfade and queued delay; the delay itself is kept. */
    void clear() noexcept;

    /** Moves to newDelay (clamped to the ring) with a crossfade of fadeSamples, or at once when
        fadeSamples is 0; queues it when a crossfade is running. */
    void setDelay (int newDelay, int fadeSamples) noexcept;

    /** Moves to newDelay at once: no crossfade, nothing queued. */
    void jumpTo (int newDelay) noexcept;

    /** The delay the ring is heading for: the queued one, else the current one. */
    int targetDelay() const noexcept { return pendingDelay >= 0 ? pendingDelay : delay; }

    bool isFading() const noexcept { return fadeRemaining > 0; }

    /** Writes the first numChannels channels of input into the ring and their delayed signal
        into output. */
    void process (const juce::AudioBuffer<float>& input,
                  juce::AudioBuffer<float>& output,
                  int numChannels,
                  int numSamples) noexcept;

    juce::AudioBuffer<float> buffer;
    int length = 1;
    int writePosition = 0;
    int delay = 0;
    int previousDelay = 0;
    int fadeRemaining = 0;
    int fadeLength = 0;
    int pendingDelay = -1;

private:
    int clampDelay (int samples) const noexcept { return juce::jlimit (0, length - 1, samples); }
    void advanceFade() noexcept;
};
} // namespace plovis
