#pragma once

#include <juce_core/juce_core.h>

namespace plovis
{
/** The favourites file: one key per line, UTF-8, CR LF line ends. */
class FavouritesFile
{
public:
    /** The keys in file order. Blank lines and lines of white space are dropped; other lines
        are kept as they are, duplicates and unknown ones too. A missing or unreadable file
        gives no keys; only the first part of an absurdly large file is read. */
    static juce::StringArray read (const juce::File& file);

    /** Replaces the file atomically. Keys that cannot be stored as one line are left out. */
    static bool write (const juce::File& file, const juce::StringArray& keys);

    /** A key holding a line break would come back as two keys: it cannot be stored. */
    static bool canStore (const juce::String& key);
};
} // namespace plovis
