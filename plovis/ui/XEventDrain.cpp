// JUCE opens its X11 window system's declarations only on request, and only when this is seen
// before its headers: the file is compiled without the precompiled JUCE headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "plovis/ui/XEventDrain.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

#include <atomic>
#include <memory>

namespace plovis
{
namespace
{
#if JUCE_LINUX || JUCE_BSD
// One drain in flight at a time: the posted message looks at the queue when it runs, so a second
// one would find nothing more.
std::atomic<bool> drainPosted { false };

/** The connection JUCE reads, when it has one. */
::Display* juceDisplay()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr ? system->getDisplay() : nullptr;
}

/** Events Xlib has read off the socket that nobody has dispatched yet; asks the server nothing. */
bool hasQueuedEvents (::Display* display)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
}

void dispatchQueued()
{
    auto* display = juceDisplay();
    if (display == nullptr || ! hasQueuedEvents (display))
        return;

    // JUCE's handler for the connection's socket: it dispatches until Xlib's queue is empty.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (
        juce::X11Symbols::getInstance()->xConnectionNumber (display));
}

void postDrain()
{
    if (drainPosted.exchange (true))
        return;

    // The queue is looked at once the current message is done, not now: JUCE itself may read the
    // connection later in the same message (the window's check for finished shared-memory paints
    // runs just after the plug-in's own step of a frame), and what that leaves would otherwise
    // wait for the next look.
    if (! juce::MessageManager::callAsync (
            []
            {
                drainPosted = false;
                dispatchQueued();
            }))
        drainPosted = false;
}

/** Looks at the queue four times a frame at 60 Hz: an event JUCE's own calls left there is taken
    within a few milliseconds, whether or not the editor is drawing frames. */
class QueueWatchThread final : public juce::Thread
{
public:
    QueueWatchThread()
        : juce::Thread ("X queue watch")
    {
    }

    ~QueueWatchThread() override { stopThread (stopTimeoutMs); }

private:
    static constexpr int lookEveryMs = 4;
    static constexpr int stopTimeoutMs = 1000;

    void run() override
    {
        while (! threadShouldExit())
        {
            wait (lookEveryMs);
            if (auto* display = juceDisplay(); display != nullptr && hasQueuedEvents (display))
                postDrain();
        }
    }
};

std::unique_ptr<QueueWatchThread> watchThread;
int watchCount = 0;
#endif
} // namespace

void XEventDrain::afterXlibCall()
{
#if JUCE_LINUX || JUCE_BSD
    if (juceDisplay() != nullptr)
        postDrain();
#endif
}

XEventDrain::Watch::Watch()
{
#if JUCE_LINUX || JUCE_BSD
    if (watchCount++ == 0)
    {
        watchThread = std::make_unique<QueueWatchThread>();
        watchThread->startThread();
    }
#endif
}

XEventDrain::Watch::~Watch()
{
#if JUCE_LINUX || JUCE_BSD
    if (--watchCount == 0)
        watchThread.reset();
#endif
}
} // namespace plovis
