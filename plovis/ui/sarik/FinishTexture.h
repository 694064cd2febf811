#pragma once

#include "plovis/ui/sarik/Finish.h"
#include "plovis/ui/sarik/PlateRandom.h"

#include <juce_graphics/juce_graphics.h>

namespace plovis::sarik
{
/** Fills the texture of a plate's glass field: a grained colour ramp with clouds, strata and
    veins, flow lines round four vortices with their halos, a dot grid, scratches and a shade.
    The image has the field's size in pixels; the field is fieldWidth x fieldHeight base units
    drawn at pixelScale pixels per unit. Every random choice comes from the generator, in a fixed
    order, so a texture is a pure function of its size, scale, finish and seed. */
void renderFinishTexture (juce::Image& image,
                          float fieldWidth,
                          float fieldHeight,
                          float pixelScale,
                          Finish finish,
                          PlateRandom& random);
} // namespace plovis::sarik
