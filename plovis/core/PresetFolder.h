#pragma once

#include <juce_core/juce_core.h>

namespace plovis
{
/** The folder of user preset files: what it lists and what may be written, renamed or
    deleted in it. */
class PresetFolder
{
public:
    inline static const juce::String extension { ".plovispreset" };

    /** The preset files directly in the folder (links followed, sub-folders ignored), in the
        order Windows sorts them, whatever the platform: full paths compared character by
        character in upper case, with no natural number order. */
    static juce::Array<juce::File> listPresetFiles (const juce::File& folder);

    /** The Windows order of two paths: true when a sorts before b. */
    static bool sortsBefore (const juce::String& a, const juce::String& b);

    /** Whether the file is a preset file name directly inside the folder: the check every
        write, rename and delete makes before it touches anything. */
    static bool holdsDirectly (const juce::File& folder, const juce::File& file);

    /** What Windows would take for the file of this name in the folder, where names are
        compared without letter case: the exact name when something has it, else the first
        item whose name differs only in case, else an invalid File. */
    static juce::File findIgnoringCase (const juce::File& folder, const juce::String& fileName);
};
} // namespace plovis
