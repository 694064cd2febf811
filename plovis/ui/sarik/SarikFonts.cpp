/*
 * Turns the kit's height and weight numbers into fonts from the shared cache, adjusting them per
 * family on the way.
 */
#include "plovis/ui/sarik/SarikFonts.h"

#include "plovis/ui/FontCache.h"

namespace plovis::sarik
{
namespace
{
constexpr float minimumTextHeight = 12.5f;
constexpr float labelHeightFactor = 1.355f;
constexpr float labelKerning = 0.02f;
constexpr int heaviestMediumLabelWeight = 3;

juce::Font fontOf (FontCache::Family family, int index, float height)
{
    return juce::Font (FontCache::getInstance()->get (family, index)).withHeight (height);
}
} // namespace

juce::Typeface::Ptr getLabelTypeface (int index)
{
    return FontCache::getInstance()->get (FontCache::Family::label, index);
}

juce::Font makeTextFont (float height, int weight)
{
    // The minimum applies here only: a height of 10 becomes 12.5, while label and wordmark fonts
    // may go smaller.
    return fontOf (FontCache::Family::text, weight, juce::jmax (height, minimumTextHeight));
}

juce::Font makeLabelFont (float height, int weight, bool)
{
    // Weight 3 still picks index 0; 4 is the first to pick 1.
    const auto index = weight > heaviestMediumLabelWeight ? 1 : 0;
    // A label asked for at 10 is set at 13.55.
    return fontOf (FontCache::Family::label, index, height * labelHeightFactor)
        .withExtraKerningFactor (labelKerning);
}

juce::Font wordmarkFont (float height, bool display)
{
    return fontOf (FontCache::Family::wordmark, display ? 1 : 0, height);
}
} // namespace plovis::sarik
