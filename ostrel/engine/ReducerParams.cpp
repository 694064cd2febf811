/*
 * Replaces NaN and infinite parameters with the defaults of the struct's own member initialisers.
 */
#include "ostrel/engine/ReducerParams.h"

#include <cmath>

namespace ostrel
{
namespace
{
float finiteOr (float value, float fallback) { return std::isfinite (value) ? value : fallback; }
} // namespace

ReducerParams ReducerParams::sanitised() const
{
    const ReducerParams defaults;
    // Copying first carries the two switches over. Finite values pass unchanged even when out of
    // range, so a depth of 1.7 stays 1.7 and users must still clamp.
    ReducerParams p = *this;
    p.depth = finiteOr (depth, defaults.depth);
    p.selectivity = finiteOr (selectivity, defaults.selectivity);
    p.sharpness = finiteOr (sharpness, defaults.sharpness);
    p.attackMs = finiteOr (attackMs, defaults.attackMs);
    p.releaseMs = finiteOr (releaseMs, defaults.releaseMs);
    p.lowHz = finiteOr (lowHz, defaults.lowHz);
    p.highHz = finiteOr (highHz, defaults.highHz);
    p.mix = finiteOr (mix, defaults.mix);
    p.link = finiteOr (link, defaults.link);
    return p;
}
} // namespace ostrel
