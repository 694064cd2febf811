/*
 * Paints knobs by two routes and examines the pixels. Whole components are used for the sheets and
 * for the lit dots and arcs; for focus, text entry and the disabled state a look is taken from a
 * knob, one flag is changed and the look is painted alone, so two images differ by that flag only.
 * A skin has to be applied before a knob is made or a background chosen, because both read the
 * shared palette. The fixture puts the palettes back after each test.
 */
#include "uisupport/UiTestSupport.h"
#include "widgets/KnobTestFixture.h"

#include "plovis/ui/Palette.h"
#include "plovis/ui/sarik/SarikColours.h"
#include "plovis/ui/widgets/KnobPainter.h"

#include <gtest/gtest.h>

#include <cmath>

// Every look of the knob in one sheet per scale, compared with its reference image (run
// widget_tests with PLOVIS_UI_DUMP=<folder> to get knob-sheet-1x.png and knob-sheet-2x.png there),
// and pixel probes at the places the looks fix: the lit range, the focus marks, the value text.
namespace
{
using plovis::Knob;
using plovis::KnobLook;
using plovis::KnobPainter;
using plovis::Skin;

// The knob's size plus a margin of 2 on each side.
constexpr int cellWidth = 84;
constexpr int cellHeight = 114;
constexpr int knobWidth = 80;
constexpr int knobHeight = 110;
constexpr std::array<float, 3> sheetValues { 0.0f, 0.5f, 1.0f };
constexpr std::array<Skin, 3> skins { Skin::instrument, Skin::studio, Skin::sarik };

const plovis::Accent productAccent { juce::Colour { 0xff3cb4ff }, juce::Colour { 0xff7a5cff }, {}, {} };

// Holds the product for the knobs made from it. They are locals of the tests or of the sheet's
// loop, so they are gone before the product is.
struct KnobLooks : testing::Test
{
    KnobLooks()
        : savedPalette (plovis::getPalette())
        , savedScreenPalette (plovis::getScreenPalette())
    {
    }

    // The tests and the sheet leave their last skin in force, so the shared palettes are restored
    // here even when a check has failed.
    ~KnobLooks() override
    {
        plovis::getPalette() = savedPalette;
        plovis::getScreenPalette() = savedScreenPalette;
    }

    static void useSkin (Skin skin)
    {
        // A local copy, so the constant stays the same whatever applySkin does with its argument.
        auto accent = productAccent;
        plovis::applySkin (skin, accent);
    }

    /** A knob laid out in the skin in force, showing the value without animation. */
    std::unique_ptr<Knob> makeKnob (Knob::Style style, float normalised)
    {
        auto& parameter = *product.apvts.getParameter (style == Knob::Style::bipolar ? "gain" : "amount");
        // Has to come before the knob is built: a new knob displays the value it finds, while a
        // later change would be eased in. Knobs of the same style share one parameter, so an
        // earlier one should be painted before the next is made.
        plovis::test::hostSets (parameter, normalised);
        auto knob = std::make_unique<Knob> (
            parameter, &product.undoManager, style == Knob::Style::bipolar ? "Output" : "Depth", style);
        knob->setBounds (0, 0, knobWidth, knobHeight);
        return knob;
    }

    static juce::Colour background()
    {
        const auto& p = plovis::getPalette();
        return p.isSkin (Skin::sarik) ? plovis::sarik::black : p.window;
    }

    /** A look painted alone on the skin's background. */
    static juce::Image paintLook (const juce::String& name, const KnobLook& look, float scale = 1.0f)
    {
        return plovis::test::render (name,
                                     knobWidth,
                                     knobHeight,
                                     scale,
                                     [&look] (juce::Graphics& g)
                                     {
                                         g.fillAll (background());
                                         KnobPainter::paint (g, look);
                                     });
    }

    // Three values in two styles make six columns, and three skins, enabled and disabled, make six
    // rows: 504 by 684 at scale 1.
    juce::Image drawSheet (float scale)
    {
        const auto columns = static_cast<int> (sheetValues.size()) * 2;
        const auto rows = static_cast<int> (skins.size()) * 2;
        return plovis::test::render (
            "knob-sheet-" + juce::String (juce::roundToInt (scale)) + "x",
            columns * cellWidth,
            rows * cellHeight,
            scale,
            [&] (juce::Graphics& g)
            {
                int row = 0;
                for (const auto skin : skins)
                {
                    // Changed while painting, which is why the background is filled row by row and
                    // not once for the sheet.
                    useSkin (skin);
                    for (const auto enabled : { true, false })
                    {
                        const auto y = row++ * cellHeight;
                        g.setColour (background());
                        g.fillRect (0, y, columns * cellWidth, cellHeight);

                        int column = 0;
                        for (const auto style : { Knob::Style::unipolar, Knob::Style::bipolar })
                            for (const auto v : sheetValues)
                            {
                                auto knob = makeKnob (style, v);
                                knob->setEnabled (enabled);
                                const juce::Graphics::ScopedSaveState state (g);
                                // The saved state takes the shift back after each knob. Column 4,
                                // the bipolar knob at 0.5, starts at x = 4 * 84 + 2 = 338.
                                g.setOrigin (column++ * cellWidth + 2, y + 2);
                                knob->paintEntireComponent (g, true);
                            }
                    }
                }
            });
    }

    plovis::test::KnobTestProduct product;
    plovis::Palette savedPalette;
    plovis::Palette savedScreenPalette;
};

TEST_F (KnobLooks, EveryLookMatchesItsReferenceAtOneAndTwoTimes)
{
    EXPECT_TRUE (plovis::test::matchesReference ("knob-sheet-1x", drawSheet (1.0f), 3, 20));
    // The last argument is four times that of the smaller sheet, as is the number of pixels.
    EXPECT_TRUE (plovis::test::matchesReference ("knob-sheet-2x", drawSheet (2.0f), 3, 80));
}

//==============================================================================
float brightness (juce::Colour c) { return c.getPerceivedBrightness(); }

// Finds the pixel at a value's angle and a distance from the dial's centre. With y pointing down,
// (sin, -cos) makes angle 0 point straight up and larger angles turn clockwise.
juce::Point<int> onDial (const Knob& knob, float normalised, float radius)
{
    const auto c = knob.getDialBounds().getCentre();
    const auto a = Knob::angleFor (normalised);
    return (c + juce::Point<float> (std::sin (a), -std::cos (a)) * radius).roundToInt();
}

TEST_F (KnobLooks, InstrumentDotsLightTheRangeFromTheStylesOrigin)
{
    useSkin (Skin::instrument);
    struct Case
    {
        Knob::Style style;
        float value;
        std::vector<int> litDots;
    };
    // Dot n stands for the value n / 10. Lit dots run from the origin, 0 or 5, to the value with
    // both ends included, so the origin's dot is lit even when the value sits on it: bipolar 0.2
    // lights 2 to 5.
    const Case cases[] = {
        { Knob::Style::unipolar, 0.0f, { 0 } },
        { Knob::Style::unipolar, 1.0f, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } },
        { Knob::Style::unipolar, 0.3f, { 0, 1, 2, 3 } },
        { Knob::Style::bipolar, 0.5f, { 5 } },
        { Knob::Style::bipolar, 0.2f, { 2, 3, 4, 5 } },
        { Knob::Style::bipolar, 1.0f, { 5, 6, 7, 8, 9, 10 } },
    };
    for (const auto& c : cases)
    {
        auto knob = makeKnob (c.style, c.value);
        const auto image = plovis::test::renderComponent ("knob-dots", *knob, 1.0f);
        const auto r = knob->getDialBounds().getWidth() / 2.0f;
        for (int dot = 0; dot <= 10; ++dot)
        {
            const auto major = dot == 0 || dot == 5 || dot == 10;
            const auto diameter = major ? 3.4f : 2.6f;
            // Aims at the middle of the dot, whose outer edge lies half a pixel inside the dial:
            // 2.2 in from the edge for the large dots and 1.8 for the small ones.
            const auto at = onDial (*knob, static_cast<float> (dot) / 10.0f, r - diameter / 2.0f - 0.5f);
            const auto lit = std::find (c.litDots.begin(), c.litDots.end(), dot) != c.litDots.end();
            const auto shade = brightness (image.getPixelAt (at.x, at.y));
            // In this skin a lit dot is the darker one. The gap between 0.35 and 0.45 rejects a
            // shade that is neither.
            if (lit)
                EXPECT_LT (shade, 0.35f) << "dot " << dot << " at value " << c.value;
            else
                EXPECT_GT (shade, 0.45f) << "dot " << dot << " at value " << c.value;
        }
    }
}

TEST_F (KnobLooks, StudioArcRunsFromTheStylesOriginAndNotAtAll)
{
    useSkin (Skin::studio);
    struct Case
    {
        Knob::Style style;
        float value;
        float probe; // a point on the arc's radius, as a value
        bool lit;
    };
    // A bipolar arc starts at 0.5: at value 1 it covers the probe at 0.75 but not the one at 0.25,
    // at value 0 the reverse, and at 0.5 it has no length, so neither is lit.
    const Case cases[] = {
        { Knob::Style::bipolar, 0.5f, 0.75f, false }, { Knob::Style::bipolar, 0.5f, 0.25f, false },
        { Knob::Style::bipolar, 1.0f, 0.75f, true },  { Knob::Style::bipolar, 1.0f, 0.25f, false },
        { Knob::Style::bipolar, 0.0f, 0.25f, true },  { Knob::Style::unipolar, 0.0f, 0.25f, false },
        { Knob::Style::unipolar, 0.6f, 0.25f, true }, { Knob::Style::unipolar, 0.6f, 0.75f, false },
    };
    for (const auto& c : cases)
    {
        auto knob = makeKnob (c.style, c.value);
        const auto image = plovis::test::renderComponent ("knob-arc", *knob, 1.0f);
        const auto at = onDial (*knob, c.probe, 0.86f * knob->getDialBounds().getWidth() / 2.0f);
        const auto pixel = image.getPixelAt (at.x, at.y);
        // The arc is told from its track by saturation, not brightness, since it is the coloured
        // one.
        if (c.lit)
            EXPECT_GT (pixel.getSaturation(), 0.4f) << c.value << " at " << c.probe;
        else
            EXPECT_LT (pixel.getSaturation(), 0.2f) << c.value << " at " << c.probe;
    }
}

TEST_F (KnobLooks, FocusMarksShowOnlyWithFocus)
{
    struct Case
    {
        Skin skin;
        float ringRadius; // from the dial centre, as a share of half the dial
        float ringOffset; // pixels beyond it
    };
    // The ring lies at a share of half the dial plus a fixed distance. For a dial 60 wide, the
    // first row gives 0.75 * 30 + 4.5 = 27 pixels from the centre.
    const Case cases[] = {
        { Skin::instrument, 0.75f, 4.5f },
        { Skin::studio, 0.64f, 4.0f },
        { Skin::sarik, 1.0f / 1.45f, 3.5f },
    };
    for (const auto& c : cases)
    {
        useSkin (c.skin);
        auto knob = makeKnob (Knob::Style::unipolar, 0.5f);
        auto look = KnobPainter::lookOf (*knob);
        // The sarik ring is centred one pixel higher than the dial's bounds.
        const auto centre =
            look.dial.getCentre() - juce::Point<float> (0.0f, c.skin == Skin::sarik ? 1.0f : 0.0f);
        const auto radius = c.ringRadius * look.dial.getWidth() / 2.0f + c.ringOffset;
        // Left of the dial, between the scale's marks.
        const auto at = (centre - juce::Point<float> (radius, 0.0f)).roundToInt();

        const auto plain = paintLook ("knob-unfocused", look).getPixelAt (at.x, at.y);
        // Set directly on the look, so no window or real keyboard focus is needed.
        look.focused = true;
        const auto focused = paintLook ("knob-focused", look).getPixelAt (at.x, at.y);
        EXPECT_FALSE (plovis::test::near (focused, plain, 40)) << static_cast<int> (c.skin);
    }
}

// Counts the pixels of an area that come close to a colour, with enough tolerance to include
// smoothed edges of letters. The area is read as image pixels, so it fits only images drawn at
// scale 1.
int inkIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ink)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += plovis::test::near (image.getPixelAt (x, y), ink, 60) ? 1 : 0;
    return count;
}

TEST_F (KnobLooks, TheValueIsHiddenWhileTextEntryIsOpenButTheSarikWellStays)
{
    for (const auto skin : skins)
    {
        useSkin (skin);
        auto knob = makeKnob (Knob::Style::unipolar, 0.5f);
        auto look = KnobPainter::lookOf (*knob);
        const auto ink = skin == Skin::sarik ? plovis::sarik::brightWhite : plovis::getPalette().text;
        // Two pixels are left out on each side, so the edge of the value area cannot be counted as
        // text.
        const auto area = look.valueArea.reduced (2);

        const auto shown = inkIn (paintLook ("knob-value", look), area, ink);
        look.textEntryOpen = true;
        const auto entering = paintLook ("knob-entering", look);
        // Proves that the colour and area do find the text, without which the zero below would
        // mean nothing.
        EXPECT_GT (shown, 10) << static_cast<int> (skin);
        EXPECT_EQ (inkIn (entering, area, ink), 0) << static_cast<int> (skin);

        if (skin == Skin::sarik) // the glass well, darker than the plate around it
        {
            EXPECT_FALSE (plovis::test::near (
                entering.getPixelAt (area.getCentreX(), area.getCentreY()), background(), 1));
        }
    }
}

TEST_F (KnobLooks, ADisabledKnobDrawsItsDialAtFortyPercentAndItsTextsInTheDisabledColours)
{
    useSkin (Skin::studio);
    auto knob = makeKnob (Knob::Style::bipolar, 1.0f);
    auto look = KnobPainter::lookOf (*knob);
    // The bipolar arc at value 1 runs from 0.5 to 1, so this point is in its lit part.
    const auto at = onDial (*knob, 0.75f, 0.86f * look.dial.getWidth() / 2.0f);
    const auto lit = paintLook ("knob-enabled", look).getPixelAt (at.x, at.y);
    look.enabled = false;
    const auto image = paintLook ("knob-disabled", look);
    const auto dimmed = image.getPixelAt (at.x, at.y);
    // Dimming is a mix of the background and the enabled colour. With an opacity of 0.4, a channel
    // of 20 behind and 120 lit gives 20 + 0.4 * 100 = 60.
    const auto expected = background().interpolatedWith (lit, KnobPainter::disabledOpacity);
    EXPECT_TRUE (plovis::test::near (dimmed, expected, 6)) << dimmed.toString() << " " << expected.toString();
    // The text must change colour rather than fade with the dial: none of the normal ink is left,
    // and the faint ink is there.
    EXPECT_EQ (inkIn (image, look.valueArea, plovis::getPalette().text), 0);
    EXPECT_GT (inkIn (image, look.valueArea, plovis::getPalette().textFaint), 5);
}

// Outer spaces are dropped, and the text is split only where a number is followed by a space and a
// word. "30%" has no space, "Auto" no number, and in "4 : 1" no word follows, so these stay whole
// with an empty unit.
TEST (KnobValueText, TheSarikWellSplitsANumberFromAUnitWord)
{
    using Split = std::pair<juce::String, juce::String>;
    EXPECT_EQ (KnobPainter::splitValueText ("-3.5 dB"), (Split { "-3.5", "dB" }));
    EXPECT_EQ (KnobPainter::splitValueText (" 120 ms "), (Split { "120", "ms" }));
    EXPECT_EQ (KnobPainter::splitValueText ("30%"), (Split { "30%", "" }));
    EXPECT_EQ (KnobPainter::splitValueText ("Auto"), (Split { "Auto", "" }));
    EXPECT_EQ (KnobPainter::splitValueText ("4 : 1"), (Split { "4 : 1", "" }));
    EXPECT_EQ (KnobPainter::splitValueText (" x"), (Split { "x", "" }));
}
} // namespace
