/*
 * Gathers changed rectangles through add until take sorts them by left edge and joins them
 * greedily into a shorter list. The returned reference points at a member, so the next take
 * overwrites it.
 */
#include "plovis/ui/widgets/RepaintAreas.h"

#include <algorithm>

namespace plovis
{
namespace
{
float areaOf (juce::Rectangle<int> r) noexcept { return (float) r.getWidth() * (float) r.getHeight(); }
} // namespace

void RepaintAreas::add (juce::Rectangle<int> area)
{
    if (! area.isEmpty())
        areas.push_back (area);
}

const std::vector<juce::Rectangle<int>>& RepaintAreas::take (float pixelScale)
{
    merged.clear();
    std::sort (areas.begin(), areas.end(), [] (auto a, auto b) { return a.getX() < b.getX(); });

    // In component pixels, at this scale.
    const auto rectangleCost = pixelsPerRectangle / std::max (pixelScale * pixelScale, 1.0e-4f);

    for (const auto area : areas)
    {
        // The merge that adds the fewest pixels, among those that add fewer than a rectangle costs.
        auto best = merged.end();
        auto bestCost = rectangleCost;
        for (auto candidate = merged.begin(); candidate != merged.end(); ++candidate)
        {
            // The pixels of the union that neither rectangle covers.
            const auto cost = areaOf (candidate->getUnion (area)) - areaOf (*candidate) - areaOf (area)
                              + areaOf (candidate->getIntersection (area));
            if (cost < bestCost)
            {
                best = candidate;
                bestCost = cost;
            }
        }

        if (best != merged.end())
            *best = best->getUnion (area);
        else
            merged.push_back (area);
    }

    areas.clear();
    return merged;
}
} // namespace plovis
