/*
 * Lists, orders and looks up preset files in one folder, with name rules that do not depend on the
 * platform's own file system. The functions share no state and change nothing on disk.
 */
#include "plovis/core/PresetFolder.h"

#include <algorithm>

namespace plovis
{
juce::Array<juce::File> PresetFolder::listPresetFiles (const juce::File& folder)
{
    if (! folder.isDirectory())
        return {};

    auto files = folder.findChildFiles (
        juce::File::findFiles, false, "*" + extension, juce::File::FollowSymlinks::yes);
    std::sort (files.begin(),
               files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return sortsBefore (a.getFullPathName(), b.getFullPathName()); });
    return files;
}

bool PresetFolder::sortsBefore (const juce::String& a, const juce::String& b)
{
    auto pa = a.getCharPointer();
    auto pb = b.getCharPointer();

    for (;;)
    {
        const auto ca = juce::CharacterFunctions::toUpperCase (pa.getAndAdvance());
        const auto cb = juce::CharacterFunctions::toUpperCase (pb.getAndAdvance());

        // When both strings end together the result is false, so equal paths sort neither way, as
        // std::sort requires. A shorter path comes first, since its terminating 0 is below any
        // character: "AB" sorts before "ABC".
        if (ca != cb || ca == 0)
            return ca < cb;
    }
}

bool PresetFolder::holdsDirectly (const juce::File& folder, const juce::File& file)
{
    return folder != juce::File() && file.getParentDirectory() == folder
           && file.getFileName().endsWith (extension);
}

juce::File PresetFolder::findIgnoringCase (const juce::File& folder, const juce::String& fileName)
{
    const auto exact = folder.getChildFile (fileName);

    // A link whose target is gone does not count as existing but still occupies the name.
    if (exact.exists() || exact.isSymbolicLink())
        return exact;

    for (const auto& item :
         juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        if (item.getFile().getFileName().equalsIgnoreCase (fileName))
            return item.getFile();

    return {};
}
} // namespace plovis
