#pragma once

#include <juce_graphics/juce_graphics.h>

namespace plovis::sarik
{
/** Roboto Condensed Medium for 0, Bold for 1; the index is clamped. */
juce::Typeface::Ptr getLabelTypeface (int index);

/** Inter for running text, weight clamped to 0..3, never below the kit's legible minimum. */
juce::Font makeTextFont (float height, int weight);

/** The condensed label face, Bold above weight 3, slightly spaced. Its digits are tabular as
    drawn, so tabular figures need no substitute face. */
juce::Font makeLabelFont (float height, int weight, bool tabularFigures = false);

/** The brand wordmark's hand-drawn face. */
juce::Font wordmarkFont (float height, bool display);
} // namespace plovis::sarik
