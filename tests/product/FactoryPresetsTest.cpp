/*
 * Checks rules the factory presets keep as a set: their order and categories, values that fit the
 * processor's parameters, and which presets may change the shared settings. Each test creates the
 * list afresh, so none depends on another. The last two turn a preset into a map, one to find
 * repeated IDs and the other to look values up by ID.
 */
#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Presets = std::vector<plovis::FactoryPreset>;

// A repeated ID keeps its last value, so the map is then smaller than the list it came from.
std::map<juce::String, float> valuesOf (const plovis::FactoryPreset& preset)
{
    std::map<juce::String, float> values;
    for (const auto& [id, value] : preset.values)
        values[id] = value;
    return values;
}
} // namespace

TEST (FactoryPresets, NamesAndCategoriesInBrowserOrder)
{
    const std::pair<const char*, const char*> expected[] = {
        { "Smooth Vocal Resonances", "Vocals" },
        { "Harsh Vocal", "Vocals" },
        { "Harsh Guitar", "Guitar" },
        { "Acoustic Body", "Guitar" },
        { "Bass Boom Tamer", "Bass" },
        { "Mix Bus Gentle", "Mix" },
        { "Mud Resonances", "Mix" },
        { "Mid-Side Cleanup", "Mix" },
        { "Cymbals", "Drums" },
        { "Ringing Drums", "Drums" },
        { "Master Harshness", "Mastering" },
    };

    const auto presets = ostrel::OstrelProcessor::createFactoryPresets();
    ASSERT_EQ (presets.size(), std::size (expected));

    for (size_t i = 0; i < presets.size(); ++i)
    {
        EXPECT_EQ (presets[i].name, expected[i].first);
        EXPECT_EQ (presets[i].category, expected[i].second);
        // Positions 4, 7 and 10 are "Bass Boom Tamer", "Mid-Side Cleanup" and "Master Harshness".
        // These must have a description and the others must not, so inserting a preset shifts
        // these numbers.
        const bool described = i == 4 || i == 7 || i == 10;
        EXPECT_EQ (presets[i].description.isNotEmpty(), described) << presets[i].name;
    }
}

// A preset value outside its parameter's range would be clamped silently on load, and an unknown
// ID would be dropped: either way the preset would not sound as designed.
TEST (FactoryPresets, EveryValueNamesAProductParameterWithinItsRange)
{
    ostrel::OstrelProcessor processor;

    for (const auto& preset : ostrel::OstrelProcessor::createFactoryPresets())
    {
        SCOPED_TRACE (preset.name);
        EXPECT_FALSE (preset.values.empty());

        for (const auto& [id, value] : preset.values)
        {
            SCOPED_TRACE (id);
            const auto* parameter = processor.apvts.getParameter (id);
            // Stops before the range is read through a null pointer when the ID is unknown.
            ASSERT_NE (parameter, nullptr);
            // "bypass" is a real parameter and would pass the lookup, so it needs its own check to
            // stay out of presets.
            EXPECT_NE (id, "bypass");
            // The limits are in the parameter's own units, as the preset values are, so nothing is
            // normalised first.
            const auto& range = parameter->getNormalisableRange();
            EXPECT_GE (value, range.start);
            EXPECT_LE (value, range.end);
        }

        // Seven entries with one ID repeated would give a map of six.
        EXPECT_EQ (valuesOf (preset).size(), preset.values.size()) << "an ID listed twice";
    }
}

TEST (FactoryPresets, OnlyTheirOwnPresetsTouchModeLinkAndOutput)
{
    namespace id = ostrel::ParamIDs;

    for (const auto& preset : ostrel::OstrelProcessor::createFactoryPresets())
    {
        SCOPED_TRACE (preset.name);
        const auto values = valuesOf (preset);

        EXPECT_EQ (values.count (id::externalSc), 0u);
        EXPECT_EQ (values.count (id::autoRelease), 0u);
        EXPECT_EQ (values.count (id::mix), 0u);

        if (preset.name == "Mid-Side Cleanup")
        {
            // at() throws when the ID is missing, which fails the test just as a wrong value does.
            EXPECT_EQ (values.at (id::mode), 1.0f);
            EXPECT_EQ (values.at (id::link), 0.0f);
        }
        else
        {
            EXPECT_EQ (values.count (id::mode), 0u);
            EXPECT_EQ (values.count (id::link), 0u);
        }

        const auto output = values.find (id::output);
        if (preset.name == "Acoustic Body" || preset.name == "Cymbals")
        {
            // Has to hold before the iterator is dereferenced on the next line.
            ASSERT_NE (output, values.end());
            EXPECT_EQ (output->second, preset.name == "Cymbals" ? 0.5f : 1.0f);
        }
        else
        {
            EXPECT_EQ (output, values.end());
        }
    }
}
