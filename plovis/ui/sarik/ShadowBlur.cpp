#include "plovis/ui/sarik/ShadowBlur.h"

#include <algorithm>
#include <vector>

namespace plovis::sarik
{
namespace
{
// JUCE's three-tap pass, with its rounding and its ends, so the result matches DropShadow's.
void blurTriplets (juce::uint8* d, int num) noexcept
{
    juce::uint32 last = d[0];
    d[0] = (juce::uint8) ((d[0] + d[1] + 1) / 3);
    ++d;
    num -= 2;

    do
    {
        const juce::uint32 newLast = d[0];
        d[0] = (juce::uint8) ((last + d[0] + d[1] + 1) / 3);
        ++d;
        last = newLast;
    } while (--num > 0);

    d[0] = (juce::uint8) ((last + d[0] + 1) / 3);
}

/** Blurs `count` lines of `length` pixels; line i starts at data + i * lineStep and its pixels are
    pixelStep apart. A line equal to the one before it gets the same result without a blur. */
void blurLines (juce::uint8* data, int count, int length, int lineStep, int pixelStep, int repetitions)
{
    std::vector<juce::uint8> line ((size_t) length), previousInput ((size_t) length),
        previousOutput ((size_t) length);
    bool havePrevious = false;

    for (int i = 0; i < count; ++i)
    {
        auto* start = data + (ptrdiff_t) i * lineStep;
        for (int k = 0; k < length; ++k)
            line[(size_t) k] = start[(ptrdiff_t) k * pixelStep];

        if (! havePrevious || line != previousInput)
        {
            previousInput = line;
            for (int r = 0; r < repetitions; ++r)
                blurTriplets (line.data(), length);
            previousOutput = line;
            havePrevious = true;
        }

        for (int k = 0; k < length; ++k)
            start[(ptrdiff_t) k * pixelStep] = previousOutput[(size_t) k];
    }
}
} // namespace

void drawShadowForPath (juce::Graphics& g,
                        const juce::Path& path,
                        juce::Colour colour,
                        int radius,
                        juce::Point<int> offset)
{
    jassert (radius > 0);
    const auto area = (path.getBounds().getSmallestIntegerContainer() + offset)
                          .expanded (radius + 1)
                          .getIntersection (g.getClipBounds().expanded (radius + 1));
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    juce::Image shape (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics sg (shape);
        sg.setColour (juce::Colours::white);
        sg.fillPath (path,
                     juce::AffineTransform::translation ((float) (offset.x - area.getX()),
                                                         (float) (offset.y - area.getY())));
    }

    {
        const juce::Image::BitmapData bitmap (shape, juce::Image::BitmapData::readWrite);
        // As JUCE does: every row first, then every column.
        const auto repetitions = 2 * radius;
        blurLines (
            bitmap.data, bitmap.height, bitmap.width, bitmap.lineStride, bitmap.pixelStride, repetitions);
        blurLines (
            bitmap.data, bitmap.width, bitmap.height, bitmap.pixelStride, bitmap.lineStride, repetitions);
    }

    g.setColour (colour);
    g.drawImageAt (shape, area.getX(), area.getY(), true);
}
} // namespace plovis::sarik
