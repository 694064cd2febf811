#include "uisupport/DesktopSession.h"
#include "uisupport/UiTestSupport.h"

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

void dispatchOnce()
{
    if (! juce::dispatchNextMessageOnSystemQueue (true))
        juce::Thread::sleep (1);
}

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

/** JUCE has handled the pointer's arrival at the point: the events it sends from there on (the
    press of a click, a popup menu's choice of the item under the pointer) start from it. */
bool juceHasPointerAt (const juce::Component& window, juce::Point<int> inWindow)
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    return mouse.getComponentUnderMouse() != nullptr
           && mouse.getScreenPosition().roundToInt() == window.localPointToGlobal (inWindow);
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

bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    const auto ok = runTool (command);
    runMessages (30);
    return ok;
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
            if (! takesFocus (*peer) || hasFocus (*peer))
                return true;

            // The suite's window manager focuses no window when it maps it: the window asks, as
            // a host's window does when it brings a plug-in's editor forward. (The X server
            // takes the request only once the window is viewable.)
            if (! focusAsked)
            {
                peer->grabFocus();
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

    return isOverEmbeddedWindow (window, target)
           || runMessagesUntil ([&] { return juceHasPointerAt (window, target); });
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
            if (auto* open = findOpenMenu(); open != menu.getComponent())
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
    runMessages (100);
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
