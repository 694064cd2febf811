#pragma once

namespace ostrel
{
// The engine's parameter snapshot. The product writes all of it before every block and the engine
// takes a copy at the start of every frame, so one frame always works with one consistent set.
struct ReducerParams
{
    float depth = 0.3f;       // 0..1
    float selectivity = 0.5f; // 0..1
    float sharpness = 0.5f;   // 0..1
    float attackMs = 15.0f;
    float releaseMs = 120.0f;
    float lowHz = 20.0f;
    float highHz = 20000.0f;
    float mix = 1.0f;  // 0..1
    float link = 1.0f; // 0..1
    bool midSide = false;
    bool sidechain = false;

    // A copy in which every non-finite value is replaced by its default. A NaN would otherwise
    // slip through the clamps into the gains, and would never compare equal to the cached
    // band-table values, so the tables would be rebuilt on every frame.
    ReducerParams sanitised() const;
};
} // namespace ostrel
