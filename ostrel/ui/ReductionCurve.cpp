/*
 * Turns per-band engine reductions into the curve on display: advance moves each stored value part
 * of the way to its target, and lookups read the stored values through fractional band positions.
 */
#include "ostrel/ui/ReductionCurve.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace ostrel
{
namespace
{
constexpr float lowestHz = 20.0f;
constexpr float decades = 1000.0f; // 20 Hz to 20 kHz
constexpr float settleDb = 0.01f;
constexpr float mixEdge = 0.0001f;
} // namespace

float ReductionCurve::targetFor (float engineDb, float mix, bool bypassed) noexcept
{
    if (bypassed || engineDb <= 0.0f || mix <= mixEdge)
        return 0.0f;

    if (mix >= 1.0f - mixEdge)
        return engineDb;

    // Dividing by mix recovers the full wet reduction: 6 dB at mix 0.5 means 12 dB wet, a gain of
    // 0.251, blended with the dry half to 0.626, so 4.07 dB is shown.
    const auto wetGain = std::pow (10.0f, -(engineDb / mix) / 20.0f);
    return -20.0f * std::log10 (juce::jmax (1.0e-6f, mix * wetGain + 1.0f - mix));
}

bool ReductionCurve::advance (const Bands& engineDb, float mix, bool bypassed, double dt) noexcept
{
    const auto frames = 60.0 * dt;
    // The power keeps the speed independent of the refresh rate: at 30 Hz a rise leaves 0.2 * 0.2
    // = 0.04 of the gap.
    const auto rise = (float) (1.0 - std::pow (0.2, frames));
    const auto fall = (float) (1.0 - std::pow (0.7, frames));
    bool changed = false;

    for (size_t i = 0; i < displayedDb.size(); ++i)
    {
        const auto target = targetFor (engineDb[i], mix, bypassed);
        const auto current = displayedDb[i];
        auto next = current + (target - current) * (target > current ? rise : fall);

        // Snapping ends the exponential tail, so a settled curve can report no change.
        if (std::abs (target - next) < settleDb)
            next = target;

        changed = changed || next != current;
        displayedDb[i] = next;
    }

    return changed;
}

ReductionCurve::Position ReductionCurve::positionOf (float hz) noexcept
{
    // Subtracting 0.5 puts whole numbers on band centres; 20 Hz gives -0.5 and ends up at band 0.
    const auto raw = std::log (hz / lowestHz) / std::log (decades) * (float) numBands - 0.5f;
    const auto pos = std::isfinite (raw) ? raw : 0.0f;
    const auto i = juce::jlimit (0, numBands - 1, (int) std::floor (pos));
    return { i, juce::jmin (i + 1, numBands - 1), juce::jlimit (0.0f, 1.0f, pos - (float) i) };
}

int ReductionCurve::getStrongestBand() const noexcept
{
    return (int) std::distance (displayedDb.begin(),
                                std::max_element (displayedDb.begin(), displayedDb.end()));
}

float ReductionCurve::bandCentreHz (int band) noexcept
{
    return lowestHz * std::pow (decades, ((float) band + 0.5f) / (float) numBands);
}
} // namespace ostrel
