#include "plovis/core/PluginState.h"

namespace plovis
{
void PluginState::write (juce::AudioProcessorValueTreeState&, ABCompare&, juce::MemoryBlock& destination)
{
    destination.reset();
}

void PluginState::read (juce::AudioProcessorValueTreeState&, ABCompare&, const void*, int, const Upgrader&) {}
} // namespace plovis
