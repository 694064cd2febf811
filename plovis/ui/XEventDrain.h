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

    Code of our own that may have made such a call on the message thread calls afterXlibCall(); it
    posts one message that, once the current one is done, looks at the queue and, when it holds
    anything, runs JUCE's own handler of the connection, so the events are dispatched exactly as if
    the socket had woken it. JUCE makes such calls of its own from messages nobody can follow (the
    fake mouse move after a press looks for the window under the pointer, a press in a host asks
    for the window's bounds), so while a Watch exists a thread looks at the queue a few times a
    frame and posts the same message when events wait there. Elsewhere both do nothing. */
class XEventDrain
{
public:
    /** Message thread only. One message in flight at a time; the look asks the X server nothing. */
    static void afterXlibCall();

    /** Looks at the queue while it exists; the editor holds one. Message thread only. */
    class Watch
    {
    public:
        Watch();
        ~Watch();

        Watch (const Watch&) = delete;
        Watch& operator= (const Watch&) = delete;
    };
};
} // namespace plovis
