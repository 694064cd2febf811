#include "plovis/ui/MitredOutline.h"

#include <cmath>

namespace plovis
{
namespace
{
// JUCE's stroker: a segment is its own when its squared length is above this, and a mitre may
// reach past its edges up to three times the thickness.
constexpr float shortestSegmentSquared = 0.0001f;
constexpr float mitreReach = 3.0f;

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

const std::vector<juce::Point<float>>& MitredOutline::of (const std::vector<juce::Point<float>>& points,
                                                          float thickness)
{
    outline.clear();
    makeSections (points, 0.5f * thickness);
    if (sections.empty())
        return outline;
    mitreLimitSquared = mitreReach * mitreReach * thickness * thickness;

    // Along the left side, round the butt end, and back along the right.
    const auto& first = sections.front();
    const auto& last = sections.back();
    outline.push_back (first.right.getEnd());
    outline.push_back (first.left.getStart());
    for (size_t i = 1; i < sections.size(); ++i)
        joint (sections[i - 1].left, sections[i].left);
    outline.push_back (last.left.getEnd());
    outline.push_back (last.right.getStart());
    for (auto i = sections.size() - 1; i-- > 0;)
        joint (sections[i + 1].right, sections[i].right);
    outline.push_back (first.right.getEnd());
    return outline;
}

void MitredOutline::makeSections (const std::vector<juce::Point<float>>& points, float halfWidth)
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

void MitredOutline::joint (const juce::Line<float>& from, const juce::Line<float>& to)
{
    const auto bevel = [&]
    {
        outline.push_back (from.getEnd());
        outline.push_back (to.getStart());
    };

    if (to.getStart() == to.getEnd() || from.getStart() == from.getEnd())
        return bevel();

    juce::Point<float> at;
    auto beyondSquared = 0.0f;
    if (crossing (from, to, at, beyondSquared) || (beyondSquared < mitreLimitSquared && beyondSquared > 0.0f))
        outline.push_back (at);
    else
        bevel();
}
} // namespace plovis
