#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace plovis
{
/** Two parameter snapshots, A and B, one of which stands for the live parameters. */
class ABCompare : public juce::ChangeBroadcaster
{
public:
    explicit ABCompare (juce::AudioProcessorValueTreeState& state);
    ~ABCompare() override;

private:
    juce::AudioProcessorValueTreeState* state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABCompare)
};
} // namespace plovis
