#include "plovis/ui/Icons.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/widgets/ToggleChip.h"
#include "uisupport/SyntheticEvents.h"
#include "uisupport/UiTestSupport.h"
#include "widgets/PixelDifference.h"

#include <gtest/gtest.h>

// Toggle chips under the pointer beside the same chips without it, in every skin: the hover glide
// caught part way in, and hovered chips that are on, warning, or carry an icon, each settled.
namespace
{
using plovis::Skin;

struct ChipCase
{
    bool on = false;
    bool warning = false;
    bool icon = false;
    int hoverFrames = 0; // frames of the hover glide shown; 0 lets it settle
};

constexpr ChipCase chipCases[] = {
    { false, false, false, 2 },
    { true, false, false, 0 },
    { true, true, false, 0 },
    { false, false, true, 0 },
};
constexpr Skin skins[] = { Skin::instrument, Skin::studio, Skin::sarik };
constexpr int chipWidth = 84;
constexpr int chipHeight = 28;
constexpr int cell = chipWidth + 8;
constexpr int rowHeight = chipHeight + 12;
constexpr int columns = 2 * static_cast<int> (std::size (chipCases));
constexpr int sheetWidth = columns * cell + 8;
constexpr double frame = 1.0 / 60.0;
constexpr int referenceTolerance = 3;

void useSkin (Skin skin)
{
    plovis::Accent accent { juce::Colour { 0xff3cb4ff }, juce::Colour { 0xff7a5cff }, {}, {} };
    plovis::applySkin (skin, accent);
}

void paintChip (juce::Graphics& g, const ChipCase& c, bool hovered, juce::Point<int> at)
{
    plovis::ToggleChip chip ("Bypass", nullptr, nullptr);
    chip.setBounds (0, 0, chipWidth, chipHeight);
    chip.setOn (c.on);
    chip.setWarning (c.warning);
    if (c.icon)
        chip.setIcon (plovis::icons::power());

    // The lamp settles first, so only the hover is caught moving. Each ease gets long enough to
    // land: a glide's tail may skip frames it cannot show.
    double t = 1.0;
    const auto settle = [&]
    {
        for (int i = 0; i < 120; ++i)
            chip.refresh (t += frame);
    };
    settle();
    if (hovered)
        chip.mouseEnter (plovis::test::mouseAt (chip, { 1.0f, 1.0f }));
    if (hovered && c.hoverFrames > 0)
        for (int i = 0; i < c.hoverFrames; ++i)
            chip.refresh (t += frame);
    else
        settle();

    const juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (at);
    chip.paintEntireComponent (g, false);
}

juce::Image drawSheet (float scale)
{
    return plovis::test::render ("chip-hover-" + juce::String (juce::roundToInt (scale)) + "x",
                                 sheetWidth,
                                 static_cast<int> (std::size (skins)) * rowHeight,
                                 scale,
                                 [] (juce::Graphics& g)
                                 {
                                     for (int row = 0; row < static_cast<int> (std::size (skins)); ++row)
                                     {
                                         useSkin (skins[row]);
                                         g.setColour (plovis::getPalette().window);
                                         g.fillRect (0, row * rowHeight, sheetWidth, rowHeight);
                                         for (int column = 0; column < columns; ++column)
                                             paintChip (g,
                                                        chipCases[column / 2],
                                                        column % 2 == 1,
                                                        { 8 + column * cell, row * rowHeight + 6 });
                                     }
                                 });
}

/** The pixels of a chip's cell that its hovered column changes beyond the comparison's tolerance. */
int hoverDifference (const juce::Image& sheet, int row, int chipCase, float scale)
{
    const auto plain =
        (juce::Rectangle<int> (8 + 2 * chipCase * cell, row * rowHeight, cell, rowHeight).toFloat() * scale)
            .toNearestInt();
    const juce::Point<int> nextColumn (juce::roundToInt (static_cast<float> (cell) * scale), 0);
    return plovis::test::differingPixels (sheet, plain, sheet, nextColumn, referenceTolerance);
}

TEST (ChipHover, SheetMatchesItsReferences)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto name = "chip-hover-" + juce::String (juce::roundToInt (scale)) + "x";
        const auto sheet = drawSheet (scale);
        // Hover shows beyond the comparison's tolerance, so the reference pins it; a lit key takes
        // its lamp's colour whatever the pointer does.
        for (int row = 0; row < static_cast<int> (std::size (skins)); ++row)
            for (int c = 0; c < static_cast<int> (std::size (chipCases)); ++c)
            {
                if (! (skins[row] == Skin::instrument && chipCases[c].on))
                {
                    EXPECT_GT (hoverDifference (sheet, row, c, scale), 100 * scale * scale)
                        << name << " row " << row << " case " << c;
                }
            }
        EXPECT_TRUE (plovis::test::matchesReference (name, sheet, referenceTolerance));
    }
    useSkin (Skin::studio);
}
} // namespace
