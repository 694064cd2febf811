#pragma once

#include <array>

namespace plovis
{
/** The two-stage K-weighting filter of loudness measurement (a high shelf, then a high-pass) for
    up to two channels. Passes the signal unchanged until it is first designed. */
struct KWeighting
{
    static constexpr int maxChannels = 2;

    /** One biquad stage, a0 normalised to 1. */
    struct Coefficients
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    /** Transposed direct form II state of one stage of one channel. */
    struct StageState
    {
        double s1 = 0.0, s2 = 0.0;
    };

    /** Designs both stages for the sample rate by the bilinear transform with pre-warping (so
        48 kHz gives the standard's own table) and zeroes the state. */
    void design (double sampleRate) noexcept;

    /** Zeroes the filter state of both channels. */
    void reset() noexcept;

    /** Filters one sample of the given channel (0 or 1) through both stages. */
    double processSample (int channel, double x) noexcept;

    Coefficients shelf;
    Coefficients highPass;
    /** Indexed [channel][stage], stage 0 being the shelf. */
    std::array<std::array<StageState, 2>, maxChannels> state {};
};
} // namespace plovis
