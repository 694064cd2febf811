/*
 * Gives the audio code parameter values it can compute with. Each reader fetches the current
 * value, tests it, and falls back on the parameter's default, which is held normalised and so
 * takes the same conversion as a live value.
 */
#include "plovis/core/UsableValues.h"

#include <cmath>

namespace plovis
{
namespace
{
// The parameter classes keep these private; the base class offers them.
float normalisedValue (const juce::AudioProcessorParameter& parameter) noexcept
{
    return parameter.getValue();
}

float normalisedDefault (const juce::AudioProcessorParameter& parameter) noexcept
{
    return parameter.getDefaultValue();
}
} // namespace

float usableValue (const juce::AudioParameterFloat& parameter) noexcept
{
    const auto value = parameter.get();
    return std::isfinite (value) ? value : parameter.convertFrom0to1 (normalisedDefault (parameter));
}

int usableIndex (const juce::AudioParameterChoice& parameter) noexcept
{
    const auto normalised = normalisedValue (parameter);
    const auto usable = std::isnan (normalised) ? normalisedDefault (parameter) : normalised;
    return juce::roundToInt (parameter.convertFrom0to1 (usable));
}

bool usableSwitch (const juce::AudioParameterBool& parameter) noexcept
{
    const auto normalised = normalisedValue (parameter);
    // NaN compares false with everything, so without the test it would read as off even where the
    // default is on.
    return (std::isnan (normalised) ? normalisedDefault (parameter) : normalised) >= 0.5f;
}
} // namespace plovis
