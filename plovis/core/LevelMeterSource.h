#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace plovis
{
/** Per-channel peak, sum of squares and sample count of everything pushed since the reader last
    drained it. The audio thread pushes; the editor drains each channel by exchanging its
    accumulators with 0, so every sample is seen once and the peak covers everything since the
    previous look. */
struct LevelMeterSource
{
    static constexpr int maxChannels = 2;

    /** Adds a block of the first one or two channels; an empty block changes nothing. */
    void push (const juce::AudioBuffer<float>& buffer) noexcept;

    /** What one channel accumulated between two drains; 0 samples means no audio arrived. */
    struct Reading
    {
        float peak = 0.0f;
        float sumSquares = 0.0f;
        std::int64_t samples = 0;
    };

    /** Reader side: takes one channel's accumulators, leaving them at 0. */
    Reading drain (int channel) noexcept;

    /** Reader side: drains both channels; a mono source drains channel 0 once and reports it for
        both, so a display's two columns move together. */
    std::array<Reading, maxChannels> drainAll() noexcept;

    std::array<std::atomic<float>, maxChannels> peak { 0.0f, 0.0f };
    std::array<std::atomic<float>, maxChannels> sumSquares { 0.0f, 0.0f };
    // 64 bits: a meter nobody drains (editor closed) keeps counting for days without wrapping.
    std::array<std::atomic<std::int64_t>, maxChannels> samples { 0, 0 };
    /** Channel count (1 or 2) of the last non-empty block. */
    std::atomic<int> numChannels { 2 };

    static_assert (std::atomic<std::int64_t>::is_always_lock_free);
    static_assert (std::atomic<float>::is_always_lock_free);
};
} // namespace plovis
