/*
 * Shows one knob, bound to the depth parameter of a real processor, in a titled window and works
 * it by drag, wheel, double-click, keyboard and menu commands. Each test starts at a normalised
 * value of 0.3 with no gestures counted, and most expected values are steps from there. The tests
 * that use the pointer or the focus first call showing(), directly or through openValueEditor(),
 * because input sent before the window is up would miss it. Waits run the message loop until a
 * condition holds; the gesture counts then tell whether an action was bracketed once, several
 * times or not at all.
 */
#include "uisupport/DesktopSession.h"
#include "uisupport/UiTestSupport.h"
#include "widgets/KnobTestFixture.h"

#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"
#include "plovis/ui/widgets/KnobPainter.h"

#include <gtest/gtest.h>

// A knob in a real window on the suite's own X display, driven by xdotool as a person would drive
// it: the parameter moves exactly as the synthetic events say it does.
namespace
{
using plovis::Knob;
using plovis::test::GestureCounter;
using plovis::test::runMessagesUntil;
using plovis::test::xdotool;

struct KnobWindow : testing::Test
{
    KnobWindow()
    {
        window.setBounds (200, 200, 240, 220);
        window.addAndMakeVisible (*knob);
        knob->setBounds (60, 30, 120, 150);
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);
        // Sets the starting value without a gesture, so the counter, which already exists here,
        // stays at zero. The history is cleared afterwards so that it starts empty.
        depth.setValueNotifyingHost (0.3f);
        processor.undoManager.clearUndoHistory();
    }

    ~KnobWindow() override
    {
        // Lets go of a button that a failed test may still hold, then deletes the knob before its
        // window leaves the desktop. A test may have deleted the knob already; reset() on an empty
        // pointer does nothing.
        plovis::test::releaseButtons();
        knob.reset();
        window.removeFromDesktop();
    }

    // The wait for the window is tried only once JUCE reports it showing with a native peer.
    bool showing()
    {
        return runMessagesUntil ([this] { return window.isShowing() && window.getPeer() != nullptr; })
               && plovis::test::waitForWindow (window);
    }

    // In the knob's own coordinates, rounded to the whole pixels the pointer can be sent to.
    juce::Point<int> dialCentre() const { return knob->getDialBounds().getCentre().roundToInt(); }

    bool pointAt (const juce::Component& c, juce::Point<int> local)
    {
        return plovis::test::movePointer (c, local);
    }

    bool pointAtDial() { return pointAt (*knob, dialCentre()); }

    /** Double-clicks the dial in the shown window and waits for the value editor to open. */
    bool openValueEditor()
    {
        // The two clicks come 60 ms apart, close enough to count as a double-click. Each stage
        // runs only if the one before it succeeded.
        return showing() && pointAtDial() && xdotool ({ "click", "--repeat", "2", "--delay", "60", "1" })
               && runMessagesUntil ([this] { return knob->getTextEntry() != nullptr; });
    }

    bool waitForValue (float expected)
    {
        // Compares with a tolerance, since the value is a float reached by adding steps.
        return runMessagesUntil ([&] { return std::abs (depth.getValue() - expected) < 1.0e-4f; }, 15000);
    }

    // Declared first because the knob and the gesture counter refer to its parameter, and the knob
    // to its undo manager, until they are destroyed.
    ostrel::OstrelProcessor processor;
    juce::RangedAudioParameter& depth = *processor.apvts.getParameter (ostrel::ParamIDs::depth);
    juce::Component window;
    std::unique_ptr<Knob> knob =
        std::make_unique<Knob> (depth, &processor.undoManager, "Depth", Knob::Style::unipolar);
    GestureCounter gestures { depth };
};

TEST_F (KnobWindow, ADragMovesAsTheSyntheticEventsSayAndPutsThePointerBackOnTheDial)
{
    ASSERT_TRUE (plovis::test::hasDisplay());
    ASSERT_TRUE (showing());
    ASSERT_TRUE (pointAtDial());

    ASSERT_TRUE (plovis::test::pressButton());
    // This first small move does not count towards the value: the pointer travels 113 pixels in
    // all, but just the last 110 change it, from 0.3 to 0.8. Negative y is up.
    ASSERT_TRUE (xdotool ({ "mousemove_relative", "--sync", "--", "0", "-3" }));
    ASSERT_TRUE (xdotool ({ "mousemove_relative", "--sync", "--", "0", "-55" }));
    ASSERT_TRUE (xdotool ({ "mousemove_relative", "--sync", "--", "0", "-55" }));
    ASSERT_TRUE (waitForValue (0.8f)) << depth.getValue(); // 110 pixels up: half the range
    EXPECT_TRUE (knob->isDragging());
    // Movement is unbounded during the drag, so the edge of the screen does not stop it.
    EXPECT_TRUE (juce::Desktop::getInstance().getMainMouseSource().isUnboundedMouseMovementEnabled());

    ASSERT_TRUE (plovis::test::releaseButton());
    ASSERT_TRUE (runMessagesUntil ([this] { return ! knob->isDragging(); }));

    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_FALSE (juce::Desktop::getInstance().getMainMouseSource().isUnboundedMouseMovementEnabled());
    // The pointer is put back on the dial when the drag ends: the X server moves it when it gets to it.
    const auto centre = knob->localPointToGlobal (dialCentre());
    // One pixel of distance is allowed for rounding.
    EXPECT_TRUE (
        runMessagesUntil ([&] { return juce::Desktop::getMousePosition().getDistanceFrom (centre) <= 1; }))
        << juce::Desktop::getMousePosition().toString() << " " << centre.toString();
}

TEST_F (KnobWindow, WheelClicksStepTheParametersUnitOnePerNotch)
{
    ASSERT_TRUE (showing());
    ASSERT_TRUE (pointAtDial());

    // xdotool's buttons 4 and 5 are the wheel's notches up and down.
    ASSERT_TRUE (xdotool ({ "click", "--repeat", "3", "--delay", "40", "4" }));
    // Each notch is 0.05 of the range: three up from 0.3 give 0.45, and one down gives 0.40.
    ASSERT_TRUE (waitForValue (0.45f)) << depth.getValue();
    ASSERT_TRUE (xdotool ({ "click", "5" }));
    ASSERT_TRUE (waitForValue (0.40f)) << depth.getValue();
    // Every notch is a complete gesture of its own, so three up and one down make four.
    EXPECT_EQ (gestures.begins, 4);
    EXPECT_EQ (gestures.ends, 4);
}

TEST_F (KnobWindow, DoubleClickAndTypingEntersAValue)
{
    ASSERT_TRUE (openValueEditor());
    // The keys go to whatever has the focus, so typing must wait until the text entry has it.
    ASSERT_TRUE (runMessagesUntil ([this] { return knob->getTextEntry()->hasKeyboardFocus (false); }));

    ASSERT_TRUE (xdotool ({ "type", "--delay", "30", "75" }));
    ASSERT_TRUE (xdotool ({ "key", "Return" }));
    ASSERT_TRUE (runMessagesUntil ([this] { return knob->getTextEntry() == nullptr; }));
    // The typed number is a percentage, so 75 becomes a normalised 0.75.
    EXPECT_NEAR (depth.getValue(), 0.75f, 1e-4f);
    EXPECT_EQ (gestures.begins, 1);
}

TEST_F (KnobWindow, AClickOutsideTheValueEditorClosesItWithoutApplying)
{
    ASSERT_TRUE (openValueEditor());
    ASSERT_TRUE (xdotool ({ "type", "--delay", "30", "90" }));

    // A click inside the editor leaves it open; one beside the knob closes it.
    auto* editor = knob->getTextEntry();
    ASSERT_TRUE (pointAt (*editor, { 4, editor->getHeight() / 2 }));
    ASSERT_TRUE (plovis::test::click());
    // Nothing is expected to change here, so there is no condition to wait for. Delivering the
    // posted messages first gives a wrong closing the chance to happen before the check.
    ASSERT_TRUE (plovis::test::deliverPosted());
    EXPECT_EQ (knob->getTextEntry(), editor);

    // The knob starts at (60, 30), so (10, 10) is on the bare window.
    ASSERT_TRUE (pointAt (window, { 10, 10 }));
    ASSERT_TRUE (plovis::test::click());
    ASSERT_TRUE (runMessagesUntil ([this] { return knob->getTextEntry() == nullptr; }));
    // The typed 90 is dropped: the value is still 0.3, and no gesture was ever begun.
    EXPECT_NEAR (depth.getValue(), 0.3f, 1e-6f);
    EXPECT_EQ (gestures.begins, 0);
}

TEST_F (KnobWindow, FocusMarkShowsWhileTheKnobHasFocusButNotWhileItsTextEntryHasIt)
{
    ASSERT_TRUE (showing());
    // A click beside the knob gives the window the focus (a click on the knob gives the knob none).
    ASSERT_TRUE (pointAt (window, { 10, 10 }));
    ASSERT_TRUE (plovis::test::click());
    ASSERT_TRUE (runMessagesUntil ([this] { return window.getPeer()->isFocused(); }));
    knob->grabKeyboardFocus();
    ASSERT_TRUE (runMessagesUntil ([this] { return knob->hasKeyboardFocus (false); }));

    const auto look = [this] { return plovis::KnobPainter::lookOf (*knob); };
    EXPECT_TRUE (look().focused);
    const auto focusedImage = plovis::test::renderComponent ("knob-window-focused", *knob, 1.0f);

    // Hands Return straight to the knob instead of sending it through the X server; the result
    // also shows that the knob consumed the key.
    ASSERT_TRUE (knob->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (runMessagesUntil (
        [this]
        { return knob->getTextEntry() != nullptr && knob->getTextEntry()->hasKeyboardFocus (false); }));
    EXPECT_FALSE (look().focused);
    EXPECT_TRUE (look().textEntryOpen);
    const auto enteringImage = plovis::test::renderComponent ("knob-window-entering", *knob, 1.0f);

    // Right of the cap, on the focus ring and clear of the value arc, which starts on the left.
    const auto d = knob->getDialBounds();
    // The point lies to the right of the centre by 0.64 of the dial's radius plus 4 pixels. For a
    // dial 100 wide that is 32 + 4 = 36 pixels.
    const auto ring =
        juce::Point<float> (d.getCentreX() + 0.64f * d.getWidth() / 2.0f + 4.0f, d.getCentreY()).roundToInt();
    // Both images are read at the same point, and the colours must differ by more than the
    // tolerance of 40.
    EXPECT_FALSE (plovis::test::near (
        focusedImage.getPixelAt (ring.x, ring.y), enteringImage.getPixelAt (ring.x, ring.y), 40));

    ASSERT_TRUE (xdotool ({ "key", "Escape" }));
    ASSERT_TRUE (runMessagesUntil ([this] { return knob->getTextEntry() == nullptr; }));
    // Escape closes the entry and leaves the value alone.
    EXPECT_NEAR (depth.getValue(), 0.3f, 1e-6f);
}

// No menu is opened here: the test reads the menu the knob builds and runs its commands by id.
TEST_F (KnobWindow, MenuOffersResetEntryCopyAndPasteWhenTheClipboardHoldsAValue)
{
    ASSERT_TRUE (showing());
    // Puts text without a number on the clipboard first, so that Paste has to start out disabled.
    juce::SystemClipboard::copyTextToClipboard ("no value here");

    struct Item
    {
        juce::String text;
        int id;
        bool enabled;
        bool header;
        bool separator;
    };
    const auto itemsOf = [] (const juce::PopupMenu& menu)
    {
        std::vector<Item> items;
        // The iterator stands before the first item, so next() must be called before getItem(); it
        // returns false at the end.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            items.push_back (
                { item.text, item.itemID, item.isEnabled, item.isSectionHeader, item.isSeparator });
        }
        return items;
    };

    auto items = itemsOf (knob->createMenu());
    // A hard assertion, because the lines below index up to item 5.
    ASSERT_EQ (items.size(), 6u);
    EXPECT_TRUE (items[0].header);
    EXPECT_EQ (items[0].text, "Depth");
    EXPECT_EQ (items[1].text, "Reset to default");
    EXPECT_EQ (items[1].id, Knob::resetItem);
    EXPECT_EQ (items[2].text, "Enter value...");
    EXPECT_TRUE (items[3].separator);
    EXPECT_EQ (items[4].text, "Copy value");
    EXPECT_EQ (items[5].text, "Paste value");
    EXPECT_FALSE (items[5].enabled);

    knob->performMenuItem (Knob::copyValueItem);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "30%");
    // The hook replaces the text the knob shows, and Copy must ignore it.
    knob->textFunction = [] { return juce::String ("Thirty"); };
    knob->performMenuItem (Knob::copyValueItem);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "30%"); // the parameter's text, not the hook's

    // Spaces around the number and the percent sign are accepted: this pastes as 0.64.
    juce::SystemClipboard::copyTextToClipboard (" 64% ");
    EXPECT_TRUE (itemsOf (knob->createMenu())[5].enabled);
    knob->performMenuItem (Knob::pasteValueItem);
    EXPECT_NEAR (depth.getValue(), 0.64f, 1e-6f);

    juce::SystemClipboard::copyTextToClipboard ("changed");
    // Text that holds no value is ignored, so 0.64 stays.
    knob->performMenuItem (Knob::pasteValueItem); // the clipboard changed after the menu opened
    EXPECT_NEAR (depth.getValue(), 0.64f, 1e-6f);

    // The default is given in the parameter's own units, where 10 means 10 percent, hence 0.1
    // below. With this hook set the item reads just "Reset".
    knob->defaultValueFunction = [] { return 10.0f; };
    EXPECT_EQ (itemsOf (knob->createMenu())[1].text, "Reset");
    knob->performMenuItem (Knob::resetItem);
    EXPECT_NEAR (depth.getValue(), 0.1f, 1e-6f);
    // One gesture for the paste that worked and one for the reset; the copies and the refused
    // paste add none.
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);
}

TEST_F (KnobWindow, AKnobDeletedMidDragEndsTheGestureAndFreesThePointer)
{
    ASSERT_TRUE (showing());
    ASSERT_TRUE (pointAtDial());
    ASSERT_TRUE (plovis::test::pressButton());
    ASSERT_TRUE (xdotool ({ "mousemove_relative", "--sync", "--", "0", "-20" }));
    ASSERT_TRUE (runMessagesUntil ([this] { return knob->isDragging(); }));
    // The pointer must really be in unbounded mode here, or the check after the deletion would
    // prove nothing.
    ASSERT_TRUE (juce::Desktop::getInstance().getMainMouseSource().isUnboundedMouseMovementEnabled());

    // The knob goes while the button is still down, so its destruction has to close the open
    // gesture and give the pointer back.
    knob.reset();
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_FALSE (juce::Desktop::getInstance().getMainMouseSource().isUnboundedMouseMovementEnabled());

    // The rest of the drag now happens with no knob there. Once these events are delivered, the
    // gesture must not have ended a second time.
    ASSERT_TRUE (xdotool ({ "mousemove_relative", "--sync", "--", "0", "-20" }));
    ASSERT_TRUE (plovis::test::releaseButton());
    ASSERT_TRUE (plovis::test::deliverPosted());
    EXPECT_EQ (gestures.ends, 1);
}
} // namespace
