// Ahead of the X headers, whose macros (None among them) would clash with its names.
#include <gtest/gtest.h>

// JUCE's own X connection is reached through its window system's header, which juce_gui_basics
// declares only when this is seen before its headers: the file is compiled without the
// precompiled JUCE headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "uisupport/DesktopSession.h"
#include "uisupport/UiTestSupport.h"

#include "plovis/ui/XEventDrain.h"

#include <cstdio>

#include <poll.h>

#if JUCE_MODULE_AVAILABLE_juce_gui_extra && (JUCE_LINUX || JUCE_BSD)
#include <juce_gui_extra/juce_gui_extra.h>
#define PLOVIS_TEST_HAS_XEMBED 1
#endif

namespace juce
{
// JUCE's own step of the message loop (juce_events): the test's main thread is the message
// thread but runs no loop of its own.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace plovis::test
{
namespace
{
constexpr int childTimeoutMilliseconds = 20000;

// JUCE's popup menus take no release for this long after they open (juce_PopupMenu.cpp), so that
// the release of the click that opened one cannot choose from it.
constexpr juce::uint32 menuIgnoresReleasesMilliseconds = 250;

/** Xlib's own error handler ends the process on any error, such as a query of a window that the
    window manager has just destroyed, and JUCE installs one of its own only in a standalone
    application, which a test is not. A host's toolkit installs one; the tests' loop, playing the
    host, does too, and reports each error instead. */
int reportXError (::Display*, XErrorEvent* error)
{
    std::fprintf (stderr,
                  "X error %d for request %d.%d on resource 0x%lx\n",
                  (int) error->error_code,
                  (int) error->request_code,
                  (int) error->minor_code,
                  (unsigned long) error->resourceid);
    return 0;
}

void keepXErrorsFromEndingTheProcess()
{
    static auto installed = false;
    if (installed || juce::XWindowSystem::getInstanceWithoutCreating() == nullptr)
        return;
    juce::X11Symbols::getInstance()->xSetErrorHandler (reportXError);
    installed = true;
}

/** The pointer events JUCE delivers in one window, while this lives: the window's own
    components only. A listener on the Desktop would hear them too, but keeps JUCE asking the X
    server for the pointer every 100 ms for as long as it lives. */
struct DeliveredPointer : juce::MouseListener
{
    explicit DeliveredPointer (const juce::Component& window)
        : listenedTo (&const_cast<juce::Component&> (window))
    {
        listenedTo->addMouseListener (this, true);
    }

    ~DeliveredPointer() override
    {
        if (listenedTo != nullptr)
            listenedTo->removeMouseListener (this);
    }

    void mouseMove (const juce::MouseEvent& e) override { deliver (e); }
    void mouseEnter (const juce::MouseEvent& e) override { deliver (e); }
    void mouseDrag (const juce::MouseEvent& e) override { deliver (e); }
    void mouseDown (const juce::MouseEvent& e) override { deliver (e); }
    void mouseUp (const juce::MouseEvent& e) override { deliver (e); }

    void deliver (const juce::MouseEvent& e)
    {
        ++events;
        at = e.getScreenPosition();
    }

    juce::Component::SafePointer<juce::Component> listenedTo;
    int events = 0;
    juce::Point<int> at;
};

/** The support's own calls that read JUCE's X connection outside JUCE's handler of it (a focus
    query, a flush, a sync) are followed by the product's drain, as the product's are. */
void afterOwnXlibCall() { XEventDrain::afterXlibCall(); }

bool juceHasButtonDown() { return juce::Desktop::getInstance().getMainMouseSource().isDragging(); }

/** Runs a tool while the message loop keeps running; its standard output goes into `output`
    when one is given. */
bool runTool (const juce::StringArray& command, juce::String* output = nullptr)
{
    juce::ChildProcess child;
    const auto streams = output != nullptr ? juce::ChildProcess::wantStdOut : juce::ChildProcess::wantStdErr;
    if (! child.start (command, streams))
        return false;

    if (! runMessagesUntil ([&child] { return ! child.isRunning(); }, childTimeoutMilliseconds))
    {
        child.kill();
        return false;
    }
    if (output != nullptr)
        *output = child.readAllProcessOutput();
    return child.getExitCode() == 0;
}

/** Menus and other temporary windows are never given the keyboard focus. */
bool takesFocus (const juce::ComponentPeer& peer)
{
    return (peer.getStyleFlags() & juce::ComponentPeer::windowIsTemporary) == 0;
}

/** The X server's focus is in the window, and JUCE has handled its arrival: until then JUCE counts
    the process as inactive, and a menu it opens closes itself. */
bool hasFocus (const juce::ComponentPeer& peer)
{
    return peer.isFocused() && juce::Process::isForegroundProcess();
}

/** A window embedded from another toolkit (or another copy of JUCE, as a plug-in's view) takes
    the pointer's events itself: this process's JUCE never hears of them. */
bool isOverEmbeddedWindow (const juce::Component& window, juce::Point<int> inWindow)
{
#if PLOVIS_TEST_HAS_XEMBED
    for (auto* c = const_cast<juce::Component&> (window).getComponentAt (inWindow); c != nullptr;
         c = c->getParentComponent())
        if (dynamic_cast<juce::XEmbedComponent*> (c) != nullptr)
            return true;
#else
    juce::ignoreUnused (window, inWindow);
#endif
    return false;
}

/** The popup menu that is open, if one is: the modal window on the desktop (a prompt is modal
    too, but inside its editor's window). */
juce::Component* findOpenMenu()
{
    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        if (auto* modal = juce::Component::getCurrentlyModalComponent (i);
            modal != nullptr && modal->isOnDesktop() && modal->isShowing())
            return modal;
    return nullptr;
}
} // namespace

bool hasDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

void runMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        dispatchOnce();
}

bool dispatchOnce()
{
    keepXErrorsFromEndingTheProcess();
    if (juce::dispatchNextMessageOnSystemQueue (true))
        return true;
    juce::Thread::sleep (1);
    return false;
}

int leaveArrivedEventsInXlibsQueue()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return 0;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto& x = *juce::X11Symbols::getInstance();
    x.xSync (display, False);
    pollfd socket { x.xConnectionNumber (display), POLLIN, 0 };
    if (::poll (&socket, 1, 0) != 0)
        return 0;
    return x.xEventsQueued (display, QueuedAlready);
}

bool runMessagesUntil (const std::function<bool()>& done, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        dispatchOnce();
    }
    return true;
}

bool deliverPosted (int timeoutMilliseconds)
{
    // Messages are delivered in the order they were posted: once this one is, so are the others.
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return runMessagesUntil ([delivered] { return *delivered; }, timeoutMilliseconds);
}

bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    return runTool (command);
}

bool pressButton() { return xdotool ({ "mousedown", "1" }) && runMessagesUntil (juceHasButtonDown); }

bool releaseButton()
{
    return xdotool ({ "mouseup", "1" }) && runMessagesUntil ([] { return ! juceHasButtonDown(); });
}

bool click() { return pressButton() && releaseButton(); }

void releaseButtons()
{
    // The X server takes no release of a button that is up: nothing reaches any window then.
    for (const auto* button : { "1", "2", "3" })
        xdotool ({ "mouseup", button });
}

juce::String windowId (const juce::Component& onDesktop)
{
    const auto* peer = onDesktop.getPeer();
    return peer != nullptr ? juce::String ((juce::pointer_sized_uint) peer->getNativeHandle())
                           : juce::String();
}

bool isViewable (const juce::Component& onDesktop)
{
    const auto id = windowId (onDesktop);
    juce::String info;
    return id.isNotEmpty() && runTool ({ "xwininfo", "-id", id }, &info)
           && info.contains ("Map State: IsViewable");
}

bool waitForWindow (const juce::Component& onDesktop, int timeoutMilliseconds)
{
    auto viewable = false;
    auto focusAsked = false;
    return runMessagesUntil (
        [&]
        {
            auto* peer = onDesktop.getPeer();
            if (peer == nullptr)
                return false;
            viewable = viewable || isViewable (onDesktop);
            if (! viewable)
                return false;
            const auto focused = ! takesFocus (*peer) || hasFocus (*peer);
            afterOwnXlibCall();
            if (focused)
                return true;

            // The suite's window manager focuses no window when it maps it: the window asks, as
            // a host's window does when it brings a plug-in's editor forward. (The X server
            // takes the request only once the window is viewable.)
            if (! focusAsked)
            {
                peer->grabFocus();
                afterOwnXlibCall();
                focusAsked = true;
            }
            return false;
        },
        timeoutMilliseconds);
}

bool movePointer (const juce::Component& component, juce::Point<int> local)
{
    const auto& window = *component.getTopLevelComponent();
    if (! waitForWindow (window))
        return false;

    // Relative to the window itself: the window manager may have moved it since JUCE last heard.
    // A synchronous move waits for the pointer to leave where it was, so for ever when it is at
    // the target already: the step beside the target first makes sure it moves.
    const auto id = windowId (window);
    const auto target = window.getLocalPoint (&component, local);
    DeliveredPointer delivered (window);
    const auto beside = target.translated (target.x + 1 < window.getWidth() ? 1 : -1, 0);
    if (! xdotool ({ "mousemove",
                     "--window",
                     id,
                     juce::String (beside.x),
                     juce::String (beside.y),
                     "mousemove",
                     "--sync",
                     "--window",
                     id,
                     juce::String (target.x),
                     juce::String (target.y) }))
        return false;

    // Not the pointer's position, which JUCE asks the X server for at the time, but an event JUCE
    // has handled there: a component's hover follows the events, and so do the events after them.
    // While a modal component (an open menu) blocks the one under the pointer, JUCE hands that
    // one no event, but its mouse source still follows the pointer onto it.
    const auto targetOnScreen = window.localPointToGlobal (target);
    auto* under = const_cast<juce::Component&> (window).getComponentAt (target);
    const auto reached = [&]
    {
        if (delivered.events > 0 && delivered.at == targetOnScreen)
            return true;
        return under != nullptr && under->isCurrentlyBlockedByAnotherModalComponent()
               && juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == under;
    };
    return isOverEmbeddedWindow (window, target) || runMessagesUntil (reached);
}

juce::Component* waitForMenu (int timeoutMilliseconds)
{
    juce::Component::SafePointer<juce::Component> menu;
    juce::uint32 seen = 0;
    auto viewable = false;
    const auto ready = runMessagesUntil (
        [&]
        {
            const auto now = juce::Time::getMillisecondCounter();
            auto* open = findOpenMenu();
            afterOwnXlibCall(); // asking whether a window is showing reads its minimised state
            if (open != menu.getComponent())
            {
                // Seen no earlier than it opened: its age from here on is never overstated.
                menu = open;
                seen = now;
                viewable = false;
            }
            if (menu == nullptr)
                return false;
            viewable = viewable || isViewable (*menu);
            return viewable && juce::Process::isForegroundProcess()
                   && now - seen > menuIgnoresReleasesMilliseconds;
        },
        timeoutMilliseconds);
    return ready ? menu.getComponent() : nullptr;
}

juce::Image screenshot (const juce::Component& onDesktop, const juce::String& name)
{
    // What is waiting to be painted goes to the X server first; the import's own requests come
    // after it there.
    if (auto* peer = onDesktop.getPeer())
        peer->performAnyPendingRepaintsNow();
    if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        system != nullptr && system->getDisplay())
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xFlush (system->getDisplay());
    }
    afterOwnXlibCall();
    const auto file = juce::File::createTempFile (".png");
    if (! runTool ({ "import", "-window", windowId (onDesktop), file.getFullPathName() }))
        return {};

    auto image = juce::ImageFileFormat::loadFrom (file);
    file.deleteFile();
    dump (name, image);
    return image;
}

juce::Image screenshotShowing (const juce::Component& onDesktop,
                               const juce::String& name,
                               const std::function<bool (const juce::Image&)>& shows,
                               int timeoutMilliseconds)
{
    juce::Image shot;
    runMessagesUntil (
        [&]
        {
            shot = screenshot (onDesktop, name);
            return shot.isValid() && shows (shot);
        },
        timeoutMilliseconds);
    return shot;
}
} // namespace plovis::test
