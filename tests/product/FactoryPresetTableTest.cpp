/*
 * Compares the presets the processor creates with a literal table, position by position. Both
 * sides keep their values as a sequence and not as a map, so a changed order or a repeated ID
 * shows up as well as a changed number. Sizes are asserted before each indexed loop, because the
 * same index is used on both sides. A deliberate change to a preset's name, values or description
 * has to be made in this table too.
 */
#include "ostrel/processor/OstrelProcessor.h"

#include <gtest/gtest.h>

#include <string>

// Every factory preset exactly as designed: its values in their stored order, in the
// parameters' own units, and its description word for word.

namespace
{
struct ExpectedPreset
{
    const char* name;
    // Holds just the parameters the preset lists. "Mix Bus Gentle" has five entries and no "low"
    // or "high", and adding either to the preset would fail the size check.
    std::vector<std::pair<const char*, float>> values;
    // Adjacent literals join into one string, so the space at the end of each piece is part of the
    // expected text.
    const char* description;
};

// The position in this array is the position in the factory list, so a new preset has to be
// inserted at the same place in both.
const ExpectedPreset expectedPresets[] = {
    { "Smooth Vocal Resonances",
      { { "depth", 45 },
        { "selectivity", 45 },
        { "sharpness", 40 },
        { "low", 200 },
        { "high", 10000 },
        { "attack", 12 },
        { "release", 150 } },
      "" },
    { "Harsh Vocal",
      { { "depth", 60 },
        { "selectivity", 55 },
        { "sharpness", 50 },
        { "low", 2000 },
        { "high", 9000 },
        { "attack", 6 },
        { "release", 90 } },
      "" },
    { "Harsh Guitar",
      { { "depth", 55 },
        { "selectivity", 60 },
        { "sharpness", 55 },
        { "low", 1500 },
        { "high", 8000 },
        { "attack", 8 },
        { "release", 110 } },
      "" },
    { "Acoustic Body",
      { { "depth", 40 },
        { "selectivity", 50 },
        { "sharpness", 45 },
        { "low", 120 },
        { "high", 6000 },
        { "attack", 15 },
        { "release", 160 },
        { "output", 1 } },
      "" },
    { "Bass Boom Tamer",
      { { "depth", 45 },
        { "selectivity", 55 },
        { "sharpness", 50 },
        { "low", 60 },
        { "high", 300 },
        { "attack", 20 },
        { "release", 200 } },
      "Finds and reduces boomy notes that stick out between 60 and 300 Hz, like a bass note that rings too "
      "long in your room." },
    { "Mix Bus Gentle",
      { { "depth", 22 }, { "selectivity", 35 }, { "sharpness", 30 }, { "attack", 30 }, { "release", 250 } },
      "" },
    { "Mud Resonances",
      { { "depth", 55 },
        { "selectivity", 35 },
        { "sharpness", 35 },
        { "low", 150 },
        { "high", 700 },
        { "release", 200 } },
      "" },
    { "Mid-Side Cleanup",
      { { "depth", 35 },
        { "selectivity", 45 },
        { "mode", 1 },
        { "link", 0 },
        { "low", 800 },
        { "release", 180 } },
      "Mid and side are analysed and cleaned separately (Mid / Side mode, Link 0), above 800 Hz. It works on "
      "both: it does not touch only the sides." },
    { "Cymbals",
      { { "depth", 50 },
        { "selectivity", 55 },
        { "sharpness", 65 },
        { "low", 3500 },
        { "high", 16000 },
        { "attack", 8 },
        { "release", 90 },
        { "output", 0.5f } },
      "" },
    { "Ringing Drums",
      { { "depth", 60 },
        { "selectivity", 75 },
        { "sharpness", 80 },
        { "low", 150 },
        { "high", 1200 },
        { "attack", 4 },
        { "release", 70 } },
      "" },
    { "Master Harshness",
      { { "depth", 25 },
        { "selectivity", 50 },
        { "sharpness", 45 },
        { "low", 2000 },
        { "high", 12000 },
        { "attack", 15 },
        { "release", 150 } },
      "Gentle on a finished mix: softens only the harsh peaks between 2 and 12 kHz. Listen with Delta to "
      "hear "
      "exactly what is taken out." },
};
} // namespace

TEST (FactoryPresetTable, ValuesInStoredOrderAndDescriptionsAsDesigned)
{
    const auto presets = ostrel::OstrelProcessor::createFactoryPresets();
    // A different count ends the test here, before the loop could index past the shorter list.
    ASSERT_EQ (presets.size(), std::size (expectedPresets));

    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& preset = presets[i];
        const auto& expected = expectedPresets[i];
        // Adds the preset's name to each failure below, since the checks themselves print just the
        // two values.
        SCOPED_TRACE (expected.name);
        EXPECT_EQ (preset.name, expected.name);
        EXPECT_EQ (preset.description, juce::String (expected.description));

        // Ends the whole test on a mismatch, so the presets after this one are not compared in
        // that run.
        ASSERT_EQ (preset.values.size(), expected.values.size());
        for (size_t v = 0; v < preset.values.size(); ++v)
        {
            // A wrong ID is reported by its position, a wrong value by the expected ID. If "low"
            // and "high" of "Harsh Vocal" traded places, positions 3 and 4 would each fail both
            // checks.
            EXPECT_EQ (preset.values[v].id, expected.values[v].first) << "value " << v;
            // Exact comparison works because the table holds whole numbers and 0.5, which a float
            // stores without rounding.
            EXPECT_EQ (preset.values[v].value, expected.values[v].second) << expected.values[v].first;
        }
    }
}
