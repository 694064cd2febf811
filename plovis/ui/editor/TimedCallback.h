#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace plovis
{
/** A message-thread timer that calls a function, for owners that run several timers at once
    (the editor's Match readout, resize watch and host nudge). It stops when destroyed, so a
    callback never outlives its owner. */
class TimedCallback final : private juce::Timer
{
public:
    TimedCallback() = default;
    explicit TimedCallback (std::function<void()> callbackToUse);
    ~TimedCallback() override;

    using juce::Timer::getTimerInterval;
    using juce::Timer::isTimerRunning;
    using juce::Timer::startTimer;
    using juce::Timer::startTimerHz;
    using juce::Timer::stopTimer;

    std::function<void()> callback;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimedCallback)
};
} // namespace plovis
