#pragma once

namespace plovis
{
/** An animated value that eases exponentially towards its target, one display refresh at a
    time. Knobs, chips and the analyser's traces all move through it. */
struct Smoother
{
    float current = 0.0f;
    float target = 0.0f;
    float timeMs = 50.0f;

    /** One animation step of dtSeconds; true while the value moved, so a settled or unmoved
        smoother never asks for a repaint. */
    bool advance (double dtSeconds);

    /** Jumps straight to a value, without animation. */
    void snapTo (float value) noexcept { current = target = value; }

    bool isSettled() const noexcept { return current == target; }
};
} // namespace plovis
