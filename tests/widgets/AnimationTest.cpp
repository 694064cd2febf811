/*
 * Checks the two pieces of widget animation with times given by the test: a Smoother that eases a
 * value to its target, and a FrameClock that turns timestamps into steps.
 */
#include "plovis/ui/widgets/FrameClock.h"
#include "plovis/ui/widgets/Smoother.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST (Smoother, EasesByTheTimeConstantAndSnapsNearTheTarget)
{
    plovis::Smoother smoother { 0.0f, 1.0f, 45.0f };
    EXPECT_TRUE (smoother.advance (1.0 / 60.0));
    // One 16.7 ms frame at a 45 ms time constant covers about 31 % of the way.
    EXPECT_NEAR (smoother.current, 1.0f - std::exp (-1000.0f / 60.0f / 45.0f), 1e-6f);

    int steps = 1;
    while (smoother.advance (1.0 / 60.0))
        ++steps;
    EXPECT_EQ (smoother.current, 1.0f);
    EXPECT_EQ (steps, 25); // about 0.42 s for a full-range move at 45 ms
    EXPECT_FALSE (smoother.advance (1.0 / 60.0));
}

TEST (Smoother, AZeroStepDoesNotMoveAndAsksForNoRepaint)
{
    plovis::Smoother smoother { 0.25f, 0.75f, 80.0f };
    EXPECT_FALSE (smoother.advance (0.0));
    EXPECT_EQ (smoother.current, 0.25f);
}

TEST (Smoother, OnlyAVisibleStepFromWhereItWasDrawnOrTheLandingCountsAsMovement)
{
    plovis::Smoother smoother { 0.0f, 1.0f, 45.0f };
    smoother.markDrawn();
    const auto step = plovis::Smoother::amountStep;

    smoother.current = 0.5f * step;
    EXPECT_FALSE (smoother.movedVisibly (step)) << "half a step";
    // Nothing was marked drawn in between, so the distance is still measured from zero.
    smoother.current = 1.5f * step;
    EXPECT_TRUE (smoother.movedVisibly (step)) << "the half steps added up";

    smoother.markDrawn();
    // Only half a step from the drawn value, but landing counts, or the widget would rest slightly
    // off.
    smoother.current = smoother.target = 2.0f * step;
    EXPECT_TRUE (smoother.movedVisibly (step)) << "a small last step onto the target";
    smoother.markDrawn();
    EXPECT_FALSE (smoother.movedVisibly (step));
}

TEST (FrameClock, FirstStepIsOneFrameThenElapsedTimeCappedAndNeverNegative)
{
    plovis::FrameClock clock;
    EXPECT_DOUBLE_EQ (clock.step (100.0), 1.0 / 60.0);
    EXPECT_NEAR (clock.step (100.02), 0.02, 1e-9);
    // A full second passed, but the step is capped at 0.1 s.
    EXPECT_DOUBLE_EQ (clock.step (101.02), 0.1);
    // Time going backwards gives a zero step, yet the earlier time becomes the new reference.
    EXPECT_DOUBLE_EQ (clock.step (100.5), 0.0);
    EXPECT_DOUBLE_EQ (clock.lastFrameTime(), 100.5);
}
} // namespace
