#include "plovis/core/PresetManager.h"

namespace plovis
{
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& stateToManage,
                              juce::String nameOfPlugin,
                              std::vector<FactoryPreset> presets)
    : state (&stateToManage)
    , pluginName (std::move (nameOfPlugin))
    , factoryPresets (std::move (presets))
{
}

PresetManager::~PresetManager() = default;
} // namespace plovis
