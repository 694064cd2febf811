#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plovis::test
{
/** The plug-in as a host sees it: the built bundle, scanned and instantiated through JUCE's
    VST3 hosting. */
class HostedModule
{
public:
    /** One input sample for a time in samples and a channel. */
    using Signal = std::function<float (std::int64_t sample, int channel)>;

    /** The bundle folder "Tamsel Resonance.vst3" that the build produced. */
    static juce::File bundle();

    /** The module's plug-in descriptions, as a host's scan finds them. */
    static juce::OwnedArray<juce::PluginDescription> scan (const juce::File& bundleToScan = bundle());

    /** A new instance, or null with the host's error message in `error`. */
    static std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate,
                                                              int blockSize,
                                                              juce::String& error,
                                                              const juce::File& bundleToLoad = bundle());

    /** Prepares the instance and, as a host's message loop would, takes the module's answer:
        the latency it reports once it is active arrives as a restart request. */
    static void prepare (juce::AudioPluginInstance& instance, double sampleRate, int blockSize);

    /** A new instance prepared as above, or null with the host's error message in `error`. */
    static std::unique_ptr<juce::AudioPluginInstance>
        createPrepared (double sampleRate,
                        int blockSize,
                        juce::String& error,
                        const juce::File& bundleToLoad = bundle());

    /** Runs the host's message loop until `done` holds or the time is up; false on time-out. */
    static bool runMessagesUntil (const std::function<bool()>& done, int timeoutMilliseconds = 2000);

    /** Plays `input` into the prepared instance's main bus, block by block through the VST3
        process call, and returns the first output channel, numSamples long. */
    static std::vector<float>
        render (juce::AudioPluginInstance& instance, int blockSize, int numSamples, const Signal& input);

    /** A host chunk whose component state (what reaches the plug-in's setStateInformation) is
        exactly `componentState`. */
    static juce::MemoryBlock hostChunkWithComponentState (const juce::MemoryBlock& componentState);

    /** The host chunk the instance hands its host, with one root property of the plug-in's own
        state (such as "uiScale" or "sarikFinish") replaced; empty when the chunk is not laid out
        as expected. */
    static juce::MemoryBlock hostChunkWithProperty (juce::AudioPluginInstance& instance,
                                                    const juce::Identifier& property,
                                                    const juce::var& value);
};
} // namespace plovis::test
