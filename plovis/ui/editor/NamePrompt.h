#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace plovis
{
/** The one-line prompt the header asks for a preset name with: the current name, selected so
    that typing replaces it, an OK button on Return and Cancel on Escape. */
class NamePrompt
{
public:
    /** The text editor's name inside the prompt. */
    static constexpr const char* textEditorName = "text";
    static constexpr int okResult = 1;
    static constexpr int cancelResult = 0;

    /** A prompt with no window of its own, to be shown inside the editor. */
    static std::unique_ptr<juce::AlertWindow>
        create (const juce::String& title, const juce::String& initialText, const juce::String& buttonText);

    /** The name typed into a prompt, without white space at either end. */
    static juce::String typedName (juce::AlertWindow& prompt);

    /** True when a confirmed name may go on to the preset operations: it is not blank and the
        preset name rules leave something of it. */
    static bool isUsable (const juce::String& name);
};
} // namespace plovis
