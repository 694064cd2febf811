/*
 * Turns a running sample position into a repeatable test signal. fill() takes one value from
 * next() per sample and copies it to the channels. The position advances in every kind, silence
 * included, so the sines' phase follows elapsed samples across a switch, while the noise state
 * moves only when noise plays.
 */
#include "BenchSignal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plovis::bench
{
namespace
{
double gainOf (double dbfs) { return std::pow (10.0, dbfs / 20.0); }

// Sine levels are peak amplitudes, about 0.501 and 0.251, while the noise level below is RMS.
const double sineGain = gainOf (-6.0);
const double resonanceGain = gainOf (-12.0);
// Uniform noise between -a and a has an RMS of a / sqrt 3.
const double noiseAmplitude = gainOf (-16.0) * std::sqrt (3.0);
constexpr double toneHz = 1000.0, secondToneHz = 3000.0;
} // namespace

BenchSignal::BenchSignal (double rate, Kind kindToPlay) noexcept
    : sampleRate (rate)
    , kind (kindToPlay)
{
}

float BenchSignal::nextNoise() noexcept
{
    // xorshift32: cheap, allocation-free and the same on every run.
    noiseState ^= noiseState << 13;
    noiseState ^= noiseState >> 17;
    noiseState ^= noiseState << 5;
    // Xorshift from a nonzero seed never reaches zero, so the quotient lies above 0 and up to 1,
    // and the result within plus or minus noiseAmplitude.
    return (float) (noiseAmplitude * (2.0 * noiseState / 4294967295.0 - 1.0));
}

float BenchSignal::next() noexcept
{
    const auto t = (double) position++ / sampleRate;
    const auto phase = 2.0 * std::numbers::pi * t;

    switch (kind)
    {
        case Kind::sine:
            return (float) (sineGain * std::sin (toneHz * phase));
        case Kind::noiseWithResonances:
            // The peaks add up to at most about 0.275 + 2 * 0.251 = 0.78, below full scale.
            return nextNoise()
                   + (float) (resonanceGain * (std::sin (toneHz * phase) + std::sin (secondToneHz * phase)));
        case Kind::silence:
            break;
    }
    return 0.0f;
}

void BenchSignal::fill (float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto sample = next();
        for (int channel = 0; channel < numChannels; ++channel)
            channels[channel][i] = sample;
    }
}

const char* BenchSignal::nameOf (Kind kind) noexcept
{
    switch (kind)
    {
        case Kind::sine:
            return "1 kHz sine at -6 dBFS";
        case Kind::noiseWithResonances:
            return "noise at -16 dBFS with 1 and 3 kHz sines";
        case Kind::silence:
            break;
    }
    return "digital silence";
}
} // namespace plovis::bench
