#include "plovis/core/KWeighting.h"

#include <cmath>
#include <numbers>

namespace plovis
{
namespace
{
// The pre-filter's analogue prototypes, chosen so that 48 kHz reproduces the published tables.
constexpr double shelfFrequency = 1681.974450955533;
constexpr double shelfGainDb = 3.999843853973347;
constexpr double shelfBandExponent = 0.4996667741545416;
constexpr double shelfQ = 0.7071752369554196;
constexpr double highPassFrequency = 38.13547087602444;
constexpr double highPassQ = 0.5003270373238773;

double prewarp (double frequency, double sampleRate)
{
    return std::tan (std::numbers::pi * frequency / sampleRate);
}

KWeighting::Coefficients designShelf (double sampleRate)
{
    const auto k = prewarp (shelfFrequency, sampleRate);
    const auto vh = std::pow (10.0, shelfGainDb / 20.0);
    const auto vb = std::pow (vh, shelfBandExponent);
    const auto a0 = 1.0 + k / shelfQ + k * k;

    return { (vh + vb * k / shelfQ + k * k) / a0,
             2.0 * (k * k - vh) / a0,
             (vh - vb * k / shelfQ + k * k) / a0,
             2.0 * (k * k - 1.0) / a0,
             (1.0 - k / shelfQ + k * k) / a0 };
}

KWeighting::Coefficients designHighPass (double sampleRate)
{
    const auto k = prewarp (highPassFrequency, sampleRate);
    const auto a0 = 1.0 + k / highPassQ + k * k;

    // The numerator stays unnormalised, as in the standard's table.
    return { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / highPassQ + k * k) / a0 };
}

double filterStage (const KWeighting::Coefficients& c, KWeighting::StageState& s, double x) noexcept
{
    const auto y = c.b0 * x + s.s1;
    s.s1 = c.b1 * x - c.a1 * y + s.s2;
    s.s2 = c.b2 * x - c.a2 * y;
    return y;
}
} // namespace

void KWeighting::design (double sampleRate) noexcept
{
    // Below twice the shelf frequency the bilinear transform has no solution; such a rate (or a
    // missing one) keeps the previous design rather than filling the state with NaN.
    if (std::isfinite (sampleRate) && sampleRate > 2.0 * shelfFrequency)
    {
        shelf = designShelf (sampleRate);
        highPass = designHighPass (sampleRate);
    }

    reset();
}

void KWeighting::reset() noexcept { state = {}; }

double KWeighting::processSample (int channel, double x) noexcept
{
    auto& channelState = state[(size_t) channel];
    return filterStage (highPass, channelState[1], filterStage (shelf, channelState[0], x));
}
} // namespace plovis
