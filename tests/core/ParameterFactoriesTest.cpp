#include "plovis/core/ParameterFactories.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace params = plovis::params;

namespace
{
struct TextCase
{
    std::function<juce::String (float)> format;
    float value;
    const char* expected;
};

struct ParseCase
{
    float (*parse) (const juce::String&);
    const char* text;
    float expected;
};

juce::String signedDb (float v) { return params::formatDecibels (v, true); }

juce::String unsignedDb (float v) { return params::formatDecibels (v, false); }
} // namespace

TEST (ParameterFactories, ValueTexts)
{
    const TextCase cases[] = {
        { signedDb, 0.0f, "0.0 dB" },
        { signedDb, 3.0f, "+3.0 dB" },
        { signedDb, -6.5f, "-6.5 dB" },
        { signedDb, -0.04f, "0.0 dB" },
        { signedDb, 24.0f, "+24.0 dB" },
        { signedDb, 0.05f, "+0.1 dB" },
        { signedDb, 0.049f, "0.0 dB" },
        { signedDb, -0.049f, "0.0 dB" },
        { signedDb, 120.5f, "+120.5 dB" },
        { signedDb, -150.0f, "-150 dB" },
        { unsignedDb, 3.0f, "3.0 dB" },
        { params::formatFrequency, 20000.0f, "20.0 kHz" },
        { params::formatFrequency, 1000.0f, "1.00 kHz" },
        { params::formatFrequency, 9999.99f, "10.00 kHz" },
        { params::formatFrequency, 999.6f, "1000 Hz" },
        { params::formatFrequency, 440.0f, "440 Hz" },
        { params::formatFrequency, 20.0f, "20.0 Hz" },
        { params::formatFrequency, 5.0f, "5.00 Hz" },
        { params::formatTimeMs, 1000.0f, "1.00 s" },
        { params::formatTimeMs, 999.6f, "1000 ms" },
        { params::formatTimeMs, 120.0f, "120 ms" },
        { params::formatTimeMs, 99.96f, "100.0 ms" },
        { params::formatTimeMs, 15.0f, "15.0 ms" },
        { params::formatTimeMs, 2.0f, "2.00 ms" },
        { params::formatPercent, 30.0f, "30%" },
        { params::formatPercent, 49.5f, "50%" },
        { params::formatPercent, 50.5f, "50%" },
        { params::formatPercent, 0.5f, "0%" },
        { params::formatPercent, 1.5f, "2%" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), juce::String (c.expected)) << "value " << c.value;
}

TEST (ParameterFactories, LenientParsing)
{
    const ParseCase cases[] = {
        { params::parseNumber, "-6 dB", -6.0f },
        { params::parseNumber, "50 %", 50.0f },
        { params::parseNumber, "1,5", 1.5f },
        { params::parseNumber, "  +3.5dB  ", 3.5f },
        { params::parseNumber, "", 0.0f },
        { params::parseNumber, "loud", 0.0f },
        { params::parseNumber, "nan", 0.0f },
        { params::parseFrequency, "1.5k", 1500.0f },
        { params::parseFrequency, "1.5 kHz", 1500.0f },
        { params::parseFrequency, "1,5 KHZ", 1500.0f },
        { params::parseFrequency, "440 Hz", 440.0f },
        { params::parseFrequency, "2e3", 2000.0f },
        { params::parseTimeMs, "1.5 s", 1500.0f },
        { params::parseTimeMs, "1.5S", 1500.0f },
        { params::parseTimeMs, "250 ms", 250.0f },
        { params::parseTimeMs, "5 ms ", 5.0f },
        { params::parseTimeMs, "2 sec", 2.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (c.parse (c.text), c.expected) << "'" << c.text << "'";
}

TEST (ParameterFactories, LogRangeMovesInEqualRatios)
{
    const auto range = params::logRange (20.0f, 20000.0f);

    EXPECT_EQ (range.interval, 0.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.0f), 20.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.5f), std::sqrt (20.0f * 20000.0f));
    EXPECT_NEAR (range.convertFrom0to1 (1.0f), 20000.0f, 0.01f);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (200.0f), 1.0f / 3.0f);

    // Out-of-range values are clamped before the logarithm, never fed to it.
    EXPECT_EQ (range.convertTo0to1 (0.0f), 0.0f);
    EXPECT_EQ (range.convertTo0to1 (-5.0f), 0.0f);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (1.0e9f), 1.0f);
    EXPECT_EQ (range.snapToLegalValue (1.0f), 20.0f);
    EXPECT_EQ (range.snapToLegalValue (30000.0f), 20000.0f);
    EXPECT_EQ (range.snapToLegalValue (500.0f), 500.0f);
}

TEST (ParameterFactories, FloatParametersShowAndAcceptTheirTexts)
{
    // Seen as the host sees them.
    const std::unique_ptr<juce::RangedAudioParameter> depth =
        params::percent ("depth", "Depth", 0.0f, 100.0f, 30.0f);
    const std::unique_ptr<juce::RangedAudioParameter> output =
        params::decibels ("output", "Output", -24.0f, 24.0f, 0.0f, 0.0f);
    const std::unique_ptr<juce::RangedAudioParameter> low =
        params::frequency ("low", "Low", 20.0f, 20000.0f, 20.0f);
    const std::unique_ptr<juce::RangedAudioParameter> release =
        params::timeMs ("release", "Release", 20.0f, 1000.0f, 120.0f);

    EXPECT_EQ (depth->getCurrentValueAsText(), "30%");
    EXPECT_EQ (output->getText (0.75f, 2), "+12.0 dB") << "the host's length limit does not shorten";
    EXPECT_EQ (low->getText (0.5f, 0), "632 Hz");
    EXPECT_EQ (release->getCurrentValueAsText(), "120 ms");

    EXPECT_FLOAT_EQ (depth->getValueForText ("45 %"), 0.45f);
    EXPECT_FLOAT_EQ (output->getValueForText ("-6 dB"), 0.375f);
    EXPECT_FLOAT_EQ (low->convertFrom0to1 (low->getValueForText ("2 kHz")), 2000.0f);
    EXPECT_FLOAT_EQ (release->convertFrom0to1 (release->getValueForText ("0.5 s")), 500.0f);
    EXPECT_EQ (depth->getValueForText (""), 0.0f);
    EXPECT_EQ (low->getValueForText ("Hz"), 0.0f) << "0 is clamped before the logarithm";
    EXPECT_FLOAT_EQ (output->getValueForText (""), 0.5f);

    // Nothing typed, or garbage, reads as 0 in plain units, which the range then clamps (the
    // minimum of every range here but the decibels, where 0 dB lies inside); too much lands on
    // the maximum.
    for (auto* p : { depth.get(), output.get(), low.get(), release.get() })
    {
        const auto zero = p->convertTo0to1 (0.0f);
        EXPECT_EQ (p->getValueForText (""), zero) << p->getParameterID();
        EXPECT_EQ (p->getValueForText ("fast"), zero) << p->getParameterID();
        EXPECT_FLOAT_EQ (p->getValueForText ("1e99"), 1.0f) << p->getParameterID();
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
        EXPECT_TRUE (p->getLabel().isEmpty());
        EXPECT_EQ (p->getVersionHint(), 1);
    }
}

TEST (ParameterFactories, DecibelsSnapToTheirStep)
{
    const auto stepped = params::decibels ("trim", "Trim", -12.0f, 12.0f, 0.0f, 0.5f);

    EXPECT_FLOAT_EQ (stepped->convertFrom0to1 (stepped->convertTo0to1 (3.3f)), 3.5f);
    EXPECT_FLOAT_EQ (stepped->get(), 0.0f);
}

TEST (ParameterFactories, ToggleIsNotAutomatableAndUsesJuceTexts)
{
    const auto concrete = params::toggle ("autoRelease", "Auto Release", true);
    EXPECT_TRUE (concrete->get());
    const juce::RangedAudioParameter* toggle = concrete.get();

    EXPECT_FALSE (toggle->isAutomatable());
    EXPECT_EQ (toggle->getParameterID(), "autoRelease");
    EXPECT_EQ (toggle->getVersionHint(), 1);
    EXPECT_EQ (toggle->getText (1.0f, 0), "On");
    EXPECT_EQ (toggle->getText (0.0f, 0), "Off");
}
