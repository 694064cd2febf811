/*
 * Remembers the last time stamp and returns the clamped difference; a stored stamp of zero or less
 * counts as no previous frame.
 */
#include "plovis/ui/widgets/FrameClock.h"

#include <algorithm>

namespace plovis
{
double FrameClock::step (double nowSeconds) noexcept
{
    const auto previous = last;
    last = nowSeconds;

    if (! (previous > 0.0))
        return firstStep;

    const auto elapsed = nowSeconds - previous;
    return elapsed < 0.0 ? 0.0 : std::min (elapsed, longestStep);
}
} // namespace plovis
