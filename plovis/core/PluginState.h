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

    /** What a chunk holds, made ready for an instance: the tree to put in place of the parameter
        state's, and the "AB_COMPARE" tree taken out of it (invalid when it had none). */
    struct Decoded
    {
        juce::ValueTree tree;
        juce::ValueTree comparison;

        /** False when the chunk held no state of the instance's type. */
        bool isValid() const { return tree.isValid(); }
    };

    /** Reads a chunk for the parameters of state: upgraded from older versions, every parameter
        listed with a usable value (its default when the chunk has none or no finite number),
        Release at its minimum when Auto release was on, without the saving build's marks.
        Touches nothing that lives, the state's tree included: safe on any thread. */
    static Decoded decode (const juce::AudioProcessorValueTreeState& state,
                           const juce::Identifier& type,
                           const void* data,
                           int sizeInBytes,
                           const Upgrader& upgradeState);

    /** Replaces destination's content with the chunk of a copy of the state's tree and the
        comparison's tree; the copy first takes the parameters' present values, as the parameter
        state's own write-back gives them. Leaves destination empty when no XML can be made.
        Reads only the parameters' atomic values: safe on any thread. */
    static void encode (juce::ValueTree copy,
                        juce::AudioProcessorValueTreeState& state,
                        juce::ValueTree comparison,
                        juce::MemoryBlock& destination);

    /** Writes the parameters' present values into the tree's "PARAM" children as the parameter
        state's write-back does: a value that is already the same as a float stays as written. */
    static void takeParameterValues (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state);

    /** Replaces destination's content with the chunk of the live state; message thread. */
    static void write (juce::AudioProcessorValueTreeState& state,
                       ABCompare& abCompare,
                       juce::MemoryBlock& destination);

    /** Restores from a chunk on the message thread; anything that is not a valid chunk changes
        nothing. The undo history is cleared. True when the state was replaced. */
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
