#pragma once

#include <juce_core/juce_core.h>

// The product's parameter IDs, made once at load; every place that names a parameter by ID
// (layout, lookups, presets, editor) uses these.
namespace ostrel::ParamIDs
{
inline const juce::String depth { "depth" };
inline const juce::String selectivity { "selectivity" };
inline const juce::String sharpness { "sharpness" };
inline const juce::String attack { "attack" };
inline const juce::String release { "release" };
inline const juce::String low { "low" };
inline const juce::String high { "high" };
inline const juce::String mix { "mix" };
inline const juce::String link { "link" };
inline const juce::String mode { "mode" };
inline const juce::String externalSc { "externalSc" };
inline const juce::String output { "output" };
inline const juce::String autoRelease { "autoRelease" };
} // namespace ostrel::ParamIDs
