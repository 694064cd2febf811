/*
 * Opens the test editor as a titled desktop window and compares its pixels, size, help text and
 * stored scale with what the interface scale predicts. The layout is 820 by 560 units, and a
 * position in it is multiplied by the scale to find the pixel in a screenshot. Resizes and pointer
 * events arrive in their own time, so each test waits for the state it needs before it measures,
 * and a size counts as final when the live resize is over.
 */
#include "editor/ShellTestEditor.h"
#include "uisupport/DesktopSession.h"

#include "plovis/ui/sarik/SarikColours.h"

#include <gtest/gtest.h>

// The shell's editor of the test product in a real window: what it draws at two interface
// sizes, the help line under the real pointer, and a drag on its corner.
namespace
{
using namespace plovis::test;

struct EditorWindow : testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (hasDisplay());
        editor.setTopLeftPosition (60, 60);
        editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor.setVisible (true);
        // Being on the screen is not enough: the gain control must also have recorded a render
        // scale.
        ASSERT_TRUE (
            runMessagesUntil ([&] { return editor.isShowing() && editor.gain.lastRenderScale > 0.0f; }));
        ASSERT_TRUE (waitForWindow (editor));
        // Opening a window is a resize too: let that live resize settle first.
        ASSERT_TRUE (
            runMessagesUntil ([&] { return ! editor.liveResize && ! editor.isResizeWatchRunning(); }));
    }

    // Takes the window down while the editor and its product still exist.
    void TearDown() override
    {
        releaseButtons();
        editor.removeFromDesktop();
    }

    // Gives the centre of a control in window pixels: first in the content's unscaled units, then
    // scaled. At 1.5 a centre of (100, 80) becomes (150, 120).
    juce::Point<int> centreOf (const juce::Component& c, float scale)
    {
        const auto local = editor.getContent().getLocalArea (&c, c.getLocalBounds()).getCentre();
        return (local.toFloat() * scale).roundToInt();
    }

    // Declared first, so the skin is in place before the editor is built and stays until after it
    // is destroyed.
    ScopedSkin skin { plovis::Skin::sarik };
    ShellTestProduct product;
    ShellTestEditor editor { product };
};

TEST_F (EditorWindow, ScreenshotsAtOneHundredAndOneHundredFiftyPercent)
{
    for (auto [scale, name] :
         { std::pair { 1.0f, "editor-window-100" }, std::pair { 1.5f, "editor-window-150" } })
    {
        editor.setInterfaceScale (scale);
        // 820 at 100 percent, 1230 at 150 percent.
        const auto w = juce::roundToInt (820 * scale);
        ASSERT_TRUE (runMessagesUntil ([&] { return editor.getWidth() == w && ! editor.liveResize; }));

        // The control's rim in the accent, its core in the text colour, the body Sarik black.
        const auto core = centreOf (editor.gain, scale);
        // The rim point is 40 units right of the centre, so 60 pixels at 150 percent.
        const auto rim = core + juce::Point<int> (juce::roundToInt (40 * scale), 0);
        const juce::Point<int> body (w / 2, juce::roundToInt (300 * scale));
        const auto argbAt = [] (const juce::Image& shot, juce::Point<int> p)
        { return shot.getPixelAt (p.x, p.y).getARGB(); };
        // The condition tests the width first, since in an image of another size these points
        // would fall on other parts. The rim is left to the expectations below.
        const auto shot =
            screenshotShowing (editor,
                               name,
                               [&] (const juce::Image& image)
                               {
                                   return image.getWidth() == w
                                          && argbAt (image, core) == plovis::getPalette().text.getARGB()
                                          && argbAt (image, body) == plovis::sarik::black.getARGB();
                               });
        ASSERT_EQ (shot.getWidth(), w) << name;
        ASSERT_EQ (shot.getHeight(), juce::roundToInt (560 * scale)) << name;

        EXPECT_EQ (argbAt (shot, core), plovis::getPalette().text.getARGB()) << name;
        EXPECT_EQ (argbAt (shot, rim), plovis::getPalette().accent.primary.getARGB()) << name;
        EXPECT_EQ (argbAt (shot, body), plovis::sarik::black.getARGB()) << name;
    }
}

TEST_F (EditorWindow, HelpLineFollowsThePointer)
{
    ASSERT_TRUE (movePointer (editor.amount, { 50, 50 }));
    EXPECT_TRUE (
        runMessagesUntil ([&] { return editor.getFooter().getHelpText() == "Amount: how much of it"; }));
    // The panel's corner offers no help text, so the line must empty instead of keeping the last
    // one.
    ASSERT_TRUE (movePointer (editor.panel, { 5, 5 }));
    EXPECT_TRUE (runMessagesUntil ([&] { return editor.getFooter().getHelpText().isEmpty(); }));
}

TEST_F (EditorWindow, CornerDragEndsOnTheExactAspect)
{
    ASSERT_TRUE (movePointer (editor, { editor.getWidth() - 6, editor.getHeight() - 6 }));
    ASSERT_TRUE (pressButton());
    // Eight steps add up to 184 by 56 pixels, much flatter than 820 to 560, so the pointer's path
    // alone would not give the right aspect.
    for (int step = 0; step < 8; ++step)
        ASSERT_TRUE (xdotool ({ "mousemove_relative", "--sync", "--", "23", "7" }));
    // Checked while the button is still down, which proves that the drag did start a live resize.
    ASSERT_TRUE (runMessagesUntil ([&] { return editor.liveResize; }));
    ASSERT_TRUE (releaseButton());

    ASSERT_TRUE (runMessagesUntil ([&] { return ! editor.liveResize && ! editor.isResizeWatchRunning(); }));
    const auto w = editor.getWidth();
    const auto h = editor.getHeight();
    EXPECT_GT (w, 900);
    const auto scale = (double) w / 820.0;
    // The height follows from the width: a width of 1004 gives a scale of about 1.2244 and a
    // height of 685.66, rounded to 686.
    EXPECT_EQ (h, juce::roundToInt (560.0 * scale)) << w << " x " << h;
    // Rounding to whole pixels makes the two ratios differ slightly, and the stored scale is the
    // smaller one.
    EXPECT_FLOAT_EQ (product.getUiScale(), (float) juce::jmin (h / 560.0, w / 820.0));

    const auto shot = screenshot (editor, "editor-window-dragged");
    EXPECT_EQ (shot.getWidth(), w);
    EXPECT_EQ (shot.getHeight(), h);
}
} // namespace
