/*
 * Plays the part of a host's audio callback on a thread of its own: run() sleeps until each
 * deadline, fills the buffer with the signal last chosen and has the instance process it in place.
 * The thread lives from constructor to destructor, so the instance must outlive this object. Other
 * threads reach the loop through atomics.
 */
#include "RealTimeFeeder.h"

#include "ProcessThreads.h"

#include <chrono>

namespace plovis::bench
{
RealTimeFeeder::RealTimeFeeder (juce::AudioPluginInstance& instanceToFeed, double rate, int samplesPerBlock)
    : instance (instanceToFeed)
    , sampleRate (rate)
    , blockSize (samplesPerBlock)
    , buffer (
          juce::jmax (instanceToFeed.getTotalNumInputChannels(), instanceToFeed.getTotalNumOutputChannels()),
          samplesPerBlock)
    , signal (rate)
{
    midi.ensureSize (256);
    // Started last, when all that run() reads has been built.
    thread = std::thread ([this] { run(); });
}

RealTimeFeeder::~RealTimeFeeder()
{
    running = false;
    if (thread.joinable())
        thread.join();
}

void RealTimeFeeder::run()
{
    using Clock = std::chrono::steady_clock;
    // 480 samples at 48000 Hz give 10 ms.
    const auto period =
        std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / sampleRate));
    const int inputs = instance.getMainBusNumInputChannels();
    id = ProcessThreads::currentThread();
    ProcessThreads::nameCurrentThread ("host audio");

    for (auto deadline = Clock::now(); running; deadline += period)
    {
        std::this_thread::sleep_until (deadline);

        // A host that falls behind drops the lost time rather than racing to catch up.
        if (Clock::now() - deadline > period)
        {
            ++late;
            deadline = Clock::now();
        }

        signal.setKind (nextKind.load());
        // Wipes the previous block's output, also from channels beyond the main inputs.
        buffer.clear();
        signal.fill (buffer.getArrayOfWritePointers(), inputs, blockSize);
        instance.processBlock (buffer, midi);
        midi.clear();
    }
}
} // namespace plovis::bench
