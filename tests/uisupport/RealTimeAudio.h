#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace plovis::test
{
/** Runs a processor block by block at real-time pace on a thread of its own, as a host's audio
    thread would: each block is filled by the given source (called on that thread; it must not
    allocate), then processed. The source can be swapped while the thread runs. */
class RealTimeAudio
{
public:
    using Source = std::function<void (juce::AudioBuffer<float>&, double sampleRate)>;

    RealTimeAudio (juce::AudioProcessor& p, int samplesPerBlock, double rate)
        : processor (p)
        , blockSize (samplesPerBlock)
        , sampleRate (rate)
    {
        thread = std::thread ([this] { run(); });
    }

    ~RealTimeAudio()
    {
        running = false;
        thread.join();
    }

    /** The next blocks come from this source; an empty one gives silence. */
    void setSource (Source newSource)
    {
        const juce::SpinLock::ScopedLockType lock (sourceLock);
        source = std::move (newSource);
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), blockSize);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration<double> ((double) blockSize / sampleRate);
        auto next = std::chrono::steady_clock::now();

        while (running)
        {
            buffer.clear();
            {
                const juce::SpinLock::ScopedLockType lock (sourceLock);
                if (source)
                    source (buffer, sampleRate);
            }
            processor.processBlock (buffer, midi);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioProcessor& processor;
    const int blockSize;
    const double sampleRate;
    juce::SpinLock sourceLock;
    Source source;
    std::atomic<bool> running { true };
    std::thread thread;
};
} // namespace plovis::test
