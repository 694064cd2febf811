#include "plovis/ui/editor/NamePrompt.h"

#include "plovis/core/PresetNameRules.h"

namespace plovis
{
std::unique_ptr<juce::AlertWindow> NamePrompt::create (const juce::String& title,
                                                       const juce::String& initialText,
                                                       const juce::String& buttonText)
{
    auto prompt =
        std::make_unique<juce::AlertWindow> (title, juce::String(), juce::MessageBoxIconType::NoIcon);
    // An alert window puts itself on the desktop. The prompt lives inside the editor: one made
    // visible while still there is mapped as a top-level window, which the window manager focuses
    // and then loses as it goes, so the name typed next can go nowhere.
    prompt->removeFromDesktop();
    prompt->addTextEditor (textEditorName, initialText, {}, false);
    prompt->addButton (buttonText, okResult, juce::KeyPress (juce::KeyPress::returnKey));
    prompt->addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));
    return prompt;
}

juce::String NamePrompt::typedName (juce::AlertWindow& prompt)
{
    auto* editor = prompt.getTextEditor (textEditorName);
    return editor != nullptr ? editor->getText().trim() : juce::String();
}

bool NamePrompt::isUsable (const juce::String& name)
{
    return name.isNotEmpty() && PresetNameRules::makeLegal (name).isNotEmpty();
}
} // namespace plovis
