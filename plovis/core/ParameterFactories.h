#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace plovis::params
{
/** Continuous linear parameter shown as a whole percentage ("30%"). */
std::unique_ptr<juce::AudioParameterFloat> percent (const juce::String& id,
                                                    const juce::String& name,
                                                    float minimum,
                                                    float maximum,
                                                    float defaultValue);

/** Linear parameter in decibels with the given step (0 = continuous), shown as "+3.0 dB". */
std::unique_ptr<juce::AudioParameterFloat> decibels (const juce::String& id,
                                                     const juce::String& name,
                                                     float minimum,
                                                     float maximum,
                                                     float defaultValue,
                                                     float interval);

/** Logarithmic frequency parameter in Hz, shown as "440 Hz" or "1.00 kHz". */
std::unique_ptr<juce::AudioParameterFloat> frequency (const juce::String& id,
                                                      const juce::String& name,
                                                      float minimum,
                                                      float maximum,
                                                      float defaultValue);

/** Logarithmic time parameter in milliseconds, shown as "15.0 ms" or "1.00 s". */
std::unique_ptr<juce::AudioParameterFloat> timeMs (const juce::String& id,
                                                   const juce::String& name,
                                                   float minimum,
                                                   float maximum,
                                                   float defaultValue);

/** Switch that the host does not automate, with JUCE's own boolean texts. */
std::unique_ptr<juce::AudioParameterBool>
    toggle (const juce::String& id, const juce::String& name, bool defaultValue);

/** Continuous range from start to end that moves in equal ratios; requires 0 < start < end. */
juce::NormalisableRange<float> logRange (float start, float end);

juce::String formatDecibels (float dB, bool showPlus);
juce::String formatFrequency (float hz);
juce::String formatTimeMs (float ms);
juce::String formatPercent (float value);

/** Leading number of a typed text, ignoring units and spaces and accepting "," as the decimal
    point; 0 when there is none. */
float parseNumber (const juce::String& text);
/** A typed frequency in Hz; any "k" multiplies by 1000. */
float parseFrequency (const juce::String& text);
/** A typed time in ms; a trailing "s" (but not "ms") means seconds. */
float parseTimeMs (const juce::String& text);
} // namespace plovis::params
