#pragma once

#include "plovis/ui/sarik/SegmentSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace plovis::sarik
{
/** Binds a switch to a two-state parameter: lit (a lamp) or the second segment means 1. Every
    user selection is one complete gesture; a parameter change moves the switch without calling
    its onChange, so it never echoes back. Declare it after its switch, so that it goes first. */
class SwitchAttachment
{
public:
    SwitchAttachment (SegmentSwitch& segmentSwitch,
                      juce::RangedAudioParameter& parameter,
                      juce::UndoManager* undoManager);

    /** The switch index showing a parameter value, for a switch of segmentCount segments. */
    static int indexForValue (float value, int segmentCount);

private:
    SegmentSwitch& segmentSwitch;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (SwitchAttachment)
};
} // namespace plovis::sarik
