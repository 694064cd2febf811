#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace plovis
{
/** One preset the product compiles in. It lists only the parameters it sets; loading it first
    resets every other parameter to its default. */
struct FactoryPreset
{
    struct Value
    {
        juce::String id;
        float value = 0.0f; // plain units
    };

    juce::String name;
    juce::String category; // empty shows as "Factory"
    std::vector<Value> values;
    juce::String description;
};
} // namespace plovis
