#include "plovis/ui/widgets/WheelSteps.h"

#include <array>
#include <cmath>

namespace plovis::wheel
{
namespace
{
// Shift narrows a fixed or time step to this share of it.
constexpr float fineShare = 0.2f;
// Slack that keeps a value already on a multiple from counting as below (or above) it.
constexpr float multipleSlack = 0.001f;

float nextMultiple (float value, float step, int direction)
{
    const auto units = value / step;
    const auto next =
        direction > 0 ? std::floor (units + multipleSlack) + 1.0f : std::ceil (units - multipleSlack) - 1.0f;
    return next * step;
}

struct TimeGrid
{
    float below;
    float step;
};

constexpr std::array<TimeGrid, 11> timeGrid { { { 0.1f, 0.01f },
                                                { 1.0f, 0.1f },
                                                { 5.0f, 0.5f },
                                                { 20.0f, 1.0f },
                                                { 50.0f, 2.0f },
                                                { 100.0f, 5.0f },
                                                { 200.0f, 10.0f },
                                                { 500.0f, 20.0f },
                                                { 1000.0f, 50.0f },
                                                { 2000.0f, 100.0f },
                                                { 5000.0f, 200.0f } } };
constexpr float longestTimeStep = 500.0f;

float timeStepAt (float ms)
{
    for (const auto& cell : timeGrid)
        if (ms < cell.below)
            return cell.step;
    return longestTimeStep;
}

// The grid is chosen a hair beyond the value in the wheel's direction, so a value on a boundary
// goes down in the finer step and up in the coarser one.
constexpr float boundaryNudge = 1.0e-4f;

constexpr std::array<float, 14> ratios { 1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24 };
constexpr float ratioSlack = 0.001f;

constexpr float dbFineSpan = 12.0f;
constexpr float percentFineSpan = 50.0f;

// A parameter stores seconds when its mid-range value shows about a thousand times larger in ms.
constexpr float msPerSecond = 1000.0f;
constexpr float secondsRatioSlack = 50.0f;

bool countsSeconds (const juce::RangedAudioParameter& parameter, const juce::String& text, bool shownInMs)
{
    const auto mid = parameter.getNormalisableRange().convertFrom0to1 (0.5f);
    const auto shown =
        text.retainCharacters ("0123456789.").getFloatValue() * (shownInMs ? 1.0f : msPerSecond);
    return mid > 0.0f && std::abs (shown / mid - msPerSecond) < secondsRatioSlack;
}

StepFunction timeFor (const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    if (! countsSeconds (parameter, text, text.endsWith (" ms")))
        return time();

    return [ms = time()] (float seconds, int direction, bool fine)
    { return ms (seconds * msPerSecond, direction, fine) / msPerSecond; };
}

// Notched-wheel events of at least this share of a standard notch count as whole notches.
constexpr float wholeNotchShare = 0.5f;

// No real wheel sends this many notches in one event; a misbehaving host or driver may, and every
// notch costs the knob a step on the message thread.
constexpr float maximumNotchesPerEvent = 64.0f;

float limitNotches (float notches)
{
    return juce::jlimit (-maximumNotchesPerEvent, maximumNotchesPerEvent, notches);
}
} // namespace

StepFunction linear (float step)
{
    return [step] (float value, int direction, bool fine)
    { return nextMultiple (value, fine ? step * fineShare : step, direction); };
}

StepFunction list (std::vector<float> values)
{
    return [values = std::move (values)] (float value, int direction, bool) -> float
    {
        if (values.empty())
            return value;

        const auto e = std::max (std::abs (value), 1.0f) * 0.001f;
        if (direction > 0)
        {
            for (const auto v : values)
                if (v > value + e)
                    return v;
            return values.back();
        }

        for (auto it = values.rbegin(); it != values.rend(); ++it)
            if (*it < value - e)
                return *it;
        return values.front();
    };
}

StepFunction time()
{
    return [] (float value, int direction, bool fine)
    {
        const auto nudged = value * (direction > 0 ? 1.0f + boundaryNudge : 1.0f - boundaryNudge);
        const auto step = timeStepAt (nudged) * (fine ? fineShare : 1.0f);
        return nextMultiple (value, step, direction);
    };
}

std::vector<float> makeRatioList (float max)
{
    std::vector<float> result;
    for (const auto r : ratios)
        if (r <= max + ratioSlack)
            result.push_back (r);

    if (result.empty() || result.back() < max - ratioSlack)
        result.push_back (max);
    return result;
}

StepFunction defaultFor (juce::RangedAudioParameter& parameter)
{
    if (dynamic_cast<juce::AudioParameterChoice*> (&parameter) != nullptr
        || dynamic_cast<juce::AudioParameterInt*> (&parameter) != nullptr
        || dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
        return linear (1.0f);

    const auto text = parameter.getText (0.5f, 32).trim();
    const auto& range = parameter.getNormalisableRange();
    const auto span = range.end - range.start;

    if (text.endsWith (" dB"))
        return linear (span < dbFineSpan ? 0.5f : 1.0f);
    if (text.endsWith (" ms") || text.endsWith (" s"))
        return timeFor (parameter, text);
    if (text.endsWith (": 1"))
        return list (makeRatioList (range.end));
    if (text.endsWith ("%"))
        return linear (span < percentFineSpan ? 1.0f : 5.0f);
    return {};
}

int takeNotches (float delta, bool smooth, float& remainder)
{
    if (! std::isfinite (remainder))
        remainder = 0.0f;

    if (delta == 0.0f || ! std::isfinite (delta))
        return 0;

    if ((remainder < 0.0f) != (delta < 0.0f))
        remainder = 0.0f;

    const auto notches = limitNotches (delta / standardNotch);
    if (! smooth && std::abs (notches) >= wholeNotchShare)
    {
        remainder = 0.0f;
        return static_cast<int> (std::round (notches));
    }

    const auto gathered = limitNotches (notches + remainder);
    const auto whole = static_cast<int> (gathered); // toward zero
    remainder = gathered - static_cast<float> (whole);
    return whole;
}
} // namespace plovis::wheel
