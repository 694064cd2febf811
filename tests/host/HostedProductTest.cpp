/*
 * Loads the built plug-in through HostedModule and checks it from the host's side: its parameter
 * list, the latency it reports, and the sound it renders. Each test owns a fresh instance, so
 * parameter changes never leak between tests. An instance is prepared first, then its parameters
 * are set, then audio is rendered, and its resources are released at the end. The audio tests feed
 * an input that is a pure function of time and channel, so the expected output can be computed
 * again rather than stored.
 */
#include "host/HostedModule.h"

#include <gtest/gtest.h>

#include <cmath>

using plovis::test::HostedModule;

namespace
{
constexpr int blockSize = 512;

// A failure is only recorded here, because a fatal gtest assertion cannot return from a function
// that has a result. The caller must therefore assert that the pointer is not null before using
// it.
std::unique_ptr<juce::AudioPluginInstance> createPrepared (double sampleRate)
{
    juce::String error;
    auto instance = HostedModule::createPrepared (sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

// Walks the list in order and returns the first match. An unknown name records a failure and gives
// nullptr.
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    ADD_FAILURE() << "no parameter " << name;
    return nullptr;
}

/** The VST3 parameter ID JUCE's client derives from a parameter ID: saved automation in a host
    project is keyed by it, so it must never change. */
juce::String vst3IdOf (const char* parameterId)
{
    // The mask clears the top bit, since VST3 reserves IDs above 0x7fffffff for the host. The
    // result is the decimal text of that number, the form in which the hosted parameter's ID is
    // compared.
    return juce::String ((juce::uint32) juce::String (parameterId).hashCode() & 0x7fffffffu);
}

struct Listed
{
    const char* id;
    const char* name;
    const char* defaultText;
    float otherValue;
    const char* otherText;
};

// The order is part of the contract, as each row is compared with the parameter at the same index.
// otherValue is normalised from 0 to 1, and otherText is what it must display. Low at 0.5 reads
// 632 Hz, the geometric mean of 20 Hz and 20 kHz, so a linear range would fail.
constexpr Listed listed[] = {
    { "depth", "Depth", "30%", 0.5f, "50%" },
    { "selectivity", "Selectivity", "50%", 0.25f, "25%" },
    { "sharpness", "Sharpness", "50%", 1.0f, "100%" },
    { "attack", "Attack", "15.0 ms", 0.0f, "2.00 ms" },
    { "release", "Release", "120 ms", 1.0f, "1.00 s" },
    { "low", "Low", "20.0 Hz", 0.5f, "632 Hz" },
    { "high", "High", "20.0 kHz", 0.0f, "20.0 Hz" },
    { "mix", "Mix", "100%", 0.0f, "0%" },
    { "link", "Stereo Link", "100%", 0.5f, "50%" },
    { "mode", "Mode", "Stereo", 1.0f, "Mid / Side" },
    { "externalSc", "External Sidechain", "Off", 1.0f, "On" },
    { "output", "Output", "0.0 dB", 1.0f, "+24.0 dB" },
    { "autoRelease", "Auto Release", "Off", 1.0f, "On" },
    { "bypass", "Bypass", "Off", 1.0f, "On" },
};

// Goertzel's recurrence: a single-frequency Fourier sum over the samples from start onwards,
// scaled to the amplitude of a sine. A sine of amplitude 0.5 over n = 48000 samples leaves a root
// power of 0.5 * 48000 / 2 = 12000, and 2 * 12000 / 48000 gives 0.5 back. start must lie below the
// number of samples, or n is no valid length.
float goertzelAmplitude (const std::vector<float>& samples, size_t start, double frequency, double sampleRate)
{
    const auto n = samples.size() - start;
    const auto coefficient = 2.0 * std::cos (juce::MathConstants<double>::twoPi * frequency / sampleRate);
    double previous = 0.0, beforePrevious = 0.0;

    for (auto i = start; i < samples.size(); ++i)
    {
        const auto current = samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }

    const auto power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // Rounding can leave a tiny negative power when the tone is nearly absent, and its square root
    // would be NaN.
    return (float) (2.0 * std::sqrt (std::max (0.0, power)) / (double) n);
}
} // namespace

TEST (HostedProduct, ListsFourteenParametersEndingWithBypass)
{
    auto instance = createPrepared (48000.0);
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();
    // Fatal, because the loop below indexes the table with the parameter's position.
    ASSERT_EQ (parameters.size(), (int) std::size (listed));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = listed[i];
        SCOPED_TRACE (expected.id);
        auto* parameter = parameters[i];

        EXPECT_EQ (parameter->getName (100), expected.name);
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), vst3IdOf (expected.id));
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 100), expected.defaultText);
        EXPECT_EQ (parameter->getText (expected.otherValue, 100), expected.otherText);
    }

    EXPECT_EQ (instance->getBypassParameter(), parameters.getLast());
    EXPECT_FALSE (parameters[12]->isAutomatable()) << "Auto Release follows Release, never automation";
    instance->releaseResources();
}

// A host may move one instance from rate to rate; each prepare reports that rate's latency.
TEST (HostedProduct, ReportsTheLatencyOfEachRateItIsPreparedFor)
{
    // Goes up and then down again, so a latency kept from the previous rate shows in either
    // direction. The expected tail is the latency plus 10 ms: at 48 kHz, 3071 + 480 = 3551
    // samples.
    const std::pair<double, int> rates[] = { { 44100.0, 3071 }, { 96000.0, 6143 }, { 48000.0, 3071 } };

    juce::String error;
    auto instance = HostedModule::create (44100.0, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    for (const auto& [sampleRate, latency] : rates)
    {
        SCOPED_TRACE (sampleRate);
        instance->releaseResources();
        instance->prepareToPlay (sampleRate, blockSize);

        EXPECT_TRUE (
            HostedModule::runMessagesUntil ([&] { return instance->getLatencySamples() == latency; }))
            << "latency " << instance->getLatencySamples();
        // The host gets the tail in whole samples.
        EXPECT_NEAR (instance->getTailLengthSeconds(), latency / sampleRate + 0.01, 1.0 / sampleRate);
    }

    instance->releaseResources();
}

TEST (HostedProduct, MixZeroIsADelayedCopyOfTheInput)
{
    auto instance = createPrepared (48000.0);
    ASSERT_NE (instance, nullptr);
    parameterNamed (*instance, "Mix")->setValueNotifyingHost (0.0f);

    // Seeding with 2 * t + channel gives each sample of each channel its own seed, so the
    // comparison below can ask for any earlier sample again. Values lie between -0.25 and 0.25.
    const auto input = [] (std::int64_t t, int channel)
    { return 0.5f * (juce::Random (2 * t + channel).nextFloat() - 0.5f); };
    const int latency = instance->getLatencySamples();
    // The extra 8192 samples are the stretch in which the delayed input is compared; the first
    // latency samples must be silent.
    const auto output = HostedModule::render (*instance, blockSize, latency + 8192, input);

    for (int t = 0; t < latency; ++t)
        ASSERT_NEAR (output[(size_t) t], 0.0f, 1.0e-6f) << t;
    for (int t = latency; t < (int) output.size(); ++t)
        ASSERT_NEAR (output[(size_t) t], input (t - latency, 0), 1.0e-4f) << t;

    instance->releaseResources();
}

TEST (HostedProduct, ReducesAResonance)
{
    constexpr double rate = 48000.0;
    constexpr double resonanceHz = 1000.0;
    constexpr float toneLevel = 0.5f;

    auto instance = createPrepared (rate);
    ASSERT_NE (instance, nullptr);
    parameterNamed (*instance, "Depth")->setValueNotifyingHost (0.8f);

    // A steady tone of 0.5 stands far above noise of at most 0.01, which makes it the resonance to
    // be reduced.
    const auto input = [] (std::int64_t t, int channel)
    {
        const auto phase = juce::MathConstants<double>::twoPi * resonanceHz * (double) t / rate;
        return toneLevel * (float) std::sin (phase)
               + 0.02f * (juce::Random (2 * t + channel).nextFloat() - 0.5f);
    };
    const auto output = HostedModule::render (*instance, blockSize, (int) (2.0 * rate), input);

    // Only the second of the two seconds is measured, so the latency and the onset of the
    // reduction stay out of the result. Dividing by the tone's level makes an untouched tone 0 dB;
    // -6 dB means an amplitude of about 0.25.
    const auto reducedTo = goertzelAmplitude (output, (size_t) rate, resonanceHz, rate) / toneLevel;
    EXPECT_LT (juce::Decibels::gainToDecibels (reducedTo), -6.0f);
    EXPECT_GT (juce::Decibels::gainToDecibels (reducedTo), -60.0f) << "turned down, not removed";
    instance->releaseResources();
}
