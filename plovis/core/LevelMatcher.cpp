/*
 * Weights dry and wet sample by sample, sums their squares into 100 ms blocks and keeps the block
 * sums in two rings that share one index. From the fifth block on, each finished block recomputes
 * the target gain from the ring totals, while process() moves the gain a small step towards that
 * target on each sample. prepare() comes first, since it fits the filters, block length and glide
 * to the sample rate.
 */
#include "plovis/core/LevelMatcher.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace plovis
{
namespace
{
constexpr double blockSeconds = 0.1;
constexpr double glideSeconds = 1.5;
constexpr int blocksBeforeFirstTarget = 5;
// -70 LUFS, the absolute gate: -0.691 + 10 log10 (mean square) = -70.
constexpr double gateMeanSquare = 1.1724653045822956e-7; // 10^-6.9309
constexpr float maxGainDb = 24.0f;
constexpr double unitySnap = 1.0e-5;
constexpr double fallbackSampleRate = 48000.0;
constexpr int maxChannels = 2;

// Only the measurement is protected here: a non-finite sample would otherwise stay in the
// filter state and stall the window until the next reset.
double measurable (float x) noexcept { return std::isfinite (x) ? (double) x : 0.0; }
} // namespace

void LevelMatcher::prepare (double sampleRate) noexcept
{
    const auto rate = std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : fallbackSampleRate;

    dryWeighting.design (rate);
    wetWeighting.design (rate);
    blockLength = std::max (1, (int) std::lround (rate * blockSeconds));
    gain = targetGain = 1.0;
    // One-pole step per sample: at 48 kHz, 1 - exp(-1 / 72000) is about 1.39e-5, which closes 63%
    // of a gap in 1.5 s.
    glide = 1.0 - std::exp (-1.0 / (glideSeconds * rate));
    reset();
    matchGainDb.store (0.0f);
}

void LevelMatcher::reset() noexcept
{
    dryWeighting.reset();
    wetWeighting.reset();
    drySum = wetSum = 0.0;
    blockFill = 0;
    dryHistory = {};
    wetHistory = {};
    historyIndex = 0;
    historyCount = 0;
}

void LevelMatcher::process (const juce::AudioBuffer<float>& dry,
                            juce::AudioBuffer<float>& wet,
                            int numChannels,
                            int numSamples,
                            bool enabled) noexcept
{
    const auto channels =
        std::max (0, std::min ({ numChannels, maxChannels, dry.getNumChannels(), wet.getNumChannels() }));
    const auto length = std::max (0, std::min ({ numSamples, dry.getNumSamples(), wet.getNumSamples() }));

    if (enabled)
    {
        if (! active)
        {
            // The window may still hold audio from before the switch-off. The gain itself carries
            // on from its present value, so there is no jump, and heads for unity until five new
            // blocks give a target.
            reset();
            active = true;
        }
    }
    else
    {
        active = false;
        targetGain = 1.0;

        // The glide nears unity exponentially without landing on it, so a gain this close is set
        // to exactly 1 and the block is left unscaled.
        if (std::abs (gain - 1.0) < unitySnap)
        {
            gain = 1.0;
            matchGainDb.store (0.0f);
            return;
        }
    }

    for (int i = 0; i < length; ++i)
    {
        // Measured before the gain below is applied, so the target does not react to the matcher's
        // own gain.
        if (active)
            measureSample (dry, wet, channels, i);

        gain += (targetGain - gain) * glide;

        for (int c = 0; c < channels; ++c)
            wet.getWritePointer (c)[i] *= (float) gain;
    }

    matchGainDb.store ((float) (20.0 * std::log10 (gain)));
}

void LevelMatcher::measureSample (const juce::AudioBuffer<float>& dry,
                                  const juce::AudioBuffer<float>& wet,
                                  int channels,
                                  int index) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        const auto d = dryWeighting.processSample (c, measurable (dry.getSample (c, index)));
        const auto w = wetWeighting.processSample (c, measurable (wet.getSample (c, index)));
        drySum += d * d;
        wetSum += w * w;
    }

    if (++blockFill >= blockLength)
        finishBlock();
}

void LevelMatcher::finishBlock() noexcept
{
    dryHistory[(size_t) historyIndex] = drySum;
    wetHistory[(size_t) historyIndex] = wetSum;
    drySum = wetSum = 0.0;
    blockFill = 0;
    historyIndex = (historyIndex + 1) % historySize;
    historyCount = std::min (historyCount + 1, historySize);

    if (historyCount >= blocksBeforeFirstTarget)
        updateTarget();
}

void LevelMatcher::updateTarget() noexcept
{
    // Slots fill from index 0 after a reset, so the first historyCount entries are the valid ones,
    // before and after the ring wraps.
    const auto filled = (size_t) historyCount;
    const auto dryTotal = std::accumulate (dryHistory.begin(), dryHistory.begin() + (long) filled, 0.0);
    const auto wetTotal = std::accumulate (wetHistory.begin(), wetHistory.begin() + (long) filled, 0.0);
    const auto measured = (double) historyCount * (double) blockLength;

    // A window too quiet to measure in either signal keeps the gain where it is.
    if (! (dryTotal / measured >= gateMeanSquare && wetTotal / measured >= gateMeanSquare))
        return;

    // The gate above keeps wetTotal over 0. A dry total four times the wet gives 6.02 dB and a
    // gain of 2; a ratio of 1000 gives 30 dB, clamped to 24, a gain of about 15.8.
    const auto differenceDb =
        std::clamp ((float) (10.0 * std::log10 (dryTotal / wetTotal)), -maxGainDb, maxGainDb);
    targetGain = std::pow (10.0, (double) differenceDb / 20.0);
}
} // namespace plovis
