#pragma once

#include <juce_graphics/juce_graphics.h>

namespace plovis
{
/** A square of faint white grain (alphas 0 to 6) for the studio skin's body. The fixed seed makes
    every texture of one size identical, in every run and every editor; editors share one image
    per size, which nobody may draw into. */
juce::Image makeNoiseTexture (int size);
} // namespace plovis
