#include "plovis/ui/FunctionOfXRenderer.h"
#include "plovis/ui/SoftwareTarget.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

// The renderer against JUCE's own path fill, drawn into the same pictures: the same functions
// filled and stroked, whole and through clips of many small rectangles, at fractional scales.
namespace
{
using plovis::FunctionOfXRenderer;

constexpr int areaWidth = 240, areaHeight = 120;

/** A function of x, sampled at the analyser's two pixels a point or the curve's one. */
struct Function
{
    const char* name;
    float step;
    std::function<float (float x)> y;
};

const std::vector<Function>& functions()
{
    static const std::vector<Function> all {
        { "smooth", 2.0f, [] (float x) { return 60.0f + 35.0f * std::sin (x * 0.045f); } },
        { "flat", 1.0f, [] (float) { return 40.25f; } },
        { "steep", 2.0f, [] (float x) { return std::fmod (x, 40.0f) < 20.0f ? 20.0f : 100.0f; } },
        { "jagged",
          2.0f,
          [] (float x)
          {
              std::mt19937 random ((unsigned) (x * 7.0f) + 1u);
              return 30.0f + (float) (random() % 60u) + 0.37f * x * 0.1f;
          } },
        { "clipped", 2.0f, [] (float x) { return -40.0f + 1.8f * x; } },
        // Resonances as the reduction curve shows them: dips narrower than its line is wide, whose
        // sides' strokes lie over each other.
        { "spiky",
          1.0f,
          [] (float x) {
              return 20.0f + 60.0f * std::max (0.0f, 1.0f - std::abs (std::fmod (x, 37.0f) - 18.3f) / 1.6f);
          } },
    };
    return all;
}

/** The open path through the function's points, and the area between it and a baseline. */
juce::Path openPath (const Function& f)
{
    juce::Path path;
    path.startNewSubPath (0.0f, f.y (0.0f));
    for (auto x = f.step * 0.5f; x <= (float) areaWidth; x += f.step)
        path.lineTo (x, f.y (x));
    return path;
}

juce::Path areaTo (const Function& f, float baseline)
{
    auto path = openPath (f);
    path.lineTo ((float) areaWidth, baseline);
    path.lineTo (0.0f, baseline);
    path.closeSubPath();
    return path;
}

/** One way of drawing: a fill or a stroke, in a solid colour or a gradient, and how far from
    JUCE's picture of it the renderer's may be: the largest difference of a channel, and the share
    of the picture's pixels more than a few levels off. JUCE takes an edge's x once a step down a
    scanline where the renderer takes the exact area, so a pixel an edge crosses is a few levels
    apart; along a bright line the pixels are a tenth of their coverage apart at most, and a few
    in a hundred of them more than a few levels. */
struct Drawing
{
    const char* name;
    int largest;
    double shareOverFewLevels;
    std::function<void (FunctionOfXRenderer&, juce::Graphics&, const Function&)> draw;
};

const juce::ColourGradient
    verticalGradient (juce::Colour (0x4d19c3ff), 0.0f, 30.0f, juce::Colour (0x05ff4fa3), 0.0f, 120.0f, false);
const juce::ColourGradient horizontalGradient (juce::Colour (0xe619c3ff),
                                               0.0f,
                                               0.0f,
                                               juce::Colour (0xe6ff4fa3),
                                               240.0f,
                                               0.0f,
                                               false);

const std::vector<Drawing>& drawings()
{
    static const std::vector<Drawing> all {
        { "area below, gradient",
          8,
          0.0002,
          [] (auto& r, auto& g, const auto& f)
          { r.fillPath (g, areaTo (f, areaHeight + 2.0f), verticalGradient); } },
        { "area above, solid",
          8,
          0.0002,
          [] (auto& r, auto& g, const auto& f)
          { r.fillPath (g, areaTo (f, 12.0f), juce::FillType (juce::Colour (0x38f0f0f4))); } },
        { "mitred line, gradient",
          22,
          0.011,
          [] (auto& r, auto& g, const auto& f)
          { r.strokePath (g, openPath (f), juce::PathStrokeType (1.4f), horizontalGradient); } },
        { "thin line, solid",
          5,
          0.0002,
          [] (auto& r, auto& g, const auto& f)
          {
              r.strokePath (
                  g, openPath (f), juce::PathStrokeType (1.0f), juce::FillType (juce::Colour (0x29ffffff)));
          } },
        { "rounded glow and line",
          24,
          0.011,
          [] (auto& r, auto& g, const auto& f)
          {
              r.strokePath (
                  g,
                  openPath (f),
                  juce::PathStrokeType (3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::FillType (juce::Colour (0x29f4f4f7)));
              r.strokePath (
                  g,
                  openPath (f),
                  juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::FillType (juce::Colour (0xfff4f4f7)));
          } },
    };
    return all;
}

/** A background with detail, so that any pixel drawn wrongly over it shows. */
void paintBackground (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (juce::Colour (0xff101014));
    g.fillRect (area);
    g.setColour (juce::Colour (0xff2a2a33));
    for (auto x = 0; x < area.getWidth(); x += 7)
        g.fillRect (x, 0, 1, area.getHeight());
}

/** Narrow spans of columns, as a repaint of what moved asks for, and rectangles across them. */
juce::RectangleList<int> fragmentedClip (juce::Rectangle<int> device)
{
    juce::RectangleList<int> clip;
    std::mt19937 random (7);
    for (auto x = device.getX(); x < device.getRight(); x += 9 + (int) (random() % 14u))
        clip.add ({ x,
                    (int) (random() % (unsigned) device.getHeight()),
                    4 + (int) (random() % 9u),
                    6 + (int) (random() % 40u) });
    clip.add ({ 0, device.getHeight() / 3, device.getWidth() / 2, 7 });
    return clip;
}

struct Difference
{
    int largest = 0, over = 0;
};

Difference compare (const juce::Image& a, const juce::Image& b, int threshold)
{
    Difference d;
    for (auto y = 0; y < a.getHeight(); ++y)
        for (auto x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto channel = std::max ({ std::abs (p.getRed() - q.getRed()),
                                             std::abs (p.getGreen() - q.getGreen()),
                                             std::abs (p.getBlue() - q.getBlue()),
                                             std::abs (p.getAlpha() - q.getAlpha()) });
            d.largest = std::max (d.largest, channel);
            d.over += channel > threshold ? 1 : 0;
        }
    return d;
}

/** The same drawing by the renderer and by JUCE, in pictures of the scaled area. */
std::pair<juce::Image, juce::Image> drawBoth (const Drawing& drawing,
                                              const Function& f,
                                              float scale,
                                              bool fragmented,
                                              juce::Image::PixelFormat format = juce::Image::ARGB)
{
    const juce::Rectangle<int> device (
        0, 0, juce::roundToInt ((float) areaWidth * scale), juce::roundToInt ((float) areaHeight * scale));
    const auto draw = [&] (bool byRenderer)
    {
        juce::Image image (format, device.getWidth(), device.getHeight(), true);
        juce::Graphics g (image);
        paintBackground (g, device);
        if (fragmented)
            g.reduceClipRegion (fragmentedClip (device));
        g.addTransform (juce::AffineTransform::scale (scale));
        plovis::SoftwareTarget::setEnabled (byRenderer);
        FunctionOfXRenderer renderer;
        drawing.draw (renderer, g, f);
        plovis::SoftwareTarget::setEnabled (true);
        return image;
    };
    return { draw (true), draw (false) };
}

/** The drawing's exact coverage, near enough: JUCE's picture of it sixteen times as fine each
    way, each pixel the mean of its sixteen by sixteen. JUCE's own error, a few levels at a pixel,
    is a sixteenth of that there. */
juce::Image exactPicture (const Drawing& drawing, const Function& f, float scale)
{
    constexpr int fine = 16;
    const auto width = juce::roundToInt ((float) areaWidth * scale),
               height = juce::roundToInt ((float) areaHeight * scale);
    juce::Image finer (juce::Image::ARGB, width * fine, height * fine, true);
    {
        juce::Graphics g (finer);
        g.addTransform (juce::AffineTransform::scale ((float) fine));
        paintBackground (g, { 0, 0, width, height });
        g.addTransform (juce::AffineTransform::scale (scale));
        plovis::SoftwareTarget::setEnabled (false);
        FunctionOfXRenderer renderer;
        drawing.draw (renderer, g, f);
        plovis::SoftwareTarget::setEnabled (true);
    }

    juce::Image exact (juce::Image::ARGB, width, height, true);
    const juce::Image::BitmapData from (finer, juce::Image::BitmapData::readOnly);
    for (auto y = 0; y < height; ++y)
        for (auto x = 0; x < width; ++x)
        {
            int sums[4] {};
            for (auto j = 0; j < fine; ++j)
                for (auto i = 0; i < fine; ++i)
                {
                    const auto p = from.getPixelColour (x * fine + i, y * fine + j);
                    sums[0] += p.getRed();
                    sums[1] += p.getGreen();
                    sums[2] += p.getBlue();
                    sums[3] += p.getAlpha();
                }
            const auto mean = [&] (int c)
            { return (juce::uint8) ((sums[c] + fine * fine / 2) / (fine * fine)); };
            exact.setPixelAt (x, y, juce::Colour (mean (0), mean (1), mean (2), mean (3)));
        }
    return exact;
}

constexpr float scales[] { 1.0f, 1.25f, 1.5f, 2.0f };
constexpr int fewLevels = 4;
constexpr int exactLevels = 3;
} // namespace

TEST (FunctionOfXRenderer, DrawsWhatJuceDrawsToWithinAnEdgesLevels)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    for (const auto& drawing : drawings())
        for (const auto& f : functions())
            for (const auto scale : scales)
                for (const auto fragmented : { false, true })
                {
                    const auto [ours, juces] = drawBoth (drawing, f, scale, fragmented);
                    const auto d = compare (ours, juces, fewLevels);
                    const auto share = d.over / (double) (ours.getWidth() * ours.getHeight());
                    SCOPED_TRACE (juce::String (drawing.name) + ", " + f.name + " at " + juce::String (scale)
                                  + (fragmented ? ", through a fragmented clip" : ", whole") + ": largest "
                                  + juce::String (d.largest) + ", " + juce::String (d.over) + " pixels over "
                                  + juce::String (fewLevels));
                    EXPECT_LE (d.largest, drawing.largest);
                    EXPECT_LE (share, drawing.shareOverFewLevels);
                }
}

// A processor without AVX2 blends four pixels at a time where this one blends eight.
TEST (FunctionOfXRenderer, BlendsTheSamePixelsEightOrFourAtATime)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    for (const auto& drawing : drawings())
        for (const auto& f : functions())
            for (const auto scale : { 1.0f, 1.5f })
                for (const auto fragmented : { false, true })
                {
                    const auto byEight = drawBoth (drawing, f, scale, fragmented).first;
                    FunctionOfXRenderer::setEightPixelBlendsEnabled (false);
                    const auto byFour = drawBoth (drawing, f, scale, fragmented).first;
                    FunctionOfXRenderer::setEightPixelBlendsEnabled (true);
                    SCOPED_TRACE (juce::String (drawing.name) + ", " + f.name + " at " + juce::String (scale)
                                  + (fragmented ? ", through a fragmented clip" : ", whole"));
                    EXPECT_EQ (compare (byEight, byFour, 0).largest, 0);
                }
}

// What the allowances above leave to JUCE: the renderer is the exact coverage to within the
// rounding of its levels, where JUCE's sampling is a tenth of a pixel off along a bright line.
TEST (FunctionOfXRenderer, CoversEachPixelByTheAreaOfItInsideThePath)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    for (const auto& drawing : drawings())
        for (const auto& f : functions())
            for (const auto scale : { 1.0f, 1.25f })
            {
                const auto ours = drawBoth (drawing, f, scale, false).first;
                const auto d = compare (ours, exactPicture (drawing, f, scale), fewLevels);
                SCOPED_TRACE (juce::String (drawing.name) + ", " + f.name + " at " + juce::String (scale)
                              + ": largest " + juce::String (d.largest));
                EXPECT_LE (d.largest, exactLevels);
            }
}
