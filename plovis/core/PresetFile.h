#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace plovis
{
/** A preset file on disk: an XML document whose element is a parameter snapshot with the
    preset attributes. Reading is guarded, since a preset file is outside input: files larger
    than any preset could be are not read, documents the safe reader refuses (a document type,
    nesting deeper than any preset) are not parsed, and values are read by the same rule as in
    the state chunk, a value that is no finite number giving the parameter's default. */
class PresetFile
{
public:
    static constexpr juce::int64 maxFileBytes = 256 * 1024;

    /** The document element as a tree, or an invalid tree when the file is missing, too large,
        refused or does not parse. */
    static juce::ValueTree read (const juce::File& file);

    /** read, with every "value" of a known parameter settled to the plain value the shared
        value rule reads from it. */
    static juce::ValueTree readForState (const juce::File& file, juce::AudioProcessorValueTreeState& state);

    /** The "description" attribute; empty when the file has none or does not parse. */
    static juce::String readDescription (const juce::File& file);

    /** Writes the tree as an XML document (declaration, indented, CR LF), replacing the file
        atomically. */
    static bool write (const juce::ValueTree& document, const juce::File& file);

    /** Adds "plugin", "formatVersion", the description when not empty, and "savedBy". */
    static void addAttributes (juce::ValueTree& snapshot,
                               const juce::String& pluginName,
                               const juce::String& description);
};
} // namespace plovis
