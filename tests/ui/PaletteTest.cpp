/*
 * Pins the colours of each skin by comparing whole palettes with tables of ARGB values. applySkin
 * fills two global palettes, one for the main surface and one for screens, and may also rewrite
 * the accent passed to it, so the tests hand it a copy of product. coloursOf and argbOf flatten
 * the structures into arrays whose order the tables must follow. The noise texture test is
 * independent of the palettes and checks that generation is repeatable.
 */
#include "plovis/ui/Palette.h"
#include "plovis/ui/NoiseTexture.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using plovis::Accent;
using plovis::Palette;
using plovis::Skin;

using Colours = std::array<juce::uint32, 20>;

// The order here defines the order of the tables below. Adding or moving a colour means changing
// each table at the same position, along with the array sizes and the indices used for the default
// palette.
Colours coloursOf (const Palette& p)
{
    const std::array<juce::Colour, 20> c { p.base,       p.window,    p.band,          p.well,
                                           p.panel,      p.face,      p.faceHover,     p.line,
                                           p.lineStrong, p.overlay,   p.overlayStrong, p.text,
                                           p.textDim,    p.textFaint, p.textDisabled,  p.danger,
                                           p.warning,    p.positive,  p.frame,         p.highlight };
    Colours argb {};
    for (size_t i = 0; i < c.size(); ++i)
        argb[i] = c[i].getARGB();
    return argb;
}

// Alpha comes first in each value. The line colour 0x26141514, for example, is the text colour
// 0xff141514 at alpha 0x26.
const Colours instrumentMain { 0xffc6c6bf, 0xffd4d4ce, 0xffe2e2dc, 0xffdcdcd6, 0xffecece7,
                               0xffecece7, 0xfff6f6f2, 0x26141514, 0x55141514, 0x14141514,
                               0x33141514, 0xff141514, 0xff4a4c49, 0xff585a55, 0xffa3a59f,
                               0xffd93b2b, 0xffe0a106, 0xff2f9e5b, 0xffbfc1bd, 0xffdcdcd6 };
// The instrument skin is the one case here whose screen differs from its main palette; the other
// two skins use a single table for both.
const Colours instrumentScreen { 0xffc4cbb3, 0xffbac1a9, 0xffb3bba2, 0xffb3bba2, 0xffbec5ad,
                                 0xffbec5ad, 0xffc7cdb6, 0x2e1c2218, 0x611c2218, 0x171c2218,
                                 0x331c2218, 0xff1c2218, 0xdb1c2218, 0xc71c2218, 0x4c1c2218,
                                 0xff7a2416, 0xff4f4210, 0xff1c2218, 0xff07090d, 0xffcfd5c0 };
const Colours studio { 0xff07090d, 0xff0d1117, 0xff131821, 0xff11161e, 0xff1a212c, 0xff222a36, 0xff2b3442,
                       0x14ffffff, 0x26ffffff, 0x0dffffff, 0x1affffff, 0xffe9edf3, 0xff9aa4b3, 0xff808a9a,
                       0xff3c4452, 0xffff4d5e, 0xffffb547, 0xff3ddc97, 0xff07090d, 0xffffffff };
const Colours sarik { 0xff050506, 0xff0a0a0c, 0xff101013, 0xff0d0d10, 0xff15151a, 0xff17171c, 0xff222229,
                      0x18edeaf2, 0x2cedeaf2, 0x10edeaf2, 0x22edeaf2, 0xffedeaf2, 0xffaaa7b5, 0xff8a8796,
                      0xff3a3942, 0xffff6b7a, 0xffffc46b, 0xff8db8ff, 0xff000000, 0xfff2effa };

// All four colours are set and distinct, so a swapped or dropped field shows up in a comparison.
const Accent product { juce::Colour { 0xff3cb4ff },
                       juce::Colour { 0xff7a5cff },
                       juce::Colour { 0xff1f6fb0 },
                       juce::Colour { 0xff203040 } };

std::array<juce::uint32, 4> argbOf (const Accent& a)
{
    return { a.primary.getARGB(), a.secondary.getARGB(), a.onLight.getARGB(), a.extra.getARGB() };
}

// Expected outcome of one applySkin call. The tables are held by reference, which works because
// they are constants at namespace scope and outlive the cases.
struct SkinCase
{
    Skin skin;
    const Colours& main;
    const Colours& screen;
    bool dark;
    // Kept apart from skin because the two palettes can report different values: under instrument,
    // the screen palette reports 1, the same as under studio.
    int screenSkin;
};
} // namespace

TEST (Palettes, EverySkinFillsBothPalettesWithItsColours)
{
    const std::array<SkinCase, 3> cases { { { Skin::instrument, instrumentMain, instrumentScreen, false, 1 },
                                            { Skin::studio, studio, studio, true, 1 },
                                            { Skin::sarik, sarik, sarik, true, 2 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.skin));
        // A fresh copy per round, since the sarik skin overwrites the accent it is given.
        auto accent = product;
        plovis::applySkin (c.skin, accent);
        const auto& main = plovis::getPalette();
        const auto& screen = plovis::getScreenPalette();
        EXPECT_EQ (coloursOf (main), c.main);
        EXPECT_EQ (coloursOf (screen), c.screen);
        EXPECT_EQ (main.dark, c.dark);
        EXPECT_EQ (screen.dark, c.dark);
        EXPECT_EQ (main.skin, static_cast<int> (c.skin));
        EXPECT_EQ (screen.skin, c.screenSkin);
    }
}

TEST (Palettes, AccentsFollowTheSkin)
{
    auto accent = product;
    plovis::applySkin (Skin::studio, accent);
    EXPECT_EQ (argbOf (accent), argbOf (product));
    EXPECT_EQ (argbOf (plovis::getPalette().accent), argbOf (product));
    EXPECT_EQ (argbOf (plovis::getScreenPalette().accent), argbOf (product));

    plovis::applySkin (Skin::instrument, accent);
    // The screen replaces primary and secondary with its own ink, the second at alpha 0xcc, and
    // keeps the product's onLight and extra. The main palette's accent is left as the product's.
    const std::array<juce::uint32, 4> lcd {
        0xff1c2218, 0xcc1c2218, product.onLight.getARGB(), product.extra.getARGB()
    };
    EXPECT_EQ (argbOf (plovis::getScreenPalette().accent), lcd);
    EXPECT_EQ (argbOf (plovis::getPalette().accent), argbOf (product));

    plovis::applySkin (Skin::sarik, accent);
    const std::array<juce::uint32, 4> sarikAccent { 0xffd8ccff, 0xff9ec0ff, 0xffd8ccff, 0xff1b1834 };
    // Here the caller's variable itself has changed, so code that goes on using it after applySkin
    // sees the skin's accent and not the product's.
    EXPECT_EQ (argbOf (accent), sarikAccent);
    EXPECT_EQ (argbOf (plovis::getPalette().accent), sarikAccent);
    // The screen differs from the main accent in primary and secondary alone; its primary equals
    // the skin's text colour.
    const std::array<juce::uint32, 4> sarikScreen { 0xffedeaf2, 0xffc9c4dc, 0xffd8ccff, 0xff1b1834 };
    EXPECT_EQ (argbOf (plovis::getScreenPalette().accent), sarikScreen);
}

TEST (Palettes, AnUnknownSkinValueGivesStudioColoursButKeepsItsValue)
{
    auto accent = product;
    // A value outside the enum, such as one read from a stored setting, falls back to studio
    // colours. The main palette still reports 7, while the screen palette reports 1.
    plovis::applySkin (static_cast<Skin> (7), accent);
    EXPECT_EQ (coloursOf (plovis::getPalette()), studio);
    EXPECT_EQ (plovis::getPalette().skin, 7);
    EXPECT_EQ (plovis::getScreenPalette().skin, 1);
}

TEST (Palettes, DefaultPaletteIsStudioWithDimmerTextAndTheDefaultAccent)
{
    // Constructed directly, so the result does not depend on which skin an earlier test applied.
    const Palette p;
    auto expected = studio;
    // Positions 12 and 13 in coloursOf are textDim and textFaint.
    expected[12] = 0xff8e98a8;
    expected[13] = 0xff566070;
    EXPECT_EQ (coloursOf (p), expected);
    EXPECT_TRUE (p.dark);
    EXPECT_EQ (p.skin, 1);
    const std::array<juce::uint32, 4> defaultAccent { 0xffff9a3c, 0xffff3d6e, 0xffffbf1a, 0xffe4b09a };
    EXPECT_EQ (argbOf (p.accent), defaultAccent);
}

TEST (Palettes, DerivedAccentColours)
{
    Palette p;
    p.accent = product;
    EXPECT_EQ (p.activeAccent(), product.primary);
    EXPECT_EQ (p.selectionFill(), product.primary.withAlpha (0.16f));

    // Changing the skin number is enough to switch from the primary to the onLight accent; the
    // palette's other colours stay as they were.
    p.skin = static_cast<int> (Skin::instrument);
    EXPECT_EQ (p.activeAccent(), product.onLight);

    // A transparent onLight counts as not given, and the accent is then derived from primary with
    // 85 % of its saturation and 82 % of its brightness.
    p.accent.onLight = juce::Colours::transparentBlack;
    const auto derived = product.primary.withMultipliedSaturation (0.85f).withMultipliedBrightness (0.82f);
    EXPECT_EQ (p.activeAccent(), derived);
    // Colours are stored in 8-bit channels, so the ratios hold within a small tolerance.
    EXPECT_NEAR (p.activeAccent().getSaturation(), product.primary.getSaturation() * 0.85f, 0.01f);
    EXPECT_NEAR (p.activeAccent().getBrightness(), product.primary.getBrightness() * 0.82f, 0.01f);
    // On the light skin the selection is the accent at 20 % with a 4 % layer of text colour over
    // it; the dark case above is the plain accent at 16 %.
    EXPECT_EQ (p.selectionFill(), derived.withAlpha (0.2f).overlaidWith (p.text.withAlpha (0.04f)));

    // The opacity is multiplied into both ends of the gradient: an opaque accent at 0.5 comes out
    // half transparent.
    const auto gradient = p.accentGradient ({ 0, 0 }, { 10, 0 }, 0.5f);
    EXPECT_EQ (gradient.getColour (0), product.primary.withMultipliedAlpha (0.5f));
    EXPECT_EQ (gradient.getColour (1), product.secondary.withMultipliedAlpha (0.5f));
}

TEST (NoiseTexture, IsTheSameFaintWhiteGrainEveryTime)
{
    const auto a = plovis::makeNoiseTexture (128);
    const auto b = plovis::makeNoiseTexture (128);
    ASSERT_EQ (a.getWidth(), 128);
    ASSERT_EQ (a.getHeight(), 128);
    // One counter for each alpha level from 0 to 6.
    std::array<int, 7> seen {};
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            const auto pixel = a.getPixelAt (x, y);
            ASSERT_EQ (pixel.getARGB(), b.getPixelAt (x, y).getARGB());
            // This must stay a fatal assertion ahead of the count below: a larger alpha would
            // index past the end of seen.
            ASSERT_LE (pixel.getAlpha(), 6);
            // A fully transparent pixel keeps no usable colour in a premultiplied image, so the
            // check for white applies to visible grain.
            if (pixel.getAlpha() > 0)
            {
                ASSERT_EQ (pixel.withAlpha (1.0f), juce::Colours::white);
            }
            ++seen[pixel.getAlpha()];
        }
    // Each level has to occur among the 16384 pixels, which rules out a blank or single-valued
    // texture.
    for (const auto count : seen)
        EXPECT_GT (count, 0);
}
