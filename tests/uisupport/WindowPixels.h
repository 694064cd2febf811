#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A real window's pixels as the X server holds them. JUCE paints a window's dirty areas into an
// image of its own and puts them to the server later, through shared memory where it can, so the
// screen can lag what the components would paint now. These bring the two together on the message
// thread without running its loop, so that nothing moves between the last paint and the reading.
namespace plovis::test
{
/** Paints every area the window holding the component has waiting, and returns once the X server
    has put all of it on the window. False when the component has no window, or the window's
    earlier puts never completed (nothing is painted then). */
bool flushPendingPaints (juce::Component& onDesktop);

/** The client area of the window holding the component, as the X server holds it, at the
    window's physical size. Invalid when the window is not mapped, does not lie wholly on the
    screen, or has another size than the component's: the server then holds no full picture. */
juce::Image readWindowPixels (const juce::Component& onDesktop);

/** True when the X server's window has the component's physical size (a window manager applies
    a resize some time after the component asked for it). */
bool windowHasComponentSize (const juce::Component& onDesktop);
} // namespace plovis::test
