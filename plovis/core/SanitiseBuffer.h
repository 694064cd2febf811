#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace plovis
{
/** The largest sample magnitude that reaches the DSP; anything beyond is clamped. */
inline constexpr float maxSampleMagnitude = 1000000.0f;

/** Makes a buffer safe to process: NaN and infinite samples become 0 and samples beyond
    +-maxSampleMagnitude are clamped, keeping their sign. */
void sanitiseBuffer (juce::AudioBuffer<float>& buffer) noexcept;
} // namespace plovis
