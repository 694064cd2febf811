/*
 * Renders a path's drop shadow into an image, keeps it under a text key and blits it on later
 * draws. drawCachedShadow builds the key and the rendering callback, and ShadowCache::get runs the
 * callback only on a miss. The key holds the path's size but not its outline, so two shapes with
 * equal bounds need different names.
 */
#include "plovis/ui/sarik/ShadowCache.h"

#include "plovis/ui/sarik/ShadowBlur.h"

namespace plovis::sarik
{
namespace
{
// The result runs from 0 to 1 inclusive: 10.9 gives 1.0, which together with the floor of 10 used
// at the blit lands on 11.
float quarterPixel (float value) { return std::round ((value - std::floor (value)) * 4.0f) / 4.0f; }

int quarters (float value) { return juce::roundToInt (value * 4.0f); }
} // namespace

JUCE_IMPLEMENT_SINGLETON (ShadowCache)

ShadowCache::~ShadowCache() { clearSingletonInstance(); }

juce::Image ShadowCache::get (const juce::String& key, const std::function<juce::Image()>& make)
{
    if (const auto found = images.find (key); found != images.end())
        return found->second;

    // Tested before the insertion, so the map holds up to 257 images before a miss empties it.
    if (images.size() > maximumImages)
        images.clear();

    auto image = make();
    images.emplace (key, image);
    return image;
}

void drawCachedShadow (juce::Graphics& g,
                       const juce::Path& path,
                       juce::Colour colour,
                       int radius,
                       juce::Point<int> offset,
                       const juce::String& name)
{
    const auto b = path.getBounds();
    const auto fx = quarterPixel (b.getX());
    const auto fy = quarterPixel (b.getY());
    const auto key = name + ":" + juce::String (quarters (b.getWidth())) + "x"
                     + juce::String (quarters (b.getHeight())) + ":" + juce::String (fx) + ","
                     + juce::String (fy) + ":" + juce::String (colour.getARGB()) + ":" + juce::String (radius)
                     + ":" + juce::String (offset.x) + "," + juce::String (offset.y);

    const auto pad = radius + 2;
    const auto image = ShadowCache::getInstance()->get (
        key,
        [&]
        {
            const auto padding = static_cast<float> (pad);
            // The offset widens the image to the right and below only. A 40 pixel wide path with
            // radius 6 and no offset gets 40 + 16 + 2 = 58 pixels; the last 2 take up the
            // sub-pixel shift.
            const auto width = offset.x + static_cast<int> (std::ceil (b.getWidth() + 2.0f * padding)) + 2;
            const auto height = offset.y + static_cast<int> (std::ceil (b.getHeight() + 2.0f * padding)) + 2;
            juce::Image rendered (juce::Image::ARGB, width, height, true);
            juce::Graphics shadowGraphics (rendered);
            auto placed = path;
            placed.applyTransform (
                juce::AffineTransform::translation (fx + padding - b.getX(), fy + padding - b.getY()));
            drawShadowForPath (shadowGraphics, placed, colour, radius, offset);
            return rendered;
        });

    // Taking pad off again puts the path's own corner, not the image's, at its place.
    g.drawImageAt (image,
                   static_cast<int> (std::floor (b.getX())) - pad,
                   static_cast<int> (std::floor (b.getY())) - pad);
}
} // namespace plovis::sarik
