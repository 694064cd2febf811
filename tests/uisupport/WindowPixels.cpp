// The switch through which JUCE's own modules reach its X11 window system: the display connection
// it paints through, and its count of shared-memory puts still in flight. Defined before JUCE's
// headers are seen, so this file is compiled without the suites' precompiled header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "uisupport/WindowPixels.h"

#include "plovis/ui/XEventDrain.h"

#include <optional>

namespace plovis::test
{
namespace
{
using juce::X11Symbols;

struct NativeWindow
{
    juce::ComponentPeer& peer;
    juce::XWindowSystem& system;
    ::Display* display;
    ::Window handle;
};

std::optional<NativeWindow> nativeWindowOf (const juce::Component& onDesktop)
{
    auto* peer = onDesktop.getPeer();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (peer == nullptr || system == nullptr || system->getDisplay() == nullptr)
        return std::nullopt;
    return NativeWindow { *peer, *system, system->getDisplay(), (::Window) peer->getNativeHandle() };
}

/** Returns once the server has carried out every request sent so far; the completion events of
    the shared-memory puts among them are then queued on the connection. */
void sync (::Display* display)
{
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        X11Symbols::getInstance()->xSync (display, False);
    }
    // The sync reads every event that has arrived into Xlib's queue.
    plovis::XEventDrain::afterXlibCall();
}

juce::Rectangle<int> physicalBounds (const NativeWindow& window)
{
    return (window.peer.getBounds().toDouble() * window.peer.getPlatformScaleFactor()).toNearestInt();
}

/** The window's top-level ancestor (the window manager's frame around it) among the root's
    children, and the root. */
std::pair<::Window, ::Window> frameAndRoot (const NativeWindow& window)
{
    auto current = window.handle;
    for (;;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (X11Symbols::getInstance()->xQueryTree (window.display, current, &root, &parent, &children, &count)
            == 0)
            return { current, root };
        if (children != nullptr)
            X11Symbols::getInstance()->xFree (children);
        if (parent == root || parent == 0)
            return { current, root };
        current = parent;
    }
}

juce::Rectangle<int> boundsOnRoot (::Display* display, ::Window window, ::Window root)
{
    XWindowAttributes attributes {};
    if (X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) == 0)
        return {};
    int x = 0, y = 0;
    ::Window child = 0;
    X11Symbols::getInstance()->xTranslateCoordinates (display, window, root, 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

/** True when no mapped window stacked above the frame covers any of the area. */
bool isUncovered (const NativeWindow& window, ::Window frame, ::Window root, juce::Rectangle<int> area)
{
    ::Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (X11Symbols::getInstance()->xQueryTree (window.display, root, &rootReturn, &parent, &children, &count)
        == 0)
        return false;

    bool above = false, covered = false;
    for (unsigned int i = 0; i < count && ! covered; ++i) // bottom to top
    {
        if (children[i] == frame)
        {
            above = true;
            continue;
        }
        XWindowAttributes attributes {};
        if (above
            && X11Symbols::getInstance()->xGetWindowAttributes (window.display, children[i], &attributes) != 0
            && attributes.map_state == IsViewable)
            covered = juce::Rectangle<int> (attributes.x, attributes.y, attributes.width, attributes.height)
                          .intersects (area);
    }
    if (children != nullptr)
        X11Symbols::getInstance()->xFree (children);
    return above && ! covered;
}

/** The server holds every pixel of the window only while it is mapped, wholly on the screen and
    under no other window: XGetImage returns undefined contents for the rest. */
bool isWhollyVisible (const NativeWindow& window)
{
    XWindowAttributes attributes {};
    if (X11Symbols::getInstance()->xGetWindowAttributes (window.display, window.handle, &attributes) == 0
        || attributes.map_state != IsViewable)
        return false;

    const auto [frame, root] = frameAndRoot (window);
    const auto screen = boundsOnRoot (window.display, root, root);
    const auto area = boundsOnRoot (window.display, window.handle, root);
    return screen.contains (area) && isUncovered (window, frame, root, area);
}

int shiftOf (unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

juce::Image toImage (XImage& pixels)
{
    const auto reader = [] (unsigned long mask)
    {
        return [mask, shift = shiftOf (mask)] (unsigned long value)
        { return (juce::uint8) ((value & mask) >> shift); };
    };
    const auto red = reader (pixels.red_mask), green = reader (pixels.green_mask),
               blue = reader (pixels.blue_mask);

    juce::Image image (juce::Image::RGB, pixels.width, pixels.height, false);
    juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto value = XGetPixel (&pixels, x, y);
            out.setPixelColour (x, y, juce::Colour (red (value), green (value), blue (value)));
        }
    return image;
}
} // namespace

bool flushPendingPaints (juce::Component& onDesktop)
{
    const auto window = nativeWindowOf (onDesktop);
    if (! window)
        return false;

    // JUCE paints nothing while a put of the window is in flight; after the sync every earlier
    // put has completed, and taking their completion events lets it paint.
    sync (window->display);
    window->system.processPendingPaintsForWindow (window->handle);
    if (window->system.getNumPaintsPendingForWindow (window->handle) > 0)
        return false;

    window->peer.performAnyPendingRepaintsNow();
    sync (window->display);
    return true;
}

bool windowHasComponentSize (const juce::Component& onDesktop)
{
    const auto window = nativeWindowOf (onDesktop);
    if (! window)
        return false;

    XWindowAttributes attributes {};
    const auto size = physicalBounds (*window);
    const auto read = [&]
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        return X11Symbols::getInstance()->xGetWindowAttributes (window->display, window->handle, &attributes)
               != 0;
    }();
    plovis::XEventDrain::afterXlibCall();
    return read && attributes.width == size.getWidth() && attributes.height == size.getHeight();
}

juce::Image readWindowPixels (const juce::Component& onDesktop)
{
    const auto window = nativeWindowOf (onDesktop);
    if (! window || ! windowHasComponentSize (onDesktop))
        return {};

    auto image = [&window]() -> juce::Image
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (! isWhollyVisible (*window))
            return {};

        const auto size = physicalBounds (*window);
        auto* pixels = X11Symbols::getInstance()->xGetImage (window->display,
                                                             window->handle,
                                                             0,
                                                             0,
                                                             (unsigned int) size.getWidth(),
                                                             (unsigned int) size.getHeight(),
                                                             AllPlanes,
                                                             ZPixmap);
        if (pixels == nullptr)
            return {};

        auto read = toImage (*pixels);
        X11Symbols::getInstance()->xDestroyImage (pixels);
        return read;
    }();
    // Its round trips have read whatever arrived meanwhile into Xlib's queue.
    plovis::XEventDrain::afterXlibCall();
    return image;
}
} // namespace plovis::test
