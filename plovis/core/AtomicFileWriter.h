#pragma once

#include <juce_core/juce_core.h>

namespace plovis
{
/** Replaces a file's content all at once: the bytes go to a hidden temporary file next to the
    target, which then takes the target's place by a rename. A failed or interrupted write
    leaves the old content untouched, and the temporary file never matches a "*.ext" scan of
    the folder. */
class AtomicFileWriter
{
public:
    static bool write (const juce::File& target, const void* data, size_t numBytes);

    /** The text as UTF-8 without a byte-order mark, line ends as given in the text. */
    static bool writeText (const juce::File& target, const juce::String& text);
};
} // namespace plovis
