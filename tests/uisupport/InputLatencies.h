#pragma once

#include "uisupport/DesktopSession.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plovis::test
{
/** How long input took to take effect, one kind of input at a time: each event is sent, then the
    message loop runs until its effect holds. An event stranded on its way waits for the deadline,
    since nothing else comes to fetch it. */
class InputLatencies
{
public:
    /** What a person notices as a click or a key that did nothing at once. */
    static constexpr double promptMs = 50.0;
    /** How long an effect is waited for before the event counts as lost. */
    static constexpr int lostAfterMs = 2000;

    explicit InputLatencies (std::string kindOfInput)
        : kind (std::move (kindOfInput))
    {
    }

    static double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    /** A person's pause before the next event, of up to a frame at 60 Hz: the events then arrive
        at any moment of the editor's frame, as a person's do, not in step with the last one. */
    void pauseBeforeNextEvent() { runMessages (pauses.nextInt (frameMs + 1)); }

    /** Runs the message loop until `done` holds, and records the time since `sentAtMs`. */
    bool waitForEffect (double sentAtMs, const std::function<bool()>& done)
    {
        const auto held = runMessagesUntil (done, lostAfterMs);
        latencies.push_back (held ? nowMs() - sentAtMs : (double) lostAfterMs);
        lost += held ? 0 : 1;
        return held;
    }

    int count() const { return (int) latencies.size(); }
    int lostCount() const { return lost; }
    int lateCount() const
    {
        return (int) std::count_if (
            latencies.begin(), latencies.end(), [] (double ms) { return ms > promptMs; });
    }
    double largest() const
    {
        return latencies.empty() ? 0.0 : *std::max_element (latencies.begin(), latencies.end());
    }
    double median() const
    {
        if (latencies.empty())
            return 0.0;
        auto sorted = latencies;
        std::nth_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
        return sorted[sorted.size() / 2];
    }

    void print() const
    {
        std::printf ("%s: %d events, median %.1f ms, largest %.1f ms, %d over %.0f ms, %d lost\n",
                     kind.c_str(),
                     count(),
                     median(),
                     largest(),
                     lateCount(),
                     promptMs,
                     lostCount());
    }

private:
    static constexpr int frameMs = 17;

    std::string kind;
    juce::Random pauses { 33 };
    std::vector<double> latencies;
    int lost = 0;
};
} // namespace plovis::test
