#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

// Mouse-wheel step functions: they make a knob's wheel land on whole values of its parameter's
// unit (decibels, a millisecond grid, the next ratio, percent) instead of moving a fixed fraction
// of its range. A step function takes the present value in plain units, the direction (+1 or -1)
// and whether Shift is held, and returns the next value in plain units; the knob clamps it.
namespace plovis::wheel
{
using StepFunction = std::function<float (float value, int direction, bool fine)>;

/** Fixed steps: the next multiple of step strictly above or below the value (a fifth of it with
    Shift), so a value between multiples lands on the nearest one in the wheel's direction. */
StepFunction linear (float step);

/** Steps through an ascending list of values; Shift makes no difference. */
StepFunction list (std::vector<float> values);

/** Times in milliseconds on a grid that coarsens as the time grows (0.01 ms below 0.1 ms up to
    500 ms above 5 s); a value on a grid boundary takes the finer step down and the coarser up. */
StepFunction time();

/** Compression-style ratios 1, 2, 3, 4, 6, 8, ... 24 up to max, ending with max itself. */
std::vector<float> makeRatioList (float max);

/** The step function that suits a parameter, judged from its type and from the unit its text
    shows at mid-range; empty when none does (the knob then steps a fixed fraction of its range). */
StepFunction defaultFor (juce::RangedAudioParameter& parameter);

/** A wheel notch as Windows reports it (120 units of 1/512) and as the notch counting measures. */
constexpr float standardNotch = 0.234375f;

/** A wheel notch as JUCE reports it on X11 (button 4 or 5). */
constexpr float x11Notch = 50.0f / 256.0f;

/** Turns one wheel event into whole notches, carrying what is left over in remainder.

    A notched wheel (not smooth) reports every click as one event of one notch, whose size
    differs by platform: 0.234375 on Windows, 50/256 on X11. Such an event of at least half a
    standard notch counts as the nearest whole number of notches, so one click is exactly one
    step on every platform and nothing is carried between clicks. Smooth wheels and touch pads,
    and the small fractions some fine-resolution wheels send, add up in standard notches instead:
    a notch is counted each time a whole one has gathered, and a change of direction drops the
    gathered fraction. A delta that is not finite counts nothing, and one event counts at most 64
    notches either way, whatever a host or driver reports. */
int takeNotches (float delta, bool smooth, float& remainder);
} // namespace plovis::wheel
