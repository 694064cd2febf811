#include "ProductUnderTest.h"

#include "ostrel/processor/ParamIDs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ostrel::test::ProductUnderTest;
namespace id = ostrel::ParamIDs;

namespace
{
constexpr double rate = 48000.0;
constexpr int recordedSamples = 24000;

/** A loud steady tone over faint noise in both channels, a resonance the engine works on. */
float resonance (std::int64_t t, int channel)
{
    const auto tone = std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) t / (float) rate);
    return 0.5f * tone + 0.01f * (juce::Random (2 * t + channel).nextFloat() - 0.5f);
}

/** The first output channel of half a second, with Release at its minimum (the automatic
    release tracks the reduction) and a deep reduction, after the parameter at `index` was handed
    `normalised` the way JUCE's VST3 client hands on a host's value. */
std::vector<float> render (int index, float normalised)
{
    ProductUnderTest product;
    product.set (id::release, 20.0f);
    product.set (id::depth, 80.0f);
    product.getParameters()[index]->setValueNotifyingHost (normalised);
    product.start (rate);
    return product.record (recordedSamples, resonance);
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0.0f;

    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));

    return largest;
}

float peakOf (const std::vector<float>& samples)
{
    float peak = 0.0f;

    for (const auto s : samples)
        peak = std::isfinite (s) ? std::max (peak, std::abs (s)) : std::numeric_limits<float>::infinity();

    return peak;
}

// A NaN Mix once made the automatic release read 120 dB of reduction and a NaN Output muted the
// plug-in. Every parameter, "bypass" included, now sounds as at its default for NaN and as at
// the end an infinity points to.
TEST (NonFiniteParameters, NaNSoundsAsTheDefaultAndInfinitiesAsTheEndsOfTheRange)
{
    ProductUnderTest layout;
    const auto& parameters = layout.getParameters();
    ASSERT_EQ (parameters.size(), 14);

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto name = parameters[index]->getName (64);
        const auto defaultValue = parameters[index]->getDefaultValue();

        for (const auto& [value, sameAs] :
             { std::pair { std::numeric_limits<float>::quiet_NaN(), defaultValue },
               std::pair { std::numeric_limits<float>::infinity(), 1.0f },
               std::pair { -std::numeric_limits<float>::infinity(), 0.0f } })
        {
            const auto output = render (index, value);
            const auto expected = render (index, sameAs);

            EXPECT_TRUE (std::isfinite (peakOf (output))) << name << " " << value;
            EXPECT_GT (peakOf (output), 0.01f) << name << " " << value;
            EXPECT_LE (largestDifference (output, expected), 1.0e-6f) << name << " " << value;
        }
    }
}
} // namespace
