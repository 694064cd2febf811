#include "plovis/core/DesktopFolders.h"

namespace plovis
{
namespace
{
const juce::String documentsKey { "XDG_DOCUMENTS_DIR" };
const juce::String homeVariable { "$HOME" };
constexpr juce::int64 maxUserDirsBytes = 64 * 1024;

juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

// An XDG base folder from its variable, else its fallback under the home folder.
juce::File xdgBase (const char* variable, const char* fallbackUnderHome)
{
    const auto configured = juce::SystemStats::getEnvironmentVariable (variable, {});

    // Relative values are invalid by the XDG rules and must be ignored; "~" is not expanded
    // there either, whatever juce::File would make of it.
    if (configured.startsWithChar ('/'))
        return juce::File (configured);

    return home().getChildFile (fallbackUnderHome);
}

juce::String readSmallText (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxUserDirsBytes)
        return {};

    return file.loadFileAsString();
}

// "$HOME/Docs" or "/data/Docs"; anything else is not a folder the desktop would use.
juce::File resolveValue (const juce::String& value, const juce::File& homeFolder)
{
    if (value.startsWith (homeVariable))
    {
        const auto rest = value.substring (homeVariable.length());

        if (rest.isEmpty())
            return homeFolder;

        if (rest.startsWithChar ('/'))
            return homeFolder.getChildFile (rest.substring (1));

        return {};
    }

    if (value.startsWithChar ('/'))
        return juce::File (value);

    return {};
}
// The documents folder a user-dirs.dirs text names, or an invalid File. The last usable
// assignment wins, as when the shell reads the file.
juce::File documentsFromUserDirs (const juce::String& text, const juce::File& homeFolder)
{
    juce::File result;

    for (const auto& rawLine : juce::StringArray::fromLines (text))
    {
        const auto line = rawLine.trim();

        if (! line.startsWith (documentsKey))
            continue;

        const auto assignment = line.substring (documentsKey.length()).trimStart();

        if (! assignment.startsWithChar ('='))
            continue;

        const auto candidate = resolveValue (assignment.substring (1).trim().unquoted(), homeFolder);

        if (candidate != juce::File())
            result = candidate;
    }

    return result;
}
} // namespace

juce::File DesktopFolders::documents()
{
    const auto userDirs = xdgBase ("XDG_CONFIG_HOME", ".config").getChildFile ("user-dirs.dirs");
    const auto configured = documentsFromUserDirs (readSmallText (userDirs), home());

    return configured != juce::File() ? configured : home().getChildFile ("Documents");
}

juce::File DesktopFolders::trash()
{
    return xdgBase ("XDG_DATA_HOME", ".local/share").getChildFile ("Trash");
}

} // namespace plovis
