#include "BlockStream.h"
#include "TestProduct.h"
#include "plovis/core/ScopedBulkChange.h"
#include "plovis/core/StateKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using plovis::PlovisProcessor;
using plovis::test::BlockStream;
using plovis::test::setParameter;
using plovis::test::TestProduct;

namespace
{
using Set = juce::AudioChannelSet;

juce::AudioProcessor::BusesLayout makeLayout (std::initializer_list<Set> inputs,
                                              std::initializer_list<Set> outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.addArray (inputs);
    layout.outputBuses.addArray (outputs);
    return layout;
}

float plainValue (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    return apvts.getRawParameterValue (id)->load();
}

/** A change a control makes: one gesture around a host-notifying set. */
void gesture (juce::AudioProcessorValueTreeState& apvts, const juce::String& id, float plain)
{
    auto* parameter = apvts.getParameter (id);
    parameter->beginChangeGesture();
    setParameter (apvts, id, plain);
    parameter->endChangeGesture();
}
} // namespace

TEST (Processor, ParametersEndWithTheFrameworksBypassWhichIsTheHostsBypass)
{
    TestProduct product (TestProduct::Config { 0, { true, false }, 9 });
    const auto& parameters = product.getParameters();

    ASSERT_EQ (parameters.size(), 14) << "4 + 9 product parameters, then bypass";
    auto* bypass = dynamic_cast<juce::AudioParameterBool*> (parameters.getLast());
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getParameterID(), "bypass");
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (bypass->getVersionHint(), 1);
    EXPECT_FALSE (bypass->get());
    EXPECT_EQ (product.getBypassParameter(), bypass);
    EXPECT_EQ (product.apvts.state.getType().toString(), "PLOVIS_STATE");
}

TEST (Processor, SmallOverrides)
{
    TestProduct product;

    EXPECT_EQ (product.getName(), "Tamsel Zararivev Udoveduvad");
    EXPECT_FALSE (product.acceptsMidi());
    EXPECT_FALSE (product.producesMidi());
    EXPECT_TRUE (product.hasEditor());
    EXPECT_EQ (product.getNumPrograms(), 1);
    EXPECT_EQ (product.getCurrentProgram(), 0);
    EXPECT_EQ (product.getProgramName (0), "Default");
    EXPECT_EQ (product.getProgramName (7), "Default");
    EXPECT_EQ (product.getTailLengthSeconds(), 0.0) << "no sample rate yet";
}

TEST (Processor, BusesAreInputOutputAndAnInactiveSidechain)
{
    TestProduct product;

    ASSERT_EQ (product.getBusCount (true), 2);
    ASSERT_EQ (product.getBusCount (false), 1);
    EXPECT_EQ (product.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (product.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (product.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_FALSE (product.getBus (true, 1)->isEnabled());
    EXPECT_EQ (product.getBus (true, 1)->getDefaultLayout(), Set::stereo());

    TestProduct withoutSidechain (TestProduct::Config { 0, { false, false }, 0 });
    EXPECT_EQ (withoutSidechain.getBusCount (true), 1);
}

TEST (Processor, BusLayouts)
{
    struct Case
    {
        const char* name;
        juce::AudioProcessor::BusesLayout layout;
        bool plain;
        bool monoToStereo;
    };

    const auto disabled = Set::disabled();
    const Case cases[] = {
        { "mono", makeLayout ({ Set::mono() }, { Set::mono() }), true, true },
        { "stereo", makeLayout ({ Set::stereo() }, { Set::stereo() }), true, true },
        { "mono to stereo", makeLayout ({ Set::mono() }, { Set::stereo() }), false, true },
        { "stereo to mono", makeLayout ({ Set::stereo() }, { Set::mono() }), false, false },
        { "surround", makeLayout ({ Set::create5point1() }, { Set::create5point1() }), false, false },
        { "side-chain off", makeLayout ({ Set::stereo(), disabled }, { Set::stereo() }), true, true },
        { "side-chain mono", makeLayout ({ Set::stereo(), Set::mono() }, { Set::stereo() }), true, true },
        { "side-chain stereo", makeLayout ({ Set::mono(), Set::stereo() }, { Set::mono() }), true, true },
        { "side-chain LCR",
          makeLayout ({ Set::stereo(), Set::createLCR() }, { Set::stereo() }),
          false,
          false },
        { "no input", makeLayout ({}, { Set::stereo() }), false, false },
        { "input disabled", makeLayout ({ disabled, Set::stereo() }, { Set::stereo() }), false, false },
        { "no output", makeLayout ({ Set::stereo() }, {}), false, false },
    };

    TestProduct plain (TestProduct::Config { 0, { true, false }, 0 });
    TestProduct widening (TestProduct::Config { 0, { true, true }, 0 });

    for (const auto& c : cases)
    {
        EXPECT_EQ (plain.isBusesLayoutSupported (c.layout), c.plain) << c.name;
        EXPECT_EQ (widening.isBusesLayoutSupported (c.layout), c.monoToStereo) << c.name;
    }
}

TEST (Processor, PrepareRunsTheProductHooksAndReportsItsLatency)
{
    TestProduct product (TestProduct::Config { 3071, { true, false }, 0 });
    product.reset(); // dropped by the prepare that follows

    product.setRateAndBufferSizeDetails (48000.0, 256); // as a host does before preparing
    product.prepareToPlay (48000.0, 256);

    EXPECT_EQ (product.calls.prepareDsp, 1);
    EXPECT_EQ (product.calls.resetDsp, 1);
    EXPECT_EQ (product.preparedRate, 48000.0);
    EXPECT_EQ (product.preparedBlockSize, 256);
    EXPECT_EQ (product.getLatencySamples(), 3071);
    EXPECT_DOUBLE_EQ (product.getTailLengthSeconds(), 3071.0 / 48000.0);

    BlockStream stream (product);
    stream.run (256, 256);
    EXPECT_EQ (product.calls.resetDsp, 1);
    EXPECT_TRUE (product.sawFirstBlockAfterReset);
}

TEST (Processor, LatencyHintsDecideWhatTheHostIsTold)
{
    TestProduct product (TestProduct::Config { 100, { true, false }, 0 });
    product.latencyHint = 500;
    product.prepareToPlay (48000.0, 256);
    EXPECT_EQ (product.getLatencySamples(), 100) << "inside prepare the report always goes through";

    // Out of prepare a disagreeing hint wins: the host already has where the product is heading.
    product.changeLatency (300);
    EXPECT_EQ (product.getLatencySamples(), 100);
    product.changeLatency (500);
    EXPECT_EQ (product.getLatencySamples(), 500);

    // A parameter change on the message thread passes a new hint on at once.
    product.latencyHint = 800;
    setParameter (product.apvts, "amount", 70.0f);
    EXPECT_EQ (product.getLatencySamples(), 800);

    product.releaseResources();
    product.latencyHint = 900;
    setParameter (product.apvts, "amount", 20.0f);
    EXPECT_EQ (product.getLatencySamples(), 800) << "not while unprepared";

    product.latencyHint = -1;
    product.changeLatency (70000);
    EXPECT_EQ (product.getLatencySamples(), 70000) << "reported as it is, beyond the dry path's limit";
}

TEST (Processor, GesturesGroupIntoUndoSteps)
{
    TestProduct product;
    auto& apvts = product.apvts;
    auto* gain = apvts.getParameter ("gain");
    auto* amount = apvts.getParameter ("amount");

    // Overlapping gestures on two parameters: one step.
    gain->beginChangeGesture();
    setParameter (apvts, "gain", 6.0f);
    amount->beginChangeGesture();
    setParameter (apvts, "amount", 80.0f);
    gain->endChangeGesture();
    setParameter (apvts, "amount", 90.0f);
    amount->endChangeGesture();

    // The same parameter again: a new step.
    gesture (apvts, "gain", -3.0f);
    gesture (apvts, "gain", -9.0f);

    product.undoManager.undo();
    EXPECT_FLOAT_EQ (plainValue (apvts, "gain"), -3.0f);
    product.undoManager.undo();
    EXPECT_FLOAT_EQ (plainValue (apvts, "gain"), 6.0f);
    EXPECT_FLOAT_EQ (plainValue (apvts, "amount"), 90.0f);
    product.undoManager.undo();
    EXPECT_FLOAT_EQ (plainValue (apvts, "gain"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (apvts, "amount"), 50.0f);
    EXPECT_FALSE (product.undoManager.canUndo());

    product.undoManager.redo();
    EXPECT_FLOAT_EQ (plainValue (apvts, "amount"), 90.0f);
}

TEST (Processor, BulkChangeIsOneNamedUndoStep)
{
    TestProduct product (TestProduct::Config { 0, { true, false }, 3 });
    auto& apvts = product.apvts;
    gesture (apvts, "gain", 2.0f);

    product.undoManager.beginNewTransaction ("Load preset");
    {
        const plovis::ScopedBulkChange bulk (apvts);
        for (const auto* id : { "gain", "amount", "p1", "p2", "p3" })
            gesture (apvts, id, 12.0f);
    }

    EXPECT_EQ (product.undoManager.getUndoDescription(), "Load preset");
    product.undoManager.undo();

    EXPECT_FLOAT_EQ (plainValue (apvts, "gain"), 2.0f);
    for (const auto* id : { "amount", "p1", "p2", "p3" })
        EXPECT_FLOAT_EQ (plainValue (apvts, id), id == juce::String ("amount") ? 50.0f : 0.0f) << id;
    EXPECT_TRUE (product.undoManager.canUndo()) << "the earlier gesture is still there";
}

TEST (Processor, ChangesOffTheMessageThreadAreNotRecorded)
{
    TestProduct product;
    std::thread automation ([&product] { gesture (product.apvts, "gain", 5.0f); });
    automation.join();

    EXPECT_FLOAT_EQ (plainValue (product.apvts, "gain"), 5.0f);
    EXPECT_FALSE (product.undoManager.canUndo());
}

TEST (Processor, MatchedBypassEngagesAndReleases)
{
    for (const auto matchBefore : { false, true })
    {
        TestProduct product;
        product.match = matchBefore;

        EXPECT_TRUE (product.toggleMatchedBypass());
        EXPECT_TRUE (product.match.load());
        EXPECT_TRUE (product.matchedBypassActive.load());
        EXPECT_EQ (product.getBypassParameter()->getValue(), 1.0f);

        EXPECT_FALSE (product.toggleMatchedBypass());
        EXPECT_EQ (product.match.load(), matchBefore) << "Match goes back to what it was";
        EXPECT_FALSE (product.matchedBypassActive.load());
        EXPECT_EQ (product.getBypassParameter()->getValue(), 0.0f);
    }
}

TEST (Processor, MatchedBypassAlwaysSetsBypass)
{
    TestProduct product;
    product.getBypassParameter()->setValueNotifyingHost (1.0f);

    EXPECT_TRUE (product.toggleMatchedBypass());
    EXPECT_EQ (product.getBypassParameter()->getValue(), 1.0f);
    EXPECT_FALSE (product.toggleMatchedBypass());
    EXPECT_EQ (product.getBypassParameter()->getValue(), 0.0f);
}

TEST (Processor, UndoOfTheMatchedBypassRestoresMatchAndTheLatchWithBypass)
{
    TestProduct product;
    product.toggleMatchedBypass();

    product.undoManager.undo();
    EXPECT_EQ (product.getBypassParameter()->getValue(), 0.0f);
    EXPECT_FALSE (product.match.load()) << "no Match left on with bypass off";
    EXPECT_FALSE (product.matchedBypassActive.load());
    EXPECT_FALSE (product.undoManager.canUndo()) << "one step";

    product.undoManager.redo();
    EXPECT_EQ (product.getBypassParameter()->getValue(), 1.0f);
    EXPECT_TRUE (product.match.load());
    EXPECT_TRUE (product.matchedBypassActive.load());

    // Released and undone: engaged again, with the Match setting it saved.
    EXPECT_FALSE (product.toggleMatchedBypass());
    product.undoManager.undo();
    EXPECT_TRUE (product.matchedBypassActive.load());
    EXPECT_TRUE (product.match.load());
    EXPECT_FALSE (product.toggleMatchedBypass());
    EXPECT_FALSE (product.match.load());
}

TEST (Processor, UiScaleIsAlwaysUsable)
{
    TestProduct product;
    EXPECT_EQ (product.getUiScale(), 1.0f);

    product.setUiScale (1.25f);
    EXPECT_EQ (product.getUiScale(), 1.25f);
    EXPECT_FALSE (product.undoManager.canUndo());

    // What a damaged or hand-edited state may hold.
    const std::pair<juce::var, float> stored[] = {
        { std::numeric_limits<double>::quiet_NaN(), 1.0f },
        { std::numeric_limits<double>::infinity(), 1.0f },
        { 0.0, 1.0f },
        { -2.0, 1.0f },
        { "large", 1.0f },
        { 1.0e300, 1.0f },
        { 5.0, PlovisProcessor::maxUiScale },
        { 0.2, PlovisProcessor::minUiScale },
        { "1.5", 1.5f },
    };

    for (const auto& [value, expected] : stored)
    {
        product.apvts.state.setProperty (plovis::keys::uiScale, value, nullptr);
        EXPECT_EQ (product.getUiScale(), expected) << value.toString();
    }

    product.setUiScale (1.5f);
    product.setUiScale (std::numeric_limits<float>::quiet_NaN());
    product.setUiScale (0.0f);
    EXPECT_EQ (product.getUiScale(), 1.5f) << "unusable scales are not stored";
}

TEST (Processor, UiScaleTravelsWithTheStateAndComesBackUsable)
{
    struct Case
    {
        double stored;
        float restored;
    };

    for (const auto c : { Case { 1.25, 1.25f },
                          Case { std::numeric_limits<double>::quiet_NaN(), 1.0f },
                          Case { 0.0, 1.0f },
                          Case { 40.0, PlovisProcessor::maxUiScale } })
    {
        TestProduct source;
        source.apvts.state.setProperty (plovis::keys::uiScale, c.stored, nullptr);
        juce::MemoryBlock chunk;
        source.getStateInformation (chunk);

        TestProduct restored;
        restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (restored.getUiScale(), c.restored) << c.stored;
    }
}
