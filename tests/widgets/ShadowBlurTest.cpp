/*
 * Holds the project's shadow drawing to the result of JUCE's DropShadow. Both draw the same path
 * through one shared lambda into new images, so scale, clip and background are equal and a
 * differing pixel can only come from the shadow code.
 */
#include "plovis/ui/sarik/ShadowBlur.h"
#include "plovis/ui/Icons.h"

#include <gtest/gtest.h>

namespace
{
// Walks the area of the first image, so both must have the same size.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) == b.getPixelAt (x, y) ? 0 : 1;
    return count;
}
} // namespace

TEST (ShadowBlur, MatchesJucesDropShadowPixelForPixel)
{
    // A plate outline (long runs of equal rows and columns) with a disc that breaks them up, and
    // a clip that cuts the shadow's area.
    auto shape = plovis::chamferedRect ({ 4.3f, 8.0f, 300.0f, 120.5f }, 12.0f);
    shape.addEllipse (50.0f, 30.0f, 40.0f, 33.0f);

    struct Case
    {
        int radius;
        float scale;
        juce::Point<int> offset;
        bool clipped;
    };
    for (const auto& c : { Case { 3, 1.0f, { 0, 1 }, false },
                           Case { 22, 2.5f, { 0, 14 }, false },
                           Case { 30, 2.0f, {}, false },
                           Case { 30, 1.0f, { 5, 0 }, true } })
    {
        SCOPED_TRACE (c.radius);
        const auto draw = [&] (auto&& shadow)
        {
            // Cleared to transparent, so untouched pixels compare equal. At scale 2.5 the plate's
            // right edge is at 304.3 * 2.5 = 760.75, within the 900 px.
            juce::Image image (juce::Image::ARGB, 900, 450, true);
            juce::Graphics g (image);
            // The scale is set before the clip, so the clip rectangle is in the same units as the
            // shape.
            g.addTransform (juce::AffineTransform::scale (c.scale));
            if (c.clipped)
                g.reduceClipRegion (40, 20, 200, 90);
            shadow (g);
            return image;
        };
        const auto colour = juce::Colours::black.withAlpha (0.55f);
        const auto expected =
            draw ([&] (juce::Graphics& g)
                  { juce::DropShadow (colour, c.radius, c.offset).drawForPath (g, shape); });
        const auto actual =
            draw ([&] (juce::Graphics& g)
                  { plovis::sarik::drawShadowForPath (g, shape, colour, c.radius, c.offset); });
        EXPECT_EQ (differingPixels (expected, actual), 0);
    }
}
