/*
 * Maps frequencies and decibels to pixels inside the graph and places handles, scales, labels and
 * readout from those mappings. The rule positions from getRuleX feed hit testing and both scale
 * positions, and through the scales they also steer the labels. Nothing is cached, so each call
 * reflects the current graph, ranges and band edges.
 */
#include "ostrel/ui/ScreenGeometry.h"

#include "ostrel/ui/ReductionCurve.h"

#include <cmath>

namespace ostrel
{
namespace
{
constexpr float handleReach = 4.0f; // the graph grown by this much still finds handles
constexpr float beadRadius = 13.0f;
constexpr float ruleReach = 6.0f;
constexpr float labelGap = 12.0f;
constexpr float labelMargin = 4.0f;
constexpr float labelHeight = 18.0f;
} // namespace

float ScreenGeometry::frequencyToX (float hz) const noexcept
{
    return graph.getX() + graph.getWidth() * std::log (hz / minHz) / std::log (maxHz / minHz);
}

float ScreenGeometry::xToFrequency (float x) const noexcept
{
    // An empty graph has no axis: answering with a finite frequency keeps a drag from writing
    // NaN into a parameter.
    if (! (graph.getWidth() > 0.0f))
        return minHz;

    return minHz * std::pow (maxHz / minHz, (x - graph.getX()) / graph.getWidth());
}

float ScreenGeometry::getRuleX (int handle) const noexcept
{
    const auto x = frequencyToX (handle == 1 ? lowHz : highHz);
    auto lo = graph.getX() + ruleInset;
    auto hi = graph.getRight() - ruleInset;

    // Below 18 px of width the limits would cross, and jlimit needs them in order, so both
    // collapse to the centre.
    if (hi < lo)
        lo = hi = graph.getCentreX();

    // A frequency of 0 maps to minus infinity, which is replaced by lo before it can reach the
    // integer rounding.
    return (float) juce::roundToInt (juce::jlimit (lo, hi, std::isfinite (x) ? x : lo));
}

float ScreenGeometry::getBeadY() const noexcept
{
    return graph.getY() + (float) juce::roundToInt (0.42f * graph.getHeight());
}

float ScreenGeometry::reductionToY (float db) const noexcept
{
    const auto d = db <= 12.0f ? db : 12.0f + juce::jmin (db - 12.0f, 14.0f) * 3.0f / 14.0f;
    return graph.getY() + curveTop + juce::jmin (d, 15.0f) * 6.5f;
}

juce::Rectangle<int> ScreenGeometry::getCurveBand() const noexcept
{
    return juce::Rectangle<float> (
               graph.getX(), graph.getY(), graph.getWidth(), juce::jmax (0.0f, curveBandHeight))
        .getSmallestIntegerContainer();
}

juce::Rectangle<int> ScreenGeometry::getCurveArea() const noexcept
{
    return getCurveBand().expanded (curveOverhang, 0);
}

juce::Rectangle<int> ScreenGeometry::getHandleArea() const noexcept
{
    return { juce::roundToInt (graph.getX()),
             juce::roundToInt (graph.getY() - 10.0f),
             juce::roundToInt (graph.getWidth()),
             juce::roundToInt (juce::jmax (0.0f, graph.getHeight() + 10.0f)) };
}

int ScreenGeometry::findHandleAt (juce::Point<float> p) const noexcept
{
    const juce::Rectangle<float> reach (graph.getX() - handleReach,
                                        graph.getY() - handleReach,
                                        juce::jmax (0.0f, graph.getWidth() + 2.0f * handleReach),
                                        juce::jmax (0.0f, graph.getHeight() + 2.0f * handleReach));
    // With rules 9 px inside the graph and a bead radius of 13 px, a bead can reach 4 px past the
    // side, which is what the grown area takes in.
    if (! reach.contains (p))
        return 0;

    for (int handle = 1; handle <= 2; ++handle)
        if (p.getDistanceFrom ({ getRuleX (handle), getBeadY() }) < beadRadius)
            return handle;

    // For rules at 100 and 104, a press at 101 is 1 and 3 px away and takes Low, while 102 is a
    // tie and, not being left of the Low rule, takes High.
    const auto lowRule = getRuleX (1);
    const auto dLow = std::abs (p.x - lowRule);
    const auto dHigh = std::abs (p.x - getRuleX (2));

    if (juce::jmin (dLow, dHigh) > ruleReach)
        return 0;

    // Rules on top of each other: the side the press lands on picks the one to pull away.
    if (std::abs (dLow - dHigh) < 1.0f)
        return p.x < lowRule ? 1 : 2;

    return dHigh <= dLow ? 2 : 1;
}

float ScreenGeometry::dbToY (float db) const noexcept
{
    // A range of 60 under the default top puts the bottom at 11.7 - 60 = -48.3 dB, so -24 dB lies
    // 35.7 / 60 of the height down. Levels outside the range are not clamped.
    const auto bottom = rangeDb > 0.0f ? topDb - rangeDb : bottomDb;
    const auto span = topDb - bottom;
    return span > 0.0f ? graph.getY() + graph.getHeight() * (topDb - db) / span : graph.getBottom();
}

std::vector<ScreenGeometry::DbLine> ScreenGeometry::getDbGridLines() const
{
    std::vector<DbLine> lines;

    for (const auto db : { -24, -36, -48, -60 })
    {
        const auto y = dbToY ((float) db);
        // With the default range and a graph 200 px high, -24 falls at 88 px and -60 at about 177
        // px, both outside 98 to 170, so just -36 and -48 remain.
        if (y >= graph.getY() + 98.0f && y <= graph.getBottom() - 30.0f)
            lines.push_back ({ db, y });
    }

    return lines;
}

float ScreenGeometry::getDbScaleX() const noexcept
{
    const auto x = graph.getX() + 6.0f;
    const auto lowRule = getRuleX (1);
    // A Low rule near the left edge would run through the scale, so the scale moves past it: a
    // rule 9 px in puts it at 21 px instead of 6.
    return lowRule < graph.getX() + 40.0f ? juce::jmax (lowRule + 12.0f, x) : x;
}

float ScreenGeometry::getReductionScaleX() const noexcept
{
    const auto x = graph.getRight() - 14.0f;
    const auto highRule = getRuleX (2);
    // The mirrored case: a High rule 9 px from the right edge moves this scale to 21 px from that
    // edge instead of 14.
    return highRule > graph.getRight() - 56.0f ? juce::jmin (highRule - 12.0f, x) : x;
}

juce::Rectangle<float>
    ScreenGeometry::getHandleLabelBounds (int handle, float w, bool placeRight) const noexcept
{
    const auto width = w + 4.0f;
    const auto ruleX = getRuleX (handle);
    const auto beadY = getBeadY();

    auto x = placeRight ? ruleX + labelGap : ruleX - labelGap - width;
    x = x < graph.getX() + labelMargin ? graph.getX() + labelMargin
                                       : juce::jmin (x, graph.getRight() - width - labelMargin);

    const juce::Rectangle<float> above (x, beadY - 27.0f, width, labelHeight);

    const auto collides = [&]
    {
        if (width <= 0.0f)
            return false;

        // The boxes stand for the scale texts and use the same x positions as the scale getters,
        // so the test still holds when a rule has pushed a scale aside.
        const auto dbX = getDbScaleX();
        for (const auto db : { -24.0f, -36.0f })
            if (above.intersects (juce::Rectangle<float> (dbX, dbToY (db) - 7.0f, 30.0f, 14.0f)))
                return true;

        const auto redX = getReductionScaleX();
        for (const auto v : { 3.0f, 6.0f, 9.0f, 12.0f })
            if (above.intersects (
                    juce::Rectangle<float> (redX - 30.0f, reductionToY (v) - 7.0f, 40.0f, 14.0f)))
                return true;

        return false;
    };

    return collides() ? above.withY (beadY + 9.0f) : above;
}

float ScreenGeometry::bandBottom() const noexcept { return (float) getCurveBand().getBottom(); }

juce::Rectangle<float> ScreenGeometry::getPeakLabelBounds (float peakHz,
                                                           float peakDb,
                                                           float labelWidth,
                                                           const ReductionCurve& curve) const noexcept
{
    const auto px = frequencyToX (peakHz);
    auto x = px + 14.0f;
    // Reduction labels are taken to start 30 px left of their scale's x, so 34 keeps 4 px clear; a
    // label that would not fit flips to the left of the peak.
    if (px + 14.0f + labelWidth > getReductionScaleX() - 34.0f)
        x = px - 14.0f - labelWidth;
    x = juce::jmax (x, graph.getX() + labelMargin);

    auto y = juce::jmax (graph.getY() + 22.0f, reductionToY (peakDb) - 9.0f);
    // y can only grow here, so the label ends up under the lowest curve point sampled beneath it,
    // one sample every 4 px.
    for (auto cx = x; cx <= x + labelWidth; cx += 4.0f)
        y = juce::jmax (y, reductionToY (curve.getReductionAt (xToFrequency (cx))) + 6.0f);

    // Only the curve band is repainted for the label: below it, old labels would stay behind.
    y = juce::jmin (y, bandBottom() - peakLabelHeight);
    return { x, y, labelWidth, peakLabelHeight };
}

juce::Rectangle<float> ScreenGeometry::getReadoutBounds (float hoverX, float reductionDb) const noexcept
{
    const auto lo = graph.getX() + 2.0f;
    // Raising hi to lo keeps the limits in order in a graph narrower than the box, where the left
    // edge wins.
    const auto hi = juce::jmax (lo, graph.getRight() - readoutWidth - 2.0f);
    const auto x = juce::jlimit (lo, hi, hoverX + 8.0f);
    const auto y = juce::jmin (reductionToY (reductionDb) + 6.0f, bandBottom() - readoutHeight);
    return { x, y, readoutWidth, readoutHeight };
}

juce::String ScreenGeometry::frequencyText (float hz)
{
    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " Hz";

    return juce::String (hz / 1000.0f, hz < 10000.0f ? 2 : 1) + " kHz";
}
} // namespace ostrel
