/*
 * Both entry points share one path: pick an unused name beside the target, write and flush every
 * byte there, and rename only once the stream reports no error.
 */
#include "plovis/core/AtomicFileWriter.h"

namespace plovis
{
namespace
{
const juce::String partialSuffix { ".part" };

juce::File makeTemporarySibling (const juce::File& target)
{
    const auto tag = juce::String::toHexString (juce::Random::getSystemRandom().nextInt());
    // Staying in the target's folder keeps the later rename within one file system.
    return target.getParentDirectory().getNonexistentChildFile (
        "." + target.getFileName() + "-" + tag, partialSuffix, false);
}

bool writeWhole (const juce::File& file, const void* data, size_t numBytes)
{
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    // Empty content is valid: the write is skipped and counts as done.
    const auto written = numBytes == 0 || out.write (data, numBytes);
    out.flush();
    // Checked after the flush, since buffered bytes may fail only then.
    return written && out.getStatus().wasOk();
}
} // namespace

bool AtomicFileWriter::write (const juce::File& target, const void* data, size_t numBytes)
{
    if (target.isDirectory())
        return false;

    const auto temporary = makeTemporarySibling (target);

    if (writeWhole (temporary, data, numBytes) && temporary.replaceFileIn (target))
        return true;

    temporary.deleteFile();
    return false;
}

bool AtomicFileWriter::writeText (const juce::File& target, const juce::String& text)
{
    return write (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace plovis
