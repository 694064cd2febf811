#include "plovis/ui/editor/HeaderBar.h"

// The header's menus and prompts. Until they are built the buttons that open them do nothing.
namespace plovis
{
void HeaderBar::showPresetBrowser (const juce::String&) {}

void HeaderBar::showSaveDialog() {}

void HeaderBar::showSettingsMenu() {}

void HeaderBar::showTextPrompt (const juce::String&,
                                const juce::String&,
                                const juce::String&,
                                std::function<void (const juce::String&)>)
{
}
} // namespace plovis
