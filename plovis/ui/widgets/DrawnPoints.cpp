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
// JUCE's stroker mitres a joint whose mitre reaches less than three thicknesses past the edges'
// ends, half a thickness out: the tangent of half the turn below this.
constexpr float mitreTangentLimit = 6.0f;

/** Whether JUCE's stroker mitres the joint between a segment rising by in and one rising by out,
    both s long in x. */
bool mitres (float s, float in, float out) noexcept
{
    // The tangent of half the turn between the segments is |cross| / (|a| |b| + a.b).
    const auto cross = std::abs (s * out - in * s);
    const auto lengths = std::sqrt ((s * s + in * in) * (s * s + out * out));
    return cross > 0.0f && cross < mitreTangentLimit * (lengths + s * s + in * out);
}
} // namespace

// Past its ends the line is taken to go on level, as a run's bend takes it.
bool DrawnPoints::isMitred (const std::vector<float>& y, int i) const noexcept
{
    const auto n = (int) y.size();
    if (i > 0 && i < n - 1)
    {
        const auto* at = y.data() + i;
        return mitres (mitreSpacing, at[0] - at[-1], at[1] - at[0]);
    }
    const auto at = [&] (int j) { return y[(size_t) juce::jlimit (0, n - 1, j)]; };
    return mitres (mitreSpacing, at (i) - at (i - 1), at (i + 1) - at (i));
}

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
    taken = y;
    previous = y;
    changedAt.assign (y.size(), longAgo);
    unsettled.assign (y.size(), false);
    awaitingPaint.assign (y.size(), false);
    anyAwaitingPaint = false;
    mitred.resize (y.size());
    if (mitreSpacing > 0.0f)
        for (int i = 0; i < (int) y.size(); ++i)
            mitred[(size_t) i] = isMitred (y, i);
    expectWholePaint();
}

void DrawnPoints::markPainted() noexcept
{
    if (anyAwaitingPaint)
        std::fill (awaitingPaint.begin(), awaitingPaint.end(), false);
    anyAwaitingPaint = false;
    wholePending = false;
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
        if (y[i] != drawn[i] && ! awaitingPaint[i])
            unsettled[i] = true;
    }
    previous = y;

    if (wholePending)
    {
        drawn = y;
        if (mitreSpacing > 0.0f)
            for (int i = 0; i < n; ++i)
                mitred[(size_t) i] = isMitred (y, i);
        return runs;
    }

    // A joint that was mitred and no longer is, or the other way: of those whose points moved.
    const auto turnedJoint = [&] (int i)
    {
        if (mitreSpacing <= 0.0f)
            return false;
        const auto still = [&] (int j)
        { return changedAt[(size_t) juce::jlimit (0, n - 1, j)] != nowSeconds; };
        if (still (i - 1) && still (i) && still (i + 1))
            return false;
        return isMitred (y, i) != mitred[(size_t) i];
    };

    // A point that has come to rest after a change is drawn where it rests; before, only steps
    // that show count, from where its repaint still to come was asked for while it awaits one.
    const auto moved = [&] (int i)
    {
        const auto index = (size_t) i;
        const auto atRest = nowSeconds - changedAt[index] >= restSeconds - clockSlack;
        const auto from = awaitingPaint[index] ? taken[index] : drawn[index];
        return std::abs (y[index] - from) > step || (atRest && unsettled[index]) || turnedJoint (i);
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

    if (anyAwaitingPaint)
        for (size_t i = 0; i < y.size(); ++i)
            if (awaitingPaint[i])
                drawn[i] = y[i];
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

    if (mitreSpacing > 0.0f)
        for (auto i = from; i <= to; ++i)
            mitred[(size_t) i] = isMitred (y, i);

    for (auto i = first; i <= last; ++i)
    {
        drawn[(size_t) i] = taken[(size_t) i] = y[(size_t) i];
        unsettled[(size_t) i] = false;
        awaitingPaint[(size_t) i] = true;
    }
    anyAwaitingPaint = true;
    return { { first, last + 1 }, { low, high }, bend };
}
} // namespace plovis
