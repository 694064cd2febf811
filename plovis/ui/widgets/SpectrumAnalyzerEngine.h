#pragma once

#include "plovis/core/Fft.h"
#include "plovis/ui/widgets/DrawnPoints.h"
#include "plovis/ui/widgets/SpectrumAnalyzerAxis.h"
#include "plovis/ui/widgets/SpectrumAnalyzerBallistics.h"

#include <complex>
#include <vector>

namespace plovis
{
/** The measuring half of a spectrum trace: keeps the newest 4096 samples, transforms them every
    512 new ones, averages power per bin and turns it into one level in dB per display point on a
    logarithmic axis, with rise and fall ballistics, a falling peak line and a fade when the
    sample stream stops. Message thread only; it knows nothing of FIFOs or components.

    Levels are dB of power relative to a full-scale sine, floored at -140 dB. */
class SpectrumAnalyzerEngine
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2 + 1;
    static constexpr int hopSamples = 512;
    static constexpr float floorDb = -140.0f;
    /** Rates below this are taken as this for the frequency and time computations. */
    static constexpr float lowestSampleRate = 1000.0f;

    SpectrumAnalyzerEngine();

    /** Appends new samples to the ring (only the newest fftSize of a long batch matter). */
    void write (const float* samples, int count) noexcept;

    /** Sets the frequency span and number of display points; new points start at the floor,
        existing ones keep their values. Allocates only when the count changes. */
    void setSpan (float minHzToUse, float topHzToUse, int numPoints);

    /** Clears the display to the floor and the history, as a trace that was just switched on. */
    void restart();

    /** One display frame of dt seconds; true when there is something to redraw: a level or the
        fade moved. */
    bool process (float dt, float sampleRate, const SpectrumAnalyzerBallistics& ballistics);

    /** Drops the history except the keep newest samples and forgets the averaged spectrum. */
    void reset (int keep);

    /** A run of display points whose drawn trace moved, and the band of y (component pixels) the
        old and new trace occupy there, the neighbouring points' segments included. */
    using VisibleChange = DrawnPoints::Run;

    /** What a display drawing this trace on an axis has to redraw since the positions it last
        drew: the runs of points whose drawn y moved by more than visibleStepPixels device pixels
        (a level below or above the axis is drawn at its edge, and does not move there), the peak
        line's points too when it is drawn, and the whole trace when its fade (or being shown)
        changed. The positions of the points returned count as drawn from then on; a point comes
        to rest by the display refresh's time stamp in seconds. Allocates only when the number of
        points changes. */
    const std::vector<VisibleChange>&
        takeVisibleChanges (const SpectrumAnalyzerAxis& axis, bool shown, bool peaksShown, double nowSeconds);

    /** The display painted the trace as it is now, or asked for a repaint of all of it: see
        DrawnPoints. */
    void markPainted() noexcept
    {
        drawnLevels.markPainted();
        drawnPeaks.markPainted();
    }
    void expectWholePaint() noexcept
    {
        drawnLevels.expectWholePaint();
        drawnPeaks.expectWholePaint();
    }

    // The real frame is transformed as a complex frame of half its length, by a complex
    // transform planned on aligned arrays: JUCE plans FFTW for unaligned ones, which keeps it
    // from its vector code and takes four times as long.
    Fft fft { fftOrder - 1 };
    std::vector<float> ring;
    std::vector<float> window;
    ComplexBuffer fftData;
    ComplexBuffer spectrum;
    std::vector<std::complex<float>> twiddles; // e^(-2 pi i k / fftSize), k below fftSize / 2
    std::vector<float> binPowers;
    std::vector<float> smoothedPower;
    std::vector<float> peakPower;
    // Double: under loud bass a float running sum loses the quiet high bands entirely.
    std::vector<double> powerSums;
    std::vector<float> levels;
    std::vector<float> peaks;
    float minHz = 20.0f;
    float topHz = 20000.0f;
    int writeIndex = 0;
    int samplesSinceFft = 0;
    int newSamples = 0;
    float windowGain = 1.0f;
    bool hasSpectrum = false;
    bool stalled = true;
    float alive = 0.0f;
    float idleTime = 1000.0f;
    float typicalGap = 0.0f;
    /** A run of moved points carries its own span of y after this many points (8 pixels). */
    static constexpr int pointsPerChange = 4;

    /** What the display last drew: the level and peak lines, and the fade it drew them at
        (negative: not drawn yet at this size). */
    DrawnPoints drawnLevels { pointsPerChange };
    DrawnPoints drawnPeaks { pointsPerChange };
    float drawnAlive = -1.0f;

private:
    bool trackStall (int arrived, float dt);
    bool fade (float dt);
    void transform (float elapsedSeconds, float averagingMs);
    /** The power of each bin of the real frame's transform, from the half-length one. */
    void takeBinPowers() noexcept;
    size_t takeBinPowersByFour() noexcept;
    double bandPower (double lo, double hi, double centreBin) const noexcept;
    /** Works out where the points read the spectrum, when the rate or the ballistics changed. */
    void placePoints (float sampleRate, const SpectrumAnalyzerBallistics& ballistics) noexcept;
    bool updatePoints (float dt, float sampleRate, const SpectrumAnalyzerBallistics& ballistics);
    const std::vector<float>& drawnPositions (const std::vector<float>& values,
                                              const SpectrumAnalyzerAxis& axis);
    void addChanges (const std::vector<VisibleChange>& runs, const SpectrumAnalyzerAxis& axis);

    std::vector<float> positions;
    std::vector<VisibleChange> changes;

    /** Where a display point reads the spectrum: its band of bin positions and its centre bin,
        and the tilt the slope gives it. */
    struct PointBand
    {
        double lo = 0.0, hi = 0.0, centreBin = 0.0;
        float tiltDb = 0.0f;
    };
    /** What the points' bands were worked out for (none yet: a rate of zero). */
    struct PlacedFor
    {
        float sampleRate = 0.0f, smoothingOctaves = 0.0f, slopeDbPerOctave = 0.0f;

        bool operator== (const PlacedFor&) const = default;
    };
    std::vector<PointBand> pointBands;
    PlacedFor placedFor;

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyzerEngine)
};
} // namespace plovis
