#include "plovis/ui/DeviceCopy.h"

#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/SoftwareTarget.h"

#include <cmath>
#include <optional>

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

// Where JUCE's renderer blits an image rather than resampling it: a translation, within its own
// tolerance, whose fraction of a pixel is under an eighth; it lands on the pixel below.
std::optional<juce::Point<int>> blitPosition (const juce::AffineTransform& t)
{
    constexpr float scaleTolerance = 0.002f;
    constexpr int subPixels = 256, fractionBits = 224;
    if (std::abs (t.mat00 - 1.0f) >= scaleTolerance || std::abs (t.mat11 - 1.0f) >= scaleTolerance
        || std::abs (t.mat01) >= scaleTolerance || std::abs (t.mat10) >= scaleTolerance)
        return {};

    const auto x = (int) (t.getTranslationX() * (float) subPixels),
               y = (int) (t.getTranslationY() * (float) subPixels);
    if (((x | y) & fractionBits) != 0)
        return {};
    const auto whole = [] (int v) { return (int) std::floor ((double) (v + subPixels / 2) / subPixels); };
    return juce::Point<int> (whole (x), whole (y));
}
} // namespace

void DeviceCopy::blitPieces (juce::Graphics& g, juce::Point<float> origin, juce::Point<int> at) const
{
    const auto d = deviceScaleOf (g);
    const auto target = SoftwareTarget::of (g);
    for (const auto& piece : pieces)
    {
        const auto local =
            ((at + piece.offset).toFloat() + juce::Point<float> (blitBias, blitBias) - origin) / d;
        const auto placement = juce::AffineTransform::scale (1.0f / d).translated (local);

        // Through the clip's rectangles where the copy lands on whole pixels, as JUCE would blit it.
        if (target.has_value())
        {
            if (const auto position = blitPosition (placement.followedBy (target->getTransform())))
            {
                target->blit (piece.image, *position, piece.opaque);
                continue;
            }
        }
        g.drawImageTransformed (piece.image, placement, false);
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
            juce::Image piece (juce::Image::ARGB, spec.area.getWidth(), spec.area.getHeight(), true);
            juce::Graphics pg (piece);
            // Black beneath, as an RGB image would hold: every pixel stays opaque however the
            // resampled layer's edges cover it.
            if (spec.opaque)
                pg.fillAll (juce::Colours::black);
            pg.addTransform (juce::AffineTransform::translation (-spec.area.getPosition().toFloat()));
            draw (pg);
            return piece;
        };
        const auto image = storage == Storage::shared
                               ? SharedImageCache::getInstance()->get (key + "|" + spec.name, make)
                               : make();
        pieces.push_back ({ image, spec.area.getPosition(), spec.opaque });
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
        return { { "all", false, touched } };

    // An opaque layer stays opaque where it covers whole pixels: a plain copy of rows to the screen.
    if (covered == touched)
        return { { "all", true, touched } };

    std::vector<PieceSpec> specs { { "inner", true, covered } };
    if (touched.getWidth() > covered.getWidth())
        specs.push_back ({ "right", false, touched.withLeft (covered.getRight()) });
    if (touched.getHeight() > covered.getHeight())
        specs.push_back ({ "bottom", false, covered.withTop (covered.getBottom()).withHeight (1) });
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
    // The copy's name is only made when what it is made of changed: a layer drawn many times a
    // frame would otherwise format it every time.
    if (const Source source { key, d, imageScale, {}, {} }; ! (source == madeFrom) || pieces.empty())
    {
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
        madeFrom = source;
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

    if (const Source source { key, d, 0.0f, area, fraction }; ! (source == madeFrom) || pieces.empty())
    {
        const auto copyName = "painted|" + key + "|" + area.toString() + "|" + SharedImageCache::keyOf (d)
                              + "|" + juce::String (fraction.x, 3) + "," + juce::String (fraction.y, 3);
        if (copyName != copyKey || pieces.empty())
        {
            const juce::Rectangle<int> extent (deviceExtent ((float) area.getWidth() + fraction.x / d, d),
                                               deviceExtent ((float) area.getHeight() + fraction.y / d, d));
            refresh (copyName,
                     { { "all", false, extent } },
                     [&] (juce::Graphics& cg)
                     {
                         cg.addTransform (juce::AffineTransform::translation (-area.getPosition().toFloat())
                                              .scaled (d)
                                              .translated (fraction));
                         paint (cg);
                     });
        }
        madeFrom = source;
    }

    blitPieces (g, origin, whole);
}

void DeviceCopy::reset()
{
    pieces.clear();
    copyKey = {};
    madeFrom = {};
}
} // namespace plovis
