/*
 * Checks where the editor puts its header, footer, body and controls, and how it scales and
 * centres its content in windows of other sizes. Each test builds a product and then an editor on
 * it, forcing a skin first where the expected numbers depend on one, and compares the resulting
 * bounds with literal pixels. Those literals follow from a base size of 820 by 560, except in the
 * last test, which passes its own. The saved scale is the product's uiScale property: it has to be
 * in the state before the editor is constructed, and getUiScale gives the scale in force
 * afterwards.
 */
#include "editor/ShellTestEditor.h"
#include "uisupport/UiTestSupport.h"

#include "plovis/ui/sarik/SarikColours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using plovis::Skin;
using plovis::test::ScopedSkin;
using plovis::test::ShellTestEditor;
using plovis::test::ShellTestProduct;
using Rect = juce::Rectangle<int>;

// The header, footer and body share one coordinate space and stack without gaps: for instrument,
// 14 + 52 = 66 starts the body and 66 + 442 = 508 starts the footer. The text area is relative to
// the footer instead.
struct LayoutCase
{
    Skin skin;
    Rect header, footer, body, textArea;
};

// Finds a footer child by its title. A missing chip is a non-fatal failure, and the footer stands
// in for it so that the caller still has a valid reference and the remaining checks run.
juce::Component& chip (ShellTestEditor& editor, const juce::String& title)
{
    for (auto* c : editor.getFooter().getChildren())
        if (c->getTitle() == title)
            return *c;
    ADD_FAILURE() << "no chip " << title;
    return editor.getFooter();
}

TEST (EditorLayout, HeaderFooterBodyAndChipsAtTheBaseSizeInEverySkin)
{
    const LayoutCase cases[] = {
        { Skin::instrument,
          { 26, 14, 768, 52 },
          { 26, 508, 768, 32 },
          { 26, 66, 768, 442 },
          { 14, 2, 434, 30 } },
        { Skin::studio, { 0, 0, 820, 52 }, { 0, 528, 820, 32 }, { 0, 52, 820, 476 }, { 14, 2, 486, 30 } },
        { Skin::sarik, { 0, 0, 820, 52 }, { 0, 528, 820, 32 }, { 0, 52, 820, 476 }, { 14, 2, 486, 30 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.skin));
        // Declared before the editor so that it is laid out under this skin. Destruction runs in
        // reverse, so the editor goes before the product it refers to.
        ScopedSkin skin (c.skin);
        ShellTestProduct product;
        ShellTestEditor editor (product);

        EXPECT_EQ (editor.getBounds(), Rect (0, 0, 820, 560));
        EXPECT_EQ (editor.getHeader().getBounds(), c.header);
        EXPECT_EQ (editor.getFooter().getBounds(), c.footer);
        EXPECT_EQ (editor.getBodyBounds(), c.body);
        EXPECT_EQ (editor.getFooter().getTextArea(), c.textArea);

        // Bypass rightmost, Delta and Match to its left, 22 px high at y = 6 of the footer.
        const auto right = c.footer.getWidth() - 8;
        // For instrument, right is 768 - 8 = 760, which puts the chips at x = 664, 572 and 460.
        // The text area ends at 14 + 434 = 448, 12 px short of Match.
        EXPECT_EQ (chip (editor, "Bypass").getBounds(), Rect (right - 96, 6, 96, 22));
        EXPECT_EQ (chip (editor, "Delta").getBounds(), Rect (right - 96 - 8 - 84, 6, 84, 22));
        EXPECT_EQ (chip (editor, "Match").getBounds(), Rect (right - 96 - 8 - 84 - 8 - 104, 6, 104, 22));

        const auto frame = editor.getContent().frameBounds;
        if (c.skin == Skin::instrument)
            EXPECT_EQ (frame, juce::Rectangle<float> (12, 10, 796, 534));
        else
            EXPECT_TRUE (frame.isEmpty());
    }
}

TEST (EditorLayout, SarikHeaderPlacesTitleGroupAndRightCluster)
{
    ScopedSkin skin (Skin::sarik);
    ShellTestProduct product;
    ShellTestEditor editor (product);
    auto& header = editor.getHeader();

    EXPECT_EQ (header.getTitleBounds(), Rect (12, 8, 300, 34));
    const std::pair<const char*, Rect> expected[] = {
        { "Settings", { 778, 8, 30, 34 } },
        { "Copy A to B (or B to A)", { 738, 8, 28, 34 } },
        { "B", { 704, 11, 30, 28 } },
        { "A", { 670, 11, 30, 28 } },
        { "Redo", { 626, 8, 28, 34 } },
        { "Undo", { 596, 8, 28, 34 } },
        { "Previous preset", { 245, 8, 28, 34 } },
        { "Next preset", { 519, 8, 28, 34 } },
        { "Save", { 547, 8, 28, 34 } },
    };
    for (const auto& [title, bounds] : expected)
    {
        auto* child = editor.findHeaderChild (title);
        // Fatal, unlike the bounds check, because the next line dereferences the pointer.
        ASSERT_NE (child, nullptr) << title;
        EXPECT_EQ (child->getBounds(), bounds) << title;
    }
    EXPECT_EQ (header.getPresetField().getBounds(), Rect (277, 8, 238, 34));
    // The group spans from the previous arrow to the end of Save, 245 to 575, so its middle is
    // 410, half of the 820 px header.
    EXPECT_EQ (header.getPresetGroupBounds(), Rect (245, 8, 330, 34));
}

TEST (EditorLayout, HeaderChildrenNeverOverlapAtAnySkinAndWidth)
{
    // At the instrument skin's 820 base width the centred group and the right cluster used to
    // share 25 px (Save and Undo).
    for (auto s : { Skin::instrument, Skin::studio, Skin::sarik })
    {
        ScopedSkin skin (s);
        ShellTestProduct product;
        ShellTestEditor editor (product);
        auto& header = editor.getHeader();

        for (int width = 300; width <= 1600; width += 7)
        {
            // Resizes the header alone, so widths the editor itself would not give it are covered
            // too.
            header.setSize (width, 52);
            const auto children = header.getChildren();
            for (int i = 0; i < children.size(); ++i)
                for (int j = i + 1; j < children.size(); ++j)
                {
                    const auto a = children[i]->getBounds();
                    const auto b = children[j]->getBounds();
                    // Touching edges do not count as an overlap, so Save may start at 547, exactly
                    // where the next-preset button ends.
                    EXPECT_FALSE (a.intersects (b))
                        << "skin " << static_cast<int> (s) << " width " << width << ": "
                        << children[i]->getTitle() << " and " << children[j]->getTitle();
                }
        }
    }
}

TEST (EditorLayout, WiderWindowCentresTheContentBetweenBarsInTheFrameColour)
{
    for (auto s : { Skin::instrument, Skin::sarik })
    {
        ScopedSkin skin (s);
        ShellTestProduct product;
        ShellTestEditor editor (product);
        editor.setSize (1000, 560);

        // The height still allows only a scale of 1, so the spare 180 px of width is split into 90
        // on each side.
        EXPECT_EQ (editor.getContent().getTransform(), juce::AffineTransform::translation (90.0f, 0.0f));
        EXPECT_FLOAT_EQ (product.getUiScale(), 1.0f);

        const auto image = plovis::test::renderComponent ("letterbox", editor, 1.0f);
        const auto bar = s == Skin::sarik ? plovis::sarik::black : plovis::getPalette().frame;
        // The first and last pixel column of each bar: 0 to 89 on the left, 910 to 999 on the
        // right.
        for (auto x : { 0, 89, 910, 999 })
            EXPECT_TRUE (plovis::test::near (image.getPixelAt (x, 280), bar)) << x;
    }
}

TEST (EditorLayout, SavedScaleOpensAtAUsableSize)
{
    // Positive finite scales are limited to 0.6 to 3, so 5.0 opens at 2460 by 1680. Zero, negative
    // and non-finite values fall back to 1 rather than to the nearest limit.
    const std::pair<double, Rect> cases[] = {
        { 5.0, { 0, 0, 2460, 1680 } },
        { 0.2, { 0, 0, 492, 336 } },
        { 1.5, { 0, 0, 1230, 840 } },
        { 0.0, { 0, 0, 820, 560 } },
        { -2.0, { 0, 0, 820, 560 } },
        { std::numeric_limits<double>::quiet_NaN(), { 0, 0, 820, 560 } },
        { std::numeric_limits<double>::infinity(), { 0, 0, 820, 560 } },
    };
    for (const auto& [saved, size] : cases)
    {
        ShellTestProduct product;
        product.apvts.state.setProperty ("uiScale", saved, nullptr);
        ShellTestEditor editor (product);
        EXPECT_EQ (editor.getBounds(), size) << saved;
        EXPECT_TRUE (std::isfinite (product.getUiScale()));
    }
}

TEST (EditorLayout, EmptySizeKeepsTheTransformAndTheSavedScale)
{
    ShellTestProduct product;
    ShellTestEditor editor (product);
    editor.setSize (1230, 840);
    const auto transform = editor.getContent().getTransform();

    // An empty size would give a scale of zero, which cannot be inverted. The sizes follow one
    // another with no valid one between them, so the 1.5 from 1230 by 840 has to survive repeated
    // empty sizes.
    for (const auto& [w, h] : { std::pair { 0, 840 }, std::pair { 1230, 0 }, std::pair { 0, 0 } })
    {
        editor.setSize (w, h);
        EXPECT_FALSE (editor.getContent().getTransform().isSingularity());
        EXPECT_EQ (editor.getContent().getTransform(), transform);
        EXPECT_FLOAT_EQ (product.getUiScale(), 1.5f);
    }
}

TEST (EditorLayout, InterfaceScaleIsLimitedToTheRange)
{
    ShellTestProduct product;
    ShellTestEditor editor (product);
    // One editor takes all the cases in turn. NaN comes after 0.1, which shows that it returns to
    // the base size instead of keeping the previous 492 by 336.
    const std::pair<float, Rect> cases[] = {
        { 1.25f, { 0, 0, 1025, 700 } },
        { 9.0f, { 0, 0, 2460, 1680 } },
        { 0.1f, { 0, 0, 492, 336 } },
        { std::numeric_limits<float>::quiet_NaN(), { 0, 0, 820, 560 } },
    };
    for (const auto& [scale, size] : cases)
    {
        editor.setInterfaceScale (scale);
        EXPECT_EQ (editor.getBounds(), size) << scale;
    }
}

TEST (EditorLayout, ShortContentGivesTheHeaderEverything)
{
    ScopedSkin skin (Skin::studio);
    ShellTestProduct product;
    // A content height of 40 is less than the header's usual 52, so the header shrinks to 40 and
    // the footer and body get a height of zero, not a negative one.
    ShellTestEditor editor (product, 300, 40);

    EXPECT_EQ (editor.getHeader().getBounds(), Rect (0, 0, 300, 40));
    EXPECT_EQ (editor.getFooter().getHeight(), 0);
    EXPECT_EQ (editor.getBodyBounds().getHeight(), 0);
}
} // namespace
