#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"
#include "ostrel/ui/OstrelEditor.h"
#include "plovis/core/StateKeys.h"
#include "plovis/ui/SkinOverride.h"
#include "plovis/ui/sarik/Finish.h"
#include "plovis/ui/widgets/ToggleChip.h"
#include "uisupport/DesktopSession.h"
#include "uisupport/ImageDifference.h"
#include "uisupport/PaintCounter.h"
#include "uisupport/UiTestSupport.h"
#include "uisupport/WindowPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>

// A host restores the plug-in's state while the editor is open (its undo, a preset of its own, a
// project reverted). The open editor must then show what an editor opened on that state shows,
// in its own window, pixel for pixel: finish, values, preset name, edited mark and A/B slot.
namespace ostrel
{
namespace
{
using plovis::sarik::Finish;

// Both windows draw the same picture through the same renderer. A stroke repainted on its own
// (Undo as the undo history empties, a knob at the end of its glide) can land a few antialiased
// pixels up to 5/255 from the same stroke painted with the whole window; a finish left stale is
// off by up to 52 over tens of thousands of pixels.
constexpr int countedDifference = 8;
// Long enough for a loaded machine to run the knobs' and chips' glides to their end.
constexpr int settleTimeoutMs = 8000;
constexpr int restoredDepthPercent = 80;
constexpr int presetIndex = 2;
constexpr float restoredUiScale = 1.25f;
// Some dozens of display refreshes.
constexpr int steadyMs = 600;

struct Restore
{
    Finish before;
    Finish restored;
};

void PrintTo (const Restore& r, std::ostream* out)
{
    const auto name = [] (Finish f) { return f == Finish::black ? "black" : "purple"; };
    *out << name (r.before) << " editor given a " << name (r.restored) << " state";
}

void setFinish (OstrelProcessor& processor, Finish finish)
{
    processor.apvts.state.setProperty (plovis::keys::sarikFinish, static_cast<int> (finish), nullptr);
}

void setParameter (OstrelProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    parameter->endChangeGesture();
}

plovis::ToggleChip* headerChip (plovis::HeaderBar& header, const juce::String& label)
{
    for (auto* child : header.getChildren())
        if (auto* chip = dynamic_cast<plovis::ToggleChip*> (child);
            chip != nullptr && chip->getLabel() == label)
            return chip;
    return nullptr;
}

struct StateRestoreWindow : testing::TestWithParam<Restore>
{
    ~StateRestoreWindow() override
    {
        close (restoredEditor, restored);
        close (referenceEditor, reference);
        plovis::getSkinOverride() = savedSkin; // the product forces its skin for good
    }

    static void close (std::unique_ptr<OstrelEditor>& editor, OstrelProcessor& processor)
    {
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    /** The editor as a window is long after it opened: managed and focused, no resize under
        way, nothing waiting to be drawn. A change that repaints too little shows only in such a
        window, where nothing else repaints it whole. */
    static bool settle (OstrelEditor& editor)
    {
        return plovis::test::waitForWindow (editor)
               && plovis::test::runMessagesUntil (
                   [&] {
                       return ! editor.liveResize && ! editor.isResizeWatchRunning()
                              && ! editor.isHostNudgePending();
                   })
               && plovis::test::flushPendingPaints (editor);
    }

    /** The processor's editor in a window at x, once the server shows it at its size. */
    static std::unique_ptr<OstrelEditor> open (OstrelProcessor& processor, int x)
    {
        std::unique_ptr<OstrelEditor> editor (dynamic_cast<OstrelEditor*> (processor.createEditor()));
        editor->setTopLeftPosition (x, 40);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        EXPECT_TRUE (plovis::test::runMessagesUntil (
            [&] { return editor->isShowing() && plovis::test::windowHasComponentSize (*editor); }));
        return editor;
    }

    /** Another instance's state: its finish, a factory preset edited to Depth 80 %, slot B active
        and another interface scale. */
    static juce::MemoryBlock otherState (Finish finish)
    {
        OstrelProcessor source;
        setFinish (source, finish);
        source.presetManager.loadPreset (presetIndex);
        source.abCompare.switchTo (1);
        setParameter (source, ParamIDs::depth, (float) restoredDepthPercent);
        source.setUiScale (restoredUiScale);

        juce::MemoryBlock chunk;
        source.getStateInformation (chunk);
        return chunk;
    }

    /** Both windows as the X server holds them, once every pending repaint has reached it; two
        pictures that cannot be compared differ by 255. */
    plovis::test::ImageDifference windowDifference()
    {
        plovis::test::flushPendingPaints (*restoredEditor);
        plovis::test::flushPendingPaints (*referenceEditor);
        restoredWindow = plovis::test::readWindowPixels (*restoredEditor);
        referenceWindow = plovis::test::readWindowPixels (*referenceEditor);
        return plovis::test::ImageDifference::between (restoredWindow, referenceWindow, countedDifference);
    }

    const plovis::SkinOverride savedSkin = plovis::getSkinOverride();
    OstrelProcessor restored;
    OstrelProcessor reference;
    std::unique_ptr<OstrelEditor> restoredEditor;
    std::unique_ptr<OstrelEditor> referenceEditor;
    juce::Image restoredWindow;
    juce::Image referenceWindow;
};

TEST_P (StateRestoreWindow, ShowsTheRestoredStateAsAnEditorOpenedOnIt)
{
    ASSERT_TRUE (plovis::test::hasDisplay());
    const auto chunk = otherState (GetParam().restored);

    // The editor opened on that state, at the size the restored editor keeps.
    reference.setStateInformation (chunk.getData(), (int) chunk.getSize());
    reference.setUiScale (1.0f);
    referenceEditor = open (reference, 900);

    setFinish (restored, GetParam().before);
    restoredEditor = open (restored, 40);
    ASSERT_TRUE (restoredEditor != nullptr && referenceEditor != nullptr);
    const auto openSize = restoredEditor->getLocalBounds();
    // Painted in the old state, so that what stays of it can show.
    ASSERT_TRUE (settle (*restoredEditor));
    auto& paints = plovis::test::PaintCounter::attach (*restoredEditor);
    ASSERT_TRUE (plovis::test::flushPendingPaints (*restoredEditor)); // attaching repaints
    paints.reset();

    const auto expectedName = reference.presetManager.getCurrentPresetName();
    ASSERT_NE (restored.presetManager.getCurrentPresetName(), expectedName);

    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());

    auto& header = restoredEditor->getHeader();
    auto& field = header.getPresetField();
    auto* a = headerChip (header, "A");
    auto* b = headerChip (header, "B");
    ASSERT_TRUE (a != nullptr && b != nullptr);
    EXPECT_TRUE (plovis::test::runMessagesUntil (
        [&] { return field.label == expectedName && field.edited && b->isOn() && ! a->isOn(); }))
        << "the header shows \"" << field.label << "\", edited " << field.edited << ", B " << b->isOn();
    EXPECT_EQ (field.getShownLabel(), referenceEditor->getHeader().getPresetField().getShownLabel());

    // The knobs and the chips glide to the restored values: the pictures are compared at rest.
    auto knobs = restoredEditor->getPlate().getKnobs();
    const auto atRest = [&]
    {
        const auto settled = [] (const plovis::Knob* k) { return k->getDisplayedValue() == k->getValue(); };
        return std::all_of (knobs.begin(), knobs.end(), settled) && settled (&restoredEditor->getOutputKnob())
               && a->getOnSmoother().isSettled() && b->getOnSmoother().isSettled();
    };
    EXPECT_TRUE (plovis::test::runMessagesUntil (atRest));
    const auto& depth = *knobs[0];
    EXPECT_FLOAT_EQ (depth.getValue(), restoredDepthPercent / 100.0f);
    EXPECT_EQ (restoredEditor->getLocalBounds(), openSize)
        << "a restored state must not resize the open editor";
    // The finish is drawn everywhere: the whole window asked to be drawn again, not only what
    // moved (a window manager's own repaints would hide the difference from the pixels).
    EXPECT_TRUE (paints.requested.containsRectangle (restoredEditor->getLocalBounds()))
        << "repaints asked for: " << paints.requested.getBounds().toString();

    plovis::test::ImageDifference difference;
    const auto same = plovis::test::runMessagesUntil (
        [&]
        {
            difference = windowDifference();
            return difference.largest <= countedDifference;
        },
        settleTimeoutMs);

    std::printf (
        "restored window against one opened on the state: %d pixels over %d, largest %d at (%d, %d)\n",
        difference.pixelsAbove,
        countedDifference,
        difference.largest,
        difference.largestAt.x,
        difference.largestAt.y);
    if (! same)
    {
        plovis::test::dump ("restore-window", restoredWindow);
        plovis::test::dump ("restore-reference", referenceWindow);
        plovis::test::dump (
            "restore-difference",
            plovis::test::ImageDifference::picture (restoredWindow, referenceWindow, countedDifference));
    }
    EXPECT_TRUE (same) << difference.pixelsAbove << " pixels differ by more than " << countedDifference
                       << ", up to " << difference.largest << "/255 at (" << difference.largestAt.x << ", "
                       << difference.largestAt.y << ") in " << difference.areaAbove.toString()
                       << "; see restore-window.png, restore-reference.png and restore-difference.png";

    // Once it shows the state, the editor is as steady as one that never saw a restore.
    plovis::test::flushPendingPaints (*restoredEditor);
    paints.reset();
    plovis::test::runMessages (steadyMs);
    EXPECT_EQ (paints.paints, 0) << "the editor went on painting after the restore: "
                                 << paints.requested.getBounds().toString();
    plovis::test::PaintCounter::detach (*restoredEditor);
}

INSTANTIATE_TEST_SUITE_P (Finishes,
                          StateRestoreWindow,
                          testing::Values (Restore { Finish::purple, Finish::black },
                                           Restore { Finish::black, Finish::purple }));
} // namespace
} // namespace ostrel
