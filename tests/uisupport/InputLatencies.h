#pragma once

#include "uisupport/DesktopSession.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace plovis::test
{
/** How long input took to take effect, one kind of input at a time: each event is sent, then the
    message loop runs until its effect holds. An event stranded on its way waits for the deadline,
    since nothing else comes to fetch it.

    Of each wait, the part the message loop spent with nothing to do is counted apart: an event
    that arrives while the editor is busy with a frame is taken when the frame is done, and a
    loaded machine makes frames long, which is the editor's cost (measured by the cost benchmark);
    an event the loop waited for while free is one that sat somewhere it was not fetched from. */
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
        double idleMs = 0.0;
        while (! done())
        {
            if (nowMs() - sentAtMs > lostAfterMs)
            {
                record (lostAfterMs, idleMs);
                ++lost;
                return false;
            }
            const auto turnStart = nowMs();
            if (! dispatchOnce())
                idleMs += nowMs() - turnStart;
        }
        record (nowMs() - sentAtMs, idleMs);
        return true;
    }

    int count() const { return (int) latencies.size(); }
    int lostCount() const { return lost; }
    /** Events that took longer than a person notices. */
    int lateCount() const { return countOver (latencies); }
    /** Events the message loop waited longer for, while free, than a person notices. */
    int waitedWhileFreeCount() const { return countOver (idleWaits); }
    double largestWaitWhileFree() const { return largestOf (idleWaits); }
    double largest() const { return largestOf (latencies); }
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
        std::printf ("%s: %d events, median %.1f ms, largest %.1f ms, %d over %.0f ms, %d lost; "
                     "waited while free at most %.1f ms\n",
                     kind.c_str(),
                     count(),
                     median(),
                     largest(),
                     lateCount(),
                     promptMs,
                     lostCount(),
                     largestWaitWhileFree());
    }

private:
    static constexpr int frameMs = 17;

    void record (double latencyMs, double idleMs)
    {
        latencies.push_back (latencyMs);
        idleWaits.push_back (idleMs);
    }

    static int countOver (const std::vector<double>& ms)
    {
        return (int) std::count_if (ms.begin(), ms.end(), [] (double m) { return m > promptMs; });
    }

    static double largestOf (const std::vector<double>& ms)
    {
        return ms.empty() ? 0.0 : *std::max_element (ms.begin(), ms.end());
    }

    std::string kind;
    juce::Random pauses { 33 };
    std::vector<double> latencies;
    std::vector<double> idleWaits;
    int lost = 0;
};

/** Prints each kind's figures and expects at least `leastCount` events of it, none lost (however
    busy the loop was meanwhile) and none waited for, with the message loop free, for longer than
    a person notices. */
inline void expectAllTakenAtOnce (const std::map<std::string, InputLatencies>& kinds, int leastCount)
{
    for (const auto& [name, latencies] : kinds)
    {
        latencies.print();
        EXPECT_GE (latencies.count(), leastCount) << name;
        EXPECT_EQ (latencies.lostCount(), 0) << name;
        EXPECT_EQ (latencies.waitedWhileFreeCount(), 0)
            << name << ": " << latencies.lostCount() << " lost, longest wait while free "
            << latencies.largestWaitWhileFree() << " ms";
    }
}
} // namespace plovis::test
