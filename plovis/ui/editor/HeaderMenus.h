#pragma once

#include "plovis/ui/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The pieces of the header's menus and its preset browser placement. The header assembles them
// (HeaderBar::createSettingsMenu, showPresetBrowser); they are free functions so that tests can
// walk the menus and check the placement without a window.
namespace plovis
{
/** The interface scales the settings menu offers. */
inline constexpr std::array<float, 6> interfaceSizes { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };

/** The settings menu's section header: the long product name and the version. */
juce::String settingsMenuTitle (const juce::String& productName);

/** "75%" ... "200%", the entry within 0.02 of the current scale ticked; choose gets the scale. */
juce::PopupMenu createInterfaceSizeMenu (float currentScale, std::function<void (float)> choose);

/** The light and the dark skin, the one in force ticked (any skin but the light one counts as
    dark); choose gets the skin. */
juce::PopupMenu createSkinMenu (Skin current, std::function<void (Skin)> choose);

/** Where the preset browser opens in the header's parent: under the header (overlapping it by
    4 px), centred under the preset group, at most 400 px wide, kept 8 px from the parent's sides.
    It may run past the parent's bottom edge, never its sides. */
juce::Rectangle<int> placePresetBrowser (juce::Rectangle<int> header,
                                         juce::Rectangle<int> presetGroup,
                                         int parentWidth,
                                         int parentHeight);
} // namespace plovis
