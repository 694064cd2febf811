// Cost of one paint of an opaque cached layer, the screen's background at the base size rendered
// at scale 2, on a device at 1.3 where its last device row is only partly covered: through its
// device copy (opaque whole pixels, and the partial edge apart with its coverage), through one
// copy with an alpha channel throughout (the other way to keep that edge right), and drawn
// through the scale at every paint. Into an ARGB image, as X11 windows with 32-bit pixels are
// painted, and into an RGB one.
//
//   cmake --build <build dir> --target plovis_ui_bench && taskset -c 2 <build dir>/bench/plovis_ui_bench
//   --benchmark_filter=OpaqueLayer

#include "plovis/ui/DeviceCopy.h"
#include "plovis/ui/DrawingHelpers.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int layerWidth = 820, layerHeight = 476;
constexpr float layerScale = 2.0f, deviceScale = 1.3f;

juce::Image makeLayer()
{
    juce::Image image (juce::Image::RGB,
                       juce::roundToInt (layerWidth * layerScale),
                       juce::roundToInt (layerHeight * layerScale),
                       false);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (
        juce::Colour (0xff050506), 0.0f, 0.0f, juce::Colour (0xff30303a), 600.0f, 900.0f, true));
    g.fillAll();
    return image;
}

enum class Way
{
    deviceCopy,
    alphaCopy,
    resampled
};

struct Layer final : juce::Component
{
    Way way = Way::deviceCopy;
    juce::Image image = makeLayer();
    juce::Image alphaCopy;
    plovis::DeviceCopy copy;

    Layer()
    {
        setBounds (0, 0, layerWidth, layerHeight);
        const auto ratio = deviceScale / layerScale;
        alphaCopy = juce::Image (juce::Image::ARGB,
                                 (int) std::ceil ((float) image.getWidth() * ratio),
                                 (int) std::ceil ((float) image.getHeight() * ratio),
                                 true);
        juce::Graphics g (alphaCopy);
        g.drawImageTransformed (image, juce::AffineTransform::scale (ratio), false);
    }

    void paint (juce::Graphics& g) override
    {
        switch (way)
        {
            case Way::deviceCopy:
                copy.drawSnapped (g, *this, image, "bench.layer", {}, layerScale);
                break;
            case Way::alphaCopy:
                g.drawImageTransformed (alphaCopy, juce::AffineTransform::scale (1.0f / deviceScale), false);
                break;
            case Way::resampled:
                plovis::drawImageSnapped (g, *this, image, {}, layerScale);
                break;
        }
    }
};

void paintOpaqueLayer (benchmark::State& state, Way way)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Layer layer;
    layer.way = way;
    juce::Image window (static_cast<juce::Image::PixelFormat> (state.range (0)),
                        juce::roundToInt (layerWidth * deviceScale),
                        juce::roundToInt (layerHeight * deviceScale),
                        true);
    juce::Graphics g (window);
    g.addTransform (juce::AffineTransform::scale (deviceScale));
    layer.paintEntireComponent (g, true); // the first paint makes the copy
    for (auto _ : state)
        layer.paintEntireComponent (g, true);
}

void OpaqueLayerThroughDeviceCopy (benchmark::State& state) { paintOpaqueLayer (state, Way::deviceCopy); }
void OpaqueLayerThroughAlphaCopy (benchmark::State& state) { paintOpaqueLayer (state, Way::alphaCopy); }
void OpaqueLayerResampled (benchmark::State& state) { paintOpaqueLayer (state, Way::resampled); }
} // namespace

BENCHMARK (OpaqueLayerThroughDeviceCopy)->Arg (juce::Image::ARGB)->Arg (juce::Image::RGB);
BENCHMARK (OpaqueLayerThroughAlphaCopy)->Arg (juce::Image::ARGB)->Arg (juce::Image::RGB);
BENCHMARK (OpaqueLayerResampled)->Arg (juce::Image::ARGB)->Arg (juce::Image::RGB);
