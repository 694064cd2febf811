#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace plovis
{
/** The component property the footer's help line reads. */
inline const juce::Identifier helpProperty { "plovisHelp" };

/** Gives a component its one-line help: for the footer's help line (the "plovisHelp" property) and
    for screen readers (the accessible description). Setting it again replaces both. */
void setHelp (juce::Component& component, const juce::String& text);

/** The help text set on a component, empty when none. */
juce::String getHelp (const juce::Component& component);
} // namespace plovis
