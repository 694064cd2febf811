#include "plovis/ui/widgets/Smoother.h"

#include <cmath>

namespace plovis
{
namespace
{
// Close enough to the target to stop animating: far below a pixel or a colour step.
constexpr float snapDistance = 1.0e-4f;
} // namespace

bool Smoother::advance (double dtSeconds)
{
    if (current == target)
        return false;

    const auto before = current;
    const auto k = std::exp (-static_cast<float> (dtSeconds) * 1000.0f / timeMs);
    current += (1.0f - k) * (target - current);

    if (std::abs (target - current) < snapDistance)
        current = target;

    // A zero time step leaves the value where it was: no movement, no repaint.
    return current != before;
}

bool Smoother::movedVisibly (float step) const noexcept
{
    return current != drawn && (current == target || std::abs (current - drawn) > step);
}
} // namespace plovis
