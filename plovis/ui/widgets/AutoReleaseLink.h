#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace plovis
{
class Knob;

/** Ties a release-time knob to a switch meaning automatic release: the knob's lowest position is
    the automatic setting, shown as "Auto", and the switch follows what the user does with the
    knob. Values the host or a preset set on the release parameter do not move the switch; they
    only redraw the knob.

    The knob, both parameters and the undo manager must outlive the link. */
class AutoReleaseLink
{
public:
    AutoReleaseLink (Knob& releaseKnob,
                     juce::RangedAudioParameter& release,
                     juce::AudioParameterBool& autoRelease,
                     juce::UndoManager* undoManager);

    /** Release at or below this normalised value means automatic release. */
    static constexpr float autoThreshold = 1.0e-4f;

    static bool isAuto (const juce::RangedAudioParameter& release)
    {
        return release.getValue() <= autoThreshold;
    }

private:
    juce::RangedAudioParameter& releaseParameter;
    juce::AudioParameterBool& autoReleaseParameter;
    juce::ParameterAttachment autoReleaseAttachment;
    juce::ParameterAttachment releaseAttachment;

    JUCE_DECLARE_NON_COPYABLE (AutoReleaseLink)
};
} // namespace plovis
