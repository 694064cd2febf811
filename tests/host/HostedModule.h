#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace plovis::test
{
/** The plug-in as a host sees it: the built bundle, scanned and instantiated through JUCE's
    VST3 hosting. */
class HostedModule
{
public:
    /** The bundle folder "Tamsel Resonance.vst3" that the build produced. */
    static juce::File bundle();

    /** The module's plug-in descriptions, as a host's scan finds them. */
    static juce::OwnedArray<juce::PluginDescription> scan();

    /** A new instance, or null with the host's error message in `error`. */
    static std::unique_ptr<juce::AudioPluginInstance>
        create (double sampleRate, int blockSize, juce::String& error);
};
} // namespace plovis::test
