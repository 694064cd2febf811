#pragma once

namespace plovis
{
/** Keeps input from waiting in Xlib's queue on X11.

    JUCE reads its X connection only when the connection's socket becomes readable, and then
    drains Xlib's queue. Any Xlib call made between those reads that waits for a reply or checks
    for events (a window property, the pointer, the focus, a check for finished shared-memory
    paints) reads whatever has arrived off the socket into that queue. The socket is then empty,
    so nothing wakes JUCE, and a click or a key made with the pointer held still does nothing until
    some unrelated event arrives. The same holds in a host: the plug-in's JUCE has a connection of
    its own, watched by the host's run loop through the same socket.

    Code that may have made such a call on the message thread calls afterXlibCall(); it posts one
    message that, once the current one is done, looks at the queue and, when it holds anything,
    runs JUCE's own handler of the connection, so the events are dispatched exactly as if the
    socket had woken it. Elsewhere it does nothing. */
class XEventDrain
{
public:
    /** Message thread only. One message in flight at a time; the look asks the X server nothing. */
    static void afterXlibCall();

private:
    static void dispatchQueued();
};
} // namespace plovis
