#include "plovis/ui/widgets/DrawnPoints.h"

#include <algorithm>
#include <cmath>

namespace plovis
{
namespace
{
// Never divide a step by a degenerate scale.
constexpr float smallestScale = 0.01f;
} // namespace

float DrawnPoints::pixelScaleOf (const juce::Component& component)
{
    const auto* peer = component.getPeer();
    const auto display = peer != nullptr ? (float) peer->getPlatformScaleFactor() : 1.0f;
    return std::max (juce::Component::getApproximateScaleFactorForComponent (&component) * display,
                     smallestScale);
}

const std::vector<DrawnPoints::Run>& DrawnPoints::takeMoved (const std::vector<float>& y, float step)
{
    runs.clear();
    const auto n = (int) y.size();

    if (y.size() != drawn.size())
    {
        markDrawn (y);
        if (n > 0)
        {
            const auto [low, high] = std::minmax_element (y.begin(), y.end());
            runs.push_back ({ { 0, n }, { *low, *high } });
        }
        return runs;
    }

    for (size_t i = 0; i < y.size(); ++i)
        still[i] = y[i] == previous[i] ? std::min (still[i] + 1, restCalls) : 0;
    previous = y;

    // A point that has just come to rest is drawn where it rests; before and after, only steps
    // that show count.
    const auto moved = [&] (int i)
    {
        const auto index = (size_t) i;
        return std::abs (y[index] - drawn[index]) > (still[index] == restCalls ? 0.0f : step);
    };

    for (int i = 0; i < n; ++i)
    {
        if (! moved (i))
            continue;

        auto last = i;
        for (auto j = i + 1; j < n && j <= last + joinedGap; ++j)
            if (moved (j))
                last = j;

        runs.push_back (take (y, i, last));
        i = last;
    }
    return runs;
}

DrawnPoints::Run DrawnPoints::take (const std::vector<float>& y, int first, int last)
{
    const auto from = std::max (first - 1, 0);
    const auto to = std::min (last + 1, (int) y.size() - 1);
    auto low = y[(size_t) from], high = low;

    for (auto i = from; i <= to; ++i)
    {
        const auto index = (size_t) i;
        low = std::min ({ low, y[index], drawn[index] });
        high = std::max ({ high, y[index], drawn[index] });
        if (i >= first && i <= last)
            drawn[index] = y[index];
    }
    return { { first, last + 1 }, { low, high } };
}
} // namespace plovis
