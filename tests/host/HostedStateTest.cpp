/*
 * Checks that the plug-in's settings survive a save and restore through the host's state chunk,
 * and that a damaged chunk changes nothing. Both tests first move the parameters off their
 * defaults and take a snapshot of the values, then compare it with what the instance holds after
 * the restore. The damaged chunks come from small generator functions that the parameterised test
 * calls, one per case. The order matters: settings are final before the snapshot, and the snapshot
 * is taken before the state is handed over.
 */
#include "host/HostedModule.h"

#include <gtest/gtest.h>

using plovis::test::HostedModule;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

std::unique_ptr<juce::AudioPluginInstance> createPrepared()
{
    juce::String error;
    auto instance = HostedModule::createPrepared (rate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

// The values are normalised and in the order of the parameter list, so two snapshots can be
// compared index by index.
std::vector<float> valuesOf (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* parameter : instance.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

/** Moves every parameter away from its default the way a user would in the host, keeping
    Release at its minimum and Auto Release on together, as the product keeps them. */
void setEveryParameter (juce::AudioPluginInstance& instance)
{
    const auto& parameters = instance.getParameters();

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];
        const auto name = parameter->getName (100);
        const bool isSwitch = parameter->getNumSteps() == 2;
        // Continuous parameters get a value that depends on their index, 0.2 at index 0 and 0.55
        // at index 7, so two values swapped in the saved state would show. Switches all go to 1,
        // and that includes Bypass.
        const float value = name == "Release" ? 0.0f : isSwitch ? 1.0f : 0.2f + 0.05f * (float) i;
        parameter->setValueNotifyingHost (value);
    }
}

// A size mismatch ends only this helper, not the test that called it; it keeps the loop from
// reading past the shorter list.
void expectSameValues (const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-6f) << "parameter " << i;
}

// Renders four latencies' worth of a 0.3 sine, so that sound has time to come out after the
// initial delay.
bool producesFiniteSound (juce::AudioPluginInstance& instance)
{
    const auto output =
        HostedModule::render (instance,
                              blockSize,
                              4 * instance.getLatencySamples(),
                              [] (std::int64_t t, int) { return 0.3f * std::sin (0.01f * (float) t); });

    float peak = 0.0f;
    for (auto sample : output)
    {
        // Tested before the maximum is taken, because std::max (peak, NaN) returns peak and would
        // hide the bad sample.
        if (! std::isfinite (sample))
            return false;
        peak = std::max (peak, std::abs (sample));
    }
    return peak > 0.01f;
}
} // namespace

TEST (HostedState, RoundTripsIntoASecondInstance)
{
    auto first = createPrepared();
    ASSERT_NE (first, nullptr);
    setEveryParameter (*first);
    const auto saved = valuesOf (*first);
    // Without a difference here, a restore that did nothing would pass the comparison below.
    ASSERT_NE (saved, valuesOf (*createPrepared())) << "the values differ from a fresh instance";

    juce::MemoryBlock chunk;
    first->getStateInformation (chunk);

    auto second = createPrepared();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (chunk.getData(), (int) chunk.getSize());

    expectSameValues (valuesOf (*second), saved);
    first->releaseResources();
    second->releaseResources();
}

namespace
{
// The host's chunk is XML in JUCE's binary form, with the plug-in's own state as base64 text under
// IComponent. Decoding it gives the bytes the plug-in itself wrote, which can then be damaged
// without touching the host's wrapping.
juce::MemoryBlock savedComponentState()
{
    auto instance = createPrepared();
    juce::MemoryBlock hostChunk;
    instance->getStateInformation (hostChunk);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostChunk.getData(), (int) hostChunk.getSize());
    juce::MemoryBlock component;
    component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    return component;
}

juce::MemoryBlock randomBytes (int size)
{
    // The fixed seed yields the same bytes on each run, so a failure can be repeated.
    juce::Random random (42);
    juce::MemoryBlock bytes ((size_t) size);
    for (size_t i = 0; i < bytes.getSize(); ++i)
        bytes[i] = (char) random.nextInt (256);
    return bytes;
}

// Well-formed binary XML with a root tag of another kind: it gets past the parsing, so the tag has
// to be what rules it out.
juce::MemoryBlock foreignXml()
{
    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SOMETHING_ELSE"), bytes);
    return bytes;
}

// Takes its argument by value, so the cut to the first half leaves the caller's block whole.
juce::MemoryBlock truncated (juce::MemoryBlock bytes)
{
    bytes.setSize (bytes.getSize() / 2);
    return bytes;
}

// make is a plain function pointer, so generators must be lambdas without captures or free
// functions. It runs inside the test, not while the tests are registered, which matters for a
// generator that loads the plug-in.
struct Garbage
{
    const char* name;
    juce::MemoryBlock (*make)();
};

class HostedGarbageState : public ::testing::TestWithParam<Garbage>
{
};
} // namespace

// Whatever a host project hands the module, the instance keeps its settings and keeps playing.
TEST_P (HostedGarbageState, LeavesAWorkingInstance)
{
    auto instance = createPrepared();
    ASSERT_NE (instance, nullptr);
    setEveryParameter (*instance);
    instance->getParameters()[7]->setValueNotifyingHost (0.0f); // Mix 0: the input passes
    // setEveryParameter switched Bypass on. It goes off again so that the sound check runs through
    // normal processing, and before the snapshot so that the comparison expects it off.
    instance->getBypassParameter()->setValueNotifyingHost (0.0f);
    const auto before = valuesOf (*instance);

    const auto chunk = HostedModule::hostChunkWithComponentState (GetParam().make());
    instance->setStateInformation (chunk.getData(), (int) chunk.getSize());

    expectSameValues (valuesOf (*instance), before);
    EXPECT_TRUE (producesFiniteSound (*instance));
    instance->releaseResources();
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Chunks,
                          HostedGarbageState,
                          ::testing::Values (Garbage { "Empty", [] { return juce::MemoryBlock(); } },
                                             Garbage { "RandomBytes", [] { return randomBytes (4096); } },
                                             Garbage { "TruncatedState",
                                                       [] { return truncated (savedComponentState()); } },
                                             Garbage { "ForeignXml", foreignXml }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
