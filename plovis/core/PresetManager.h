#pragma once

#include "plovis/core/FactoryPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace plovis
{
/** The product's presets: factory presets, the user's preset files, favourites and the default
    preset. */
class PresetManager : public juce::ChangeBroadcaster
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& state,
                   juce::String pluginName,
                   std::vector<FactoryPreset> factoryPresets);
    ~PresetManager() override;

private:
    juce::AudioProcessorValueTreeState* state;
    juce::String pluginName;
    std::vector<FactoryPreset> factoryPresets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace plovis
