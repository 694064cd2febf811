/*
 * Draws icons, glyphs and helper shapes, then judges them either by the points of their paths or
 * by the pixels of a small rendered image. Path checks go through pointsOf and need no painting,
 * while image checks pass a paint callback to plovis::test::render and examine the result's ink
 * bounds or single pixels. The render scale test shares one TestEditor between its steps, so their
 * order matters: a step can rely on the scale an earlier one left cached. The last test builds a
 * real component tree, because snapping depends on the transforms between a widget and the window.
 */
#include "plovis/ui/Icons.h"
#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/RenderScaleCache.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Takes one point from each path element: the target of a move or line, but the first control
// point of a curve. The distances and corners checked below therefore make sense for outlines
// built from straight segments.
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (path); it.next();)
        points.emplace_back (it.x1, it.y1);
    return points;
}

// Paints an opaque 16 x 16 white image at a position set by the test. With nothing else drawn, any
// half-covered pixel in the result must come from how the image was placed.
struct ImageWidget final : juce::Component
{
    juce::Image image;
    juce::Point<float> topLeft;

    void paint (juce::Graphics& g) override
    {
        // The context's factor includes the transforms above the widget, so interface and display
        // scale arrive multiplied: 1.25 x 1.25 gives 1.5625.
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        image = juce::Image (juce::Image::ARGB, 16, 16, true);
        image.clear (image.getBounds(), juce::Colours::white);
        plovis::drawImageSnapped (g, *this, image, topLeft, scale);
    }
};

// Stands in for a plugin editor: a parent component that also carries the scale cache, so
// getRenderScale can be called with a child widget and still reach the cache.
struct TestEditor final
    : juce::Component
    , plovis::RenderScaleCache
{
};

// Every pixel of a blitted opaque image is either fully covered or untouched.
int partiallyCoveredPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto alpha = image.getPixelAt (x, y).getAlpha();
            // Three levels of slack at each end absorb rounding: alpha 0 to 3 counts as untouched
            // and 252 to 255 as fully covered.
            count += alpha > 3 && alpha < 252 ? 1 : 0;
        }
    return count;
}
} // namespace

TEST (Icons, StrokedIntoAWideAreaTheIconIsSquareAndCentred)
{
    const auto image = plovis::test::render (
        "icon-wide-area",
        48,
        24,
        1.0f,
        [] (juce::Graphics& g) {
            plovis::strokeIcon (
                g, plovis::icons::chevronLeft(), { 0, 0, 48, 24 }, juce::Colours::white, 2.0f);
        });
    const auto ink = plovis::test::inkBounds (image);
    // M(15, 5) L(8, 12) L(15, 19) at scale 1, moved right by 12; the stroke adds 1 px around it.
    EXPECT_NEAR (ink.getX(), 19, 1);
    // The 24-unit icon fits the height of 24 at scale 1, and (48 - 24) / 2 gives the shift of 12.
    // So the left edge is 8 + 12 - 1 = 19 and the right edge is 15 + 12 + 1 = 28. Vertically the
    // ink runs from 5 - 1 = 4 to 19 + 1 = 20.
    EXPECT_NEAR (ink.getRight(), 28, 1);
    EXPECT_NEAR (ink.getY(), 4, 1);
    EXPECT_NEAR (ink.getBottom(), 20, 1);
}

TEST (Icons, PowerArcLeavesAGapAtTheTopForItsStem)
{
    // With its centre at y 13 and a radius of 7.5, the full circle would peak at y 5.5. A stem
    // point above that height shows that the stem passes through the gap.
    const juce::Point<float> centre (12.0f, 13.0f);
    bool stemCrossesGap = false;
    for (const auto p : pointsOf (plovis::icons::power()))
    {
        // Points on the vertical centre line are taken for the stem and left out of the arc
        // checks. An arc point at the very bottom has the same x, but its y of 20.5 cannot set the
        // flag.
        if (std::abs (p.x - 12.0f) < 1.0e-3f)
        {
            stemCrossesGap = stemCrossesGap || p.y < 5.5f;
            continue;
        }
        // Swapping the usual atan2 arguments measures the angle clockwise from twelve o'clock. A
        // point at (19.5, 13) gives 90 degrees; (4.5, 13) gives -90, which becomes 270. The
        // allowed range of 40 to 320 leaves an 80 degree gap centred on the top.
        const auto angle = juce::radiansToDegrees (std::atan2 (p.x - centre.x, centre.y - p.y));
        const auto clockwise = angle < 0 ? angle + 360.0f : angle;
        EXPECT_GE (clockwise, 40.0f - 0.01f);
        EXPECT_LE (clockwise, 320.0f + 0.01f);
        EXPECT_NEAR (p.getDistanceFrom (centre), 7.5f, 0.05f);
    }
    EXPECT_TRUE (stemCrossesGap);
}

TEST (Icons, RedoIsUndoMirrored)
{
    auto redo = plovis::icons::undo();
    // Mirrors across the 24-unit grid: x becomes 24 - x, so an undo point at x 9 lands on 15 and
    // one at x 4 lands on 20, while y stays as it was.
    redo.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (24.0f, 0.0f));
    const auto points = pointsOf (redo);
    ASSERT_GE (points.size(), 3u);
    EXPECT_EQ (points[0], juce::Point<float> (15, 5));
    EXPECT_EQ (points[1], juce::Point<float> (20, 10));
    EXPECT_EQ (points[2], juce::Point<float> (15, 15));
}

TEST (Icons, ProductGlyphsByNameInAnyCase)
{
    const auto brand = plovis::makeBrandGlyph().toString();
    // An unknown name yields the brand glyph, so this inequality has to hold first. Without it,
    // the comparison of the two spellings would also pass if both had fallen back.
    EXPECT_NE (plovis::makeProductGlyph ("OSTREL").toString(), brand);
    EXPECT_EQ (plovis::makeProductGlyph ("OSTREL").toString(),
               plovis::makeProductGlyph ("ostrel").toString());
    EXPECT_EQ (plovis::makeProductGlyph ("unknown").toString(), brand);

    // The outline starts after the top-left cut and runs clockwise. Point 0 is (10 + 4, 20), point
    // 3 is the lower end of the right side at (40, 60 - 4), and point 7 is the upper end of the
    // left side at (10, 20 + 4).
    const auto octagon = pointsOf (plovis::chamferedRect ({ 10, 20, 30, 40 }, 4));
    ASSERT_GE (octagon.size(), 8u);
    EXPECT_EQ (octagon[0], juce::Point<float> (14, 20));
    EXPECT_EQ (octagon[3], juce::Point<float> (40, 56));
    EXPECT_EQ (octagon[7], juce::Point<float> (10, 24));
}

TEST (DrawingHelpers, APressedKeyPlateSinksWithNoSideShowing)
{
    const juce::Colour face { 0xffecece7 };
    const auto plate = [&] (float pressed)
    {
        return plovis::test::render ("key-plate-" + juce::String (pressed),
                                     60,
                                     40,
                                     1.0f,
                                     [&] (juce::Graphics& g) {
                                         plovis::drawKeyPlate (g, { 10, 10, 40, 20 }, 4.0f, face, pressed);
                                     });
    };
    const auto up = plate (0.0f);
    const auto down = plate (1.0f);

    // Row 31 lies below the resting face: the side shows there at rest, the sunk face when pressed.
    EXPECT_TRUE (plovis::test::near (up.getPixelAt (30, 31), face.darker (0.32f)));
    EXPECT_TRUE (plovis::test::near (down.getPixelAt (30, 31), face));
    // The resting face starts at row 10 and the pressed one at row 13, so row 12 must be empty.
    EXPECT_TRUE (plovis::test::near (down.getPixelAt (30, 12), juce::Colours::transparentBlack))
        << "face moved down 3 px";
    // The sunk face ends at 30 + 3 = 33. A visible side would reach lower, and the limit of 34
    // leaves one row for soft edges.
    EXPECT_LE (plovis::test::inkBounds (down, 40).getBottom(), 34);
}

TEST (DrawingHelpers, AFocusRingAroundNothingIsASixPixelRing)
{
    // applySkin takes the accent by reference and can change it, hence a named variable. The red
    // primary gives the ring a colour that can be recognised.
    auto accent = plovis::Accent { juce::Colours::red, juce::Colours::blue, {}, {} };
    plovis::applySkin (plovis::Skin::studio, accent);
    const auto image = plovis::test::render ("focus-ring-empty",
                                             40,
                                             40,
                                             1.0f,
                                             [] (juce::Graphics& g) {
                                                 plovis::drawFocusRing (g, { 20, 20, 0, 0 }, 0.0f);
                                             });
    const auto ink = plovis::test::inkBounds (image);
    // A six-pixel ring around (20, 20) spans 17 to 23, which leaves two pixels of slack on either
    // side.
    EXPECT_GE (ink.getX(), 15);
    EXPECT_LE (ink.getRight(), 25);
    // Alpha is forced to opaque so that the hue alone is compared; coverage at the ring's edge may
    // be partial.
    EXPECT_EQ (image.getPixelAt (ink.getX() + 1, 20).withAlpha (1.0f), juce::Colours::red);
}

TEST (DrawingHelpers, RenderScaleIsLimitedAndHeldDuringALiveResize)
{
    TestEditor editor;
    juce::Component widget;
    editor.addAndMakeVisible (widget);

    // The tiny render exists to obtain a Graphics at the wanted physical scale. Nothing is drawn;
    // the callback passes the scale out through result.
    const auto scaleAt = [&] (float physical)
    {
        float result = 0.0f;
        plovis::test::render ("render-scale",
                              4,
                              4,
                              physical,
                              [&] (juce::Graphics& g)
                              { result = plovis::getRenderScale (g, widget, 1.0f, 3.0f); });
        return result;
    };

    EXPECT_FLOAT_EQ (scaleAt (0.5f), 1.0f);
    EXPECT_FLOAT_EQ (scaleAt (1.5f), 1.5f);
    // The limited value is stored in the editor, although the call was made with its child.
    EXPECT_FLOAT_EQ (editor.cachedRenderScale, 1.5f);

    // While a live resize runs, the stored 1.5 wins over the physical 2.0, so cached images need
    // not be rebuilt at each step.
    editor.liveResize = true;
    EXPECT_FLOAT_EQ (scaleAt (2.0f), 1.5f);
    // Zero means that no scale is held yet. The physical scale is then used and limited even
    // during a live resize, which raises 0.5 to 1.
    editor.cachedRenderScale = 0.0f;
    EXPECT_FLOAT_EQ (scaleAt (0.5f), 1.0f);
    editor.liveResize = false;
    EXPECT_FLOAT_EQ (scaleAt (4.0f), 3.0f);

    // A component without a caching parent still gets the physical scale within the limits.
    juce::Component alone;
    float result = 0.0f;
    plovis::test::render ("render-scale-alone",
                          4,
                          4,
                          2.0f,
                          [&] (juce::Graphics& g)
                          { result = plovis::getRenderScale (g, alone, 1.0f, 3.0f); });
    EXPECT_FLOAT_EQ (result, 2.0f);
}

TEST (DrawingHelpers, SnappedImagesFallOnDevicePixelsAtEveryInterfaceScale)
{
    struct Case
    {
        const char* name;
        float interfaceScale; // a transform on the editor's content, as the editor's zoom sets
        float displayScale;   // the scale of the context the window paints into
    };
    const std::array<Case, 4> cases { { { "snapped-image-1x", 1.0f, 1.0f },
                                        { "snapped-image-display-1.25x", 1.0f, 1.25f },
                                        { "snapped-image-interface-1.25x", 1.25f, 1.0f },
                                        { "snapped-image-both-1.25x", 1.25f, 1.25f } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component window, content;
        ImageWidget widget;
        window.setBounds (0, 0, 80, 80);
        content.setBounds (0, 0, 60, 60);
        content.setTransform (juce::AffineTransform::scale (c.interfaceScale));
        widget.setBounds (3, 5, 40, 40);
        // A fractional position makes snapping necessary. In the last case the unsnapped corner
        // would be at x (3 + 0.3) x 1.5625 = 5.16 and y (5 + 0.7) x 1.5625 = 8.91, smearing the
        // image's edges over neighbouring pixels.
        widget.topLeft = { 0.3f, 0.7f };
        window.addAndMakeVisible (content);
        content.addAndMakeVisible (widget);

        const auto image = plovis::test::renderComponent (c.name, window, c.displayScale);
        EXPECT_EQ (partiallyCoveredPixels (image), 0);
        // The image's 16 pixels must map to 16 device pixels at all four scale pairs, so it is
        // moved but not stretched.
        EXPECT_EQ (plovis::test::inkBounds (image).getWidth(), 16);
    }
}
