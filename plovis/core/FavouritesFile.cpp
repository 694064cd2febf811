/*
 * Turns a list of keys into lines of text and back, limiting how much is read and filtering what
 * is written.
 */
#include "plovis/core/FavouritesFile.h"

#include "plovis/core/AtomicFileWriter.h"

namespace plovis
{
namespace
{
const juce::String lineEnd { "\r\n" };
constexpr size_t maxBytes = 1024 * 1024;

// Reads at most maxBytes; when the file is longer, its last, cut-off line is dropped.
juce::String readCapped (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data, (ssize_t) maxBytes);
    // A file of exactly maxBytes has been read to its end and does not count as cut off.
    const auto truncated = ! in.isExhausted();
    auto text = juce::String::createStringFromData (data.getData(), (int) data.getSize());

    // Cuts after the last line break, which also removes a character split by the limit. Without
    // any break the index is -1 and the text becomes empty.
    if (truncated)
        text = text.substring (0, text.lastIndexOfAnyOf ("\r\n") + 1);

    return text;
}
} // namespace

juce::StringArray FavouritesFile::read (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    auto keys = juce::StringArray::fromLines (readCapped (file));
    keys.removeEmptyStrings (true);
    return keys;
}

bool FavouritesFile::write (const juce::File& file, const juce::StringArray& keys)
{
    juce::String text;

    for (const auto& key : keys)
        if (canStore (key))
            text << key << lineEnd;

    // An empty list is stored as one blank line, which read drops again.
    if (text.isEmpty())
        text = lineEnd;

    return AtomicFileWriter::writeText (file, text);
}

bool FavouritesFile::canStore (const juce::String& key) { return ! key.containsAnyOf ("\r\n"); }
} // namespace plovis
