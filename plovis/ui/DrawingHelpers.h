#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace plovis
{
/** Fits a 24-unit icon into the middle of an area (the shorter side sets the scale) and strokes it
    with rounded ends; the thickness is in pixels and does not scale with the icon. */
void strokeIcon (juce::Graphics& g,
                 const juce::Path& icon,
                 juce::Rectangle<float> area,
                 juce::Colour colour,
                 float thickness);

/** A raised key seen slightly from the front; its face sinks by up to 3 px as pressed goes to 1,
    so it needs 3 px of room below r. */
void drawKeyPlate (juce::Graphics& g,
                   juce::Rectangle<float> r,
                   float corner,
                   juce::Colour face,
                   float pressed);

/** The keyboard-focus ring, 3 px outside r. */
void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> r, float corner);

/** The scale at which a component renders its cached layers: the physical pixel scale, limited to
    [minimum, maximum], held steady by the owning editor during a live resize. */
float getRenderScale (juce::Graphics& g, juce::Component& component, float minimum, float maximum);

/** Where the component's origin lies in the context's device pixels, up to whole pixels. */
juce::Point<float> getDeviceOrigin (juce::Graphics& g, const juce::Component& component);

/** Draws an image rendered at imageScale for a component with its pixels on the device's pixels,
    whatever transforms lie between the component and the window. */
void drawImageSnapped (juce::Graphics& g,
                       const juce::Component& component,
                       const juce::Image& image,
                       juce::Point<float> topLeft,
                       float imageScale);
} // namespace plovis
