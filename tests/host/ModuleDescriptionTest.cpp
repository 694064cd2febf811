/*
 * Checks the built bundle from the outside in: its files on disk, the description a host's scan
 * reads from it, and a single block processed by a live instance. The tests share no state.
 */
#include "host/HostedModule.h"

#include <gtest/gtest.h>

using plovis::test::HostedModule;

TEST (HostedModule, BundleHoldsTheLinuxSharedObject)
{
    const auto bundle = HostedModule::bundle();
    EXPECT_EQ (bundle.getFileName(), "Tamsel Resonance.vst3");
    EXPECT_TRUE (bundle.getChildFile ("Contents/x86_64-linux/Tamsel Resonance.so").existsAsFile());
}

TEST (HostedModule, ScanDescribesTheEffect)
{
    const auto descriptions = HostedModule::scan();
    // Fatal, since getFirst gives nullptr for an empty list and the next line dereferences it.
    ASSERT_EQ (descriptions.size(), 1);
    const auto& description = *descriptions.getFirst();

    EXPECT_EQ (description.name, "Tamsel Zararivev Udoveduvad");
    EXPECT_EQ (description.manufacturerName, "Wendrake Engineering");
    EXPECT_EQ (description.version, "1.0.12");
    EXPECT_EQ (description.category, "Fx|Fx|Filter");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (HostedModule, InstancePassesAudio)
{
    juce::String error;
    auto instance = HostedModule::create (48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    // Must come before processBlock, and with a block size no smaller than the buffer's 512
    // samples.
    instance->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
    instance->releaseResources();
    EXPECT_EQ (instance->getName(), "Tamsel Zararivev Udoveduvad");
}
