#pragma once

#include <juce_graphics/juce_graphics.h>

namespace plovis::test
{
/** How two pictures of one moment differ, pixel by pixel, in their colour channels (alpha is left
    out: a window has none).

    Two pictures of a line drawn a fraction of a pixel apart differ only on its antialiased edges,
    and there each pixel of one lies between the pixels around it in the other. A pixel outside
    that range cannot come from such a shift: it shows content that the other picture does not
    hold (or holds elsewhere). Those pixels are counted apart, and where they gather. */
struct ImageDifference
{
    /** The largest difference in any channel of any pixel, 0..255; 255 when the sizes differ. */
    int largest = 0;
    /** Where the largest difference is. */
    juce::Point<int> largestAt;
    /** How many pixels have a channel more than the threshold apart, and their bounds. */
    int pixelsAbove = 0;
    juce::Rectangle<int> areaAbove;

    /** How many pixels, in either picture, lie in some channel more than the faint threshold
        outside the range of the other picture's 3 x 3 pixels around them. */
    int unexplained = 0;
    /** The square of spot x spot pixels (anywhere, not on a grid) holding the most of those, and
        how many it holds. */
    int densestSpot = 0;
    juce::Rectangle<int> densestSpotArea;

    static ImageDifference between (const juce::Image& a,
                                    const juce::Image& b,
                                    int threshold,
                                    int faintThreshold = 4,
                                    int spot = 8);

    /** A picture of where they differ: a dimmed to a third, every pixel above the threshold in
        red, the brighter the larger its difference, and every unexplained one (as above) in
        yellow. */
    static juce::Image
        picture (const juce::Image& a, const juce::Image& b, int threshold, int faintThreshold = 4);
};
} // namespace plovis::test
