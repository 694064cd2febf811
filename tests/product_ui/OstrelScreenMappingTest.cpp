#include "ostrel/ui/PeakHold.h"
#include "ostrel/ui/ReductionCurve.h"
#include "ostrel/ui/ScreenGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ostrel
{
namespace
{
// The graph of the editor at its base size.
ScreenGeometry baseGeometry()
{
    ScreenGeometry g;
    g.graph = { 22.0f, 10.0f, 680.0f, 284.0f };
    return g;
}

ReductionCurve settledCurve (float engineDb, float mix = 1.0f)
{
    ReductionCurve curve;
    ReductionCurve::Bands bands;
    bands.fill (engineDb);
    for (int i = 0; i < 200; ++i)
        curve.advance (bands, mix, false, 1.0 / 60.0);
    return curve;
}

TEST (OstrelScreenMapping, FrequencyAxisIsLogarithmicAndInvertible)
{
    const auto g = baseGeometry();
    EXPECT_FLOAT_EQ (g.frequencyToX (20.0f), 22.0f);
    EXPECT_FLOAT_EQ (g.frequencyToX (20000.0f), 702.0f);
    EXPECT_NEAR (g.frequencyToX (632.456f), 362.0f, 0.01f); // the geometric middle
    EXPECT_LT (g.frequencyToX (10.0f), 22.0f);              // not clamped

    for (const auto hz : { 20.0f, 137.0f, 1000.0f, 19999.0f })
        EXPECT_NEAR (g.xToFrequency (g.frequencyToX (hz)), hz, hz * 1.0e-4f);
}

TEST (OstrelScreenMapping, ReductionAxisSqueezesTheDeepEnd)
{
    const auto g = baseGeometry();
    struct Case
    {
        float db, y;
    };
    for (const auto c : { Case { 0.0f, 22.0f },
                          Case { 6.0f, 61.0f },
                          Case { 12.0f, 100.0f },
                          Case { 26.0f, 119.5f },
                          Case { 60.0f, 119.5f } })
        EXPECT_FLOAT_EQ (g.reductionToY (c.db), c.y) << c.db;
}

TEST (OstrelScreenMapping, RulesStayInsideTheGraphAndBandsCoverWhatIsDrawn)
{
    auto g = baseGeometry();
    EXPECT_EQ (g.getRuleX (1), 31.0f);  // 20 Hz: 9 px inside
    EXPECT_EQ (g.getRuleX (2), 693.0f); // 20 kHz: 9 px inside
    g.lowHz = 632.456f;
    EXPECT_EQ (g.getRuleX (1), 362.0f);
    EXPECT_EQ (g.getBeadY(), 10.0f + 119.0f);

    EXPECT_EQ (g.getCurveBand(), juce::Rectangle<int> (22, 10, 680, 125));
    EXPECT_EQ (g.getHandleArea(), juce::Rectangle<int> (22, 0, 680, 294));
}

TEST (OstrelScreenMapping, NarrowOrEmptyGraphsGiveFiniteRulesAndFrequencies)
{
    for (const auto width : { 0.0f, 5.0f, 17.0f })
    {
        ScreenGeometry g;
        g.graph = { 10.0f, 10.0f, width, 40.0f };
        g.lowHz = 20.0f;
        g.highHz = 20000.0f;

        for (int h = 1; h <= 2; ++h)
        {
            const auto x = g.getRuleX (h);
            EXPECT_TRUE (std::isfinite (x));
            EXPECT_GE (x, 10.0f);
            EXPECT_LE (x, 10.0f + juce::jmax (width, 1.0f));
        }
        EXPECT_TRUE (std::isfinite (g.xToFrequency (g.frequencyToX (20.0f) + 3.0f))) << width;
    }
}

TEST (OstrelScreenMapping, HandlePicking)
{
    auto g = baseGeometry();
    g.lowHz = 200.0f;
    g.highHz = 5000.0f;
    const auto low = g.getRuleX (1), high = g.getRuleX (2), bead = g.getBeadY();

    EXPECT_EQ (g.findHandleAt ({ low, bead }), 1);
    EXPECT_EQ (g.findHandleAt ({ high + 12.0f, bead }), 2); // inside the bead's reach
    EXPECT_EQ (g.findHandleAt ({ low + 5.0f, 250.0f }), 1); // the rule, far from its bead
    EXPECT_EQ (g.findHandleAt ({ low + 7.0f, 250.0f }), 0); // too far from both
    EXPECT_EQ (g.findHandleAt ({ low, 10.0f - 5.0f }), 0);  // above the grown graph
    EXPECT_EQ (g.findHandleAt ({ low, 10.0f - 3.0f }), 1);  // within its 4 px

    // Both at the same frequency: the common bead takes Low, the rule's sides pull them apart.
    g.lowHz = g.highHz = 1000.0f;
    const auto both = g.getRuleX (1);
    EXPECT_EQ (g.findHandleAt ({ both + 3.0f, bead }), 1);
    EXPECT_EQ (g.findHandleAt ({ both - 2.0f, 250.0f }), 1);
    EXPECT_EQ (g.findHandleAt ({ both, 250.0f }), 2);
    EXPECT_EQ (g.findHandleAt ({ both + 2.0f, 250.0f }), 2);

    // A click on a bead takes that handle even when the other rule is nearer in x.
    g.lowHz = 1000.0f;
    g.highHz = g.xToFrequency (g.frequencyToX (1000.0f) + 8.0f);
    EXPECT_EQ (g.findHandleAt ({ g.getRuleX (1) + 5.0f, bead + 10.0f }), 1);
}

// The limits of what a press takes: a bead within 13 px, approached from above and from below it
// 8 px beside its rule (out of the rule's own reach), and a rule within 6 px far from the beads.
TEST (OstrelScreenMapping, BeadAndRuleReachEndWhereTheyShould)
{
    auto g = baseGeometry();
    g.lowHz = 200.0f;
    g.highHz = 5000.0f;
    const float rule[] = { 0.0f, g.getRuleX (1), g.getRuleX (2) };
    const auto bead = g.getBeadY();
    constexpr float above = -1.0f, below = 1.0f;

    struct BeadCase
    {
        int handle;
        float dx, side, distance;
        int expected;
    };
    const BeadCase beadCases[] = {
        { 1, 8.0f, above, 12.9f, 1 },  { 1, 8.0f, above, 13.1f, 0 },  { 1, -8.0f, below, 12.9f, 1 },
        { 1, -8.0f, below, 13.1f, 0 }, { 2, -8.0f, above, 12.9f, 2 }, { 2, -8.0f, above, 13.1f, 0 },
        { 2, 8.0f, below, 12.9f, 2 },  { 2, 8.0f, below, 13.1f, 0 },
    };
    for (const auto& c : beadCases)
    {
        const auto dy = c.side * std::sqrt (c.distance * c.distance - c.dx * c.dx);
        EXPECT_EQ (g.findHandleAt ({ rule[c.handle] + c.dx, bead + dy }), c.expected)
            << "bead " << c.handle << " at " << c.distance << (c.side < 0.0f ? " above" : " below");
    }

    struct RuleCase
    {
        int handle;
        float dx;
        int expected;
    };
    const auto farBelowTheBeads = 250.0f;
    for (const auto& c : { RuleCase { 1, 6.0f, 1 },
                           RuleCase { 1, -6.1f, 0 },
                           RuleCase { 2, -6.0f, 2 },
                           RuleCase { 2, 6.1f, 0 } })
        EXPECT_EQ (g.findHandleAt ({ rule[c.handle] + c.dx, farBelowTheBeads }), c.expected)
            << "rule " << c.handle << " at " << c.dx;
}

TEST (OstrelScreenMapping, DbGridLinesFollowTheRangeSetting)
{
    auto g = baseGeometry();
    auto lines = g.getDbGridLines();
    ASSERT_EQ (lines.size(), 4u);
    const float expected[] = { 135.0f, 177.0f, 219.1f, 261.1f };
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ (lines[i].db, -24 - 12 * (int) i);
        EXPECT_NEAR (lines[i].y, expected[i], 0.06f);
    }

    g.rangeDb = 60.0f;
    lines = g.getDbGridLines();
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_EQ (lines[0].db, -24);
    EXPECT_EQ (lines[1].db, -36);

    g.rangeDb = 120.0f;
    lines = g.getDbGridLines();
    ASSERT_FALSE (lines.empty());
    EXPECT_EQ (lines[0].db, -36); // -24 lies at 94.5, inside the curve zone
    EXPECT_NEAR (g.dbToY (-24.0f), 94.5f, 0.05f);
}

TEST (OstrelScreenMapping, ScalesStepAsideForRulesNearTheEdges)
{
    auto g = baseGeometry();
    EXPECT_EQ (g.getDbScaleX(), 31.0f + 12.0f);
    EXPECT_EQ (g.getReductionScaleX(), 693.0f - 12.0f);

    g.lowHz = 200.0f;
    g.highHz = 5000.0f;
    EXPECT_EQ (g.getDbScaleX(), 28.0f);
    EXPECT_EQ (g.getReductionScaleX(), 688.0f);
}

TEST (OstrelScreenMapping, HandleLabelsMoveBelowTheBeadWhereTheyWouldCoverAScaleLabel)
{
    auto g = baseGeometry();
    g.lowHz = 1000.0f;
    g.highHz = 20000.0f;
    const auto bead = g.getBeadY();

    const auto free = g.getHandleLabelBounds (1, 50.0f, true);
    EXPECT_EQ (free, juce::Rectangle<float> (g.getRuleX (1) + 12.0f, bead - 27.0f, 54.0f, 18.0f));

    // High at 20 kHz, its label on the left runs into the reduction scale's labels.
    const auto high = g.getHandleLabelBounds (2, 50.0f, false);
    EXPECT_EQ (high.getY(), bead + 9.0f);
    EXPECT_EQ (high.getRight(), g.getRuleX (2) - 12.0f);

    // Never out of the graph's left edge.
    EXPECT_EQ (g.getHandleLabelBounds (1, 900.0f, false).getX(), 26.0f);
}

TEST (OstrelScreenMapping, PeakLabelAndReadoutStayInsideTheCurveBand)
{
    const auto g = baseGeometry();
    const auto bandBottom = (float) g.getCurveBand().getBottom();

    const auto deep = settledCurve (40.0f);
    const auto label = g.getPeakLabelBounds (1000.0f, 40.0f, 80.0f, deep);
    EXPECT_LE (label.getBottom(), bandBottom);
    EXPECT_EQ (g.getReadoutBounds (300.0f, 40.0f).getBottom(), bandBottom);

    // Shallow: 6 px under the curve, right of the peak.
    const auto flat = settledCurve (2.0f);
    const auto shallow = g.getPeakLabelBounds (1000.0f, 2.0f, 80.0f, flat);
    EXPECT_FLOAT_EQ (shallow.getY(), g.reductionToY (2.0f) + 6.0f);
    EXPECT_FLOAT_EQ (shallow.getX(), g.frequencyToX (1000.0f) + 14.0f);

    // Near the right edge it flips to the left of its peak; never left of the graph.
    const auto flipped = g.getPeakLabelBounds (15000.0f, 2.0f, 80.0f, flat);
    EXPECT_NEAR (flipped.getRight(), g.frequencyToX (15000.0f) - 14.0f, 1.0e-3f);
    EXPECT_EQ (g.getPeakLabelBounds (20.0f, 2.0f, 900.0f, flat).getX(), 26.0f);

    EXPECT_EQ (g.getReadoutBounds (700.0f, 1.0f).getX(), 702.0f - 62.0f);
    EXPECT_EQ (g.getReadoutBounds (0.0f, 1.0f).getX(), 24.0f);
}

TEST (OstrelScreenMapping, FrequencyTexts)
{
    struct Case
    {
        float hz;
        const char* text;
    };
    for (const auto c : { Case { 120.0f, "120 Hz" },
                          Case { 20.0f, "20 Hz" },
                          Case { 2500.0f, "2.50 kHz" },
                          Case { 1250.0f, "1.25 kHz" },
                          Case { 12500.0f, "12.5 kHz" },
                          Case { 20000.0f, "20.0 kHz" } })
        EXPECT_EQ (ScreenGeometry::frequencyText (c.hz), c.text);
}

TEST (OstrelScreenCurve, TargetUndoesTheMixScalingAndShowsTheBlendDrop)
{
    EXPECT_NEAR (ReductionCurve::targetFor (6.0f, 0.5f, false), 4.07f, 0.01f);
    EXPECT_FLOAT_EQ (ReductionCurve::targetFor (6.0f, 1.0f, false), 6.0f);
    EXPECT_EQ (ReductionCurve::targetFor (6.0f, 0.0f, false), 0.0f);
    EXPECT_EQ (ReductionCurve::targetFor (6.0f, 1.0f, true), 0.0f);
    EXPECT_EQ (ReductionCurve::targetFor (-3.0f, 1.0f, false), 0.0f);
    EXPECT_LT (ReductionCurve::targetFor (6.0f, 0.5f, false), 12.0f); // below r / mix
}

TEST (OstrelScreenCurve, RisesFastFallsSlowAndSettles)
{
    ReductionCurve curve;
    ReductionCurve::Bands bands;
    bands.fill (10.0f);

    EXPECT_TRUE (curve.advance (bands, 1.0f, false, 1.0 / 60.0));
    EXPECT_NEAR (curve[0], 8.0f, 1.0e-4f); // 80 % of the way up

    bands.fill (0.0f);
    curve = settledCurve (10.0f);
    EXPECT_EQ (curve[100], 10.0f);
    curve.advance (bands, 1.0f, false, 1.0 / 60.0);
    EXPECT_NEAR (curve[100], 7.0f, 1.0e-4f); // 30 % of the way down

    // Two frames' time in one step covers what two steps would.
    auto once = settledCurve (10.0f), twice = settledCurve (10.0f);
    once.advance (bands, 1.0f, false, 2.0 / 60.0);
    twice.advance (bands, 1.0f, false, 1.0 / 60.0);
    twice.advance (bands, 1.0f, false, 1.0 / 60.0);
    EXPECT_NEAR (once[0], twice[0], 1.0e-4f);

    // Bypassed, the curve decays to exactly 0 and then stops asking for paints.
    bands.fill (10.0f);
    int steps = 0;
    while (curve.advance (bands, 1.0f, true, 1.0 / 60.0) && steps < 1000)
        ++steps;
    EXPECT_LT (steps, 1000);
    EXPECT_EQ (curve[0], 0.0f);
    EXPECT_FALSE (curve.advance (bands, 1.0f, true, 1.0 / 60.0));
}

TEST (OstrelScreenCurve, ReadsBetweenBandCentresAndFindsTheStrongest)
{
    ReductionCurve curve;
    ReductionCurve::Bands bands {};
    bands[300] = 8.0f;
    bands[301] = 4.0f;
    bands[400] = 8.0f;
    for (int i = 0; i < 200; ++i)
        curve.advance (bands, 1.0f, false, 1.0 / 60.0);

    EXPECT_EQ (curve.getStrongestBand(), 300); // lowest of equals
    EXPECT_NEAR (curve.getReductionAt (ReductionCurve::bandCentreHz (300)), 8.0f, 1.0e-3f);
    const auto between = std::sqrt (ReductionCurve::bandCentreHz (300) * ReductionCurve::bandCentreHz (301));
    EXPECT_NEAR (curve.getReductionAt (between), 6.0f, 1.0e-2f);
    EXPECT_EQ (curve.getReductionAt (5.0f), 0.0f);
    EXPECT_EQ (curve.getReductionAt (0.0f), 0.0f);
    EXPECT_EQ (curve.getReductionAt (50000.0f), 0.0f);
    EXPECT_NEAR (ReductionCurve::bandCentreHz (0), 20.0f * std::pow (1000.0f, 0.5f / 512.0f), 1.0e-3f);
}

TEST (OstrelScreenPeakHold, HoldsTheStrongestOfTheLastHoldTimeAndEvaluatesFourTimesASecond)
{
    PeakHold hold;
    const double dt = 1.0 / 60.0;

    EXPECT_TRUE (hold.push (-6.0f, dt, 10)); // the first push evaluates at once
    EXPECT_EQ (hold.value, -6.0f);
    EXPECT_FALSE (hold.push (-9.0f, dt, 20)); // not yet a quarter second later

    int pushes = 2;
    bool changed = false;
    while (! changed)
    {
        changed = hold.push (-1.0f, dt, 30);
        ++pushes;
    }
    EXPECT_EQ (hold.value, -9.0f);
    EXPECT_EQ (hold.band, 20);
    EXPECT_NEAR (pushes * dt, 0.25 + dt, dt + 1.0e-9);

    // After 1.5 s without anything stronger, the held value lets go.
    for (int i = 0; i < 120; ++i)
        hold.push (-1.0f, dt, 30);
    EXPECT_EQ (hold.value, -1.0f);
    EXPECT_EQ (hold.band, 30);
}

TEST (OstrelScreenPeakHold, StaysBoundedWhenTimeStandsStill)
{
    PeakHold hold;
    for (int i = 0; i < 100000; ++i)
        hold.push (-(float) (i % 7), 0.0, i % 7);
    hold.push (0.0f, PeakHold::evaluationSeconds, 0);

    EXPECT_LE (hold.size(), PeakHold::capacity);
    EXPECT_EQ (hold.value, -6.0f);
}

TEST (OstrelScreenPeakHold, NewestEntryBreaksTies)
{
    PeakHold hold;
    hold.push (-5.0f, 0.01, 1);
    for (int i = 0; i < 30; ++i)
        hold.push (-5.0f, 0.01, 2);
    // Equal values: the newest entry stands unless an older one is strictly smaller.
    EXPECT_EQ (hold.band, 2);
}
} // namespace
} // namespace ostrel
