#include "plovis/ui/widgets/RefreshAttachment.h"
#include "uisupport/DesktopSession.h"

#include <gtest/gtest.h>

#include <functional>

// A refresh asks the X server nothing, so whether its owner shows is followed from the owner's
// own events: its window hidden and shown, a parent hidden, the owner taken out of its window and
// put back.
namespace
{
using plovis::test::runMessagesUntil;

struct Owner : juce::Component
{
    plovis::RefreshAttachment refresh { *this, [this] (double) { ++frames; } };
    int frames = 0;
};

struct Window : juce::Component
{
    Window()
    {
        addAndMakeVisible (panel);
        panel.addAndMakeVisible (owner);
        panel.setBounds (0, 0, 240, 160);
        owner.setBounds (20, 20, 100, 60);
        setBounds (100, 100, 240, 160);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    juce::Component panel;
    Owner owner;
};

/** Waits until the attachment's answer is the one expected and agrees with JUCE's own. */
bool showsAs (const Owner& owner, bool expected)
{
    return runMessagesUntil ([&] { return owner.refresh.isOwnerShowing() == expected; })
           && owner.isShowing() == expected;
}

TEST (RefreshAttachmentWindow, TheOwnersShowingStateFollowsItsEvents)
{
    ASSERT_TRUE (plovis::test::hasDisplay());
    Window window;
    ASSERT_TRUE (plovis::test::waitForWindow (window));
    ASSERT_TRUE (showsAs (window.owner, true));
    auto& panel = window.panel;
    auto& owner = window.owner;

    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool showing;
    };
    const Step steps[] = {
        { "window hidden", [&] { window.setVisible (false); }, false },
        { "window shown", [&] { window.setVisible (true); }, true },
        { "parent hidden", [&] { panel.setVisible (false); }, false },
        { "parent shown", [&] { panel.setVisible (true); }, true },
        { "taken out", [&] { panel.removeChildComponent (&owner); }, false },
        { "put back", [&] { panel.addAndMakeVisible (owner); }, true },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act();
        EXPECT_TRUE (showsAs (owner, step.showing));
    }

    // Refreshes go on while it shows.
    const auto frames = owner.frames;
    EXPECT_TRUE (runMessagesUntil ([&] { return owner.frames > frames + 2; }));
}
} // namespace
