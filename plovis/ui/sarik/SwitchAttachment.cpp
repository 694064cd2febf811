/*
 * Translates between a switch's selected index and a parameter's 0 or 1, in both directions. The
 * attachment calls indexForValue for each parameter change, and onChange writes the user's choice
 * back.
 */
#include "plovis/ui/sarik/SwitchAttachment.h"

namespace plovis::sarik
{
SwitchAttachment::SwitchAttachment (SegmentSwitch& control,
                                    juce::RangedAudioParameter& parameter,
                                    juce::UndoManager* undoManager)
    : segmentSwitch (control)
    , attachment (
          parameter,
          [this] (float value)
          {
              // A switch without segments has nothing to show.
              if (segmentSwitch.getNumSegments() > 0)
                  segmentSwitch.setSelectedIndex (indexForValue (value, segmentSwitch.getNumSegments()));
          },
          undoManager)
{
    segmentSwitch.onChange = [this] (int index)
    {
        // A lamp's only segment has index 0, so there 0 means on; otherwise the second segment
        // does.
        const auto on = segmentSwitch.isLamp() ? index == 0 : index == 1;
        attachment.setValueAsCompleteGesture (on ? 1.0f : 0.0f);
    };
    attachment.sendInitialUpdate();
}

int SwitchAttachment::indexForValue (float value, int segmentCount)
{
    // One segment maps off and on to -1 and 0, several map them to 0 and 1; 0.5 counts as on.
    const auto lowest = segmentCount == 1 ? -1 : 0;
    return juce::jlimit (lowest, juce::jmax (lowest, segmentCount - 1), lowest + (value >= 0.5f ? 1 : 0));
}
} // namespace plovis::sarik
