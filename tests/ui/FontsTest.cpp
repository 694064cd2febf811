/*
 * Pins down the values the font code must give: which face each cache slot holds, the height,
 * weight and kerning each maker derives under a skin, the case rule for labels, and text placed on
 * physical pixels. Fonts are judged by their typeface's name and style and by measured advances,
 * drawn text by the pixels of rendered pictures. The makers depend on the skin applied last, so
 * the order of the useSkin calls between expectations matters.
 */
#include "plovis/ui/Fonts.h"
#include "plovis/ui/FontCache.h"
#include "plovis/ui/LabelCase.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SnappedText.h"
#include "plovis/ui/sarik/SarikFonts.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Family = plovis::FontCache::Family;

// The skin stays in force after the call. Makers such as skinFont take no skin argument, so this
// decides what they return until the next call, in later tests as well.
void useSkin (plovis::Skin skin)
{
    plovis::Accent accent;
    plovis::applySkin (skin, accent);
}

// One expected cache slot: the name and style that the font data at this family and index must
// report.
struct Face
{
    Family family;
    int index;
    const char* name;
    const char* style;
};

// Joins name and style into one string such as "Geist ExtraBold", so a single comparison catches a
// wrong family as well as a wrong weight.
juce::String faceOf (const juce::Font& font)
{
    auto typeface = font.getTypefacePtr();
    return typeface->getName() + " " + typeface->getStyle();
}

// Measures the laid-out line rather than its ink: -1 takes in all glyphs from the first, and true
// counts white space, so side bearings and spaces belong to the width.
float advanceOf (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace

TEST (FontCache, EveryEmbeddedFaceDecodesWithItsFamilyAndStyle)
{
    // The index is the position within the family, from the lightest face up where there are
    // several weights. Reordering a family's slots in the cache breaks these rows even if each
    // font still loads.
    const std::array<Face, 18> faces { { { Family::geist, 0, "Geist", "Regular" },
                                         { Family::geist, 1, "Geist", "Medium" },
                                         { Family::geist, 2, "Geist", "SemiBold" },
                                         { Family::geist, 3, "Geist", "Bold" },
                                         { Family::geist, 4, "Geist", "ExtraBold" },
                                         { Family::geistTabular, 0, "Geist Tabular", "Regular" },
                                         { Family::geistTabular, 1, "Geist Tabular", "Medium" },
                                         { Family::geistTabular, 2, "Geist Tabular", "SemiBold" },
                                         { Family::geistTabular, 3, "Geist Tabular", "Bold" },
                                         { Family::geistTabular, 4, "Geist Tabular", "ExtraBold" },
                                         { Family::label, 0, "Roboto Condensed", "Medium" },
                                         { Family::label, 1, "Roboto Condensed", "Bold" },
                                         { Family::text, 0, "Inter", "Regular" },
                                         { Family::text, 1, "Inter", "Medium" },
                                         { Family::text, 2, "Inter", "SemiBold" },
                                         { Family::text, 3, "Inter", "Bold" },
                                         { Family::wordmark, 0, "Sedgwick Ave", "Regular" },
                                         { Family::wordmark, 1, "Sedgwick Ave Display", "Regular" } } };
    auto& cache = *plovis::FontCache::getInstance();
    for (const auto& face : faces)
    {
        SCOPED_TRACE (juce::String (face.name) + " " + face.style);
        const auto typeface = cache.get (face.family, face.index);
        // Stops the test here, as the lines below dereference the pointer.
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), face.name);
        EXPECT_EQ (typeface->getStyle(), face.style);
        EXPECT_EQ (cache.get (face.family, face.index).get(), typeface.get()) << "made once, then shared";
    }
}

TEST (FontMakers, FacesAndHeights)
{
    // Indices outside the family are clamped: -1 gives the first face, 9 the last of five, and 5
    // the second of the two label faces.
    EXPECT_EQ (plovis::getTypeface (-1)->getStyle(), "Regular");
    EXPECT_EQ (plovis::getTypeface (9)->getStyle(), "ExtraBold");
    EXPECT_EQ (plovis::sarik::getLabelTypeface (5)->getStyle(), "Bold");

    // Weight 7 is clamped to Bold. The height asked for is 10 and comes out as 12.5, the same as
    // skinTextFont gives for 11.5 under the sarik skin below.
    const auto text = plovis::sarik::makeTextFont (10.0f, 7);
    EXPECT_FLOAT_EQ (text.getHeight(), 12.5f);
    EXPECT_EQ (faceOf (text), "Inter Bold");

    // Labels have two faces for the whole range of weights, and the change from Medium to Bold
    // lies between 3 and 4.
    EXPECT_EQ (faceOf (plovis::sarik::makeLabelFont (10.0f, 3)), "Roboto Condensed Medium");
    const auto label = plovis::sarik::makeLabelFont (10.0f, 4);
    EXPECT_EQ (faceOf (label), "Roboto Condensed Bold");
    // The label factor is 1.355, so 10 becomes 13.55.
    EXPECT_FLOAT_EQ (label.getHeight(), 13.55f);
    EXPECT_FLOAT_EQ (label.getExtraKerningFactor(), 0.02f);
    EXPECT_EQ (faceOf (plovis::sarik::wordmarkFont (20.0f, true)), "Sedgwick Ave Display Regular");

    useSkin (plovis::Skin::studio);
    // The numeric weight goes to the nearer face: 450, halfway between 400 and 500, already counts
    // as Medium.
    EXPECT_EQ (faceOf (plovis::fontForWeight (10.0f, 449)), "Geist Regular");
    EXPECT_EQ (faceOf (plovis::fontForWeight (10.0f, 450)), "Geist Medium");
    const auto extraBold = plovis::fontForWeight (10.0f, 800);
    EXPECT_EQ (faceOf (extraBold), "Geist ExtraBold");
    EXPECT_FLOAT_EQ (extraBold.getExtraKerningFactor(), -0.025f);
    // Under the studio skin the factor is 1.12, so 10 becomes 11.2.
    EXPECT_FLOAT_EQ (plovis::skinFont (10.0f, 1).getHeight(), 11.2f);

    // Small labels are first raised to a nominal height, then scaled by the skin's factor: 9.5
    // goes to 11 and then 12.32, 12 to 13 and then 14.56. At 14 nothing is raised, leaving 15.68.
    const std::array<std::pair<float, float>, 3> smallLabels {
        { { 9.5f, 11.0f }, { 12.0f, 13.0f }, { 14.0f, 14.0f } }
    };
    for (const auto& [asked, nominal] : smallLabels)
        EXPECT_FLOAT_EQ (plovis::smallLabelFont (asked).getHeight(), nominal * 1.12f) << asked;
    // Numbers share the step from 12 to 13 but have a factor of their own, giving 14.04.
    EXPECT_FLOAT_EQ (plovis::numberFont (12.0f, 3).getHeight(), 13.0f * 1.08f);
    EXPECT_EQ (faceOf (plovis::numberFont (12.0f, 3)), "Geist Tabular Bold");

    useSkin (plovis::Skin::sarik);
    EXPECT_EQ (faceOf (plovis::skinTextFont (13.0f, 0)), "Inter Regular");
    EXPECT_FLOAT_EQ (plovis::skinFont (10.0f, 4).getHeight(), 13.55f);
    EXPECT_FLOAT_EQ (plovis::skinTextFont (11.5f, 2).getHeight(), 12.5f)
        << "running text never drops below 12.5";
    // The raise from 9.5 to 11 is the same in both skins; only the factor differs, here giving
    // 14.905.
    EXPECT_FLOAT_EQ (plovis::smallLabelFont (9.5f).getHeight(), 11.0f * 1.355f);
    // Leaves another skin in force, so that sarik's faces and heights don't carry over into the
    // tests that follow.
    useSkin (plovis::Skin::instrument);
}

TEST (FontMakers, TabularDigitsHaveEqualAdvances)
{
    useSkin (plovis::Skin::studio);
    // The last argument of makeFont and makeLabelFont asks for tabular figures; numberFont gives
    // them unasked.
    const std::array<juce::Font, 3> fonts { plovis::makeFont (14.0f, 0, true),
                                            plovis::numberFont (14.0f, 3),
                                            plovis::sarik::makeLabelFont (14.0f, 3, true) };
    for (const auto& font : fonts)
    {
        SCOPED_TRACE (faceOf (font));
        const auto one = advanceOf (font, "1");
        for (const auto digit : juce::String ("0234567889"))
            EXPECT_NEAR (advanceOf (font, juce::String::charToString (digit)), one, 1.0e-3f);
        // Whole readings must match too: both have a minus, three digits and a point, so a
        // changing value doesn't shift what stands beside it.
        EXPECT_NEAR (advanceOf (font, "-11.1"), advanceOf (font, "-80.8"), 1.0e-3f);
    }
    // The contrast shows that advanceOf can tell figures apart at all; otherwise the equal
    // advances above would prove little.
    EXPECT_GT (std::abs (advanceOf (plovis::makeFont (14.0f, 0), "1")
                         - advanceOf (plovis::makeFont (14.0f, 0), "8")),
               0.5f)
        << "the plain face keeps its proportional figures";
}

TEST (LabelCase, WordCaseRule)
{
    // Words in capitals stay up to four letters (LUFS, KHZ) and are lowered at five or six (HELLO,
    // SIGNAL). A capital after a small first letter keeps the word, as in kHz and dB, while a
    // capital followed by small letters is lowered, even in "Hz.". Spaces are kept as they are,
    // doubled or at the ends.
    const std::array<std::pair<const char*, const char*>, 16> cases {
        { { "LUFS", "LUFS" },
          { "Lufs", "lufs" },
          { "MIDI", "MIDI" },
          { "HELLO", "hello" },
          { "kHz", "kHz" },
          { "KHZ", "KHZ" },
          { "-", "-" },
          { "Ext SC", "ext SC" },
          { "A/B", "A/B" },
          { "Output Gain dB", "output gain dB" },
          { "SIGNAL", "signal" },
          { "Mid/Side", "mid/side" },
          { "  Two  Spaces ", "  two  spaces " },
          { "DB", "DB" },
          { "Hz.", "hz." },
          { "", "" } }
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ (plovis::toLabelCase (in), out) << in;

    // The expected text is split after each \x92 because a hex escape swallows all hex digits that
    // follow, and the 3 or the 1 would become part of it.
    EXPECT_EQ (plovis::withTypographicMinus ("-3.5 to -1"),
               juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                       "3.5 to \xe2\x88\x92"
                                       "1"));
}

TEST (SnappedText, GlyphAnchorsLandOnThePhysicalPixelGrid)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (plovis::makeFont (13.3f, 0), "Resonance 1.37 kHz", 3.37f, 17.71f);
    // The grid is that of the device: at 1.5 the start 3.37 lies at 5.055 pixels and belongs at 5,
    // which is 3.333 in the text's own units.
    plovis::snapGlyphs (glyphs, 1.5f);
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto& glyph = glyphs.getGlyph (i);
        // Being whole after scaling is all that is asked here. Which grid point a glyph goes to is
        // left to the next test.
        EXPECT_NEAR (glyph.getLeft() * 1.5f, std::round (glyph.getLeft() * 1.5f), 1.0e-3f);
        EXPECT_NEAR (glyph.getBaselineY() * 1.5f, std::round (glyph.getBaselineY() * 1.5f), 1.0e-3f);
    }
}

TEST (SnappedText, DrawingSnapsAtTheContextsScale)
{
    // At 1.5x a text started at 3.37 must come out exactly as one started on the grid point 3.333.
    const auto drawAt = [] (const juce::String& name, float x)
    {
        return plovis::test::render (name,
                                     120,
                                     30,
                                     1.5f,
                                     [x] (juce::Graphics& g)
                                     {
                                         g.setColour (juce::Colours::white);
                                         g.setFont (plovis::makeFont (13.0f, 0, true));
                                         plovis::drawSingleLineTextSnapped (g, "-12.34 dB", x, 19.1f);
                                     });
    };
    const auto offGrid = drawAt ("snapped-off-grid-1.5x", 3.37f);
    // 5.0f / 1.5f is physical pixel 5, the one nearest to 3.37 * 1.5 = 5.055.
    const auto onGrid = drawAt ("snapped-on-grid-1.5x", 5.0f / 1.5f);
    int differing = 0;
    for (int y = 0; y < offGrid.getHeight(); ++y)
        for (int x = 0; x < offGrid.getWidth(); ++x)
            differing += offGrid.getPixelAt (x, y) == onGrid.getPixelAt (x, y) ? 0 : 1;
    EXPECT_EQ (differing, 0);
    // Two blank pictures would also be equal, so there must be ink.
    EXPECT_FALSE (plovis::test::inkBounds (onGrid).isEmpty());
}

TEST (SnappedText, TooWideTextShrinksThenIsCut)
{
    useSkin (plovis::Skin::studio);
    const auto font = plovis::makeFont (40.0f, 2);
    // Capital H has straight sides, no descender and the full cap height, so the height of the ink
    // follows the font's scale directly.
    const juce::String text ("HHHHHH");
    // Rounded up, so that the widest box below surely holds the text unshrunk.
    const auto natural = std::ceil (advanceOf (font, text));

    const auto inkOf = [&] (const juce::String& name, float width)
    {
        const auto image = plovis::test::render (
            name,
            400,
            80,
            1.0f,
            [&] (juce::Graphics& g)
            {
                g.setColour (juce::Colours::white);
                g.setFont (font);
                plovis::drawTextSnapped (
                    g, text, { 4.0f, 4.0f, width, 72.0f }, juce::Justification::centredLeft);
            });
        return plovis::test::inkBounds (image, 127);
    };

    // The three boxes cover the three outcomes: room to spare, a fit by shrinking, and a text too
    // wide even when shrunk.
    const auto full = inkOf ("text-fits", natural + 10.0f);
    const auto slightly = inkOf ("text-slightly-too-wide", natural * 0.9f);
    const auto twice = inkOf ("text-twice-too-wide", natural * 0.5f);

    EXPECT_LT (slightly.getHeight(), full.getHeight());
    // A box of 0.9 of the width gives letters of 0.9 of the height. The 1.5 pixels allow for ink
    // bounds being whole pixels.
    EXPECT_NEAR (slightly.getHeight(), full.getHeight() * 0.9f, 1.5f);
    EXPECT_LE (slightly.getRight(), 4 + juce::roundToInt (natural * 0.9f));

    // Shrinking stops at 0.8. The text then still needs 0.8 of its natural width where the box has
    // 0.5, so the rest has to be cut.
    EXPECT_NEAR (twice.getHeight(), full.getHeight() * 0.8f, 1.5f);
    EXPECT_LE (twice.getRight(), 4 + juce::roundToInt (natural * 0.5f) + 1)
        << "what still does not fit is cut";
}
