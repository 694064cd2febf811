#include "uisupport/HostLoop.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string_view>
#include <thread>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace plovis::test
{
namespace
{
// Input the X server sends at once reaches the socket within this of itself.
constexpr double quietMs = 3.0;
// A look waits this long for something to become readable.
constexpr int lookMs = 1;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

/** Whether a socket is a connection to an X server: its peer is one of the server's sockets
    (named or abstract, under X11-unix), where a message queue's pair has no name. */
bool isXConnection (int socket)
{
    sockaddr_un peer {};
    socklen_t length = sizeof (peer);
    if (::getpeername (socket, reinterpret_cast<sockaddr*> (&peer), &length) != 0
        || peer.sun_family != AF_UNIX || length <= offsetof (sockaddr_un, sun_path))
        return false;
    const std::string_view path (peer.sun_path, length - offsetof (sockaddr_un, sun_path));
    return path.find ("X11-unix") != std::string_view::npos;
}

int unreadBytes (int socket)
{
    int unread = 0;
    return ::ioctl (socket, FIONREAD, &unread) == 0 ? unread : 0;
}

/** The sockets registered until now, the host's X connection among them: the host's window
    system opens that connection when it is first asked for, which may be after the plug-in's. */
std::vector<int> hostsSockets()
{
    juce::Desktop::getInstance().getDisplays();
    return juce::LinuxEventLoopInternal::getRegisteredFds();
}

bool contains (const std::vector<int>& sockets, int socket)
{
    return std::find (sockets.begin(), sockets.end(), socket) != sockets.end();
}
} // namespace

HostLoop::HostLoop()
    : hostsOwn (hostsSockets())
{
}

bool HostLoop::findPluginSockets()
{
    pluginMessages.clear();
    pluginConnection = -1;
    for (const auto socket : juce::LinuxEventLoopInternal::getRegisteredFds())
        if (! contains (hostsOwn, socket))
        {
            if (isXConnection (socket))
                pluginConnection = socket;
            else
                pluginMessages.push_back (socket);
        }
    return pluginConnection >= 0 && ! pluginMessages.empty();
}

bool HostLoop::runTurnWithWorkBeforeCallbacks (const std::function<void()>& work, int timeoutMilliseconds)
{
    const auto end = nowMs() + timeoutMilliseconds;
    while (nowMs() < end)
    {
        std::vector<pollfd> look;
        for (const auto socket : juce::LinuxEventLoopInternal::getRegisteredFds())
            look.push_back ({ socket, POLLIN, 0 });
        ::poll (look.data(), look.size(), lookMs);

        std::vector<int> readable;
        for (const auto& socket : look)
            if (socket.revents != 0)
                readable.push_back (socket.fd);
        const auto due = ! contains (readable, pluginConnection)
                         && std::any_of (pluginMessages.begin(),
                                         pluginMessages.end(),
                                         [&] (int socket) { return contains (readable, socket); });
        if (due)
            work();
        for (const auto socket : readable)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (socket);
        if (due)
            return true;
    }
    return false;
}

bool HostLoop::waitForInputOnPluginConnection (int timeoutMilliseconds) const
{
    const auto end = nowMs() + timeoutMilliseconds;
    auto unread = 0;
    auto changedAt = nowMs();
    while (nowMs() < end)
    {
        if (const auto now = unreadBytes (pluginConnection); now != unread)
        {
            unread = now;
            changedAt = nowMs();
        }
        else if (unread > 0 && nowMs() - changedAt >= quietMs)
            return true;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    return false;
}
} // namespace plovis::test
