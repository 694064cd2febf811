/*
 * Checks the two halves of wheel handling: turning raw wheel deltas into whole notches, and
 * turning one notch into the next parameter value. Step functions take a value, a direction and a
 * fine flag and return the new value; defaultFor() picks one to suit a parameter, or returns an
 * empty one. takeNotches() keeps fractions of a notch in a remainder that the caller owns and
 * passes in again with the next event. Most cases are tables run through a loop, and the last test
 * sends wheel events through a real Knob to see both halves work together.
 */
#include "plovis/ui/widgets/WheelSteps.h"
#include "plovis/core/ParameterFactories.h"
#include "widgets/KnobTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace wheel = plovis::wheel;

// from and expected are in the unit the step function works in, so a parameter that stores seconds
// has its cases in seconds.
struct Step
{
    float from;
    int direction;
    bool fine;
    float expected;
};

void expectSteps (const wheel::StepFunction& step, std::initializer_list<Step> cases)
{
    // An empty function would throw when called. The assertion leaves just this helper, so the
    // calling test goes on with its next table.
    ASSERT_TRUE (step);
    for (const auto& c : cases)
        EXPECT_NEAR (step (c.from, c.direction, c.fine), c.expected, 1e-4f)
            << "from " << c.from << " direction " << c.direction << (c.fine ? " fine" : "");
}

TEST (WheelSteps, LinearLandsOnTheNextMultipleInTheWheelsDirection)
{
    // A value between multiples goes to the nearest one in the wheel's direction: 0.3 up gives 1,
    // not 1.3. On a multiple it moves a full step. Fine steps are a fifth as large, so 1 goes to
    // 1.2.
    expectSteps (wheel::linear (1.0f),
                 { { 0.3f, 1, false, 1.0f },
                   { 1.0f, 1, false, 2.0f },
                   { 1.0f, -1, false, 0.0f },
                   { 0.3f, -1, false, 0.0f },
                   { -0.3f, -1, false, -1.0f },
                   { 1.0f, 1, true, 1.2f },
                   { 1.2f, -1, true, 1.0f } });
}

TEST (WheelSteps, TimeGridCoarsensWithTheTimeAndTakesTheFinerStepDownFromABoundary)
{
    // Values are milliseconds. At 20 the grid changes from steps of 1 to steps of 2, so down gives
    // 19 and up gives 22. Fine steps are a fifth of the local step: 120 down moves by 10 / 5 = 2
    // to 118.
    expectSteps (wheel::time(),
                 { { 15.0f, 1, false, 16.0f },
                   { 15.0f, -1, false, 14.0f },
                   { 20.0f, -1, false, 19.0f },
                   { 20.0f, 1, false, 22.0f },
                   { 200.0f, 1, false, 220.0f },
                   { 200.0f, -1, false, 190.0f },
                   { 0.05f, 1, false, 0.06f },
                   { 3.0f, 1, false, 3.5f },
                   { 120.0f, 1, false, 130.0f },
                   { 1000.0f, 1, false, 1100.0f },
                   { 1000.0f, -1, false, 950.0f },
                   { 6000.0f, 1, false, 6500.0f },
                   { 15.0f, 1, true, 15.2f },
                   { 120.0f, -1, true, 118.0f } });
}

// Every boundary of the millisecond grid, crossed both ways: down from it takes the finer step
// below, up from it the coarser step above.
TEST (WheelSteps, EveryRowOfTheTimeGridIsReached)
{
    // stepBelow applies just under ms and stepAbove from ms upwards, so each row's stepAbove is
    // the stepBelow of the next row.
    struct Boundary
    {
        float ms, stepBelow, stepAbove;
    };
    const Boundary grid[] = {
        { 0.1f, 0.01f, 0.1f },       { 1.0f, 0.1f, 0.5f },        { 5.0f, 0.5f, 1.0f },
        { 20.0f, 1.0f, 2.0f },       { 50.0f, 2.0f, 5.0f },       { 100.0f, 5.0f, 10.0f },
        { 200.0f, 10.0f, 20.0f },    { 500.0f, 20.0f, 50.0f },    { 1000.0f, 50.0f, 100.0f },
        { 2000.0f, 100.0f, 200.0f }, { 5000.0f, 200.0f, 500.0f },
    };
    const auto step = wheel::time();
    for (const auto& b : grid)
    {
        // Scales with the value because the grid runs from 0.1 to 5000: near 5000 neighbouring
        // floats are already about 0.0005 apart, while at 0.1 the step itself is just 0.01.
        const auto tolerance = b.ms * 1.0e-5f;
        EXPECT_NEAR (step (b.ms, -1, false), b.ms - b.stepBelow, tolerance) << "down from " << b.ms;
        EXPECT_NEAR (step (b.ms, 1, false), b.ms + b.stepAbove, tolerance) << "up from " << b.ms;
    }
}

TEST (WheelSteps, ListsStepToTheNextEntryAndStopAtTheEnds)
{
    // A value between entries goes to its neighbour, so 2.5 gives 4 or 2. At the ends the value
    // stays as it is instead of wrapping, and the fine flag makes no difference: 4 down still
    // gives 2.
    expectSteps (wheel::list ({ 1, 2, 4, 8 }),
                 { { 1.0f, 1, false, 2.0f },
                   { 2.5f, 1, false, 4.0f },
                   { 2.5f, -1, false, 2.0f },
                   { 2.001f, 1, false, 4.0f }, // within the tolerance of an entry counts as on it
                   { 8.0f, 1, false, 8.0f },
                   { 1.0f, -1, false, 1.0f },
                   { 4.0f, -1, true, 2.0f } });
}

TEST (WheelSteps, RatioListsEndAtTheRangesEnd)
{
    using List = std::vector<float>;
    // The range's end is always the last entry, even when it is not in the regular series: 5
    // follows 4, and 30 follows 24. An end below 1 leaves itself as the single entry.
    EXPECT_EQ (wheel::makeRatioList (10.0f), (List { 1, 2, 3, 4, 6, 8, 10 }));
    EXPECT_EQ (wheel::makeRatioList (5.0f), (List { 1, 2, 3, 4, 5 }));
    EXPECT_EQ (wheel::makeRatioList (30.0f), (List { 1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 30 }));
    EXPECT_EQ (wheel::makeRatioList (0.5f), (List { 0.5f }));
}

//==============================================================================
struct RatioParameter : juce::AudioParameterFloat
{
    // The value text reads like "4.0: 1" and no label is set, so the ratio form shows in the text
    // alone.
    explicit RatioParameter (float end)
        : juce::AudioParameterFloat (juce::ParameterID { "ratio", 1 },
                                     "Ratio",
                                     juce::NormalisableRange<float> (1.0f, end),
                                     2.0f,
                                     juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                                         [] (float v, int) { return juce::String (v, 1) + ": 1"; }))
    {
    }
};

// Stores seconds, shows milliseconds.
std::unique_ptr<juce::AudioParameterFloat> secondsParameter()
{
    // The stored 0.015 is shown as 15 ms. The range of 0.002 to 0.2 s is the same as the 2 to 200
    // ms of the parameter it is compared with.
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "seconds", 1 },
        "Seconds",
        juce::NormalisableRange<float> (0.002f, 0.2f),
        0.015f,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [] (float s, int) { return plovis::params::formatTimeMs (s * 1000.0f); }));
}

TEST (WheelDefaults, DecibelsStepWholeOrHalfDecibelsBySpan)
{
    // A span of 48 dB gets steps of 1 dB, and fine steps of 0.2 dB.
    auto wide = plovis::params::decibels ("a", "A", -24.0f, 24.0f, 0.0f, 0.0f);
    expectSteps (wheel::defaultFor (*wide),
                 { { 0.3f, 1, false, 1.0f }, { 1.0f, 1, false, 2.0f }, { 1.0f, 1, true, 1.2f } });

    // A span of 10 dB gets half steps, so 1 goes to 1.5 or 0.5.
    auto narrow = plovis::params::decibels ("b", "B", -5.0f, 5.0f, 0.0f, 0.0f);
    expectSteps (wheel::defaultFor (*narrow), { { 1.0f, 1, false, 1.5f }, { 1.0f, -1, false, 0.5f } });
}

TEST (WheelDefaults, PercentStepsFiveOrOneBySpan)
{
    // The full span steps to multiples of 5, so 42 goes to 45, and a fine step is 5 / 5 = 1. The
    // span of 40 below steps by 1.
    auto full = plovis::params::percent ("a", "A", 0.0f, 100.0f, 50.0f);
    expectSteps (wheel::defaultFor (*full), { { 42.0f, 1, false, 45.0f }, { 45.0f, 1, true, 46.0f } });

    auto small = plovis::params::percent ("b", "B", 0.0f, 40.0f, 20.0f);
    expectSteps (wheel::defaultFor (*small), { { 20.0f, 1, false, 21.0f } });
}

TEST (WheelDefaults, TimesInMillisecondsOrSecondsStepOnTheSameMillisecondGrid)
{
    auto ms = plovis::params::timeMs ("a", "A", 2.0f, 200.0f, 15.0f);
    expectSteps (wheel::defaultFor (*ms), { { 15.0f, 1, false, 16.0f }, { 20.0f, -1, false, 19.0f } });

    auto seconds = secondsParameter();
    // The step is chosen on the millisecond grid and returned in seconds: 0.02 is the 20 ms
    // boundary, so it goes down by 1 ms and up by 2 ms.
    expectSteps (wheel::defaultFor (*seconds),
                 { { 0.015f, 1, false, 0.016f }, { 0.02f, -1, false, 0.019f }, { 0.02f, 1, false, 0.022f } });
}

TEST (WheelDefaults, RatiosStepThroughTheRatioListOfTheRangesEnd)
{
    // The end of the range selects the list, which has no 5 when it ends at 10, so 4 goes to 6.
    // With an end of 30 the last step is from 24 to 30.
    RatioParameter ten (10.0f);
    expectSteps (wheel::defaultFor (ten),
                 { { 4.0f, 1, false, 6.0f }, { 8.0f, 1, false, 10.0f }, { 6.0f, -1, false, 4.0f } });
    RatioParameter thirty (30.0f);
    expectSteps (wheel::defaultFor (thirty), { { 24.0f, 1, false, 30.0f } });
}

TEST (WheelDefaults, StepsOfOneForSwitchesChoicesAndIntegersAndNoneWithoutAUnit)
{
    juce::AudioParameterBool toggle ({ "t", 1 }, "T", false);
    juce::AudioParameterChoice choice ({ "c", 1 }, "C", { "x", "y", "z" }, 0);
    juce::AudioParameterInt integer ({ "i", 1 }, "I", 0, 10, 3);
    // The casts give the braced list one element type; three different pointer types would not
    // compile. The expected 2 lies past the switch's range, which shows that the step function
    // does not clamp to it.
    for (juce::RangedAudioParameter* p : { (juce::RangedAudioParameter*) &toggle,
                                           (juce::RangedAudioParameter*) &choice,
                                           (juce::RangedAudioParameter*) &integer })
        expectSteps (wheel::defaultFor (*p), { { 1.0f, 1, false, 2.0f }, { 1.0f, -1, true, 0.8f } });

    juce::AudioParameterFloat plain ({ "p", 1 }, "P", 0.0f, 1.0f, 0.5f);
    // An empty function is a valid answer here, so callers must test it before the call. A
    // frequency gets none either, although it has a unit.
    EXPECT_FALSE (wheel::defaultFor (plain));
    auto hz = plovis::params::frequency ("f", "F", 20.0f, 20000.0f, 1000.0f);
    EXPECT_FALSE (wheel::defaultFor (*hz));
}

//==============================================================================
TEST (WheelNotches, OneNotchOfEitherPlatformIsOneStepAndNothingIsCarriedBetweenClicks)
{
    for (const auto notch : { wheel::standardNotch, wheel::x11Notch })
    {
        // Shared by all calls in this round, so a fraction left by one click would add up and give
        // an extra step within the ten.
        float remainder = 0.0f;
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_EQ (wheel::takeNotches (notch, false, remainder), 1) << notch;
            EXPECT_EQ (remainder, 0.0f);
        }
        EXPECT_EQ (wheel::takeNotches (-notch, false, remainder), -1) << notch;
        EXPECT_EQ (wheel::takeNotches (3.0f * notch, false, remainder), 3) << notch;
    }
}

TEST (WheelNotches, SmoothAndSmallMovementsGatherIntoWholeNotches)
{
    // deltas are fed in order and expected holds the notch count after each, so both lists must
    // have the same length.
    struct Case
    {
        std::vector<float> deltas;
        bool smooth;
        std::vector<int> expected;
    };
    // The deltas are exact binary fractions of a notch of 0.234375, so sums such as 0.1171875
    // twice reach a whole notch without rounding error. The fourth case shows that small deltas
    // gather even when they are not flagged as smooth.
    const Case cases[] = {
        { { 0.1171875f, 0.1171875f }, true, { 0, 1 } },
        { { 0.1171875f, -0.1171875f, -0.1171875f }, true, { 0, 0, -1 } }, // reversal drops the half
        { { 0.3515625f, 0.1171875f }, true, { 1, 1 } },                   // 1.5 then 0.5 more
        { { 0.05859375f, 0.05859375f, 0.05859375f, 0.05859375f }, false, { 0, 0, 0, 1 } }, // quarter notches
        { { 0.0f }, true, { 0 } },
    };
    for (const auto& c : cases)
    {
        // Starts at zero for each case but lives through all its deltas, which is what lets the
        // parts add up.
        float remainder = 0.0f;
        for (size_t i = 0; i < c.deltas.size(); ++i)
            EXPECT_EQ (wheel::takeNotches (c.deltas[i], c.smooth, remainder), c.expected[i]) << i;
    }
}

// A host or driver may report anything as a wheel delta; none of it may reach an integer
// conversion unchecked or spin the knob's step loop.
TEST (WheelNotches, DeltasThatAreNotFiniteCountNothingAndHugeOnesAtMostSixtyFour)
{
    const auto inf = std::numeric_limits<float>::infinity();
    const auto huge = std::numeric_limits<float>::max();
    struct Case
    {
        float delta;
        int expected;
    };
    // The finite large deltas would count far more than the limit: 1000 / 0.234375 is over 4000
    // notches, cut to 64 with the sign kept.
    const Case cases[] = {
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { inf, 0 },
        { -inf, 0 },
        { 1.0e30f, 64 },
        { -1.0e30f, -64 },
        { huge, 64 },
        { 1000.0f, 64 },
        { wheel::standardNotch, 1 },
    };
    for (const auto smooth : { false, true })
        for (const auto& c : cases)
        {
            // The smooth round starts with half a notch pending, so a delta that is not finite
            // meets a remainder it could spoil. The ordinary notch then makes 1.5, which still
            // counts as 1.
            float remainder = smooth ? 0.5f : 0.0f;
            EXPECT_EQ (wheel::takeNotches (c.delta, smooth, remainder), c.expected)
                << c.delta << (smooth ? " smooth" : "");
            EXPECT_TRUE (std::isfinite (remainder)) << c.delta;
            EXPECT_LT (std::abs (remainder), 1.0f) << c.delta;

            // The next ordinary notch counts as one again.
            remainder = 0.0f;
            EXPECT_EQ (wheel::takeNotches (wheel::standardNotch, smooth, remainder), 1) << c.delta;
        }
}

TEST (WheelNotches, OneHugeEventMovesAKnobAtMostSixtyFourStepsInOneGesture)
{
    plovis::test::KnobTestProduct product;
    auto& parameter = *product.apvts.getParameter ("plain");
    plovis::Knob knob (parameter, &product.undoManager, "Plain", plovis::Knob::Style::unipolar);
    knob.setBounds (0, 0, 80, 110);
    plovis::test::SyntheticPointer pointer (knob);

    int calls = 0;
    // Moves by 0.001 per call, so the distance travelled shows the number of steps: 64 calls give
    // 0.064.
    knob.wheelStepFunction = [&calls] (float v, int direction, bool)
    {
        ++calls;
        return v + static_cast<float> (direction) * 0.001f;
    };

    struct Case
    {
        float delta;
        bool smooth;
        float move;
    };
    const Case cases[] = {
        { 1.0e6f, false, 0.064f },
        { -1.0e30f, false, -0.064f },
        { std::numeric_limits<float>::max(), true, 0.064f },
        { std::numeric_limits<float>::quiet_NaN(), false, 0.0f },
        { -std::numeric_limits<float>::infinity(), true, 0.0f },
    };
    for (const auto& c : cases)
    {
        // Reset before the gesture counter is created, so this change cannot be mistaken for one
        // made by the wheel.
        parameter.setValueNotifyingHost (0.5f);
        calls = 0;
        plovis::test::GestureCounter gestures (parameter);
        pointer.wheel (c.delta, c.smooth);
        EXPECT_NEAR (parameter.getValue(), 0.5f + c.move, 1.0e-4f) << c.delta;
        // Counts the calls as well as the distance, because the loop itself has to stay short
        // whatever the delta.
        EXPECT_EQ (calls, c.move == 0.0f ? 0 : 64) << c.delta;
        // All 64 steps share one gesture, and an event that counts no notch must not open one at
        // all.
        EXPECT_EQ (gestures.begins, c.move == 0.0f ? 0 : 1) << c.delta;
    }
}
} // namespace
