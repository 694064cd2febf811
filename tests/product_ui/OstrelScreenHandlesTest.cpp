/*
 * Drives the two draggable frequency limits of the reduction screen and checks what reaches the
 * parameters, the gesture count and the undo history. Most tests skip the screen and call
 * BandEdges directly, passing pointer x positions and a ScreenGeometry that turns pixels into
 * hertz; the last one sends mouse events through a whole screen. Handle 1 is Low, 2 is High and 0
 * means none is held. A drag runs beginDrag, dragTo, endDrag, and the value read back comes from
 * the parameter itself.
 */
#include "OstrelScreenFixture.h"
#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/ui/BandEdges.h"
#include "plovis/ui/widgets/HelpText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace ostrel
{
namespace
{
using test::GestureCounter;

struct HandlesFixture : testing::Test
{
    HandlesFixture()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        edges = std::make_unique<BandEdges> (low, high, &processor.undoManager, [this] { ++changes; });
        edges->sendInitialUpdate();
        geometry.graph = { 22.0f, 10.0f, 680.0f, 284.0f };
        follow();
    }

    // The geometry holds its own copy of both limits, which getRuleX needs to place the rules, so
    // it goes stale when a parameter changes until this is called again.
    void follow()
    {
        geometry.lowHz = edges->getLowHz();
        geometry.highHz = edges->getHighHz();
    }

    // Notifies the host but opens no gesture, so a test that needs one must begin and end it
    // around the call.
    void set (juce::RangedAudioParameter& p, float hz) { p.setValueNotifyingHost (p.convertTo0to1 (hz)); }

    float hz (juce::RangedAudioParameter& p) const { return p.convertFrom0to1 (p.getValue()); }

    OstrelProcessor processor;
    juce::RangedAudioParameter& low = *processor.apvts.getParameter ("low");
    juce::RangedAudioParameter& high = *processor.apvts.getParameter ("high");
    // Declared after the processor and so destroyed before it: its destructor may still have to
    // end a gesture on a parameter. A pointer lets a test destroy it in the middle of a drag.
    std::unique_ptr<BandEdges> edges;
    ScreenGeometry geometry;
    int changes = 0;
};

TEST_F (HandlesFixture, ValuesFollowTheParametersAndReportEachChange)
{
    EXPECT_FLOAT_EQ (edges->getLowHz(), 20.0f);
    EXPECT_FLOAT_EQ (edges->getHighHz(), 20000.0f);

    // Compared with a count taken here, because the initial update in the constructor may already
    // have been reported.
    const auto before = changes;
    set (low, 300.0f);
    EXPECT_NEAR (edges->getLowHz(), 300.0f, 0.1f);
    EXPECT_GT (changes, before);
}

TEST_F (HandlesFixture, ADragIsOneGestureAndStartsFromTheTruePosition)
{
    GestureCounter gestures (low);

    // Low sits at 20 Hz: its rule is drawn 9 px in, but the drag starts from the graph's edge.
    edges->beginDrag (1, 500.0f, geometry);
    edges->dragTo (510.0f, false, geometry);
    edges->dragTo (520.0f, false, geometry);
    edges->endDrag();

    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    // The pointer travels 20 px, so Low lands at x 42, about 24.5 Hz. Starting from the drawn rule
    // at x 31 would give about 26.9 Hz, well outside the tolerance.
    EXPECT_NEAR (hz (low), geometry.xToFrequency (22.0f + 20.0f), 0.5f);
    EXPECT_EQ (edges->getDragHandle(), 0);
}

TEST_F (HandlesFixture, ShiftMovesAFifthOfTheDistanceFromWhereItIsHeld)
{
    set (low, 200.0f);
    follow();
    const auto start = geometry.frequencyToX (edges->getLowHz());

    edges->beginDrag (1, 300.0f, geometry);
    edges->dragTo (310.0f, false, geometry);
    edges->dragTo (360.0f, true, geometry);
    edges->endDrag();

    // The first 10 px count in full and the 50 px under shift count as 10, so 20 in all. Scaling
    // the whole 60 px would give 12 and make the handle jump back when shift goes down.
    EXPECT_NEAR (geometry.frequencyToX (hz (low)), start + 10.0f + 10.0f, 0.05f);
}

TEST_F (HandlesFixture, LowNeverPassesHighAndHighNeverPassesLow)
{
    // High goes first so that Low is below it at every step.
    set (high, 1000.0f);
    set (low, 500.0f);
    follow();

    edges->beginDrag (1, 100.0f, geometry);
    // An octave is about 68 px on this graph, so 500 px would carry Low far past High.
    edges->dragTo (600.0f, false, geometry);
    EXPECT_NEAR (hz (low), hz (high), 0.01f);
    edges->endDrag();

    follow();
    edges->beginDrag (2, 300.0f, geometry);
    edges->dragTo (-400.0f, false, geometry);
    EXPECT_NEAR (hz (high), hz (low), 0.01f);
    edges->dragTo (2000.0f, false, geometry);
    EXPECT_FLOAT_EQ (hz (high), 20000.0f); // clamped to the range
    edges->endDrag();
}

TEST_F (HandlesFixture, DoubleClickSetsTheDefaultAsOneCompleteGesture)
{
    set (high, 100.0f);
    set (low, 50.0f);
    GestureCounter gestures (low);

    edges->resetToDefault (1);

    EXPECT_FLOAT_EQ (hz (low), 20.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (HandlesFixture, AnEmptyGraphNeverWritesNaN)
{
    // With no width there is no scale from pixels to hertz, and a plain division by the width
    // would give NaN or infinity.
    geometry.graph = {};
    edges->beginDrag (1, 0.0f, geometry);
    edges->dragTo (40.0f, false, geometry);
    edges->endDrag();

    // The insets take 9 px on each side, 18 in all, more than the 12 px there are.
    geometry.graph = { 0.0f, 0.0f, 12.0f, 8.0f }; // narrower than the rules' insets
    follow();
    edges->beginDrag (2, geometry.getRuleX (2), geometry);
    edges->dragTo (geometry.getRuleX (2) - 3.0f, false, geometry);
    edges->endDrag();

    EXPECT_TRUE (std::isfinite (hz (low)));
    EXPECT_TRUE (std::isfinite (hz (high)));
    EXPECT_GE (hz (high), hz (low));
}

TEST_F (HandlesFixture, DestroyedDuringADragEndsTheGesture)
{
    GestureCounter gestures (high);
    edges->beginDrag (2, 300.0f, geometry);
    edges->dragTo (250.0f, false, geometry);
    edges.reset();

    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (HandlesFixture, EachDragIsOneUndoStep)
{
    // Undo restores what the last gesture left in the state, so the start is set as a user would.
    low.beginChangeGesture();
    set (low, 100.0f);
    low.endChangeGesture();
    // Leaves the drag as the only step to undo.
    processor.undoManager.clearUndoHistory();
    follow();

    edges->beginDrag (1, 100.0f, geometry);
    edges->dragTo (150.0f, false, geometry);
    edges->dragTo (200.0f, false, geometry);
    edges->endDrag();
    const auto moved = hz (low);
    EXPECT_GT (moved, 100.0f);

    // One undo must return to 100 Hz. A step for each move would stop at about 166 Hz, where the
    // first 50 px led.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (hz (low), 100.0f, 0.01f);
    ASSERT_TRUE (processor.undoManager.redo());
    EXPECT_NEAR (hz (low), moved, 0.01f);
}
// A drag whose release never arrived (let go outside the window, say) is dropped by the next
// press away from the handles: no gesture stays open and the next drag moves nothing.
using ScreenHandles = test::ScreenFixture;

TEST_F (ScreenHandles, APressOnNoHandleDropsAnUnreleasedDrag)
{
    GestureCounter gestures (param ("low"));
    press (bead (1));
    drag (bead (1) + juce::Point<float> (30.0f, 0.0f));
    ASSERT_EQ (screen->getDragHandle(), 1);
    // Taken after the 30 px drag, so the later check shows both that the dropped drag keeps its
    // value and that the stray one adds nothing.
    const auto moved = get ("low");

    const juce::Point<float> away { 500.0f, 250.0f }; // in the graph, far from both rules
    press (away);
    EXPECT_EQ (screen->getDragHandle(), 0);
    EXPECT_FALSE (gestures.isOpen());
    EXPECT_TRUE (plovis::getHelp (*screen).startsWith ("Suppression from the top"));

    drag (away + juce::Point<float> (40.0f, 0.0f));
    release (away + juce::Point<float> (40.0f, 0.0f));
    EXPECT_FLOAT_EQ (get ("low"), moved);
    // Still one begin: the press away from the handles closed the old gesture and opened none.
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}
} // namespace
} // namespace ostrel
