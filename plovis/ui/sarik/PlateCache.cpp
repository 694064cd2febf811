/*
 * Keeps one rendered glass plate per panel and renders it again only when its inputs change.
 * drawCachedPlate first calls refreshCachedPlate, which asks plateNeedsRender and, if needed,
 * takes the image from the shared cache under a key made of those inputs. Drawing then uses the
 * scale stored with the image.
 */
#include "plovis/ui/sarik/PlateCache.h"

#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/sarik/GlassPlate.h"

#include <cmath>

namespace plovis::sarik
{
namespace
{
constexpr int wideFrom = 120;
constexpr float narrowCut = 12.0f;
constexpr float wideCut = 18.0f;
constexpr float scaleTolerance = 0.01f;
constexpr float lightAcross = 0.3f;
constexpr float lightDown = 6.4f;
} // namespace

// A width of 119 gets a cut of 12, and 120 already gets 18.
float plateCut (int width) { return width >= wideFrom ? wideCut : narrowCut; }

bool plateNeedsRender (const PlateCache& cache,
                       juce::Rectangle<int> bounds,
                       float scale,
                       Finish finish,
                       int variant)
{
    // Only the size of the bounds counts, so moving a plate keeps its image. A cached scale of 2.0
    // still serves 2.005, but 2.02 needs a new render.
    return ! cache.image.isValid() || cache.width != bounds.getWidth() || cache.height != bounds.getHeight()
           || std::abs (scale - cache.scale) > scaleTolerance || cache.finish != static_cast<int> (finish)
           || cache.variant != variant;
}

void refreshCachedPlate (PlateCache& cache,
                         juce::Graphics& g,
                         juce::Component& component,
                         juce::Rectangle<int> bounds,
                         Finish finish,
                         int variant)
{
    const auto scale = getRenderScale (g, component, minPlateScale, maxPlateScale);
    if (! plateNeedsRender (cache, bounds, scale, finish, variant))
        return;

    // Set before the image is fetched, because both the key and the render callback read these
    // fields.
    cache.width = bounds.getWidth();
    cache.height = bounds.getHeight();
    cache.scale = scale;
    cache.finish = static_cast<int> (finish);
    cache.variant = variant;
    // The plate reads only its finish's colours, never the palettes: one image serves every skin.
    const auto key = "sarik.plate|" + juce::String (cache.width) + "x" + juce::String (cache.height) + "|"
                     + SharedImageCache::keyOf (scale) + "|" + juce::String (cache.finish) + "|"
                     + juce::String (variant);
    // Whatever changes the picture has to be in the key. The light and the cut are not, since both
    // follow from the width: 100 pixels put the light at x = 30.
    cache.image = SharedImageCache::getInstance()->get (
        key,
        [&]
        {
            return renderPlate (cache.width,
                                cache.height,
                                scale,
                                finish,
                                variant,
                                { lightAcross * (float) cache.width, lightDown },
                                plateCut (cache.width));
        });
}

void drawCachedPlate (PlateCache& cache,
                      juce::Graphics& g,
                      juce::Component& component,
                      juce::Rectangle<int> bounds,
                      Finish finish,
                      int variant)
{
    refreshCachedPlate (cache, g, component, bounds, finish, variant);

    const auto margin = static_cast<float> (plateMargin);
    // The image starts one margin up and left of the bounds, so for bounds at 0, 0 it is drawn
    // from -32, -32 and the plate itself fills the bounds.
    drawImageSnapped (g,
                      component,
                      cache.image,
                      bounds.toFloat().getTopLeft() - juce::Point<float> (margin, margin),
                      cache.scale);
}
} // namespace plovis::sarik
