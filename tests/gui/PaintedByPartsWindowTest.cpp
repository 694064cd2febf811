#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"
#include "ostrel/ui/OstrelEditor.h"
#include "plovis/core/StateKeys.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/SkinOverride.h"
#include "plovis/ui/sarik/Finish.h"
#include "plovis/ui/widgets/SpectrumAnalyzer.h"
#include "uisupport/DesktopSession.h"
#include "uisupport/ImageDifference.h"
#include "uisupport/RealTimeAudio.h"
#include "uisupport/SyntheticEvents.h"
#include "uisupport/UiTestSupport.h"
#include "uisupport/WindowPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

// The product's editor repaints only what visibly moved. Whatever it leaves alone must still be
// right: at moments while the display moves, the window as the X server holds it must equal the
// whole editor painted at once in the same state.
namespace ostrel
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// What a step below the repaint threshold (1/8 device px) may leave behind: an antialiased edge
// off by about an eighth of its contrast, which for the curve's bright line on the dark ground is
// near 30/255, and more where a sloped segment or a joint follows the move (up to 49 measured on a
// correct editor). Content left stale is off by 70 to 250, or is faint (below).
constexpr int allowedDifference = 64;
// Such shifts stay on the edges of the lines that moved (up to about 700 pixels over the counted
// difference measured at 150 %); a wider area off by more is content that was not repainted.
constexpr int countedDifference = 12;
constexpr int allowedPixelsOverCounted = 1500;
// Faint stale content passes both: a wholly stale faint trace differs by 36/255 (39 at 150 %) over
// about 530 pixels over the counted difference (1,050 at 150 %), and a residue of the curve's fill
// by 4 to 18 over 56 pixels in one spot. What tells it from a sub-step shift: a shifted edge's pixel
// lies between the pixels around it in the other picture, a stale one outside their range (a shift
// of up to a pixel stays inside, which is why the largest difference stays bounded too).
// ImageDifference counts those unexplained pixels (by more than faintDifference) and the most of
// them in any square of spotPixels. Measured, densest square: a correct editor, every program and
// moment at 100 % and 150 %, at most 10, and 16 on a chip's outline that changes colour below the
// chip's animation step (a thin ring); the stale faint trace 64 (its fill is off by about 9 all
// over, 7,950 unexplained pixels at 100 %); the residue 56.
constexpr int faintDifference = 4;
constexpr int spotPixels = 8;
constexpr int allowedUnexplainedInSpot = 24;
// Once the display has come to rest nothing of it may stay off by a sub-step: a correct editor at
// rest measured at most 2/255 on the screen, and one spot of 15/255 (4 pixels over the counted
// difference) in the output strip's meter well at 150 %. An excursion a sixth of a pixel deep
// left drawn at rest is a shifted edge too, one the rule in motion explains: 22/255, 48 pixels
// over the counted difference at 100 %.
constexpr int allowedPixelsOverCountedAtRest = 8;

/** Whether the display may still be moving at a moment, or has come to rest. */
enum class Display
{
    moving,
    atRest
};

// The curve follows the engine: after a resonance moved, the deepest band lies within this of the
// new one, the new one is cut by more than deepDipDb and the old one by less than letGoDb.
constexpr float dipOctaves = 1.0f / 6.0f;
constexpr float deepDipDb = 2.0f;
constexpr float letGoDb = 0.5f;

/** One sample of what the processor hears, at a time in seconds since the program began. */
using Signal = std::function<float (double seconds, juce::Random& random)>;

float sine (double hz, double seconds)
{
    return (float) std::sin (juce::MathConstants<double>::twoPi * hz * seconds);
}

/** Uniform noise of an RMS level in dBFS. */
float noise (juce::Random& random, float rmsDbfs)
{
    return juce::Decibels::decibelsToGain (rmsDbfs) * std::sqrt (3.0f) * (2.0f * random.nextFloat() - 1.0f);
}

plovis::test::RealTimeAudio::Source sourceOf (Signal signal)
{
    return [signal = std::move (signal), random = juce::Random (11), sample = (std::int64_t) 0] (
               juce::AudioBuffer<float>& buffer, double rate) mutable
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++sample)
        {
            const auto value = signal ((double) sample / rate, random);
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, value);
        }
    };
}

/** A parameter's value in its own units at a time in seconds, as a host's automation lane has it. */
struct Lane
{
    juce::RangedAudioParameter* parameter;
    std::function<float (double seconds)> value;
};

/** What a host's automation does on its audio thread: before each block the lanes' parameters
    take their values for that time, then the block plays the signal. */
plovis::test::RealTimeAudio::Source automated (Signal signal, std::vector<Lane> lanes)
{
    return [play = sourceOf (std::move (signal)), lanes = std::move (lanes), sample = (std::int64_t) 0] (
               juce::AudioBuffer<float>& buffer, double rate) mutable
    {
        for (const auto& lane : lanes)
            lane.parameter->setValueNotifyingHost (
                lane.parameter->convertTo0to1 (lane.value ((double) sample / rate)));
        play (buffer, rate);
        sample += buffer.getNumSamples();
    };
}

/** Noise with a resonance and a few tones that stand still: a display in steady motion. */
float steadyMix (double t, juce::Random& random)
{
    return noise (random, -30.0f) + 0.25f * sine (1000.0, t) + 0.2f * sine (150.0, t)
           + 0.1f * sine (5000.0, t);
}

struct PaintedByParts;

/** A run of the editor: signals, settings and gestures, with moments to compare along the way. */
struct Program
{
    const char* name;
    void (*run) (PaintedByParts&);
};

struct Run
{
    Program program;
    float scale;
};

void PrintTo (const Run& run, std::ostream* out)
{
    *out << run.program.name << " at " << juce::roundToInt (run.scale * 100.0f) << " %";
}

struct PaintedByParts : testing::TestWithParam<Run>
{
    PaintedByParts()
    {
        plovis::SpectrumAnalyzer::resetSettings();
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    ~PaintedByParts() override
    {
        audio.reset();
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
        editor.reset();
        plovis::SpectrumAnalyzer::resetSettings(); // process-wide: the next test starts afresh
        plovis::getSkinOverride() = savedSkin;     // the product forces its skin for good
    }

    void open (float scale)
    {
        processor.setUiScale (scale);
        editor.reset (dynamic_cast<OstrelEditor*> (processor.createEditor()));
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        ASSERT_TRUE (plovis::test::runMessagesUntil ([this] { return editor->isShowing(); }));
        waitForWindowSize();
        // The pointer stays off the window: the gestures here go to the screen alone. (Without
        // --sync, which waits for a movement that never comes when the pointer is there already.)
        ASSERT_TRUE (plovis::test::xdotool ({ "mousemove", "1910", "1190" }));
        audio.emplace (processor, blockSize, sampleRate);
    }

    void close()
    {
        audio.reset();
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    void play (Signal signal) { audio->setSource (sourceOf (std::move (signal))); }
    static void let (int milliseconds) { plovis::test::runMessages (milliseconds); }

    /** A size the window manager has applied: before that, the server holds no full picture. */
    void waitForWindowSize()
    {
        ASSERT_TRUE (plovis::test::runMessagesUntil (
            [this] { return plovis::test::windowHasComponentSize (*editor); }));
    }

    void resize (int width)
    {
        editor->setSize (
            width, juce::roundToInt (width * (double) OstrelEditor::baseHeight / OstrelEditor::baseWidth));
        waitForWindowSize();
    }

    /** The name the pictures of a moment are written under. */
    juce::String momentName (const juce::String& moment) const
    {
        return juce::File::createLegalFileName (juce::String ("parts-") + GetParam().program.name + "-"
                                                + juce::String (juce::roundToInt (GetParam().scale * 100.0f))
                                                + "-" + moment.replace (" ", "-"));
    }

    juce::Image paintedWhole()
    {
        const auto scale = (float) editor->getPeer()->getPlatformScaleFactor();
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
    }

    static plovis::test::ImageDifference compare (const juce::Image& shown, const juce::Image& whole)
    {
        return plovis::test::ImageDifference::between (
            shown, whole, countedDifference, faintDifference, spotPixels);
    }

    /** The two differ by no more than the sub-step shifts a correct editor leaves, in motion or
        at rest. */
    static bool looksTheSame (const plovis::test::ImageDifference& d, Display display = Display::moving)
    {
        const auto pixelsAllowed =
            display == Display::atRest ? allowedPixelsOverCountedAtRest : allowedPixelsOverCounted;
        return d.largest <= allowedDifference && d.pixelsAbove <= pixelsAllowed
               && d.densestSpot <= allowedUnexplainedInSpot;
    }

    static juce::String describe (const plovis::test::ImageDifference& d)
    {
        return "up to " + juce::String (d.largest) + "/255 at " + d.largestAt.toString() + ", "
               + juce::String (d.pixelsAbove) + " pixels over " + juce::String (countedDifference) + " in "
               + d.areaAbove.toString() + ", " + juce::String (d.unexplained) + " unexplained, "
               + juce::String (d.densestSpot) + " of them in " + d.densestSpotArea.toString();
    }

    /** The window as the server holds it after every pending repaint, against the whole editor
        painted in the same state: nothing runs between the two. */
    void expectPaintedWhole (const juce::String& moment, Display display = Display::moving)
    {
        ASSERT_TRUE (plovis::test::flushPendingPaints (*editor)) << moment;
        const auto window = plovis::test::readWindowPixels (*editor);
        ASSERT_TRUE (window.isValid()) << moment << ": the window is not wholly on screen";
        const auto whole = paintedWhole();

        const auto difference = compare (window, whole);
        const auto name = momentName (moment);
        std::printf ("%s: %s\n", name.toRawUTF8(), describe (difference).toRawUTF8());
        largest = std::max (largest, difference.largest);
        mostPixelsOverCounted = std::max (mostPixelsOverCounted, difference.pixelsAbove);
        densestUnexplained = std::max (densestUnexplained, difference.densestSpot);

        if (looksTheSame (difference, display))
            return;

        plovis::test::dump (name + "-window", window);
        plovis::test::dump (name + "-whole", whole);
        plovis::test::dump (name + "-difference",
                            plovis::test::ImageDifference::picture (window, whole, countedDifference));
        ADD_FAILURE() << moment << ": the window differs from the editor painted whole by "
                      << describe (difference) << "; see " << name
                      << "-window.png, -whole.png and -difference.png in the test "
                      << "output's ui folder (PLOVIS_UI_DUMP when set)";
    }

    /** Faint content left stale must not pass for a sub-step shift: a picture of the editor as a
        window would keep it if one repaint never came, against the editor painted whole. */
    void expectSeenAsStale (const juce::String& what, const juce::Image& stale, const juce::Image& whole)
    {
        const auto difference = compare (stale, whole);
        std::printf ("%s left stale: %s\n", momentName (what).toRawUTF8(), describe (difference).toRawUTF8());
        EXPECT_FALSE (looksTheSame (difference))
            << what << " left stale passes for the editor painted whole: " << describe (difference);
    }

    /** The editor painted whole with a residue of the curve's fill in one spot of the graph, as
        a curve that went down there and came back would leave it if its last repaint were lost. */
    juce::Image withFillResidue (const juce::Image& whole, juce::Point<float> inGraphAt)
    {
        constexpr float residueAlpha = 0.09f, residueWidth = 12.0f, residueHeight = 9.0f;
        const juce::Colour curveFill (0xfff0f0f4);
        const auto scale = (float) editor->getPeer()->getPlatformScaleFactor();
        const auto centre = editor->getLocalPoint (&screen(), inGraph (inGraphAt.x, inGraphAt.y)) * scale;

        auto stale = whole.createCopy();
        juce::Graphics g (stale);
        g.setGradientFill (juce::ColourGradient (curveFill.withAlpha (residueAlpha),
                                                 centre,
                                                 curveFill.withAlpha (0.0f),
                                                 centre + juce::Point<float> (0.5f * residueWidth, 0.0f),
                                                 true));
        g.fillEllipse (juce::Rectangle<float> (residueWidth, residueHeight).withCentre (centre));
        return stale;
    }

    /** Closes the editor: what the shared image cache keeps is at most what one editor of that
        size and state holds, opened from an empty cache, whatever the labels showed before. */
    void expectCacheKeepsWhatOneEditorHolds()
    {
        auto& cache = *plovis::SharedImageCache::getInstance();
        close();
        const auto leftBytes = cache.getBytes();
        const auto leftImages = cache.size();

        cache.clear();
        open (GetParam().scale);
        ASSERT_FALSE (testing::Test::HasFatalFailure());
        play (steadyMix);
        let (800);
        expectPaintedWhole ("reopened");
        std::printf ("%s: the cache keeps %d images, %d bytes; one editor holds %d, %d\n",
                     momentName ("closed").toRawUTF8(),
                     leftImages,
                     (int) leftBytes,
                     cache.size(),
                     (int) cache.getBytes());
        EXPECT_LE (leftImages, cache.size());
        EXPECT_LE (leftBytes, cache.getBytes());
    }

    // Gestures on the screen, in its own coordinates.
    OstrelScreen& screen() { return editor->getScreen(); }
    juce::Rectangle<float> graph() { return screen().getGraphBounds(); }
    juce::Point<float> bead (int handle)
    {
        return { screen().getRuleX (handle), screen().getGeometry().getBeadY() };
    }
    juce::Point<float> inGraph (float x, float y)
    {
        return graph().getPosition() + juce::Point<float> (x, y);
    }

    void hover (juce::Point<float> at) { screen().mouseMove (plovis::test::mouseAt (screen(), at)); }
    void leaveScreen() { screen().mouseExit (plovis::test::mouseAt (screen(), {})); }
    void press (juce::Point<float> at)
    {
        pressedAt = at;
        screen().mouseDown (plovis::test::mouseAt (screen(), at, juce::ModifierKeys::leftButtonModifier));
    }
    void drag (juce::Point<float> to)
    {
        screen().mouseDrag (
            plovis::test::mouseEvent (screen(), to, juce::ModifierKeys::leftButtonModifier, pressedAt));
    }
    void release (juce::Point<float> at)
    {
        screen().mouseUp (plovis::test::mouseEvent (screen(), at, {}, pressedAt));
    }

    /** Drags in steps with the display moving in between. */
    void dragBy (float dx, int steps)
    {
        for (int i = 1; i <= steps; ++i)
        {
            drag (pressedAt + juce::Point<float> (dx * (float) i / (float) steps, 0.0f));
            let (60);
        }
    }

    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }

    /** The post trace's highest point reaches into the band the curve hangs in. */
    bool traceReachesCurveBand()
    {
        auto& analyzer = screen().getAnalyzer();
        const auto& levels = analyzer.getPostTrace().getEngine().levels;
        if (levels.empty())
            return false;
        const auto top = analyzer.levelToY (*std::max_element (levels.begin(), levels.end()),
                                            analyzer.getBounds().toFloat());
        return top < (float) screen().getCurveBand().getBottom();
    }

    /** The screen's curve has its deepest point at one frequency and has let go of another. */
    void expectDipAt (float hz, float goneHz)
    {
        const auto& curve = screen().getCurve();
        const auto strongestHz = ReductionCurve::bandCentreHz (curve.getStrongestBand());
        std::printf ("%s: the deepest band at %.0f Hz, %.2f dB at %.0f Hz, %.2f dB at %.0f Hz\n",
                     momentName ("dip").toRawUTF8(),
                     strongestHz,
                     curve.getReductionAt (hz),
                     hz,
                     curve.getReductionAt (goneHz),
                     goneHz);
        EXPECT_NEAR (std::log2 (strongestHz / hz), 0.0f, dipOctaves)
            << "the curve's dip is at " << strongestHz << " Hz";
        EXPECT_GT (curve.getReductionAt (hz), deepDipDb);
        EXPECT_LT (curve.getReductionAt (goneHz), letGoDb) << "the dip at " << goneHz << " Hz stayed";
    }

    const plovis::SkinOverride savedSkin = plovis::getSkinOverride();
    OstrelProcessor processor;
    std::unique_ptr<OstrelEditor> editor;
    std::optional<plovis::test::RealTimeAudio> audio;
    juce::Point<float> pressedAt;
    int largest = 0;
    int mostPixelsOverCounted = 0;
    int densestUnexplained = 0;
};

//==============================================================================
// A resonance that moves from 1 kHz to 3 kHz, under a low tone swelling until the spectrum
// reaches into the curve's band at the top of the graph.
void movingResonance (PaintedByParts& f)
{
    f.play (
        [] (double t, juce::Random& random)
        {
            const auto swell = 0.15f + 0.6f * (float) std::min (1.0, t / 5.0);
            return noise (random, -32.0f) + 0.25f * sine (t < 3.0 ? 1000.0 : 3000.0, t)
                   + swell * sine (94.0, t);
        });

    bool reached = false;
    const auto moment = [&] (int wait, const char* name)
    {
        f.let (wait);
        f.expectPaintedWhole (name);
        reached = f.traceReachesCurveBand() || reached;
    };

    // The pixels agree with a curve that follows the engine: its dip moves with the tone.
    moment (1500, "at 1 kHz");
    f.expectDipAt (1000.0f, 3000.0f);
    moment (1000, "at 1 kHz with the low tone swelling");
    moment (700, "moved to 3 kHz");
    moment (800, "settling at 3 kHz");
    moment (1000, "under a loud low tone");
    f.expectDipAt (3000.0f, 1000.0f);
    EXPECT_TRUE (reached) << "the low tone never lifted the trace into the curve's band";
}

// Several tones and noise at changing levels, then silence: the traces fade, the curve returns
// to rest, and after a click on the output strip its meters are down.
void musicThenSilence (PaintedByParts& f)
{
    f.play (
        [] (double t, juce::Random& random)
        {
            if (t >= 3.0)
                return 0.0f;
            const auto level = 0.6f + 0.4f * sine (0.7, t);
            auto chord = 0.0f;
            int voice = 0;
            for (const auto hz : { 196.0, 247.0, 294.0, 392.0 })
                chord += (0.5f + 0.5f * sine (1.3, t + 0.2 * voice++)) * sine (hz, t);
            const auto burst = std::fmod (t, 0.5) < 0.1 ? noise (random, -20.0f) : 0.0f;
            const auto lead = t > 1.5 ? 0.12f * sine (2500.0, t) : 0.0f;
            return level * (0.08f * chord + burst + lead) + noise (random, -45.0f);
        });

    f.let (1200);
    f.expectPaintedWhole ("music");
    f.let (1000);
    f.expectPaintedWhole ("music with a lead");
    f.let (900);
    f.expectPaintedWhole ("just silent");
    f.let (1200);
    f.expectPaintedWhole ("fading");
    f.let (3000);

    auto& strip = f.editor->getOutputStrip();
    plovis::test::click (strip, { strip.getWidth() * 0.5f, 150.0f });
    f.expectPaintedWhole ("strip clicked");
    f.let (1500);
    f.expectPaintedWhole ("at rest", Display::atRest);
    const auto atRest = f.paintedWhole();
    f.expectSeenAsStale (
        "a residue of the curve's fill", f.withFillResidue (atRest, { 300.0f, 70.0f }), atRest);

    auto deepest = 0.0f;
    for (int band = 0; band < ReductionCurve::numBands; ++band)
        deepest = std::max (deepest, f.screen().getCurve()[band]);
    EXPECT_LT (deepest, 0.01f) << "the curve is not back at rest";
    auto& analyzer = f.screen().getAnalyzer();
    for (const auto* trace : { &analyzer.getPreTrace(), &analyzer.getPostTrace() })
    {
        const auto& levels = trace->getEngine().levels;
        EXPECT_LT (*std::max_element (levels.begin(), levels.end()), analyzer.getScaleBottomDb())
            << "a trace is still drawn";
    }
    EXPECT_LE (f.editor->getOutputStrip().getChannel (0).levelDb, -60.0f) << "the meter is not down";
}

// Bypass on and off, Mix moved, and the analyser's range and traces switched, with signal.
void switchesAndSettings (PaintedByParts& f)
{
    f.play (steadyMix);
    f.let (1500);
    f.expectPaintedWhole ("playing");

    auto& bypass = f.editor->getBypassChip();
    plovis::test::click (bypass);
    f.let (500);
    f.expectPaintedWhole ("bypassed");
    plovis::test::click (bypass);
    f.let (500);
    f.expectPaintedWhole ("back on");

    f.setParameter (ParamIDs::mix, 40.0f);
    f.let (500);
    f.expectPaintedWhole ("mix at 40 %");

    auto& settings = plovis::SpectrumAnalyzer::getSettings();
    plovis::SpectrumAnalyzer::setRangeSetting (60.0f);
    f.let (400);
    f.expectPaintedWhole ("range 60 dB");
    // Post only takes the faint pre trace away: a window that missed that repaint would keep it.
    const auto withPreTrace = f.paintedWhole();
    settings.showMode = plovis::SpectrumAnalyzer::postOnly;
    f.expectSeenAsStale ("the faint pre trace", withPreTrace, f.paintedWhole());
    f.let (400);
    f.expectPaintedWhole ("post only");
    settings.showMode = plovis::SpectrumAnalyzer::off;
    f.let (400);
    f.expectPaintedWhole ("analyser off");
    settings.showMode = plovis::SpectrumAnalyzer::preAndPost;
    plovis::SpectrumAnalyzer::setRangeSetting (0.0f);
    f.let (500);
    f.expectPaintedWhole ("default range and both traces");
}

// A band edge hovered, dragged and released; the other pressed without hovering first, dragged,
// and let go of by a press away from the handles, as when its release never came.
void bandEdges (PaintedByParts& f)
{
    f.play (steadyMix);
    f.let (1000);

    f.hover (f.bead (1));
    f.let (300);
    f.expectPaintedWhole ("Low hovered");
    f.press (f.bead (1));
    f.dragBy (100.0f, 4);
    f.expectPaintedWhole ("Low half dragged");
    f.dragBy (200.0f, 4);
    f.expectPaintedWhole ("Low dragged");
    f.release (f.pressedAt + juce::Point<float> (200.0f, 0.0f));
    f.let (200);
    f.expectPaintedWhole ("Low released");
    f.leaveScreen();
    f.let (200);
    f.expectPaintedWhole ("pointer gone");

    f.press (f.bead (2));
    f.dragBy (-120.0f, 6);
    f.expectPaintedWhole ("High dragged");
    const auto away = f.inGraph (f.graph().getWidth() * 0.6f, f.graph().getHeight() - 60.0f);
    f.press (away);
    f.let (300);
    f.expectPaintedWhole ("pressed away from the handles");
    f.release (away);
}

// The hover readout moved across the graph, below it and off the screen.
void hoverReadout (PaintedByParts& f)
{
    f.play ([] (double t, juce::Random& random) { return noise (random, -30.0f) + 0.3f * sine (1000.0, t); });
    f.let (1500);

    const auto resonanceX = f.screen().frequencyToX (1000.0f) - f.graph().getX();
    for (int step = 0; step < 16; ++step)
    {
        const auto x = 40.0f + (f.graph().getWidth() - 80.0f) * (float) step / 15.0f;
        f.hover (f.inGraph (x, 70.0f));
        f.let (70);
        if (step % 5 == 4)
            f.expectPaintedWhole ("hovering " + juce::String (step));
    }

    f.hover (f.inGraph (resonanceX, 70.0f));
    f.let (200);
    f.expectPaintedWhole ("hovering the resonance");
    f.hover (f.inGraph (resonanceX, f.graph().getHeight() + 8.0f));
    f.let (150);
    f.expectPaintedWhole ("below the graph");
    f.leaveScreen();
    f.let (200);
    f.expectPaintedWhole ("off the screen");
}

// The window resized in steps, one of them a single pixel, while the display moves; then the
// scale chosen as the Interface size menu chooses it.
void resizeAndScale (PaintedByParts& f)
{
    f.play (steadyMix);
    f.let (1000);

    const auto start = f.GetParam().scale;
    const auto first = start < 1.2f ? 902 : 1148;
    for (const auto width : { first, 1013, 1014 })
    {
        f.resize (width);
        f.let (60);
        f.expectPaintedWhole ("resizing to " + juce::String (width));
        f.let (400);
        f.expectPaintedWhole ("resized to " + juce::String (width));
    }

    for (const auto scale : { 1.25f, start })
    {
        f.editor->getHeader().onInterfaceScale (scale);
        f.waitForWindowSize();
        f.let (500);
        f.expectPaintedWhole ("interface size " + juce::String (juce::roundToInt (scale * 100.0f)));
    }
}

// A host restores a state under the open editor: the other finish (black; the editor opens
// purple) and Depth at 80 %, at the editor's own size.
void restoredState (PaintedByParts& f)
{
    f.play (steadyMix);
    f.let (1000);
    f.expectPaintedWhole ("before the restore");

    OstrelProcessor other;
    other.setUiScale (f.GetParam().scale);
    other.apvts.state.setProperty (plovis::keys::sarikFinish, (int) plovis::sarik::Finish::black, nullptr);
    auto* depth = other.apvts.getParameter (ParamIDs::depth);
    depth->setValueNotifyingHost (depth->convertTo0to1 (80.0f));
    juce::MemoryBlock chunk;
    other.getStateInformation (chunk);

    f.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    ASSERT_EQ (plovis::sarik::getFinish (f.processor.apvts.state), plovis::sarik::Finish::black);
    f.let (100);
    f.expectPaintedWhole ("black at depth 80 % restored");
    f.let (900);
    f.expectPaintedWhole ("a second after the restore");
}

// The Low bead dragged across the graph and back through many label values, and released; then
// the editor closed: what the shared image cache keeps is at most what one editor of that size
// holds, whatever the labels showed.
void lowBeadSweep (PaintedByParts& f)
{
    constexpr int stepsEachWay = 40;
    constexpr int checks = 4;
    f.play (steadyMix);
    f.let (800);

    f.press (f.bead (1));
    const auto start = f.pressedAt;
    const auto across = f.graph().getWidth() - 60.0f;
    for (int i = 1; i <= 2 * stepsEachWay; ++i)
    {
        const auto there = i <= stepsEachWay ? i : 2 * stepsEachWay - i;
        f.drag (start + juce::Point<float> (across * (float) there / (float) stepsEachWay, 0.0f));
        f.let (30);
        if (i % (2 * stepsEachWay / checks) == 0)
            f.expectPaintedWhole ("Low swept, step " + juce::String (i));
    }
    f.release (start);
    f.let (200);
    f.expectPaintedWhole ("Low released");

    f.expectCacheKeepsWhatOneEditorHolds();
}

// The host's hands on the open editor, none of the user's: its automation moves Low and High from
// the audio thread, then it steps through presets; then the editor is closed.
void hostMoves (PaintedByParts& f)
{
    auto* low = f.processor.apvts.getParameter (ParamIDs::low);
    auto* high = f.processor.apvts.getParameter (ParamIDs::high);
    const auto swing = [] (double t, double period)
    { return 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * t / period); };
    f.audio->setSource (automated (
        steadyMix,
        { { low, [swing] (double t) { return 20.0f * (float) std::pow (20.0, swing (t, 3.0)); } },
          { high, [swing] (double t) { return 20000.0f / (float) std::pow (6.0, swing (t, 2.2)); } } }));
    auto lowest = 20000.0f, highest = 20.0f;
    for (const auto* moment : { "automated", "automated further", "automated back" })
    {
        f.let (700);
        f.expectPaintedWhole (moment);
        highest = std::max (highest, f.screen().getLowHz());
        lowest = std::min (lowest, f.screen().getHighHz());
    }
    f.play (steadyMix);
    EXPECT_GT (highest, 40.0f) << "Low never moved on the screen";
    EXPECT_LT (lowest, 15000.0f) << "High never moved on the screen";

    // Compared once the knobs have glided to each preset's values.
    auto knobs = f.editor->getPlate().getKnobs();
    const auto knobsAtRest = [&]
    {
        return std::all_of (knobs.begin(),
                            knobs.end(),
                            [] (const plovis::Knob* k) { return k->getDisplayedValue() == k->getValue(); });
    };
    for (int step = 1; step <= 6; ++step)
    {
        f.processor.presetManager.stepPreset (1);
        ASSERT_TRUE (plovis::test::runMessagesUntil (knobsAtRest));
        f.expectPaintedWhole ("preset step " + juce::String (step));
    }

    f.expectCacheKeepsWhatOneEditorHolds();
}

// Reductions a sixth of a pixel deep, each for a few refreshes, then none, while another paint
// covers them mid-way: no step of the curve is large enough to repaint for, yet a window that
// drew the excursion must see the curve drawn back at its rest line. The engine stands still and
// its display values are set here, so the excursions last as long as the program says.
void faintExcursions (PaintedByParts& f)
{
    f.let (300);
    f.audio.reset();
    f.let (1000);
    f.expectPaintedWhole ("at rest", Display::atRest);

    auto& bands = f.processor.reducer.displayReductionDb;
    for (const auto hz : { 1000.0f, 3000.0f, 250.0f })
    {
        const auto near = [hz] (int band)
        { return std::abs (std::log2 (ReductionCurve::bandCentreHz (band) / hz)) < 0.2f; };
        for (int band = 0; band < ReductionCurve::numBands; ++band)
            bands[(size_t) band].store (near (band) ? 0.015f : 0.0f);
        f.let (20);
        const auto x = juce::roundToInt (f.screen().frequencyToX (hz));
        f.screen().repaint (x - 12, f.screen().getCurveBand().getY(), 24, 60);
        f.let (40);
        for (auto& band : bands)
            band.store (0.0f);
        f.let (500);
        f.expectPaintedWhole ("after a faint excursion at " + juce::String (hz) + " Hz", Display::atRest);
    }
}

TEST_P (PaintedByParts, WindowEqualsTheEditorPaintedWhole)
{
    ASSERT_TRUE (plovis::test::hasDisplay());
    // What the cache holds is measured by some programs: nothing of earlier tests in it.
    plovis::SharedImageCache::getInstance()->clear();
    open (GetParam().scale);
    ASSERT_FALSE (HasFatalFailure());

    GetParam().program.run (*this);

    RecordProperty ("largestDifference", largest);
    RecordProperty ("mostPixelsOverCounted", mostPixelsOverCounted);
    RecordProperty ("densestUnexplained", densestUnexplained);
}

const Program programs[] = { { "MovingResonance", movingResonance },
                             { "MusicThenSilence", musicThenSilence },
                             { "SwitchesAndSettings", switchesAndSettings },
                             { "BandEdges", bandEdges },
                             { "HoverReadout", hoverReadout },
                             { "ResizeAndScale", resizeAndScale },
                             { "RestoredState", restoredState },
                             { "LowBeadSweep", lowBeadSweep },
                             { "HostMoves", hostMoves },
                             { "FaintExcursions", faintExcursions } };

std::vector<Run> allRuns()
{
    std::vector<Run> runs;
    for (const auto& program : programs)
        for (const auto scale : { 1.0f, 1.5f })
            runs.push_back ({ program, scale });
    return runs;
}

INSTANTIATE_TEST_SUITE_P (Programs,
                          PaintedByParts,
                          testing::ValuesIn (allRuns()),
                          [] (const testing::TestParamInfo<Run>& run)
                          {
                              return std::string (run.param.program.name) + "At"
                                     + std::to_string (juce::roundToInt (run.param.scale * 100.0f));
                          });
} // namespace
} // namespace ostrel
