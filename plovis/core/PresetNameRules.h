#pragma once

#include "plovis/core/FactoryPreset.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace plovis
{
/** Turns a preset name the user typed into one that is safe as a file name in the preset
    folder and that the user can load again by name.

    Cleaned away: white space at both ends (Unicode spaces such as the no-break space count as
    spaces), control characters and Unicode format characters (zero-width spaces and joiners,
    the byte-order mark, bidirectional controls), the characters no file system
    of ours accepts ("#@,;:<>*^|?\/ and the double quote), and leading dots and tildes (hidden
    files, home-relative paths). Refused (an empty result): names with nothing left, and
    Windows device names (CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$, also before a
    dot), which a preset shared with a Windows machine could not be stored under. */
class PresetNameRules
{
public:
    /** The two names that stand for settings rather than files: all defaults, and the user's
        default preset. */
    inline static const juce::String initName { "Init" };
    inline static const juce::String defaultName { "Default" };

    static juce::String makeLegal (const juce::String& typedName);

    /** Names a user preset may not take because loading by name would find something else:
        "Init", "Default" and the factory presets' names (exact, as names are compared). */
    static bool isReserved (const juce::String& legalName, const std::vector<FactoryPreset>& factoryPresets);
};
} // namespace plovis
