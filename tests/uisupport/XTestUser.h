#pragma once

#include <memory>

namespace plovis::test
{
/** A person at the X display: button presses and key strokes made through the XTest extension,
    and what the screen shows, on an X connection of the test's own. Nothing here touches the
    connection JUCE reads, so the events reach JUCE only as the X server sends them, as a user's
    would. Each input returns once the X server has handled it: the events it makes are on their
    way to the window they go to. */
class XTestUser
{
public:
    XTestUser();
    ~XTestUser();

    /** True when the display opened and has the XTest extension. */
    bool isOpen() const noexcept;

    /** The left button, down or up, where the pointer is. */
    void button (bool down);

    /** A key pressed and let go at once; the key is named as X names it ("a", "BackSpace"). */
    void key (const char* keyName);

    /** The pixels of an area of the screen (root coordinates) brighter than the given brightness
        (0 to 1, of the brightest channel), as the X server holds them now; -1 when unreadable. */
    int brightPixels (int x, int y, int width, int height, float brightness);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
} // namespace plovis::test
