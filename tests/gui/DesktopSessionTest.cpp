#include "uisupport/DesktopSession.h"

#include <gtest/gtest.h>

// The harness itself: a window opens on the suite's own display, xdotool's clicks reach it and
// the screenshot shows what it drew.
namespace
{
struct Target : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2060c0)); }
    void mouseDown (const juce::MouseEvent& e) override { presses.add (e.getPosition()); }
    juce::Array<juce::Point<int>> presses;
};

void show (juce::Component& window)
{
    window.setBounds (100, 100, 240, 160);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);
}

TEST (DesktopSession, ClicksReachTheWindowAndTheScreenshotShowsIt)
{
    ASSERT_TRUE (plovis::test::hasDisplay());

    Target target;
    show (target);
    ASSERT_TRUE (plovis::test::runMessagesUntil ([&] { return target.isShowing(); }));

    ASSERT_TRUE (plovis::test::movePointer (target, { 60, 40 }));
    ASSERT_TRUE (plovis::test::click());
    ASSERT_EQ (target.presses.size(), 1);
    EXPECT_EQ (target.presses.getFirst(), juce::Point<int> (60, 40));

    constexpr juce::uint32 drawn = 0xff2060c0u;
    const auto shot = plovis::test::screenshotShowing (
        target,
        "desktop-session",
        [] (const juce::Image& image) { return image.getPixelAt (120, 80).getARGB() == drawn; });
    ASSERT_EQ (shot.getWidth(), 240);
    EXPECT_EQ (shot.getPixelAt (120, 80).getARGB(), drawn);
}

// The window manager maps a window in its own time and gives it no focus, and a focus asked for
// before the window is on the screen goes nowhere: once the pointer is in, the keys follow.
TEST (DesktopSession, AWindowJustShownTakesTheKeysOnceThePointerIsIn)
{
    struct Typing : juce::Component
    {
        Typing()
        {
            addAndMakeVisible (text);
            text.setBounds (20, 20, 200, 24);
        }
        juce::TextEditor text;
    } typing;
    show (typing);
    typing.text.grabKeyboardFocus();

    ASSERT_TRUE (plovis::test::movePointer (typing, { 120, 100 }));
    ASSERT_TRUE (plovis::test::xdotool ({ "type", "--delay", "20", "abc" }));
    EXPECT_TRUE (plovis::test::runMessagesUntil ([&] { return typing.text.getText() == "abc"; }))
        << typing.text.getText();
}
} // namespace
