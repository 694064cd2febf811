#include "plovis/ui/DeviceCopy.h"
#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/SharedImageCache.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr float layerScale = 2.0f;

/** A layer with hard one-pixel detail, soft edges and text: resampling it at any offset but a
    whole device pixel shows. An opaque one has a background of its own, as a screen's has. */
juce::Image makeLayer (juce::Image::PixelFormat format = juce::Image::ARGB, int width = 60, int height = 44)
{
    juce::Image image (format, width, height, true);
    juce::Graphics g (image);
    if (format == juce::Image::RGB)
        g.fillAll (juce::Colour (0xff384858));
    g.setGradientFill (juce::ColourGradient (
        juce::Colours::orange, 0.0f, 0.0f, juce::Colours::blue.withAlpha (0.4f), 60.0f, 44.0f, false));
    g.fillEllipse (2.0f, 3.0f, 50.0f, 36.0f);
    g.setColour (juce::Colours::white);
    for (int x = 0; x < 60; x += 2)
        g.fillRect (x, 0, 1, 6);
    g.setFont (14.0f);
    g.drawText ("-24", 4, 18, 50, 20, juce::Justification::centredLeft);
    return image;
}

void paintDetail (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (
        juce::Colours::red, 4.0f, 4.0f, juce::Colours::transparentBlack, 30.0f, 20.0f, true));
    g.fillRoundedRectangle (3.3f, 2.6f, 26.0f, 17.0f, 4.0f);
    g.setColour (juce::Colours::white);
    for (int x = 4; x < 30; x += 2)
        g.fillRect ((float) x, 21.0f, 1.0f, 3.0f);
    g.setFont (11.0f);
    g.drawText ("Peak", juce::Rectangle<float> (2.0f, 6.0f, 30.0f, 12.0f), juce::Justification::centred);
}

/** Draws the same picture directly or through a device copy. */
struct LayerWidget final : juce::Component
{
    enum class Mode
    {
        snappedDirect,
        snappedCopy,
        paintedDirect,
        paintedCopy
    };

    Mode mode = Mode::snappedDirect;
    juce::Image layer = makeLayer();
    juce::String key = "layer";
    juce::Point<float> topLeft { 1.3f, 2.6f };
    float opacity = 1.0f;
    plovis::DeviceCopy copy;

    void paint (juce::Graphics& g) override
    {
        g.setOpacity (opacity);
        switch (mode)
        {
            case Mode::snappedDirect:
                plovis::drawImageSnapped (g, *this, layer, topLeft, layerScale);
                break;
            case Mode::snappedCopy:
                copy.drawSnapped (g, *this, layer, key, topLeft, layerScale);
                break;
            case Mode::paintedDirect:
                paintDetail (g);
                break;
            case Mode::paintedCopy:
                copy.drawPainted (g, *this, { 2, 2, 30, 23 }, key, paintDetail);
                break;
        }
    }
};

/** An opaque background, as a window has. */
struct Backdrop final : juce::Component
{
    juce::Colour colour { 0xff202028 };
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
};

/** A window holding a scaled content, as the editor's zoom sets it, with the widget inside. */
struct Window
{
    Backdrop window;
    juce::Component content;
    LayerWidget widget;

    explicit Window (float interfaceScale)
    {
        window.setBounds (0, 0, 90, 80);
        content.setBounds (0, 0, 70, 60);
        content.setTransform (juce::AffineTransform::scale (interfaceScale));
        widget.setBounds (3, 5, 40, 40);
        window.addAndMakeVisible (content);
        content.addAndMakeVisible (widget);
    }

    juce::Image render (LayerWidget::Mode mode, float displayScale)
    {
        widget.mode = mode;
        return plovis::test::renderComponent ("device-copy", window, displayScale);
    }
};

int differingPixels (const juce::Image& a, const juce::Image& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += plovis::test::near (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance) ? 0 : 1;
    return count;
}

struct ScaleCase
{
    float interfaceScale;
    float displayScale;
};
constexpr ScaleCase scaleCases[] = { { 1.0f, 1.0f }, { 1.0f, 1.5f },  { 1.25f, 1.0f },
                                     { 1.5f, 1.0f }, { 1.25f, 1.2f }, { 1.0f, 2.0f } };
} // namespace

TEST (DeviceCopy, ShowsTheSamePixelsAsDrawingEveryPaintAtEveryScale)
{
    using Mode = LayerWidget::Mode;
    const std::pair<Mode, Mode> pairs[] = { { Mode::snappedDirect, Mode::snappedCopy },
                                            { Mode::paintedDirect, Mode::paintedCopy } };
    // At 1.5 the widget's origin lies on half a device pixel: a layer at (0, 0) is a rounding tie.
    const juce::Point<float> topLefts[] = { { 1.3f, 2.6f }, { 0.0f, 0.0f } };
    for (const auto& c : scaleCases)
        for (const auto& [direct, copied] : pairs)
            for (const auto topLeft : topLefts)
            {
                SCOPED_TRACE (juce::String (c.interfaceScale) + " x " + juce::String (c.displayScale)
                              + " mode " + juce::String ((int) direct) + " at " + topLeft.toString());
                plovis::SharedImageCache::getInstance()->clear();
                Window w (c.interfaceScale);
                w.widget.topLeft = topLeft;
                const auto expected = w.render (direct, c.displayScale);
                const auto first = w.render (copied, c.displayScale);
                const auto second = w.render (copied, c.displayScale);

                EXPECT_EQ (differingPixels (expected, first, 2), 0);
                EXPECT_EQ (differingPixels (first, second, 0), 0);
                EXPECT_EQ (w.widget.copy.getRenders(), 1);
            }
}

// An opaque layer's last device column and row are only partly covered where its device size is
// not whole: that part shows the resampled edge over what lies beneath, never over black.
TEST (DeviceCopy, OpaqueLayersShowTheSamePixelsAsDrawingEveryPaint)
{
    struct Case
    {
        float interfaceScale, displayScale;
        int width, height;
    };
    constexpr Case cases[] = { { 1.25f, 1.0f, 60, 44 }, { 1.0f, 1.75f, 60, 44 }, { 1.5f, 1.5f, 60, 44 },
                               { 1.0f, 1.5f, 61, 45 },  { 1.5f, 1.0f, 60, 44 },  { 1.0f, 2.0f, 61, 44 } };
    using Mode = LayerWidget::Mode;
    for (const auto& c : cases)
        for (const auto topLeft : { juce::Point<float> (1.3f, 2.6f), juce::Point<float>() })
        {
            SCOPED_TRACE (juce::String (c.interfaceScale) + " x " + juce::String (c.displayScale) + ", "
                          + juce::String (c.width) + " x " + juce::String (c.height) + " at "
                          + topLeft.toString());
            plovis::SharedImageCache::getInstance()->clear();
            Window w (c.interfaceScale);
            w.window.colour = juce::Colour (0xffe0d8c0);
            w.widget.layer = makeLayer (juce::Image::RGB, c.width, c.height);
            w.widget.topLeft = topLeft;
            const auto expected = w.render (Mode::snappedDirect, c.displayScale);
            const auto first = w.render (Mode::snappedCopy, c.displayScale);
            const auto second = w.render (Mode::snappedCopy, c.displayScale);

            EXPECT_EQ (differingPixels (expected, first, 2), 0);
            EXPECT_EQ (differingPixels (first, second, 0), 0);
            EXPECT_EQ (w.widget.copy.getRenders(), 1);
        }
}

// A widget fading an image in draws it at the context's opacity, copied or not, opaque or not.
TEST (DeviceCopy, DrawsAtTheOpacityOfTheContextAsJuceDoes)
{
    using Mode = LayerWidget::Mode;
    for (const auto& c : scaleCases)
        for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        {
            SCOPED_TRACE (juce::String (c.interfaceScale) + " x " + juce::String (c.displayScale)
                          + (format == juce::Image::RGB ? ", opaque" : ", with alpha"));
            plovis::SharedImageCache::getInstance()->clear();
            Window w (c.interfaceScale);
            w.widget.layer = makeLayer (format);
            w.widget.opacity = 0.45f;
            const auto expected = w.render (Mode::snappedDirect, c.displayScale);
            const auto copied = w.render (Mode::snappedCopy, c.displayScale);

            EXPECT_EQ (differingPixels (expected, copied, 2), 0);
        }
}

TEST (DeviceCopy, IsMadeAgainOnlyForANewKeyScaleOrSubPixelPosition)
{
    plovis::SharedImageCache::getInstance()->clear();
    Window w (1.25f);
    using Mode = LayerWidget::Mode;
    const auto renders = [&] { return w.widget.copy.getRenders(); };

    w.render (Mode::paintedCopy, 1.0f);
    w.widget.setTopLeftPosition (7, 5); // 4 px further: 5 device pixels, the same fraction
    w.render (Mode::paintedCopy, 1.0f);
    EXPECT_EQ (renders(), 1);

    w.widget.setTopLeftPosition (8, 5); // a quarter of a device pixel off
    w.render (Mode::paintedCopy, 1.0f);
    EXPECT_EQ (renders(), 2);

    w.render (Mode::paintedCopy, 1.5f);
    EXPECT_EQ (renders(), 3);

    w.widget.key = "other";
    w.render (Mode::paintedCopy, 1.5f);
    EXPECT_EQ (renders(), 4);

    // A second widget showing the same thing finds the first one's copy.
    Window again (1.25f);
    again.widget.key = "other";
    again.widget.setTopLeftPosition (8, 5);
    again.render (Mode::paintedCopy, 1.5f);
    EXPECT_EQ (again.widget.copy.getRenders(), 0);

    // Snapped layers land on whole device pixels wherever they are: one copy serves every position.
    w.render (Mode::snappedCopy, 1.0f);
    w.widget.topLeft = { 9.7f, 0.2f };
    w.render (Mode::snappedCopy, 1.0f);
    EXPECT_EQ (renders(), 5);
}

TEST (SharedImageCache, FindsWhatItMadeAndDropsTheLeastRecentlyUsedPastItsBudget)
{
    constexpr size_t imageBytes = 10 * 10 * 4;
    plovis::SharedImageCache cache (3 * imageBytes);
    int made = 0;
    const auto get = [&] (const char* key, int size = 10)
    {
        return cache.get (key,
                          [&]
                          {
                              ++made;
                              return juce::Image (juce::Image::ARGB, size, size, true);
                          });
    };

    EXPECT_EQ (get ("a"), get ("a"));
    get ("b");
    get ("c");
    get ("a"); // a is now the most recently used
    EXPECT_EQ (made, 3);

    get ("d"); // over the budget: b goes
    EXPECT_EQ (cache.size(), 3);
    EXPECT_EQ (cache.getBytes(), 3 * imageBytes);
    get ("a");
    get ("c");
    EXPECT_EQ (made, 4);
    get ("b");
    EXPECT_EQ (made, 5);
    EXPECT_EQ (cache.getRenders(), 5);
}

TEST (SharedImageCache, NeverDropsAnImageStillInUse)
{
    constexpr size_t imageBytes = 10 * 10 * 4;
    plovis::SharedImageCache cache (2 * imageBytes);
    const auto make = [] { return juce::Image (juce::Image::ARGB, 10, 10, true); };

    const auto held = cache.get ("held", make); // an open editor's plate
    for (const auto* label : { "label 1", "label 2", "label 3", "label 4" })
        cache.get (label, make);
    EXPECT_EQ (cache.get ("held", [] { return juce::Image(); }), held);

    // Alone over the budget, a new image is kept while its user holds it.
    const auto huge = cache.get ("huge", [] { return juce::Image (juce::Image::ARGB, 40, 40, true); });
    EXPECT_EQ (cache.size(), 2);
    EXPECT_EQ (cache.get ("huge", [] { return juce::Image(); }), huge);
}

TEST (SharedImageCache, CountsTheBytesTheRowsTakeAndDropsWhatOnlyItHolds)
{
    // JUCE's software images take 4 bytes a pixel with alpha, 3 without, 1 for one channel, and
    // pad each row to 4 bytes.
    struct Case
    {
        juce::Image::PixelFormat format;
        int width;
        size_t rowBytes;
    };
    constexpr Case cases[] = { { juce::Image::ARGB, 10, 40 },
                               { juce::Image::RGB, 10, 32 },
                               { juce::Image::SingleChannel, 10, 12 } };
    plovis::SharedImageCache cache;
    size_t expected = 0;
    for (const auto& c : cases)
    {
        cache.get (juce::String ((int) c.format), [&] { return juce::Image (c.format, c.width, 5, true); });
        expected += 5 * c.rowBytes;
    }
    EXPECT_EQ (cache.getBytes(), expected);

    const auto shown = cache.get ("shown", [] { return juce::Image (juce::Image::RGB, 10, 5, true); });
    cache.dropUnused();
    EXPECT_EQ (cache.size(), 1);
    EXPECT_EQ (cache.getBytes(), 5u * 32u);
    EXPECT_EQ (cache.get ("shown", [] { return juce::Image(); }), shown);
}
