/*
 * Builds each drawing as a path of one or more sub-paths and returns it by value. Straight lines
 * go through openLines, which hands each list of points to addOpenLine, so every line starts a
 * sub-path of its own and is never joined to the one before. Icons with curves extend such a path
 * or begin with arc. The product lookup falls back to the brand glyph, and its table is the only
 * state kept between calls.
 */
#include "plovis/ui/Icons.h"

#include <functional>
#include <map>

namespace plovis::icons
{
namespace
{
using Points = std::initializer_list<juce::Point<float>>;

// Needs at least one point, as the first is read before the end is checked.
void addOpenLine (juce::Path& path, Points points)
{
    auto point = points.begin();
    path.startNewSubPath (*point);
    for (++point; point != points.end(); ++point)
        path.lineTo (*point);
}

juce::Path openLines (std::initializer_list<Points> lines)
{
    juce::Path path;
    for (const auto& line : lines)
        addOpenLine (path, line);
    return path;
}
} // namespace

juce::Path chevronLeft() { return openLines ({ { { 15, 5 }, { 8, 12 }, { 15, 19 } } }); }

juce::Path chevronRight() { return openLines ({ { { 9, 5 }, { 16, 12 }, { 9, 19 } } }); }

juce::Path arrowRight()
{
    return openLines ({ { { 4, 12 }, { 19, 12 } }, { { 14, 7 }, { 19, 12 }, { 14, 17 } } });
}

juce::Path power()
{
    // Radians clockwise from 12 o'clock, 40 and 320 degrees: the arc runs round the bottom and
    // leaves 80 degrees open at the top, where the upright line passes through the ring's top at y
    // 5.5.
    constexpr float gapStart = 0.6981317f;
    constexpr float gapEnd = 5.5850534f;
    auto path = arc ({ 12.0f, 13.0f }, 7.5f, gapStart, gapEnd);
    addOpenLine (path, { { 12, 3.5f }, { 12, 11.5f } });
    return path;
}

juce::Path save()
{
    return openLines ({ { { 12, 4 }, { 12, 15 } },
                        { { 7.5f, 10.5f }, { 12, 15 }, { 16.5f, 10.5f } },
                        { { 4.5f, 15.5f }, { 4.5f, 19.5f }, { 19.5f, 19.5f }, { 19.5f, 15.5f } } });
}

juce::Path sliders()
{
    auto path = openLines ({ { { 4, 7 }, { 20, 7 } }, { { 4, 12 }, { 20, 12 } }, { { 4, 17 }, { 20, 17 } } });
    constexpr float knobDiameter = 4.0f;
    for (const auto centre :
         { juce::Point<float> (15, 7), juce::Point<float> (8, 12), juce::Point<float> (13, 17) })
        path.addEllipse (juce::Rectangle<float> (knobDiameter, knobDiameter).withCentre (centre));
    return path;
}

juce::Path undo()
{
    // The shaft has to stay the last line: the curves continue from the path's current point, its
    // end at (14, 10).
    auto path = openLines ({ { { 9, 5 }, { 4, 10 }, { 9, 15 } }, { { 4, 10 }, { 14, 10 } } });
    path.cubicTo (18, 10, 20.5f, 12.5f, 20.5f, 15);
    path.cubicTo (20.5f, 17.5f, 18, 20, 14, 20);
    path.lineTo (11, 20);
    return path;
}

juce::Path arc (juce::Point<float> centre, float radius, float fromAngle, float toAngle)
{
    juce::Path path;
    path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    return path;
}

juce::Path polyline (juce::Point<float> p1, juce::Point<float> p2, juce::Point<float> p3)
{
    return openLines ({ { p1, p2, p3 } });
}
} // namespace plovis::icons

namespace plovis
{
namespace
{
// A flattened peak pressed down by an arrow.
juce::Path ostrelGlyph()
{
    return icons::openLines (
        { { { 2.5f, 19 }, { 7, 19 }, { 9.5f, 12.5f }, { 14.5f, 12.5f }, { 17, 19 }, { 21.5f, 19 } },
          { { 12, 3.5f }, { 12, 9 } },
          { { 9.8f, 6.8f }, { 12, 9 }, { 14.2f, 6.8f } } });
}
} // namespace

juce::Path makeBrandGlyph()
{
    juce::Path path;
    path.startNewSubPath (6, 7);
    for (const auto point : { juce::Point<float> (20.5f, 7),
                              juce::Point<float> (20.5f, 10),
                              juce::Point<float> (16, 11.5f),
                              juce::Point<float> (15, 15),
                              juce::Point<float> (18, 17),
                              juce::Point<float> (18, 19),
                              juce::Point<float> (6.5f, 19),
                              juce::Point<float> (6.5f, 17),
                              juce::Point<float> (9.5f, 15),
                              juce::Point<float> (8.5f, 11.5f) })
        path.lineTo (point);
    path.quadraticTo (4, 11, 2, 8.2f);
    path.quadraticTo (3.5f, 7, 6, 7);
    // The outline is already back at (6, 7); closing it gives a joint there instead of two caps
    // when stroked.
    path.closeSubPath();

    // A plus sign centred on (20, 2.8) with arms 1.6 long, in two sub-paths so that no line links
    // it to the outline.
    path.startNewSubPath (20, 1.2f);
    path.lineTo (20, 4.4f);
    path.startNewSubPath (18.4f, 2.8f);
    path.lineTo (21.6f, 2.8f);
    return path;
}

juce::Path makeProductGlyph (const juce::String& productShortName)
{
    // Keys must be lower case, because the name is lowered before the lookup.
    static const std::map<juce::String, std::function<juce::Path()>> glyphs { { "ostrel", ostrelGlyph } };
    const auto found = glyphs.find (productShortName.toLowerCase());
    return found != glyphs.end() ? found->second() : makeBrandGlyph();
}

// Expects cut to be at most half the shorter side, as it is not clamped: at a width of 10, a cut
// of 5 shrinks the top edge to a point and 6 would make it run backwards.
juce::Path chamferedRect (juce::Rectangle<float> r, float cut)
{
    juce::Path path;
    path.startNewSubPath (r.getX() + cut, r.getY());
    path.lineTo (r.getRight() - cut, r.getY());
    path.lineTo (r.getRight(), r.getY() + cut);
    path.lineTo (r.getRight(), r.getBottom() - cut);
    path.lineTo (r.getRight() - cut, r.getBottom());
    path.lineTo (r.getX() + cut, r.getBottom());
    path.lineTo (r.getX(), r.getBottom() - cut);
    path.lineTo (r.getX(), r.getY() + cut);
    path.closeSubPath();
    return path;
}
} // namespace plovis
