/*
 * Compares the wording on the editor's controls, string for string, with a table, reading it both
 * through getHelp and through the accessible description. The fixture opens a real editor on a
 * started processor, and small finder functions fetch each control, some of them first putting it
 * into the state whose text is wanted: a mode chosen, the mouse over a handle, the browser opened.
 * The rows share one editor and run from top to bottom, so what one finder changes stays in force
 * for later rows. A second test reads the footer's hint on a freshly opened editor at two widths.
 */
#include "plovis/ui/widgets/HelpText.h"
#include "ostrel/processor/ParamIDs.h"
#include "ostrel/ui/OstrelEditor.h"
#include "plovis/ui/SkinOverride.h"
#include "plovis/ui/widgets/PresetBrowser.h"
#include "product/ProductUnderTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Every help text the product's editor carries, whole: what the footer's help line shows (the
// "plovisHelp" property) and what a screen reader reads (the accessible description).
namespace ostrel
{
namespace
{
// gtest builds a new fixture for each test, so a mode, a hover or an open browser from one test
// does not reach the other.
struct HelpTexts : testing::Test
{
    HelpTexts()
    {
        processor.start (48000.0); // the idle text carries the latency at this rate
        editor.reset (dynamic_cast<OstrelEditor*> (processor.createEditor()));
    }

    // Takes things down in the reverse of the order they depend on each other: the browser was
    // built on the editor's preset field, and the processor must hear of the editor's end while
    // the pointer is still valid. The skin override is global, so it is put back for the tests
    // that follow.
    ~HelpTexts() override
    {
        browser.reset();
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        plovis::getSkinOverride() = savedSkin;
    }

    // Looks through the header's direct children only and returns the first whose title matches
    // exactly. A title that is not there gives nullptr, which the table test reports under the
    // row's name.
    juce::Component* headerChild (const juce::String& title)
    {
        for (auto* child : editor->getHeader().getChildren())
            if (child->getTitle() == title)
                return child;
        return nullptr;
    }

    // Sets the mode the way a host would, then hands back the dropdown. The parameter takes values
    // from 0 to 1, so the index is converted first. The caller reads the text straight away, so
    // the dropdown has to follow the change without waiting for a message loop.
    juce::Component* modeShowing (int index)
    {
        auto& mode = *processor.apvts.getParameter (ParamIDs::mode);
        mode.setValueNotifyingHost (mode.convertTo0to1 ((float) index));
        return &editor->getPlate().getModeDropdown();
    }

    /** The screen with the mouse over a handle's bead (0: over nothing but the screen). */
    juce::Component* screenHovering (int handle)
    {
        auto& screen = editor->getScreen();
        // Handles 1 and 2 are aimed at exactly, at the x of their rule and the height of the
        // beads. For 0 the point is 100 pixels to the right of rule 1 at the same height, away
        // from the Low bead; getRuleX is not asked for a handle 0.
        const juce::Point<float> at { screen.getRuleX (handle == 0 ? 1 : handle)
                                          + (handle == 0 ? 100.0f : 0.0f),
                                      screen.getGeometry().getBeadY() };
        // A hand-made hover: no buttons or modifiers, no clicks and no drag, with the position
        // given relative to the screen component. It calls the handler directly, so the real mouse
        // pointer plays no part.
        screen.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                                            at,
                                            juce::ModifierKeys(),
                                            juce::MouseInputSource::defaultPressure,
                                            0.0f,
                                            0.0f,
                                            0.0f,
                                            0.0f,
                                            &screen,
                                            &screen,
                                            juce::Time::getCurrentTime(),
                                            at,
                                            juce::Time::getCurrentTime(),
                                            0,
                                            false));
        screen.updateCurve (1.0); // the first refresh brings the latency into the idle text
        return &screen;
    }

    // Built on first use and then kept, so the browser row and the rows for its keys all look at
    // the same panel.
    plovis::PresetBrowser& openBrowser()
    {
        if (browser == nullptr)
            browser = std::make_unique<plovis::PresetBrowser> (processor.presetManager,
                                                               editor->getHeader().getPresetField());
        return *browser;
    }

    // Declared first so that it copies the override before the processor and the editor exist and
    // can change it.
    const plovis::SkinOverride savedSkin = plovis::getSkinOverride();
    test::ProductUnderTest processor;
    std::unique_ptr<OstrelEditor> editor;
    std::unique_ptr<plovis::PresetBrowser> browser;
};

TEST_F (HelpTexts, EveryControlCarriesItsWholeText)
{
    struct Row
    {
        const char* what;
        // A function rather than a pointer, because some controls must be created or put into a
        // state just before their text is read. Filling the table does none of that; the loop
        // does, row by row.
        std::function<juce::Component*()> find;
        juce::String text;
    };
    auto& plate = editor->getPlate();
    // The index is the knob's place in the plate's list, so the rows also pin that order: 0 is
    // Depth, 4 is Release, 6 is Mix. Output is fetched from the editor instead.
    const auto knob = [&plate] (size_t i)
    { return [&plate, i] { return (juce::Component*) plate.getKnobs()[i]; }; };
    const auto header = [this] (const char* title) { return [this, title] { return headerChild (title); }; };
    // Shared by the A and B chips, which carry one text between them; the save text below likewise
    // serves both the header's key and the browser's.
    const auto chips = "A/B: switch between two settings to compare them";
    const auto save = "Save: store the current settings as a user preset";
    // Starts with a space because it is appended to the sentence of the Low or High handle.
    const juce::String handleHint { " Drag the bead or the rule, Shift = fine, double-click = default" };

    // Order matters where a finder changes something. Mid / Side comes after Stereo and stays
    // selected for the rows below it, and the plain screen comes after both handles, so it also
    // shows that moving off a bead brings the idle text back.
    const Row rows[] = {
        // Header
        { "preset field",
          [this] { return &editor->getHeader().getPresetField(); },
          "Presets: click to browse and search; * = edited (Revert in the panel)" },
        { "previous", header ("Previous preset"), "Previous preset" },
        { "next", header ("Next preset"), "Next preset" },
        { "save", header ("Save"), save },
        { "undo", header ("Undo"), "Undo" },
        { "redo", header ("Redo"), "Redo" },
        { "A", header ("A"), chips },
        { "B", header ("B"), chips },
        { "copy", header ("Copy A to B (or B to A)"), "Copy A to B (or B to A)" },
        { "settings", header ("Settings"), "Settings: interface size, skin and default preset" },
        // Footer chips
        { "bypass",
          [this] { return &editor->getBypassChip(); },
          "Bypass: effect off, no clicks. Alt-click = A/B at equal loudness (Match)" },
        { "delta",
          [this] { return &editor->getDeltaChip(); },
          "Delta: listen to what the effect adds or removes (wet minus dry)" },
        { "match",
          [this] { return &editor->getMatchChip(); },
          "Match: level the effect to the input's loudness for a fair bypass A/B" },
        // Preset browser
        { "browser",
          [this] { return &openBrowser(); },
          "Presets: type to filter, Up/Down + Enter, click loads, star = favourite" },
        { "Default key",
          [this] { return &openBrowser().getDefaultKey(); },
          "Default: your starting point (Init until you set one)" },
        { "Init key",
          [this] { return &openBrowser().getInitKey(); },
          "Init: every parameter at its factory value" },
        { "Revert key",
          [this] { return &openBrowser().getRevertKey(); },
          "Revert: discard edits and reload the loaded preset" },
        { "Save key", [this] { return &openBrowser().getSaveKey(); }, save },
        { "More key",
          [this] { return &openBrowser().getMoreKey(); },
          "More: favourite, rename, delete, default, presets folder" },
        // Plate and output
        { "mode stereo",
          [this] { return modeShowing (0); },
          "Mode Stereo: left and right are analysed and reduced (see Link)" },
        { "mode mid / side",
          [this] { return modeShowing (1); },
          "Mode Mid / Side: centre and sides are analysed and reduced separately" },
        { "external sidechain",
          [&plate] { return &plate.getExternalScSwitch(); },
          "Ext SC: find the resonances in the external sidechain (send a track to inputs 3/4)" },
        { "depth",
          knob (0),
          "Depth: how much and how small a resonance is turned down. 0 = off. A strong "
          "resonance (30 dB over its surroundings) goes down about 14 dB at 100%; a mild one "
          "(10 dB over) only about 1 dB" },
        { "selectivity", knob (1), "Selectivity: low = broad humps count, high = only narrow peaks" },
        { "sharpness", knob (2), "Sharpness: low = wide, soft dips, high = narrow notches" },
        { "attack",
          knob (3),
          "Attack: how fast a new resonance is turned down. The fastest reaction is about 70 ms "
          "(the analysis), so settings under ~10 ms act the same" },
        { "release",
          knob (4),
          "Release: how fast the reduction recovers. All the way down = Auto release: the "
          "reduction lets go in about 0.4 s after a brief resonance and takes over a second "
          "while it stays busy" },
        { "link", knob (5), "Link: 100% = both channels get the same reduction, 0% = independent" },
        { "mix", knob (6), "Mix: blend of the processed and the original signal (latency aligned)" },
        { "output",
          [this] { return &editor->getOutputKnob(); },
          "Output: level after the suppressor and the mix (0 dB = as before)" },
        // Reduction screen
        { "screen over Low",
          [this] { return screenHovering (1); },
          "Low: the work fades in from 1/4 octave below to 1/4 above." + handleHint },
        { "screen over High",
          [this] { return screenHovering (2); },
          "High: the work fades out from 1/4 octave below to 1/4 above." + handleHint },
        { "screen",
          [this] { return screenHovering (0); },
          "Suppression from the top. Hover: peaks and reduction  (latency 64 ms, FFT 2048)" },
    };

    for (const auto& row : rows)
    {
        const auto* component = row.find();
        // Stops the test here, since the checks below dereference the pointer. Those only record a
        // failure, so one run lists each wrong text.
        ASSERT_NE (component, nullptr) << row.what;
        EXPECT_EQ (plovis::getHelp (*component), row.text) << row.what;
        EXPECT_EQ (component->getDescription(), row.text) << row.what;
    }
}

// Nothing has been hovered in this fixture, so the footer falls back to its general hint about the
// knobs. The hint has a long and a short wording, chosen by the room left.
TEST_F (HelpTexts, TheHelpLineHintsAtTheKnobsOverNothingWithHelp)
{
    auto& footer = editor->getFooter();
    EXPECT_EQ (footer.getShownText(),
               "Knobs: drag, Shift = fine, double-click = type value, Ctrl-click = reset");
    // Only the width changes. JUCE lays a component out inside setSize, so the new wording can be
    // read on the next line.
    footer.setSize (560, footer.getHeight()); // the long hint no longer fits beside the chips
    EXPECT_EQ (footer.getShownText(), "Shift = fine, double-click = type, Ctrl-click = reset");
}
} // namespace
} // namespace ostrel
