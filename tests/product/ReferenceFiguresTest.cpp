#include "ProductUnderTest.h"

#include "ostrel/processor/ParamIDs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Level changes the product makes to a few fixed signals, through the real processor and its
// parameters. They pin what the engine computes: any change to its arithmetic beyond float
// rounding moves at least one of them by more than the tolerance.

using ostrel::test::ProductUnderTest;
namespace id = ostrel::ParamIDs;

namespace
{
constexpr double toneHz = 1000.0;
constexpr float toneAmplitude = 0.50118723f; // -6 dBFS
constexpr double settleSeconds = 3.0;
constexpr double measureSeconds = 0.5;
constexpr double toleranceDb = 0.05;
constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };

using Settings = std::vector<std::pair<juce::String, float>>;

enum class Material
{
    tone,        // the tone alone
    toneInPink,  // the tone over pink noise 20 dB below it
    toneAndNoise // the tone over white noise, different in each channel
};

struct Case
{
    const char* name;
    Settings settings;
    Material material;
    double expectedDb[std::size (rates)]; // at 44.1, 48 and 96 kHz
};

// Pink noise by Paul Kellet's filter over seeded white noise, the same every run.
std::vector<float> makePink (int numSamples, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> pink ((size_t) numSamples);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    for (auto& x : pink)
    {
        const double white = 2.0 * random.nextDouble() - 1.0;
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        const double sum = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
        b6 = white * 0.115926;
        x = (float) (amplitude * 0.11 * sum);
    }
    return pink;
}

class Source
{
public:
    Source (Material material, double sampleRate)
        : rate (sampleRate)
    {
        const int length = (int) ((settleSeconds + measureSeconds + 1.0) * sampleRate);
        if (material == Material::toneInPink)
            noise = { makePink (length, 0.1f * toneAmplitude, 7),
                      makePink (length, 0.1f * toneAmplitude, 8) };
        else if (material == Material::toneAndNoise)
            noise = { makeWhite (length, 0.02f, 9), makeWhite (length, 0.02f, 10) };
    }

    float operator() (std::int64_t t, int channel) const
    {
        const double phase = juce::MathConstants<double>::twoPi * toneHz * (double) t / rate;
        const auto tone = toneAmplitude * (float) std::sin (phase);
        return noise.empty() ? tone : tone + noise[(size_t) channel][(size_t) t % noise[0].size()];
    }

private:
    static std::vector<float> makeWhite (int numSamples, float amplitude, juce::int64 seed)
    {
        juce::Random random (seed);
        std::vector<float> white ((size_t) numSamples);
        for (auto& x : white)
            x = amplitude * (2.0f * random.nextFloat() - 1.0f);
        return white;
    }

    double rate;
    std::vector<std::vector<float>> noise;
};

// Amplitude of the tone in signal[from, from + length), by correlation with a Hann-windowed
// complex exponential, so noise around it barely counts.
double toneAmplitudeIn (const std::vector<float>& signal, double sampleRate, std::int64_t firstSample)
{
    const double twoPi = juce::MathConstants<double>::twoPi;
    const auto length = signal.size();
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (twoPi * (double) i / (double) length);
        const double phase = twoPi * toneHz * (double) (firstSample + (std::int64_t) i) / sampleRate;
        re += w * signal[i] * std::cos (phase);
        im += w * signal[i] * std::sin (phase);
        windowSum += w;
    }
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

// The tone's level in the first output channel relative to its level in the input, in dB, once
// the reduction has settled.
double levelChangeDb (const Case& c, double sampleRate)
{
    ProductUnderTest product;
    for (const auto& [parameter, value] : c.settings)
        product.set (parameter, value);
    product.start (sampleRate);

    const Source source (c.material, sampleRate);
    product.run (settleSeconds, std::cref (source));

    const auto first = product.samplesProcessed();
    const auto output = product.record ((int) (measureSeconds * sampleRate), std::cref (source));
    std::vector<float> input (output.size());
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = source (first + (std::int64_t) i, 0);

    // A steady tone: the latency shifts only its phase, which the correlation ignores.
    return 20.0
           * std::log10 (toneAmplitudeIn (output, sampleRate, first)
                         / toneAmplitudeIn (input, sampleRate, first));
}

const Case cases[] = {
    { "depth 30", { { id::depth, 30.0f } }, Material::tone, { -7.200, -7.200, -7.200 } },
    { "depth 50", { { id::depth, 50.0f } }, Material::tone, { -11.985, -11.983, -11.983 } },
    { "depth 100", { { id::depth, 100.0f } }, Material::tone, { -23.024, -22.953, -22.953 } },
    { "depth 30 mix 50",
      { { id::depth, 30.0f }, { id::mix, 50.0f } },
      Material::tone,
      { -2.874, -2.874, -2.874 } },
    { "in pink noise", { { id::depth, 60.0f } }, Material::toneInPink, { -14.213, -14.194, -14.196 } },
    { "selectivity 0 sharpness 0",
      { { id::depth, 60.0f }, { id::selectivity, 0.0f }, { id::sharpness, 0.0f } },
      Material::toneAndNoise,
      { -14.308, -14.306, -14.330 } },
    { "selectivity 100 sharpness 100",
      { { id::depth, 60.0f }, { id::selectivity, 100.0f }, { id::sharpness, 100.0f } },
      Material::toneAndNoise,
      { -12.820, -12.610, -12.623 } },
    { "automatic release mix 60",
      { { id::depth, 80.0f }, { id::release, 20.0f }, { id::mix, 60.0f } },
      Material::toneAndNoise,
      { -6.532, -6.528, -6.542 } },
};
} // namespace

TEST (ReferenceFigures, ToneLevelChangesStayWhereTheyWere)
{
    for (const auto& c : cases)
    {
        for (size_t r = 0; r < std::size (rates); ++r)
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string ((int) rates[r]) + " Hz");
            const double measured = levelChangeDb (c, rates[r]);
            EXPECT_NEAR (measured, c.expectedDb[r], toleranceDb);
        }
    }
}
