#pragma once

#include "uisupport/UiTestSupport.h"

namespace plovis::test
{
/** The pixels of an area of one image that differ from the same area, shifted by an offset, of
    another by more than a tolerance in some channel: what a state shows beyond what the reference
    comparison forgives. */
inline int differingPixels (const juce::Image& a,
                            juce::Rectangle<int> area,
                            const juce::Image& b,
                            juce::Point<int> offsetInB,
                            int tolerance)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near (a.getPixelAt (x, y), b.getPixelAt (x + offsetInB.x, y + offsetInB.y), tolerance)
                         ? 0
                         : 1;
    return count;
}
} // namespace plovis::test
