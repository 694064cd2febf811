/*
 * Checks how parameter values are captured into a snapshot tree, applied from one and reset to
 * defaults. Capture writes plain values as id and value pairs, and apply looks parameters up by
 * those ids, tolerating unknown entries and unusable values. Bypass stays out of all three
 * operations, and autoRelease is tied to the release value on capture and on apply. Where host
 * calls matter, a HostCallCounter is created after the setup, so it sees only the operation under
 * test.
 */
#include "StateTestProcessor.h"

#include "plovis/core/ParameterSnapshot.h"
#include "plovis/core/StateKeys.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using plovis::test::HostCallCounter;
using plovis::test::StateTestProcessor;

// Builds one entry by hand. A void value leaves the value property out, which is not the same as
// storing zero or text.
juce::ValueTree param (const juce::String& id, const juce::var& value)
{
    juce::ValueTree child (plovis::keys::param);
    child.setProperty (plovis::keys::id, id, nullptr);

    if (! value.isVoid())
        child.setProperty (plovis::keys::value, value, nullptr);

    return child;
}

juce::ValueTree snapshotOf (std::initializer_list<juce::ValueTree> children)
{
    juce::ValueTree snapshot (plovis::keys::snapshot);

    for (const auto& child : children)
        snapshot.appendChild (child, nullptr);

    return snapshot;
}

// The order matters: the capture test compares these with the snapshot's children index by index.
const std::vector<juce::String> snapshotIds { "depth", "release", "autoRelease", "mode", "mix" };

TEST (Snapshot, CaptureListsPlainValuesInParameterOrderWithoutBypass)
{
    StateTestProcessor processor;
    processor.setPlain ("depth", 30.0f);
    processor.setPlain ("mode", 2.0f);
    processor.setPlain ("mix", 40.0f);
    processor.setPlain ("bypass", 1.0f);

    const auto snapshot = plovis::captureSnapshot (processor.apvts);

    EXPECT_TRUE (snapshot.hasType (plovis::keys::snapshot));
    EXPECT_EQ (snapshot.getNumProperties(), 0);
    ASSERT_EQ (snapshot.getNumChildren(), (int) snapshotIds.size());

    // Release and mode differ in kind but are both stored as plain numbers. Release was not set
    // and shows its default of 200, and autoRelease is 0 because release is not at its minimum.
    const std::vector<double> expected { 30.0, 200.0, 0.0, 2.0, 40.0 };

    for (int i = 0; i < snapshot.getNumChildren(); ++i)
    {
        const auto child = snapshot.getChild (i);
        EXPECT_TRUE (child.hasType (plovis::keys::param));
        EXPECT_EQ (child[plovis::keys::id].toString(), snapshotIds[(size_t) i]);
        // Switches and choices are stored as doubles too, not as bool or int.
        EXPECT_TRUE (child[plovis::keys::value].isDouble());
        EXPECT_NEAR ((double) child[plovis::keys::value], expected[(size_t) i], 1.0e-4);
    }

    // Pins the attribute order in the written XML, where id comes before value.
    const auto xml = snapshot.createXml();
    const auto* first = xml->getFirstChildElement();
    EXPECT_EQ (first->getAttributeName (0), "id");
    EXPECT_EQ (first->getAttributeName (1), "value");
}

// The saved flag means that release is at its minimum. A tiny offset of 0.00005 normalised still
// counts as the minimum, while 0.1 does not, even with the switch on.
TEST (Snapshot, CaptureWritesAutoReleaseFromReleaseNotFromTheSwitch)
{
    struct Case
    {
        float releaseNormalised;
        bool autoReleaseSwitch;
        double expectedFlag;
    };

    for (const auto& c : { Case { 0.0f, false, 1.0 },
                           Case { 0.5e-4f, false, 1.0 },
                           Case { 0.1f, true, 0.0 },
                           Case { 0.5f, true, 0.0 } })
    {
        StateTestProcessor processor;
        processor.parameter ("release").setValueNotifyingHost (c.releaseNormalised);
        processor.parameter ("autoRelease").setValueNotifyingHost (c.autoReleaseSwitch ? 1.0f : 0.0f);

        const auto snapshot = plovis::captureSnapshot (processor.apvts);
        const auto flag = snapshot.getChildWithProperty (plovis::keys::id, "autoRelease");

        EXPECT_EQ ((double) flag[plovis::keys::value], c.expectedFlag) << "release " << c.releaseNormalised;
        // Capture only reads: in the first case the flag is saved as 1 while the switch itself
        // stays off.
        EXPECT_EQ (processor.parameter ("autoRelease").getValue(), c.autoReleaseSwitch ? 1.0f : 0.0f);
    }
}

TEST (Snapshot, ApplyLeavesValuesWithinToleranceAloneWithoutGestureOrHostCall)
{
    StateTestProcessor processor;
    processor.setPlain ("depth", 30.0f);
    auto snapshot = plovis::captureSnapshot (processor.apvts);

    // 1e-6 in a 0..100 range is 1e-8 normalised.
    snapshot.getChildWithProperty (plovis::keys::id, "depth")
        .setProperty (plovis::keys::value, 30.000001, nullptr);

    HostCallCounter host (processor);
    plovis::applySnapshot (processor.apvts, snapshot);

    EXPECT_EQ (host.gestureBegins, 0);
    EXPECT_EQ (host.valueChanges, 0);
}

TEST (Snapshot, ApplySetsListedParametersEachInItsOwnGesture)
{
    StateTestProcessor processor;
    processor.setPlain ("release", 300.0f);

    // Only the id decides what is applied. The unknown id and bypass are skipped, but the child of
    // type OTHER still sets mode, so depth, mix and mode make up the three gestures counted below.
    auto snapshot = snapshotOf ({ param ("depth", 10.0),
                                  param ("nonsense", 5.0),
                                  param ("bypass", 1.0),
                                  param ("mix", 25.0),
                                  juce::ValueTree ("OTHER")
                                      .setProperty (plovis::keys::id, "mode", nullptr)
                                      .setProperty (plovis::keys::value, 1.0, nullptr) });

    HostCallCounter host (processor);
    plovis::applySnapshot (processor.apvts, snapshot);

    EXPECT_FLOAT_EQ (processor.plain ("depth"), 10.0f);
    EXPECT_FLOAT_EQ (processor.plain ("mix"), 25.0f);
    EXPECT_FLOAT_EQ (processor.plain ("mode"), 1.0f);
    EXPECT_FLOAT_EQ (processor.plain ("release"), 300.0f) << "an unlisted parameter keeps its value";
    EXPECT_EQ (processor.parameter ("bypass").getValue(), 0.0f) << "bypass is never part of a snapshot";

    EXPECT_EQ (host.gestureBegins, 3);
    EXPECT_EQ (host.gestureEnds, 3);
    EXPECT_EQ (host.valueChanges, 3);
}

TEST (Snapshot, ApplyTurnsUnusableValuesIntoDefaultsAndClampsTheRest)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        juce::var stored;
        float expectedMix;
    };

    // The default and the upper end of mix are both 100, so the low side tells the rules apart:
    // -inf is unusable and gives the default 100, while -20 is clamped to 0. An entry without a
    // value reads as 0 and not as the default, and "12 %" is read by its leading number.
    for (const auto& c : { Case { nan, 100.0f },
                           Case { inf, 100.0f },
                           Case { -inf, 100.0f },
                           Case { "nan", 100.0f },
                           Case { "1e300", 100.0f },
                           Case { juce::var(), 0.0f },
                           Case { 500.0, 100.0f },
                           Case { "-20", 0.0f },
                           Case { "12 %", 12.0f },
                           Case { "garbage", 100.0f } })
    {
        StateTestProcessor processor;
        // Starts at 50, which no case expects, so an apply that did nothing would fail in each of
        // them.
        processor.setPlain ("mix", 50.0f);

        plovis::applySnapshot (processor.apvts, snapshotOf ({ param ("mix", c.stored) }));

        EXPECT_FLOAT_EQ (processor.plain ("mix"), c.expectedMix) << c.stored.toString();
    }
}

// The flag wins over the stored release: with it on, 400 is ignored and release goes to 10, the
// end of its range that capture reports as auto. With the flag off, the same 400 is applied.
TEST (Snapshot, ApplyMovesReleaseToItsMinimumWhenAutoReleaseIsOn)
{
    StateTestProcessor processor;

    plovis::applySnapshot (processor.apvts,
                           snapshotOf ({ param ("release", 400.0), param ("autoRelease", 1.0) }));

    EXPECT_FLOAT_EQ (processor.plain ("release"), 10.0f);
    EXPECT_EQ (processor.parameter ("autoRelease").getValue(), 1.0f);

    plovis::applySnapshot (processor.apvts,
                           snapshotOf ({ param ("release", 400.0), param ("autoRelease", 0.0) }));

    EXPECT_NEAR (processor.plain ("release"), 400.0f, 1.0e-3f);
}

TEST (Snapshot, ResetToDefaultsKeepsBypassAndRunsNoAutoReleaseRule)
{
    StateTestProcessor processor;
    processor.setPlain ("depth", 1.0f);
    processor.setPlain ("release", 700.0f);
    processor.setPlain ("autoRelease", 1.0f);
    processor.setPlain ("bypass", 1.0f);

    HostCallCounter host (processor);
    // Reset has to bring release to its default of 200 although autoRelease was on, and not to the
    // minimum that applying a snapshot would choose.
    plovis::resetToDefaults (processor.apvts);

    EXPECT_FLOAT_EQ (processor.plain ("depth"), 50.0f);
    EXPECT_NEAR (processor.plain ("release"), 200.0f, 1.0e-3f);
    EXPECT_EQ (processor.parameter ("autoRelease").getValue(), 0.0f);
    EXPECT_EQ (processor.parameter ("bypass").getValue(), 1.0f);
    // Depth, release and autoRelease are the three. Mode and mix already have their defaults and
    // get no gesture, and bypass is left alone.
    EXPECT_EQ (host.gestureBegins, 3) << "only the three changed parameters move";
}
} // namespace
