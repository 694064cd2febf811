#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace plovis
{
/** Removes the jump a reset during playback leaves in the output: the first block after it
    starts exactly at the previous block's last sample and glides to the new signal over 7 ms
    along a half cosine. Works on the first two channels. */
class Declicker
{
public:
    static constexpr int maxChannels = 2;

    /** Sets the glide length for the sample rate; nothing armed, no previous output. */
    void prepare (double sampleRate) noexcept;

    /** Whether the next non-empty block starts a glide. */
    void setArmed (bool shouldBeArmed) noexcept { armed = shouldBeArmed; }
    bool isArmed() const noexcept { return armed; }
    bool isRunning() const noexcept { return position < length; }

    /** Starts an armed glide at this block and applies the running one. */
    void process (juce::AudioBuffer<float>& main, int numChannels, int numSamples) noexcept;

    /** Keeps the block's last output samples for the next glide. */
    void remember (const juce::AudioBuffer<float>& main, int numChannels, int numSamples) noexcept;

private:
    static int channelsOf (const juce::AudioBuffer<float>& main, int numChannels) noexcept;

    int length = 308;
    int position = 308;
    bool armed = false;
    std::array<float, maxChannels> lastOutput {};
    std::array<float, maxChannels> offset {};
};
} // namespace plovis
