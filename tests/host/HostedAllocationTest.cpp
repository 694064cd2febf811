/*
 * Plays a hosted plug-in for 200 blocks while parameters and bypass move, and checks that the
 * guard counts no heap allocation or release meanwhile. HostedAudioRun owns the audio and MIDI
 * buffers and drives the instance. The test creates the instance, prepares the run, plays block 0
 * unmeasured and then measures blocks 1 to 200. prepare must come before processBlock, since it
 * sizes the buffers.
 */
#include "host/HostedModule.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>

using plovis::test::AllocationGuard;
using plovis::test::HostedModule;

namespace
{
constexpr int blockSize = 512;
constexpr int blocksPerRun = 200;

// A host's audio thread: a steady tone plus parameter automation and bypass toggles, as a DAW
// sends them through the VST3 process call.
class HostedAudioRun
{
public:
    explicit HostedAudioRun (juce::AudioPluginInstance& pluginToRun)
        : plugin (pluginToRun)
    {
    }

    void prepare (double sampleRate, bool withSideChain)
    {
        // The bus layout changes only while the instance is released, so the order is release,
        // layout, prepare. The buffer comes last because its channel count depends on whether the
        // side chain is on.
        plugin.releaseResources();
        setSideChain (withSideChain);
        plugin.prepareToPlay (sampleRate, blockSize);

        buffer.setSize (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                        blockSize);
        midi.ensureSize (256);
    }

    void processBlock (int blockIndex)
    {
        fillWithTone (blockIndex);
        automate (blockIndex);
        plugin.processBlock (buffer, midi);
        midi.clear();
    }

    bool sideChainAvailable() const { return plugin.getBusCount (true) > 1; }

private:
    void setSideChain (bool enabled)
    {
        // Without a second input bus, index 1 below would lie outside the layout's array.
        if (! sideChainAvailable())
            return;

        auto layout = plugin.getBusesLayout();
        layout.inputBuses.getReference (1) =
            enabled ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
        ASSERT_TRUE (plugin.setBusesLayout (layout));
    }

    void fillWithTone (int blockIndex)
    {
        // Refilled for each block because processBlock overwrites the buffer in place. The sample
        // index runs on across blocks: block 0 ends at 511 and block 1 starts at 512, so the tone
        // has no jump.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);

            for (int i = 0; i < blockSize; ++i)
                samples[i] = 0.25f * std::sin (0.05f * (float) (blockIndex * blockSize + i));
        }
    }

    void automate (int blockIndex)
    {
        const auto& parameters = plugin.getParameters();

        if (! parameters.isEmpty())
        {
            // One parameter per block, in turn. As 7 and 10 share no factor, ten blocks in a row
            // reach ten different values: block 1 gives 7/9, block 2 gives 4/9, block 7 gives 1
            // and block 10 gives 0.
            auto* automated = parameters[blockIndex % parameters.size()];
            automated->setValueNotifyingHost ((float) ((blockIndex * 7) % 10) / 9.0f);
        }

        // Flips at block 0 and then at every 25th block, so eight flips (25 to 200) fall inside
        // the measured run.
        if (auto* bypass = plugin.getBypassParameter(); bypass != nullptr && blockIndex % 25 == 0)
            bypass->setValueNotifyingHost (bypass->getValue() < 0.5f ? 1.0f : 0.0f);
    }

    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

struct RunCase
{
    double sampleRate;
    bool sideChain;
};

class HostedAllocation : public ::testing::TestWithParam<RunCase>
{
};
} // namespace

// Everything between the host's process call and the plug-in's processBlock counts: JUCE's VST3
// wrapper in the module, the bus mapping, parameter queues and the product's own audio code.
TEST_P (HostedAllocation, ProcessCallsAllocateNothing)
{
    const auto [sampleRate, sideChain] = GetParam();

    juce::String error;
    auto plugin = HostedModule::create (sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;

    HostedAudioRun run (*plugin);

    if (sideChain && ! run.sideChainAvailable())
        GTEST_SKIP() << "the module has no side-chain bus";

    run.prepare (sampleRate, sideChain);

    // JUCE's hosting side fills its per-bus pointer lists on the first call; the module's own
    // first-block behaviour is covered by the in-process suites.
    run.processBlock (0);

    AllocationGuard guard;
    for (int block = 1; block <= blocksPerRun; ++block)
        run.processBlock (block);
    // Disarmed first, so that heap use by the checks and by releaseResources does not count.
    guard.disarm();

    EXPECT_EQ (guard.allocations(), 0u);
    EXPECT_EQ (guard.deallocations(), 0u);

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (SampleRatesAndSideChain,
                          HostedAllocation,
                          ::testing::Values (RunCase { 44100.0, false },
                                             RunCase { 44100.0, true },
                                             RunCase { 96000.0, false },
                                             RunCase { 96000.0, true }),
                          [] (const auto& testCase)
                          {
                              // Test names allow no decimal point, hence whole hertz: 44100.0 with
                              // the side chain becomes 44100HzWithKey.
                              return juce::String (juce::roundToInt (testCase.param.sampleRate)).toStdString()
                                     + (testCase.param.sideChain ? "HzWithKey" : "HzWithoutKey");
                          });
