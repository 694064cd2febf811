#include "uisupport/ImageDifference.h"

#include <algorithm>
#include <cstdlib>

namespace plovis::test
{
namespace
{
int channelDifference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()) });
}

bool sameSize (const juce::Image& a, const juce::Image& b)
{
    return a.isValid() && b.isValid() && a.getBounds() == b.getBounds();
}
} // namespace

ImageDifference ImageDifference::between (const juce::Image& a, const juce::Image& b, int threshold)
{
    ImageDifference result;
    if (! sameSize (a, b))
    {
        result.largest = 255;
        return result;
    }

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto d = channelDifference (da.getPixelColour (x, y), db.getPixelColour (x, y));
            if (d > result.largest)
            {
                result.largest = d;
                result.largestAt = { x, y };
            }
            if (d > threshold)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                result.areaAbove = result.pixelsAbove == 0 ? pixel : result.areaAbove.getUnion (pixel);
                ++result.pixelsAbove;
            }
        }
    return result;
}

juce::Image ImageDifference::picture (const juce::Image& a, const juce::Image& b, int threshold)
{
    if (! sameSize (a, b))
        return {};

    juce::Image out (juce::Image::RGB, a.getWidth(), a.getHeight(), false);
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dout (out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto pa = da.getPixelColour (x, y);
            const auto d = channelDifference (pa, db.getPixelColour (x, y));
            dout.setPixelColour (x,
                                 y,
                                 d > threshold ? juce::Colour ((juce::uint8) std::min (255, 128 + d), 0, 0)
                                               : pa.withMultipliedBrightness (1.0f / 3.0f));
        }
    return out;
}
} // namespace plovis::test
