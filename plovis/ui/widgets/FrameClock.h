#pragma once

namespace plovis
{
/** Turns display-refresh time stamps into animation steps: 1/60 s on the first frame, nothing
    when the clock runs backwards, and at most 0.1 s after a pause, so an animation never jumps. */
class FrameClock
{
public:
    /** The step since the previous call, given the present time stamp in seconds. */
    double step (double nowSeconds) noexcept;

    double lastFrameTime() const noexcept { return last; }

    static constexpr double firstStep = 1.0 / 60.0;
    static constexpr double longestStep = 0.1;

private:
    double last = 0.0;
};
} // namespace plovis
