/*
 * Checks the processor's parameters against one table of IDs, names, ranges, defaults and texts.
 * The first test walks the host's list and the table by the same index, so order counts there,
 * while the others find parameters by ID. Each test builds its own processor and changes no
 * parameter, so current values are still the defaults. Ranges are compared in the parameters' own
 * units, while defaults are stored normalised and converted first.
 */
#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One row per parameter; the limits and the default are in the parameter's own units, and the text
// is what the default displays as.
struct Declared
{
    const char* id;
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
    const char* defaultText;
};

// The vocabulary hosts, presets and saved projects rely on, in the order the host lists it.
constexpr Declared declared[] = {
    { "depth", "Depth", 0.0f, 100.0f, 30.0f, "30%" },
    { "selectivity", "Selectivity", 0.0f, 100.0f, 50.0f, "50%" },
    { "sharpness", "Sharpness", 0.0f, 100.0f, 50.0f, "50%" },
    { "attack", "Attack", 2.0f, 200.0f, 15.0f, "15.0 ms" },
    { "release", "Release", 20.0f, 1000.0f, 120.0f, "120 ms" },
    { "low", "Low", 20.0f, 20000.0f, 20.0f, "20.0 Hz" },
    { "high", "High", 20.0f, 20000.0f, 20000.0f, "20.0 kHz" },
    { "mix", "Mix", 0.0f, 100.0f, 100.0f, "100%" },
    { "link", "Stereo Link", 0.0f, 100.0f, 100.0f, "100%" },
    { "mode", "Mode", 0.0f, 1.0f, 0.0f, "Stereo" },
    { "externalSc", "External Sidechain", 0.0f, 1.0f, 0.0f, "Off" },
    { "output", "Output", -24.0f, 24.0f, 0.0f, "0.0 dB" },
    { "autoRelease", "Auto Release", 0.0f, 1.0f, 0.0f, "Off" },
    { "bypass", "Bypass", 0.0f, 1.0f, 0.0f, "Off" },
};

// getDefaultValue() is normalised from 0 to 1. Depth stores 0.3, which its range of 0 to 100 turns
// back into 30.
float plainDefault (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}
} // namespace

TEST (ParameterLayout, ProcessorListsTheThirteenThenBypass)
{
    ostrel::OstrelProcessor processor;
    const auto& parameters = processor.getParameters();
    // Guards the shared index below: thirteen parameters and the bypass make fourteen rows.
    ASSERT_EQ (parameters.size(), (int) std::size (declared));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = declared[i];
        SCOPED_TRACE (expected.id);
        // The host's list holds the base class, which offers no range, so the cast is needed and
        // must succeed before the pointer is used.
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), expected.id);
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_FLOAT_EQ (parameter->getNormalisableRange().start, expected.minimum);
        EXPECT_FLOAT_EQ (parameter->getNormalisableRange().end, expected.maximum);
        // The tolerance grows with the upper limit, to allow for rounding on the way through the
        // normalised value: about 0.1 for Depth and 0.025 for Output.
        EXPECT_NEAR (plainDefault (*parameter), expected.defaultValue, 1.0e-3f * (1.0f + expected.maximum));
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected.defaultText);
    }

    // Compares pointers, so the parameter offered to the host as its bypass must be the very
    // object that ends the list.
    EXPECT_EQ (processor.getBypassParameter(), parameters.getLast());
}

// Attack, Release, Low and High move in equal ratios; the percentages and Output are linear.
TEST (ParameterLayout, TimesAndFrequenciesAreLogarithmic)
{
    ostrel::OstrelProcessor processor;

    for (const auto& expected : declared)
    {
        SCOPED_TRACE (expected.id);
        const auto& range = processor.apvts.getParameter (expected.id)->getNormalisableRange();
        const auto id = juce::String (expected.id);
        const bool logarithmic = id == "attack" || id == "release" || id == "low" || id == "high";
        // Equal ratios put the geometric mean at the middle of the control: Attack gives the root
        // of 2 * 200, which is 20 ms, where a linear range would give 101 ms. Low and High give
        // about 632 Hz. The linear mean of Output is 0 dB.
        const auto middle = logarithmic ? std::sqrt (expected.minimum * expected.maximum)
                                        : 0.5f * (expected.minimum + expected.maximum);

        // Ranges with a step are left out, so the midpoint is checked on continuous ones alone.
        if (range.interval == 0.0f)
        {
            EXPECT_NEAR (range.convertFrom0to1 (0.5f), middle, 1.0e-3f * expected.maximum);
        }
    }
}

TEST (ParameterLayout, ChoiceAndSwitchTexts)
{
    ostrel::OstrelProcessor processor;
    auto* mode = processor.apvts.getParameter (ostrel::ParamIDs::mode);
    auto* externalSc = processor.apvts.getParameter (ostrel::ParamIDs::externalSc);
    auto* autoRelease = processor.apvts.getParameter (ostrel::ParamIDs::autoRelease);

    // getText() takes a normalised value, so 1 selects the last choice.
    EXPECT_EQ (mode->getText (1.0f, 100), "Mid / Side");
    EXPECT_EQ (mode->getNumSteps(), 2);
    EXPECT_EQ (externalSc->getText (1.0f, 100), "On");
    EXPECT_TRUE (externalSc->isAutomatable());
    // The mirror of Release at its minimum is kept in step by the framework, never automated.
    EXPECT_FALSE (autoRelease->isAutomatable());
    // A quarter of the way from -24 to 24 dB is -24 + 0.25 * 48, which is -12 dB.
    EXPECT_EQ (processor.apvts.getParameter (ostrel::ParamIDs::output)->getText (0.25f, 100), "-12.0 dB");
}
