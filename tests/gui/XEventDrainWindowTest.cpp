#include "plovis/ui/XEventDrain.h"
#include "uisupport/DesktopSession.h"
#include "uisupport/InputLatencies.h"
#include "uisupport/XTestUser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// A click that one of JUCE's own calls read off the X socket into Xlib's queue, with no call of
// ours after it to follow: nothing on the socket wakes the message loop for it, so only the
// drain's watch takes it, whether or not anything draws frames.
namespace plovis
{
namespace
{
using test::InputLatencies;

constexpr int clicks = 50;
// A press and a release.
constexpr int eventsOfAClick = 2;

/** A window that counts the releases it hears and draws nothing that changes. A temporary window,
    which the window manager leaves alone: a managed one's clicks pass through the manager first,
    and reach the window after any call the test makes. */
struct ReleaseCounter : juce::Component
{
    ReleaseCounter()
    {
        setSize (240, 160);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }

    int releases = 0;
};

TEST (XEventDrainWindowTest, AClickLeftInXlibsQueueIsTakenWhileAWatchLives)
{
    ASSERT_TRUE (test::hasDisplay());
    test::XTestUser user;
    ASSERT_TRUE (user.isOpen());
    ReleaseCounter window;
    ASSERT_TRUE (test::movePointer (window, window.getLocalBounds().getCentre()));

    /** A click whose events wait in Xlib's queue, with nothing on the socket to wake the loop:
        true when so (an unrelated event may reach the socket meanwhile, and wake it after all). */
    const auto clickLeftInQueue = [&]
    {
        user.button (true);
        user.button (false);
        return test::leaveArrivedEventsInXlibsQueue() >= eventsOfAClick;
    };

    XEventDrain::Watch watch;
    std::map<std::string, InputLatencies> kinds;
    auto& latencies =
        kinds.try_emplace ("Clicks left in Xlib's queue", "Clicks left in Xlib's queue").first->second;
    int leftInQueue = 0;
    for (int i = 0; i < clicks; ++i)
    {
        latencies.pauseBeforeNextEvent();
        const auto heard = window.releases;
        const auto sent = InputLatencies::nowMs();
        leftInQueue += clickLeftInQueue() ? 1 : 0;
        latencies.waitForEffect (sent, [&] { return window.releases > heard; });
    }
    EXPECT_GE (leftInQueue, clicks / 2) << "the fixture left too few clicks in the queue to show anything";
    test::expectAllTakenAtOnce (kinds, clicks);
}
} // namespace
} // namespace plovis
