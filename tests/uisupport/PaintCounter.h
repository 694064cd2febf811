#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>

namespace plovis::test
{
/** Counts how often a component is painted and records what it was asked to repaint as part of its window's
   paint, and how many pixels the bounding boxes of those paints covered, without changing what it draws or
   where: JUCE hands every paint of a component with a cached image to that image, and this one paints the
   component straight through with the clip it was given. A component drawn through an effect would instead be
    rendered whole, children included, at every paint of any part of it.

    The component owns the counter once attached; detach before the component goes away. Paints
    whose clip misses the drawn area (the whole component when none is given) are not counted:
    they draw nothing of it. */
class PaintCounter : public juce::CachedComponentImage
{
public:
    static PaintCounter& attach (juce::Component& component, juce::Rectangle<int> drawnArea = {})
    {
        auto* counter = new PaintCounter (component, drawnArea);
        component.setCachedComponentImage (counter);
        return *counter;
    }

    static void detach (juce::Component& component) { component.setCachedComponentImage (nullptr); }

    void paint (juce::Graphics& g) override
    {
        // The clip is a list of rectangles: its bounding box may span areas never repainted.
        const auto drawn = counted.isEmpty() ? owner.getLocalBounds() : counted;
        if (g.clipRegionIntersects (drawn))
        {
            ++paints;
            const auto box = g.getClipBounds().getIntersection (drawn);
            pixels += (std::int64_t) box.getWidth() * box.getHeight();
        }
        owner.paintEntireComponent (g, false);
    }

    // Every repaint of the component or of a child passes through here on its way to the window.
    bool invalidateAll() override
    {
        requested.add (owner.getLocalBounds());
        unpainted.add (owner.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        requested.add (area);
        unpainted.add (area);
        return true;
    }

    /** Paints what was asked for since the last time, as a window does after a refresh: a display
        learns there what of it was drawn. Not counted. */
    void paintAsked()
    {
        if (unpainted.isEmpty())
            return;
        juce::Image image (
            juce::Image::ARGB, std::max (owner.getWidth(), 1), std::max (owner.getHeight(), 1), true);
        juce::Graphics g (image);
        g.reduceClipRegion (unpainted);
        unpainted.clear();
        owner.paintEntireComponent (g, false);
    }
    void releaseResources() override {}

    void reset()
    {
        paints = 0;
        pixels = 0;
        requested.clear();
    }

    int paints = 0;
    std::int64_t pixels = 0;
    /** The areas asked to be repainted, in the component's coordinates (merged). */
    juce::RectangleList<int> requested;

private:
    PaintCounter (juce::Component& component, juce::Rectangle<int> drawnArea)
        : owner (component)
        , counted (drawnArea)
    {
    }

    juce::Component& owner;
    juce::Rectangle<int> counted;
    juce::RectangleList<int> unpainted;
};
} // namespace plovis::test
