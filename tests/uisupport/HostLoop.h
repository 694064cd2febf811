#pragma once

#include <functional>
#include <vector>

namespace plovis::test
{
/** The host's run loop taken one turn at a time, as a host runs the sockets a plug-in registers
    with it: which of them are readable is looked at first, then their callbacks run. What the
    host does between the look and the callbacks (work of its own, or its other sources' callbacks)
    lets input arrive that the look missed: the next turn's look sees it only if it is still on
    its socket.

    Made before the plug-in's view is attached, it takes the sockets registered until then as the
    host's own; those registered after, once the view is attached, are the plug-in's. */
class HostLoop
{
public:
    HostLoop();

    /** Finds the plug-in's sockets among those registered since this was made: its X connection
        and the others (its messages). False when there is no X connection among them. */
    bool findPluginSockets();

    /** Runs turns until one finds a message of the plug-in's due and its X connection with
        nothing to read, then calls work between that turn's look and its callbacks. False when
        no such turn came within the time. */
    bool runTurnWithWorkBeforeCallbacks (const std::function<void()>& work, int timeoutMilliseconds);

    /** Until what the X server sends the plug-in's connection has reached its socket: something
        to read there, and no more coming for a few milliseconds. */
    bool waitForInputOnPluginConnection (int timeoutMilliseconds) const;

private:
    std::vector<int> hostsOwn, pluginMessages;
    int pluginConnection = -1;
};
} // namespace plovis::test
