#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace plovis
{
/** Calls back on every vertical blank of the display a component is shown on, with a monotonic
    time stamp in seconds. JUCE 7's VBlankAttachment passes no time, so the stamp is taken here,
    once, for every animated control; tests call the controls' refresh steps directly with
    synthetic times instead. Fires only while the component has a peer. */
class RefreshAttachment
{
public:
    RefreshAttachment (juce::Component& owner, std::function<void (double nowSeconds)> callback);

    /** The clock the refresh callbacks are stamped with, in seconds. */
    static double now() noexcept;

private:
    std::function<void (double)> onRefresh;
    juce::VBlankAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (RefreshAttachment)
};
} // namespace plovis
