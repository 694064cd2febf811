#pragma once

#include "plovis/ui/sarik/Finish.h"

#include <juce_graphics/juce_graphics.h>

namespace plovis::sarik
{
/** The margin round a rendered plate, in pixels at scale 1, that holds its drop shadows. */
inline constexpr int plateMargin = 32;

/** A glass-and-metal plate of width x height pixels rendered at a scale: cut corners, drop
    shadows, a bevelled face, the inset glass field with the finish's texture, sheens, the light
    spot and four screws. The image has plateMargin pixels (times the scale) on every side. The
    variant only seeds the texture; lightPosition is in pixels from the plate's top-left and cut
    in the plate's base units (it is designed at 1.25 times its drawn size). */
juce::Image renderPlate (int width,
                         int height,
                         float scale,
                         Finish finish,
                         int variant,
                         juce::Point<float> lightPosition,
                         float cut);

/** One hex screw head at a centre; the index turns its socket. */
void drawScrew (juce::Graphics& g, juce::Point<float> centre, int index, const FinishColours& colours);
} // namespace plovis::sarik
