/*
 * Tests a segmented switch first alone, then bound to parameters. The bare control is driven by
 * clicks, keys and the accessibility press action, and the indices it passes to onChange are
 * compared with tables keyed by the label list, since the labels decide whether it acts as a lamp,
 * a toggle or a selector. The bound tests add an attachment and count gestures and undo steps,
 * which tells a user's edit from a change made by the host. The last test draws the states in two
 * finishes and compares the sheet with stored references.
 */
#include "plovis/ui/sarik/SegmentSwitch.h"
#include "ControlsTestSupport.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/sarik/SwitchAttachment.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using plovis::sarik::SegmentSwitch;
using plovis::test::click;
using plovis::test::ControlsTestProduct;
using plovis::test::GestureCounter;
using plovis::test::press;

// A switch 90 px wide recording what it reports.
struct Recorded
{
    explicit Recorded (juce::StringArray labels)
        : control (std::move (labels), "Test")
    {
        // With 90 px, three segments are 30 px wide and two are 45 px; the click positions in the
        // tables depend on this.
        control.setBounds (0, 0, 90, 24);
        // The callback captures this, so a Recorded has to stay at the address where it was built.
        control.onChange = [this] (int i) { changes.push_back (i); };
    }

    SegmentSwitch control;
    // Reported indices in order. A lamp going out adds -1, and a re-sent index is kept as a
    // repeat.
    std::vector<int> changes;
};

TEST (SegmentSwitch, ModeAndFirstSelectionFollowFromTheLabels)
{
    struct Case
    {
        juce::StringArray labels;
        bool lamp, toggle;
        int first;
    };
    // Spelling and order both count: "OFF", "ON" makes a toggle, while "Off", "On" and "ON", "OFF"
    // are plain selectors. An index of -1 means nothing is selected, which is how a dark lamp and
    // an empty switch start.
    const Case cases[] = {
        { { "EXT" }, true, false, -1 },         { { "OFF", "ON" }, false, true, 0 },
        { { "Off", "On" }, false, false, 0 },   { { "ON", "OFF" }, false, false, 0 },
        { { "A", "B", "C" }, false, false, 0 }, { {}, false, false, -1 },
    };
    for (const auto& c : cases)
    {
        SegmentSwitch control (c.labels, "Title");
        EXPECT_EQ (control.isLamp(), c.lamp) << c.labels.joinIntoString (",");
        EXPECT_EQ (control.isToggle(), c.toggle) << c.labels.joinIntoString (",");
        EXPECT_EQ (control.getSelectedIndex(), c.first);
        EXPECT_EQ (control.getTitle(), "Title");
    }
}

TEST (SegmentSwitch, ClicksSelectByModeAndPosition)
{
    struct Case
    {
        juce::StringArray labels;
        std::vector<float> clicksAtX;
        std::vector<int> changes;
    };
    // With A, B, C, x = 31 lies in the second 30 px segment and 89.9 in the third. Positions
    // outside are clamped to the ends: -5 selects 0 and 200 selects 2. The lamp alternates between
    // 0 and -1 wherever it is hit.
    const Case cases[] = {
        { { "EXT" }, { 80, 10, 45 }, { 0, -1, 0 } },
        { { "OFF", "ON" }, { 10, 10, 80 }, { 1, 0, 1 } }, // flips wherever it is clicked
        { { "Off", "On" }, { 80, 80, 10 }, { 1, 0 } },    // selects the half: no repeat
        { { "A", "B", "C" },
          { 29, 31, 89.9f, -5, 200 },
          { 1, 2, 0, 2 } }, // 29 px: the first, already selected,
        { {}, { 10, 80 }, {} },
    };
    for (const auto& c : cases)
    {
        // A new switch for each row, so no selection carries over into the next one.
        Recorded r (c.labels);
        for (const auto x : c.clicksAtX)
            click (r.control, { x, 12 });
        EXPECT_EQ (r.changes, c.changes) << c.labels.joinIntoString (",");
    }

    // Without width a click position cannot be divided into segments, so the click must report
    // nothing although there are three labels.
    Recorded zeroWidth ({ "A", "B", "C" });
    zeroWidth.control.setBounds (0, 0, 0, 24);
    click (zeroWidth.control, { 0, 12 });
    EXPECT_TRUE (zeroWidth.changes.empty());
}

TEST (SegmentSwitch, KeysStepCycleAndResendAtTheEnds)
{
    struct Case
    {
        juce::StringArray labels;
        int key;
        bool consumed;
        std::vector<int> changes;
    };
    // Each row presses one key on a new switch. Up and down are left unconsumed, and so is left on
    // a lamp, which has no neighbouring segment to step to. Return lights the lamp, hence index 0
    // from a start of -1.
    const Case cases[] = {
        { { "A", "B", "C" }, juce::KeyPress::leftKey, true, { 0 } }, // re-sent at the first segment
        { { "A", "B", "C" }, juce::KeyPress::rightKey, true, { 1 } },
        { { "A", "B", "C" }, juce::KeyPress::returnKey, true, { 1 } },
        { { "A", "B", "C" }, juce::KeyPress::upKey, false, {} },
        { { "A", "B", "C" }, juce::KeyPress::downKey, false, {} },
        { { "OFF", "ON" }, juce::KeyPress::returnKey, true, { 1 } },
        { { "EXT" }, juce::KeyPress::returnKey, true, { 0 } },
        { { "EXT" }, juce::KeyPress::leftKey, false, {} },
        { {}, juce::KeyPress::returnKey, false, {} }, // no segments: no modulo by zero
        { {}, juce::KeyPress::rightKey, false, {} },
    };
    for (const auto& c : cases)
    {
        Recorded r (c.labels);
        EXPECT_EQ (press (r.control, c.key), c.consumed) << c.labels.joinIntoString (",") << " key " << c.key;
        EXPECT_EQ (r.changes, c.changes) << c.labels.joinIntoString (",") << " key " << c.key;
    }

    // Return wraps round: from 0 the presses give 1, 2 and then (2 + 1) % 3 = 0. The left arrow in
    // the table above does not wrap at the first segment.
    Recorded cycling ({ "A", "B", "C" });
    for (int i = 0; i < 3; ++i)
        press (cycling.control, juce::KeyPress::returnKey);
    EXPECT_EQ (cycling.changes, (std::vector<int> { 1, 2, 0 }));
}

TEST (SegmentSwitch, DisabledSwitchConsumesKeysButSelectsNothing)
{
    Recorded r ({ "A", "B", "C" });
    r.control.setEnabled (false);
    // The key still counts as handled while the switch is disabled; what is suppressed is the
    // change of selection.
    EXPECT_TRUE (press (r.control, juce::KeyPress::rightKey));
    EXPECT_TRUE (press (r.control, juce::KeyPress::returnKey));
    // x = 80 is in the third segment, which is not the selected one, so an enabled switch would
    // report 2 here.
    click (r.control, { 80, 12 });
    EXPECT_TRUE (r.changes.empty());
    EXPECT_EQ (r.control.getSelectedIndex(), 0);
}

TEST (SegmentSwitch, ScreenReadersSeeAToggleOrAComboBox)
{
    struct Case
    {
        juce::StringArray labels;
        juce::AccessibilityRole role;
        bool checkedAfterPress;
        juce::String valueAfterPress;
    };
    // "Off", "On" has the toggle button role although isToggle() is false for it.
    // checkedAfterPress is read for toggle buttons and valueAfterPress for the combo box; the
    // other field in a row is a filler. Pressing the empty switch leaves it unchecked.
    const Case cases[] = {
        { { "EXT" }, juce::AccessibilityRole::toggleButton, true, {} },
        { { "OFF", "ON" }, juce::AccessibilityRole::toggleButton, true, {} },
        { { "Off", "On" }, juce::AccessibilityRole::toggleButton, true, {} },
        { { "A", "B", "C" }, juce::AccessibilityRole::comboBox, false, "B" },
        { {}, juce::AccessibilityRole::toggleButton, false, {} },
    };
    for (const auto& c : cases)
    {
        Recorded r (c.labels);
        // The handler refers to the control, so it is declared after r and destroyed before it.
        const auto handler = r.control.createAccessibilityHandler();
        EXPECT_EQ (handler->getRole(), c.role);
        if (c.role == juce::AccessibilityRole::toggleButton)
        {
            // Read before the press, so that a checked state afterwards can only come from the
            // action.
            EXPECT_FALSE (handler->getCurrentState().isChecked());
        }
        handler->getActions().invoke (juce::AccessibilityActionType::press);
        if (c.role == juce::AccessibilityRole::toggleButton)
        {
            EXPECT_TRUE (handler->getCurrentState().isCheckable());
            EXPECT_EQ (handler->getCurrentState().isChecked(), c.checkedAfterPress)
                << c.labels.joinIntoString (",");
        }
        else
        {
            // The press moves the selector from "A" to "B", the same step as Return.
            EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), c.valueAfterPress);
        }
    }
}

TEST (SwitchAttachment, ValueToIndexForEveryKindOfSwitch)
{
    // Columns are value, number of segments and expected index. Two segments split at 0.5, so 0.49
    // still gives 0. With three segments 1.0 gives index 1 and not the last one, so the value is
    // not spread over the segments.
    const std::tuple<float, int, int> cases[] = {
        { 0.0f, 1, -1 }, { 1.0f, 1, 0 }, { 0.0f, 2, 0 }, { 0.5f, 2, 1 }, { 0.49f, 2, 0 }, { 1.0f, 3, 1 },
    };
    for (const auto& [value, segments, index] : cases)
        EXPECT_EQ (plovis::sarik::SwitchAttachment::indexForValue (value, segments), index);
}

// Member order matters: the attachment and the gesture counter use the product's parameter, and
// the attachment uses the control. Destruction runs in reverse, so the attachment goes first.
class BoundSwitch : public ::testing::Test
{
protected:
    ControlsTestProduct product;
    GestureCounter gestures { product.external() };
    SegmentSwitch control { { "OFF", "ON" }, "External" };
    plovis::sarik::SwitchAttachment attachment { control, product.external(), &product.undoManager };

    void SetUp() override { control.setBounds (0, 0, 90, 24); }
    bool external() { return product.external().getValue() >= 0.5f; }
};

TEST_F (BoundSwitch, EverySwitchIsOneGestureAndOneUndoStep)
{
    click (control, { 10, 12 });
    EXPECT_TRUE (external());
    EXPECT_EQ (control.getSelectedIndex(), 1);
    press (control, juce::KeyPress::returnKey);
    EXPECT_FALSE (external());
    press (control, juce::KeyPress::leftKey); // already off: no gesture, no step
    // Three inputs but two changes, off to on and back. Equal begins and ends show that no gesture
    // was left open.
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
    EXPECT_EQ (product.undoSteps(), 2);

    // Takes back the second step only, so the parameter returns to on, and the control must follow
    // it.
    product.undoManager.undo();
    EXPECT_TRUE (external());
    EXPECT_EQ (control.getSelectedIndex(), 1);
}

TEST_F (BoundSwitch, HostChangesMoveItWithoutEchoOrUndoStep)
{
    int echoes = 0;
    // Keeps the handler already installed, so that counting calls does not cut the control off
    // from what it was connected to.
    const auto forward = control.onChange;
    control.onChange = [&] (int i)
    {
        ++echoes;
        forward (i);
    };
    // Changes the parameter without touching the control, as host automation does.
    product.external().setValueNotifyingHost (1.0f);
    EXPECT_EQ (control.getSelectedIndex(), 1);
    EXPECT_EQ (echoes, 0);
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (product.undoSteps(), 0);
}

TEST_F (BoundSwitch, DisabledSwitchSetsNothing)
{
    control.setEnabled (false);
    click (control, { 10, 12 });
    press (control, juce::KeyPress::returnKey);
    EXPECT_FALSE (external());
    // Two flips would end at off again, so the value alone proves little; the absence of a gesture
    // shows that neither input got through.
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (product.undoSteps(), 0);
}

TEST (SwitchAttachment, LitLampMeansOneAndEmptySwitchStaysQuiet)
{
    ControlsTestProduct product;
    SegmentSwitch lamp ({ "EXT" }, "External");
    plovis::sarik::SwitchAttachment lampAttachment (lamp, product.flag(), &product.undoManager);
    lamp.setBounds (0, 0, 40, 20);
    EXPECT_EQ (lamp.getSelectedIndex(), -1);
    click (lamp);
    // For a lamp, index 0 is the lit state and stands for 1, whereas index 0 of a two-segment
    // switch stands for 0.
    EXPECT_EQ (product.flag().getValue(), 1.0f);
    product.flag().setValueNotifyingHost (0.0f);
    EXPECT_EQ (lamp.getSelectedIndex(), -1);

    SegmentSwitch empty ({}, "Nothing");
    plovis::sarik::SwitchAttachment emptyAttachment (empty, product.external(), &product.undoManager);
    product.external().setValueNotifyingHost (1.0f);
    empty.setBounds (0, 0, 40, 20);
    click (empty);
    EXPECT_EQ (empty.getSelectedIndex(), -1);
    // The one step is the lamp's click. Neither the two host changes nor the click on the empty
    // switch adds another.
    EXPECT_EQ (product.undoSteps(), 1);
}

// Each row one finish; columns: OFF/ON at each state, a dark and a lit lamp, three segments with
// the middle one selected, labels too long for their segments, disabled, and no segments at all.
juce::Image drawSwitchSheet (float scale)
{
    constexpr int cellWidth = 96;
    constexpr int height = 22;
    constexpr int columns = 8;
    constexpr int rowHeight = height + 14;
    // Eight cells of 96 px with 8 px gaps, also at both edges: 8 * 104 + 8 = 840 px.
    constexpr int width = columns * (cellWidth + 8) + 8;

    return plovis::test::render (
        "switch-sheet-" + juce::String (juce::roundToInt (scale)) + "x",
        width,
        2 * rowHeight,
        scale,
        [&] (juce::Graphics& g)
        {
            for (int row = 0; row < 2; ++row)
            {
                const auto finish = row == 0 ? plovis::sarik::Finish::black : plovis::sarik::Finish::purple;
                plovis::test::fillFinishRow (g, finish, { 0, row * rowHeight, width, rowHeight });

                const juce::StringArray labels[] = { { "OFF", "ON" },   { "OFF", "ON" },
                                                     { "EXT" },         { "EXT" },
                                                     { "L", "M", "S" }, { "Stereo", "Mid/Side", "Linked" },
                                                     { "OFF", "ON" },   {} };
                // Matched to labels by position, so a new column needs an entry in both arrays and
                // a higher column count.
                const int selections[] = { 0, 1, -1, 0, 1, 2, 1, -1 };
                for (int column = 0; column < columns; ++column)
                {
                    SegmentSwitch control (labels[column], "Sheet");
                    control.setBounds (0, 0, column == 2 || column == 3 ? 40 : cellWidth, height);
                    control.getFinish = [finish] { return finish; };
                    control.setSelectedIndex (selections[column]);
                    if (column == 6)
                        control.setEnabled (false);

                    // Restores the origin after each cell; otherwise the offsets would add up.
                    // Column 3 of row 1 starts at x = 8 + 3 * 104 = 320 and y = 36 + 7 = 43.
                    const juce::Graphics::ScopedSaveState state (g);
                    g.setOrigin (8 + column * (cellWidth + 8), row * rowHeight + 7);
                    control.paintEntireComponent (g, false);
                }
            }
        });
}

TEST (SegmentSwitch, SheetOfStatesMatchesItsReferences)
{
    // Passes the function and not an image, so the helper supplies the scale.
    plovis::test::expectSarikSheetMatches ("switch-sheet", drawSwitchSheet);
}
} // namespace
