#pragma once

#include <juce_core/juce_core.h>

namespace plovis
{
/** The long descriptive name of a product by its short name (exact, case-sensitive); a name the
    family does not know is returned unchanged. */
juce::String getLongProductName (const juce::String& shortName);
} // namespace plovis
