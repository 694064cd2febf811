/*
 * Checks that the header and the product stay in step, in both directions: clicks on the header's
 * controls must change the product, and changes made on the product must show in the header once
 * messages have run. Controls are looked up by their accessible title, so the titles are part of
 * what the tests rely on. The preset field is also tested alone, by setting its label and edited
 * mark and reading back the text it shows and where that starts.
 */
#include "editor/ShellTestEditor.h"
#include "uisupport/DesktopSession.h"
#include "widgets/ControlsTestSupport.h"

#include "plovis/ui/Fonts.h"
#include "plovis/ui/TextMeasure.h"
#include "plovis/ui/editor/ProductNames.h"
#include "plovis/ui/widgets/IconButton.h"

#include <gtest/gtest.h>

namespace
{
using plovis::IconButton;
using plovis::ToggleChip;
using plovis::test::ShellTestEditor;
using plovis::test::ShellTestProduct;

// A missing title and a child of another type both give null here, and the throw ends the test
// before a null is dereferenced. The control belongs to the editor, so the reference is good only
// while that lives.
template <typename Control>
Control& find (ShellTestEditor& editor, const juce::String& title)
{
    auto* control = dynamic_cast<Control*> (editor.findHeaderChild (title));
    if (control == nullptr)
        throw std::runtime_error (("no header control " + title).toStdString());
    return *control;
}

// Wraps the change in a gesture, as a drag of a control does. The value is normalised to 0..1, not
// in the parameter's own units.
void changeWithGesture (juce::RangedAudioParameter& p, float value)
{
    p.beginChangeGesture();
    p.setValueNotifyingHost (value);
    p.endChangeGesture();
}

TEST (HeaderBar, ButtonsCarryTheirAccessibleTitles)
{
    ShellTestProduct product;
    ShellTestEditor editor (product);
    for (auto* title :
         { "Previous preset", "Next preset", "Save", "Undo", "Redo", "Copy A to B (or B to A)", "Settings" })
        EXPECT_NE (dynamic_cast<IconButton*> (editor.findHeaderChild (title)), nullptr) << title;
    for (auto* title : { "A", "B" })
        EXPECT_NE (dynamic_cast<ToggleChip*> (editor.findHeaderChild (title)), nullptr) << title;
}

TEST (HeaderBar, UndoAndRedoFollowTheUndoManager)
{
    ShellTestProduct product;
    ShellTestEditor editor (product);
    auto& undo = find<IconButton> (editor, "Undo");
    auto& redo = find<IconButton> (editor, "Redo");
    auto& gain = *product.apvts.getParameter ("gain");
    EXPECT_FALSE (undo.clickable);
    EXPECT_FALSE (redo.clickable);

    plovis::test::click (undo); // nothing to undo: nothing happens
    changeWithGesture (gain, 0.8f);
    EXPECT_TRUE (plovis::test::runMessagesUntil ([&] { return undo.clickable; }, 1000));
    EXPECT_FALSE (redo.clickable);

    // The click restores the value at once: gain is back at 0.5, its normalised value before the
    // change, with no wait. The buttons' own state may follow later, hence the wait after it.
    plovis::test::click (undo);
    EXPECT_NEAR (gain.getValue(), 0.5f, 1.0e-6f);
    EXPECT_TRUE (plovis::test::runMessagesUntil ([&] { return redo.clickable && ! undo.clickable; }, 1000));

    plovis::test::click (redo);
    EXPECT_NEAR (gain.getValue(), 0.8f, 1.0e-6f);
}

TEST (HeaderBar, ABChipsFollowTheComparison)
{
    ShellTestProduct product;
    ShellTestEditor editor (product);
    auto& a = find<ToggleChip> (editor, "A");
    auto& b = find<ToggleChip> (editor, "B");
    EXPECT_TRUE (a.isOn());
    EXPECT_FALSE (b.isOn());

    // Slots count from 0, so 1 is B. The switch bypasses the header, and the chips catch up while
    // messages run.
    product.abCompare.switchTo (1);
    EXPECT_TRUE (plovis::test::runMessagesUntil ([&] { return b.isOn() && ! a.isOn(); }, 1000));

    plovis::test::click (a);
    EXPECT_EQ (product.abCompare.getActiveSlot(), 0);
    EXPECT_TRUE (a.isOn());

    // A click on the chip that is on switches to its own slot again and leaves it on.
    plovis::test::click (a);
    EXPECT_EQ (product.abCompare.getActiveSlot(), 0);
    EXPECT_TRUE (a.isOn());
    EXPECT_FALSE (b.isOn());
}

TEST (HeaderBar, EditedMarkAppearsWithinThePoll)
{
    ShellTestProduct product;
    ShellTestEditor editor (product);
    auto& field = editor.getHeader().getPresetField();
    ASSERT_FALSE (field.edited);

    // No change message: only the 4 Hz poll can see it.
    product.apvts.getParameter ("amount")->setValueNotifyingHost (0.9f);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // A 4 Hz poll comes round every 250 ms, so the limit of 400 ms leaves 150 ms to spare. The
    // wait itself runs to 1000 ms, so that a late mark is told apart from one that never came.
    ASSERT_TRUE (plovis::test::runMessagesUntil ([&] { return field.edited; }, 1000));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 400.0);
}

TEST (HeaderBar, LongNamesEndInDotsAndStayCentred)
{
    ShellTestProduct product;
    ShellTestEditor editor (product);
    auto& field = editor.getHeader().getPresetField();

    // The run of spaces gives the cut a place to land between words; any left at the end must be
    // trimmed before the dots are added.
    field.label = "A very long preset name that cannot fit     into the field at all";
    field.edited = false;
    const auto plain = field.getShownLabel();
    const auto plainX = field.getLabelX();
    EXPECT_TRUE (plain.endsWith ("...")) << plain;
    EXPECT_FALSE (plain.dropLastCharacters (3).endsWithChar (' ')) << plain;

    field.edited = true;
    const auto marked = field.getShownLabel();
    EXPECT_TRUE (marked.endsWith ("..."));
    EXPECT_LE (marked.length(), plain.length());
    // Its centre stays where the field's centre is: the mark's room is kept on both sides.
    const auto centre = [&] (const juce::String& text)
    { return field.getLabelX() + plovis::measureTextWidth (plovis::skinTextFont (14.0f, 1), text) / 2.0f; };
    // The lambda reads getLabelX() when it is called, so it must run while the edited mark is on.
    // plainX was taken earlier, while the mark was off.
    EXPECT_NEAR (centre (marked),
                 plainX + plovis::measureTextWidth (plovis::skinTextFont (14.0f, 1), plain) / 2.0f,
                 0.5f);

    field.label = "Short";
    field.edited = false;
    // A short name leaves room for the mark, so turning it on must not shift the text.
    const auto x = field.getLabelX();
    field.edited = true;
    EXPECT_EQ (field.getShownLabel(), "Short");
    EXPECT_FLOAT_EQ (field.getLabelX(), x);

    field.label = "X";
    field.setSize (30, 34);
    EXPECT_TRUE (field.getShownLabel().startsWith ("X"));
}

// The preset field, Save and Settings open windows (browser, prompt, menu), which need an X
// display: the gui suite clicks those.
TEST (HeaderBar, ButtonsThatOpenNoWindowDoNotCrash)
{
    ShellTestProduct product;
    ShellTestEditor editor (product);
    plovis::test::click (find<IconButton> (editor, "Copy A to B (or B to A)"));
    plovis::test::click (find<IconButton> (editor, "Next preset"));
    plovis::test::click (find<IconButton> (editor, "Previous preset"));
    // Lets anything the clicks posted run while the editor and product still exist.
    plovis::test::runMessages (20);
}

TEST (HeaderBar, LongProductNames)
{
    // The lookup is case-sensitive, and a name it does not know comes back unchanged.
    EXPECT_EQ (plovis::getLongProductName ("Ostrel"), "Zararivev Udoveduvad");
    EXPECT_EQ (plovis::getLongProductName ("ostrel"), "ostrel");
    EXPECT_EQ (plovis::getLongProductName ("Unknown"), "Unknown");
}
} // namespace
