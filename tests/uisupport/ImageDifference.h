#pragma once

#include <juce_graphics/juce_graphics.h>

namespace plovis::test
{
/** How two pictures of one moment differ, pixel by pixel, in their colour channels (alpha is left
    out: a window has none). */
struct ImageDifference
{
    /** The largest difference in any channel of any pixel, 0..255; 255 when the sizes differ. */
    int largest = 0;
    /** Where the largest difference is. */
    juce::Point<int> largestAt;
    /** How many pixels have a channel more than the threshold apart, and their bounds. */
    int pixelsAbove = 0;
    juce::Rectangle<int> areaAbove;

    static ImageDifference between (const juce::Image& a, const juce::Image& b, int threshold);

    /** A picture of where they differ: a dimmed to a third, and every pixel above the threshold
        in red, the brighter the larger its difference. */
    static juce::Image picture (const juce::Image& a, const juce::Image& b, int threshold);
};
} // namespace plovis::test
