/*
 * Drives ToggleChip through synthetic clicks, keys and frame times and checks the state it
 * reports, the parameter it writes and the pixels it draws. A chip bound to a parameter takes its
 * state from it and writes back with gestures and undo steps; a chip given null pointers keeps its
 * own state. Lamp and hover only get new targets from events, and refresh() with a time stamp
 * moves them, so tests read targets at once but need frames before current values change. The skin
 * is shared by the whole process, so tests that change it put studio back at the end.
 */
#include "plovis/ui/widgets/ToggleChip.h"
#include "ControlsTestSupport.h"
#include "plovis/ui/Icons.h"
#include "plovis/ui/Palette.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using plovis::test::click;
using plovis::test::ControlsTestProduct;
using plovis::test::GestureCounter;
using plovis::test::mouseAt;

void useSkin (plovis::Skin skin)
{
    plovis::Accent accent { juce::Colour { 0xff3cb4ff }, juce::Colour { 0xff7a5cff }, {}, {} };
    plovis::applySkin (skin, accent);
}

// The gesture counter and the chip both refer to the product's flag, so product must stay the
// first member: it is built before them and destroyed after them.
class BoundChip : public ::testing::Test
{
protected:
    ControlsTestProduct product;
    GestureCounter gestures { product.flag() };
    plovis::ToggleChip chip { "Bypass", &product.flag(), &product.undoManager };

    // With a width of 80 the chip covers x from 0 to 79, which the test that releases at x = 80
    // depends on.
    void SetUp() override { chip.setBounds (0, 0, 80, 28); }

    bool flag() { return product.flag().getValue() >= 0.5f; }
};

TEST_F (BoundChip, EachClickIsOneGestureAndOneUndoStep)
{
    std::vector<bool> reported;
    chip.onToggle = [&] (bool on) { reported.push_back (on); };

    click (chip);
    EXPECT_TRUE (flag());
    EXPECT_TRUE (chip.isOn());
    click (chip);
    EXPECT_FALSE (flag());

    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
    EXPECT_EQ (product.undoSteps(), 2);
    EXPECT_EQ (reported, (std::vector<bool> { true, false }));

    // One undo takes back just the second click, so the flag goes from off to on, not to its state
    // before both clicks.
    product.undoManager.undo();
    EXPECT_TRUE (flag());
    EXPECT_TRUE (chip.isOn()); // follows the parameter back
}

TEST_F (BoundChip, HostChangesMoveTheLampWithoutAGestureOrACallback)
{
    int toggles = 0;
    chip.onToggle = [&] (bool) { ++toggles; };
    // The value is set straight on the parameter, as a host would. The logical state changes at
    // once, but no refresh() runs here, so the lamp has its new target and has not moved.
    product.flag().setValueNotifyingHost (1.0f);
    EXPECT_TRUE (chip.isOn());
    EXPECT_EQ (chip.getOnSmoother().target, 1.0f);
    EXPECT_EQ (chip.getOnSmoother().current, 0.0f); // glides in
    EXPECT_EQ (toggles, 0);
    EXPECT_EQ (gestures.begins, 0);
}

TEST_F (BoundChip, AltClickCallsOnlyItsOwnAction)
{
    int altClicks = 0;
    chip.onAltClick = [&] { ++altClicks; };
    // With a handler set, the alt-click replaces the toggle: the flag and its gestures stay
    // untouched.
    click (chip, { 10, 10 }, juce::ModifierKeys::altModifier);
    EXPECT_EQ (altClicks, 1);
    EXPECT_FALSE (flag());
    EXPECT_EQ (gestures.begins, 0);

    // Without a handler the same alt-click falls through to the ordinary toggle, so the modifier
    // is not simply swallowed.
    chip.onAltClick = nullptr;
    click (chip, { 10, 10 }, juce::ModifierKeys::altModifier);
    EXPECT_TRUE (flag());
}

TEST_F (BoundChip, DisabledOrAbandonedPressesConsumeNothing)
{
    chip.mouseDown (mouseAt (chip, { 10, 10 }));
    // The press alone has not begun a gesture; the release decides. Ending it outside therefore
    // leaves nothing to close or undo.
    chip.mouseUp (mouseAt (chip, { 80, 10 })); // released just outside
    chip.setEnabled (false);
    click (chip);
    // A false result means the key was not consumed and can travel on to another component.
    EXPECT_FALSE (plovis::test::press (chip, juce::KeyPress::returnKey));
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (product.undoSteps(), 0);

    chip.setEnabled (true);
    // An enabled chip takes return but still leaves the space key to others.
    EXPECT_FALSE (plovis::test::press (chip, juce::KeyPress::spaceKey));
    EXPECT_TRUE (plovis::test::press (chip, juce::KeyPress::returnKey));
    EXPECT_TRUE (flag());
    // The count covers the whole test, so this one gesture also proves that the earlier presses
    // began none.
    EXPECT_EQ (gestures.begins, 1);
}

TEST_F (BoundChip, DestroyedDuringAPressLeavesNoGestureOpen)
{
    {
        // This second chip is bound to the same flag as the fixture's chip and dies between mouse
        // down and mouse up.
        auto doomed = std::make_unique<plovis::ToggleChip> ("Delta", &product.flag(), &product.undoManager);
        doomed->setBounds (0, 0, 60, 28);
        doomed->mouseDown (mouseAt (*doomed, { 5, 5 }));
    }
    EXPECT_FALSE (gestures.isOpen());
    EXPECT_EQ (gestures.begins, 0);
    // Notifies the listeners that remain. A listener left by the destroyed chip would be called on
    // freed memory here, while the fixture's chip must still follow.
    product.flag().setValueNotifyingHost (1.0f); // no dangling listener left behind
    EXPECT_TRUE (chip.isOn());
}

TEST (ToggleChip, ShowsOnFromHalfAndStartsLitWithoutAGlide)
{
    ControlsTestProduct product;
    // Set before the chip exists, so the lamp starts at 1 instead of gliding up from 0. The value
    // 0.5 itself counts as on and 0.49 as off.
    product.amount().setValueNotifyingHost (0.5f);
    plovis::ToggleChip chip ("Match", &product.amount(), nullptr);
    EXPECT_TRUE (chip.isOn());
    EXPECT_EQ (chip.getOnSmoother().current, 1.0f);

    product.amount().setValueNotifyingHost (0.49f);
    EXPECT_FALSE (chip.isOn());
}

TEST (ToggleChip, UnboundChipHoldsItsOwnState)
{
    plovis::ToggleChip chip ("A", nullptr, nullptr);
    chip.setBounds (0, 0, 40, 28);
    std::vector<bool> reported;
    chip.onToggle = [&] (bool on) { reported.push_back (on); };

    click (chip);
    EXPECT_TRUE (chip.isOn());
    // A direct toggle() reports through onToggle just as a click does, unlike setOn() below.
    chip.toggle();
    EXPECT_FALSE (chip.isOn());
    EXPECT_EQ (reported, (std::vector<bool> { true, false }));

    // Set from outside: no callback.
    chip.setOn (true);
    EXPECT_TRUE (chip.isOn());
    EXPECT_EQ (reported.size(), 2u);
}

TEST (ToggleChip, GlidesInAndThenStopsAskingForRepaints)
{
    plovis::ToggleChip chip ("Delta", nullptr, nullptr);
    chip.toggle();

    // Nothing has ever run: the first frame is a 1/60 s step of the 70 ms glide.
    double t = 10.0;
    EXPECT_TRUE (chip.refresh (t));
    // One frame is 16.67 ms, so the lamp covers 1 - exp(-16.67 / 70), about 0.21 of the way.
    EXPECT_NEAR (chip.getOnSmoother().current, 1.0f - std::exp (-1000.0f / 60.0f / 70.0f), 1e-5f);

    // The glide keeps its length; its tail, moving by less than a colour step a frame, asks for
    // fewer repaints than frames, and the landing is drawn.
    int repaints = 1, frames = 1;
    bool landingDrawn = false;
    // The cap of 600 frames, ten seconds, turns a glide that never settles into a failed check
    // instead of an endless loop.
    while (! chip.getOnSmoother().isSettled() && frames < 600)
    {
        landingDrawn = chip.refresh (t += 1.0 / 60.0);
        repaints += landingDrawn ? 1 : 0;
        ++frames;
    }
    EXPECT_EQ (chip.getOnSmoother().current, 1.0f);
    // After 650 ms the distance left is exp(-650 / 70), about 0.0001, and the lamp snaps to its
    // target. The tolerance accepts 38 to 40 frames.
    EXPECT_NEAR (frames / 60.0, 0.65, 0.02);
    EXPECT_LT (repaints, frames);
    // Holds the result of the last refresh, the one that settled the glide. Skipping that repaint
    // would leave the lamp drawn slightly short of full.
    EXPECT_TRUE (landingDrawn);

    // Settled: idle frames, repeated time stamps and a clock running backwards all stay quiet.
    int idleRepaints = 0;
    for (int frame = 0; frame < 120; ++frame)
        idleRepaints += chip.refresh (t += 1.0 / 60.0) ? 1 : 0;
    // The last stamp follows a step back of one second, so it also checks the jump forward again.
    for (const auto stamp : { t, t, t - 1.0, t })
        idleRepaints += chip.refresh (stamp) ? 1 : 0;
    EXPECT_EQ (idleRepaints, 0);

    // A zero step while a glide is under way moves nothing and asks for nothing.
    chip.mouseEnter (mouseAt (chip, { 1, 1 }));
    // t is the last stamp the chip has seen, so no time passes although the hover glide now has a
    // new target.
    EXPECT_FALSE (chip.refresh (t));
    EXPECT_TRUE (chip.refresh (t + 0.05));
}

TEST (ToggleChip, HoverFollowsEnablement)
{
    plovis::ToggleChip chip ("Delta", nullptr, nullptr);
    chip.mouseEnter (mouseAt (chip, { 1, 1 }));
    EXPECT_EQ (chip.getHoverSmoother().target, 1.0f);
    // Disabling while the mouse is still over the chip must drop the hover, as no mouse exit is
    // sent here. Entering again while disabled must not raise it.
    chip.setEnabled (false);
    EXPECT_EQ (chip.getHoverSmoother().target, 0.0f);
    chip.mouseEnter (mouseAt (chip, { 1, 1 }));
    EXPECT_EQ (chip.getHoverSmoother().target, 0.0f);
}

TEST (ToggleChip, ScreenReadersSeeACheckableToggle)
{
    plovis::ToggleChip chip ("Delta", nullptr, nullptr);
    const auto handler = chip.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_EQ (chip.getTitle(), "Delta");
    EXPECT_TRUE (handler->getCurrentState().isCheckable());
    EXPECT_FALSE (handler->getCurrentState().isChecked());
    // The press action goes through the chip itself, and the same handler then reports the new
    // state, so it reads the state live and does not keep a copy from its creation.
    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_TRUE (chip.isOn());
    EXPECT_TRUE (handler->getCurrentState().isChecked());
}

// Compares a labelled key with an unlabelled one of the same size: equal pixels mean that no part
// of the label was drawn.
TEST (ToggleChip, AnInstrumentKeyOf33PixelsOrLessHasNoRoomForItsLabel)
{
    useSkin (plovis::Skin::instrument);
    const auto draw = [] (const juce::String& label, int width)
    {
        plovis::ToggleChip chip (label, nullptr, nullptr);
        chip.setBounds (0, 0, width, 28);
        return plovis::test::renderComponent ("chip-label-room", chip, 2.0f);
    };
    // Loops over the size of the first image only, so both images must have the same size, as they
    // do when drawn at one width and scale.
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE (same (draw ("A", 33), draw ({}, 33)));
    EXPECT_FALSE (same (draw ("A", 40), draw ({}, 40))); // the header's A and B keep 7 px
    useSkin (plovis::Skin::studio);
}

// Off, hovered, on, on with a warning, with an icon, narrow (33 px: no room for text) and
// disabled, in every skin, each state settled.
juce::Image drawChipSheet (float scale)
{
    constexpr int chipWidth = 84;
    constexpr int chipHeight = 28;
    constexpr int columns = 7;
    // A cell is 84 + 8 = 92 px wide, so seven columns and the closing margin make 652 px, and
    // three rows of 40 px make 120.
    constexpr int cell = chipWidth + 8;
    constexpr int rowHeight = chipHeight + 12;
    constexpr int width = columns * cell + 8;
    const plovis::Skin skins[] = { plovis::Skin::instrument, plovis::Skin::studio, plovis::Skin::sarik };

    return plovis::test::render ("chip-sheet-" + juce::String (juce::roundToInt (scale)) + "x",
                                 width,
                                 3 * rowHeight,
                                 scale,
                                 [&] (juce::Graphics& g)
                                 {
                                     for (int row = 0; row < 3; ++row)
                                     {
                                         // Must come before the background is filled and the chips
                                         // are painted, since both take their colours from the
                                         // skin in force at that moment.
                                         useSkin (skins[row]);
                                         g.setColour (plovis::getPalette().window);
                                         g.fillRect (0, row * rowHeight, width, rowHeight);

                                         for (int column = 0; column < columns; ++column)
                                         {
                                             // A new chip for each cell keeps a warning, icon or
                                             // hover from leaking into the next state.
                                             plovis::ToggleChip chip ("Bypass", nullptr, nullptr);
                                             chip.setBounds (0, 0, column == 5 ? 33 : chipWidth, chipHeight);
                                             if (column == 1)
                                                 chip.mouseEnter (mouseAt (chip, { 1, 1 }));
                                             if (column == 2 || column == 3 || column == 4)
                                                 chip.setOn (true);
                                             if (column == 3)
                                                 chip.setWarning (true);
                                             if (column == 4)
                                                 chip.setIcon (plovis::icons::power());
                                             if (column == 6)
                                                 chip.setEnabled (false);
                                             // Runs about two seconds of frames before painting,
                                             // well past the 0.65 s the lamp needs, so the sheet
                                             // does not catch a glide halfway.
                                             for (double t = 1.0; t < 3.0; t += 0.05)
                                                 chip.refresh (t);

                                             // Restores the origin after each chip; without it the
                                             // offsets would add up from cell to cell.
                                             const juce::Graphics::ScopedSaveState state (g);
                                             g.setOrigin (8 + column * cell, row * rowHeight + 6);
                                             chip.paintEntireComponent (g, false);
                                         }
                                     }
                                 });
}

TEST (ToggleChip, SheetOfStatesMatchesItsReferences)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        // drawChipSheet() builds the same name for its render, so a change to the pattern has to
        // be made in both places.
        const auto name = "chip-sheet-" + juce::String (juce::roundToInt (scale)) + "x";
        EXPECT_TRUE (plovis::test::matchesReference (name, drawChipSheet (scale)));
    }
    // The sheet ends on its last skin, which would otherwise stay in force for later tests.
    useSkin (plovis::Skin::studio);
}
} // namespace
