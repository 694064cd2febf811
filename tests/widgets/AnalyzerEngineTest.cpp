/*
 * Feeds synthetic signals to the spectrum engine one display frame at a time and checks the levels
 * it measures, the redraws it asks for, and how a trace ties it to an audio fifo. A Stream
 * supplies samples, process() turns them into a spectrum and eases the points, and expected
 * decibels are worked out from the engine's own window and bin spacing. Most redraw tests skip the
 * audio: they set point levels by hand and pair takeVisibleChanges() with markPainted() on a clock
 * the test advances. The last group goes through the fifo, so enabling, discarding and reading are
 * exercised too.
 */
#include "plovis/ui/widgets/SpectrumAnalyzerEngine.h"
#include "plovis/ui/widgets/SpectrumAnalyzerTrace.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numeric>

namespace
{
using plovis::SpectrumAnalyzerBallistics;
using plovis::SpectrumAnalyzerEngine;

constexpr float sampleRate = 48000.0f;
constexpr double frameSeconds = 1.0 / 60.0;
// One frame's worth at 48 kHz and 60 Hz (48000 / 60). It exceeds the 512 new samples a transform
// needs, so a frame fed with it can measure.
constexpr int samplesPerFrame = 800;
constexpr double twoPi = 6.283185307179586;

// Display points follow their targets at once, so a test reads the measured spectrum itself.
SpectrumAnalyzerBallistics instant (float slope = 0.0f, float smoothing = 1.0f / 12.0f)
{
    // The slope is in decibels per octave and the smoothing is a band width in octaves; zero
    // smoothing leaves a point only its own width.
    return { 50.0f, 0.0f, 0.0f, slope, smoothing };
}

// The power a full-scale sine spreads over the bins: the window's equivalent noise bandwidth.
double windowNoiseBandwidth (const SpectrumAnalyzerEngine& engine)
{
    // N times the sum of squares over the square of the sum, in bins. A constant window would give
    // exactly 1; a tapered one gives more, because it spreads a sine over neighbouring bins.
    double sum = 0.0, squares = 0.0;
    for (auto w : engine.window)
    {
        sum += w;
        squares += (double) w * w;
    }
    return (double) SpectrumAnalyzerEngine::fftSize * squares / (sum * sum);
}

// The position carries on from one feed to the next, so blocks of any size join without a jump in
// phase.
struct Stream
{
    std::function<float (int)> signal;
    int position = 0;

    void feed (SpectrumAnalyzerEngine& engine, int count)
    {
        std::vector<float> block ((size_t) count);
        for (auto& x : block)
            x = signal (position++);
        engine.write (block.data(), count);
    }
};

// The phase is computed from the sample index each time rather than accumulated, so it does not
// drift over a long run.
std::function<float (int)> sine (double hz, double amplitude = 1.0, float rate = sampleRate)
{
    return [=] (int n) { return (float) (amplitude * std::sin (twoPi * hz * n / rate)); };
}

std::function<float (int)> whiteNoise (float rms, int seed)
{
    // The generator is shared, so copies of the returned function go on drawing from one sequence.
    // The sample index is ignored: equal seeds give equal noise only when the functions are called
    // equally often.
    auto random = std::make_shared<juce::Random> (seed);
    // Uniform on [-a, a] has an rms of a / sqrt 3.
    return [=] (int) { return rms * std::sqrt (3.0f) * (2.0f * random->nextFloat() - 1.0f); };
}

// Each frame feeds first and processes after, so the samples are there when process() looks for
// them. The time step stays 1/60 s whatever the rate or the block size.
void run (SpectrumAnalyzerEngine& engine,
          Stream& stream,
          int frames,
          const SpectrumAnalyzerBallistics& ballistics,
          float rate = sampleRate,
          int perFrame = samplesPerFrame)
{
    for (int i = 0; i < frames; ++i)
    {
        stream.feed (engine, perFrame);
        engine.process ((float) frameSeconds, rate, ballistics);
    }
}

// The points divide the span into equal steps of log frequency, and the half puts the result
// mid-step. With 8 points over four octaves each step is half an octave, so point 0 is centred a
// quarter octave above minHz.
double pointCentreHz (const SpectrumAnalyzerEngine& engine, size_t i)
{
    const auto n = (double) engine.levels.size();
    return engine.minHz * std::pow ((double) engine.topHz / engine.minHz, ((double) i + 0.5) / n);
}

size_t loudestPoint (const SpectrumAnalyzerEngine& engine)
{
    // Among equal levels the first wins, which is the lowest frequency.
    return (size_t) std::distance (engine.levels.begin(),
                                   std::max_element (engine.levels.begin(), engine.levels.end()));
}

TEST (AnalyzerEngine, AFullScaleSineOnABinReadsZeroDecibelsThereAndInItsBand)
{
    constexpr int bin = 427; // 5003.9 Hz at 48 kHz
    // An exact multiple of the bin spacing (48000 / 4096 = 11.72 Hz), so the sine's peak falls on
    // the bin and not between two, where it would read low.
    const double hz = bin * (double) sampleRate / SpectrumAnalyzerEngine::fftSize;

    SpectrumAnalyzerEngine engine;
    engine.setSpan (20.0f, 20000.0f, 400);
    Stream stream { sine (hz) };
    run (engine, stream, 30, instant());

    // Bin power is scaled so that a full-scale sine peaks at 1, which is 0 dB.
    EXPECT_NEAR (10.0 * std::log10 (engine.smoothedPower[bin]), 0.0, 0.05);

    // The band mean spreads the sine's power over the 1/12-octave band around the point.
    size_t point = 0;
    // Searches for the nearest point, since none need lie on the tone: 400 points over three
    // decades are about 1.7 % apart.
    for (size_t i = 0; i < engine.levels.size(); ++i)
        if (std::abs (pointCentreHz (engine, i) - hz) < std::abs (pointCentreHz (engine, point) - hz))
            point = i;
    const auto centre = pointCentreHz (engine, point);
    EXPECT_NEAR (engine.levels[point], engine.levels[loudestPoint (engine)], 0.1);
    // The band's width in bins: near 5004 Hz a twelfth of an octave is about 289 Hz, or 24.7 bins.
    // Averaging over them puts the point some 13.9 dB below the decibel value of the noise
    // bandwidth.
    const auto bandBins = centre * (std::exp2 (1.0 / 24.0) - std::exp2 (-1.0 / 24.0)) / (sampleRate / 4096.0);
    EXPECT_NEAR (engine.levels[point], 10.0 * std::log10 (windowNoiseBandwidth (engine) / bandBins), 0.3);
}

TEST (AnalyzerEngine, NarrowBandsAtLowFrequenciesInterpolateBetweenBins)
{
    constexpr int bin = 10; // 117.2 Hz: a point there spans far less than 1.5 bins
    const double hz = bin * (double) sampleRate / SpectrumAnalyzerEngine::fftSize;

    SpectrumAnalyzerEngine engine;
    // One point centred on the bin, half a bin wide.
    engine.setSpan ((float) (hz * std::exp2 (-0.02)), (float) (hz * std::exp2 (0.02)), 1);
    Stream stream { sine (hz) };
    // With zero smoothing the band stays as narrow as the point. A band widened to 1/12 octave, or
    // a mean over whole neighbouring bins, would pull the level below the 0 dB expected here.
    run (engine, stream, 30, instant (0.0f, 0.0f));

    EXPECT_NEAR (engine.levels[0], 0.0f, 0.05f);
}

TEST (AnalyzerEngine, WhiteNoiseReadsItsFlatLevelWithTheTiltApplied)
{
    constexpr float rms = 0.1f;
    constexpr float slope = 4.5f;
    SpectrumAnalyzerEngine engine;
    engine.setSpan (20.0f, 20000.0f, 300);
    Stream stream { whiteNoise (rms, 7) };
    run (engine, stream, 120, { 110.0f, 0.0f, 0.0f, slope, 1.0f / 8.0f });

    // Per bin: rms^2 times the window's energy, times the squared amplitude correction.
    const auto flatDb = 10.0 * std::log10 (4.0 * rms * rms * windowNoiseBandwidth (engine) / 4096.0);
    // Two checks on random data: each point may stray by up to 3 dB, but the mean of the
    // deviations must stay within 0.5 dB, which a constant error in scaling or tilt would break.
    double sumOfDeviations = 0.0;
    int counted = 0;
    for (size_t i = 0; i < engine.levels.size(); ++i)
    {
        const auto centre = pointCentreHz (engine, i);
        // Low bands hold too few bins to average the noise out: an eighth of an octave is about 7
        // bins wide at 1 kHz, but under one at 100 Hz.
        if (centre < 1000.0 || centre > 18000.0)
            continue;
        // The tilt pivots at 1 kHz, so a point at 2 kHz is expected 4.5 dB above the flat level
        // and one at 8 kHz 13.5 dB above it.
        const auto deviation = engine.levels[i] - (flatDb + slope * std::log2 (centre / 1000.0));
        EXPECT_LT (std::abs (deviation), 3.0) << centre << " Hz";
        sumOfDeviations += deviation;
        ++counted;
    }
    EXPECT_NEAR (sumOfDeviations / counted, 0.0, 0.5);
}

// The noise lies far below the bass tone, so a high band whose mean picked up rounding error from
// the tone's much larger power would miss its level. The reference sums each band by itself, where
// that power never enters.
TEST (AnalyzerEngine, QuietHighBandsUnderAFullScaleBassToneKeepTheirLevel)
{
    SpectrumAnalyzerEngine engine;
    engine.setSpan (20.0f, 20000.0f, 400);
    auto bass = sine (60.0);
    auto noise = whiteNoise (0.001f, 11);
    Stream stream { [&] (int n) { return bass (n) + noise (n); } };
    run (engine, stream, 60, instant());

    // The band means summed directly in long double over the same averaged spectrum.
    const auto binWidth = (double) sampleRate / SpectrumAnalyzerEngine::fftSize;
    // Takes the band's edges in bins and lets bin k cover k - 0.5 to k + 0.5, weighted by its
    // overlap. From 10.2 to 11.8, bin 10 counts 0.3, bin 11 counts 1 and bin 12 counts 0.3, and
    // the sum is divided by 1.6.
    const auto exactMean = [&] (double lo, double hi)
    {
        long double sum = 0.0L;
        for (int k = 0; k < SpectrumAnalyzerEngine::numBins; ++k)
        {
            const auto overlap = std::min (hi, k + 0.5) - std::max (lo, k - 0.5);
            if (overlap > 0.0)
                sum += (long double) overlap * engine.smoothedPower[(size_t) k];
        }
        return (double) (sum / (hi - lo));
    };

    // Here 4.0e-6 is four times the squared noise rms of 0.001, the same formula as in the white
    // noise test.
    const auto noiseFloorDb = 10.0 * std::log10 (4.0e-6 * windowNoiseBandwidth (engine) / 4096.0);
    const auto n = (double) engine.levels.size();
    int checked = 0;
    for (size_t i = 0; i < engine.levels.size(); ++i)
    {
        const auto centre = pointCentreHz (engine, i);
        if (centre < 2000.0 || centre > 19000.0)
            continue;
        // The edges of the point itself; 1000 is the ratio of the span's ends, 20000 / 20, and
        // must follow setSpan() above.
        const auto lower = 20.0 * std::pow (1000.0, (double) i / n);
        const auto upper = 20.0 * std::pow (1000.0, ((double) i + 1.0) / n);
        // The band is whichever is wider, the point or 1/12 octave. With 400 points each spans
        // only about 0.025 octave, so the smoothing width decides.
        const auto lo = std::min (lower, centre * std::exp2 (-1.0 / 24.0)) / binWidth;
        const auto hi = std::max (upper, centre * std::exp2 (1.0 / 24.0)) / binWidth;
        // The tight limit compares with the spectrum the engine holds, the loose one with the
        // theoretical floor, from which random noise strays.
        EXPECT_NEAR (engine.levels[i], 10.0 * std::log10 (exactMean (lo, hi)), 1.0) << centre << " Hz";
        EXPECT_NEAR (engine.levels[i], noiseFloorDb, 4.0) << centre << " Hz";
        ++checked;
    }
    // Keeps the test from passing on an empty loop; about 130 points lie between 2 and 19 kHz.
    EXPECT_GT (checked, 100);
}

TEST (AnalyzerEngine, TheSlopeTiltsAroundOneKilohertz)
{
    // Eight points over four octaves, centred on 500 Hz, 1 kHz and 2 kHz among others.
    const auto minHz = (float) (1000.0 / std::exp2 (1.25));
    SpectrumAnalyzerEngine flat, tilted;
    for (auto* engine : { &flat, &tilted })
        engine->setSpan (minHz, minHz * 16.0f, 8);

    // Both streams use one seed and equal block sizes, so the engines see identical noise and
    // their levels differ by the slope alone.
    Stream a { whiteNoise (0.1f, 3) }, b { whiteNoise (0.1f, 3) };
    run (flat, a, 40, instant (0.0f));
    run (tilted, b, 40, instant (4.5f));

    EXPECT_NEAR (pointCentreHz (flat, 0), 500.0, 1e-3);
    // The points are half an octave apart, so points 0, 2 and 4 sit at 500 Hz, 1 kHz and 2 kHz:
    // one octave down, the pivot, and one octave up.
    EXPECT_NEAR (tilted.levels[0] - flat.levels[0], -4.5f, 1e-3f);
    EXPECT_NEAR (tilted.levels[2] - flat.levels[2], 0.0f, 1e-3f);
    EXPECT_NEAR (tilted.levels[4] - flat.levels[4], 4.5f, 1e-3f);
}

TEST (AnalyzerEngine, RatesBelowOneKilohertzAreTakenAsOneKilohertz)
{
    // A tenth of the sample rate: 50 Hz at 500 Hz, read as 100 Hz.
    SpectrumAnalyzerEngine engine;
    engine.setSpan (20.0f, 500.0f, 200);
    Stream stream { sine (50.0, 1.0, 500.0f) };
    // At 500 Hz a real frame would bring about 8 samples. Feeding 600 passes the 512 needed for a
    // transform on each call.
    run (engine, stream, 30, instant (0.0f, 0.0f), 500.0f, 600);

    EXPECT_NEAR (pointCentreHz (engine, loudestPoint (engine)), 100.0, 2.0);
}

TEST (AnalyzerEngine, TransformsOnlyAfterFiveHundredTwelveNewSamplesAndOncePerFrame)
{
    const SpectrumAnalyzerBallistics medium;
    SpectrumAnalyzerEngine engine;
    engine.setSpan (20.0f, 20000.0f, 100);
    Stream stream { sine (1000.0) };

    stream.feed (engine, 400);
    // With no spectrum yet and too few samples for one, there is nothing to move, so process()
    // reports false.
    EXPECT_FALSE (engine.process ((float) frameSeconds, sampleRate, medium));
    EXPECT_FALSE (engine.hasSpectrum);

    stream.feed (engine, 1600); // 2000 in all: one transform, not three
    EXPECT_TRUE (engine.process ((float) frameSeconds, sampleRate, medium));
    EXPECT_TRUE (engine.hasSpectrum);
    // The count restarts at zero: the 464 samples beyond three times 512 are not carried over
    // towards the next transform.
    EXPECT_EQ (engine.samplesSinceFft, 0);

    // Fewer than 512 new samples: no transform, but the points keep easing.
    const auto before = engine.smoothedPower;
    // The default ballistics matter here: with instant() the points would already have reached
    // their targets, and there would be no easing left to see.
    const auto levelsBefore = engine.levels;
    stream.feed (engine, 300);
    EXPECT_TRUE (engine.process ((float) frameSeconds, sampleRate, medium));
    EXPECT_EQ (engine.smoothedPower, before);
    EXPECT_NE (engine.levels, levelsBefore);
    EXPECT_EQ (engine.samplesSinceFft, 300);
}

TEST (AnalyzerEngine, SettledPointsAskForNoRedrawWhileSilenceFlows)
{
    SpectrumAnalyzerEngine engine;
    engine.setSpan (20.0f, 20000.0f, 200);
    Stream tone { sine (1000.0) };
    run (engine, tone, 30, SpectrumAnalyzerBallistics {});

    Stream silence { [] (int) { return 0.0f; } };
    // Remembers the last frame that still moved, counted from 1, so the limit below means all
    // motion ended within the first 30 of 60 seconds.
    int movingFrames = 0;
    for (int i = 0; i < 60 * 60; ++i)
    {
        silence.feed (engine, samplesPerFrame);
        if (engine.process ((float) frameSeconds, sampleRate, SpectrumAnalyzerBallistics {}))
            movingFrames = i + 1;
    }
    // Silent samples are still samples: a stream of zeros must not be taken for one that has
    // stopped, which would fade the trace.
    EXPECT_EQ (engine.alive, 1.0f) << "samples kept flowing";
    EXPECT_LT (movingFrames, 60 * 30) << "the points settle, and then nothing is redrawn";
}

// The product's screen: -69.4 to +11.7 dB over 300 px.
plovis::SpectrumAnalyzerAxis screenAxis (float pixelScale = 1.0f)
{
    // 300 px over 81.1 dB is about 3.7 px per decibel, the figure behind the step sizes in the
    // redraw tests.
    return { 11.7f, -69.4f, 0.0f, 300.0f, pixelScale };
}

// A live trace of 100 points at one level, drawn once at its present positions, refreshed at a
// display rate.
struct DrawnTrace
{
    explicit DrawnTrace (float db, float pixelScale = 1.0f, double refreshHz = 60.0)
        : axis (screenAxis (pixelScale))
        , period (1.0 / refreshHz)
    {
        // The span comes first because it lays out the points that the fills below write to. The
        // trace is made alive by hand, as no samples flow here.
        engine.setSpan (20.0f, 20000.0f, 100);
        engine.alive = 1.0f;
        std::fill (engine.levels.begin(), engine.levels.end(), db);
        std::fill (engine.peaks.begin(), engine.peaks.end(), db);
        // Uses up the redraw that a newly visible trace asks for, so each test starts from a trace
        // already painted at its level.
        EXPECT_EQ (changes().size(), 1u) << "a trace appearing is drawn whole";
    }

    /** What a refresh asks for, painted before the next one as on an idle display. */
    const std::vector<SpectrumAnalyzerEngine::VisibleChange>& changes (bool peaksShown = false)
    {
        // Moves the clock on by one refresh. The result refers to storage of the engine that the
        // next call may change, so tests that call again while still using it take a copy.
        const auto& asked = engine.takeVisibleChanges (axis, true, peaksShown, now += period);
        engine.markPainted();
        return asked;
    }

    plovis::SpectrumAnalyzerAxis axis;
    SpectrumAnalyzerEngine engine;
    double period, now = 50.0;
};

TEST (AnalyzerEngineRedraw, OnlyAPointWhoseDrawnPositionVisiblyMovesAsksForARedraw)
{
    // 300 px over 81.1 dB: 0.02 dB is 0.074 px, under an eighth of a pixel at 1x but not at 2x.
    struct Case
    {
        const char* name;
        float from, to, pixelScale;
        bool redraws;
    };
    const Case cases[] = {
        { "below the visible range", -120.0f, -90.0f, 1.0f, false },
        { "above the visible range", 30.0f, 15.0f, 1.0f, false },
        { "under an eighth of a device pixel", -20.0f, -20.02f, 1.0f, false },
        { "the same step on a 2x display", -20.0f, -20.02f, 2.0f, true },
        { "one decibel", -20.0f, -19.0f, 1.0f, true },
        { "rising into view", -80.0f, -60.0f, 1.0f, true },
        { "falling out of view", -60.0f, -80.0f, 1.0f, true },
    };

    for (const auto& c : cases)
    {
        DrawnTrace trace (c.from, c.pixelScale);
        trace.engine.levels[40] = c.to;
        const auto changes = trace.changes();
        ASSERT_EQ (changes.size(), c.redraws ? 1u : 0u) << c.name;
        if (! c.redraws)
            continue;

        EXPECT_EQ (changes[0].points, juce::Range<int> (40, 41)) << c.name << ": only the moved point";
        // between() orders its ends, so a rise and a fall are checked alike.
        EXPECT_EQ (changes[0].y,
                   juce::Range<float>::between (trace.axis.drawnY (c.from), trace.axis.drawnY (c.to)))
            << c.name << ": from the old y to the new";
        EXPECT_TRUE (trace.changes().empty()) << c.name << ": drawn once, it asks no more";
    }
}

TEST (AnalyzerEngineRedraw, NearbyMovesShareOneSpanAndDistantOnesHaveTheirOwn)
{
    DrawnTrace trace (-20.0f);
    // Point 11 stays still but lies between two moved neighbours, and the shared span 10 to 13
    // (end excluded) includes it. Point 60 is too far off to join.
    for (auto point : { 10, 12, 60 })
        trace.engine.levels[(size_t) point] = -10.0f;

    const auto changes = trace.changes();
    ASSERT_EQ (changes.size(), 2u);
    EXPECT_EQ (changes[0].points, juce::Range<int> (10, 13));
    EXPECT_EQ (changes[1].points, juce::Range<int> (60, 61));
}

TEST (AnalyzerEngineRedraw, ALongMoveIsCutIntoSpansOfTheirOwnHeight)
{
    // A trace that moves all along would otherwise be one span as tall as all it spans.
    constexpr auto perChange = plovis::SpectrumAnalyzerEngine::pointsPerChange;
    DrawnTrace trace (-20.0f);
    // One point more than two full spans, so a third span must hold a single point. Each level is
    // a decibel below the one before, and as y grows downwards the first span must end higher on
    // screen than the last.
    for (auto point = 20; point < 20 + 2 * perChange + 1; ++point)
        trace.engine.levels[(size_t) point] = -10.0f - (float) point;

    const auto changes = trace.changes();
    ASSERT_EQ (changes.size(), 3u);
    EXPECT_EQ (changes[0].points, juce::Range<int> (20, 20 + perChange));
    EXPECT_EQ (changes[1].points, juce::Range<int> (20 + perChange, 20 + 2 * perChange));
    EXPECT_EQ (changes[2].points, juce::Range<int> (20 + 2 * perChange, 21 + 2 * perChange));
    EXPECT_LT (changes[0].y.getEnd(), changes[2].y.getEnd()) << "each span only as tall as its own part";
}

TEST (AnalyzerEngineRedraw, InvisibleStepsAddUpUntilTheyShow)
{
    DrawnTrace trace (-20.0f);
    int redraws = 0, steps = 0;
    // The first step leaves the point 0.074 px from its drawn place and the second 0.148 px, past
    // the eighth of a pixel. The cap only ends the loop if no redraw ever comes.
    while (redraws == 0 && steps < 10)
    {
        trace.engine.levels[7] -= 0.02f;
        ++steps;
        redraws += (int) trace.changes().size();
    }
    EXPECT_EQ (steps, 2) << "0.04 dB is 0.15 px from where it was drawn";
}

TEST (AnalyzerEngineRedraw, ARepaintThatComesARefreshLateCountsAsDrawingThatRefresh)
{
    // A busy window paints a refresh or two after the repaint was asked for, and draws the points
    // where they are then: a point that moved on below a step meanwhile is on the screen there.
    DrawnTrace trace (-20.0f);
    const auto stepDb = 0.9f * plovis::DrawnPoints::visibleStepPixels / (300.0f / (11.7f + 69.4f));
    // Asks without painting, unlike DrawnTrace::changes(), so the test can place markPainted()
    // later than the request.
    const auto refresh = [&]
    { return trace.engine.takeVisibleChanges (trace.axis, true, false, trace.now += trace.period).size(); };

    trace.engine.levels[40] = -19.0f;
    EXPECT_EQ (refresh(), 1u) << "a visible move";
    trace.engine.levels[40] = -19.0f + stepDb;
    EXPECT_EQ (refresh(), 0u) << "below a step from where it was asked for";
    // The paint records where the point is now, nine tenths of a step above the position asked
    // for. The next move, to nine tenths below it, is then 1.8 steps from what is on screen.
    trace.engine.markPainted();

    trace.engine.levels[40] = -19.0f - stepDb;
    EXPECT_EQ (refresh(), 1u)
        << "below a step from where it was asked for, but two from where it was painted";
}

TEST (AnalyzerEngineRedraw, ASubStepThatTurnsAJointBetweenMitreAndBevelAsksForItsRedraw)
{
    // The foot of a tone's steep flank where the trace rises again: near the mitre's limit its
    // tip is there or cut off by a move far below a step. The rise after the foot is tried in
    // steps of the move, so that one of them, and only one, crosses the limit.
    constexpr float pixelsPerDb = 300.0f / (11.7f + 69.4f);
    constexpr float flankPixels = 70.0f, move = 0.05f;
    int redraws = 0;
    for (auto rise = 5.0f; rise < 8.0f; rise += move)
    {
        // A fresh engine for each rise, so that small moves from earlier passes cannot add up to a
        // visible step.
        plovis::SpectrumAnalyzerEngine engine;
        engine.drawnLevels.setMitredJoints (2.0f);
        engine.setSpan (20.0f, 20000.0f, 100);
        engine.alive = 1.0f;
        const auto axis = screenAxis();
        const auto set = [&] (float riseAfterFoot)
        {
            // Point 40 is a lone spike of 70 px, point 41 its foot, and the points from 42 on lie
            // a few pixels above the foot. Only those later points change between the two calls,
            // by 0.05 px, so a redraw can only come from the joint.
            for (size_t i = 0; i < engine.levels.size(); ++i)
                engine.levels[i] = i == 40   ? -40.0f + flankPixels / pixelsPerDb
                                   : i <= 41 ? -40.0f
                                             : -40.0f + riseAfterFoot / pixelsPerDb;
        };
        set (rise);
        double now = 50.0;
        engine.takeVisibleChanges (axis, true, false, now += 1.0 / 60.0);
        engine.markPainted();

        set (rise + move);
        const auto& changes = engine.takeVisibleChanges (axis, true, false, now += 1.0 / 60.0);
        if (changes.empty())
            continue;
        ++redraws;
        EXPECT_TRUE (changes[0].points.contains (41)) << "the joint at the foot, at a rise of " << rise;
    }
    EXPECT_EQ (redraws, 1);
}

TEST (AnalyzerEngineRedraw, APointThatComesToRestIsDrawnExactlyWhereItRests)
{
    // Steps below an eighth of a pixel, and then stillness: the point is drawn where it rests, as
    // a trace that never moved would be, once it has held for a tenth of a second at any display
    // rate. That includes an excursion that returned exactly to where the point was drawn, since
    // another paint may have drawn it on the way. A tremble that changes with every measurement
    // (2,048 samples at 48 kHz) never rests, and asks for nothing.
    constexpr double measurement = 2048.0 / 48000.0;
    struct Case
    {
        const char* name;
        std::function<float (double seconds)> level;
        double landsAt; // a tenth of a second after the last change; below zero: never
    };
    // A measurement lasts about 43 ms, less than the tenth of a second that counts as rest, so the
    // tremble keeps restarting the wait. The excursion ends at 0.055 s and is therefore due at
    // 0.155 s.
    const Case cases[] = {
        { "eased to rest off its drawn position", [] (double) { return -20.02f; }, 0.1 },
        { "an excursion that returns exactly",
          [] (double t) { return t < 0.055 ? -20.02f : -20.0f; },
          0.155 },
        { "a tremble with every measurement",
          [] (double t) { return (int) (t / measurement) % 2 == 0 ? -20.02f : -20.0f; },
          -1.0 },
    };

    for (const auto refreshHz : { 60.0, 144.0, 240.0 })
        for (const auto& c : cases)
        {
            DrawnTrace trace (-20.0f, 1.0f, refreshHz);
            const auto start = trace.now;
            std::vector<double> landings;
            while (trace.now - start < 2.0)
            {
                // Sets the level for the time changes() is about to move to, so level and refresh
                // agree on the clock.
                trace.engine.levels[40] = c.level (trace.now + trace.period - start);
                const auto& changes = trace.changes();
                if (! changes.empty())
                {
                    landings.push_back (trace.now - start);
                    EXPECT_EQ (changes[0].points, juce::Range<int> (40, 41)) << c.name;
                }
            }

            const auto name = juce::String (c.name) + " at " + juce::String (refreshHz) + " Hz";
            if (c.landsAt < 0.0)
            {
                // The message reads front() only when the expectation fails, and then the list has
                // an entry.
                EXPECT_TRUE (landings.empty()) << name << ", first at " << landings.front();
                continue;
            }
            // Exactly one: after landing, a resting point must not ask again during the rest of
            // the two seconds.
            EXPECT_EQ (landings.size(), 1u) << name;
            if (landings.empty())
                continue;
            // The small tolerance absorbs rounding from adding up the refresh periods.
            EXPECT_GE (landings[0], c.landsAt - 1e-6) << name;
            // Changes are seen at the refreshes after them, and rest is seen at the refresh after it.
            EXPECT_LT (landings[0], c.landsAt + 2.0 * trace.period) << name;
        }
}

TEST (AnalyzerEngineRedraw, ThePeakLineCountsOnlyWhileItIsDrawn)
{
    DrawnTrace trace (-20.0f);
    trace.engine.peaks[3] = -10.0f;
    EXPECT_TRUE (trace.changes (false).empty());
    // The peak moved while its line was not drawn, and that move is still owed once the line is
    // shown. The call after it finds nothing left to draw.
    ASSERT_EQ (trace.changes (true).size(), 1u);
    EXPECT_EQ (trace.changes (true).size(), 0u);
}

TEST (AnalyzerEngineRedraw, AFadeOrBeingHiddenRedrawsTheWholeTraceOnce)
{
    DrawnTrace trace (-20.0f);
    trace.engine.alive = 0.5f;
    const auto& faded = trace.changes();
    ASSERT_EQ (faded.size(), 1u);
    EXPECT_EQ (faded[0].points, juce::Range<int> (0, 100));
    // A change of opacity affects every pixel of the trace, so the span covers the full height and
    // not just a move from old y to new.
    EXPECT_EQ (faded[0].y, juce::Range<float> (trace.axis.top, trace.axis.lowestY()));

    trace.engine.levels[5] = 0.0f;
    // Calls the engine directly because changes() always passes the trace as shown. Hiding asks
    // once, to clear the old picture, and the level set above then counts for nothing.
    EXPECT_EQ (trace.engine.takeVisibleChanges (trace.axis, false, false, trace.now).size(), 1u) << "hidden";
    EXPECT_TRUE (trace.engine.takeVisibleChanges (trace.axis, false, false, trace.now).empty())
        << "a hidden trace never moves";
}

TEST (AnalyzerEngineRedraw, DigitalSilenceMovesThePointsButRedrawsNothing)
{
    SpectrumAnalyzerEngine engine;
    engine.setSpan (20.0f, 20000.0f, 200);
    Stream silence { [] (int) { return 0.0f; } };
    int movingFrames = 0, redrawnFrames = 0;

    for (int i = 0; i < 60 * 10; ++i)
    {
        silence.feed (engine, samplesPerFrame);
        movingFrames += engine.process ((float) frameSeconds, sampleRate, SpectrumAnalyzerBallistics {});
        // Nothing is marked as painted in this loop, and the first request must still be the only
        // one.
        redrawnFrames += ! engine.takeVisibleChanges (screenAxis(), true, false, i * frameSeconds).empty();
    }
    EXPECT_GT (movingFrames, 60) << "the points ease towards their floor for seconds";
    EXPECT_EQ (redrawnFrames, 1) << "the trace appears once, all out of sight below the bottom";
}

TEST (AnalyzerEngine, AStoppedStreamFadesOutAndLaterSamplesStartFromAnEmptyHistory)
{
    SpectrumAnalyzerEngine engine;
    engine.setSpan (20.0f, 20000.0f, 100);
    Stream stream { sine (1000.0) };
    run (engine, stream, 60, SpectrumAnalyzerBallistics {});
    ASSERT_EQ (engine.alive, 1.0f);

    double silent = 0.0;
    // No samples arrive here, so only elapsed time can mark the stream as stalled. The one-second
    // cap ends the loop if that never happens.
    while (! engine.stalled && silent < 1.0)
    {
        engine.process ((float) frameSeconds, sampleRate, SpectrumAnalyzerBallistics {});
        silent += frameSeconds;
    }
    EXPECT_GE (silent, 0.12);
    EXPECT_LE (silent, 0.4 + frameSeconds);

    int fadeFrames = 0;
    // process() returns true while the fade runs and false once it is over, with the points back
    // at their floor of -140 dB.
    while (engine.process ((float) frameSeconds, sampleRate, SpectrumAnalyzerBallistics {}))
        ++fadeFrames;
    EXPECT_LE (fadeFrames * frameSeconds, 0.5 + frameSeconds);
    EXPECT_EQ (engine.alive, 0.0f);
    EXPECT_TRUE (
        std::all_of (engine.levels.begin(), engine.levels.end(), [] (float v) { return v == -140.0f; }));

    stream.feed (engine, 300);
    EXPECT_FALSE (engine.process ((float) frameSeconds, sampleRate, SpectrumAnalyzerBallistics {}));
    EXPECT_FALSE (engine.hasSpectrum);
    EXPECT_EQ (engine.samplesSinceFft, 300);
    // Starting at the write index the ring is read oldest first, so these 3796 entries precede the
    // 300 new samples. Any tone left there would leak into the first spectrum after the pause.
    for (int i = 0; i < 4096 - 300; ++i)
        ASSERT_EQ (engine.ring[(size_t) ((engine.writeIndex + i) % 4096)], 0.0f)
            << "only the new batch is kept";
}

class AnalyzerTraceTest : public ::testing::Test
{
protected:
    // A trace's process() is given no sample rate, so the fifo has to carry it.
    AnalyzerTraceTest() { fifo->sampleRate = sampleRate; }

    void push (const std::function<float (int)>& signal, int count)
    {
        juce::AudioBuffer<float> block (1, count);
        for (int i = 0; i < count; ++i)
            block.setSample (0, i, signal (pushed++));
        fifo->push (block);
    }

    int pushed = 0;
    // Held by the fixture so that it outlives the traces made in the test bodies, which switch it
    // off when they are destroyed.
    std::unique_ptr<plovis::AnalyzerFifo> fifo = std::make_unique<plovis::AnalyzerFifo>();
};

TEST_F (AnalyzerTraceTest, ATraceSwitchesItsFifoOnForItsLifeAndWhileEnabled)
{
    fifo->enabled = true;
    push (sine (1000.0), 4000); // left over from an earlier display
    {
        plovis::SpectrumAnalyzerTrace trace (fifo.get());
        EXPECT_TRUE (fifo->enabled.load());
        // Construction drops what was waiting, so a new trace does not begin with old audio.
        EXPECT_EQ (fifo->fifo.getNumReady(), 0);

        trace.setEnabled (false);
        EXPECT_FALSE (fifo->enabled.load());
        trace.setEnabled (true);
        EXPECT_TRUE (fifo->enabled.load());
    }
    EXPECT_FALSE (fifo->enabled.load());

    // A trace without a fifo is allowed and simply reports that nothing moves.
    plovis::SpectrumAnalyzerTrace empty (nullptr);
    EXPECT_FALSE (empty.process (20.0f, 20000.0f, 10, (float) frameSeconds, instant()));
}

TEST_F (AnalyzerTraceTest, ATraceShownAgainShowsNoAudioFromBeforeItWasHidden)
{
    plovis::SpectrumAnalyzerTrace trace (fifo.get());
    for (int i = 0; i < 30; ++i)
    {
        push (sine (1000.0), samplesPerFrame);
        trace.process (20.0f, 20000.0f, 200, (float) frameSeconds, instant());
    }

    push (sine (1000.0), 20000); // pushed but never read before the trace was hidden
    trace.setEnabled (false);
    trace.setEnabled (true);
    EXPECT_TRUE (std::all_of (trace.getEngine().levels.begin(),
                              trace.getEngine().levels.end(),
                              [] (float v) { return v == -140.0f; }));

    const auto silence = [] (int) { return 0.0f; };
    // Five frames are 4000 samples, just short of the 4096 a transform covers, so any tone kept in
    // the history or the fifo would still show in the levels.
    for (int i = 0; i < 5; ++i)
    {
        push (silence, samplesPerFrame);
        trace.process (20.0f, 20000.0f, 200, (float) frameSeconds, instant());
    }
    const auto& levels = trace.getEngine().levels;
    EXPECT_LT (*std::max_element (levels.begin(), levels.end()), -100.0f);
}

TEST_F (AnalyzerTraceTest, MeasuringAllocatesNothingOnceRunning)
{
    plovis::SpectrumAnalyzerTrace trace (fifo.get());
    // Lets one-time allocations happen before counting starts.
    for (int i = 0; i < 5; ++i)
    {
        push (sine (440.0), samplesPerFrame);
        trace.process (20.0f, 20000.0f, 400, (float) frameSeconds, SpectrumAnalyzerBallistics {});
    }

    // Built ahead of the guard and pushed directly, because the fixture's push() creates a new
    // buffer on each call.
    juce::AudioBuffer<float> block (1, samplesPerFrame);
    block.clear();
    plovis::test::AllocationGuard guard;
    for (int i = 0; i < 60; ++i)
    {
        fifo->push (block);
        trace.process (20.0f, 20000.0f, 400, (float) frameSeconds, SpectrumAnalyzerBallistics {});
    }
    // Ends the counting before the assertion, whose own allocations are not part of the
    // measurement.
    guard.disarm();
    EXPECT_EQ (guard.allocations(), 0u);
}
} // namespace
