#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace plovis
{
/** A preset file on disk: an XML document whose element is a parameter snapshot with the
    preset attributes. Reading is guarded, since a preset file is outside input: files larger
    than any preset could be are not read, documents with more markup than any preset could
    hold are not parsed (deep nesting would exhaust the stack), and values that are not finite
    numbers are replaced by the parameter's default. */
class PresetFile
{
public:
    static constexpr juce::int64 maxFileBytes = 256 * 1024;
    static constexpr int maxMarkupCount = 4096;

    /** The document element as a tree, or an invalid tree when the file is missing, too large
        or does not parse. */
    static juce::ValueTree read (const juce::File& file);

    /** read, with every "value" of a known parameter that is not a finite number set to that
        parameter's default plain value. */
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
