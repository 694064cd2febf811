#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace plovis
{
/** Hears every mouse press in the window that holds a component, while started: for closing
    something open (a popover, a value editor) when the user clicks anywhere else in the editor.
    It listens to that window's own components only. A global mouse listener on the Desktop would
    hear other windows too, but keeps JUCE polling the pointer position every 100 ms, a round trip
    to the X server each time, for as long as it is registered. Follows the owner into another
    window. */
class WindowPressWatcher
    : private juce::MouseListener
    , private juce::ComponentListener
{
public:
    explicit WindowPressWatcher (juce::Component& owner);
    ~WindowPressWatcher() override;

    /** Called with every press in the window while started; the event's component is the one
        pressed. */
    std::function<void (const juce::MouseEvent&)> onPress;

    void start();
    void stop();

private:
    void mouseDown (const juce::MouseEvent& e) override;
    void componentParentHierarchyChanged (juce::Component&) override;

    void listenToWindow();
    void stopListeningToWindow();

    juce::Component& owner;
    juce::Component::SafePointer<juce::Component> window;
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE (WindowPressWatcher)
};
} // namespace plovis
