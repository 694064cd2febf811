#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace plovis
{
/* The parameter values the audio thread works with. A host may hand a parameter a NaN as its
   normalised value (JUCE's VST3 client passes it on, and NaN slips through JUCE's clamps), or an
   infinity, which the clamps of ranged values turn into an end of the range. Read through these
   functions, NaN gives the parameter's default and an infinity the end it points to, for every
   kind of parameter alike. Each reads the parameter's atomic value once, allocates nothing and
   takes no lock. */

float usableValue (const juce::AudioParameterFloat& parameter) noexcept;
int usableIndex (const juce::AudioParameterChoice& parameter) noexcept;
bool usableSwitch (const juce::AudioParameterBool& parameter) noexcept;
} // namespace plovis
