#pragma once

#include <juce_core/juce_core.h>

namespace plovis
{
/** Where a spectrum display draws its levels: a level span in dB over an area's top and height in
    component pixels, and the device pixels per component pixel at the component's present scale.
    Traces are drawn clamped between the top edge and 2 px below the bottom, so a level beyond
    either lies where the edge is. */
struct SpectrumAnalyzerAxis
{
    float topDb = 6.0f;
    float bottomDb = -84.0f;
    float top = 0.0f;
    float height = 1.0f;
    float pixelScale = 1.0f;

    float levelToY (float db) const noexcept { return top + (topDb - db) * height / (topDb - bottomDb); }

    /** The lowest a trace is drawn: 2 px below the bottom edge, out of sight. */
    float lowestY() const noexcept { return top + height + 2.0f; }

    /** y of a level as a trace draws it. */
    float drawnY (float db) const noexcept { return juce::jlimit (top, lowestY(), levelToY (db)); }
};
} // namespace plovis
