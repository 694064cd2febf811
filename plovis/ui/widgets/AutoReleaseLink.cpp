/*
 * Keeps a switch parameter in step with a release knob. The knob's onValueChange compares the new
 * release value with the threshold and sets the switch, while the two attachments only repaint the
 * knob, whose text comes from textFunction.
 */
#include "plovis/ui/widgets/AutoReleaseLink.h"

#include "plovis/ui/widgets/Knob.h"

namespace plovis
{
namespace
{
// The switch moves inside a gesture of its own; while the knob's gesture is open the two make one
// undo step.
void setSwitch (juce::AudioParameterBool& parameter, bool on)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (on ? 1.0f : 0.0f);
    parameter.endChangeGesture();
}
} // namespace

AutoReleaseLink::AutoReleaseLink (Knob& releaseKnob,
                                  juce::RangedAudioParameter& release,
                                  juce::AudioParameterBool& autoRelease,
                                  juce::UndoManager* undoManager)
    : releaseParameter (release)
    , autoReleaseParameter (autoRelease)
    , autoReleaseAttachment (
          autoRelease,
          [&releaseKnob] (float) { releaseKnob.repaint(); },
          undoManager)
    , releaseAttachment (
          release,
          [&releaseKnob] (float) { releaseKnob.repaint(); },
          undoManager)
{
    releaseKnob.onValueChange = [&release, &autoRelease]
    {
        // The knob calls this after writing the parameter, so isAuto sees the new value. Comparing
        // first spares a drag that stays on one side of the threshold a switch gesture per mouse
        // move.
        const auto wantsAuto = isAuto (release);
        if (wantsAuto != autoRelease.get())
            setSwitch (autoRelease, wantsAuto);
    };

    // An empty string makes the knob show the parameter's own text.
    releaseKnob.textFunction = [&release]
    { return isAuto (release) ? juce::String ("Auto") : juce::String(); };
}
} // namespace plovis
