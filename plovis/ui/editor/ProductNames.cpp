/*
 * Looks a short product name up in a fixed table built on the first call, falling back to the name
 * itself.
 */
#include "plovis/ui/editor/ProductNames.h"

#include <map>

namespace plovis
{
juce::String getLongProductName (const juce::String& shortName)
{
    static const std::map<juce::String, juce::String> longNames {
        { "Ostrel", "Zararivev Udoveduvad" },
    };

    const auto found = longNames.find (shortName);
    return found != longNames.end() ? found->second : shortName;
}
} // namespace plovis
