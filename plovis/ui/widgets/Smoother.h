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
    /** The value as last drawn. */
    float drawn = 0.0f;

    /** The least change of an amount that blends colours (0..1) that a display can show: under
        one colour step even where the amount blends between black and white. */
    static constexpr float amountStep = 1.0f / 256.0f;

    /** One animation step of dtSeconds; true while the value moved, so a settled or unmoved
        smoother never asks for a repaint. */
    bool advance (double dtSeconds);

    /** Jumps straight to a value, without animation (the caller repaints). */
    void snapTo (float value) noexcept { current = target = drawn = value; }

    /** Whether the value moved visibly from where it was last drawn: by more than step (the least
        change its drawing can show, in the value's units), or onto its target, so that the
        resting state is always drawn exactly. */
    bool movedVisibly (float step) const noexcept;

    void markDrawn() noexcept { drawn = current; }

    bool isSettled() const noexcept { return current == target; }
};
} // namespace plovis
