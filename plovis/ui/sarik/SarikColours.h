#pragma once

#include <juce_graphics/juce_graphics.h>

// The fixed colours of the glass kit; they do not change with the palette.
namespace plovis::sarik
{
/** Editor and body fill, the header, beads. */
inline const juce::Colour black { 0xff050506 };
/** Label and scale text. */
inline const juce::Colour white { 0xffeeeef1 };
/** Highlights of knobs, dropdowns, meters and the product screen. */
inline const juce::Colour brightWhite { 0xfff4f4f7 };
/** Clip lamp and warnings. */
inline const juce::Colour red { 0xffff3b30 };
} // namespace plovis::sarik
