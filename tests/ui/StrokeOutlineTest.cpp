#include "plovis/ui/StrokeOutline.h"

#include <gtest/gtest.h>

#include <cmath>

// The outline against the one JUCE's stroker makes of the same polyline, flattened as JUCE
// flattens what it fills: point for point, in every joint and end style.
namespace
{
using Points = std::vector<juce::Point<float>>;

struct Polyline
{
    const char* name;
    Points points;
};

const std::vector<Polyline>& polylines()
{
    static const std::vector<Polyline> all {
        { "one segment", { { 3.0f, 4.0f }, { 40.0f, 9.5f } } },
        // Turns both ways, a hairpin, a right angle and a joint whose mitre reaches too far.
        { "zigzag",
          { { 0.0f, 20.0f },
            { 10.0f, 2.0f },
            { 20.0f, 30.0f },
            { 20.5f, 2.0f },
            { 40.0f, 2.0f },
            { 40.0f, 22.0f } } },
        // Nearly straight joints a pixel apart, as the reduction curve and the traces have.
        { "gentle",
          []
          {
              Points p;
              for (auto x = 0.0f; x <= 60.0f; x += 1.0f)
                  p.push_back ({ x, 20.0f + 8.0f * std::sin (x * 0.11f) });
              return p;
          }() },
        // Segments too short to count, and a point repeated, join the next.
        { "short segments",
          { { 0.0f, 0.0f },
            { 5.0f, 5.0f },
            { 5.004f, 5.003f },
            { 5.004f, 5.003f },
            { 12.0f, 3.0f },
            { 12.0f, 3.0f } } },
    };
    return all;
}

/** JUCE's outline of the stroked polyline, as the points its flattened path runs through. */
Points juceOutline (const Points& points, const juce::PathStrokeType& stroke)
{
    juce::Path line;
    line.startNewSubPath (points.front());
    for (size_t i = 1; i < points.size(); ++i)
        line.lineTo (points[i]);

    juce::Path outline;
    stroke.createStrokedPath (outline, line);
    Points flattened;
    for (juce::PathFlatteningIterator edge (outline); edge.next();)
    {
        if (flattened.empty())
            flattened.push_back ({ edge.x1, edge.y1 });
        // JUCE's closing edge returns to the start, which the outline already ends at.
        if (! edge.closesSubPath || juce::Point<float> (edge.x1, edge.y1) != flattened.front())
            flattened.push_back ({ edge.x2, edge.y2 });
    }
    return flattened;
}
} // namespace

TEST (StrokeOutline, IsJucesOutlinePointForPointInEveryStyle)
{
    using Stroke = juce::PathStrokeType;
    plovis::StrokeOutline outline;
    for (const auto& polyline : polylines())
        for (const auto joint : { Stroke::mitered, Stroke::curved, Stroke::beveled })
            for (const auto end : { Stroke::butt, Stroke::square, Stroke::rounded })
                for (const auto thickness : { 1.0f, 3.2f, 9.0f })
                {
                    SCOPED_TRACE (juce::String (polyline.name) + ", joint " + juce::String ((int) joint)
                                  + ", end " + juce::String ((int) end) + ", " + juce::String (thickness)
                                  + " thick");
                    const Stroke stroke (thickness, joint, end);
                    const auto expected = juceOutline (polyline.points, stroke);
                    const auto& made = outline.of (polyline.points, stroke);

                    ASSERT_EQ (made.size(), expected.size());
                    for (size_t i = 0; i < made.size(); ++i)
                        EXPECT_LT (made[i].getDistanceFrom (expected[i]), 1.0e-4f) << "point " << i;
                }
}
