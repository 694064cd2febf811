#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace plovis
{
/** Calls back on every vertical blank of the display a component is shown on, with a monotonic
    time stamp in seconds. JUCE 7's VBlankAttachment passes no time, so the stamp is taken here,
    once, for every animated control; tests call the controls' refresh steps directly with
    synthetic times instead. Fires only while the component has a peer.

    Whether the owner is showing is known here from its own events (its and its parents'
    visibility, its place in the tree, its window's peer and minimised state), never asked at a
    frame: on X11 Component::isShowing() is a round trip to the X server. */
class RefreshAttachment
{
public:
    RefreshAttachment (juce::Component& owner, std::function<void (double nowSeconds)> callback);

    /** The clock the refresh callbacks are stamped with, in seconds. */
    static double now() noexcept;

    /** The owner's showing state as of its last visibility, hierarchy or peer event. */
    bool isOwnerShowing() const noexcept { return showing.isShowing(); }

private:
    class ShowingState : public juce::ComponentMovementWatcher
    {
    public:
        explicit ShowingState (juce::Component& owner);

        bool isShowing() const noexcept { return showing; }

        void componentMovedOrResized (bool, bool) override {}
        void componentPeerChanged() override { update(); }
        void componentVisibilityChanged() override { update(); }

    private:
        void update();

        juce::Component& owner;
        bool showing = false;
    };

    ShowingState showing;
    std::function<void (double)> onRefresh;
    juce::VBlankAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (RefreshAttachment)
};
} // namespace plovis
