#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace plovis
{
/** Single-producer single-consumer FIFO of mono samples for a spectrum display. The audio thread
    pushes the mean of the first one or two channels while a display has set `enabled`; the
    display reads through `fifo`'s read protocol on the message thread. A full FIFO drops what
    does not fit instead of blocking or overwriting unread samples. */
struct AnalyzerFifo
{
    static constexpr int capacity = 32768;

    /** Pushes the block's mono mix when enabled; samples beyond the free space are dropped. */
    void push (const juce::AudioBuffer<float>& buffer) noexcept;

    /** Reader side: moves up to maxSamples of the oldest unread samples into destination and
        returns how many it moved. */
    int read (float* destination, int maxSamples) noexcept;

    /** Reader side: throws away everything unread, so the next read starts with fresh audio. */
    void discard() noexcept;

    juce::AbstractFifo fifo { capacity };
    std::array<float, capacity> buffer {};
    std::atomic<bool> enabled { false };
    std::atomic<double> sampleRate { 44100.0 };
};
} // namespace plovis
