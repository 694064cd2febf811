#pragma once

#include <juce_core/juce_core.h>

namespace plovis
{
/** Moves files to the desktop's home trash the way file managers do (freedesktop trash:
    "files/" holds the item, "info/<name>.trashinfo" its origin and deletion time), so the user
    can restore them. Creates the trash folders when they are missing. */
class DesktopTrash
{
public:
    /** True when the file was moved to the trash or did not exist. False when no trash can be
        used or the move failed; the file is then left where it was. */
    static bool moveToTrash (const juce::File& file);
};
} // namespace plovis
