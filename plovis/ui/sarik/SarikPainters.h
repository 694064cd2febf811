#pragma once

#include "plovis/ui/sarik/Finish.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The small glass painters the Sarik kit shares. Each draws in the caller's coordinates and keeps
// no state; shadows come from the process-wide shadow cache.
namespace plovis::sarik
{
/** A recessed glass well with rim, inner shadow, sheen and a lit ledge below. */
void drawGlassWell (juce::Graphics& g, juce::Rectangle<float> r, Finish finish);

/** A value with an optional smaller unit after it, fitted into the area: it first loses its letter
    spacing, then shrinks to no less than 0.78 of its height. */
void drawValueText (juce::Graphics& g,
                    juce::Rectangle<float> area,
                    const juce::String& value,
                    float height,
                    const juce::String& unit,
                    float alpha,
                    juce::Justification justification,
                    juce::Colour colour);

/** A light outline while the component itself holds the keyboard focus. */
void drawFocusOutline (juce::Component& component, juce::Graphics& g, float corner);

/** An upper-case title with a dark shadow under it, centred on centreX; a positive maxWidth makes it
    tighten and then shrink to at most 80 % to fit. */
void drawEngravedText (juce::Graphics& g,
                       const juce::String& text,
                       float centreX,
                       float baselineY,
                       float height,
                       float alpha,
                       float maxWidth);

/** A label in the kit's white. */
void drawLabel (juce::Graphics& g,
                const juce::String& text,
                juce::Rectangle<float> area,
                float alpha,
                float height,
                juce::Justification justification,
                int weight);

/** A round marker bead with a metal core, or with a label in place of the core. */
void drawBead (juce::Graphics& g,
               juce::Point<float> centre,
               float size,
               bool highlighted,
               const juce::String& label,
               float labelHeight);

/** The diagonal gradient of brushed metal across an area, faded by alpha. */
juce::ColourGradient makeBrushedMetalGradient (juce::Rectangle<float> area, float alpha);

/** The dark screen with faint tilted rings and a vignette. */
void drawScreenBackground (juce::Graphics& g, juce::Rectangle<float> area);

/** A dotted grid line in the kit's white. */
void drawDottedLine (juce::Graphics& g, juce::Line<float> line, float alpha);
} // namespace plovis::sarik
