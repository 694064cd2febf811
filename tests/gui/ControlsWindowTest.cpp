/*
 * Puts four controls into one top-level window and drives them with real clicks and key presses,
 * then checks the parameters behind them, their gesture counts and the undo history. The fixture
 * owns both the parameters and the window, and a test body starts once SetUp has seen the window
 * on the screen. Input comes back through the X server, so a test sends it, runs the message loop
 * until the expected state shows, and then reads the counts. The focus test instead renders each
 * control to an image and compares one pixel with and without the focus.
 */
#include "plovis/ui/Icons.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/sarik/ChoiceAttachment.h"
#include "plovis/ui/sarik/GlassDropdown.h"
#include "plovis/ui/sarik/SegmentSwitch.h"
#include "plovis/ui/sarik/SwitchAttachment.h"
#include "plovis/ui/widgets/IconButton.h"
#include "plovis/ui/widgets/ToggleChip.h"
#include "uisupport/DesktopSession.h"
#include "uisupport/UiTestSupport.h"
#include "widgets/ControlsTestSupport.h"

#include <gtest/gtest.h>

// The controls in a real window, driven by the pointer and keyboard of a real X server.
namespace
{
using plovis::test::ControlsTestProduct;
using plovis::test::GestureCounter;
using plovis::test::runMessagesUntil;

// The chip takes its parameter and undo manager directly, the dropdown and the switch are tied to
// theirs by attachments, and the button has no parameter: its clicks are just counted.
struct ControlsWindow : juce::Component
{
    explicit ControlsWindow (ControlsTestProduct& product)
        : chip ("Bypass", &product.flag(), &product.undoManager)
        , modeAttachment (dropdown, product.mode(), &product.undoManager, {})
        , switchAttachment (externalSwitch, product.external(), &product.undoManager)
    {
        for (auto* c : std::initializer_list<juce::Component*> { &dropdown, &externalSwitch, &chip, &button })
            addAndMakeVisible (c);
        dropdown.setBounds (10, 10, 140, 26);
        externalSwitch.setBounds (10, 50, 90, 22);
        chip.setBounds (10, 90, 90, 28);
        button.setBounds (120, 90, 28, 28);
        button.onClick = [this] { ++clicks; };
        setBounds (100, 100, 320, 200);
    }

    void paint (juce::Graphics& g) override { g.fillAll (plovis::getPalette().window); }

    plovis::sarik::GlassDropdown dropdown;
    plovis::sarik::SegmentSwitch externalSwitch { { "OFF", "ON" }, "External" };
    plovis::ToggleChip chip;
    plovis::IconButton button { plovis::icons::save(), "Save: store the current settings" };
    // The attachments are given the controls above, so they are declared after them: built once
    // the controls exist and destroyed before them.
    plovis::sarik::ChoiceAttachment modeAttachment;
    plovis::sarik::SwitchAttachment switchAttachment;
    int clicks = 0;
};

class ControlsInAWindow : public ::testing::Test
{
protected:
    // A failed assertion here makes GoogleTest skip the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE (plovis::test::hasDisplay());
        window.addToDesktop (0);
        window.setVisible (true);
        ASSERT_TRUE (runMessagesUntil ([&] { return window.isShowing(); }));
        ASSERT_TRUE (plovis::test::waitForWindow (window));
    }

    void TearDown() override
    {
        // A test that stops at a failed assertion can leave a button held or a menu open, which
        // would disturb the next test.
        plovis::test::releaseButtons();
        juce::PopupMenu::dismissAllActiveMenus();
    }

    bool clickAt (juce::Component& c, juce::Point<int> local)
    {
        // If the move fails there is no click, so it cannot land on whatever the pointer was over
        // before.
        return plovis::test::movePointer (c, local) && plovis::test::click();
    }

    bool clickCentre (juce::Component& c) { return clickAt (c, c.getLocalBounds().getCentre()); }

    // Declared before the window, because the controls use its parameters for as long as they
    // exist.
    ControlsTestProduct product;
    ControlsWindow window { product };
};

TEST_F (ControlsInAWindow, AMenuChoiceIsOneGestureAndOneUndoStep)
{
    GestureCounter gestures (product.mode());
    ASSERT_TRUE (clickCentre (window.dropdown));
    auto* menu = plovis::test::waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_GE (menu->getWidth(), window.dropdown.getWidth());

    // The items top to bottom: Soft, Medium, Hard.
    juce::Array<juce::Component*> items;
    // Hidden or zero-height children are not rows to click. Sorting by y then makes index 2 the
    // lowest row, whatever order the menu keeps its children in.
    for (auto* item : menu->getChildren())
        if (item->isVisible() && item->getHeight() > 0)
            items.add (item);
    std::sort (items.begin(), items.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
    ASSERT_EQ (items.size(), 3);

    ASSERT_TRUE (clickCentre (*items[2]));
    ASSERT_TRUE (runMessagesUntil ([&] { return product.mode().getIndex() == 2; }));
    EXPECT_EQ (window.dropdown.getText(), "Hard");
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (product.undoSteps(), 1);
}

TEST_F (ControlsInAWindow, ClicksAndReturnReachTheChipSwitchAndButton)
{
    GestureCounter chipGestures (product.flag());
    GestureCounter switchGestures (product.external());

    ASSERT_TRUE (clickCentre (window.chip));
    ASSERT_TRUE (runMessagesUntil ([&] { return window.chip.isOn(); }));
    // The switch is 90 wide, so x = 10 lies in its left half, and y = 11 is the middle of its
    // height of 22.
    ASSERT_TRUE (clickAt (window.externalSwitch, { 10, 11 })); // the OFF half still switches on
    ASSERT_TRUE (runMessagesUntil ([&] { return product.external().getValue() >= 0.5f; }));
    ASSERT_TRUE (clickCentre (window.button));
    ASSERT_TRUE (runMessagesUntil ([&] { return window.clicks == 1; }));

    // A click takes no keyboard focus; keyboard focus and Return act.
    EXPECT_FALSE (window.chip.hasKeyboardFocus (false));
    window.chip.grabKeyboardFocus();
    ASSERT_TRUE (runMessagesUntil ([&] { return window.chip.hasKeyboardFocus (false); }));
    ASSERT_TRUE (plovis::test::xdotool ({ "key", "Return" }));
    ASSERT_TRUE (runMessagesUntil ([&] { return ! window.chip.isOn(); }));

    // Two gestures for the chip: the click that turned it on and the Return that turned it off.
    EXPECT_EQ (chipGestures.begins, 2);
    EXPECT_EQ (chipGestures.ends, 2);
    EXPECT_EQ (switchGestures.begins, 1);
    // Chip click, switch click and Return give one step each; the button click adds none.
    EXPECT_EQ (product.undoSteps(), 3);
}

TEST_F (ControlsInAWindow, FocusRingsShowOnlyWithTheKeyboardFocus)
{
    const auto probe = [] (juce::Component& c, juce::Point<int> p)
    { return plovis::test::renderComponent ("focus-probe", c, 1.0f).getPixelAt (p.x, p.y); };

    // The icon button's ring runs round its plate, the Sarik outlines on the controls' edges.
    const std::pair<juce::Component*, juce::Point<int>> cases[] = {
        { &window.button, { 14, 1 } },
        { &window.dropdown, { 70, 0 } },
        { &window.externalSwitch, { 45, 0 } },
    };
    // Keyboard focus goes to the window the pointer last chose.
    ASSERT_TRUE (clickAt (window, { 300, 180 }));
    for (const auto& [control, at] : cases)
    {
        // The reference pixel must be taken before the control gets the focus.
        const auto without = probe (*control, at);
        control->grabKeyboardFocus();
        ASSERT_TRUE (runMessagesUntil ([&] { return control->hasKeyboardFocus (false); }));
        EXPECT_FALSE (plovis::test::near (probe (*control, at), without, 20)) << control->getTitle();
        control->giveAwayKeyboardFocus();
        ASSERT_TRUE (runMessagesUntil ([&] { return ! control->hasKeyboardFocus (false); }));
        EXPECT_TRUE (plovis::test::near (probe (*control, at), without)) << control->getTitle();
    }
}
} // namespace
