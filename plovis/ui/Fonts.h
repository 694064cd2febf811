#pragma once

#include <juce_graphics/juce_graphics.h>

// The font makers every painter calls: which embedded face, height factor and letter spacing serve
// a request. Weights are indices: Geist 0 Regular, 1 Medium, 2 SemiBold, 3 Bold, 4 ExtraBold.
namespace plovis
{
/** The Geist typeface of a weight, clamped to 0..4. */
juce::Typeface::Ptr getTypeface (int weight);

/** Geist at the height asked for; tabular figures give every digit the same advance. */
juce::Font makeFont (float height, int weight, bool tabularFigures = false);

/** Running text: Inter in the Sarik skin, Geist at 1.12 times the height otherwise. */
juce::Font skinTextFont (float height, int weight);

/** Labels: the condensed label face in the Sarik skin, Geist at 1.12 times the height otherwise. */
juce::Font skinFont (float height, int weight);

/** A skin font for a CSS-like weight (100 to 900). */
juce::Font fontForWeight (float height, int cssWeight);

/** A height raised for legibility at small sizes: under 13 it gains a point and is at least 11. */
float raisedSmallHeight (float height);

/** Small labels, raised a little at small sizes so they stay legible. */
juce::Font smallLabelFont (float height);

/** Numbers with tabular figures, raised a little at small sizes. */
juce::Font numberFont (float height, int weight);
} // namespace plovis
