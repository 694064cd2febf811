#include "uisupport/DesktopSession.h"
#include "uisupport/UiTestSupport.h"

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

void dispatchOnce()
{
    if (! juce::dispatchNextMessageOnSystemQueue (true))
        juce::Thread::sleep (1);
}

bool runTool (const juce::StringArray& command)
{
    juce::ChildProcess child;
    if (! child.start (command, juce::ChildProcess::wantStdErr))
        return false;

    if (! runMessagesUntil ([&child] { return ! child.isRunning(); }, childTimeoutMilliseconds))
    {
        child.kill();
        return false;
    }
    return child.getExitCode() == 0;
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

bool movePointer (const juce::Component& component, juce::Point<int> local)
{
    // Relative to the window itself: the window manager may have moved it since JUCE last heard.
    const auto* window = component.getTopLevelComponent();
    const auto inWindow = window->getLocalPoint (&component, local);
    return xdotool ({ "mousemove",
                      "--sync",
                      "--window",
                      windowId (*window),
                      juce::String (inWindow.x),
                      juce::String (inWindow.y) });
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
