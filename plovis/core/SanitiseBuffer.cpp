#include "plovis/core/SanitiseBuffer.h"

#include <bit>
#include <cstdint>

namespace plovis
{
namespace
{
// Tested on the bits, so it holds even where the compiler assumes finite maths.
constexpr std::uint32_t exponentMask = 0x7f800000u;

float sanitiseSample (float x) noexcept
{
    if ((std::bit_cast<std::uint32_t> (x) & exponentMask) == exponentMask)
        return 0.0f;

    return juce::jlimit (-maxSampleMagnitude, maxSampleMagnitude, x);
}
} // namespace

void sanitiseBuffer (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* samples = buffer.getWritePointer (c);

        for (int i = 0; i < numSamples; ++i)
            samples[i] = sanitiseSample (samples[i]);
    }
}
} // namespace plovis
