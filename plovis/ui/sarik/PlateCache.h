#pragma once

#include "plovis/ui/sarik/Finish.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace plovis::sarik
{
/** A panel's rendered glass plate and what it was rendered for. A plain member of the panel that
    draws it; drawCachedPlate fills and refreshes it. */
struct PlateCache
{
    juce::Image image;
    int width = 0;
    int height = 0;
    float scale = 0.0f;
    int finish = static_cast<int> (Finish::purple);
    int variant = 0;
};

/** The plates' render scales: the physical scale, held in this range. */
inline constexpr float minPlateScale = 2.0f;
inline constexpr float maxPlateScale = 4.0f;

/** The cut of a plate's corners, in its base units: larger on wide plates. */
float plateCut (int width);

/** True when a plate for these bounds, scale, finish and variant needs a new render: the cache is
    empty, the size or finish or variant changed, or the scale moved by more than 0.01. */
bool plateNeedsRender (const PlateCache& cache,
                       juce::Rectangle<int> bounds,
                       float scale,
                       Finish finish,
                       int variant);

/** Renders the plate for bounds in the component again when plateNeedsRender says so, at the
    render scale of the owning editor, so a live resize does not re-render. Afterwards the cache's
    scale is exactly the one its image was rendered at, for the keys of images that hold it. */
void refreshCachedPlate (PlateCache& cache,
                         juce::Graphics& g,
                         juce::Component& component,
                         juce::Rectangle<int> bounds,
                         Finish finish,
                         int variant);

/** Draws the plate for bounds in the component after refreshCachedPlate, at the scale its image
    was rendered at; the image lands on whole device pixels. */
void drawCachedPlate (PlateCache& cache,
                      juce::Graphics& g,
                      juce::Component& component,
                      juce::Rectangle<int> bounds,
                      Finish finish,
                      int variant);
} // namespace plovis::sarik
