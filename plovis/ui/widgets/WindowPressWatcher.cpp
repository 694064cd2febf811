/*
 * Holds a mouse listener on the owner's top-level component while started, moves it when the
 * owner's parents change, and passes the presses it hears to onPress.
 */
#include "plovis/ui/widgets/WindowPressWatcher.h"

namespace plovis
{
WindowPressWatcher::WindowPressWatcher (juce::Component& c)
    : owner (c)
{
    owner.addComponentListener (this);
}

WindowPressWatcher::~WindowPressWatcher()
{
    stopListeningToWindow();
    owner.removeComponentListener (this);
}

void WindowPressWatcher::start()
{
    started = true;
    listenToWindow();
}

void WindowPressWatcher::stop()
{
    started = false;
    stopListeningToWindow();
}

void WindowPressWatcher::mouseDown (const juce::MouseEvent& e)
{
    if (onPress)
        onPress (e);
}

void WindowPressWatcher::componentParentHierarchyChanged (juce::Component&)
{
    if (started)
        listenToWindow();
}

void WindowPressWatcher::listenToWindow()
{
    auto* top = owner.getTopLevelComponent();
    // Returning here keeps a repeated start() from registering the listener twice.
    if (top == window.getComponent())
        return;
    stopListeningToWindow();
    window = top;
    window->addMouseListener (this, true);
}

void WindowPressWatcher::stopListeningToWindow()
{
    // The SafePointer is null once the window is deleted, so nothing is left to unregister.
    if (window != nullptr)
        window->removeMouseListener (this);
    window = nullptr;
}
} // namespace plovis
