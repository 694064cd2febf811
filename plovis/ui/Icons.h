#pragma once

#include <juce_graphics/juce_graphics.h>

// Icons are line drawings on a 24 x 24 grid (x to the right, y downwards), stroked by strokeIcon
// into any area so they stay sharp at every scale and take any colour.
namespace plovis::icons
{
juce::Path chevronLeft();
juce::Path chevronRight();
juce::Path arrowRight();
juce::Path power();
juce::Path save();
juce::Path sliders();
juce::Path undo();

/** One circular arc started as a new sub-path; angles in radians clockwise from 12 o'clock. */
juce::Path arc (juce::Point<float> centre, float radius, float fromAngle, float toAngle);

/** The open path p1 to p2 to p3. */
juce::Path polyline (juce::Point<float> p1, juce::Point<float> p2, juce::Point<float> p3);
} // namespace plovis::icons

namespace plovis
{
/** The framework's brand mark. */
juce::Path makeBrandGlyph();

/** The glyph of a product by its short name (any letter case); the brand mark for unknown names. */
juce::Path makeProductGlyph (const juce::String& productShortName);

/** The closed octagon of a rectangle with its corners cut by cut. */
juce::Path chamferedRect (juce::Rectangle<float> r, float cut);
} // namespace plovis
