#pragma once

#include <juce_graphics/juce_graphics.h>

namespace plovis::sarik
{
/** Draws the drop shadow juce::DropShadow (colour, radius, offset).drawForPath would draw, pixel
    for pixel, at a fraction of its cost on large shapes: its blur runs 2 x radius passes over
    every row and column, and the rows (and columns) of a plate's outline are mostly copies of
    their neighbours, so each distinct line is blurred once. */
void drawShadowForPath (juce::Graphics& g,
                        const juce::Path& path,
                        juce::Colour colour,
                        int radius,
                        juce::Point<int> offset);
} // namespace plovis::sarik
