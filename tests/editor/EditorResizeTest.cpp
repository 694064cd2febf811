#include "editor/ShellTestEditor.h"
#include "uisupport/DesktopSession.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// The window stays on the base aspect: the resize watch corrects a size a host imposed once it
// has settled, and the host nudge reports the editor's size again to a host that kept another.
namespace
{
using plovis::test::ShellTestEditor;
using plovis::test::ShellTestProduct;
using Rect = juce::Rectangle<int>;

/** A host's window around the editor: it either follows the size the editor asks for or keeps
    its own, and counts the sizes the editor reported. */
struct HostWindow final : juce::Component
{
    explicit HostWindow (bool acceptsSizes)
        : accepts (acceptsSizes)
    {
    }

    void childBoundsChanged (juce::Component* child) override
    {
        ++reports;
        if (accepts && child->getBounds() != getLocalBounds())
            setSize (child->getWidth(), child->getHeight());
    }

    /** The host drags its own window to a size and resizes the editor with it. */
    void hostResize (juce::Component& editor, int w, int h)
    {
        setSize (w, h);
        editor.setBounds (0, 0, w, h);
    }

    bool accepts;
    int reports = 0;
};

struct Fixture
{
    explicit Fixture (bool hostAccepts)
        : host (hostAccepts)
    {
        host.setSize (editor.getWidth(), editor.getHeight());
        host.addAndMakeVisible (editor);
        // A painter asked for a render scale, which is what makes a resize a live resize.
        editor.cachedRenderScale = 1.0f;
    }

    ShellTestProduct product;
    ShellTestEditor editor { product };
    HostWindow host;
};

TEST (EditorResize, WatchCorrectsAHostSizeByTheDimensionThatMovedMore)
{
    Fixture f (true);
    f.host.hostResize (f.editor, 1000, 600);
    EXPECT_TRUE (f.editor.liveResize);
    EXPECT_TRUE (f.editor.isResizeWatchRunning());

    f.editor.checkAspect();
    EXPECT_EQ (f.editor.getBounds(), Rect (0, 0, 1000, 683));
    EXPECT_EQ (f.host.getBounds().getHeight(), 683);

    f.editor.checkAspect();
    EXPECT_FALSE (f.editor.liveResize);
    EXPECT_EQ (f.editor.getBounds(), Rect (0, 0, 1000, 683));
    EXPECT_NEAR (f.product.getUiScale(), 1000.0f / 820.0f, 1.0e-6f);
}

TEST (EditorResize, HostThatRefusesTheCorrectionIsTakenAsSettled)
{
    Fixture f (false);
    f.host.hostResize (f.editor, 1000, 600);
    f.editor.checkAspect();
    EXPECT_EQ (f.editor.getBounds(), Rect (0, 0, 1000, 683));

    // The next watch gives the editor the host's size back and, having asked at that size
    // already, does not ask again.
    f.editor.checkAspect();
    EXPECT_EQ (f.editor.getBounds(), Rect (0, 0, 1000, 600));
    f.editor.checkAspect();
    EXPECT_FALSE (f.editor.liveResize);
    EXPECT_EQ (f.editor.getBounds(), Rect (0, 0, 1000, 600));
    // The letterboxed Content is centred in what the host gave.
    EXPECT_EQ (f.editor.getContent().getTransform(),
               juce::AffineTransform::scale (600.0f / 560.0f).translated (60.0f, 0.0f));
}

TEST (EditorResize, AspectWithinTheToleranceEndsTheLiveResizeAtOnce)
{
    Fixture f (true);
    f.host.hostResize (f.editor, 1025, 702); // 0.3 % wider than the base aspect
    ASSERT_TRUE (f.editor.liveResize);
    f.editor.checkAspect();
    EXPECT_FALSE (f.editor.liveResize);
    EXPECT_EQ (f.editor.getBounds(), Rect (0, 0, 1025, 702));
}

// From the settled base size: an aspect within 0.4 % of the base stands, one just beyond it is
// corrected by whichever dimension moved more.
TEST (EditorResize, ToleranceAndTheDimensionThatDecides)
{
    struct Case
    {
        int w, h;
        Rect expected;
    };
    const Case cases[] = {
        { 2205, 1500, { 0, 0, 2205, 1500 } }, // 0.390 % wide: stands
        { 2206, 1500, { 0, 0, 2206, 1507 } }, // 0.436 % wide: the width moved more
        { 2188, 1500, { 0, 0, 2188, 1500 } }, // 0.384 % narrow: stands
        { 2187, 1500, { 0, 0, 2196, 1500 } }, // 0.429 % narrow: the height moved more
        { 900, 700, { 0, 0, 1025, 700 } },    // the height moved more
    };
    for (const auto& c : cases)
    {
        Fixture f (true);
        f.host.hostResize (f.editor, c.w, c.h);
        ASSERT_TRUE (f.editor.liveResize);
        f.editor.checkAspect();
        EXPECT_EQ (f.editor.getBounds(), c.expected) << c.w << " x " << c.h;
        EXPECT_EQ (f.editor.liveResize, c.expected.getWidth() != c.w || c.expected.getHeight() != c.h)
            << c.w << " x " << c.h;
    }
}

TEST (EditorResize, WatchRunsOnTheMessageLoop)
{
    Fixture f (true);
    f.host.hostResize (f.editor, 1000, 600);
    EXPECT_TRUE (plovis::test::runMessagesUntil ([&] { return ! f.editor.liveResize; }, 15000));
    EXPECT_EQ (f.editor.getBounds(), Rect (0, 0, 1000, 683));
}

TEST (EditorResize, NudgeAnswersEachParentSizeOnce)
{
    Fixture f (false);
    f.editor.cachedRenderScale = 0.0f;
    f.host.setSize (900, 700);
    EXPECT_TRUE (f.editor.isHostNudgePending());

    const auto before = f.host.reports;
    f.editor.nudgeHostSize();
    EXPECT_EQ (f.host.reports - before, 2) << "two size changes report the editor's size again";
    EXPECT_EQ (f.editor.getBounds(), Rect (0, 0, 820, 560));

    f.editor.nudgeHostSize();
    EXPECT_EQ (f.host.reports - before, 2) << "the same parent size is answered once";

    f.host.setSize (822, 562);
    f.editor.nudgeHostSize();
    EXPECT_EQ (f.host.reports - before, 2) << "within 2 px of the editor";
}

TEST (EditorResize, NudgeWaitsForTheEndOfALiveResize)
{
    Fixture f (false);
    f.host.hostResize (f.editor, 1000, 600);
    const auto before = f.host.reports;
    f.host.setSize (900, 700);
    f.editor.nudgeHostSize();
    EXPECT_EQ (f.host.reports, before);
}

TEST (EditorResize, CornerDragKeepsTheAspectHostSizesOnlyTheLimits)
{
    Fixture f (true);
    auto* constrainer = f.editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    // Not dragging the corner: a host size is held only within the limits.
    auto bounds = Rect (0, 0, 1000, 600);
    constrainer->checkBounds (bounds, f.editor.getBounds(), {}, false, false, true, true);
    EXPECT_EQ (bounds, Rect (0, 0, 1000, 600));
    bounds = { 0, 0, 100, 5000 };
    constrainer->checkBounds (bounds, f.editor.getBounds(), {}, false, false, true, true);
    EXPECT_EQ (bounds, Rect (0, 0, 492, 1680));
}

TEST (EditorLookAndFeel, OpenEditorsShareOneReleasedAfterTheLastCloses)
{
    std::weak_ptr<plovis::LookAndFeel> shared;
    {
        ShellTestProduct product1, product2;
        auto first = std::make_unique<ShellTestEditor> (product1);
        auto second = std::make_unique<ShellTestEditor> (product2);
        shared = first->getSharedLookAndFeel();
        EXPECT_EQ (second->getSharedLookAndFeel(), shared.lock());
        EXPECT_EQ (&second->getLookAndFeel(), shared.lock().get());
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared.lock().get());
        EXPECT_EQ (plovis::PlovisEditor::getLiveEditorCount(), 2);

        first.reset();
        EXPECT_FALSE (shared.expired());
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared.lock().get());

        second.reset();
        EXPECT_EQ (plovis::PlovisEditor::getLiveEditorCount(), 0);
    }
    EXPECT_TRUE (shared.expired());
    EXPECT_EQ (dynamic_cast<plovis::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (EditorSkin, SetSkinReLaysOutEveryOpenEditor)
{
    plovis::getSkinOverride() = {};
    ShellTestProduct product1, product2;
    ShellTestEditor first (product1);
    ShellTestEditor second (product2);
    first.setSkin (plovis::Skin::instrument);
    ASSERT_EQ (second.getHeader().getBounds(), Rect (26, 14, 768, 52));
    const auto layouts = second.bodyLayouts;

    first.setSkin (plovis::Skin::studio);
    EXPECT_EQ (second.getHeader().getBounds(), Rect (0, 0, 820, 52));
    EXPECT_EQ (second.getBodyBounds(), Rect (0, 52, 820, 476));
    EXPECT_TRUE (second.getContent().frameBounds.isEmpty());
    EXPECT_GT (second.bodyLayouts, layouts);
    EXPECT_EQ (plovis::getSettingsFile().getValue ("skin"), "dark");

    first.setSkin (plovis::Skin::instrument);
    EXPECT_EQ (plovis::getSettingsFile().getValue ("skin"), "instrument");
}

TEST (EditorSkin, ForcedSkinWinsOverTheUsersChoice)
{
    plovis::test::ScopedSkin skin (plovis::Skin::sarik);
    ShellTestProduct product;
    ShellTestEditor editor (product);
    editor.setSkin (plovis::Skin::studio);
    EXPECT_EQ (plovis::getSettingsFile().getValue ("skin"), "dark");
    EXPECT_TRUE (plovis::getPalette().isSkin (plovis::Skin::sarik));
    EXPECT_TRUE (editor.getContent().frameBounds.isEmpty());
    editor.setSkin (plovis::Skin::instrument);
}
} // namespace

namespace
{
TEST (EditorResize, CachedLayersKeepTheirRenderScaleUntilTheSizeSettles)
{
    Fixture f (true);
    plovis::test::renderComponent ("render-scale-before", f.editor, 1.0f);
    ASSERT_FLOAT_EQ (f.editor.gain.lastRenderScale, 1.0f);

    f.host.hostResize (f.editor, 1640, 1120);
    ASSERT_TRUE (f.editor.liveResize);
    plovis::test::renderComponent ("render-scale-live", f.editor, 1.0f);
    EXPECT_FLOAT_EQ (f.editor.gain.lastRenderScale, 1.0f) << "held while the size is changing";

    f.editor.checkAspect();
    ASSERT_FALSE (f.editor.liveResize);
    plovis::test::renderComponent ("render-scale-settled", f.editor, 1.0f);
    EXPECT_FLOAT_EQ (f.editor.gain.lastRenderScale, 2.0f);
}
} // namespace

// Every pixel of an off-aspect window is painted: the margins around the scaled Content and,
// wherever the Content's edge falls within a pixel, that pixel beside it or beneath it.
TEST (EditorPaint, OffAspectWindowsLeaveNoPixelUnpainted)
{
    ShellTestProduct product;
    ShellTestEditor editor { product };
    const auto w = editor.getWidth(), h = editor.getHeight();

    for (const auto& size : { juce::Point<int> { w + 37, h }, juce::Point<int> { w, h + 23 } })
        for (const auto scale : { 1.0f, 1.25f, 1.5f })
        {
            editor.setSize (size.x, size.y);
            const auto image = plovis::test::renderComponent ("off-aspect", editor, scale);
            int unpainted = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    unpainted += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
            EXPECT_EQ (unpainted, 0) << size.toString() << " at " << scale;
        }
}
