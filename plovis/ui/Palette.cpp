/*
 * Holds the two palettes that drawing reads, one for the body and one for the screens set into it,
 * and fills both when a skin is applied. applySkin first assigns whole palettes, then stamps the
 * accent and skin number on them, and last recolours the screen's accent where the skin asks for
 * it, so a later step overwrites part of an earlier one. The methods that derive colours choose by
 * the skin number, and getPaletteKey condenses both palettes into a short text for cache keys.
 */
#include "plovis/ui/Palette.h"

#include "plovis/ui/sarik/SarikPalette.h"

#include <cstdint>

namespace plovis
{
namespace
{
const juce::Colour lcdInk { 0xff1c2218 };

juce::Colour ink (float alpha) { return lcdInk.withAlpha (alpha); }

Palette instrumentPalette()
{
    // Accent and skin number keep their defaults here until takeAccentAndSkin sets them. Lines and
    // overlays are translucent, so they darken whatever lies beneath: an alpha of 0x26 is 38 /
    // 255, about 15 percent.
    Palette p;
    p.base = juce::Colour { 0xffc6c6bf };
    p.window = juce::Colour { 0xffd4d4ce };
    p.band = juce::Colour { 0xffe2e2dc };
    p.well = juce::Colour { 0xffdcdcd6 };
    p.panel = juce::Colour { 0xffecece7 };
    p.face = juce::Colour { 0xffecece7 };
    p.faceHover = juce::Colour { 0xfff6f6f2 };
    p.line = juce::Colour { 0x26141514 };
    p.lineStrong = juce::Colour { 0x55141514 };
    p.overlay = juce::Colour { 0x14141514 };
    p.overlayStrong = juce::Colour { 0x33141514 };
    p.text = juce::Colour { 0xff141514 };
    p.textDim = juce::Colour { 0xff4a4c49 };
    p.textFaint = juce::Colour { 0xff585a55 };
    p.textDisabled = juce::Colour { 0xffa3a59f };
    p.danger = juce::Colour { 0xffd93b2b };
    p.warning = juce::Colour { 0xffe0a106 };
    p.positive = juce::Colour { 0xff2f9e5b };
    p.frame = juce::Colour { 0xffbfc1bd };
    p.highlight = juce::Colour { 0xffdcdcd6 };
    p.dark = false;
    return p;
}

// The olive liquid-crystal display of the light skin's screens.
Palette instrumentScreenPalette()
{
    Palette p;
    p.base = juce::Colour { 0xffc4cbb3 };
    p.window = juce::Colour { 0xffbac1a9 };
    p.band = juce::Colour { 0xffb3bba2 };
    p.well = juce::Colour { 0xffb3bba2 };
    p.panel = juce::Colour { 0xffbec5ad };
    p.face = juce::Colour { 0xffbec5ad };
    p.faceHover = juce::Colour { 0xffc7cdb6 };
    p.line = ink (0.18f);
    p.lineStrong = ink (0.38f);
    p.overlay = ink (0.09f);
    p.overlayStrong = ink (0.2f);
    p.text = lcdInk;
    p.textDim = ink (0.86f);
    p.textFaint = ink (0.78f);
    p.textDisabled = ink (0.3f);
    p.danger = juce::Colour { 0xff7a2416 };
    p.warning = juce::Colour { 0xff4f4210 };
    p.positive = lcdInk;
    p.frame = juce::Colour { 0xff07090d };
    p.highlight = juce::Colour { 0xffcfd5c0 };
    p.dark = false;
    return p;
}

// The default palette differs from the studio skin only in its two dimmer text colours.
Palette studioPalette()
{
    Palette p;
    p.textDim = juce::Colour { 0xff9aa4b3 };
    p.textFaint = juce::Colour { 0xff808a9a };
    return p;
}

void takeAccentAndSkin (Palette& p, const Accent& accent, int skin)
{
    p.accent = accent;
    p.skin = skin;
}
} // namespace

juce::Colour Palette::activeAccent() const
{
    if (! isSkin (Skin::instrument))
        return accent.primary;

    // A fully transparent onLight counts as none given, and the primary colour is toned down
    // instead: saturation 0.8 and brightness 0.9 become 0.68 and 0.738.
    if (! accent.onLight.isTransparent())
        return accent.onLight;

    constexpr float saturationFactor = 0.85f;
    constexpr float brightnessFactor = 0.82f;
    const auto desaturated = accent.primary.withMultipliedSaturation (saturationFactor);
    return desaturated.withMultipliedBrightness (brightnessFactor);
}

juce::Colour Palette::selectionFill() const
{
    if (! isSkin (Skin::instrument))
        return accent.primary.withAlpha (0.16f);

    // The two layers together cover 1 - 0.8 * 0.96, about 23 percent, so what lies below stays
    // visible.
    return activeAccent().withAlpha (0.2f).overlaidWith (text.withAlpha (0.04f));
}

juce::ColourGradient
    Palette::accentGradient (juce::Point<float> from, juce::Point<float> to, float alpha) const
{
    return juce::ColourGradient (accent.primary.withMultipliedAlpha (alpha),
                                 from,
                                 accent.secondary.withMultipliedAlpha (alpha),
                                 to,
                                 false);
}

// applySkin assigns into this object in place, so references stay valid across skin changes and
// then read the new colours.
Palette& getPalette()
{
    static Palette palette;
    return palette;
}

Palette& getScreenPalette()
{
    static Palette palette;
    return palette;
}

void applySkin (Skin skin, Accent& accent)
{
    auto& main = getPalette();
    auto& screen = getScreenPalette();

    if (skin == Skin::instrument)
    {
        main = instrumentPalette();
        screen = instrumentScreenPalette();
    }
    else if (skin == Skin::sarik)
    {
        main = sarik::makePalette();
        screen = main;
        // Writes through the reference: the caller's accent is replaced too, before it is copied
        // into the palettes below.
        accent = sarik::accent;
    }
    else
    {
        main = studioPalette();
        screen = main;
    }

    const auto skinValue = static_cast<int> (skin);
    takeAccentAndSkin (main, accent, skinValue);
    // On the instrument skin the screen carries the studio number, so its activeAccent returns the
    // ink set below as it is and does not tone it down for a light body.
    takeAccentAndSkin (screen, accent, skin == Skin::sarik ? skinValue : static_cast<int> (Skin::studio));

    if (skin == Skin::instrument)
    {
        // Has to follow takeAccentAndSkin, which would overwrite these colours with the caller's
        // accent.
        screen.accent.primary = screen.text;
        screen.accent.secondary = screen.text.withAlpha (0.8f);
    }
    else if (skin == Skin::sarik)
    {
        screen.accent.primary = juce::Colour { 0xffedeaf2 };
        screen.accent.secondary = juce::Colour { 0xffc9c4dc };
    }
}
juce::String getPaletteKey()
{
    // FNV-1a over every colour's ARGB value: short enough to sit in every cache key.
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash] (std::uint32_t value)
    {
        // Feeds the value in byte by byte, lowest first; 1 goes in as 1, 0, 0, 0.
        for (int shift = 0; shift < 32; shift += 8)
        {
            hash ^= (value >> shift) & 0xffu;
            hash *= 1099511628211ull;
        }
    };

    for (const auto* palette : { &getPalette(), &getScreenPalette() })
    {
        // A new colour in Palette has to be listed here too, or changing it would leave the key,
        // and the images cached under it, as they were.
        for (const auto& colour : { palette->base,           palette->window,
                                    palette->band,           palette->well,
                                    palette->panel,          palette->face,
                                    palette->faceHover,      palette->line,
                                    palette->lineStrong,     palette->overlay,
                                    palette->overlayStrong,  palette->text,
                                    palette->textDim,        palette->textFaint,
                                    palette->textDisabled,   palette->danger,
                                    palette->warning,        palette->positive,
                                    palette->frame,          palette->highlight,
                                    palette->accent.primary, palette->accent.secondary,
                                    palette->accent.onLight, palette->accent.extra })
            add (colour.getARGB());
        // Keeps palettes apart whose colours agree but whose skin numbers or dark flags differ.
        add ((std::uint32_t) palette->skin);
        add (palette->dark ? 1u : 0u);
    }
    // Asked for many times a frame, and the same until the skin changes: the text is kept.
    static std::uint64_t lastHash = 0;
    static juce::String lastKey;
    // The empty test makes the first call build the text whatever the hash is.
    if (hash != lastHash || lastKey.isEmpty())
    {
        lastHash = hash;
        lastKey = juce::String::toHexString ((juce::int64) hash);
    }
    return lastKey;
}
} // namespace plovis
