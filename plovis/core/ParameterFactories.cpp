/*
 * Builds the plug-in's parameters by pairing a value range with a function that writes the value
 * as text and one that reads typed text back. The float factories pass through makeFloat(), which
 * adds the ID version, and floatAttributes(), which wraps the two functions for JUCE. Frequencies
 * and times share logRange(), while percentages and decibels use linear ranges. The formatters
 * choose a unit and precision by magnitude, and the parsers undo that unit, so a displayed text
 * can be typed back in.
 */
#include "plovis/core/ParameterFactories.h"

#include <cmath>

namespace plovis::params
{
namespace
{
// The version hint JUCE stores in a ParameterID. It is shared by the float and bool factories
// here, so changing it changes the hint of all their parameters at once.
constexpr int parameterVersion = 1;

juce::String wholeNumber (float value) { return juce::String (juce::roundToInt (value)); }

juce::String withDecimals (float value, int decimals) { return juce::String (value, decimals); }

// Takes plain function pointers, which the lambdas copy, so nothing refers to this call's
// arguments after it returns.
juce::AudioParameterFloatAttributes floatAttributes (juce::String (*format) (float),
                                                     float (*parse) (const juce::String&))
{
    // The host's maximum length is ignored: a shortened value text would be misleading.
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([format] (float value, int) { return format (value); })
        .withValueFromStringFunction ([parse] (const juce::String& text) { return parse (text); });
}

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id,
                                                      const juce::String& name,
                                                      juce::NormalisableRange<float> range,
                                                      float defaultValue,
                                                      juce::AudioParameterFloatAttributes attributes)
{
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, parameterVersion }, name, std::move (range), defaultValue, attributes);
}

// Fixes showPlus, because floatAttributes() takes a formatter with a single argument.
juce::String formatSignedDecibels (float dB) { return formatDecibels (dB, true); }
} // namespace

std::unique_ptr<juce::AudioParameterFloat> percent (const juce::String& id,
                                                    const juce::String& name,
                                                    float minimum,
                                                    float maximum,
                                                    float defaultValue)
{
    // No interval is given, so the value stays continuous and just its text is rounded: 30.4 is
    // shown as "30%".
    return makeFloat (
        id, name, { minimum, maximum }, defaultValue, floatAttributes (formatPercent, parseNumber));
}

std::unique_ptr<juce::AudioParameterFloat> decibels (const juce::String& id,
                                                     const juce::String& name,
                                                     float minimum,
                                                     float maximum,
                                                     float defaultValue,
                                                     float interval)
{
    return makeFloat (id,
                      name,
                      { minimum, maximum, interval },
                      defaultValue,
                      floatAttributes (formatSignedDecibels, parseNumber));
}

std::unique_ptr<juce::AudioParameterFloat> frequency (const juce::String& id,
                                                      const juce::String& name,
                                                      float minimum,
                                                      float maximum,
                                                      float defaultValue)
{
    return makeFloat (id,
                      name,
                      logRange (minimum, maximum),
                      defaultValue,
                      floatAttributes (formatFrequency, parseFrequency));
}

std::unique_ptr<juce::AudioParameterFloat> timeMs (const juce::String& id,
                                                   const juce::String& name,
                                                   float minimum,
                                                   float maximum,
                                                   float defaultValue)
{
    return makeFloat (
        id, name, logRange (minimum, maximum), defaultValue, floatAttributes (formatTimeMs, parseTimeMs));
}

std::unique_ptr<juce::AudioParameterBool>
    toggle (const juce::String& id, const juce::String& name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { id, parameterVersion },
        name,
        defaultValue,
        juce::AudioParameterBoolAttributes().withAutomatable (false));
}

juce::NormalisableRange<float> logRange (float start, float end)
{
    // A start of 0 would divide by zero in the ratio, and equal ends would make the divisor log(1)
    // = 0 in to0To1. The check acts in debug builds.
    jassert (0.0f < start && start < end);

    auto from0To1 = [] (float rangeStart, float rangeEnd, float proportion)
    {
        // For 20 to 20000 the ratio is 1000, so the midpoint 0.5 gives 20 * sqrt(1000), about 632.
        const auto ratio = rangeEnd / rangeStart;
        return rangeStart * std::pow (ratio, proportion);
    };

    auto to0To1 = [] (float rangeStart, float rangeEnd, float value)
    {
        // The inverse of from0To1: 200 in 20 to 20000 gives log(10) / log(1000) = 1/3. Limiting
        // the value first keeps the result within 0 to 1 and the logarithm defined for zero or
        // negative input.
        return std::log (juce::jlimit (rangeStart, rangeEnd, value) / rangeStart)
               / std::log (rangeEnd / rangeStart);
    };

    // Clamps without rounding to a step, so the range stays continuous.
    auto snapToLegal = [] (float rangeStart, float rangeEnd, float value)
    { return value < rangeStart ? rangeStart : std::min (value, rangeEnd); };

    return { start, end, from0To1, to0To1, snapToLegal };
}

juce::String formatDecibels (float dB, bool showPlus)
{
    constexpr float zeroBelow = 0.05f;
    constexpr float decimalsBelow = 100.0f;

    // Values that would round to zero become exactly 0, so -0.04 reads "0.0 dB" without a stray
    // minus, and 0.04 gets no plus.
    const auto value = std::abs (dB) < zeroBelow ? 0.0f : dB;
    const auto number = std::abs (value) < decimalsBelow ? withDecimals (value, 1) : juce::String (value, 0);
    const auto sign = showPlus && value > 0.0f ? juce::String ("+") : juce::String();
    return sign + number + " dB";
}

juce::String formatFrequency (float hz)
{
    // The decimals shrink as the value grows, for about three significant digits: 12345 gives
    // "12.3 kHz", 2500 "2.50 kHz", 55 "55.0 Hz" and 8.176 "8.18 Hz".
    if (hz >= 10000.0f)
        return withDecimals (hz / 1000.0f, 1) + " kHz";
    if (hz >= 1000.0f)
        return withDecimals (hz / 1000.0f, 2) + " kHz";
    if (hz >= 100.0f)
        return wholeNumber (hz) + " Hz";
    if (hz >= 10.0f)
        return withDecimals (hz, 1) + " Hz";
    return withDecimals (hz, 2) + " Hz";
}

juce::String formatTimeMs (float ms)
{
    // Same scheme as formatFrequency(), with seconds from 1000 ms up: 1500 gives "1.50 s" and 250
    // gives "250 ms".
    if (ms >= 1000.0f)
        return withDecimals (ms / 1000.0f, 2) + " s";
    if (ms >= 100.0f)
        return wholeNumber (ms) + " ms";
    if (ms >= 10.0f)
        return withDecimals (ms, 1) + " ms";
    return withDecimals (ms, 2) + " ms";
}

juce::String formatPercent (float value) { return wholeNumber (value) + "%"; }

float parseNumber (const juce::String& text)
{
    // "e" and "E" are kept for exponents, so "1e3" reads as 1000. A comma is a decimal point and
    // not a thousands separator: "12,5 ms" gives 12.5 and "1,500" gives 1.5. The units are gone
    // after this, so callers that need them look at the text themselves.
    return text.trim().retainCharacters ("0123456789.,-+eE").replaceCharacter (',', '.').getFloatValue();
}

float parseFrequency (const juce::String& text)
{
    const auto lower = text.toLowerCase();
    const auto value = parseNumber (lower);
    // "2.5 kHz" and "2.5K" both give 2500; the lower-casing above covers the capital.
    return lower.containsChar ('k') ? value * 1000.0f : value;
}

float parseTimeMs (const juce::String& text)
{
    const auto lower = text.toLowerCase().trim();
    const auto value = parseNumber (lower);
    // "1.5 s" gives 1500, while "250 ms" and a bare "250" stay 250. The trim above matters here,
    // since a trailing space would hide the unit.
    const auto inSeconds = lower.endsWithChar ('s') && ! lower.endsWith ("ms");
    return inSeconds ? value * 1000.0f : value;
}
} // namespace plovis::params
