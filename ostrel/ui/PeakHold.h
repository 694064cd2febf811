#pragma once

#include <array>
#include <cstddef>

namespace ostrel
{
/** The strongest value of the last 1.5 s, re-evaluated at most four times a second. Values are
    negated reductions, so the held minimum is the strongest reduction. The memory is a fixed ring:
    when time stands still (a host that stalls the display clock) the oldest entries make room
    instead of the memory growing. */
class PeakHold
{
public:
    static constexpr double holdSeconds = 1.5;
    static constexpr double evaluationSeconds = 0.25;
    /** Room for 1.5 s at well over any display's refresh rate. */
    static constexpr size_t capacity = 1024;

    struct Entry
    {
        double time = 0.0;
        float value = 0.0f;
        int band = 0;
    };

    /** Adds one refresh's strongest band; true when the held value or its band changed. */
    bool push (float newValue, double dt, int newBand) noexcept;

    float value = 0.0f;
    int band = 0;

    size_t size() const noexcept { return count; }

private:
    std::array<Entry, capacity> entries {};
    size_t first = 0, count = 0;
    double clock = 0.0;
    double sinceEvaluation = 0.0;
    bool evaluated = false;

    const Entry& at (size_t index) const noexcept { return entries[(first + index) % capacity]; }
    void dropOldest() noexcept;
};
} // namespace ostrel
