#pragma once

#include "plovis/core/KWeighting.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace plovis
{
/** Loudness Match: measures the dry and the processed signal K-weighted over a sliding window of
    up to thirty 100 ms blocks and glides a gain on the processed signal towards the loudness
    difference, within +-24 dB. Switched off, the gain glides back to unity and the processed
    signal is then left untouched. The gain is published in dB for the editor. */
struct LevelMatcher
{
    static constexpr int historySize = 30;

    /** Sizes blocks and the glide for the sample rate and returns to unity with an empty window. */
    void prepare (double sampleRate) noexcept;

    /** Empties the window and the filters; the gain, its target and `active` are kept. */
    void reset() noexcept;

    /** Measures and scales the first min(numChannels, 2) channels of wet against dry. */
    void process (const juce::AudioBuffer<float>& dry,
                  juce::AudioBuffer<float>& wet,
                  int numChannels,
                  int numSamples,
                  bool enabled) noexcept;

    KWeighting dryWeighting;
    KWeighting wetWeighting;
    int blockLength = 4800;
    int blockFill = 0;
    double drySum = 0.0;
    double wetSum = 0.0;
    std::array<double, historySize> dryHistory {};
    std::array<double, historySize> wetHistory {};
    int historyIndex = 0;
    int historyCount = 0;
    bool active = false;
    double gain = 1.0;
    double targetGain = 1.0;
    double glide = 1.0e-5;
    std::atomic<float> matchGainDb { 0.0f };

private:
    void measureSample (const juce::AudioBuffer<float>& dry,
                        const juce::AudioBuffer<float>& wet,
                        int channels,
                        int index) noexcept;
    void finishBlock() noexcept;
    void updateTarget() noexcept;
};
} // namespace plovis
