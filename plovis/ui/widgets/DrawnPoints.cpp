#include "plovis/ui/widgets/DrawnPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plovis
{
namespace
{
// Never divide a step by a degenerate scale.
constexpr float smallestScale = 0.01f;
// Refresh time stamps are sums of frame periods: a rest of exactly restSeconds may come out a hair
// short.
constexpr double clockSlack = 1e-6;
// Points drawn by a whole repaint have been still for as long as anyone knows.
constexpr double longAgo = -1e300;
} // namespace

float DrawnPoints::pixelScaleOf (const juce::Component& component)
{
    const auto* peer = component.getPeer();
    const auto display = peer != nullptr ? (float) peer->getPlatformScaleFactor() : 1.0f;
    return std::max (juce::Component::getApproximateScaleFactorForComponent (&component) * display,
                     smallestScale);
}

void DrawnPoints::markDrawn (const std::vector<float>& y)
{
    drawn = y;
    previous = y;
    changedAt.assign (y.size(), longAgo);
    unsettled.assign (y.size(), false);
}

const std::vector<DrawnPoints::Run>&
    DrawnPoints::takeMoved (const std::vector<float>& y, float step, double nowSeconds)
{
    runs.clear();
    const auto n = (int) y.size();

    if (y.size() != drawn.size())
    {
        markDrawn (y);
        if (n > 0)
        {
            const auto [low, high] = std::minmax_element (y.begin(), y.end());
            runs.push_back ({ { 0, n }, { *low, *high }, std::numeric_limits<float>::infinity() });
        }
        return runs;
    }

    for (size_t i = 0; i < y.size(); ++i)
    {
        // A clock that runs backwards restarts every rest.
        if (y[i] != previous[i] || nowSeconds < changedAt[i])
            changedAt[i] = nowSeconds;
        if (y[i] != drawn[i])
            unsettled[i] = true;
    }
    previous = y;

    // A point that has come to rest after a change is drawn where it rests; before, only steps
    // that show count.
    const auto moved = [&] (int i)
    {
        const auto index = (size_t) i;
        const auto atRest = nowSeconds - changedAt[index] >= restSeconds - clockSlack;
        return std::abs (y[index] - drawn[index]) > step || (atRest && unsettled[index]);
    };

    for (int i = 0; i < n; ++i)
    {
        if (! moved (i))
            continue;

        auto last = i;
        for (auto j = i + 1; j < n && j <= last + joinedGap && j - i < longestRun; ++j)
            if (moved (j))
                last = j;

        runs.push_back (take (y, i, last));
        i = last;
    }
    return runs;
}

DrawnPoints::Run DrawnPoints::take (const std::vector<float>& y, int first, int last)
{
    const auto n = (int) y.size();
    const auto from = std::max (first - 1, 0);
    const auto to = std::min (last + 1, n - 1);
    auto low = y[(size_t) from], high = low;
    auto bend = 0.0f;
    // Past its ends the line is taken to go on level.
    const auto turn = [n] (const std::vector<float>& v, int i)
    {
        const auto at = [&] (int j) { return v[(size_t) juce::jlimit (0, n - 1, j)]; };
        return std::abs (at (i - 1) - 2.0f * at (i) + at (i + 1));
    };

    for (auto i = from; i <= to; ++i)
    {
        const auto index = (size_t) i;
        low = std::min ({ low, y[index], drawn[index] });
        high = std::max ({ high, y[index], drawn[index] });
        bend = std::max ({ bend, turn (y, i), turn (drawn, i) });
    }

    for (auto i = first; i <= last; ++i)
    {
        drawn[(size_t) i] = y[(size_t) i];
        unsettled[(size_t) i] = false;
    }
    return { { first, last + 1 }, { low, high }, bend };
}
} // namespace plovis
