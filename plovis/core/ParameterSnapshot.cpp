#include "plovis/core/ParameterSnapshot.h"

namespace plovis
{
juce::ValueTree captureSnapshot (juce::AudioProcessorValueTreeState&) { return juce::ValueTree ("SNAPSHOT"); }

void applySnapshot (juce::AudioProcessorValueTreeState&, const juce::ValueTree&) {}

void resetToDefaults (juce::AudioProcessorValueTreeState&) {}
} // namespace plovis
