/*
 * Exercises the shared look-and-feel both through direct queries for colours, fonts and sizes and
 * through rendered menu items, tooltips and controls. The palette is global state set by
 * applySkin, while colour ids live in the instance, so a change of skin is followed by
 * applyColours before JUCE widgets are drawn. The fixture wraps that order in apply and turns
 * logical positions into image pixels with probe. Its tests run at two render scales, and those
 * that switch skins return to studio at the end.
 */
#include "plovis/ui/LookAndFeel.h"
#include "plovis/ui/Fonts.h"
#include "plovis/ui/Palette.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const plovis::Accent product { juce::Colour { 0xff3cb4ff }, juce::Colour { 0xff7a5cff }, {}, {} };

// applySkin may write to the accent it receives, so it gets a copy and the constant stays the same
// for later calls.
void useSkin (plovis::Skin skin)
{
    auto accent = product;
    plovis::applySkin (skin, accent);
}

// Each test takes its own instance, as an editor would, with the skin's colours applied.
class LookAndFeelTest : public ::testing::TestWithParam<float>
{
protected:
    // The skin comes first because the instance takes its colours from the current palette. The
    // explicit applyColours matters when getShared returns an instance that was already alive
    // under another skin.
    void SetUp() override
    {
        useSkin (plovis::Skin::studio);
        lookAndFeel = plovis::LookAndFeel::getShared();
        lookAndFeel->applyColours();
    }

    void apply (plovis::Skin skin)
    {
        useSkin (skin);
        lookAndFeel->applyColours();
    }

    // Adds the scale to the name, as in "menu-narrow-1.5x", so that runs at different scales do
    // not share a render name.
    juce::String named (const juce::String& name) const
    {
        return name + "-" + juce::String (GetParam()) + "x";
    }

    // Draws one row without shortcut, icon or text colour. Width and the height of 30 are logical;
    // the returned image is larger by the test's scale, so positions in it must be scaled too.
    juce::Image menuItem (const juce::String& name,
                          int width,
                          bool active,
                          bool highlighted,
                          bool ticked,
                          bool subMenu = false)
    {
        return plovis::test::render (named (name),
                                     width,
                                     30,
                                     GetParam(),
                                     [&] (juce::Graphics& g)
                                     {
                                         lookAndFeel->drawPopupMenuItem (g,
                                                                         { 0, 0, width, 30 },
                                                                         false,
                                                                         active,
                                                                         highlighted,
                                                                         ticked,
                                                                         subMenu,
                                                                         "Item",
                                                                         {},
                                                                         nullptr,
                                                                         nullptr);
                                     });
    }

    juce::Image renderWithLookAndFeel (const juce::String& name, juce::Component& component)
    {
        component.setLookAndFeel (lookAndFeel.get());
        const auto image = plovis::test::renderComponent (named (name), component, GetParam());
        // A component does not own its look-and-feel. Detaching it here keeps the component from
        // still referring to the instance when the fixture releases it.
        component.setLookAndFeel (nullptr);
        return image;
    }

    // Takes logical coordinates: at scale 1.5, (190, 5) reads pixel (285, 8).
    juce::Colour probe (const juce::Image& image, float x, float y) const
    {
        return image.getPixelAt (juce::roundToInt (x * GetParam()), juce::roundToInt (y * GetParam()));
    }

    std::shared_ptr<plovis::LookAndFeel> lookAndFeel;
};
} // namespace

TEST (SharedLookAndFeel, EditorsShareOneInstanceReleasedWithTheLast)
{
    useSkin (plovis::Skin::studio);
    auto first = plovis::LookAndFeel::getShared();
    auto second = plovis::LookAndFeel::getShared();
    EXPECT_EQ (first, second);

    // The weak pointer observes the instance without keeping it alive. It must survive the first
    // reset, because second still owns it, and expire with the second, which proves that getShared
    // keeps no owning reference of its own.
    std::weak_ptr<plovis::LookAndFeel> watch = first;
    first.reset();
    EXPECT_FALSE (watch.expired());
    second.reset();
    EXPECT_TRUE (watch.expired());

    // With the old instance gone, the next call creates one under the instrument skin, and its
    // colours are right without a call to applyColours.
    useSkin (plovis::Skin::instrument);
    const auto third = plovis::LookAndFeel::getShared();
    EXPECT_EQ (third->findColour (juce::PopupMenu::backgroundColourId), plovis::getPalette().panel);
    EXPECT_EQ (third->findColour (juce::TooltipWindow::backgroundColourId), plovis::getPalette().text);
    EXPECT_EQ (third->findColour (juce::CaretComponent::caretColourId), plovis::getPalette().text);
}

TEST (SharedLookAndFeel, DefaultSansSerifFontsGetTheEmbeddedFaces)
{
    const auto laf = plovis::LookAndFeel::getShared();
    useSkin (plovis::Skin::studio);
    EXPECT_EQ (laf->getTypefaceForFont (juce::Font (12.0f))->getName(), "Geist");
    EXPECT_EQ (laf->getTypefaceForFont (juce::Font (12.0f, juce::Font::bold))->getStyle(), "SemiBold");
    // The same instance answers with another family once the skin changes, so the typeface is
    // chosen at lookup and neither a new instance nor applyColours is needed.
    useSkin (plovis::Skin::sarik);
    EXPECT_EQ (laf->getTypefaceForFont (juce::Font (12.0f))->getName(), "Roboto Condensed");
    useSkin (plovis::Skin::studio);
}

TEST (SharedLookAndFeel, MenuAndTooltipGeometry)
{
    const auto laf = plovis::LookAndFeel::getShared();
    int w = 0, h = 0;
    // The standard height of 20 is passed in both calls but does not set the result: a separator
    // is 9 high and a text item 30.
    laf->getIdealPopupMenuItemSize ({}, true, 20, w, h);
    EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (50, 9));
    laf->getIdealPopupMenuItemSize ("Load preset", false, 20, w, h);
    EXPECT_EQ (h, 30);
    EXPECT_GT (w, 56);
    EXPECT_EQ (laf->getPopupMenuBorderSize(), 6);

    const juce::Rectangle<int> parent (100, 50, 800, 600);
    // The text has 500 characters, far more than one line holds, so the width stops at 360. The
    // tip's corner lies 24 right of and 6 below the pointer: (200 + 24, 100 + 6).
    const auto longTip = laf->getTooltipBounds (
        juce::String::repeatedString ("A very long tooltip text ", 20), { 200, 100 }, parent);
    EXPECT_EQ (longTip.getWidth(), 360);
    EXPECT_EQ (longTip.getPosition(), juce::Point<int> (224, 106))
        << "right of and below a pointer in the top-left half";

    // The parent ends at (900, 650), so the pointer is 5 px from both edges. The tip has to flip
    // to the left and above to stay inside.
    const auto corner = laf->getTooltipBounds ("Depth", { 895, 645 }, parent);
    EXPECT_LT (corner.getRight(), 895);
    EXPECT_LT (corner.getBottom(), 645);
    EXPECT_TRUE (parent.contains (corner));

    // Here the parent is too small for a normal tip, and the bounds must still not leave it.
    const auto tiny = laf->getTooltipBounds ("Depth", { 5, 5 }, { 0, 0, 20, 10 });
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 20, 10).contains (tiny));
}

TEST_P (LookAndFeelTest, TickedHighlightedInactiveItemHasDotAndFaintLabelButNoFill)
{
    const auto& p = plovis::getPalette();
    const auto inactive = menuItem ("menu-ticked-inactive", 200, false, true, true);
    const auto active = menuItem ("menu-ticked-active", 200, true, true, false);

    // A spot near the right end and above the text, where a highlight fill would be the sole thing
    // drawn.
    const float blankX = 190.0f, blankY = 5.0f;
    EXPECT_EQ (probe (inactive, blankX, blankY).getAlpha(), 0);
    EXPECT_TRUE (plovis::test::near (probe (active, blankX, blankY), p.selectionFill(), 3));

    // The dot sits in the 12-px tick column that starts 14 px in.
    EXPECT_GT (probe (inactive, 20.0f, 15.0f).getAlpha(), 200);

    // The clip starts at 26 = 14 + 12, just past the tick column, so the dot cannot be mistaken
    // for the label.
    const auto label = plovis::test::inkBounds (
        inactive.getClippedImage (
            { juce::roundToInt (26 * GetParam()), 0, inactive.getWidth() / 2, inactive.getHeight() }),
        100);
    EXPECT_FALSE (label.isEmpty());
}

TEST_P (LookAndFeelTest, NarrowItemsHaveNoTextColumnAndSeparatorsAreInsetLines)
{
    // At 28 px wide, nothing remains for text after the side columns, and the item must draw no
    // ink at all.
    EXPECT_TRUE (plovis::test::inkBounds (menuItem ("menu-narrow", 28, true, false, false)).isEmpty());

    const auto separator = plovis::test::render (
        named ("menu-separator"),
        100,
        9,
        GetParam(),
        [&] (juce::Graphics& g)
        {
            lookAndFeel->drawPopupMenuItem (
                g, { 0, 0, 100, 9 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        });
    const auto ink = plovis::test::inkBounds (separator);
    const auto s = GetParam();
    // The line is inset by 8 on both sides and starts at row 4. At scale 1.5 that means x from 12
    // to 138 and y 6, with a height of at most 2 + 1 = 3 rows to allow for a line that straddles
    // pixels.
    EXPECT_EQ (ink.getX(), juce::roundToInt (8 * s));
    EXPECT_EQ (ink.getRight(), juce::roundToInt (92 * s));
    EXPECT_EQ (ink.getY(), juce::roundToInt (4 * s));
    EXPECT_LE (ink.getHeight(), juce::roundToInt (std::ceil (s)) + 1);
}

TEST_P (LookAndFeelTest, SubMenuArrowAndShortcutSitAtTheRight)
{
    const auto arrow = menuItem ("menu-submenu", 200, true, false, false, true);
    // Searching the right half alone keeps the label out of the bounds. They are relative to the
    // clip, so half the width is added back before the comparison with 184, which is 16 px short
    // of the item's right edge.
    const auto arrowInk = plovis::test::inkBounds (
        arrow.getClippedImage ({ arrow.getWidth() / 2, 0, arrow.getWidth() / 2, arrow.getHeight() }));
    EXPECT_NEAR (arrowInk.getRight() + arrow.getWidth() / 2, 184 * GetParam(), 3 * GetParam());
}

TEST_P (LookAndFeelTest, TooltipsAreDarkOnTheLightSkinAndPanelsElsewhere)
{
    const std::array<std::pair<plovis::Skin, const char*>, 2> skins {
        { { plovis::Skin::instrument, "tooltip-instrument" }, { plovis::Skin::studio, "tooltip-studio" } }
    };
    for (const auto& [skin, name] : skins)
    {
        apply (skin);
        const auto& p = plovis::getPalette();
        const auto image = plovis::test::render (
            named (name),
            160,
            30,
            GetParam(),
            [&] (juce::Graphics& g) { lookAndFeel->drawTooltip (g, "Depth of the cut", 160, 30); });
        // The light skin inverts its tooltip by using the text colour as background. The probe
        // sits 10 px from the right edge to avoid the words.
        EXPECT_TRUE (
            plovis::test::near (probe (image, 150, 15), skin == plovis::Skin::instrument ? p.text : p.panel));
    }
    apply (plovis::Skin::studio);
}

TEST_P (LookAndFeelTest, ButtonsAndTextEditorsTakeThePalette)
{
    for (const auto skin : { plovis::Skin::instrument, plovis::Skin::studio })
    {
        apply (skin);
        const auto& p = plovis::getPalette();
        const juce::String skinName (skin == plovis::Skin::instrument ? "instrument" : "studio");

        juce::TextButton button ("Save");
        button.setBounds (0, 0, 80, 28);
        // The point (8, 8) lies inside the button's face but away from its centred caption.
        EXPECT_TRUE (plovis::test::near (
            probe (renderWithLookAndFeel ("button-" + skinName, button), 8, 8), p.face, 3));

        juce::TextEditor editor;
        editor.setBounds (0, 0, 120, 24);
        // The editor is empty, so its middle shows plain background.
        EXPECT_TRUE (plovis::test::near (
            probe (renderWithLookAndFeel ("text-editor-" + skinName, editor), 60, 12), p.base, 3));
    }
    apply (plovis::Skin::studio);
}

// The fractional scale exposes positions that were not multiplied by the scale or were rounded too
// early.
INSTANTIATE_TEST_SUITE_P (Scales, LookAndFeelTest, ::testing::Values (1.0f, 1.5f));
