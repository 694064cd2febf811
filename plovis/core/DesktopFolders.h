#pragma once

#include <juce_core/juce_core.h>

namespace plovis
{
/** Where the desktop keeps the user's documents and trash, by the freedesktop rules.

    The documents folder is XDG_DOCUMENTS_DIR from user-dirs.dirs in the XDG config folder,
    else ~/Documents. Unlike JUCE's own lookup it does not fall back when the configured folder
    does not exist yet, so the product's files never move between two places depending on
    whether a folder has been created. */
class DesktopFolders
{
public:
    static juce::File documents();

    /** The home trash: $XDG_DATA_HOME/Trash, else ~/.local/share/Trash. It may not exist yet. */
    static juce::File trash();
};
} // namespace plovis
