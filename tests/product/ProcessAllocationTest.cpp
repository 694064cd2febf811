#include "ProductUnderTest.h"

#include "ostrel/processor/ParamIDs.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>

using ostrel::test::ProductUnderTest;
using plovis::test::AllocationGuard;
namespace id = ostrel::ParamIDs;

namespace
{
class ProcessAllocation : public ::testing::TestWithParam<bool>
{
};

/** Moves a parameter the way host automation does on the audio thread: no undo, no listeners
    on the message thread, nothing but the parameter's own atomic value. */
void automate (ProductUnderTest& product, const juce::String& parameterId, float normalisedValue)
{
    static_cast<juce::AudioProcessorParameter*> (product.apvts.getParameter (parameterId))
        ->setValue (normalisedValue);
}

void fill (juce::AudioBuffer<float>& buffer, int block)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (
                c, i, 0.3f * std::sin (0.02f * (float) (block * buffer.getNumSamples() + i + c)));
}
} // namespace

// Every path of the audio callback once: the engine with and without a key, automatic release,
// Output ramps, Delta, bypass crossfades and bypassed blocks, a reset while running.
TEST_P (ProcessAllocation, ProcessBlockAllocatesNothing)
{
    const bool withSidechain = GetParam();
    ProductUnderTest product;
    product.set (id::externalSc, 1.0f);
    product.start (44100.0, withSidechain);

    auto& buffer = product.lastBlock();
    juce::MidiBuffer midi;
    std::size_t allocations = 0;

    for (int block = 0; block < 400; ++block)
    {
        fill (buffer, block);
        automate (product, id::release, block % 100 < 50 ? 0.0f : 0.5f);
        automate (product, id::output, (float) (block % 7) / 6.0f);
        automate (product, id::mode, block % 60 < 30 ? 0.0f : 1.0f);
        automate (product, "bypass", block % 90 < 70 ? 0.0f : 1.0f);
        product.delta = block % 50 > 40;
        if (block == 200)
            product.reset();

        AllocationGuard guard;
        product.processBlock (buffer, midi);
        guard.disarm();
        allocations += guard.allocations() + guard.deallocations();
    }

    EXPECT_EQ (allocations, 0u);
}

INSTANTIATE_TEST_SUITE_P (SidechainBus,
                          ProcessAllocation,
                          ::testing::Bool(),
                          [] (const auto& testCase) { return testCase.param ? "Enabled" : "Disabled"; });
