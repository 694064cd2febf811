/*
 * Drives the footer through a test editor and checks its help line, its Match readout and what the
 * Bypass, Match and Delta chips do to the processor. The chip tests build a ShellTestProduct first
 * and a ShellTestEditor on it, so the editor is destroyed before the product it refers to. Results
 * are read back from the chips, the product's flags, its bypass parameter and its undo manager.
 * Flags changed under an open editor are awaited with runMessagesUntil, as the chips pick them up
 * by polling.
 */
#include "editor/ShellTestEditor.h"
#include "uisupport/DesktopSession.h"
#include "uisupport/UiTestSupport.h"
#include "widgets/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using plovis::FooterBar;
using plovis::test::mouseAt;
using plovis::test::ShellTestEditor;
using plovis::test::ShellTestProduct;

TEST (FooterBar, HelpLineFollowsTheMouseOverTheContent)
{
    ShellTestProduct product;
    ShellTestEditor editor (product);
    auto& footer = editor.getFooter();
    EXPECT_EQ (footer.getShownText(), FooterBar::hint);

    // The order matters: the panel comes straight after a control with help, so a text that
    // lingered from Amount would fail there.
    const std::pair<juce::Component*, juce::String> path[] = {
        { &editor.gain, "Gain: level of the test signal" },
        { &editor.gain.inner, "Gain: level of the test signal" }, // a child without help: its control's
        { &editor.amount, "Amount: how much of it" },
        { &editor.panel, {} }, // nothing with help: the hint
        { &editor.getBypassChip(),
          "Bypass: effect off, no clicks. Alt-click = A/B at equal loudness (Match)" },
    };
    for (const auto& [component, help] : path)
    {
        footer.mouseMove (mouseAt (*component, { 3.0f, 3.0f }));
        EXPECT_EQ (footer.getHelpText(), help);
        EXPECT_EQ (footer.getShownText(), help.isEmpty() ? FooterBar::hint : help);
    }

    // The loop leaves the Bypass text in the line. Leaving a component must empty it, not bring an
    // earlier text back.
    footer.mouseEnter (mouseAt (editor.amount, { 1.0f, 1.0f }));
    footer.mouseExit (mouseAt (editor.amount, { 1.0f, 1.0f }));
    EXPECT_TRUE (footer.getHelpText().isEmpty());

    // An empty help silences the parent's and shows the hint.
    plovis::setHelp (editor.gain.inner, {});
    footer.mouseMove (mouseAt (editor.gain.inner, { 1.0f, 1.0f }));
    EXPECT_EQ (footer.getShownText(), FooterBar::hint);
}

TEST (FooterBar, NarrowLineShortensTheHintAndBelowNinetyPixelsDrawsNothing)
{
    juce::Component target;
    FooterBar footer (target);
    footer.setSize (820, 32);
    EXPECT_EQ (footer.getShownText(), FooterBar::hint);

    footer.setSize (300, 32);
    EXPECT_EQ (footer.getShownText(), FooterBar::shortHint);

    footer.setSize (117, 32);
    EXPECT_LT (footer.getTextArea().getWidth(), FooterBar::minimumTextWidth);
    const auto image = plovis::test::renderComponent ("footer-narrow", footer, 1.0f);
    // (2, 20) lies left of the scanned columns. The loop covers x = 14 to 102, which is 89 pixels,
    // one short of the ninety in the test's name.
    const auto background = image.getPixelAt (2, 20);
    for (int x = 14; x < 103; ++x)
        ASSERT_EQ (image.getPixelAt (x, 17), background) << x;
}

TEST (FooterBar, MatchReadoutRoundsHalvesAwayFromZeroWithoutMinusZero)
{
    // The gain is rounded to steps of 0.5: 1.26 / 0.5 = 2.52 goes to 3 steps, or +1.5, and -0.25 /
    // 0.5 = -0.5 goes away from zero to -1 step, or -0.5. A result of zero carries no sign, even
    // from -0.24, and NaN reads as 0.0.
    const std::pair<float, const char*> cases[] = {
        { 1.26f, "Match +1.5" },  { -0.24f, "Match 0.0" },
        { -0.25f, "Match -0.5" }, { 0.25f, "Match +0.5" },
        { 0.24f, "Match 0.0" },   { -0.0f, "Match 0.0" },
        { 0.75f, "Match +1.0" },  { -1.75f, "Match -2.0" },
        { 12.0f, "Match +12.0" }, { std::numeric_limits<float>::quiet_NaN(), "Match 0.0" },
    };
    for (const auto& [gain, text] : cases)
        EXPECT_EQ (FooterBar::matchLabel (true, gain), text) << gain;

    EXPECT_EQ (FooterBar::matchLabel (false, 3.0f), "Match");
}

TEST (FooterBar, MatchChipShowsTheProcessorsStateWithinThePoll)
{
    ShellTestProduct product;
    ShellTestEditor editor (product);
    auto& chip = editor.getMatchChip();

    product.match = true;
    product.matchGainDb = 1.26f;
    EXPECT_TRUE (
        plovis::test::runMessagesUntil ([&] { return chip.isOn() && chip.getLabel() == "Match +1.5"; }, 400));
    // matchGainDb still holds 1.26 here; the number must go because the flag is off.
    product.match = false;
    EXPECT_TRUE (
        plovis::test::runMessagesUntil ([&] { return ! chip.isOn() && chip.getLabel() == "Match"; }, 400));
}

TEST (FooterBar, AltClickOnBypassIsTheMatchedBypassInOneUndoStep)
{
    ShellTestProduct product;
    ShellTestEditor editor (product);
    auto& bypass = *product.getBypassParameter();
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);

    plovis::test::click (editor.getBypassChip(), { 10.0f, 10.0f }, alt);
    EXPECT_EQ (bypass.getValue(), 1.0f);
    EXPECT_TRUE (product.match.load());
    EXPECT_TRUE (editor.getBypassChip().isOn());
    EXPECT_TRUE (editor.getMatchChip().isOn());

    // Undone in one step: bypass and the Match flag together.
    ASSERT_TRUE (product.undoManager.undo());
    EXPECT_EQ (bypass.getValue(), 0.0f);
    EXPECT_FALSE (product.match.load());
    EXPECT_FALSE (product.matchedBypassActive.load());

    ASSERT_TRUE (product.undoManager.redo());
    EXPECT_EQ (bypass.getValue(), 1.0f);
    // This Alt-click starts from a state restored by redo, not set by a click, and must still
    // switch both off.
    plovis::test::click (editor.getBypassChip(), { 10.0f, 10.0f }, alt);
    EXPECT_EQ (bypass.getValue(), 0.0f);
    EXPECT_FALSE (product.match.load());
}

TEST (FooterBar, MatchByHandReleasesTheMatchedBypassAndDeltaSetsTheFlag)
{
    ShellTestProduct product;
    ShellTestEditor editor (product);
    plovis::test::click (
        editor.getBypassChip(), { 10.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::altModifier));
    ASSERT_TRUE (product.matchedBypassActive.load());

    // Match is already on from the Alt-click, so this click turns it off. It also ends the matched
    // bypass, but the bypass parameter stays at 1.
    plovis::test::click (editor.getMatchChip());
    EXPECT_FALSE (product.matchedBypassActive.load());
    EXPECT_FALSE (product.match.load());
    EXPECT_EQ (product.getBypassParameter()->getValue(), 1.0f);

    plovis::test::click (editor.getDeltaChip());
    EXPECT_TRUE (product.delta.load());
    plovis::test::click (editor.getDeltaChip());
    EXPECT_FALSE (product.delta.load());
}

TEST (FooterBar, ChipsOpenInTheProcessorsState)
{
    ShellTestProduct product;
    // Set before the editor exists, and no wait precedes the checks, so the chips must take over
    // the flags while the editor is built.
    product.delta = true;
    product.match = true;
    ShellTestEditor editor (product);
    EXPECT_TRUE (editor.getDeltaChip().isOn());
    EXPECT_TRUE (editor.getMatchChip().isOn());
    EXPECT_FALSE (editor.getBypassChip().isOn());
}
} // namespace
