/*
 * Checks a dropdown control at three depths: bare, with its hooks filled from a plain list, and
 * tied by an attachment to a real choice parameter. Keys, clicks and menu actions are sent to it
 * directly, so no menu has to open on screen. The outcome is read from the recorded choices, the
 * parameter, the gesture counter and the undo history. The last test paints a sheet of states in
 * two finishes and compares it with references.
 */
#include "plovis/ui/sarik/GlassDropdown.h"
#include "ControlsTestSupport.h"
#include "plovis/ui/Icons.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/sarik/ChoiceAttachment.h"
#include "plovis/ui/widgets/HelpText.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using plovis::sarik::GlassDropdown;
using plovis::test::ControlsTestProduct;
using plovis::test::GestureCounter;
using plovis::test::press;

// In these cases a split needs a number at the very start, then a space, then a unit. A leading
// space, a minus sign or a missing space keeps the text whole: " 10 ms" even keeps its leading
// space, while "10 " loses its trailing one.
TEST (GlassDropdown, SplitsANumberAndItsUnitAndUpperCasesBoth)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        { "10 ms", "10", "MS" },
        { "1.5 kHz", "1.5", "KHZ" },
        { "Soft clip", "SOFT CLIP", "" },
        { " 10 ms", " 10 MS", "" },
        { "10ms", "10MS", "" },
        { "-3 dB", "-3 DB", "" },
        { "10 ", "10", "" },
        { "", "", "" },
    };
    for (const auto& [text, value, unit] : cases)
    {
        const auto split = GlassDropdown::splitValueAndUnit (text);
        EXPECT_EQ (split.value, value) << text;
        EXPECT_EQ (split.unit, unit) << text;
    }
}

// A dropdown over a plain list of items, recording what the arrow keys choose.
struct ListDropdown
{
    ListDropdown (int items, int selected)
        : count (items)
        , index (selected)
    {
        // The hooks read index and count afresh through this at each call. onSelect records the
        // choice but leaves index alone, so the selection stays where the test put it.
        dropdown.getSelectedIndex = [this] { return index; };
        dropdown.getNumItems = [this] { return count; };
        dropdown.onSelect = [this] (int i) { chosen.push_back (i); };
    }

    GlassDropdown dropdown;
    int count, index;
    std::vector<int> chosen;
};

TEST (GlassDropdown, ArrowKeysMoveWithinTheItemsAndStopAtTheEnds)
{
    struct Case
    {
        int items, selected, key;
        bool consumed;
        std::vector<int> chosen;
    };
    // The table expects the step first, then the clamp, and a call to onSelect only when the
    // result differs from the selection. Up from 7 of 3 items gives 6, clamped to 2; clamping
    // first would have given 1. Up from 0 gives -1, clamped back to 0: nothing is chosen, yet the
    // key is consumed.
    const Case cases[] = {
        { 3, 0, juce::KeyPress::upKey, true, {} },
        { 3, 0, juce::KeyPress::leftKey, true, {} },
        { 3, 0, juce::KeyPress::downKey, true, { 1 } },
        { 3, 1, juce::KeyPress::rightKey, true, { 2 } },
        { 3, 2, juce::KeyPress::downKey, true, {} },
        { 3, 7, juce::KeyPress::upKey, true, { 2 } }, // out of range: clamped back in
        { 0, 0, juce::KeyPress::downKey, true, {} },  // no items: nothing to choose, no inverted range
        { 0, -1, juce::KeyPress::upKey, true, {} },
        { 3, 0, juce::KeyPress::spaceKey, false, {} },
    };
    for (const auto& c : cases)
    {
        ListDropdown list (c.items, c.selected);
        EXPECT_EQ (press (list.dropdown, c.key), c.consumed);
        EXPECT_EQ (list.chosen, c.chosen) << c.items << " items, at " << c.selected;
    }
}

TEST (GlassDropdown, ArrowKeysNeedAllThreeHooksAndAnEnabledControl)
{
    // Each pass takes away one hook. The key must then be left for others to handle, unlike a
    // press on an empty list, which is consumed although it chooses nothing.
    for (int missing = 0; missing < 3; ++missing)
    {
        ListDropdown list (3, 1);
        if (missing == 0)
            list.dropdown.getSelectedIndex = nullptr;
        if (missing == 1)
            list.dropdown.getNumItems = nullptr;
        if (missing == 2)
            list.dropdown.onSelect = nullptr;
        EXPECT_FALSE (press (list.dropdown, juce::KeyPress::downKey));
    }

    ListDropdown list (3, 1);
    int fills = 0;
    // Counts attempts to build a menu. It must stay at zero, since a disabled dropdown has to
    // refuse before it asks for any items, both on a click and in makeMenu.
    list.dropdown.fillMenu = [&] (juce::PopupMenu&) { ++fills; };
    list.dropdown.setEnabled (false);
    for (const auto key : { juce::KeyPress::downKey, juce::KeyPress::upKey, juce::KeyPress::returnKey })
        EXPECT_FALSE (press (list.dropdown, key));
    list.dropdown.setBounds (0, 0, 100, 24);
    plovis::test::click (list.dropdown);
    EXPECT_FALSE (list.dropdown.makeMenu().has_value());
    EXPECT_EQ (fills, 0);
    EXPECT_TRUE (list.chosen.empty());
}

class ChoiceDropdown : public ::testing::Test
{
protected:
    ControlsTestProduct product;
    GestureCounter gestures { product.mode() };
    GlassDropdown dropdown;
    // Declared after the product and the dropdown, so it is destroyed before them and never
    // outlives what it refers to. It gets two help texts for three choices, because a test below
    // needs "Hard" to have none.
    std::unique_ptr<plovis::sarik::ChoiceAttachment> attachment =
        std::make_unique<plovis::sarik::ChoiceAttachment> (
            dropdown,
            product.mode(),
            &product.undoManager,
            juce::StringArray { "Soft: gentle", "Medium: firm" });

    /** The menu's items as (text, ticked), and runs the action of one of them. */
    std::vector<std::pair<juce::String, bool>> menuItems (int runIndex = -1)
    {
        std::vector<std::pair<juce::String, bool>> items;
        auto menu = dropdown.makeMenu();
        // This cannot be an ASSERT, which GoogleTest allows only in functions returning void.
        EXPECT_TRUE (menu.has_value());
        for (juce::PopupMenu::MenuItemIterator it (*menu); it.next();)
        {
            auto& item = it.getItem();
            // The size of items before the append is the index of the item being visited, so
            // runIndex counts from 0. The default of -1 matches no item, and the menu is then only
            // read.
            if (static_cast<int> (items.size()) == runIndex && item.action)
                item.action();
            items.emplace_back (item.text, item.isTicked);
        }
        return items;
    }
};

TEST_F (ChoiceDropdown, ShowsTheChoiceItsTitleAndHelp)
{
    EXPECT_EQ (dropdown.getText(), "Soft");
    EXPECT_EQ (dropdown.getTitle(), "Mode");
    EXPECT_EQ (plovis::getHelp (dropdown), "Soft: gentle");

    const auto items = menuItems();
    const std::vector<std::pair<juce::String, bool>> expected { { "Soft", true },
                                                                { "Medium", false },
                                                                { "Hard", false } };
    EXPECT_EQ (items, expected);
}

TEST_F (ChoiceDropdown, EveryChoiceIsOneGestureAndOneUndoStep)
{
    // Starts from "Soft": down moves the mode from 0 to 1, and the menu action below moves it to
    // 2. Those are the two gestures and two undo steps counted at the end; the later repeats must
    // add none.
    EXPECT_TRUE (press (dropdown, juce::KeyPress::downKey));
    EXPECT_EQ (product.mode().getIndex(), 1);
    EXPECT_EQ (plovis::getHelp (dropdown), "Medium: firm");

    menuItems (2);
    EXPECT_EQ (product.mode().getIndex(), 2);
    EXPECT_EQ (plovis::getHelp (dropdown), "Medium: firm"); // no help of its own: the last stays

    menuItems (2); // the current choice again: nothing happens
    // Down on the last item clamps back to 2, so the key is consumed without a gesture.
    EXPECT_TRUE (press (dropdown, juce::KeyPress::downKey));

    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
    EXPECT_EQ (product.undoSteps(), 2);

    // One undo takes back just the menu choice, from 2 to 1, and the dropdown's text has to follow
    // the parameter.
    product.undoManager.undo();
    EXPECT_EQ (product.mode().getIndex(), 1);
    EXPECT_EQ (dropdown.getText(), "Medium");
}

TEST_F (ChoiceDropdown, HostChangesUpdateTheHelpWithoutAGesture)
{
    // The call takes a normalised value, so index 1 of the choices 0 to 2 goes in as 0.5. It comes
    // with no begin or end of a gesture, as a change from the host would.
    product.mode().setValueNotifyingHost (product.mode().convertTo0to1 (1.0f));
    EXPECT_EQ (dropdown.getText(), "Medium");
    EXPECT_EQ (plovis::getHelp (dropdown), "Medium: firm");
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (product.undoSteps(), 0);
}

TEST_F (ChoiceDropdown, AMenuChoiceAfterTheDropdownWentDoesNothing)
{
    auto menu = dropdown.makeMenu();
    ASSERT_TRUE (menu.has_value());
    {
        auto doomed = std::make_unique<GlassDropdown>();
        // A second dropdown on the same parameter. It is destroyed while its attachment still
        // exists, and the attachment goes at the end of the scope, so the menu outlives both.
        plovis::sarik::ChoiceAttachment doomedAttachment (*doomed, product.mode(), &product.undoManager, {});
        menu = doomed->makeMenu();
        doomed.reset();
    }
    // Runs the actions of all items, not only the ticked one: choosing index 0 again would change
    // nothing even with a live dropdown, but the others would move the mode.
    for (juce::PopupMenu::MenuItemIterator it (*menu); it.next();)
        it.getItem().action();
    EXPECT_EQ (product.mode().getIndex(), 0);
    EXPECT_EQ (gestures.begins, 0);
}

TEST_F (ChoiceDropdown, ScreenReadersReadTheChoice)
{
    const auto handler = dropdown.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::comboBox);
    ASSERT_NE (handler->getValueInterface(), nullptr);
    EXPECT_TRUE (handler->getValueInterface()->isReadOnly());
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "Soft");
    // The value is read-only, so a screen reader's attempt to set it must leave the parameter at
    // 0.
    handler->getValueInterface()->setValueAsString ("Hard");
    EXPECT_EQ (product.mode().getIndex(), 0);
}

// Each row one finish; columns: a name, a value with a unit and an icon, the same too narrow for
// the icon, hovered, disabled, and empty hooks.
juce::Image drawDropdownSheet (float scale)
{
    constexpr int cellWidth = 120;
    constexpr int narrowWidth = 70;
    constexpr int height = 26;
    constexpr int columns = 6;
    constexpr int rowHeight = height + 14;
    // The sheet is 6 * 128 + 8 = 776 units wide, with two rows of 40. Each control starts 7 units
    // down its row, which leaves 7 below its height of 26.
    constexpr int width = columns * (cellWidth + 8) + 8;

    return plovis::test::render (
        "dropdown-sheet-" + juce::String (juce::roundToInt (scale)) + "x",
        width,
        2 * rowHeight,
        scale,
        [&] (juce::Graphics& g)
        {
            for (int row = 0; row < 2; ++row)
            {
                const auto finish = row == 0 ? plovis::sarik::Finish::black : plovis::sarik::Finish::purple;
                plovis::test::fillFinishRow (g, finish, { 0, row * rowHeight, width, rowHeight });

                for (int column = 0; column < columns; ++column)
                {
                    GlassDropdown dropdown;
                    dropdown.setBounds (0, 0, column == 2 ? narrowWidth : cellWidth, height);
                    // The last column leaves all its hooks unset, so painting has to manage
                    // without a finish, text or icon.
                    if (column != 5)
                    {
                        dropdown.getFinish = [finish] { return finish; };
                        dropdown.getText = [column]
                        { return column == 0 ? juce::String ("Soft clip") : "10 ms"; };
                        dropdown.getIcon = [] { return plovis::icons::sliders(); };
                    }
                    if (column == 3)
                        dropdown.mouseEnter (plovis::test::mouseAt (dropdown, { 1, 1 }));
                    if (column == 4)
                        dropdown.setEnabled (false);

                    // setOrigin moves relative to the current origin. Without the saved state the
                    // offsets would add up from one control to the next.
                    const juce::Graphics::ScopedSaveState state (g);
                    g.setOrigin (8 + column * (cellWidth + 8), row * rowHeight + 7);
                    dropdown.paintEntireComponent (g, false);
                }
            }
        });
}

TEST (GlassDropdown, SheetOfStatesMatchesItsReferences)
{
    plovis::test::expectSarikSheetMatches ("dropdown-sheet", drawDropdownSheet);
}
} // namespace
