#pragma once

#include <array>
#include <cstddef>

namespace ostrel
{
/** The reduction curve as the screen shows it: the engine's 512 display bands, smoothed for the
    eye and re-weighted from the engine's mix-scaled value to the level drop the wet/dry blend
    really gives. Bands are the engine's fixed logarithmic grid from 20 Hz to 20 kHz. */
class ReductionCurve
{
public:
    static constexpr int numBands = 512;
    using Bands = std::array<float, numBands>;

    /** The level drop to show for an engine value (full reduction times mix) at a mix of 0..1. */
    static float targetFor (float engineDb, float mix, bool bypassed) noexcept;

    /** Moves every band towards its target by one refresh of dt seconds: 80 % of the way per
        1/60 s when rising, 30 % when falling. True when any band moved. */
    bool advance (const Bands& engineDb, float mix, bool bypassed, double dt) noexcept;

    /** Where a frequency lies among the bands: between band first and the next, a fraction
        along. */
    struct Position
    {
        int first = 0, next = 0;
        float along = 0.0f;
    };
    static Position positionOf (float hz) noexcept;

    /** The displayed curve at a frequency, linear between band centres. */
    float getReductionAt (float hz) const noexcept { return getReductionAt (positionOf (hz)); }
    float getReductionAt (Position p) const noexcept
    {
        const auto from = displayedDb[(std::size_t) p.first];
        return from + (displayedDb[(std::size_t) p.next] - from) * p.along;
    }

    /** The band with the largest reduction, the lowest among equals. */
    int getStrongestBand() const noexcept;

    float operator[] (int band) const noexcept { return displayedDb[(std::size_t) band]; }

    /** Centre frequency of a band. */
    static float bandCentreHz (int band) noexcept;

private:
    Bands displayedDb {};
};
} // namespace ostrel
