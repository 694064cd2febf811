#include "OstrelScreenFixture.h"

#include "ostrel/processor/ParamIDs.h"
#include "plovis/ui/widgets/HelpText.h"
#include "uisupport/PaintCounter.h"
#include "widgets/PixelDifference.h"

#include <cmath>
#include <functional>

namespace ostrel::test
{
namespace
{
const juce::String minus = juce::String::charToString ((juce::juce_wchar) 0x2212);

TEST_F (ScreenFixture, FollowsTheParametersAndTheAnalysersAxes)
{
    EXPECT_FLOAT_EQ (screen->getLowHz(), 20.0f);
    EXPECT_FLOAT_EQ (screen->getHighHz(), 20000.0f);
    set (ParamIDs::low, 250.0f);
    EXPECT_NEAR (screen->getLowHz(), 250.0f, 0.1f);

    auto& analyzer = screen->getAnalyzer();
    EXPECT_EQ (analyzer.getBounds(), juce::Rectangle<int> (22, 10, 680, 284));
    EXPECT_FLOAT_EQ (analyzer.getMinHz(), 20.0f);
    EXPECT_FLOAT_EQ (analyzer.getMaxHz(), 20000.0f);
    EXPECT_FLOAT_EQ (analyzer.getBottomDb(), -69.4f);
    EXPECT_FLOAT_EQ (analyzer.getTopDb(), 11.7f);
    bool self = true, children = true;
    analyzer.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_TRUE (screen->isOpaque());
}

TEST_F (ScreenFixture, HelpCarriesTheLatencyFromTheFirstRefresh)
{
    EXPECT_EQ (screen->getHelpText(), "Suppression from the top. Hover: peaks and reduction");

    screen->updateCurve (clock);
    EXPECT_EQ (screen->getLatencyText(), "latency 64 ms, FFT 2048");
    EXPECT_EQ (screen->getHelpText(),
               "Suppression from the top. Hover: peaks and reduction  (latency 64 ms, FFT 2048)");
    EXPECT_EQ (plovis::getHelp (*screen), screen->getHelpText()); // what the footer shows

    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    refreshFor (0.6);
    EXPECT_EQ (screen->getLatencyText(), "latency 70 ms, FFT 2048");
}

TEST (OstrelScreenUnprepared, ShowsThePlainHelpWithoutASampleRate)
{
    OstrelProcessor processor;
    OstrelScreen screen (processor);
    screen.updateCurve (1.0);
    EXPECT_TRUE (screen.getLatencyText().isEmpty());
    EXPECT_EQ (screen.getHelpText(), "Suppression from the top. Hover: peaks and reduction");
}

TEST_F (ScreenFixture, CurveShowsTheBlendDropAndFallsToZeroWhileBypassed)
{
    set (ParamIDs::mix, 50.0f);
    setEngine (6.0f); // the engine's value is the full 12 dB times the mix
    refreshFor (2.0);
    EXPECT_NEAR (screen->getCurve()[200], 4.07f, 0.01f);

    set (ParamIDs::mix, 100.0f);
    refreshFor (2.0);
    EXPECT_FLOAT_EQ (screen->getCurve()[200], 6.0f);

    processor.getBypassParameter()->setValueNotifyingHost (1.0f);
    screen->updateCurve (clock += frame);
    EXPECT_NEAR (screen->getCurve()[200], 6.0f * 0.7f, 1.0e-3f); // falls at 30 % per frame
    refreshFor (2.0);
    EXPECT_EQ (screen->getCurve()[200], 0.0f);
}

TEST_F (ScreenFixture, PeakLabelNamesTheStrongestReductionOfTheLastMoment)
{
    setEngine (0.0f);
    refreshFor (0.5);
    EXPECT_TRUE (screen->getPeakLabel().isEmpty());

    processor.reducer.displayReductionDb[306].store (6.3f); // centred at 1250 Hz
    refreshFor (1.0);
    EXPECT_EQ (screen->getPeakLabel(), minus + "6.3 dB  1.25 kHz");

    // A peak below half a dB leaves no label; the held one goes within 1.5 s and one evaluation.
    processor.reducer.displayReductionDb[306].store (0.4f);
    refreshFor (1.0);
    EXPECT_FALSE (screen->getPeakLabel().isEmpty());
    refreshFor (0.8);
    EXPECT_TRUE (screen->getPeakLabel().isEmpty());
}

TEST_F (ScreenFixture, CurveKeepsMovingWhateverElsePaints)
{
    // A paint redraws only its clip: a knob or the strip repainting a corner, or the analyser
    // repainting a span of its trace inside the curve band, every frame, redraws nothing else of
    // the curve, so the curve must go on asking for its own repaints.
    juce::Image image (juce::Image::ARGB, 820, 476, true);
    const juce::Rectangle<int> corner (750, 300, 40, 40), insideTheBand (100, 20, 40, 40);
    ASSERT_TRUE (screen->getCurveBand().contains (insideTheBand));

    // The window paints the screen whole once it shows it.
    screen->updateCurve (clock += frame);
    {
        juce::Graphics g (image);
        screen->paintEntireComponent (g, false);
    }

    for (const auto& otherPaint : { corner, insideTheBand })
    {
        int requests = 0;
        for (int i = 0; i < 60; ++i)
        {
            juce::Graphics g (image);
            g.reduceClipRegion (otherPaint);
            screen->paintEntireComponent (g, false);
            setEngine (6.0f + 4.0f * std::sin ((float) i * 0.3f)); // a curve that keeps moving
            const auto before = screen->getCurveRepaintRequests();
            screen->updateCurve (clock += frame);
            requests += screen->getCurveRepaintRequests() - before;
        }
        EXPECT_GE (requests, 50) << otherPaint.toString(); // all but the turns of the swing
    }
}

TEST_F (ScreenFixture, ThePeakLabelKeepsNoPictureOfTheValuesItShowedBefore)
{
    auto& cache = *plovis::SharedImageCache::getInstance();
    juce::Image image (juce::Image::ARGB, 820, 476, true);
    const auto paint = [&]
    {
        juce::Graphics g (image);
        screen->paintEntireComponent (g, false);
    };
    setEngine (0.0f);
    refreshFor (0.1);
    paint();
    const auto atRest = cache.size();

    // A peak growing for ten seconds: a new text at every evaluation of the label.
    auto mostImages = 0;
    juce::StringArray shown;
    for (int i = 0; i < 600; ++i)
    {
        processor.reducer.displayReductionDb[300].store (2.0f + 0.02f * (float) i);
        screen->updateCurve (clock += frame);
        if (shown.addIfNotAlreadyThere (screen->getPeakLabel()))
            paint();
        mostImages = juce::jmax (mostImages, cache.size());
    }
    EXPECT_GE (shown.size(), 30);
    EXPECT_LE (mostImages, atRest + 2) << "the label shown, and the one it replaced";
}

TEST_F (ScreenFixture, SilenceAsksForNothing)
{
    refreshFor (3.0);
    const auto before = screen->getCurveRepaintRequests();
    refreshFor (10.0);
    EXPECT_EQ (screen->getCurveRepaintRequests(), before);
}

TEST_F (ScreenFixture, TheCurveRepaintsOnlyAroundABandThatVisiblyMoves)
{
    screen->setVisible (true);
    auto& repaints = plovis::test::PaintCounter::attach (*screen);
    display = &repaints;
    setEngine (0.0f);
    refreshFor (1.0);

    repaints.reset();
    processor.reducer.displayReductionDb[300].store (6.0f);
    refreshFor (0.1);
    const auto asked = repaints.requested.getBounds();
    const auto bandX = juce::roundToInt (screen->frequencyToX (ReductionCurve::bandCentreHz (300)));
    EXPECT_TRUE (asked.getHorizontalRange().contains (bandX)) << asked.toString();
    EXPECT_LT (asked.getWidth(), 200) << "the band, its neighbours' segments and the new peak label";
    EXPECT_TRUE (screen->getCurveBand().contains (asked));

    refreshFor (2.0);
    repaints.reset();
    processor.reducer.displayReductionDb[300].store (6.005f); // a thirtieth of a pixel deeper
    screen->updateCurve (clock += frame);
    EXPECT_TRUE (repaints.requested.isEmpty()) << "a step that cannot be seen, while it moves";
    EXPECT_FLOAT_EQ (screen->getCurve()[300], 6.005f) << "the curve itself follows at once";

    // Once at rest it is drawn exactly where it rests, once, around that band alone.
    refreshFor (plovis::DrawnPoints::restSeconds);
    const auto landed = repaints.requested.getBounds();
    EXPECT_TRUE (landed.getHorizontalRange().contains (bandX)) << landed.toString();
    EXPECT_LT (landed.getWidth(), 40) << landed.toString();
    repaints.reset();
    refreshFor (2.0);
    EXPECT_TRUE (repaints.requested.isEmpty()) << repaints.requested.getBounds().toString();
}

TEST_F (ScreenFixture, DraggingABeadIsOneGesture)
{
    GestureCounter gestures (param (ParamIDs::low));
    const auto start = bead (1);

    press (start);
    EXPECT_EQ (screen->getDragHandle(), 1);
    EXPECT_TRUE (screen->getHelpText().startsWith ("Low:"));
    drag (start + juce::Point<float> (40.0f, 0.0f));
    drag (start + juce::Point<float> (120.0f, 30.0f));
    release (start + juce::Point<float> (120.0f, 30.0f));

    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    // From the true position at the graph's edge, not from the rule drawn 9 px inside.
    EXPECT_NEAR (screen->frequencyToX (get (ParamIDs::low)), 22.0f + 120.0f, 0.05f);
    EXPECT_EQ (screen->getDragHandle(), 0);
}

TEST_F (ScreenFixture, ShiftScalesOnlyTheMovesMadeWhileHeld)
{
    set (ParamIDs::high, 2000.0f);
    const auto start = bead (2);
    const auto from = screen->frequencyToX (get (ParamIDs::high));
    const juce::ModifierKeys shift (juce::ModifierKeys::leftButtonModifier
                                    | juce::ModifierKeys::shiftModifier);

    press (start);
    drag (start + juce::Point<float> (-20.0f, 0.0f));
    drag (start + juce::Point<float> (-70.0f, 0.0f), shift);
    release (start);

    EXPECT_NEAR (screen->frequencyToX (get (ParamIDs::high)), from - 20.0f - 10.0f, 0.05f);
}

TEST_F (ScreenFixture, LowStopsAtHighAndRightClicksNeverDrag)
{
    set (ParamIDs::high, 1000.0f);
    set (ParamIDs::low, 200.0f);

    press (bead (1), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (screen->getDragHandle(), 0);

    const auto start = bead (1);
    press (start);
    drag (start + juce::Point<float> (500.0f, 0.0f));
    release (start);
    EXPECT_NEAR (get (ParamIDs::low), get (ParamIDs::high), 0.01f);
}

TEST_F (ScreenFixture, DoubleClickResetsWithGesturesThatNeverNest)
{
    set (ParamIDs::high, 100.0f);
    set (ParamIDs::low, 50.0f);
    GestureCounter gestures (param (ParamIDs::low));
    const auto at = bead (1);

    // JUCE's order for a double-click: down, up, down, double-click, up.
    press (at);
    release (at);
    press (at);
    screen->mouseDoubleClick (event (at, juce::ModifierKeys::leftButtonModifier, 2));
    release (at);

    EXPECT_FLOAT_EQ (get (ParamIDs::low), 20.0f);
    EXPECT_EQ (gestures.begins, gestures.ends);
    EXPECT_FALSE (gestures.nested);
}

TEST_F (ScreenFixture, HoverHighlightsHandlesAndShowsTheReadoutElsewhere)
{
    set (ParamIDs::low, 200.0f);
    move (bead (1) + juce::Point<float> (0.0f, 80.0f));
    EXPECT_EQ (screen->getHoverHandle(), 1);
    EXPECT_FALSE (screen->isHoverReadoutOn());
    EXPECT_TRUE (screen->getHelpText().startsWith ("Low:"));

    move ({ 400.0f, 200.0f });
    EXPECT_EQ (screen->getHoverHandle(), 0);
    EXPECT_TRUE (screen->isHoverReadoutOn());
    EXPECT_TRUE (screen->getHelpText().startsWith ("Suppression"));

    move ({ 400.0f, 400.0f }); // below the graph, over the plate's area
    EXPECT_FALSE (screen->isHoverReadoutOn());

    move ({ 400.0f, 200.0f });
    screen->mouseExit (event ({ 400.0f, 200.0f }));
    EXPECT_FALSE (screen->isHoverReadoutOn());
}

// What the screen asks to repaint after a change, painted over the picture it showed before, must
// be the picture painted whole: anything it forgets to ask for stays stale.
struct ScreenByParts : ScreenFixture
{
    ScreenByParts()
    {
        screen->setVisible (true);
        repaints = &plovis::test::PaintCounter::attach (*screen);
    }

    juce::Image paintWhole()
    {
        juce::Image image (juce::Image::RGB, screen->getWidth(), screen->getHeight(), true);
        juce::Graphics g (image);
        screen->paintEntireComponent (g, false);
        return image;
    }

    /** Pixels of the picture painted by parts that differ from it painted whole. */
    int staleAfter (const std::function<void()>& change)
    {
        auto shown = paintWhole();
        repaints->reset();
        change();
        {
            juce::Graphics g (shown);
            g.reduceClipRegion (repaints->requested);
            screen->paintEntireComponent (g, false);
        }
        const auto whole = paintWhole();
        return plovis::test::differingPixels (shown, whole.getBounds(), whole, {}, clipNoise);
    }

    /** Refreshes for a while, painting what each refresh asks for over the picture as a window
        would, with what another component paints over the screen then (as the analyser does),
        and counts the pixels that then differ from the screen painted whole. */
    int staleAfterRefreshes (double seconds,
                             const std::function<void (double)>& engineAt,
                             int tolerance,
                             const std::function<juce::Rectangle<int> (double)>& otherPaintAt = {})
    {
        auto shown = paintWhole();
        for (double t = 0.0; t < seconds; t += frame)
        {
            repaints->reset();
            engineAt (t);
            screen->updateCurve (clock += frame);
            auto clip = repaints->requested;
            if (otherPaintAt)
                clip.add (otherPaintAt (t));
            juce::Graphics g (shown);
            g.reduceClipRegion (clip);
            screen->paintEntireComponent (g, false);
        }
        const auto whole = paintWhole();
        return plovis::test::differingPixels (shown, whole.getBounds(), whole, {}, tolerance);
    }

    // JUCE's renderer draws an antialiased edge a few levels apart when the clip around it
    // differs, whatever the state; a step below the repaint threshold shifts an edge by up to an
    // eighth of a pixel; stale content differs by far more than either.
    static constexpr int clipNoise = 4, subStepShift = 40;

    plovis::test::PaintCounter* repaints = nullptr;
};

TEST_F (ScreenByParts, ACurveThatComesToRestIsDrawnExactlyWhereItRests)
{
    // Music-like reductions, then silence: the curve eases back to its rest line by ever smaller
    // steps, many of them too small to repaint for, and must end drawn where it rests.
    const auto music = [this] (double t)
    {
        for (int band = 0; band < ReductionCurve::numBands; ++band)
            processor.reducer.displayReductionDb[(size_t) band].store (
                juce::jmax (0.0f, 8.0f * std::sin ((float) band * 0.05f + (float) t * 7.0f)));
    };
    EXPECT_EQ (staleAfterRefreshes (1.0, music, subStepShift), 0) << "while it moves";
    EXPECT_EQ (staleAfterRefreshes (
                   2.0, [this] (double) { setEngine (0.0f); }, clipNoise),
               0)
        << "at rest, as if it never moved";
}

TEST_F (ScreenByParts, AnExcursionTooSmallToRepaintForIsRedrawnWhereItRests)
{
    // A reduction around 1 kHz a sixth of a pixel deep, for a few refreshes, then none: each step
    // is below what the curve repaints for, but the analyser's span repainting there meanwhile
    // drew the curve mid-excursion.
    const auto x = juce::roundToInt (screen->frequencyToX (1000.0f));
    const juce::Rectangle<int> analyserSpan (x - 12, screen->getCurveBand().getY(), 24, 60);
    const auto aroundOneKilohertz = [] (int band)
    { return std::abs (std::log2 (ReductionCurve::bandCentreHz (band) / 1000.0f)) < 0.2f; };

    for (const int refreshes : { 2, 5 })
    {
        setEngine (0.0f);
        refreshFor (1.0);
        const auto during = [&] (double t) { return t < (refreshes - 0.5) * frame; };
        const auto engine = [&] (double t)
        {
            for (int band = 0; band < ReductionCurve::numBands; ++band)
                processor.reducer.displayReductionDb[(size_t) band].store (
                    during (t) && aroundOneKilohertz (band) ? 0.015f : 0.0f);
        };
        EXPECT_EQ (staleAfterRefreshes (1.0,
                                        engine,
                                        clipNoise,
                                        [&] (double t)
                                        { return during (t) ? analyserSpan : juce::Rectangle<int>(); }),
                   0)
            << refreshes << " refreshes";
    }
}

TEST_F (ScreenByParts, TheKeyWarningIsPaintedAsTheRefreshDecided)
{
    // The key goes silent and back between two refreshes, while another component paints over
    // the middle of the warning: no refresh ever sees the change, so no paint may show it.
    refreshFor (0.1);
    auto shown = paintWhole();
    processor.keySilent = true;
    {
        juce::Graphics g (shown);
        g.reduceClipRegion (juce::Rectangle<int> (300, 60, 200, 40));
        screen->paintEntireComponent (g, false);
    }
    processor.keySilent = false;

    repaints->reset();
    screen->updateCurve (clock += frame);
    {
        juce::Graphics g (shown);
        g.reduceClipRegion (repaints->requested);
        screen->paintEntireComponent (g, false);
    }
    const auto whole = paintWhole();
    EXPECT_EQ (plovis::test::differingPixels (shown, whole.getBounds(), whole, {}, clipNoise), 0);
}

TEST_F (ScreenByParts, EveryChangeOfAHandlesLookRepaintsAllOfIt)
{
    // Low at 20 Hz: its bead's shadow reaches past the graph's left edge.
    const juce::Point<float> away { 500.0f, 250.0f };
    struct Case
    {
        const char* name;
        std::function<void()> before, change;
    };
    const Case cases[] = {
        { "a press on the Low bead", [] {}, [&] { press (bead (1)); } },
        { "hovering the Low bead", [] {}, [&] { move (bead (1)); } },
        { "a press away from the handles ending an unreleased drag",
          [&]
          {
              press (bead (1));
              drag (bead (1) + juce::Point<float> (30.0f, 0.0f));
          },
          [&] { press (away); } },
        { "a release after dragging High off its bead",
          [&]
          {
              press (bead (2));
              drag (bead (2) - juce::Point<float> (60.0f, -120.0f));
              move ({ 300.0f, 300.0f }); // the pointer is no longer over the handle
          },
          [&] {
              release ({ 300.0f, 300.0f });
          } },
    };

    for (const auto& c : cases)
    {
        c.before();
        refreshFor (0.1);
        EXPECT_EQ (staleAfter (c.change), 0) << c.name;
        release (away);
        move (away);
        screen->mouseExit (event (away));
        set (ParamIDs::low, 20.0f);
        set (ParamIDs::high, 20000.0f);
    }
}

TEST_F (ScreenByParts, TheReadoutFollowsThePointerAndTheCurveUnderIt)
{
    setEngine (9.0f);
    refreshFor (1.0);
    move ({ 300.0f, 60.0f });
    refreshFor (0.1);
    EXPECT_EQ (staleAfter ([&] { move ({ 340.0f, 60.0f }); }), 0) << "moved along the graph";
    const auto asked = repaints->requested.getBounds();
    EXPECT_LT (asked.getWidth() * asked.getHeight(), 100 * 40)
        << "the readout's old and new boxes, not the curve band: " << asked.toString();
    EXPECT_EQ (staleAfter (
                   [&]
                   {
                       setEngine (8.97f); // a fifth of a pixel: the box moves between pixels
                       refreshFor (0.5);
                   }),
               0)
        << "the curve under it";
    EXPECT_EQ (staleAfter ([&] { move ({ 340.0f, 400.0f }); }), 0) << "out of the graph";
}

TEST_F (ScreenFixture, DestroyedDuringADragClosesTheGesture)
{
    GestureCounter gestures (param (ParamIDs::high));
    press (bead (2));
    drag (bead (2) - juce::Point<float> (30.0f, 0.0f));
    screen.reset();

    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (ScreenFixture, TheFirstEmptyGraphNeverWritesNaN)
{
    screen = std::make_unique<OstrelScreen> (processor); // graph (0, 0, 0, 0) until laid out
    press ({ 0.0f, 0.0f });
    drag ({ 15.0f, 0.0f });
    release ({ 15.0f, 0.0f });

    EXPECT_TRUE (std::isfinite (get (ParamIDs::low)));
    EXPECT_TRUE (std::isfinite (get (ParamIDs::high)));
    EXPECT_TRUE (std::isfinite (screen->getRuleX (1)));
}
} // namespace
} // namespace ostrel::test
