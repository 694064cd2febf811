/*
 * Paints three sheets in code, each at one and two times scale, and compares the images with
 * stored references. The drawing functions lay everything out in unscaled coordinates and leave
 * the scale to the render helper. The current skin and its palette are shared state: every sheet
 * applies the skins it needs before painting, and each test ends by putting the studio skin back.
 * The menu sheet must also refresh the shared look and feel after each change of skin.
 */
#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/Fonts.h"
#include "plovis/ui/Icons.h"
#include "plovis/ui/LookAndFeel.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SnappedText.h"
#include "plovis/ui/sarik/SarikColours.h"
#include "plovis/ui/sarik/SarikFonts.h"
#include "plovis/ui/sarik/SarikPainters.h"
#include "plovis/ui/sarik/ShadowCache.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

// Contact sheets of the shared drawings, text and menus, compared with the committed images in
// tests/ui/reference: any changed painter constant (a shadow radius, a kerning factor, a bead
// size) changes pixels. After a deliberate change, run ui_tests with PLOVIS_UPDATE_REFERENCES=1,
// look at the new images, and commit them.
namespace
{
constexpr int sheetWidth = 520;
// The last finish row starts at 250 and its band runs from 240 to 310, so this height ends exactly
// with it. Moving or adding a row means changing the height too.
constexpr int sheetHeight = 310;

// The stroke colour is a fixed white and not a palette entry, because drawSheet paints this row
// before it applies its first skin.
void drawIconRow (juce::Graphics& g, float y)
{
    auto redo = plovis::icons::undo();
    // Mirrors the arrow by turning x into 24 - x: a point at 5 lands at 19. Without the shift the
    // mirrored path would lie at negative x, outside the 24 unit box.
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
        // Icons are 24 wide with a gap of 10. The eleventh starts at 350 and ends at 374, well
        // inside the sheet.
        x += 34.0f;
    }
}

void drawSkinRow (juce::Graphics& g, plovis::Skin skin, float y)
{
    // Fixed accent colours keep the pixels independent of whatever accent was applied before.
    plovis::Accent accent { juce::Colour { 0xff3cb4ff }, juce::Colour { 0xff7a5cff }, {}, {} };
    plovis::applySkin (skin, accent);
    // Read after applySkin, so that the colours belong to the skin this row shows.
    const auto& p = plovis::getPalette();
    g.setColour (p.window);
    // The band runs from y - 8 to y + 40. Rows at 70 and 118 therefore fill 62 to 110 and 110 to
    // 158: they meet without the second painting over the first.
    g.fillRect (juce::Rectangle<float> (0, y - 8, sheetWidth, 48));
    // The three plates take 0, 0.7 and 1 as their last argument, which covers both ends and a
    // value between them.
    plovis::drawKeyPlate (g, { 10, y, 60, 24 }, 4.0f, p.face, 0.0f);
    plovis::drawKeyPlate (g, { 84, y, 60, 24 }, 4.0f, p.faceHover, 0.7f);
    plovis::drawKeyPlate (g, { 158, y, 60, 24 }, 4.0f, p.face, 1.0f);
    plovis::drawFocusRing (g, { 240, y, 60, 24 }, 4.0f);
    plovis::strokeIcon (g, plovis::icons::power(), { 320, y, 24, 24 }, p.text, 1.8f);
}

void drawFinishRow (juce::Graphics& g, plovis::sarik::Finish finish, float y)
{
    const auto& c = plovis::sarik::getFinishColours (finish);
    // A linear gradient from the top left corner of the band to its bottom right. Its end points
    // repeat the band's edges, y - 10 and y + 60, so they must change together with the rectangle
    // filled next.
    g.setGradientFill (juce::ColourGradient (c.textureA, 0, y - 10, c.textureC, sheetWidth, y + 60, false));
    g.fillRect (juce::Rectangle<float> (0, y - 10, sheetWidth, 70));
    plovis::sarik::drawGlassWell (g, { 10, y, 90, 22 }, finish);
    // Uses the same rectangle as the well and comes after it, since the well would otherwise cover
    // the text.
    plovis::sarik::drawValueText (g,
                                  { 10, y, 90, 22 },
                                  "-12.5",
                                  13.0f,
                                  "dB",
                                  1.0f,
                                  juce::Justification::centred,
                                  plovis::sarik::brightWhite);
    // The beads are centred at y + 11, half the height of the well. One is drawn with the flag off
    // and no text, the other with the flag on and a digit.
    plovis::sarik::drawBead (g, { 130, y + 11 }, 7.0f, false, {}, 0.0f);
    plovis::sarik::drawBead (g, { 160, y + 11 }, 7.0f, true, "3", 0.0f);
    plovis::sarik::drawLabel (
        g, "depth", { 185, y, 60, 22 }, 1.0f, 11.0f, juce::Justification::centredLeft, 2);
    plovis::sarik::drawEngravedText (g, "Resonance", 300, y + 16, 12.0f, 1.0f, 0.0f);
    g.setGradientFill (plovis::sarik::makeBrushedMetalGradient ({ 370, y, 140, 22 }, 1.0f));
    // The swatch spans 370 to 510 and y to y + 22. The test samples its centre, (440, 261) for the
    // row at 250, so moving it means moving that sample.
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
                                     // The background is 50 high and the icons 24, so starting
                                     // them at 13 centres them in it.
                                     plovis::sarik::drawScreenBackground (g, { 0, 0, sheetWidth, 50 });
                                     drawIconRow (g, 13);
                                     drawSkinRow (g, plovis::Skin::instrument, 70);
                                     drawSkinRow (g, plovis::Skin::studio, 118);
                                     plovis::Accent accent;
                                     // The row above left the studio skin in force; the finish
                                     // rows are meant to be painted under sarik.
                                     plovis::applySkin (plovis::Skin::sarik, accent);
                                     drawFinishRow (g, plovis::sarik::Finish::black, 170);
                                     drawFinishRow (g, plovis::sarik::Finish::purple, 250);
                                 });
}
// Rounds to a whole number: 2.0 gives "-2x", but 1.4 would give "-1x" and share the reference of
// scale 1. Only whole scales get names of their own.
juce::String scaleSuffix (float scale) { return "-" + juce::String (juce::roundToInt (scale)) + "x"; }

constexpr int textSheetWidth = 520;
constexpr int textRowHeight = 26;

// One row per font maker, each in the regular and bold weights, then the snapped text helpers
// (fitted, shrunk, cut with an ellipsis) and a cached shadow under a tile.
juce::Image drawTextSheet (float scale)
{
    struct Row
    {
        const char* text;
        juce::Font regular, bold;
    };
    plovis::Accent accent;
    // Comes before the fonts are made and the palette is read, so neither can depend on a skin
    // left by an earlier sheet.
    plovis::applySkin (plovis::Skin::studio, accent);
    const Row rows[] = {
        { "Geist 0123456789", plovis::makeFont (13.0f, 0), plovis::makeFont (13.0f, 3) },
        { "Geist tabular 1111", plovis::makeFont (13.0f, 1, true), plovis::makeFont (13.0f, 4, true) },
        { "Skin text", plovis::skinTextFont (12.0f, 1), plovis::skinTextFont (12.0f, 2) },
        { "Skin label", plovis::skinFont (11.0f, 1), plovis::skinFont (11.0f, 3) },
        { "Small label -12.5", plovis::smallLabelFont (9.0f), plovis::numberFont (9.0f, 3) },
        { "SARIK LABEL 42",
          plovis::sarik::makeLabelFont (11.0f, 1),
          plovis::sarik::makeLabelFont (11.0f, 4, true) },
        { "Sarik running text",
          plovis::sarik::makeTextFont (12.5f, 0),
          plovis::sarik::makeTextFont (12.5f, 3) },
        { "Wordmark", plovis::sarik::wordmarkFont (18.0f, false), plovis::sarik::wordmarkFont (18.0f, true) },
    };
    // Counted from the table, so a new row makes the sheet taller and moves the parts below it
    // down.
    constexpr int rowCount = static_cast<int> (std::size (rows));

    // Three rows are added to the eight of the table, giving 11 * 26 = 286. The text helpers take
    // the row at 208 and the tile lies from 242 to 272; the rest leaves room for its shadow, which
    // reaches down by its radius of 8 and offset of 3.
    return plovis::test::render (
        "text-sheet" + scaleSuffix (scale),
        textSheetWidth,
        (rowCount + 3) * textRowHeight,
        scale,
        [&] (juce::Graphics& g)
        {
            const auto& p = plovis::getPalette();
            g.fillAll (p.window);
            g.setColour (p.text);
            for (int i = 0; i < rowCount; ++i)
            {
                const auto y = static_cast<float> (i * textRowHeight);
                g.setFont (rows[i].regular);
                plovis::drawTextSnapped (
                    g, rows[i].text, { 10, y, 240, textRowHeight }, juce::Justification::centredLeft);
                g.setFont (rows[i].bold);
                plovis::drawTextSnapped (
                    g, rows[i].text, { 260, y, 250, textRowHeight }, juce::Justification::centredLeft);
            }

            const auto y = static_cast<float> (rowCount * textRowHeight);
            g.setFont (plovis::skinTextFont (13.0f, 2));
            // One line at most, squeezed to no less than 0.85 of its width. This helper is given a
            // whole-number rectangle, hence the rounding of y.
            plovis::drawFittedTextSnapped (g,
                                           "Fitted text squeezed",
                                           { 10, juce::roundToInt (y), 90, textRowHeight },
                                           juce::Justification::centred,
                                           1,
                                           0.85f);
            plovis::drawTextSnapped (g,
                                     "Shrunk before it is cut",
                                     { 120, y, 110, textRowHeight },
                                     juce::Justification::centred,
                                     true);
            plovis::drawTextSnapped (g,
                                     "Cut with an ellipsis at the end",
                                     { 250, y, 90, textRowHeight },
                                     juce::Justification::centredLeft,
                                     true);
            // Takes a point instead of a box: 500 is the right end of the text and y + 17 its
            // baseline, which is 225 with eight rows above.
            plovis::drawSingleLineTextSnapped (g, "Single line", 500, y + 17, juce::Justification::right);

            juce::Path tile;
            tile.addRoundedRectangle (juce::Rectangle<float> (20, y + textRowHeight + 8, 120, 30), 4.0f);
            // The shadow goes down before the tile, which then covers its middle and leaves only
            // the edge visible.
            plovis::sarik::drawCachedShadow (
                g, tile, juce::Colours::black.withAlpha (0.8f), 8, { 0, 3 }, "sheet");
            g.setColour (p.face);
            g.fillPath (tile);
        });
}

// The parts JUCE draws through the shared look and feel, in the light and the dark skin: a menu
// (section header, items in every state, a separator), a tooltip, a text button, a text editor
// and the corner resizer.
juce::Image drawLookSheet (float scale)
{
    constexpr int columnWidth = 260;
    constexpr int height = 250;
    // Held here for the whole drawing, so that it outlives the button and the editor that borrow
    // it through a plain pointer.
    const auto lookAndFeel = plovis::LookAndFeel::getShared();

    return plovis::test::render (
        "look-sheet" + scaleSuffix (scale),
        2 * columnWidth,
        height,
        scale,
        [&] (juce::Graphics& g)
        {
            for (int column = 0; column < 2; ++column)
            {
                plovis::Accent accent { juce::Colour { 0xff3cb4ff }, juce::Colour { 0xff7a5cff }, {}, {} };
                plovis::applySkin (column == 0 ? plovis::Skin::instrument : plovis::Skin::studio, accent);
                // Must follow applySkin, so that the look and feel takes up the colours of this
                // column's skin and not those of the one before.
                lookAndFeel->applyColours();

                // setOrigin adds to the origin already set. Restoring the state after each column,
                // and after each part within it, keeps the offsets from piling up: the second
                // column's menu starts at 260 + 10.
                const juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (column * columnWidth, 0);
                g.setColour (plovis::getPalette().window);
                g.fillRect (0, 0, columnWidth, height);

                {
                    const juce::Graphics::ScopedSaveState menuState (g);
                    g.setOrigin (10, 10);
                    lookAndFeel->drawPopupMenuBackground (g, 200, 150);
                    lookAndFeel->drawPopupMenuSectionHeader (g, { 0, 4, 200, 22 }, "Presets");
                    struct Item
                    {
                        bool separator, active, highlighted, ticked, subMenu;
                        const char* text;
                        const char* shortcut;
                    };
                    const Item items[] = {
                        { false, true, false, true, false, "Ticked", "" },
                        { false, true, true, false, false, "Highlighted", "Ctrl+S" },
                        { false, false, false, false, false, "Inactive", "" },
                        { true, true, false, false, false, "", "" },
                        { false, true, false, false, true, "Sub-menu", "" },
                    };
                    // The section header occupies 4 to 26, so the items start right below it. Four
                    // items of 24 and a separator of 9 end at 131, inside the background's 150.
                    int y = 26;
                    for (const auto& item : items)
                    {
                        const auto itemHeight = item.separator ? 9 : 24;
                        // The two null pointers stand for no icon and no text colour of the item's
                        // own.
                        lookAndFeel->drawPopupMenuItem (g,
                                                        { 0, y, 200, itemHeight },
                                                        item.separator,
                                                        item.active,
                                                        item.highlighted,
                                                        item.ticked,
                                                        item.subMenu,
                                                        item.text,
                                                        item.shortcut,
                                                        nullptr,
                                                        nullptr);
                        y += itemHeight;
                    }
                }

                {
                    const juce::Graphics::ScopedSaveState tipState (g);
                    g.setOrigin (10, 170);
                    lookAndFeel->drawTooltip (g, "Depth of the cut", 160, 28);
                }

                juce::TextButton button ("Save");
                button.setLookAndFeel (lookAndFeel.get());
                // The component is never put in a window, so its size must be set by hand: without
                // one there would be nothing to paint. Its place on the sheet comes from the
                // origin set below.
                button.setBounds (0, 0, 80, 26);
                {
                    const juce::Graphics::ScopedSaveState buttonState (g);
                    g.setOrigin (10, 210);
                    button.paintEntireComponent (g, false);
                }
                // Detached before the button goes out of scope, so it never holds on to a look and
                // feel it does not own.
                button.setLookAndFeel (nullptr);

                juce::TextEditor editor;
                editor.setLookAndFeel (lookAndFeel.get());
                editor.setBounds (0, 0, 100, 24);
                // Set after the look and feel, because the editor gives text its colour as it is
                // inserted. The false keeps it from announcing a change.
                editor.setText ("Preset name", false);
                {
                    const juce::Graphics::ScopedSaveState editorState (g);
                    g.setOrigin (100, 211);
                    editor.paintEntireComponent (g, false);
                }
                editor.setLookAndFeel (nullptr);

                {
                    const juce::Graphics::ScopedSaveState resizerState (g);
                    g.setOrigin (columnWidth - 30, height - 30);
                    // Drawn as hovered but not dragged.
                    lookAndFeel->drawCornerResizer (g, 20, 20, true, false);
                }
            }
        });
}
} // namespace

TEST (DrawingSheet, RendersEveryDrawingAtOneAndTwoTimes)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto sheet = drawSheet (scale);
        // Something must be painted right up to all four edges: the background covers the top and
        // the last finish band the bottom, both across the full width.
        EXPECT_EQ (plovis::test::inkBounds (sheet), sheet.getBounds());
        // The metal swatch of the purple row is light, the well beside it near black.
        EXPECT_GT (
            sheet.getPixelAt (juce::roundToInt (440 * scale), juce::roundToInt (261 * scale)).getBrightness(),
            0.8f);
        // This point lies 4 in from the left and top of the well at (10, 250), away from the
        // centred value. At two times scale it is pixel (28, 508).
        EXPECT_LT (
            sheet.getPixelAt (juce::roundToInt (14 * scale), juce::roundToInt (254 * scale)).getBrightness(),
            0.15f);
        EXPECT_TRUE (plovis::test::matchesReference ("drawing-sheet" + scaleSuffix (scale), sheet));
    }
    // drawSheet leaves the sarik skin in force, which later tests in the same process would
    // inherit.
    plovis::Accent accent;
    plovis::applySkin (plovis::Skin::studio, accent);
}

TEST (DrawingSheet, TextAndMenusMatchTheirReferences)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        EXPECT_TRUE (
            plovis::test::matchesReference ("text-sheet" + scaleSuffix (scale), drawTextSheet (scale)));
        EXPECT_TRUE (
            plovis::test::matchesReference ("look-sheet" + scaleSuffix (scale), drawLookSheet (scale)));
    }
    plovis::Accent accent;
    plovis::applySkin (plovis::Skin::studio, accent);
    // The last column was already studio, but with the sheet's own accent. The shared look and
    // feel has to take up the default accent as well, or it would keep the sheet's colours.
    plovis::LookAndFeel::getShared()->applyColours();
}
