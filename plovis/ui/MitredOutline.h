#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace plovis
{
/** The outline juce::PathStrokeType gives an open polyline stroked with mitred joints and butt
    ends, made without a path: the same polygon, point for point, to fill as JUCE fills it (under
    the non-zero rule, for its inner joints fold back over themselves).

    A joint whose edges cross is their crossing; one whose mitre would reach further than three
    times the thickness past its edges, or whose edges are parallel, is bevelled; segments shorter
    than a hundredth of a unit join the next, as JUCE's stroker joins them. */
class MitredOutline
{
public:
    /** The closed outline of the polyline through points (two or more), thickness wide. */
    const std::vector<juce::Point<float>>& of (const std::vector<juce::Point<float>>& points,
                                               float thickness);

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
    float mitreLimitSquared = 0.0f;

    void makeSections (const std::vector<juce::Point<float>>& points, float halfWidth);
    /** Joins one side of a section to the same side of the next. */
    void joint (const juce::Line<float>& from, const juce::Line<float>& to);
};
} // namespace plovis
