#include "plovis/ui/widgets/SpectrumAnalyzerEngine.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plovis
{
namespace
{
// The peak-hold spectrum and the peak line both fall at 9 dB per second.
constexpr float peakFallDbPerSecond = 9.0f;
// After the stream stops, the trace fades out within half a second while its levels drop.
constexpr float fadePerSecond = 2.0f;
constexpr float fadeFallDbPerSecond = 150.0f;
// The stall threshold: 2.5 times the longest recent gap, within these bounds (seconds).
constexpr float stallGapFactor = 2.5f;
constexpr float shortestStall = 0.12f;
constexpr float longestStall = 0.4f;
constexpr float longestCountedGap = 0.5f;
constexpr float gapMemorySeconds = 3.0f;
// Bands narrower than this many bins are read by interpolation instead of by their mean.
constexpr double narrowestMeanBand = 1.5;
constexpr double smallestPower = 1.0e-14;
// A point this close to its target lands on it, so a steady spectrum stops asking for repaints
// instead of creeping by rounding steps.
constexpr float settledDb = 1.0e-3f;

float toDb (double power) noexcept
{
    return std::max (10.0f * (float) std::log10 (std::max (power, smallestPower)),
                     SpectrumAnalyzerEngine::floorDb);
}
} // namespace

SpectrumAnalyzerEngine::SpectrumAnalyzerEngine()
    : ring ((size_t) fftSize, 0.0f)
    , window ((size_t) fftSize, 0.0f)
    , fftData ((size_t) fftSize / 2)
    , spectrum ((size_t) fftSize / 2)
    , twiddles ((size_t) fftSize / 2)
    , binPowers ((size_t) numBins, 0.0f)
    , smoothedPower ((size_t) numBins, 0.0f)
    , peakPower ((size_t) numBins, 0.0f)
    , powerSums ((size_t) numBins + 1, 0.0)
{
    juce::dsp::WindowingFunction<float>::fillWindowingTables (
        window.data(), (size_t) fftSize, juce::dsp::WindowingFunction<float>::blackmanHarris, false);
    windowGain = 2.0f / std::accumulate (window.begin(), window.end(), 0.0f);

    for (size_t k = 0; k < twiddles.size(); ++k)
        twiddles[k] = (std::complex<float>) std::polar (
            1.0, -juce::MathConstants<double>::twoPi * (double) k / fftSize);
}

void SpectrumAnalyzerEngine::write (const float* samples, int count) noexcept
{
    if (count <= 0)
        return;

    // Only the newest ring's worth of a long batch survives anyway; it goes in in at most two
    // blocks, up to the ring's end and on from its start.
    const auto skipped = std::max (count - fftSize, 0);
    const auto kept = count - skipped;
    const auto toEnd = std::min (kept, fftSize - writeIndex);
    std::copy_n (samples + skipped, toEnd, ring.begin() + writeIndex);
    std::copy_n (samples + skipped + toEnd, kept - toEnd, ring.begin());
    writeIndex = (writeIndex + kept) % fftSize;

    samplesSinceFft += count;
    newSamples += count;
}

void SpectrumAnalyzerEngine::setSpan (float minHzToUse, float topHzToUse, int numPoints)
{
    numPoints = std::max (numPoints, 1);
    if (minHzToUse == minHz && topHzToUse == topHz && (int) levels.size() == numPoints)
        return;

    minHz = minHzToUse;
    topHz = topHzToUse;
    levels.resize ((size_t) numPoints, floorDb);
    peaks.resize ((size_t) numPoints, floorDb);
    positions.reserve ((size_t) numPoints);
    pointBands.resize ((size_t) numPoints);
    placedFor = {};
    drawnAlive = -1.0f;
}

void SpectrumAnalyzerEngine::restart()
{
    std::fill (levels.begin(), levels.end(), floorDb);
    std::fill (peaks.begin(), peaks.end(), floorDb);
    reset (0);
    stalled = true;
    alive = 0.0f;
    idleTime = 1000.0f;
    drawnAlive = -1.0f;
}

void SpectrumAnalyzerEngine::reset (int keep)
{
    const auto k = juce::jlimit (0, fftSize, keep);
    for (int i = 0; i < fftSize - k; ++i)
        ring[(size_t) ((writeIndex + i) % fftSize)] = 0.0f;

    samplesSinceFft = k;
    std::fill (smoothedPower.begin(), smoothedPower.end(), 0.0f);
    std::fill (peakPower.begin(), peakPower.end(), 0.0f);
    std::fill (powerSums.begin(), powerSums.end(), 0.0);
    hasSpectrum = false;
}

bool SpectrumAnalyzerEngine::process (float dt,
                                      float sampleRate,
                                      const SpectrumAnalyzerBallistics& ballistics)
{
    if (levels.empty())
        return false;

    // The averaged powers decay towards 0 through the denormal range in silence.
    const juce::ScopedNoDenormals noDenormals;
    const auto arrived = std::exchange (newSamples, 0);
    typicalGap *= std::exp (-dt / gapMemorySeconds);

    if (! trackStall (arrived, dt))
        return fade (dt);

    const auto wokeUp = alive != 1.0f;
    alive = 1.0f;
    const auto sr = std::max (sampleRate, lowestSampleRate);

    if (samplesSinceFft >= hopSamples)
    {
        const auto elapsed = (float) samplesSinceFft / sr;
        samplesSinceFft = 0;
        transform (elapsed, ballistics.averagingMs);
    }

    if (! hasSpectrum)
        return false;

    // Settled points (digital silence, a steady tone) ask for no repaint.
    return updatePoints (dt, sr, ballistics) || wokeUp;
}

// False when the stream is (now) considered stopped and the trace should fade.
bool SpectrumAnalyzerEngine::trackStall (int arrived, float dt)
{
    if (arrived > 0)
    {
        if (! (stalled && alive <= 0.0f))
            typicalGap = std::max (typicalGap, std::min (idleTime, longestCountedGap));

        idleTime = 0.0f;
        if (stalled)
        {
            // After a complete fade the history before this batch is stale.
            if (alive <= 0.0f)
                reset (arrived);
            stalled = false;
        }
        return true;
    }

    idleTime += dt;
    if (stalled)
        return false;

    if (idleTime > juce::jlimit (shortestStall, longestStall, stallGapFactor * typicalGap))
    {
        stalled = true;
        return false;
    }
    return true;
}

bool SpectrumAnalyzerEngine::fade (float dt)
{
    if (alive <= 0.0f)
        return false;

    alive = std::max (alive - fadePerSecond * dt, 0.0f);
    const auto drop = fadeFallDbPerSecond * dt;

    for (auto* values : { &levels, &peaks })
        for (auto& v : *values)
            v = alive > 0.0f ? std::max (v - drop, floorDb) : floorDb;

    return true;
}

// The windowed frame, oldest sample first, as the complex frame of half its length whose real
// and imaginary parts are its even and odd samples; transformed, the bins of the real frame are
// pulled apart from it.
void SpectrumAnalyzerEngine::transform (float elapsedSeconds, float averagingMs)
{
    auto* frame = reinterpret_cast<float*> (fftData.data());
    const auto tail = fftSize - writeIndex;
    for (int i = 0; i < tail; ++i)
        frame[i] = ring[(size_t) (writeIndex + i)] * window[(size_t) i];
    for (int i = tail; i < fftSize; ++i)
        frame[i] = ring[(size_t) (i - tail)] * window[(size_t) i];

    fft.perform (fftData.data(), spectrum.data(), false);
    takeBinPowers();

    const auto average =
        hasSpectrum ? std::exp (-elapsedSeconds * 1000.0f / std::max (averagingMs, 1.0f)) : 0.0f;
    const auto peakFall = std::pow (10.0f, -0.1f * peakFallDbPerSecond * elapsedSeconds);
    const auto gainSquared = windowGain * windowGain;

    for (size_t k = 0; k < (size_t) numBins; ++k)
    {
        smoothedPower[k] = average * smoothedPower[k] + (1.0f - average) * binPowers[k] * gainSquared;
        peakPower[k] = std::max (peakPower[k] * peakFall, smoothedPower[k]);
    }
    for (size_t k = 0; k < (size_t) numBins; ++k)
        powerSums[k + 1] = powerSums[k] + (double) smoothedPower[k];

    hasSpectrum = true;
}

// Bins from 1 on, four at a time, where the processor has SSE2: the scalar loop's operations in
// its order, so the same powers bit for bit (the compiler cannot vectorise the mirrored reads).
// Returns the first bin left to the scalar loop.
size_t SpectrumAnalyzerEngine::takeBinPowersByFour() noexcept
{
#if defined(__SSE2__)
    constexpr auto half = (size_t) fftSize / 2;
    constexpr size_t lanes = 4;
    // Real and imaginary parts of four neighbouring complex values apart, lowest index first.
    const auto split = [] (const std::complex<float>* values, __m128& re, __m128& im)
    {
        const auto* floats = reinterpret_cast<const float*> (values);
        const auto low = _mm_loadu_ps (floats), high = _mm_loadu_ps (floats + lanes);
        re = _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0));
        im = _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1));
    };
    const auto reversed = [] (__m128 v) { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (0, 1, 2, 3)); };
    const auto halfOf = _mm_set1_ps (0.5f), minusHalfOf = _mm_set1_ps (-0.5f);
    const auto signBits = _mm_set1_ps (-0.0f);

    size_t k = 1;
    for (; k + lanes <= half; k += lanes)
    {
        __m128 zr, zi, mr, mi, wr, wi;
        split (spectrum.data() + k, zr, zi);
        // The mirrored bins half - k down to half - k - 3, conjugated.
        split (spectrum.data() + half - k - (lanes - 1), mr, mi);
        mr = reversed (mr);
        mi = _mm_xor_ps (reversed (mi), signBits);
        split (twiddles.data() + k, wr, wi);

        const auto evenR = _mm_mul_ps (halfOf, _mm_add_ps (zr, mr));
        const auto evenI = _mm_mul_ps (halfOf, _mm_add_ps (zi, mi));
        const auto oddR = _mm_mul_ps (halfOf, _mm_sub_ps (zi, mi));
        const auto oddI = _mm_mul_ps (minusHalfOf, _mm_sub_ps (zr, mr));
        const auto xr = _mm_sub_ps (_mm_add_ps (evenR, _mm_mul_ps (wr, oddR)), _mm_mul_ps (wi, oddI));
        const auto xi = _mm_add_ps (_mm_add_ps (evenI, _mm_mul_ps (wr, oddI)), _mm_mul_ps (wi, oddR));
        _mm_storeu_ps (binPowers.data() + k, _mm_add_ps (_mm_mul_ps (xr, xr), _mm_mul_ps (xi, xi)));
    }
    return k;
#else
    return 1;
#endif
}

// With z the half-length transform and m the conjugate of its mirrored bin z[N/2 - k], the even
// samples' transform is (z + m) / 2 and the odd samples' (z - m) / 2i; bin k is the first plus
// the second turned by e^(-2 pi i k / N). In real arithmetic: the library's complex product
// guards against infinities at many times the cost.
void SpectrumAnalyzerEngine::takeBinPowers() noexcept
{
    constexpr auto half = (size_t) fftSize / 2;
    auto k = takeBinPowersByFour();
    for (; k < half; ++k)
    {
        const auto zr = spectrum[k].real(), zi = spectrum[k].imag();
        const auto mr = spectrum[half - k].real(), mi = -spectrum[half - k].imag();
        const auto evenR = 0.5f * (zr + mr), evenI = 0.5f * (zi + mi);
        const auto oddR = 0.5f * (zi - mi), oddI = -0.5f * (zr - mr);
        const auto wr = twiddles[k].real(), wi = twiddles[k].imag();
        const auto xr = evenR + wr * oddR - wi * oddI, xi = evenI + wr * oddI + wi * oddR;
        binPowers[k] = xr * xr + xi * xi;
    }

    // Bins 0 and N/2 are real: the sum and the difference of the even and odd samples' sums.
    const auto zr = spectrum[0].real(), zi = spectrum[0].imag();
    binPowers[0] = (zr + zi) * (zr + zi);
    binPowers[half] = (zr - zi) * (zr - zi);
}

// Mean power over the bin positions [lo, hi]; narrow bands interpolate at the centre instead.
double SpectrumAnalyzerEngine::bandPower (double lo, double hi, double centreBin) const noexcept
{
    if (hi - lo < narrowestMeanBand)
    {
        const auto position = juce::jlimit (0.0, (double) numBins - 2.0, centreBin);
        const auto j = (size_t) position;
        const auto frac = position - (double) j;
        return (double) smoothedPower[j] * (1.0 - frac) + (double) smoothedPower[j + 1] * frac;
    }

    const auto sumTo = [this] (double position)
    {
        // Bin k covers the positions k - 0.5 to k + 0.5.
        const auto x = juce::jlimit (0.0, (double) numBins, position + 0.5);
        const auto j = (size_t) std::min (x, (double) numBins - 1.0);
        return powerSums[j] + (x - (double) j) * (double) smoothedPower[j];
    };

    return (sumTo (hi) - sumTo (lo)) / (hi - lo);
}

// Three exponentials and a logarithm a point, worked out once for a rate, a span and ballistics
// rather than at every frame.
void SpectrumAnalyzerEngine::placePoints (float sampleRate,
                                          const SpectrumAnalyzerBallistics& ballistics) noexcept
{
    const PlacedFor now { sampleRate, ballistics.smoothingOctaves, ballistics.slopeDbPerOctave };
    if (now == placedFor)
        return;
    placedFor = now;

    const auto n = pointBands.size();
    const auto logSpan = std::log ((double) topHz / (double) minHz);
    const auto binWidth = (double) sampleRate / (double) fftSize;
    const auto halfWidth = std::exp2 ((double) ballistics.smoothingOctaves * 0.5);
    const auto pointHz = [&] (double position)
    { return (double) minHz * std::exp (logSpan * position / (double) n); };

    for (size_t i = 0; i < n; ++i)
    {
        const auto centre = pointHz ((double) i + 0.5);
        pointBands[i] = { std::min (pointHz ((double) i), centre / halfWidth) / binWidth,
                          std::max (pointHz ((double) i + 1.0), centre * halfWidth) / binWidth,
                          centre / binWidth,
                          ballistics.slopeDbPerOctave * (float) std::log2 (centre / 1000.0) };
    }
}

bool SpectrumAnalyzerEngine::updatePoints (float dt,
                                           float sampleRate,
                                           const SpectrumAnalyzerBallistics& ballistics)
{
    placePoints (sampleRate, ballistics);
    bool moved = false;
    const auto rise = 1.0f - std::exp (-dt * 1000.0f / std::max (ballistics.riseMs, 0.1f));
    const auto fall = 1.0f - std::exp (-dt * 1000.0f / std::max (ballistics.fallMs, 0.1f));

    for (size_t i = 0; i < levels.size(); ++i)
    {
        const auto& band = pointBands[i];
        const auto target = toDb (bandPower (band.lo, band.hi, band.centreBin)) + band.tiltDb;

        auto& level = levels[i];
        const auto before = level;
        level += (target - level) * (target > level ? rise : fall);
        if (std::abs (target - level) < settledDb)
            level = target;
        peaks[i] = std::max (peaks[i] - peakFallDbPerSecond * dt, level);
        moved = moved || level != before;
    }
    return moved;
}

const std::vector<SpectrumAnalyzerEngine::VisibleChange>&
    SpectrumAnalyzerEngine::takeVisibleChanges (const SpectrumAnalyzerAxis& axis,
                                                bool shown,
                                                bool peaksShown,
                                                double nowSeconds)
{
    changes.clear();
    const auto n = (int) levels.size();
    const auto aliveNow = shown ? alive : 0.0f;

    if (aliveNow != drawnAlive)
    {
        // The whole trace changes its opacity, or appears, or goes.
        drawnAlive = aliveNow;
        drawnLevels.markDrawn (drawnPositions (levels, axis));
        drawnPeaks.markDrawn (drawnPositions (peaks, axis));
        if (n > 0)
            changes.push_back (
                { { 0, n }, { axis.top, axis.lowestY() }, std::numeric_limits<float>::infinity() });
        return changes;
    }

    if (drawnAlive <= 0.0f)
        return changes;

    const auto step = DrawnPoints::visibleStepPixels / axis.pixelScale;
    addChanges (drawnLevels.takeMoved (drawnPositions (levels, axis), step, nowSeconds), axis);
    if (peaksShown)
        addChanges (drawnPeaks.takeMoved (drawnPositions (peaks, axis), step, nowSeconds), axis);
    return changes;
}

const std::vector<float>& SpectrumAnalyzerEngine::drawnPositions (const std::vector<float>& values,
                                                                  const SpectrumAnalyzerAxis& axis)
{
    positions.resize (values.size());
    std::transform (
        values.begin(), values.end(), positions.begin(), [&] (float db) { return axis.drawnY (db); });
    return positions;
}

void SpectrumAnalyzerEngine::addChanges (const std::vector<VisibleChange>& runs,
                                         const SpectrumAnalyzerAxis& axis)
{
    for (auto run : runs)
    {
        // The last point's fill runs down to the bottom corner.
        if (run.points.getEnd() == (int) levels.size())
            run.y = run.y.getUnionWith (axis.lowestY());
        changes.push_back (run);
    }
}
} // namespace plovis
