#include "plovis/ui/StrokeOutline.h"

#include <cmath>

namespace plovis
{
namespace
{
// JUCE's stroker: a segment is its own when its squared length is above this, a mitre may reach
// past its edges up to three times the thickness, and an arc is drawn in steps of this many radians.
constexpr float shortestSegmentSquared = 0.0001f;
constexpr float mitreReach = 3.0f;
constexpr float arcStep = 0.1f;
// The tangent of a turn nine tenths of a step.
constexpr float nearlyStraight = 0.0902f;

/** Where the lines through two edges cross, as JUCE's stroker finds it: true when the crossing
    lies on both edges; otherwise how far past the first edge's end it lies, squared, negative
    when it lies before the end. Parallel edges give their ends' midpoint, at no distance. */
bool crossing (const juce::Line<float>& first,
               const juce::Line<float>& second,
               juce::Point<float>& at,
               float& beyondSquared) noexcept
{
    const auto p1 = first.getStart(), p2 = first.getEnd(), p3 = second.getStart();
    if (p2 == p3)
    {
        at = p2;
        beyondSquared = 0.0f;
        return true;
    }

    const auto d1 = p2 - p1, d2 = second.getEnd() - p3;
    const auto divisor = d1.x * d2.y - d2.x * d1.y;
    if (divisor == 0.0f)
    {
        at = (p2 + p3) * 0.5f;
        beyondSquared = 0.0f;
        return false;
    }

    const auto along1 = ((p1.y - p3.y) * d2.x - (p1.x - p3.x) * d2.y) / divisor;
    at = p1 + d1 * along1;
    if (along1 >= 0.0f && along1 <= 1.0f)
    {
        const auto along2 = ((p1.y - p3.y) * d1.x - (p1.x - p3.x) * d1.y) / divisor;
        if (along2 >= 0.0f && along2 <= 1.0f)
        {
            beyondSquared = 0.0f;
            return true;
        }
    }

    beyondSquared = (along1 - 1.0f) * (along1 - 1.0f) * (d1.x * d1.x + d1.y * d1.y);
    if (along1 < 1.0f)
        beyondSquared = -beyondSquared;
    return false;
}
} // namespace

const std::vector<juce::Point<float>>& StrokeOutline::of (const std::vector<juce::Point<float>>& points,
                                                          const juce::PathStrokeType& stroke)
{
    outline.clear();
    style = stroke;
    makeSections (points, 0.5f * stroke.getStrokeThickness());
    if (sections.empty())
        return outline;

    // Round the start, along the left side, round the end and back along the right.
    const auto& first = sections.front();
    const auto& last = sections.back();
    outline.push_back (first.right.getEnd());
    end (first.right.getEnd(), first.left.getStart());
    for (size_t i = 1; i < sections.size(); ++i)
        joint (sections[i - 1].left, sections[i].left, sections[i].start);
    outline.push_back (last.left.getEnd());
    end (last.left.getEnd(), last.right.getStart());
    for (auto i = sections.size() - 1; i-- > 0;)
        joint (sections[i + 1].right, sections[i].right, sections[i].end);
    outline.push_back (first.right.getEnd());
    return outline;
}

void StrokeOutline::makeSections (const std::vector<juce::Point<float>>& points, float halfWidth)
{
    sections.clear();
    if (points.size() < 2)
        return;

    auto start = points.front();
    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto end = points[i];
        auto d = end - start;
        const auto lengthSquared = d.x * d.x + d.y * d.y;
        if (! (lengthSquared > shortestSegmentSquared || i + 1 == points.size()))
            continue;

        Section section { start, end, { start, start }, { start, start } };
        if (const auto length = std::sqrt (lengthSquared); length != 0.0f)
        {
            d *= halfWidth / length;
            section.left = { start.x + d.y, start.y - d.x, end.x + d.y, end.y - d.x };
            section.right = { end.x - d.y, end.y + d.x, start.x - d.y, start.y + d.x };
        }
        sections.push_back (section);
        start = end;
    }
}

void StrokeOutline::joint (const juce::Line<float>& from,
                           const juce::Line<float>& to,
                           juce::Point<float> around)
{
    const auto bevel = [&]
    {
        outline.push_back (from.getEnd());
        outline.push_back (to.getStart());
    };

    const auto jointStyle = style.getJointStyle();
    if (jointStyle == juce::PathStrokeType::beveled || to.getStart() == to.getEnd()
        || from.getStart() == from.getEnd())
        return bevel();

    juce::Point<float> at;
    auto beyondSquared = 0.0f;
    if (crossing (from, to, at, beyondSquared))
        outline.push_back (at);
    else if (jointStyle == juce::PathStrokeType::curved)
        arc (from.getEnd(), to.getStart(), around);
    else if (const auto thickness = style.getStrokeThickness();
             beyondSquared < mitreReach * mitreReach * thickness * thickness && beyondSquared > 0.0f)
        outline.push_back (at);
    else
        bevel();
}

// From one side's end to the next side's start around the point between them, the shorter way,
// at the angles JUCE's stroker steps through: measured from the y axis, as it measures them.
void StrokeOutline::arc (juce::Point<float> from, juce::Point<float> to, juce::Point<float> around)
{
    const auto radius = 0.5f * style.getStrokeThickness();
    const auto angleOf = [&] (juce::Point<float> p) { return std::atan2 (p.x - around.x, p.y - around.y); };
    const auto pointAt = [&] (float angle) {
        outline.push_back ({ around.x + radius * std::sin (angle), around.y + radius * std::cos (angle) });
    };
    constexpr auto pi = juce::MathConstants<float>::pi;

    // A turn well under a step has no point between its ends: told without the two arc
    // tangents, which cost more than all the rest of a joint, and which most joints of a trace
    // drawn a pixel or two a point need no more than this.
    outline.push_back (from);
    const auto u = from - around, v = to - around;
    if (const auto along = u.x * v.x + u.y * v.y;
        along > 0.0f && std::abs (u.x * v.y - u.y * v.x) < nearlyStraight * along)
    {
        outline.push_back (to);
        return;
    }

    auto angle = angleOf (from), last = angleOf (to);
    if (std::abs (angle - last) > arcStep)
    {
        if (last > angle + pi || (last < angle && last >= angle - pi))
        {
            if (last > angle)
                last -= juce::MathConstants<float>::twoPi;
            for (angle -= arcStep; angle > last; angle -= arcStep)
                pointAt (angle);
        }
        else
        {
            if (angle > last)
                angle -= juce::MathConstants<float>::twoPi;
            for (angle += arcStep; angle < last; angle += arcStep)
                pointAt (angle);
        }
    }
    outline.push_back (to);
}

void StrokeOutline::end (juce::Point<float> from, juce::Point<float> to)
{
    const auto endStyle = style.getEndStyle();
    if (endStyle == juce::PathStrokeType::butt)
    {
        outline.push_back (to);
        return;
    }

    // The end's far corners, half the thickness out along the line.
    auto outFrom = from, outTo = to;
    auto d = to - from;
    if (const auto length = std::hypot (d.x, d.y); length != 0.0f)
    {
        d *= 0.5f * style.getStrokeThickness() / length;
        outFrom += { d.y, -d.x };
        outTo += { d.y, -d.x };
    }

    if (endStyle == juce::PathStrokeType::square)
    {
        outline.insert (outline.end(), { outFrom, outTo, to });
        return;
    }

    const auto middle = (outFrom + outTo) * 0.5f;
    cap.clear();
    cap.startNewSubPath (from);
    cap.cubicTo (from + (outFrom - from) * 0.55f, outFrom + (middle - outFrom) * 0.45f, middle);
    cap.cubicTo (middle + (outTo - middle) * 0.55f, outTo + (to - outTo) * 0.45f, to);
    for (juce::PathFlatteningIterator piece (cap); piece.next();)
        outline.push_back ({ piece.x2, piece.y2 });
}
} // namespace plovis
