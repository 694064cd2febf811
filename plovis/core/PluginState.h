#pragma once

#include "plovis/core/ABCompare.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace plovis
{
/** The plug-in's state chunk: the "PLOVIS_STATE" tree with the A/B comparison's other slot,
    as XML in JUCE's binary envelope. */
class PluginState
{
public:
    using Upgrader = std::function<void (juce::ValueTree& state, int fromVersion)>;

    /** The version of the tree this build writes; chunks without one count as version 0. */
    static constexpr int currentVersion = 1;

    /** Replaces destination's content with the chunk; leaves it empty when no XML can be made. */
    static void write (juce::AudioProcessorValueTreeState& state,
                       ABCompare& abCompare,
                       juce::MemoryBlock& destination);

    /** Restores from a chunk; anything that is not a valid chunk changes nothing. Parameters the
        chunk does not list, and values that are no finite number, take their defaults; the
        undo history is cleared. True when the state was replaced. */
    static bool read (juce::AudioProcessorValueTreeState& state,
                      ABCompare& abCompare,
                      const void* data,
                      int sizeInBytes,
                      const Upgrader& upgradeState);

    /** The XML document inside a chunk, or nullptr unless the chunk is a complete envelope
        (the stated length fits the data) around valid UTF-8 that the safe reader accepts and
        that parses. */
    static std::unique_ptr<juce::XmlElement> parseChunk (const void* data, int sizeInBytes);
};
} // namespace plovis
