#pragma once

#include <cstdint>

namespace plovis::sarik
{
/** The plate's own 32-bit linear congruential generator. Its sequence is part of the look: every
    plate of one size, scale, finish and variant comes out the same on every machine, which
    juce::Random (platform-sized arithmetic, seeded from the clock) would not promise. */
class PlateRandom
{
public:
    /** The generator of one plate render: variants start at points far apart in the sequence. */
    static PlateRandom forVariant (int variant) noexcept
    {
        return PlateRandom (seedBase - static_cast<std::uint32_t> (variant) * variantStride);
    }

    explicit PlateRandom (std::uint32_t initialState) noexcept
        : state (initialState)
    {
    }

    /** The next output as a fraction in [0, 1) from the top 24 bits of the new state. */
    float next() noexcept
    {
        state = state * multiplier + increment;
        return static_cast<float> (state >> 8) / static_cast<float> (1u << 24);
    }

    std::uint32_t getState() const noexcept { return state; }

private:
    static constexpr std::uint32_t multiplier = 1664525u;
    static constexpr std::uint32_t increment = 1013904223u;
    static constexpr std::uint32_t seedBase = 1234567u;
    static constexpr std::uint32_t variantStride = 1640531535u;

    std::uint32_t state;
};
} // namespace plovis::sarik
