#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace plovis::test
{
/** Counts the change gestures and value changes of one parameter while it lives, as the host
    would see them. */
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }

    ~GestureCounter() override { parameter.removeListener (this); }

    int begins = 0;
    int ends = 0;
    int changes = 0;
    int changesOutsideGesture = 0;
    bool nested = false; // a gesture began while another was open

    bool isOpen() const { return begins != ends; }

private:
    void parameterValueChanged (int, float) override
    {
        ++changes;
        if (! isOpen())
            ++changesOutsideGesture;
    }

    void parameterGestureChanged (int, bool starting) override
    {
        nested = nested || (starting && isOpen());
        ++(starting ? begins : ends);
    }

    juce::AudioProcessorParameter& parameter;
};
} // namespace plovis::test
