#include "plovis/ui/DeviceCopy.h"

#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/SharedImageCache.h"

#include <cmath>

namespace plovis
{
namespace
{
// The renderer blits only when the translation's fraction is under 1/8 px; aiming a little past
// the whole pixel keeps float error from landing just below it.
constexpr float blitBias = 1.0f / 32.0f;
// Extents this close to a whole pixel are taken as whole: float error, not coverage.
constexpr float wholeSlack = 1.0e-3f;

float deviceScaleOf (juce::Graphics& g) { return g.getInternalContext().getPhysicalPixelScaleFactor(); }

// The device pixels an extent touches, and those it covers completely.
int deviceExtent (float logical, float scale)
{
    return juce::jmax (1, (int) std::ceil (logical * scale - wholeSlack));
}

int wholeDeviceExtent (float logical, float scale)
{
    return juce::jmax (0, (int) std::floor (logical * scale + wholeSlack));
}
} // namespace

void DeviceCopy::blitPieces (juce::Graphics& g, juce::Point<float> origin, juce::Point<int> at) const
{
    const auto d = deviceScaleOf (g);
    for (const auto& piece : pieces)
    {
        const auto local =
            ((at + piece.offset).toFloat() + juce::Point<float> (blitBias, blitBias) - origin) / d;
        g.drawImageTransformed (
            piece.image, juce::AffineTransform::scale (1.0f / d).translated (local), false);
    }
}

void DeviceCopy::refresh (const juce::String& key,
                          const std::vector<PieceSpec>& specs,
                          const std::function<void (juce::Graphics&)>& draw)
{
    auto made = false;
    pieces.clear();
    for (const auto& spec : specs)
    {
        const auto make = [&]
        {
            made = true;
            juce::Image piece (spec.format, spec.area.getWidth(), spec.area.getHeight(), true);
            juce::Graphics pg (piece);
            pg.addTransform (juce::AffineTransform::translation (-spec.area.getPosition().toFloat()));
            draw (pg);
            return piece;
        };
        const auto image = storage == Storage::shared
                               ? SharedImageCache::getInstance()->get (key + "|" + spec.name, make)
                               : make();
        pieces.push_back ({ image, spec.area.getPosition() });
    }

    renders += made ? 1 : 0;
    copyKey = key;
}

std::vector<DeviceCopy::PieceSpec> DeviceCopy::snappedPieces (const juce::Image& image, float ratio)
{
    const auto w = (float) image.getWidth(), h = (float) image.getHeight();
    const juce::Rectangle<int> touched (deviceExtent (w, ratio), deviceExtent (h, ratio));
    const juce::Rectangle<int> covered (wholeDeviceExtent (w, ratio), wholeDeviceExtent (h, ratio));

    if (image.hasAlphaChannel() || covered.isEmpty())
        return { { "all", juce::Image::ARGB, touched } };

    // An opaque layer stays opaque where it covers whole pixels: a plain copy of rows to the screen.
    if (covered == touched)
        return { { "all", juce::Image::RGB, touched } };

    std::vector<PieceSpec> specs { { "inner", juce::Image::RGB, covered } };
    if (touched.getWidth() > covered.getWidth())
        specs.push_back ({ "right", juce::Image::ARGB, touched.withLeft (covered.getRight()) });
    if (touched.getHeight() > covered.getHeight())
        specs.push_back (
            { "bottom", juce::Image::ARGB, covered.withTop (covered.getBottom()).withHeight (1) });
    return specs;
}

void DeviceCopy::drawSnapped (juce::Graphics& g,
                              const juce::Component& component,
                              const juce::Image& image,
                              const juce::String& key,
                              juce::Point<float> topLeft,
                              float imageScale)
{
    if (! image.isValid())
        return;

    const auto d = deviceScaleOf (g);
    const auto copyName =
        "snapped|" + key + "|" + SharedImageCache::keyOf (d) + "|" + SharedImageCache::keyOf (imageScale);
    if (copyName != copyKey || pieces.empty())
    {
        const auto ratio = d / imageScale;
        refresh (copyName,
                 snappedPieces (image, ratio),
                 [&] (juce::Graphics& cg)
                 { cg.drawImageTransformed (image, juce::AffineTransform::scale (ratio), false); });
    }

    const auto origin = getDeviceOrigin (g, component);
    const auto device = origin + topLeft * d;
    // Rounded as drawImageSnapped rounds (halves away from zero), so ties land on the same pixel.
    blitPieces (g, origin, { (int) std::round (device.x), (int) std::round (device.y) });
}

void DeviceCopy::drawPainted (juce::Graphics& g,
                              const juce::Component& component,
                              juce::Rectangle<int> area,
                              const juce::String& key,
                              const std::function<void (juce::Graphics&)>& paint)
{
    if (area.isEmpty())
        return;

    const auto d = deviceScaleOf (g);
    const auto origin = getDeviceOrigin (g, component);
    const auto device = origin + area.getPosition().toFloat() * d;
    const juce::Point<int> whole ((int) std::floor (device.x), (int) std::floor (device.y));
    const auto fraction = device - whole.toFloat();

    const auto copyName = "painted|" + key + "|" + area.toString() + "|" + SharedImageCache::keyOf (d) + "|"
                          + juce::String (fraction.x, 3) + "," + juce::String (fraction.y, 3);
    if (copyName != copyKey || pieces.empty())
    {
        const juce::Rectangle<int> extent (deviceExtent ((float) area.getWidth() + fraction.x / d, d),
                                           deviceExtent ((float) area.getHeight() + fraction.y / d, d));
        refresh (copyName,
                 { { "all", juce::Image::ARGB, extent } },
                 [&] (juce::Graphics& cg)
                 {
                     cg.addTransform (juce::AffineTransform::translation (-area.getPosition().toFloat())
                                          .scaled (d)
                                          .translated (fraction));
                     paint (cg);
                 });
    }

    blitPieces (g, origin, whole);
}

void DeviceCopy::reset()
{
    pieces.clear();
    copyKey = {};
}
} // namespace plovis
