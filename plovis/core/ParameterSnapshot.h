#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace plovis
{
/** A "SNAPSHOT" tree of the live parameters: one "PARAM" child ("id", plain "value") per
    ranged parameter except "bypass", in the processor's parameter order. */
juce::ValueTree captureSnapshot (juce::AudioProcessorValueTreeState& state);

/** Sets the parameters a snapshot lists, each inside its own change gesture, skipping values
    within 1e-7 (normalised) of the current one; then applies the auto-release rule. */
void applySnapshot (juce::AudioProcessorValueTreeState& state, const juce::ValueTree& snapshot);

/** Every ranged parameter except "bypass" back to its default, by the same gesture rule. */
void resetToDefaults (juce::AudioProcessorValueTreeState& state);
} // namespace plovis
