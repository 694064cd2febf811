/*
 * Picks a face, height and letter spacing for each kind of text. The skin-dependent makers read
 * the palette on every call and hand over to the sarik makers in that skin; otherwise they use
 * Geist from FontCache, enlarged by a height factor. A font that a caller keeps does not follow a
 * later change of skin. getTypeface and makeFont ignore the skin, and makeFont applies no factor.
 */
#include "plovis/ui/Fonts.h"

#include "plovis/ui/FontCache.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/sarik/SarikFonts.h"

namespace plovis
{
namespace
{
constexpr float geistHeightFactor = 1.12f;
constexpr float numberHeightFactor = 1.08f;

bool isSarikSkin() { return getPalette().isSkin (Skin::sarik); }

int weightIndexFor (int cssWeight)
{
    // Each bound is exclusive, so 400 gives index 0, 450 already gives 1, 700 gives 3, and 750 or
    // more gives 4.
    constexpr std::array<int, 4> upperBounds { 450, 550, 650, 750 };
    int index = 0;
    while (index < static_cast<int> (upperBounds.size())
           && cssWeight >= upperBounds[static_cast<size_t> (index)])
        ++index;
    return index;
}

juce::Font geistFont (float height, int weight) { return makeFont (height * geistHeightFactor, weight); }
} // namespace

float raisedSmallHeight (float height)
{
    constexpr float smallHeight = 13.0f;
    constexpr float minimumHeight = 11.0f;
    // For example, 12 becomes 13, 9 becomes 11 through the minimum, and 13 stays as it is.
    return height < smallHeight ? juce::jmax (height + 1.0f, minimumHeight) : height;
}

juce::Typeface::Ptr getTypeface (int weight)
{
    return FontCache::getInstance()->get (FontCache::Family::geist, weight);
}

juce::Font makeFont (float height, int weight, bool tabularFigures)
{
    const auto family = tabularFigures ? FontCache::Family::geistTabular : FontCache::Family::geist;
    return juce::Font (FontCache::getInstance()->get (family, weight)).withHeight (height);
}

juce::Font skinTextFont (float height, int weight)
{
    return isSarikSkin() ? sarik::makeTextFont (height, weight) : geistFont (height, weight);
}

juce::Font skinFont (float height, int weight)
{
    return isSarikSkin() ? sarik::makeLabelFont (height, weight) : geistFont (height, weight);
}

juce::Font fontForWeight (float height, int cssWeight)
{
    const auto index = weightIndexFor (cssWeight);
    if (isSarikSkin())
        return sarik::makeLabelFont (height, index);

    constexpr int firstHeavyIndex = 3;
    // Bold and ExtraBold are set tighter: 600 maps to index 2 and gets -0.005, 700 maps to 3 and
    // gets -0.025.
    const auto kerning = index < firstHeavyIndex ? -0.005f : -0.025f;
    return geistFont (height, index).withExtraKerningFactor (kerning);
}

juce::Font smallLabelFont (float height)
{
    // Raised before the skin is chosen, so both skins get it; in Geist the factor then comes on
    // top, taking 12 to 13 and then 14.56.
    const auto h = raisedSmallHeight (height);
    if (isSarikSkin())
        return sarik::makeLabelFont (h, 2);

    return geistFont (h, 1).withExtraKerningFactor (0.01f);
}

juce::Font numberFont (float height, int weight)
{
    const auto h = raisedSmallHeight (height);
    if (isSarikSkin())
        return sarik::makeLabelFont (h, weight, true);

    // Calls makeFont directly because geistFont would apply its own factor too and has no tabular
    // figures; a height of 10 becomes 11, then 11.88.
    return makeFont (h * numberHeightFactor, weight, true);
}
} // namespace plovis
