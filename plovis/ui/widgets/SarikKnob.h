#pragma once

#include <juce_graphics/juce_graphics.h>

namespace plovis::sarik
{
/** A machined metal knob seen slightly from above, its centre and radius snapped to physical
    pixels: an optional dot scale, cached cast shadow, side wall, top face with a grip band along
    the pointer, and the pointer. value runs 0..1 over a 270-degree sweep; hover brightens the
    outline. */
void drawKnob (juce::Graphics& g,
               juce::Point<float> centre,
               float radius,
               float value,
               bool ticks,
               float hover);
} // namespace plovis::sarik
