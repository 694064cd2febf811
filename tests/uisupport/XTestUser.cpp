/*
 * Sends button and key events to the X server through the XTEST extension, over a display
 * connection of its own, and reads the screen back to count bright pixels. The constructor either
 * ends with a usable connection or leaves the display null. In the null case the input methods do
 * nothing and the pixel count is -1, so callers can ask isOpen() first.
 */
#include "uisupport/XTestUser.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

namespace plovis::test
{
struct XTestUser::Connection
{
    // Null is the only sign of a connection that is not open.
    Display* display = nullptr;
};

XTestUser::XTestUser()
    : connection (std::make_unique<Connection>())
{
    connection->display = XOpenDisplay (nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // A server without XTEST cannot take faked input, so its connection is closed again. Resetting
    // the pointer keeps the destructor from closing it a second time.
    if (connection->display != nullptr
        && ! XTestQueryExtension (connection->display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (connection->display);
        connection->display = nullptr;
    }
}

XTestUser::~XTestUser()
{
    if (connection->display != nullptr)
        XCloseDisplay (connection->display);
}

bool XTestUser::isOpen() const noexcept { return connection->display != nullptr; }

// Acts on button 1 wherever the pointer currently is. One call sends only a press or only a
// release, so the caller has to pair them.
void XTestUser::button (bool down)
{
    if (! isOpen())
        return;
    XTestFakeButtonEvent (connection->display, 1, down ? True : False, CurrentTime);
    // Xlib buffers requests. XSync sends them and waits until the server has processed them,
    // though the receiving program may not have handled the event yet.
    XSync (connection->display, False);
}

void XTestUser::key (const char* keyName)
{
    if (! isOpen())
        return;
    // An unknown name, or a symbol with no key on the current layout, gives 0 and nothing is sent.
    // Only the key itself is pressed, without modifiers, so "A" does not add Shift.
    const auto code = XKeysymToKeycode (connection->display, XStringToKeysym (keyName));
    if (code == 0)
        return;
    XTestFakeKeyEvent (connection->display, code, True, CurrentTime);
    XTestFakeKeyEvent (connection->display, code, False, CurrentTime);
    XSync (connection->display, False);
}

// The area is in root window coordinates and must lie within the screen, or XGetImage raises an X
// error. -1 means nothing could be read, while 0 means no pixel was bright enough.
int XTestUser::brightPixels (int x, int y, int width, int height, float brightness)
{
    if (! isOpen())
        return -1;
    auto* display = connection->display;
    auto* image = XGetImage (display,
                             DefaultRootWindow (display),
                             x,
                             y,
                             (unsigned int) width,
                             (unsigned int) height,
                             AllPlanes,
                             ZPixmap);
    if (image == nullptr)
        return -1;

    // Truncated, then compared strictly: brightness 0.5 gives 127, so a channel of 128 or more
    // counts.
    const auto threshold = (unsigned long) (brightness * 255.0f);
    int bright = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            const auto pixel = XGetPixel (image, column, row);
            const auto channel = [&] (unsigned long mask)
            {
                // Shifts the channel down by the mask's trailing zeros: pixel 0x123456 with mask
                // 0xff00 gives 0x3400, then 0x34.
                auto value = pixel & mask;
                for (auto m = mask; m != 0 && (m & 1) == 0; m >>= 1)
                    value >>= 1;
                return value;
            };
            // The strongest channel decides, so pure blue counts as much as white.
            if (std::max (
                    { channel (image->red_mask), channel (image->green_mask), channel (image->blue_mask) })
                > threshold)
                ++bright;
        }
    XDestroyImage (image);
    return bright;
}
} // namespace plovis::test
