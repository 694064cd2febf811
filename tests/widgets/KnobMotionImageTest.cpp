/*
 * Puts knobs into real pointer states and paints them side by side, styles as rows and pointer
 * states as columns. The fixture applies the skin to the shared palettes first, since both the
 * knobs and the sheet's background take their colours from there. drawSheet then builds a cell for
 * each position, whose constructor performs the hover or drag and runs the animation out, paints
 * it and discards it. The test checks that the drag and hover really show before it trusts the
 * comparison.
 */
#include "uisupport/UiTestSupport.h"
#include "widgets/KnobTestFixture.h"
#include "widgets/PixelDifference.h"

#include "plovis/ui/Palette.h"
#include "plovis/ui/sarik/SarikColours.h"

#include <gtest/gtest.h>

// A knob at rest, hovered, and held in a drag, in each look, after its animations have settled:
// one sheet per look and scale, compared with its reference image.
namespace
{
using plovis::Knob;
using plovis::Skin;

enum class Pointer
{
    away,
    over,
    dragging
};

// The knob's 80 by 110 plus a margin of 2 on each side.
constexpr int cellWidth = 84;
constexpr int cellHeight = 114;
constexpr int referenceTolerance = 3;
// The order gives the columns of the sheet: the test relies on rest being column 0 and hover
// column 1.
constexpr Pointer pointerStates[] = { Pointer::away, Pointer::over, Pointer::dragging };
constexpr Knob::Style styles[] = { Knob::Style::unipolar, Knob::Style::bipolar };

/** One knob of the sheet on a product of its own, so a drag moves no other knob's value. */
struct Cell
{
    Cell (Knob::Style style, Pointer state)
        : parameter (*product.apvts.getParameter (style == Knob::Style::bipolar ? "gain" : "amount"))
        , knob (parameter, &product.undoManager, style == Knob::Style::bipolar ? "Output" : "Depth", style)
        , pointer (knob)
    {
        plovis::test::hostSets (parameter, style == Knob::Style::bipolar ? 0.65f : 0.3f);
        knob.setBounds (0, 0, 80, 110);
        // Dragging includes hovering, as a pointer has to be over the knob to press it.
        if (state != Pointer::away)
            knob.mouseEnter (pointer.event ({ 40.0f, 40.0f }, {}));
        if (state == Pointer::dragging)
        {
            // The second move adds 40 pixels, or about 0.18 of the range, so the unipolar knob is
            // held near 0.48.
            pointer.press();
            pointer.dragTo (0.0f, -4.0f); // past the threshold: the drag starts here
            pointer.dragTo (0.0f, -44.0f);
        }
        // Long enough for every ease to land: a glide's tail may skip frames it cannot show.
        for (double t = 1.0; t < 3.0; t += 1.0 / 60.0)
            knob.refresh (t);
    }

    // Ends a held drag with an ordinary release while knob, parameter and product still exist; the
    // members are destroyed only after this body.
    ~Cell()
    {
        if (knob.isDragging())
            pointer.release();
    }

    plovis::test::KnobTestProduct product;
    juce::RangedAudioParameter& parameter;
    Knob knob;
    plovis::test::SyntheticPointer pointer;
};

struct KnobMotion : testing::TestWithParam<Skin>
{
    // The palettes are shared by the whole process. They are copied in the initialisers, before
    // the body changes them.
    KnobMotion()
        : savedPalette (plovis::getPalette())
        , savedScreenPalette (plovis::getScreenPalette())
    {
        plovis::Accent accent { juce::Colour { 0xff3cb4ff }, juce::Colour { 0xff7a5cff }, {}, {} };
        plovis::applySkin (GetParam(), accent);
    }

    // Without this, later tests in the same process would be drawn in the last skin used here.
    ~KnobMotion() override
    {
        plovis::getPalette() = savedPalette;
        plovis::getScreenPalette() = savedScreenPalette;
    }

    static juce::Image drawSheet (const juce::String& name, float scale)
    {
        const auto& p = plovis::getPalette();
        const auto background = p.isSkin (Skin::sarik) ? plovis::sarik::black : p.window;
        constexpr auto columns = static_cast<int> (std::size (pointerStates));
        constexpr auto rows = static_cast<int> (std::size (styles));

        return plovis::test::render (name,
                                     columns * cellWidth,
                                     rows * cellHeight,
                                     scale,
                                     [&] (juce::Graphics& g)
                                     {
                                         g.fillAll (background);
                                         for (int row = 0; row < rows; ++row)
                                             for (int column = 0; column < columns; ++column)
                                             {
                                                 // Lives for one turn of the loop, so the drag ends
                                                 // and its product goes before the next cell is
                                                 // built.
                                                 Cell cell (styles[row], pointerStates[column]);
                                                 // Undoes the shift of the origin after each cell;
                                                 // otherwise the offsets would add up.
                                                 const juce::Graphics::ScopedSaveState state (g);
                                                 g.setOrigin (column * cellWidth + 2, row * cellHeight + 2);
                                                 cell.knob.paintEntireComponent (g, true);
                                             }
                                     });
    }

    plovis::Palette savedPalette;
    plovis::Palette savedScreenPalette;
};

// Goes into both the image names and the test names, so each skin needs its own name made of
// letters and digits.
juce::String lookName (Skin skin)
{
    switch (skin)
    {
        case Skin::instrument:
            return "instrument";
        case Skin::studio:
            return "studio";
        case Skin::sarik:
            return "sarik";
    }
    return {};
}

/** The area of a cell of the sheet in pixels. */
juce::Rectangle<int> cellArea (int row, int column, float scale)
{
    // Row 1, column 2 at scale 2 turns (168, 114, 84, 114) into (336, 228, 168, 228).
    return (juce::Rectangle<int> (column * cellWidth, row * cellHeight, cellWidth, cellHeight).toFloat()
            * scale)
        .toNearestInt();
}

TEST_P (KnobMotion, RestHoverAndDragMatchTheirReferences)
{
    // A cell whose drag failed to start would merely look hovered, so one is checked by its state
    // and value before any image is compared.
    const Cell held (Knob::Style::unipolar, Pointer::dragging);
    ASSERT_TRUE (held.knob.isDragging());
    ASSERT_GT (held.parameter.getValue(), 0.4f);

    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto name = "knob-motion-" + lookName (GetParam()) + "-" + juce::String ((int) scale) + "x";
        const auto sheet = drawSheet (name, scale);
        // Hover shows beyond the comparison's tolerance, so the reference pins it.
        for (int row = 0; row < static_cast<int> (std::size (styles)); ++row)
        {
            const auto hovered = cellArea (row, 1, scale);
            const auto rest = cellArea (row, 0, scale);
            // The offset leads from a pixel of the hovered cell to the same pixel of the resting
            // one, 84 to the left at scale 1. The required count grows with the area: 100 pixels
            // at scale 1 and 400 at scale 2.
            EXPECT_GT (
                plovis::test::differingPixels (
                    sheet, hovered, sheet, rest.getPosition() - hovered.getPosition(), referenceTolerance),
                100 * scale * scale)
                << name << " row " << row;
        }
        EXPECT_TRUE (
            plovis::test::matchesReference (name, sheet, referenceTolerance, scale > 1.0f ? 40 : 10));
    }
}

INSTANTIATE_TEST_SUITE_P (EachLook,
                          KnobMotion,
                          testing::Values (Skin::instrument, Skin::studio, Skin::sarik),
                          [] (const auto& look) { return lookName (look.param).toStdString(); });
} // namespace
