#include "ostrel/engine/SpectralReducer.h"

#include "ostrel/engine/HotLoop.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace ostrel
{
namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

constexpr float twoPi = 6.2831855f;
constexpr double maxAnalysedHz = 22000.0;
constexpr double fallbackSampleRate = 44100.0;
constexpr double lowestDisplayHz = 20.0;
constexpr float displayRangeRatio = 1000.0f;
constexpr float displayBandExponentStep = 0.001953125f; // 1 / numDisplayBands

constexpr float powerTimeSeconds = 0.04f;
constexpr float shortestTimeMs = 0.1f;
constexpr float silentFramePower = 2.5e-10f;
constexpr float levelFloor = 1e-12f;
constexpr float unreducedDb = 1e-4f;
constexpr float dbToNeper = 0.11512925f; // ln 10 / 20
constexpr float transparentOverlapGain = 0.5f;

constexpr int minimumHalfWindow = 4;
constexpr float clipHeadroomDb = 3.0f;
constexpr float kneeHalfWidthDb = 3.0f;
constexpr float kneeScale = 0.083333336f; // 1 / (4 * kneeHalfWidthDb)
constexpr float reductionSlope = 0.85f;
constexpr float maxSpreadSharpnessBins = 8.0f;
constexpr float spreadPerBin = 0.35f;
constexpr float lowEdgeOffHz = 20.5f;
constexpr float highEdgeOffHz = 19990.0f;

float smoothstep (float t) { return t * t * (3.0f - 2.0f * t); }

float clamp01 (float value) { return std::clamp (value, 0.0f, 1.0f); }

// Infinity and NaN (exponent bits all ones) enter the rings as silence.
float finiteOrZero (float x)
{
    constexpr std::uint32_t exponentBits = 0x7f800000u;
    return selectIf ((std::bit_cast<std::uint32_t> (x) & exponentBits) == exponentBits, 0.0f, x);
}

// e^x for x <= 0, within about one float ulp of std::exp and free of branches and library calls,
// so the gain loop vectorises: x = n ln 2 + r with |r| <= ln 2 / 2, e^r by its Taylor-like
// minimax polynomial, and 2^n put straight into the exponent bits.
float expOfNonPositive (float x)
{
    constexpr float log2e = 1.44269504f;
    constexpr float ln2High = 0.693359375f;
    constexpr float ln2Low = -2.12194440e-4f;
    constexpr float roundingShift = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer
    const float clamped = largerOf (x, -87.0f);  // keeps 2^n a normal float
    const float shifted = clamped * log2e + roundingShift;
    const float n = shifted - roundingShift;
    const float r = (clamped - n * ln2High) - n * ln2Low;
    float p = 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    const float e = p * (r * r) + r + 1.0f;
    const auto exponent = std::bit_cast<std::int32_t> (shifted) - std::bit_cast<std::int32_t> (roundingShift);
    return e * std::bit_cast<float> ((exponent + 127) << 23);
}

// 10 * log10 (x) for x > 0 through ln (m) = 2 atanh ((m - 1) / (m + 1)), within about 1e-5 dB;
// cheap enough to run on every bin of every frame and free of library calls.
float fastDecibels (float x)
{
    const auto bits = std::bit_cast<std::uint32_t> (x);
    const float mantissa = std::bit_cast<float> ((bits & 0x007fffffu) | 0x3f800000u);
    const bool above = mantissa > 1.4142135f; // keep m within 1/sqrt 2 .. sqrt 2
    const float m = selectIf (above, mantissa * 0.5f, mantissa);
    const int exponent = (int) (bits >> 23) - 127 + (int) above;
    const float v = (m - 1.0f) / (m + 1.0f);
    const float v2 = v * v;
    return 4.3429446f * (2.0f * v) * (1.0f + v2 * (0.33333334f + v2 * (0.2f + v2 * 0.14285713f)))
           + 3.0103f * (float) exponent;
}

// Runs fn (ringIndex, offset, length) over the contiguous pieces of `count` ring positions that
// start at `start`, so the loops inside stay free of index masks.
template <typename Fn>
[[gnu::always_inline]] inline void forEachRingRun (int start, int count, int ringSize, Fn&& fn)
{
    int offset = 0;
    while (offset < count)
    {
        const int index = (start + offset) & (ringSize - 1);
        const int length = std::min (count - offset, ringSize - index);
        fn (index, offset, length);
        offset += length;
    }
}

void fillZeros (plovis::ComplexBuffer& buffer, int from, int to)
{
    std::fill (buffer.begin() + from, buffer.begin() + to, std::complex<float> {});
}

int fftOrderFor (double sampleRate)
{
    if (sampleRate <= 50000.0)
        return 11;
    return sampleRate <= 100000.0 ? 12 : 13;
}
} // namespace

float measureRoundTripGain (plovis::Fft& fft, int size)
{
    plovis::ComplexBuffer signal ((size_t) size), transformed ((size_t) size);
    signal[0] = 1.0f;
    fft.perform (signal.data(), transformed.data(), false);
    fft.perform (transformed.data(), signal.data(), true);
    const float gain = signal[0].real();
    return gain == 0.0f ? 1.0f : 1.0f / gain;
}

SpectralReducer::SpectralReducer()
{
    for (auto& value : displayReductionDb)
        value.store (0.0f, relaxed);
}

void SpectralReducer::prepare (double newSampleRate)
{
    // A rate no host can mean would leave the sizes undefined; take a common one instead.
    sampleRate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : fallbackSampleRate;
    fftOrder = fftOrderFor (sampleRate);
    const int n = 1 << fftOrder;
    const int half = n / 2;
    const int binCount = half + 2;
    fftSize.store (n, relaxed);
    halfFftSize.store (half, relaxed);
    hopSize = n / 4;
    fftMask = n - 1;
    maxBin = (int) std::min (std::ceil (maxAnalysedHz / (sampleRate / n)), (double) half);

    // Plans are kept while the size stays: a host may prepare again at the same rate.
    if (analysisFft == nullptr || analysisFft->getSize() != n)
    {
        analysisFft = std::make_unique<plovis::Fft> (fftOrder);
        convolutionFft = std::make_unique<plovis::Fft> (fftOrder + 1);
    }
    outSize = 2 * n;
    outMask = outSize - 1;

    window.resize ((size_t) n);
    for (int i = 0; i < n; ++i)
        window[(size_t) i] = 0.5f - 0.5f * std::cos (twoPi * (float) i / (float) n);

    pairBuffer.assign ((size_t) n, {});
    pairSpectrum.assign ((size_t) n, {});
    for (auto* buffer : { &convFrame, &convSpectrum, &kernelTime, &kernelSpectrum })
        buffer->assign ((size_t) outSize, {});

    kernelTaper.resize ((size_t) half + 1);
    for (int i = 0; i <= half; ++i)
        kernelTaper[(size_t) i] = 0.5f + 0.5f * std::cos (twoPi * (float) i / (float) n);

    halfBinTurn.resize ((size_t) half + 1);
    for (int i = 0; i <= half; ++i)
        halfBinTurn[(size_t) i] = std::polar (1.0, -juce::MathConstants<double>::pi * i / n);

    for (auto& gains : binGains)
        gains.assign ((size_t) half + 1, 1.0f);

    kernelNorm = measureRoundTripGain (*analysisFft, n);
    olaScale = 0.5f * measureRoundTripGain (*convolutionFft, outSize);

    for (auto& channel : channels)
        channel.prepare (n);

    for (auto* buffer : { &binPower, &levelDb, &clippedDb, &backgroundDb, &rawReduction, &spreadReduction })
        buffer->assign ((size_t) binCount, 0.0f);
    levelPrefix.assign ((size_t) binCount + 1, 0.0);
    clippedPrefix.assign ((size_t) binCount + 1, 0.0);
    windowStart.assign ((size_t) binCount, 0);
    windowEnd.assign ((size_t) binCount, 0);
    backgrounds.prepare (binCount);
    channelPeak.assign ((size_t) binCount, 0.0f);
    bandWeight.assign ((size_t) binCount, 1.0f);

    buildDisplayBands();

    cachedSelectivity = cachedLowHz = cachedHighHz = -1.0f;
    reset();
}

void SpectralReducer::buildDisplayBands()
{
    const int n = fftSize.load (relaxed);
    const int half = n / 2;
    const double binHz = sampleRate / n;

    auto bandEdge = [] (int j)
    {
        return (double) ((float) lowestDisplayHz
                         * std::pow (displayRangeRatio, (float) j * displayBandExponentStep));
    };

    for (int j = 0; j < numDisplayBands; ++j)
    {
        const double f0 = bandEdge (j);
        const double f1 = bandEdge (j + 1);
        const int b0 = (int) std::ceil (f0 / binHz);
        const int b1 = (int) std::ceil (f1 / binHz);

        if (b1 > b0 && b0 <= half)
        {
            displayBandStart[(size_t) j] = b0;
            displayBandEnd[(size_t) j] = std::min (b1, half + 1);
            displayBandFrac[(size_t) j] = -1.0f;
            continue;
        }

        // Several narrow low bands share one bin: interpolate at the band's geometric centre.
        const double position = std::sqrt (f0 * f1) / binHz;
        const int k = std::clamp ((int) std::floor (position), 0, half - 1);
        displayBandStart[(size_t) j] = k;
        displayBandEnd[(size_t) j] = k + 2;
        displayBandFrac[(size_t) j] = (float) std::clamp (position - k, 0.0, 1.0);
    }
}

void SpectralReducer::reset()
{
    for (auto& channel : channels)
        channel.reset();
    inPos = outPos = hopCounter = 0;
    for (auto& value : displayReductionDb)
        value.store (0.0f, relaxed);
    maxDisplayReductionDb.store (0.0f, relaxed);
}

void SpectralReducer::process (float* const* audio,
                               int numChannels,
                               int numSamples,
                               const float* const* keyChannels,
                               int numKeyChannels)
{
    juce::ScopedNoDenormals noDenormals;

    numChannels = std::min (numChannels, 2);
    if (numChannels <= 0 || numSamples <= 0 || analysisFft == nullptr || audio == nullptr)
        return;
    for (int c = 0; c < numChannels; ++c)
        if (audio[c] == nullptr)
            return;

    const bool hasKey = keyChannels != nullptr && numKeyChannels > 0;
    const bool useKey = params.sidechain && hasKey;
    streamBlock (audio, numChannels, numSamples, hasKey ? keyChannels : nullptr, numKeyChannels, useKey);
}

// Works in runs up to the next frame. Within a run the inputs are independent of the outputs
// read before the frame, so this gives exactly the sample-by-sample result.
void SpectralReducer::streamBlock (float* const* audio,
                                   int numChannels,
                                   int numSamples,
                                   const float* const* keyChannels,
                                   int numKeyChannels,
                                   bool useKey)
{
    const int readOffset = halfFftSize.load (relaxed);

    for (int done = 0; done < numSamples;)
    {
        const int count = std::min (numSamples - done, hopSize - hopCounter);
        writeInputs (audio, numChannels, done, count, keyChannels, numKeyChannels);

        const int firstRead = outPos + 1 + readOffset;
        inPos = (inPos + count) & fftMask;
        outPos = (outPos + count) & outMask;
        hopCounter += count;

        const bool frameDue = hopCounter == hopSize;
        readOutputs (audio, numChannels, done, frameDue ? count - 1 : count, firstRead);
        if (frameDue)
        {
            hopCounter = 0;
            processFrame (numChannels, useKey);
            readOutputs (audio, numChannels, done + count - 1, 1, outPos + readOffset);
        }
        done += count;
    }
}

void SpectralReducer::writeInputs (float* const* audio,
                                   int numChannels,
                                   int offset,
                                   int count,
                                   const float* const* keyChannels,
                                   int numKeyChannels)
{
    const int n = fftMask + 1;
    for (int c = 0; c < numChannels; ++c)
    {
        auto& channel = channels[(size_t) c];
        const float* input = audio[c] + offset;
        const float* key = keyChannels != nullptr ? keyChannels[std::min (c, numKeyChannels - 1)] : nullptr;

        forEachRingRun (inPos,
                        count,
                        n,
                        [&] (int index, int from, int length) OSTREL_INLINE
                        {
                            float* ring = channel.inputRing.data() + index;
                            for (int i = 0; i < length; ++i)
                                ring[i] = finiteOrZero (input[from + i]);

                            if (keyChannels == nullptr)
                                return;
                            float* keyRing = channel.keyRing.data() + index;
                            // A missing key channel is heard as silence.
                            for (int i = 0; i < length; ++i)
                                keyRing[i] = key != nullptr ? finiteOrZero (key[offset + from + i]) : 0.0f;
                        });
    }
}

void SpectralReducer::readOutputs (float* const* audio,
                                   int numChannels,
                                   int offset,
                                   int count,
                                   int firstPosition)
{
    for (int c = 0; c < numChannels; ++c)
    {
        float* ring = channels[(size_t) c].outputRing.data();
        float* output = audio[c] + offset;
        forEachRingRun (firstPosition,
                        count,
                        outSize,
                        [&] (int index, int from, int length) OSTREL_INLINE
                        {
                            std::copy (ring + index, ring + index + length, output + from);
                            std::fill (ring + index, ring + index + length, 0.0f);
                        });
    }
}

// FFTW's real-only transform costs about as much as the complex one of the same size, so the
// windowed frame goes through the complex transform with a zero imaginary part, which gives the
// same half-spectrum.
OSTREL_HOT_LOOP void SpectralReducer::analyseChannel (const std::vector<float>& ring,
                                                      std::vector<float>& spectrumOut)
{
    const int n = fftMask + 1;
    forEachRingRun (inPos,
                    n,
                    n,
                    [&] (int index, int from, int length) OSTREL_INLINE
                    {
                        for (int i = 0; i < length; ++i)
                            pairBuffer[(size_t) (from + i)] = {
                                ring[(size_t) (index + i)] * window[(size_t) (from + i)], 0.0f
                            };
                    });
    analysisFft->perform (pairBuffer.data(), pairSpectrum.data(), false);

    const auto* bins = reinterpret_cast<const float*> (pairSpectrum.data());
    std::copy (bins, bins + n + 2, spectrumOut.begin());
    std::fill (spectrumOut.begin() + n + 2, spectrumOut.end(), 0.0f);
}

OSTREL_HOT_LOOP void SpectralReducer::analysePair (const std::vector<float>& ringA,
                                                   const std::vector<float>& ringB,
                                                   std::vector<float>& spectrumOutA,
                                                   std::vector<float>& spectrumOutB)
{
    const int n = fftMask + 1;
    forEachRingRun (inPos,
                    n,
                    n,
                    [&] (int index, int from, int length) OSTREL_INLINE
                    {
                        for (int i = 0; i < length; ++i)
                        {
                            const float w = window[(size_t) (from + i)];
                            pairBuffer[(size_t) (from + i)] = { w * ringA[(size_t) (index + i)],
                                                                w * ringB[(size_t) (index + i)] };
                        }
                    });
    analysisFft->perform (pairBuffer.data(), pairSpectrum.data(), false);

    // Split the packed transform into the spectra of its real and imaginary signals. Bin k pairs
    // with bin N - k (bin 0 with itself), read backwards through `mirror`.
    const auto* packed = reinterpret_cast<const float*> (pairSpectrum.data());
    float* a = spectrumOutA.data();
    float* b = spectrumOutB.data();
    auto split = [&] (int k, const float* mirror) OSTREL_INLINE
    {
        const float* own = packed + 2 * k;
        a[2 * k] = (mirror[0] + own[0]) * 0.5f;
        a[2 * k + 1] = (own[1] - mirror[1]) * 0.5f;
        b[2 * k] = (mirror[1] + own[1]) * 0.5f;
        b[2 * k + 1] = -(own[0] - mirror[0]) * 0.5f;
    };
    split (0, packed);
    const float* end = packed + 2 * n;
    for (int k = 1; k <= n / 2; ++k)
        split (k, end - 2 * k);
}

void SpectralReducer::updateBandTables (const ReducerParams& p)
{
    if (p.selectivity != cachedSelectivity)
        buildWindowBounds (p.selectivity);
    if (p.lowHz != cachedLowHz || p.highHz != cachedHighHz)
        buildBandWeights (p.lowHz, p.highHz);
}

void SpectralReducer::buildWindowBounds (float selectivity)
{
    cachedSelectivity = selectivity;
    const float halfWidthOctaves = std::pow (0.2f, clamp01 (selectivity));
    const float ratio = std::pow (2.0f, halfWidthOctaves);

    for (int k = 0; k <= maxBin; ++k)
    {
        const auto bin = (float) k;
        const int start = std::min ((int) std::floor (bin / ratio), k - minimumHalfWindow);
        const int end = std::max ((int) std::ceil (bin * ratio), k + minimumHalfWindow);
        windowStart[(size_t) k] = std::clamp (start, 0, maxBin);
        windowEnd[(size_t) k] = std::clamp (end, 0, maxBin);
    }
    backgrounds.setBounds (windowStart, windowEnd, maxBin);
}

void SpectralReducer::buildBandWeights (float lowHz, float highHz)
{
    cachedLowHz = lowHz;
    cachedHighHz = highHz;

    // Low and High are taken in order, so a Low above High works as the two swapped.
    const float lo = std::max (std::min (lowHz, highHz), 1.0f);
    const float hi = std::max (std::max (lowHz, highHz), lo);
    const int n = fftSize.load (relaxed);
    const auto binHz = (float) (sampleRate / n);
    const bool lowOff = lo <= lowEdgeOffHz;
    const bool highOff = hi >= highEdgeOffHz;

    for (int j = 0; j <= n / 2; ++j)
    {
        const float f = std::max ((float) j, 0.5f) * binHz;
        const float lowWeight = lowOff ? 1.0f : smoothstep (clamp01 (2.0f * std::log2 (f / lo) + 0.5f));
        const float highWeight = highOff ? 1.0f : smoothstep (clamp01 (0.5f - 2.0f * std::log2 (f / hi)));
        bandWeight[(size_t) j] = lowWeight * highWeight;
    }
}

// Whether a frame's total power (summed in bin order) is below the silence floor. The partial
// sums of non-negative powers never fall, so the sum stops as soon as it reaches the floor.
bool SpectralReducer::isSilentFrame (float norm) const
{
    float total = 0.0f;
    for (int k = 0; k <= maxBin; ++k)
    {
        total += binPower[(size_t) k];
        if (total * norm >= silentFramePower)
            return false;
    }
    return true;
}

// Smooths the power across frequency (three taps) and across frames (one pole), and takes its
// level in dB. The edge bins repeat themselves as their missing neighbour.
OSTREL_HOT_LOOP void SpectralReducer::updateLevels (ReducerChannel& channel, float norm, float powerCoef)
{
    const int last = maxBin;
    const float* power = binPower.data();
    float* smoothed = channel.smoothedPower.data();
    float* level = levelDb.data();

    auto step = [&] (int k, float previous, float next)
    {
        const float target = (0.25f * previous + 0.5f * power[k] + 0.25f * next) * norm;
        smoothed[k] = (smoothed[k] - target) * powerCoef + target;
        level[k] = fastDecibels (smoothed[k] + levelFloor);
    };

    step (0, power[0], power[std::min (1, last)]);
    for (int k = 1; k < last; ++k)
        step (k, power[k - 1], power[k + 1]);
    if (last > 0)
        step (last, power[last - 1], power[last]);
}

OSTREL_HOT_LOOP void SpectralReducer::detect (ReducerChannel& channel,
                                              const float* spectrum,
                                              const ReducerParams& p,
                                              float powerCoef)
{
    const int n = fftSize.load (relaxed);
    const int last = maxBin;

    float* power = binPower.data();
    for (int k = 0; k <= last; ++k)
        power[k] = spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1];

    // With the Hann window a bin-centred sine of amplitude A then reads A squared.
    const float norm = 16.0f / ((float) n * (float) n);
    if (isSilentFrame (norm))
        std::fill (channel.smoothedPower.begin(), channel.smoothedPower.end(), 0.0f);

    updateLevels (channel, norm, powerCoef);
    accumulate (levelDb, levelPrefix);

    // First pass: clip the peaks to just above their background, so that they lift the
    // background of the second pass by no more than the headroom.
    backgrounds.compute (levelPrefix, backgroundDb.data());
    for (int k = 0; k <= last; ++k)
        clippedDb[(size_t) k] = smallerOf (backgroundDb[(size_t) k] + clipHeadroomDb, levelDb[(size_t) k]);
    accumulate (clippedDb, clippedPrefix);

    backgrounds.compute (clippedPrefix, backgroundDb.data());
    reduceExcess (p.depth);
    spreadAndSmooth (channel, p.sharpness);

    auto& target = channel.targetReduction;
    for (int k = 0; k <= last; ++k)
        target[(size_t) k] *= bandWeight[(size_t) k];
}

// prefix[0] = 0 and prefix[k + 1] = prefix[k] + values[k], in double precision. A running sum is
// one long chain of dependent additions; four stretches of the bins are summed side by side
// instead, four additions in flight at once, and each later stretch is then offset by the total
// before it.
OSTREL_HOT_LOOP void SpectralReducer::accumulate (const std::vector<float>& values,
                                                  std::vector<double>& prefix) const
{
    constexpr int stretches = 4;
    const int count = maxBin + 1;
    const int length = count / stretches;
    const float* v = values.data();
    prefix[0] = 0.0;
    double* sums = prefix.data() + 1; // sums[k] = prefix[k + 1]

    double running[stretches] = {};
    for (int i = 0; i < length; ++i)
        for (int s = 0; s < stretches; ++s)
        {
            running[s] += v[s * length + i];
            sums[s * length + i] = running[s];
        }
    for (int k = stretches * length; k < count; ++k) // the last stretch takes the remainder
    {
        running[stretches - 1] += v[k];
        sums[k] = running[stretches - 1];
    }

    for (int s = 1; s < stretches; ++s)
    {
        const double before = sums[s * length - 1]; // complete: its stretch is already offset
        const int end = s == stretches - 1 ? count : (s + 1) * length;
        for (int k = s * length; k < end; ++k)
            sums[k] += before;
    }
}

// The excess of each bin's level over its background and the depth's threshold becomes a
// reduction through a 6 dB soft knee and a curve that saturates at the depth's maximum.
OSTREL_HOT_LOOP void SpectralReducer::reduceExcess (float depthParam)
{
    const float depth = clamp01 (depthParam);
    const float threshold = 9.0f - 5.0f * depth;
    const float maxReduction = 24.0f * depth;
    float* excessDb = rawReduction.data();

    for (int k = 0; k <= maxBin; ++k)
    {
        const float excess = levelDb[(size_t) k] - backgroundDb[(size_t) k] - threshold;
        const float knee = (excess + kneeHalfWidthDb) * (excess + kneeHalfWidthDb) * kneeScale;
        const float aboveKnee = selectIf (excess < kneeHalfWidthDb, knee, excess);
        excessDb[k] = selectIf (excess <= -kneeHalfWidthDb, 0.0f, aboveKnee);
    }

    // Only the few bins that stand out need the saturating curve.
    const bool reducing = maxReduction > 0.001f;
    for (int k = 0; k <= maxBin; ++k)
    {
        const float excess = excessDb[k];
        if (excess > 0.0f)
            excessDb[k] = reducing ? maxReduction * std::tanh (reductionSlope * excess / maxReduction) : 0.0f;
    }
}

// Widens each reduction towards its neighbours by up to w bins (fewer at the lowest bins), then
// smooths it across frequency, into the channel's targetReduction.
void SpectralReducer::spreadAndSmooth (ReducerChannel& channel, float sharpness)
{
    const int last = maxBin;
    const int w = (int) std::round ((1.0f - clamp01 (sharpness)) * maxSpreadSharpnessBins);
    float* result = rawReduction.data();
    float* spare = spreadReduction.data();

    if (w >= 1)
    {
        std::fill (spreadReduction.begin(), spreadReduction.begin() + last + 1, 0.0f);
        for (int k = 0; k <= last; ++k)
        {
            const float r = rawReduction[(size_t) k];
            if (r <= 0.0f)
                continue;
            const int reach = std::clamp ((int) std::round (spreadPerBin * (float) k), 1, w);
            const int to = std::min (k + reach, last);
            for (int i = std::max (k - reach, 0); i <= to; ++i)
                spreadReduction[(size_t) i] = std::max (spreadReduction[(size_t) i], r);
        }
        std::swap (result, spare);
    }

    // Each pass reads the previous one's values; the passes alternate between the target and the
    // spare buffer so that the last one lands in the target.
    float* target = channel.targetReduction.data();
    const int passes = w / 3 + 1;
    const float* source = result;
    for (int pass = 0; pass < passes; ++pass)
    {
        float* destination = (passes - 1 - pass) % 2 == 0 ? target : spare;
        smoothAcrossBins (source, destination);
        source = destination;
    }
}

// One pass of the 1/4, 1/2, 1/4 smoothing over bins 0..maxBin; the edge bins repeat themselves
// as their missing neighbour.
OSTREL_HOT_LOOP void SpectralReducer::smoothAcrossBins (const float* source, float* destination) const
{
    const int last = maxBin;
    destination[0] = 0.25f * source[0] + 0.5f * source[0] + 0.25f * source[std::min (1, last)];
    for (int k = 1; k < last; ++k)
        destination[k] = 0.25f * source[k - 1] + 0.5f * source[k] + 0.25f * source[k + 1];
    if (last > 0)
        destination[last] = 0.25f * source[last - 1] + 0.5f * source[last] + 0.25f * source[last];
}

SpectralReducer::FrameCoefficients SpectralReducer::frameCoefficients (const ReducerParams& p) const
{
    const float hopSec = (float) hopSize / (float) sampleRate;
    const float frameRate = 1.0f / hopSec;
    auto onePole = [frameRate] (float timeMs)
    {
        const float seconds = std::max (timeMs, shortestTimeMs) * 0.001f;
        return std::exp (-1.0f / (frameRate * seconds));
    };
    return { std::exp (-hopSec / powerTimeSeconds), onePole (p.attackMs), onePole (p.releaseMs) };
}

void SpectralReducer::processFrame (int numChannels, bool useKey)
{
    const ReducerParams p = params.sanitised();
    updateBandTables (p);
    const auto coefficients = frameCoefficients (p);
    const float mix = clamp01 (p.mix);
    const bool stereo = numChannels == 2;
    const float link = stereo ? clamp01 (p.link) : 0.0f;

    analyseFrame (numChannels, useKey);

    const bool midSide = p.midSide && stereo;
    if (midSide)
    {
        toMidSide (channels[0].spectrum.data(), channels[1].spectrum.data());
        if (useKey)
            toMidSide (channels[0].keySpectrum.data(), channels[1].keySpectrum.data());
    }

    // The key decides where and how much to reduce; the reduction always acts on the input.
    for (int c = 0; c < numChannels; ++c)
    {
        auto& channel = channels[(size_t) c];
        detect (channel, (useKey ? channel.keySpectrum : channel.spectrum).data(), p, coefficients.power);
    }

    linkAndSmooth (numChannels, link, coefficients);
    applyReduction (numChannels, midSide, mix);
    updateDisplay (numChannels, mix);
}

// The key first: the input's windowed frame and its transform stay in pairBuffer and
// pairSpectrum, where the convolution can use them (transformFrameFromAnalysis).
void SpectralReducer::analyseFrame (int numChannels, bool useKey)
{
    auto& first = channels[0];
    auto& second = channels[1];
    if (numChannels == 2)
    {
        if (useKey)
            analysePair (first.keyRing, second.keyRing, first.keySpectrum, second.keySpectrum);
        analysePair (first.inputRing, second.inputRing, first.spectrum, second.spectrum);
        return;
    }
    if (useKey)
        analyseChannel (first.keyRing, first.keySpectrum);
    analyseChannel (first.inputRing, first.spectrum);
}

OSTREL_HOT_LOOP void
    SpectralReducer::linkAndSmooth (int numChannels, float link, const FrameCoefficients& coefficients)
{
    for (int c = 0; c < numChannels; ++c)
    {
        const auto& own = channels[(size_t) c].targetReduction;
        const auto& other = channels[(size_t) (numChannels == 1 ? c : 1 - c)].targetReduction;
        auto& smoothed = channels[(size_t) c].smoothedReduction;

        for (int k = 0; k <= maxBin; ++k)
        {
            const float mine = own[(size_t) k];
            const float linked = link * largerOf (mine, other[(size_t) k]) + (1.0f - link) * mine;
            float s = smoothed[(size_t) k];
            const float coef = selectIf (linked > s, coefficients.attack, coefficients.release);
            s = linked + (s - linked) * coef;
            smoothed[(size_t) k] = finiteOrZero (s);
        }
    }
}

// Range bands show the largest reduction of either channel over their bins, taken from one
// per-bin peak of the two channels; narrow low bands interpolate each channel and keep the larger.
// Both are computed for every band and one is kept, so the loop has no branch to mispredict.
OSTREL_HOT_LOOP void SpectralReducer::updateDisplay (int numChannels, float mix)
{
    const float* first = channels[0].smoothedReduction.data();
    const float* second = channels[(size_t) (numChannels - 1)].smoothedReduction.data();
    float* peak = channelPeak.data();
    const int half = halfFftSize.load (relaxed);
    for (int k = 0; k <= half; ++k)
        peak[k] = largerOf (first[k], second[k]);

    float largest = 0.0f;
    for (size_t j = 0; j < (size_t) numDisplayBands; ++j)
    {
        const int start = displayBandStart[j];
        const int end = displayBandEnd[j];
        const float frac = displayBandFrac[j];

        const float interpolated = largerOf (first[start] + (first[start + 1] - first[start]) * frac,
                                             second[start] + (second[start + 1] - second[start]) * frac);
        float ranged = peak[start];
        for (int k = start + 1; k < end; ++k)
            ranged = std::max (ranged, peak[k]); // one maxss: this loop does not vectorise anyway

        const float shown = mix * largerOf (0.0f, selectIf (frac >= 0.0f, interpolated, ranged));
        displayReductionDb[j].store (shown, relaxed);
        largest = largerOf (largest, shown);
    }
    maxDisplayReductionDb.store (largest, relaxed);
}

OSTREL_HOT_LOOP void SpectralReducer::toMidSide (float* a, float* b) const
{
    const int count = fftMask + 3;
    for (int i = 0; i < count; ++i)
    {
        const float left = a[i];
        const float right = b[i];
        a[i] = (left + right) * 0.5f;
        b[i] = (left - right) * 0.5f;
    }
}

void SpectralReducer::applyReduction (int numChannels, bool midSide, float mix)
{
    if (! computeGains (numChannels, mix))
    {
        addTransparentFrame (numChannels);
        return;
    }

    const bool mono = isMonoFrame (numChannels, midSide);
    // One channel, or left and right each in their own part: the convolution frame is the
    // analysis frame. Mid and side, or one channel in both parts, make another.
    if (numChannels == 1 || ! (midSide || mono))
    {
        transformFrameFromAnalysis();
    }
    else
    {
        fillConvolutionFrame (numChannels, midSide, mono);
        convolutionFft->perform (convFrame.data(), convSpectrum.data(), false);
    }
    buildKernels (mono);
    multiplySpectra (mono);
    convolutionFft->perform (convFrame.data(), convSpectrum.data(), true);
    overlapAdd (numChannels, midSide, mono);
}

// Returns whether any gain differs from 1.
OSTREL_HOT_LOOP bool SpectralReducer::computeGains (int numChannels, float mix)
{
    // The bits of every gain that differ from those of 1, gathered by OR: a float comparison would
    // test for NaN too and keep the loop from vectorising.
    constexpr auto unityBits = std::bit_cast<std::uint32_t> (1.0f);
    std::uint32_t differingBits = 0;
    for (int c = 0; c < numChannels; ++c)
    {
        const float* smoothed = channels[(size_t) c].smoothedReduction.data();
        float* gains = binGains[(size_t) c].data();
        for (int k = 0; k <= maxBin; ++k)
        {
            const float r = smoothed[k];
            const float reduced = mix * expOfNonPositive (-dbToNeper * r) + (1.0f - mix);
            const float g = selectIf (r > unreducedDb, reduced, 1.0f);
            gains[k] = g;
            differingBits |= std::bit_cast<std::uint32_t> (g) ^ unityBits;
        }
    }
    return differingBits != 0;
}

// The four periodic Hann windows overlapping at any sample sum to 2, so half of each windowed
// frame rebuilds the input exactly.
OSTREL_HOT_LOOP void SpectralReducer::addTransparentFrame (int numChannels)
{
    const int n = fftMask + 1;
    for (int c = 0; c < numChannels; ++c)
    {
        const float* ring = channels[(size_t) c].inputRing.data();
        float* output = channels[(size_t) c].outputRing.data();
        forEachRingRun (inPos,
                        n,
                        n,
                        [&] (int index, int from, int length) OSTREL_INLINE
                        {
                            const int base = outPos + n + from;
                            for (int i = 0; i < length; ++i)
                                output[(base + i) & outMask] +=
                                    transparentOverlapGain * window[(size_t) (from + i)] * ring[index + i];
                        });
    }
}

bool SpectralReducer::isMonoFrame (int numChannels, bool midSide) const
{
    if (numChannels == 1)
        return true;
    const bool sameInput = channels[0].inputRing == channels[1].inputRing;
    if (midSide)
        return sameInput; // side is silent
    return sameInput && binGains[0] == binGains[1];
}

// The windowed frame sits in the middle of the 2N buffer with N/2 zeros on either side; channel 0
// (mid) travels as the real part and channel 1 (side) as the imaginary part.
OSTREL_HOT_LOOP void SpectralReducer::fillConvolutionFrame (int numChannels, bool midSide, bool mono)
{
    const int n = fftMask + 1;
    const int half = n / 2;
    fillZeros (convFrame, 0, half);
    fillZeros (convFrame, half + n, outSize);

    const float* left = channels[0].inputRing.data();
    const float* right = numChannels == 2 ? channels[1].inputRing.data() : nullptr;
    std::complex<float>* frame = convFrame.data() + half;

    forEachRingRun (inPos,
                    n,
                    n,
                    [&] (int index, int from, int length) OSTREL_INLINE
                    {
                        for (int i = 0; i < length; ++i)
                        {
                            const float l = left[index + i];
                            const float r = right != nullptr ? right[index + i] : 0.0f;
                            const float a = midSide ? (l + r) * 0.5f : l;
                            const float b = mono ? 0.0f : (midSide ? (l - r) * 0.5f : r);
                            const float w = window[(size_t) (from + i)];
                            frame[from + i] = { w * a, w * b };
                        }
                    });
}

// The 2N-point spectrum of the windowed frame in the middle of the 2N buffer, from the N-point
// analysis of the same frame: its even bins are the analysis turned by (-1)^k, its odd bins the
// N-point spectrum of the frame turned by half a bin, e^(-i pi m / N) at sample m, times
// -i (-1)^k. convFrame's first N values take that spectrum on the way.
OSTREL_HOT_LOOP void SpectralReducer::transformFrameFromAnalysis()
{
    const int n = fftMask + 1;
    const int half = n / 2;
    const auto* frame = pairBuffer.data();
    const auto* turn = halfBinTurn.data();
    auto* turned = kernelTime.data();
    auto turnBy = [] (std::complex<float> x, float c, float d) OSTREL_INLINE {
        return std::complex<float> { x.real() * c - x.imag() * d, x.real() * d + x.imag() * c };
    };
    for (int m = 0; m <= half; ++m)
        turned[m] = turnBy (frame[m], turn[m].real(), turn[m].imag());
    for (int m = half + 1; m < n; ++m) // e^(-i pi m / N) = -conj (e^(-i pi (N - m) / N))
        turned[m] = turnBy (frame[m], -turn[n - m].real(), turn[n - m].imag());
    analysisFft->perform (kernelTime.data(), convFrame.data(), false);

    const auto* even = reinterpret_cast<const float*> (pairSpectrum.data());
    const auto* odd = reinterpret_cast<const float*> (convFrame.data());
    auto* spectrum = reinterpret_cast<float*> (convSpectrum.data());
    for (int k = 0; k < n; ++k)
    {
        const float sign = (k & 1) != 0 ? -1.0f : 1.0f;
        spectrum[4 * k] = sign * even[2 * k];
        spectrum[4 * k + 1] = sign * even[2 * k + 1];
        spectrum[4 * k + 2] = sign * odd[2 * k + 1];
        spectrum[4 * k + 3] = -sign * odd[2 * k];
    }
}

// Both gain curves become real, even spectra packed into one inverse transform; the impulse
// responses keep their N - 1 central taps under a falling half Hann, and their 2N-point spectrum
// is the filter.
//
// That spectrum takes no 2N-point transform. Its even bins are the N-point spectrum of the
// tapered kernel, and the taper (a Hann of period N) has only three spectral lines, so they are
// the gain curve smoothed by 1/4, 1/2, 1/4. Its odd bins are the N-point spectrum of the kernel
// turned by half a bin, e^(-i pi m / N) at tap m, the negative taps m = i - N taking the opposite
// sign of the turn at i.
OSTREL_HOT_LOOP void SpectralReducer::buildKernels (bool mono)
{
    const int n = fftMask + 1;
    const int half = n / 2;
    const float* gains0 = binGains[0].data();
    const float* gains1 = mono ? gains0 : binGains[1].data();
    auto* mirrored = reinterpret_cast<float*> (pairBuffer.data());
    for (int i = 0; i <= half; ++i)
    {
        mirrored[2 * i] = gains0[i];
        mirrored[2 * i + 1] = gains1[i];
    }
    for (int i = half + 1; i < n; ++i)
    {
        mirrored[2 * i] = gains0[n - i];
        mirrored[2 * i + 1] = gains1[n - i];
    }
    analysisFft->perform (pairBuffer.data(), pairSpectrum.data(), true);

    // Even bins; the mirrored curve wraps around at both ends.
    const auto* curve = reinterpret_cast<const float*> (pairBuffer.data());
    auto* spectrum = reinterpret_cast<float*> (kernelSpectrum.data());
    auto smoothAt = [&] (int i, int below, int above) OSTREL_INLINE
    {
        for (int part = 0; part < 2; ++part)
            spectrum[4 * i + part] =
                0.5f * curve[2 * i + part] + 0.25f * (curve[2 * below + part] + curve[2 * above + part]);
    };
    smoothAt (0, n - 1, 1);
    for (int i = 1; i < n - 1; ++i)
        smoothAt (i, i - 1, i + 1);
    smoothAt (n - 1, n - 2, 0);

    // kernelTime's first N values hold the turned kernel; tap N/2 is dropped (the taper is 0).
    const auto* taps = pairSpectrum.data();
    const auto* turn = halfBinTurn.data();
    auto* turned = kernelTime.data();
    turned[0] = kernelNorm * taps[0];
    turned[half] = {};
    for (int i = 1; i < half; ++i)
    {
        // Written out: std::complex's product checks for NaN and calls the library for it.
        const float t = kernelTaper[(size_t) i] * kernelNorm;
        const float c = turn[i].real(), d = turn[i].imag();
        const float aRe = t * taps[i].real(), aIm = t * taps[i].imag();
        const float bRe = t * taps[n - i].real(), bIm = t * taps[n - i].imag();
        turned[i] = { aRe * c - aIm * d, aRe * d + aIm * c };
        turned[n - i] = { bRe * c + bIm * d, bIm * c - bRe * d };
    }
    analysisFft->perform (kernelTime.data(), pairSpectrum.data(), false);
    const auto* oddBins = reinterpret_cast<const float*> (pairSpectrum.data());
    for (int i = 0; i < n; ++i)
    {
        spectrum[4 * i + 2] = oddBins[2 * i];
        spectrum[4 * i + 3] = oddBins[2 * i + 1];
    }
}

// X0 H0 + j X1 H1, with X0 and X1 the spectra of the two packed real signals: each channel is
// filtered by its own (real) kernel spectrum and the result is packed again.
OSTREL_HOT_LOOP void SpectralReducer::multiplySpectra (bool mono)
{
    const auto* x = reinterpret_cast<const float*> (convSpectrum.data());
    const auto* h = reinterpret_cast<const float*> (kernelSpectrum.data());
    auto* y = reinterpret_cast<float*> (convFrame.data());

    if (mono)
    {
        for (int i = 0; i < 2 * outSize; ++i)
            y[i] = h[i & ~1] * x[i];
        return;
    }

    // Bin i pairs with bin 2N - i (bin 0 with itself), read backwards through `mirror`.
    auto unpack = [&] (int i, const float* mirror)
    {
        const float aRe = x[2 * i], aIm = x[2 * i + 1];
        const float bRe = mirror[0], bIm = mirror[1];
        const float h0 = h[2 * i], h1 = h[2 * i + 1];
        y[2 * i] = ((aRe + bRe) * h0 + (aRe - bRe) * h1) * 0.5f;
        y[2 * i + 1] = ((aIm - bIm) * h0 + (aIm + bIm) * h1) * 0.5f;
    };
    unpack (0, x);
    const float* end = x + 2 * outSize;
    for (int i = 1; i < outSize; ++i)
        unpack (i, end - 2 * i);
}

OSTREL_HOT_LOOP void SpectralReducer::overlapAdd (int numChannels, bool midSide, bool mono)
{
    const int half = (fftMask + 1) / 2;
    const auto* result = reinterpret_cast<const float*> (convSpectrum.data());
    float* ring0 = channels[0].outputRing.data();
    float* ring1 = numChannels == 2 ? channels[1].outputRing.data() : nullptr;
    const float scale = olaScale;

    forEachRingRun (outPos + half,
                    outSize,
                    outSize,
                    [&] (int index, int from, int length) OSTREL_INLINE
                    {
                        const float* y = result + 2 * from;
                        float* out0 = ring0 + index;
                        float* out1 = ring1 != nullptr ? ring1 + index : nullptr;

                        if (out1 == nullptr)
                            for (int i = 0; i < length; ++i)
                                out0[i] += scale * y[2 * i];
                        else if (mono)
                            for (int i = 0; i < length; ++i)
                            {
                                const float y0 = scale * y[2 * i];
                                out0[i] += y0;
                                out1[i] += y0;
                            }
                        else if (midSide)
                            for (int i = 0; i < length; ++i)
                            {
                                const float y0 = scale * y[2 * i];
                                const float y1 = scale * y[2 * i + 1];
                                out0[i] += y0 + y1; // left = mid + side
                                out1[i] += y0 - y1; // right = mid - side
                            }
                        else
                            for (int i = 0; i < length; ++i)
                            {
                                out0[i] += scale * y[2 * i];
                                out1[i] += scale * y[2 * i + 1];
                            }
                    });
}
} // namespace ostrel
