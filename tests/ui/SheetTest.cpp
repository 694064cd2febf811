#include "uisupport/UiTestSupport.h"
#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/Icons.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/sarik/SarikColours.h"
#include "plovis/ui/sarik/SarikPainters.h"

#include <gtest/gtest.h>

// A contact sheet of the shared drawings for a person to look at: run ui_tests with
// PLOVIS_UI_DUMP=<folder> and open drawing-sheet-1x.png and drawing-sheet-2x.png there.
namespace
{
constexpr int sheetWidth = 520;
constexpr int sheetHeight = 310;

void drawIconRow (juce::Graphics& g, float y)
{
    auto redo = plovis::icons::undo();
    redo.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (24.0f, 0.0f));
    const std::array<juce::Path, 11> icons { plovis::icons::chevronLeft(),
                                             plovis::icons::chevronRight(),
                                             plovis::icons::arrowRight(),
                                             plovis::icons::power(),
                                             plovis::icons::save(),
                                             plovis::icons::sliders(),
                                             plovis::icons::undo(),
                                             redo,
                                             plovis::makeBrandGlyph(),
                                             plovis::makeProductGlyph ("ostrel"),
                                             plovis::chamferedRect ({ 4, 6, 16, 12 }, 3) };
    auto x = 10.0f;
    for (const auto& icon : icons)
    {
        plovis::strokeIcon (g, icon, { x, y, 24, 24 }, plovis::sarik::white, 1.7f);
        x += 34.0f;
    }
}

void drawSkinRow (juce::Graphics& g, plovis::Skin skin, float y)
{
    plovis::Accent accent { juce::Colour { 0xff3cb4ff }, juce::Colour { 0xff7a5cff }, {}, {} };
    plovis::applySkin (skin, accent);
    const auto& p = plovis::getPalette();
    g.setColour (p.window);
    g.fillRect (juce::Rectangle<float> (0, y - 8, sheetWidth, 48));
    plovis::drawKeyPlate (g, { 10, y, 60, 24 }, 4.0f, p.face, 0.0f);
    plovis::drawKeyPlate (g, { 84, y, 60, 24 }, 4.0f, p.faceHover, 0.7f);
    plovis::drawKeyPlate (g, { 158, y, 60, 24 }, 4.0f, p.face, 1.0f);
    plovis::drawFocusRing (g, { 240, y, 60, 24 }, 4.0f);
    plovis::strokeIcon (g, plovis::icons::power(), { 320, y, 24, 24 }, p.text, 1.8f);
}

void drawFinishRow (juce::Graphics& g, plovis::sarik::Finish finish, float y)
{
    const auto& c = plovis::sarik::getFinishColours (finish);
    g.setGradientFill (juce::ColourGradient (c.textureA, 0, y - 10, c.textureC, sheetWidth, y + 60, false));
    g.fillRect (juce::Rectangle<float> (0, y - 10, sheetWidth, 70));
    plovis::sarik::drawGlassWell (g, { 10, y, 90, 22 }, finish);
    plovis::sarik::drawValueText (g,
                                  { 10, y, 90, 22 },
                                  "-12.5",
                                  13.0f,
                                  "dB",
                                  1.0f,
                                  juce::Justification::centred,
                                  plovis::sarik::brightWhite);
    plovis::sarik::drawBead (g, { 130, y + 11 }, 7.0f, false, {}, 0.0f);
    plovis::sarik::drawBead (g, { 160, y + 11 }, 7.0f, true, "3", 0.0f);
    plovis::sarik::drawLabel (
        g, "depth", { 185, y, 60, 22 }, 1.0f, 11.0f, juce::Justification::centredLeft, 2);
    plovis::sarik::drawEngravedText (g, "Resonance", 300, y + 16, 12.0f, 1.0f, 0.0f);
    g.setGradientFill (plovis::sarik::makeBrushedMetalGradient ({ 370, y, 140, 22 }, 1.0f));
    g.fillRoundedRectangle ({ 370, y, 140, 22 }, 3.0f);
    plovis::sarik::drawDottedLine (g, { 10, y + 40, 510, y + 40 }, 0.6f);
}

juce::Image drawSheet (float scale)
{
    return plovis::test::render ("drawing-sheet-" + juce::String (juce::roundToInt (scale)) + "x",
                                 sheetWidth,
                                 sheetHeight,
                                 scale,
                                 [] (juce::Graphics& g)
                                 {
                                     plovis::sarik::drawScreenBackground (g, { 0, 0, sheetWidth, 50 });
                                     drawIconRow (g, 13);
                                     drawSkinRow (g, plovis::Skin::instrument, 70);
                                     drawSkinRow (g, plovis::Skin::studio, 118);
                                     plovis::Accent accent;
                                     plovis::applySkin (plovis::Skin::sarik, accent);
                                     drawFinishRow (g, plovis::sarik::Finish::black, 170);
                                     drawFinishRow (g, plovis::sarik::Finish::purple, 250);
                                 });
}
} // namespace

TEST (DrawingSheet, RendersEveryDrawingAtOneAndTwoTimes)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto sheet = drawSheet (scale);
        EXPECT_EQ (plovis::test::inkBounds (sheet), sheet.getBounds());
        // The metal swatch of the purple row is light, the well beside it near black.
        EXPECT_GT (
            sheet.getPixelAt (juce::roundToInt (440 * scale), juce::roundToInt (261 * scale)).getBrightness(),
            0.8f);
        EXPECT_LT (
            sheet.getPixelAt (juce::roundToInt (14 * scale), juce::roundToInt (254 * scale)).getBrightness(),
            0.15f);
    }
    plovis::Accent accent;
    plovis::applySkin (plovis::Skin::studio, accent);
}
