#include "plovis/core/LevelMeterSource.h"

#include <algorithm>
#include <cmath>

namespace plovis
{
namespace
{
void raiseTo (std::atomic<float>& stored, float value) noexcept
{
    auto current = stored.load (std::memory_order_relaxed);

    while (current < value && ! stored.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}
} // namespace

void LevelMeterSource::push (const juce::AudioBuffer<float>& buffer) noexcept
{
    const auto length = buffer.getNumSamples();
    const auto channels = std::min (buffer.getNumChannels(), maxChannels);

    if (length <= 0 || channels <= 0)
        return;

    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* data = buffer.getReadPointer (channel);
        float blockPeak = 0.0f;
        float blockSum = 0.0f;

        for (int i = 0; i < length; ++i)
        {
            // A non-finite sample would poison the sum until the next drain; it reads as silence.
            const auto x = std::isfinite (data[i]) ? data[i] : 0.0f;
            blockPeak = std::max (blockPeak, std::abs (x));
            blockSum += x * x;
        }

        raiseTo (peak[(size_t) channel], blockPeak);
        sumSquares[(size_t) channel].fetch_add (blockSum, std::memory_order_relaxed);
        samples[(size_t) channel].fetch_add (length, std::memory_order_relaxed);
    }

    numChannels.store (channels, std::memory_order_relaxed);
}

LevelMeterSource::Reading LevelMeterSource::drain (int channel) noexcept
{
    const auto index = (size_t) juce::jlimit (0, maxChannels - 1, channel);
    Reading reading;
    reading.samples = samples[index].exchange (0, std::memory_order_relaxed);
    reading.peak = peak[index].exchange (0.0f, std::memory_order_relaxed);
    reading.sumSquares = sumSquares[index].exchange (0.0f, std::memory_order_relaxed);

    // A push caught between raising the peak and counting its samples: hand its peak and sum back
    // for the next drain instead of losing them (both writes combine with the writer's own).
    if (reading.samples == 0 && (reading.peak > 0.0f || reading.sumSquares > 0.0f))
    {
        raiseTo (peak[index], reading.peak);
        sumSquares[index].fetch_add (reading.sumSquares, std::memory_order_relaxed);
        reading.peak = 0.0f;
        reading.sumSquares = 0.0f;
    }
    return reading;
}

std::array<LevelMeterSource::Reading, LevelMeterSource::maxChannels> LevelMeterSource::drainAll() noexcept
{
    const auto left = drain (0);
    const auto right = numChannels.load (std::memory_order_relaxed) >= 2 ? drain (1) : left;
    return { left, right };
}
} // namespace plovis
