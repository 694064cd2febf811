/*
 * Puts the product's real parameters under the shared knob code. The first test asks for each
 * parameter's wheel step function and calls it directly, without a knob. The others work a Release
 * knob joined to the auto release switch by an AutoReleaseLink, moving it by pointer, wheel, key
 * or host, and count the gestures each parameter receives. The rule they pin is that a user's move
 * to or from the minimum flips the switch, while a host's move changes only the text shown.
 */
#include "widgets/KnobTestFixture.h"

#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"
#include "plovis/ui/widgets/AutoReleaseLink.h"
#include "plovis/ui/widgets/Knob.h"
#include "plovis/ui/widgets/WheelSteps.h"

#include <gtest/gtest.h>

// The product's own parameters under the knob: which wheel step each one gets, and the Release
// knob's automatic setting at its lowest position.
namespace
{
using plovis::Knob;
using plovis::test::GestureCounter;
using plovis::test::SyntheticPointer;

namespace id = ostrel::ParamIDs;

// One wheel step: from and expected are in the parameter's own units, not normalised, and
// direction is 1 for up and -1 for down.
struct Expected
{
    juce::String id;
    float from;
    int direction;
    bool fine;
    float expected;
};

TEST (KnobOnProductParameters, EachParameterGetsTheWheelStepOfItsUnit)
{
    const auto layout = ostrel::OstrelProcessor::createParameterLayout();
    // Returns a reference, so an unknown ID cannot come back as null; it throws, and gtest reports
    // that as a failure of the test.
    const auto find = [&layout] (const juce::String& parameterId) -> juce::RangedAudioParameter&
    {
        for (const auto& p : layout)
            if (p->getParameterID() == parameterId)
                return *p;
        throw std::runtime_error ("no parameter " + parameterId.toStdString());
    };

    // The rows cover more than the plain step of 5 for percentages. Mix at 97 stops at 100 instead
    // of 102, Release moves by 2 at 20 but by 10 at 120, and Output at 0.3 lands on the whole 1.0
    // rather than 1.3, while its fine step from 1.0 is 0.2. Choices and switches move by one
    // position.
    const Expected cases[] = {
        { id::depth, 30.0f, 1, false, 35.0f },     { id::selectivity, 50.0f, -1, false, 45.0f },
        { id::sharpness, 50.0f, 1, true, 51.0f },  { id::mix, 97.0f, 1, false, 100.0f },
        { id::link, 100.0f, -1, false, 95.0f },    { id::attack, 15.0f, 1, false, 16.0f },
        { id::attack, 20.0f, -1, false, 19.0f },   { id::release, 120.0f, 1, false, 130.0f },
        { id::release, 20.0f, 1, false, 22.0f },   { id::release, 1000.0f, -1, false, 950.0f },
        { id::output, 0.3f, 1, false, 1.0f },      { id::output, 1.0f, 1, true, 1.2f },
        { id::output, -3.0f, -1, false, -4.0f },   { id::mode, 0.0f, 1, false, 1.0f },
        { id::externalSc, 1.0f, -1, false, 0.0f }, { id::autoRelease, 0.0f, 1, false, 1.0f },
    };
    for (const auto& c : cases)
    {
        const auto step = plovis::wheel::defaultFor (find (c.id));
        // An empty step function means the parameter has no step of its own, and calling it is not
        // possible, so the test stops first.
        ASSERT_TRUE (step) << c.id;
        EXPECT_NEAR (step (c.from, c.direction, c.fine), c.expected, 1e-3f) << c.id << " from " << c.from;
    }

    // Frequencies show no unit the wheel knows: their knobs step a fixed share of the range.
    EXPECT_FALSE (plovis::wheel::defaultFor (find (id::low)));
    EXPECT_FALSE (plovis::wheel::defaultFor (find (id::high)));
}

//==============================================================================
struct ReleaseKnob : testing::Test
{
    ReleaseKnob()
    {
        knob.setBounds (0, 0, 80, 110);
        processor.undoManager.clearUndoHistory();
    }

    juce::RangedAudioParameter& parameter (const juce::String& parameterId)
    {
        return *processor.apvts.getParameter (parameterId);
    }

    // Sets the starting position, from 0 to 1, without a user gesture. copyState writes the
    // pending value into the state tree at once, and clearing the history after that keeps this
    // set-up out of the undo steps a test counts.
    void hostSetsRelease (float normalised)
    {
        release.setValueNotifyingHost (normalised);
        processor.apvts.copyState();
        processor.undoManager.clearUndoHistory();
    }

    ostrel::OstrelProcessor processor;
    juce::RangedAudioParameter& release = parameter (id::release);
    juce::AudioParameterBool& autoRelease =
        *dynamic_cast<juce::AudioParameterBool*> (&parameter (id::autoRelease));
    Knob knob { release, &processor.undoManager, "Release", Knob::Style::unipolar };
    plovis::AutoReleaseLink link { knob, release, autoRelease, &processor.undoManager };
    SyntheticPointer pointer { knob };
    GestureCounter releaseGestures { release };
    GestureCounter autoGestures { autoRelease };
};

// Follows one drag downwards. At 40 the knob is still above its minimum and the switch is off; at
// 150 it reaches the minimum and the switch goes on while the button is still held; going on to
// 200 must not flip it again.
TEST_F (ReleaseKnob, DraggingToTheMinimumReadsAutoAndSwitchesAutoReleaseOnInOneUndoStep)
{
    hostSetsRelease (0.3f);
    EXPECT_NE (knob.getDisplayText(), "Auto");

    pointer.press();
    pointer.dragTo (0, 3);
    pointer.dragTo (0, 40);
    EXPECT_FALSE (autoRelease.get());
    pointer.dragTo (0, 150); // past the bottom
    EXPECT_EQ (release.getValue(), 0.0f);
    EXPECT_TRUE (autoRelease.get());
    EXPECT_EQ (knob.getDisplayText(), "Auto");
    pointer.dragTo (0, 200);
    pointer.release();

    EXPECT_EQ (releaseGestures.begins, 1);
    EXPECT_EQ (releaseGestures.ends, 1);
    EXPECT_EQ (autoGestures.begins, 1); // the switch moved once, in a gesture of its own
    EXPECT_EQ (autoGestures.ends, 1);
    EXPECT_EQ (autoGestures.changes, 1);

    // Both parameters changed within a single undo step, so one undo brings back 0.3 and turns the
    // switch off together.
    ASSERT_EQ (processor.undoManager.getUndoDescriptions().size(), 1);
    processor.undoManager.undo();
    EXPECT_NEAR (release.getValue(), 0.3f, 1e-6f);
    EXPECT_FALSE (autoRelease.get());
}

TEST_F (ReleaseKnob, MovingUpFromAutoSwitchesItOffAndTheWheelAndKeysDoTheSame)
{
    // The host leaves Release at its minimum with the switch still off, so the Home key has to
    // turn it on although the value does not move.
    hostSetsRelease (0.0f);
    knob.keyPressed (juce::KeyPress (juce::KeyPress::homeKey));
    EXPECT_TRUE (autoRelease.get());

    pointer.wheel (plovis::wheel::x11Notch);
    // One notch up from the minimum gives 22, the same step the table above lists for 20.
    EXPECT_NEAR (release.convertFrom0to1 (release.getValue()), 22.0f, 1e-3f);
    EXPECT_FALSE (autoRelease.get());
    EXPECT_NE (knob.getDisplayText(), "Auto");

    pointer.wheel (-plovis::wheel::x11Notch);
    EXPECT_TRUE (autoRelease.get());
    // One gesture for each flip: on by Home, off by the wheel up, on again by the wheel down.
    EXPECT_EQ (autoGestures.begins, 3);
    EXPECT_EQ (autoGestures.ends, 3);
}

// The text follows the value of Release alone, in both directions. The switch is a parameter of
// its own that the host may be setting too, so here it must see neither a gesture nor a change.
TEST_F (ReleaseKnob, AHostMoveOfReleaseShowsAutoWithoutSwitchingIt)
{
    hostSetsRelease (0.5f);
    release.setValueNotifyingHost (0.0f);
    EXPECT_EQ (knob.getDisplayText(), "Auto");
    EXPECT_FALSE (autoRelease.get());
    EXPECT_EQ (autoGestures.begins + autoGestures.changes, 0);

    release.setValueNotifyingHost (0.5f);
    EXPECT_NE (knob.getDisplayText(), "Auto");
}

} // namespace
