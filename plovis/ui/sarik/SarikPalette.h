#pragma once

#include "plovis/ui/Palette.h"

namespace plovis::sarik
{
/** The accent the Sarik skin puts in place of the product's. */
inline const Accent accent { juce::Colour { 0xffd8ccff },
                             juce::Colour { 0xff9ec0ff },
                             juce::Colour { 0xffd8ccff },
                             juce::Colour { 0xff1b1834 } };

/** The Sarik palette with the default accent; applying the skin sets the Sarik accent. */
Palette makePalette();
} // namespace plovis::sarik
