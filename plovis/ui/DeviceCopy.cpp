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

float deviceScaleOf (juce::Graphics& g) { return g.getInternalContext().getPhysicalPixelScaleFactor(); }

int deviceExtent (float logical, float scale)
{
    return juce::jmax (1, (int) std::ceil (logical * scale - 1.0e-3f));
}

juce::String scaleKey (float scale) { return juce::String (scale, 4); }
} // namespace

void DeviceCopy::blit (juce::Graphics& g,
                       const juce::Image& image,
                       juce::Point<float> origin,
                       juce::Point<int> at)
{
    const auto d = deviceScaleOf (g);
    const auto local = (at.toFloat() + juce::Point<float> (blitBias, blitBias) - origin) / d;
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / d).translated (local), false);
}

void DeviceCopy::refresh (const juce::String& key, const std::function<juce::Image()>& make)
{
    if (key == copyKey && copy.isValid())
        return;

    copy = SharedImageCache::getInstance()->get (key,
                                                 [&]
                                                 {
                                                     ++renders;
                                                     return make();
                                                 });
    copyKey = key;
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
    refresh ("snapped|" + key + "|" + scaleKey (d) + "|" + scaleKey (imageScale),
             [&]
             {
                 const auto ratio = d / imageScale;
                 // An opaque layer stays opaque: its copy is then a plain copy of rows to the screen.
                 juce::Image made (image.hasAlphaChannel() ? juce::Image::ARGB : juce::Image::RGB,
                                   deviceExtent ((float) image.getWidth(), ratio),
                                   deviceExtent ((float) image.getHeight(), ratio),
                                   true);
                 juce::Graphics cg (made);
                 cg.drawImageTransformed (image, juce::AffineTransform::scale (ratio), false);
                 return made;
             });

    const auto origin = getDeviceOrigin (g, component);
    const auto device = origin + topLeft * d;
    // Rounded as drawImageSnapped rounds (halves away from zero), so ties land on the same pixel.
    blit (g, copy, origin, { (int) std::round (device.x), (int) std::round (device.y) });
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

    refresh ("painted|" + key + "|" + area.toString() + "|" + scaleKey (d) + "|"
                 + juce::String (fraction.x, 3) + "," + juce::String (fraction.y, 3),
             [&]
             {
                 juce::Image made (juce::Image::ARGB,
                                   deviceExtent ((float) area.getWidth() + fraction.x / d, d),
                                   deviceExtent ((float) area.getHeight() + fraction.y / d, d),
                                   true);
                 juce::Graphics cg (made);
                 cg.addTransform (juce::AffineTransform::translation (-area.getPosition().toFloat())
                                      .scaled (d)
                                      .translated (fraction));
                 paint (cg);
                 return made;
             });

    blit (g, copy, origin, whole);
}

void DeviceCopy::reset()
{
    copy = {};
    copyKey = {};
}
} // namespace plovis
