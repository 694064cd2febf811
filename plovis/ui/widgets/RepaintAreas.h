#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace plovis
{
/** The areas a refresh found moved, merged into a few rectangles before they are asked for.

    A repaint costs by its pixels (each is cleared, has the layers beneath copied onto it and is
    drawn again) and by its rectangles (each is a pass of every drawing call through the clip,
    and a blit of its own to the screen). A trace that moves everywhere moves along itself: asked
    for as one rectangle around it, it repaints all the height it spans; asked for in the spans
    of its parts, only what it covers. Areas are merged, in order along x, wherever the merged
    rectangle costs fewer extra pixels than a rectangle of its own would cost. */
class RepaintAreas
{
public:
    /** The device pixels a rectangle of its own costs, as repainted pixels. */
    static constexpr float pixelsPerRectangle = 512.0f;

    void add (juce::Rectangle<int> area);

    /** The merged areas, at a device scale (device pixels per component pixel); the gathered ones
        are forgotten. */
    const std::vector<juce::Rectangle<int>>& take (float pixelScale);

    bool isEmpty() const noexcept { return areas.empty(); }

    /** What the last take returned, for tests and benchmarks to see what a refresh asked for. */
    const std::vector<juce::Rectangle<int>>& lastTaken() const noexcept { return merged; }

private:
    std::vector<juce::Rectangle<int>> areas, merged;
};
} // namespace plovis
