/*
 * Stores one help text twice, as a component property that getHelp reads back and as the
 * accessible description.
 */
#include "plovis/ui/widgets/HelpText.h"

namespace plovis
{
void setHelp (juce::Component& component, const juce::String& text)
{
    component.getProperties().set (helpProperty, text);
    component.setDescription (text);
}

juce::String getHelp (const juce::Component& component)
{
    return component.getProperties()[helpProperty].toString();
}
} // namespace plovis
