#pragma once

#include "BenchSignal.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

namespace plovis::bench
{
/** A host's audio thread: blocks of a signal through the instance's process call at real-time
    pace, each block waiting for its own deadline, as a sound card's callback would. */
class RealTimeFeeder
{
public:
    RealTimeFeeder (juce::AudioPluginInstance& instance, double sampleRate, int blockSize);
    ~RealTimeFeeder();

    /** Switches the signal at the next block. */
    void play (BenchSignal::Kind kind) noexcept { nextKind = kind; }

    /** The audio thread's id, once it runs. */
    pid_t threadId() const noexcept { return id.load(); }

    /** Blocks that started after their deadline had passed by a whole block. */
    int lateBlocks() const noexcept { return late.load(); }

private:
    void run();

    juce::AudioPluginInstance& instance;
    const double sampleRate;
    const int blockSize;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    BenchSignal signal;
    std::atomic<BenchSignal::Kind> nextKind { BenchSignal::Kind::silence };
    std::atomic<pid_t> id { 0 };
    std::atomic<int> late { 0 };
    std::atomic<bool> running { true };
    std::thread thread;
};
} // namespace plovis::bench
