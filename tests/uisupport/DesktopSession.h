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

/** Runs the message loop (timers, repaints, X events) for a while: for measuring what happens
    over a stretch of time, never for waiting on something to happen. */
void runMessages (int milliseconds);

/** Runs the message loop until done() holds; false on time-out. The default is generous: a
    loaded machine can take seconds to map a window or open a menu, and only a failure waits it out.
    The loop waits on JUCE's sockets as a host's run loop does and never looks into Xlib's queue:
    what JUCE or the plug-in's code leaves there is theirs to dispatch. */
bool runMessagesUntil (const std::function<bool()>& done, int timeoutMilliseconds = 15000);

/** One turn of the message loop: dispatches whatever is ready, or sleeps a millisecond when
    nothing is. True when something was dispatched. */
bool dispatchOnce();

/** A round trip on JUCE's X connection with nothing after it, as many of JUCE's own calls are:
    whatever had reached the connection is read into Xlib's queue. Returns how many events wait
    there with the connection's socket empty, so that nothing wakes a loop that waits on it; 0
    when something else has arrived on the socket meanwhile. */
int leaveArrivedEventsInXlibsQueue();

/** Runs the message loop until every message posted before the call has been delivered. */
bool deliverPosted (int timeoutMilliseconds = 15000);

/** Runs xdotool with the arguments (never through a shell) while the message loop keeps
    running, so the events it sends are handled as they arrive; true when it exited cleanly.
    Returns once the X server has taken the events: what JUCE makes of them is waited for apart. */
bool xdotool (const juce::StringArray& arguments);

/** Presses the left button where the pointer is and returns once JUCE's mouse source has the
    button down: the press has reached the component under the pointer. */
bool pressButton();

/** Lets the left button go and returns once JUCE's mouse source has it up. */
bool releaseButton();

/** A press and a release of the left button, each waited for as above. */
bool click();

/** Lets go of any button a failed test left held at the X server, so that the next test starts
    with the pointer at rest. */
void releaseButtons();

/** The X window id of a component on the desktop, as xdotool and import take it. */
juce::String windowId (const juce::Component& onDesktop);

/** True when the X server shows the component's window: mapped, and every window it sits in too. */
bool isViewable (const juce::Component& onDesktop);

/** Waits until the window holding the component can take the pointer and the keyboard: the X
    server shows it and, unless it is a temporary window such as a menu, it holds the keyboard
    focus and JUCE has heard so. A window is mapped, placed and focused by the X server and the
    window manager in their own time: anything sent to it before then goes elsewhere. */
bool waitForWindow (const juce::Component& onDesktop, int timeoutMilliseconds = 15000);

/** Moves the pointer to a point in a component's local coordinates (the display has scale 1).
    Waits for the window first, and returns once JUCE has delivered a pointer event there (over
    a window embedded from elsewhere, such as a plug-in's view, once the X server has it there:
    another copy of JUCE handles those events). */
bool movePointer (const juce::Component& component, juce::Point<int> local);

/** The open popup menu's window once a click can choose from it: shown by the X server, past
    the moment after opening in which JUCE's menus ignore a release, and with this process the
    active application (a menu closes itself otherwise). nullptr when none gets there in time. */
juce::Component* waitForMenu (int timeoutMilliseconds = 15000);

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
