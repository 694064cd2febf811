/*
 * Each push appends an entry to a ring, expires those older than the hold time, and at most once
 * per 0.25 s of summed dt rescans the rest for the minimum.
 */
#include "ostrel/ui/PeakHold.h"

namespace ostrel
{
void PeakHold::dropOldest() noexcept
{
    first = (first + 1) % capacity;
    --count;
}

bool PeakHold::push (float newValue, double dt, int newBand) noexcept
{
    if (count == capacity)
        dropOldest();

    entries[(first + count) % capacity] = { clock, newValue, newBand };
    ++count;
    clock += dt;

    while (count > 1 && clock - at (0).time > holdSeconds)
        dropOldest();

    sinceEvaluation += dt;
    if (evaluated && sinceEvaluation < evaluationSeconds)
        return false;

    sinceEvaluation = 0.0;
    evaluated = true;

    // Starting at the newest entry with a strict comparison lets it win ties against equal older
    // ones.
    auto best = at (count - 1);
    for (size_t i = 0; i < count; ++i)
        if (at (i).value < best.value)
            best = at (i);

    const bool changed = best.value != value || best.band != band;
    value = best.value;
    band = best.band;
    return changed;
}
} // namespace ostrel
