#pragma once

#include "plovis/ui/sarik/GlassDropdown.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace plovis::sarik
{
/** Binds a dropdown to a choice parameter: its text, menu and arrow keys, and the help text of
    the current choice. Every choice is one complete gesture, and one undo step with an undo
    manager. Declare it after its dropdown, so that it goes first. */
class ChoiceAttachment
{
public:
    ChoiceAttachment (GlassDropdown& dropdown,
                      juce::AudioParameterChoice& parameter,
                      juce::UndoManager* undoManager,
                      juce::StringArray itemHelps);

private:
    void parameterChanged();
    void choose (int index);
    void fillMenu (juce::PopupMenu& menu);

    GlassDropdown& dropdown;
    juce::AudioParameterChoice& parameter;
    juce::StringArray itemHelps;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (ChoiceAttachment)
};
} // namespace plovis::sarik
