/*
 * Compares two pictures pixel by pixel and tells real changes in content from small shifts of
 * antialiased edges. Both entry points first check that the images are valid and equal in size,
 * then copy them into integer channel arrays so that neighbourhoods can be read cheaply. A pixel
 * counts as unexplained when it falls outside the colour range around the same place in the other
 * picture. The measuring path also marks those pixels and searches the marks for the densest
 * square; the drawing path applies the same test to choose a colour for each pixel.
 */
#include "uisupport/ImageDifference.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace plovis::test
{
namespace
{
using Rgb = std::array<int, 3>;

/** The colour channels of every pixel, row by row. */
class Pixels
{
public:
    explicit Pixels (const juce::Image& image)
        : width (image.getWidth())
        , height (image.getHeight())
        , rgb ((size_t) (width * height))
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto c = data.getPixelColour (x, y);
                rgb[index (x, y)] = { c.getRed(), c.getGreen(), c.getBlue() };
            }
    }

    // Row by row and unchecked: callers keep x and y inside the picture.
    size_t index (int x, int y) const noexcept { return (size_t) (y * width + x); }
    const Rgb& at (int x, int y) const noexcept { return rgb[index (x, y)]; }

    /** How far a colour lies outside the range of the 3 x 3 pixels around (x, y), in its
        furthest channel. */
    int outsideRangeAround (const Rgb& colour, int x, int y) const noexcept
    {
        // Starts inverted, so the first pixel read sets both ends. The window is clipped at the
        // borders, so a corner pixel has four pixels to read, itself included.
        Rgb lo { 255, 255, 255 }, hi { 0, 0, 0 };
        for (int ny = std::max (0, y - 1); ny <= std::min (height - 1, y + 1); ++ny)
            for (int nx = std::max (0, x - 1); nx <= std::min (width - 1, x + 1); ++nx)
                for (size_t k = 0; k < 3; ++k)
                {
                    lo[k] = std::min (lo[k], at (nx, ny)[k]);
                    hi[k] = std::max (hi[k], at (nx, ny)[k]);
                }

        int outside = 0;
        // Inside the range both differences are zero or negative and outside stays 0. With a range
        // of 90..180, a channel of 200 gives 20 and one of 70 also gives 20.
        for (size_t k = 0; k < 3; ++k)
            outside = std::max ({ outside, colour[k] - hi[k], lo[k] - colour[k] });
        return outside;
    }

    // Must stay declared before rgb: members are initialised in declaration order, and rgb takes
    // its size from these.
    const int width, height;

private:
    std::vector<Rgb> rgb;
};

int channelDifference (const Rgb& a, const Rgb& b)
{
    return std::max ({ std::abs (a[0] - b[0]), std::abs (a[1] - b[1]), std::abs (a[2] - b[2]) });
}

bool sameSize (const juce::Image& a, const juce::Image& b)
{
    // Two invalid images count as a mismatch too.
    return a.isValid() && b.isValid() && a.getBounds() == b.getBounds();
}

/** True when the pixel of either picture lies further outside the other's range around it than
    the threshold. Only a pixel that differs by more than the threshold can. */
bool isUnexplained (const Pixels& a, const Pixels& b, int x, int y, int threshold)
{
    // Both directions are needed. A thin line present only in a leaves b's background within a's
    // range, so only the second test finds it.
    return a.outsideRangeAround (b.at (x, y), x, y) > threshold
           || b.outsideRangeAround (a.at (x, y), x, y) > threshold;
}

/** The spot x spot square holding the most marked pixels: a summed-area table over the marks. */
std::pair<int, juce::Rectangle<int>> densestSquare (const std::vector<bool>& marked, int w, int h, int spot)
{
    const auto stride = (size_t) w + 1;
    // One extra row and column of zeros, so that squares touching the top or left border need no
    // special case.
    std::vector<int> sums (stride * (size_t) (h + 1), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sums[(size_t) (y + 1) * stride + (size_t) (x + 1)] =
                (marked[(size_t) (y * w + x)] ? 1 : 0) + sums[(size_t) y * stride + (size_t) (x + 1)]
                + sums[(size_t) (y + 1) * stride + (size_t) x] - sums[(size_t) y * stride + (size_t) x];

    const auto sumAt = [&] (int x, int y) { return sums[(size_t) y * stride + (size_t) x]; };
    std::pair<int, juce::Rectangle<int>> densest { 0, {} };
    // A picture smaller than the spot is searched with a square cut to its shorter side.
    const auto size = std::min ({ spot, w, h });
    for (int y = 0; y + size <= h; ++y)
        for (int x = 0; x + size <= w; ++x)
        {
            const auto count =
                sumAt (x + size, y + size) - sumAt (x, y + size) - sumAt (x + size, y) + sumAt (x, y);
            // Strictly greater, so the topmost, then leftmost, square wins a tie.
            if (count > densest.first)
                densest = { count, { x, y, size, size } };
        }
    return densest;
}
} // namespace

ImageDifference ImageDifference::between (const juce::Image& a,
                                          const juce::Image& b,
                                          int threshold,
                                          int faintThreshold,
                                          int spot)
{
    ImageDifference result;
    if (! sameSize (a, b))
    {
        // The counts stay 0 here, so a caller has to look at largest to notice a mismatch.
        result.largest = 255;
        return result;
    }

    const Pixels pa (a), pb (b);
    const auto w = pa.width, h = pa.height;
    std::vector<bool> unexplained ((size_t) (w * h), false);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto d = channelDifference (pa.at (x, y), pb.at (x, y));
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
            // The cheap comparison goes first and loses nothing: the range includes the other
            // picture's pixel at this place, so the distance outside it cannot exceed d.
            if (d > faintThreshold && isUnexplained (pa, pb, x, y, faintThreshold))
            {
                unexplained[pa.index (x, y)] = true;
                ++result.unexplained;
            }
        }

    if (result.unexplained > 0)
        std::tie (result.densestSpot, result.densestSpotArea) = densestSquare (unexplained, w, h, spot);
    return result;
}

juce::Image
    ImageDifference::picture (const juce::Image& a, const juce::Image& b, int threshold, int faintThreshold)
{
    if (! sameSize (a, b))
        return {};

    const Pixels pa (a), pb (b);
    // Left uncleared because the loop writes every pixel.
    juce::Image out (juce::Image::RGB, a.getWidth(), a.getHeight(), false);
    juce::Image::BitmapData dout (out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < pa.height; ++y)
        for (int x = 0; x < pa.width; ++x)
        {
            const auto d = channelDifference (pa.at (x, y), pb.at (x, y));
            // Reaches full brightness at a difference of 32; a difference of 5 gives 148.
            const auto level = (juce::uint8) std::min (255, 128 + 4 * d);
            const auto& c = pa.at (x, y);
            // Tested before the red case, so a pixel that meets both conditions turns yellow.
            if (d > faintThreshold && isUnexplained (pa, pb, x, y, faintThreshold))
                dout.setPixelColour (x, y, juce::Colour (level, level, 0));
            else if (d > threshold)
                dout.setPixelColour (x, y, juce::Colour ((juce::uint8) std::min (255, 128 + d), 0, 0));
            else
                dout.setPixelColour (x,
                                     y,
                                     juce::Colour ((juce::uint8) (c[0] / 3),
                                                   (juce::uint8) (c[1] / 3),
                                                   (juce::uint8) (c[2] / 3)));
        }
    return out;
}
} // namespace plovis::test
