/*
 * Checks how an icon button answers the mouse, the keyboard and screen readers, and how it looks
 * in each skin. The behaviour tests send events straight to a button whose click handler counts
 * its calls, so an action that must not happen shows as an unchanged count. The sheet test paints
 * five states per skin, probes single pixels for the hover plate and compares the whole with
 * references. The skin is global, so that test ends by putting the studio skin back.
 */
#include "plovis/ui/widgets/IconButton.h"
#include "ControlsTestSupport.h"
#include "plovis/ui/Icons.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/widgets/HelpText.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using plovis::test::click;
using plovis::test::mouseAt;

void useSkin (plovis::Skin skin)
{
    plovis::Accent accent { juce::Colour { 0xff3cb4ff }, juce::Colour { 0xff7a5cff }, {}, {} };
    plovis::applySkin (skin, accent);
}

struct CountedButton
{
    CountedButton()
    {
        // The size of 28 matters to the release test, whose outside points sit exactly on the
        // right and bottom edges.
        button.setBounds (0, 0, 28, 28);
        button.onClick = [this] { ++clicks; };
    }

    plovis::IconButton button { plovis::icons::save(), "Save: store the current settings as a user preset" };
    int clicks = 0;
};

TEST (IconButton, TitleIsTheHelpTextUpToItsFirstColon)
{
    // The title stops before the first colon, while the help and the description keep the whole
    // text. Without a colon the title is the full text, and a colon in first place leaves it
    // empty.
    const std::pair<const char*, const char*> cases[] = {
        { "Save: store the current settings as a user preset", "Save" },
        { "Copy A to B (or B to A)", "Copy A to B (or B to A)" },
        { ": leading colon", "" },
    };
    for (const auto& [help, title] : cases)
    {
        plovis::IconButton button (plovis::icons::save(), help);
        EXPECT_EQ (button.getTitle(), title);
        EXPECT_EQ (plovis::getHelp (button), help);
        EXPECT_EQ (button.getDescription(), help);
        // The button can be reached with the keyboard, but a mouse click must not take the focus
        // away from where it was.
        EXPECT_TRUE (button.getWantsKeyboardFocus());
        EXPECT_FALSE (button.getMouseClickGrabsKeyboardFocus());
    }
}

TEST (IconButton, ActsOnAReleaseInsideOnly)
{
    CountedButton b;
    click (b.button);
    EXPECT_EQ (b.clicks, 1);

    // Dragged out before the release: abandoned. The right and bottom edges lie outside.
    for (const auto outside :
         { juce::Point<float> (28, 10), juce::Point<float> (10, 28), juce::Point<float> (-1, 5) })
    {
        // The press starts inside each time, so only the place of the release decides. The pressed
        // state must clear even when the click is abandoned.
        b.button.mouseDown (mouseAt (b.button, { 10, 10 }));
        EXPECT_TRUE (b.button.isPressed());
        b.button.mouseUp (mouseAt (b.button, outside));
        EXPECT_FALSE (b.button.isPressed());
    }
    EXPECT_EQ (b.clicks, 1);

    // The left and top edges belong to the button: x counts as inside from 0 up to, but not
    // including, 28, and y likewise.
    click (b.button, { 0, 0 });
    EXPECT_EQ (b.clicks, 2);
}

TEST (IconButton, ReturnActsAndIsConsumedEvenWhenItCannotAct)
{
    CountedButton b;
    EXPECT_TRUE (plovis::test::press (b.button, juce::KeyPress::returnKey));
    EXPECT_EQ (b.clicks, 1);
    EXPECT_FALSE (plovis::test::press (b.button, juce::KeyPress::spaceKey));

    // A button that is not clickable ignores both key and mouse, but still consumes return, so the
    // key does not travel on to a parent.
    b.button.clickable = false;
    EXPECT_TRUE (plovis::test::press (b.button, juce::KeyPress::returnKey));
    click (b.button);
    EXPECT_EQ (b.clicks, 1);

    b.button.clickable = true;
    // Calling an empty std::function throws, so return has to be consumed here without calling the
    // handler.
    b.button.onClick = nullptr;
    EXPECT_TRUE (plovis::test::press (b.button, juce::KeyPress::returnKey));
}

TEST (IconButton, DisabledButtonDoesNothingAndForgetsItsHoverAndPress)
{
    CountedButton b;
    b.button.mouseEnter (mouseAt (b.button, { 5, 5 }));
    b.button.mouseDown (mouseAt (b.button, { 5, 5 }));
    EXPECT_TRUE (b.button.isHovered());

    // Disabling in the middle of a press must drop both states at once, as neither a mouse exit
    // nor a release is sent here to clear them.
    b.button.setEnabled (false);
    EXPECT_FALSE (b.button.isHovered());
    EXPECT_FALSE (b.button.isPressed());

    b.button.mouseEnter (mouseAt (b.button, { 5, 5 }));
    EXPECT_FALSE (b.button.isHovered());
    click (b.button);
    EXPECT_TRUE (plovis::test::press (b.button, juce::KeyPress::returnKey));
    EXPECT_EQ (b.clicks, 0);
}

TEST (IconButton, ScreenReadersPressItAsAButton)
{
    CountedButton b;
    const auto handler = b.button.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::button);
    // The press action has to end in the same onClick as the mouse, and below it has to respect
    // clickable in the same way.
    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_EQ (b.clicks, 1);
    EXPECT_EQ (handler->getValueInterface(), nullptr);

    b.button.clickable = false;
    handler->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_EQ (b.clicks, 1);
}

// Idle, hovered, pressed, not clickable while hovered, and disabled, in each skin.
juce::Image drawButtonSheet (float scale)
{
    constexpr int size = 28;
    constexpr int columns = 5;
    constexpr int rowHeight = size + 8;
    const plovis::Skin skins[] = { plovis::Skin::instrument, plovis::Skin::studio, plovis::Skin::sarik };

    return plovis::test::render ("iconbutton-sheet-" + juce::String (juce::roundToInt (scale)) + "x",
                                 columns * (size + 8) + 8,
                                 3 * rowHeight,
                                 scale,
                                 [&] (juce::Graphics& g)
                                 {
                                     for (int row = 0; row < 3; ++row)
                                     {
                                         // The skin is set before the row's buttons are made, so
                                         // they are built and painted with that row's palette.
                                         useSkin (skins[row]);
                                         const auto& p = plovis::getPalette();
                                         g.setColour (p.window);
                                         g.fillRect (0, row * rowHeight, columns * (size + 8) + 8, rowHeight);

                                         for (int column = 0; column < columns; ++column)
                                         {
                                             plovis::IconButton button (plovis::icons::undo(), "Undo");
                                             button.setBounds (0, 0, size, size);
                                             const auto at = mouseAt (button, { 5, 5 });
                                             // All columns but the first are hovered before their
                                             // own state is set. The fourth thus becomes not
                                             // clickable under the pointer, and the last has a
                                             // hover to lose when it is disabled.
                                             if (column >= 1)
                                                 button.mouseEnter (at);
                                             if (column == 2)
                                                 button.mouseDown (at);
                                             if (column == 3)
                                                 button.clickable = false;
                                             if (column == 4)
                                                 button.setEnabled (false);

                                             // Restores the origin after each button, as setOrigin
                                             // adds to the one in force.
                                             const juce::Graphics::ScopedSaveState state (g);
                                             g.setOrigin (8 + column * (size + 8), row * rowHeight + 4);
                                             button.paintEntireComponent (g, false);
                                         }
                                     }
                                 });
}

TEST (IconButton, SheetOfStatesMatchesItsReferences)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto sheet = drawButtonSheet (scale);
        EXPECT_TRUE (plovis::test::matchesReference (
            "iconbutton-sheet-" + juce::String (juce::roundToInt (scale)) + "x", sheet));

        // The not clickable button draws no plate under the hovering mouse: its corner stays the
        // skin's window colour, where the hovered one beside it has a plate.
        const auto probe = [&] (int column, int row)
        {
            // A cell is 36 units, the button's 28 plus a gap of 8. The probe sits 4 units in and 5
            // down from the button's corner: column 3, row 1 at scale 2 reads pixel (240, 90).
            return sheet.getPixelAt (juce::roundToInt ((8 + column * 36 + 4) * scale),
                                     juce::roundToInt ((row * 36 + 4 + 5) * scale));
        };
        for (int row = 0; row < 3; ++row)
        {
            // Column 0 is the idle button, so each skin brings its own reference colour and none
            // has to be written here.
            EXPECT_EQ (probe (3, row), probe (0, row));
            EXPECT_NE (probe (1, row), probe (0, row));
        }
    }
    useSkin (plovis::Skin::studio);
}
} // namespace
