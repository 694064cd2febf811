/*
 * Checks the drawing of glass plates and the caches that keep them from being drawn again at each
 * paint. Some tests render a plate directly and examine its bytes or brightness. Others paint a
 * panel into a throwaway image at a chosen scale and then look at the image and scale left in the
 * panel's cache. Behind the panels stands a shared image cache that lives across tests, and an
 * ancestor of a panel can hold the render scale still during a resize.
 */
#include "plovis/ui/sarik/GlassPlate.h"
#include "plovis/ui/RenderScaleCache.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/sarik/PlateCache.h"
#include "plovis/ui/sarik/PlateRandom.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using plovis::sarik::Finish;
using plovis::sarik::PlateCache;

constexpr int margin = plovis::sarik::plateMargin;

bool sameBytes (const juce::Image& a, const juce::Image& b)
{
    // Sizes and formats must agree before the rows are compared, as the loop below uses the
    // dimensions of a for both images.
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    // Compares row by row, and only the bytes that hold pixels, because a line may end in padding
    // whose content means nothing.
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (
                da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride))
            != 0)
            return false;
    return true;
}

juce::Image plate (int w, int h, float scale, Finish finish, int variant)
{
    return plovis::sarik::renderPlate (
        w, h, scale, finish, variant, { 0.3f * (float) w, 6.4f }, plovis::sarik::plateCut (w));
}

// A panel that paints its plate over its whole area, as the product's panels do.
struct PlatePanel : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        // With an inset of 0 the plate has the panel's own size, so the cached width and height
        // can be checked against it.
        plovis::sarik::drawCachedPlate (cache, g, *this, getLocalBounds().reduced (inset), finish, variant);
    }

    PlateCache cache;
    Finish finish = Finish::purple;
    int variant = 11;
    int inset = 0;
};

// Stands in for the editor that holds the render scale of its cached layers.
struct ScaleHolder
    : juce::Component
    , plovis::RenderScaleCache
{
};

void paintAt (juce::Component& component, float scale)
{
    // The target is at least one pixel each way, so that an empty component still gets a valid
    // image. It is dropped afterwards; callers read the panel's cache instead.
    juce::Image target (juce::Image::ARGB,
                        juce::jmax (1, juce::roundToInt ((float) component.getWidth() * scale)),
                        juce::jmax (1, juce::roundToInt ((float) component.getHeight() * scale)),
                        true);
    juce::Graphics g (target);
    // The scale reaches the component only through this transform, so the plate code has to find
    // it in the graphics context.
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
}

TEST (PlateRandom, StartsFromTheVariantsSeedAndStepsTheCongruence)
{
    struct Case
    {
        int variant;
        std::uint32_t firstState;
    };
    // 1234567 - variant x 1640531535 (mod 2^32), then state x 1664525 + 1013904223.
    for (const auto& c : { Case { 0, 1234567u * 1664525u + 1013904223u },
                           Case { 11, (1234567u - 11u * 1640531535u) * 1664525u + 1013904223u },
                           Case { 37, (1234567u - 37u * 1640531535u) * 1664525u + 1013904223u } })
    {
        // For variant 0, 1234567 * 1664525 + 1013904223 wraps modulo 2^32 to 2987172410. Its upper
        // 24 bits are 11668642, and divided by 16777216 they give about 0.6955.
        auto random = plovis::sarik::PlateRandom::forVariant (c.variant);
        const auto r = random.next();
        EXPECT_EQ (random.getState(), c.firstState) << c.variant;
        // A float holds 24 bits exactly, so even the largest value, 16777215 / 16777216, does not
        // round up to 1.
        EXPECT_FLOAT_EQ (r, (float) (c.firstState >> 8) / 16777216.0f) << c.variant;
        EXPECT_GE (r, 0.0f);
        EXPECT_LT (r, 1.0f);
    }
}

TEST (GlassPlate, SameInputsGiveTheSameBytesAndVariantsDiffer)
{
    const auto first = plate (200, 90, 2.0f, Finish::purple, 11);
    EXPECT_EQ (first.getWidth(), (200 + 2 * margin) * 2);
    EXPECT_EQ (first.getHeight(), (90 + 2 * margin) * 2);
    EXPECT_TRUE (sameBytes (first, plate (200, 90, 2.0f, Finish::purple, 11)));
    EXPECT_FALSE (sameBytes (first, plate (200, 90, 2.0f, Finish::purple, 37)));
    EXPECT_FALSE (sameBytes (first, plate (200, 90, 2.0f, Finish::black, 11)));
}

// The stripe runs across the field's diagonal at 26 % of its length: the brightness on that
// line stands above the average of two lines well clear of it (linear shading cancels out).
float stripeBump (const juce::Image& image, float scale, int w, int h)
{
    // Pixels per base unit: a base unit is 0.8 logical units, so 1.6 pixels at scale 2. The field
    // is 3 base units smaller on each side than the plate; a plate of 300 gives 300 / 0.8 - 6 =
    // 369.
    const auto t = 0.8f * scale;
    const auto fw = (float) w / 0.8f - 6.0f;
    const auto fh = (float) h / 0.8f - 6.0f;
    const auto lengthSquared = fw * fw + fh * fh;

    const auto brightnessAt = [&] (float position)
    {
        double sum = 0.0;
        int count = 0;
        for (int py = 0; py < image.getHeight(); ++py)
            for (int px = 0; px < image.getWidth(); ++px)
            {
                // Turns a pixel into field coordinates by taking off the 40 units of margin and
                // the 3 units of the field's inset.
                const auto bx = (float) px / t - 40.0f - 3.0f;
                const auto by = (float) py / t - 40.0f - 3.0f;
                // Leaves out a band of 20 units along the sides, so that whatever is drawn at the
                // edges does not enter the average.
                if (bx < 20.0f || by < 20.0f || bx > fw - 20.0f || by > fh - 20.0f)
                    continue;
                // Projects the point onto the diagonal: 0 at the top left corner of the field, 1
                // at the bottom right. On a field of 369 by 369, position 0.26 is the line where
                // bx + by is about 192.
                const auto along = (bx * fw + by * fh) / lengthSquared;
                if (std::abs (along - position) < 0.004f)
                {
                    sum += image.getPixelAt (px, py).getBrightness();
                    ++count;
                }
            }
        return count > 0 ? (float) (sum / count) : 0.0f;
    };

    // 0.26 lies midway between 0.18 and 0.34. A steady ramp of 0.50 and 0.58 at the outer lines
    // has 0.54 in the middle, which leaves a bump of 0.
    return brightnessAt (0.26f) - 0.5f * (brightnessAt (0.18f) + brightnessAt (0.34f));
}

TEST (GlassPlate, OnlyTheBlackFinishHasTheDiagonalStripe)
{
    constexpr int w = 300, h = 300;
    const auto black = stripeBump (plate (w, h, 2.0f, Finish::black, 11), 2.0f, w, h);
    const auto purple = stripeBump (plate (w, h, 2.0f, Finish::purple, 11), 2.0f, w, h);
    // The purple plate serves as the baseline, so shading common to both finishes drops out of the
    // comparison.
    EXPECT_GT (black - purple, 0.01f) << black << " " << purple;
}

// The first fully opaque pixel one base unit below the plate's top edge lies one unit inside
// the cut.
float cutMeasured (int width)
{
    PlatePanel panel;
    panel.setSize (width, 100);
    paintAt (panel, 2.0f);
    const auto& image = panel.cache.image;
    const auto t = 0.8f * 2.0f;
    // The cached image includes the margin of 40 base units, so one unit below the top edge is
    // pixel row 41 * 1.6, rounded to 66.
    const auto row = juce::roundToInt ((40.0f + 1.0f) * t);
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt (x, row).getAlpha() == 255)
            return (float) x / t - 40.0f + 1.0f;
    return -1.0f;
}

TEST (PlateCache, NarrowPlatesGetTheSmallerCut)
{
    EXPECT_EQ (plovis::sarik::plateCut (119), 12.0f);
    EXPECT_EQ (plovis::sarik::plateCut (120), 18.0f);
    EXPECT_NEAR (cutMeasured (119), 12.0f, 1.0f);
    EXPECT_NEAR (cutMeasured (120), 18.0f, 1.0f);
}

TEST (PlateCache, RendersAgainOnlyWhenSizeScaleFinishOrVariantChanged)
{
    PlatePanel panel;
    panel.setSize (150, 80);
    paintAt (panel, 2.0f);
    ASSERT_TRUE (panel.cache.image.isValid());
    EXPECT_EQ (panel.cache.scale, 2.0f);
    EXPECT_EQ (panel.cache.width, 150);
    EXPECT_EQ (panel.cache.height, 80);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        float scale;
        bool renders;
        float renderedScale;
    };
    // The steps build on each other, so their order matters. A move of 0.005 keeps both the image
    // and the recorded 2.0, and 2.02 is then measured from 2.0. Rendering scales are held between
    // 2 and 4: 5 becomes 4, and 4.5 also becomes 4, which changes nothing.
    const std::vector<Step> steps {
        { "nothing changed", [] {}, 2.0f, false, 2.0f },
        { "scale moved by 0.005", [] {}, 2.005f, false, 2.0f },
        { "scale moved by 0.02", [] {}, 2.02f, true, 2.02f },
        { "scale 1 renders at 2", [] {}, 1.0f, true, 2.0f },
        { "scale 5 renders at 4", [] {}, 5.0f, true, 4.0f },
        { "scale 4.5 stays at 4", [] {}, 4.5f, false, 4.0f },
        { "finish", [&] { panel.finish = Finish::black; }, 4.0f, true, 4.0f },
        { "variant", [&] { panel.variant = 37; }, 4.0f, true, 4.0f },
        { "width", [&] { panel.setSize (151, 80); }, 4.0f, true, 4.0f },
        { "height", [&] { panel.setSize (151, 81); }, 4.0f, true, 4.0f },
    };

    for (const auto& step : steps)
    {
        // Copying an Image shares its pixels, and comparing two asks whether they are the same
        // shared image. Holding the old one makes any replacement show as a difference.
        const auto before = panel.cache.image;
        step.change();
        paintAt (panel, step.scale);
        EXPECT_EQ (panel.cache.image != before, step.renders) << step.what;
        EXPECT_EQ (panel.cache.scale, step.renderedScale) << step.what;
    }
}

TEST (PlateCache, PanelsShareAPlateOnlyAtTheScaleItWasMadeAt)
{
    // An earlier test may have left a plate of this size in the shared cache, so the test starts
    // from an empty one.
    plovis::SharedImageCache::getInstance()->clear();
    PlatePanel first, nudged, again;
    for (auto* panel : { &first, &nudged, &again })
        panel->setSize (150, 80);

    paintAt (first, 2.0f);
    paintAt (nudged, 2.00002f); // the same to four decimals
    paintAt (again, 2.0f);
    EXPECT_EQ (nudged.cache.scale, 2.00002f);
    EXPECT_NE (nudged.cache.image, first.cache.image) << "it would be drawn as if made at its own scale";
    EXPECT_EQ (again.cache.image, first.cache.image);
}

TEST (PlateCache, TheScaleStaysFrozenWhileTheEditorIsBeingResized)
{
    ScaleHolder editor;
    PlatePanel panel;
    editor.setSize (200, 100);
    panel.setSize (150, 80);
    // The panel has to be a child of the editor, since it finds the held scale through its
    // parents; paintAt paints the panel directly.
    editor.addAndMakeVisible (panel);

    paintAt (panel, 2.0f);
    EXPECT_EQ (editor.cachedRenderScale, 2.0f);
    const auto settled = panel.cache.image;

    // During the resize both new scales must be ignored. Once the flag is cleared, the next paint
    // renders at 3 and stores that scale in the editor.
    editor.liveResize = true;
    paintAt (panel, 3.0f);
    paintAt (panel, 3.5f);
    EXPECT_EQ (panel.cache.image, settled);
    EXPECT_EQ (panel.cache.scale, 2.0f);

    editor.liveResize = false;
    paintAt (panel, 3.0f);
    EXPECT_NE (panel.cache.image, settled);
    EXPECT_EQ (panel.cache.scale, 3.0f);
    EXPECT_EQ (editor.cachedRenderScale, 3.0f);
}

TEST (GlassPlate, EmptyAndNegativeSizesStillGiveAnImage)
{
    for (const auto size : { 0, 2, -5 })
    {
        const auto image = plate (size, size, 2.0f, Finish::purple, 0);
        EXPECT_TRUE (image.isValid()) << size;
        // The margin is added before scaling, so a size of -5 asks for (2 * margin - 5) * 2
        // pixels, held to at least 1.
        EXPECT_EQ (image.getWidth(), juce::jmax (1, (size + 2 * margin) * 2)) << size;
    }
}

TEST (PlateCache, ControlPlateAndStripLookAsReviewed)
{
    struct Case
    {
        const char* name;
        int w, h;
        Finish finish;
        int variant;
    };
    for (const auto& c : { Case { "plate-control-purple", 340, 110, Finish::purple, 11 },
                           Case { "plate-strip-black", 76, 220, Finish::black, 37 } })
    {
        for (const auto scale : { 1.0f, 2.0f })
        {
            // Room round the plate for its shadows, which the panel draws too.
            PlatePanel panel;
            panel.finish = c.finish;
            panel.variant = c.variant;
            panel.inset = margin;
            panel.setSize (c.w + 2 * margin, c.h + 2 * margin);
            const auto name = juce::String (c.name) + "-" + juce::String ((int) scale) + "x";
            EXPECT_TRUE (
                plovis::test::matchesReference (name, plovis::test::renderComponent (name, panel, scale)));
        }
    }
}
} // namespace
