#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Tests in a real window on a real X display: the suites that use these run under
// tests/support/with-xvfb, which starts an X server of their own. xdotool moves, clicks, drags,
// scrolls and types as a person would; imagemagick's import takes the screenshots.
namespace plovis::test
{
/** True when an X display is there to open windows on. */
bool hasDisplay();

/** Runs the message loop (timers, repaints, X events) for a while. */
void runMessages (int milliseconds);

/** Runs the message loop until done() holds; false on time-out. The default is generous: a
    loaded machine can take seconds to map a window or open a menu, and only a failure waits it out. */
bool runMessagesUntil (const std::function<bool()>& done, int timeoutMilliseconds = 15000);

/** Runs xdotool with the arguments (never through a shell) while the message loop keeps
    running, so the events it sends are handled as they arrive; true when it exited cleanly. */
bool xdotool (const juce::StringArray& arguments);

/** The X window id of a component on the desktop, as xdotool and import take it. */
juce::String windowId (const juce::Component& onDesktop);

/** Moves the pointer to a point in a component's local coordinates (the display has scale 1). */
bool movePointer (const juce::Component& component, juce::Point<int> local);

/** A screenshot of the whole window holding the component, written as PNG into the test output
    folder under the name given and returned as an image. */
juce::Image screenshot (const juce::Component& onDesktop, const juce::String& name);

/** Screenshots until `shows` accepts one (or a generous deadline passes) and returns the last:
    what a change draws reaches the screen when the machine gets round to it. */
juce::Image screenshotShowing (const juce::Component& onDesktop,
                               const juce::String& name,
                               const std::function<bool (const juce::Image&)>& shows,
                               int timeoutMilliseconds = 15000);
} // namespace plovis::test
