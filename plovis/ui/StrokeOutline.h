#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace plovis
{
/** The outline juce::PathStrokeType gives an open polyline, made without a path: the same
    polygon, point for point, to fill as JUCE fills it (under the non-zero rule, for its inner
    joints fold back over themselves), in any joint and end style.

    A joint whose edges cross is their crossing. Otherwise a mitred one is the crossing of the
    lines through them unless it would reach further than three times the thickness, a curved one
    is an arc in steps of a tenth of a radian, and any other is bevelled. Round ends are JUCE's
    two cubic curves each, flattened as JUCE flattens them where it fills them. Segments shorter
    than a hundredth of a unit join the next, as JUCE's stroker joins them. */
class StrokeOutline
{
public:
    /** The closed outline of the polyline through points (two or more), stroked as stroke is. */
    const std::vector<juce::Point<float>>& of (const std::vector<juce::Point<float>>& points,
                                               const juce::PathStrokeType& stroke);

private:
    /** A segment and its two sides, each from the segment's start to its end for the left side
        and from its end to its start for the right, as JUCE's stroker keeps them. */
    struct Section
    {
        juce::Point<float> start, end;
        juce::Line<float> left, right;
    };

    std::vector<Section> sections;
    std::vector<juce::Point<float>> outline;
    juce::Path cap;
    juce::PathStrokeType style { 1.0f };

    void makeSections (const std::vector<juce::Point<float>>& points, float halfWidth);
    /** Joins one side of a section to the same side of the next, around the point between them. */
    void joint (const juce::Line<float>& from, const juce::Line<float>& to, juce::Point<float> around);
    void arc (juce::Point<float> from, juce::Point<float> to, juce::Point<float> around);
    /** Ends the outline's side that reached from and starts the other at to. */
    void end (juce::Point<float> from, juce::Point<float> to);
};
} // namespace plovis
