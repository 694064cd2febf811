// Cost of one frame of the reduction screen with signal, as a window repaints it: the areas the
// analyser's traces and the reduction curve asked for are cleared and painted again (the screen's
// layers beneath, the traces, the curve and what lies over it), at 100 % and 150 %, the old
// drawing against the new:
//
// - old: JUCE's own path fills and image blits, over one rectangle around all that moved in the
//   analyser and one around all that moved of the curve, as the screen asked before;
// - new: the function-of-x renderer and blits through the clip's rectangles, over the spans that
//   moved.
//
// The counters give the pixels and rectangles repainted per frame. The window's blit of the
// region to the screen is not counted; bench/run-editor-cost measures the editor whole.
//
//   cmake --build <build dir> --target plovis_ui_bench && taskset -c 2 <build dir>/bench/plovis_ui_bench
//   --benchmark_filter=ScreenFrame

#include "EditorWithSignal.h"
#include "plovis/ui/SoftwareTarget.h"

#include <benchmark/benchmark.h>

namespace
{
using plovis::bench::EditorWithSignal;

enum Drawing
{
    oldDrawing = 0,
    newDrawing = 1
};

/** The device pixels of the areas a refresh asked for, each as asked or all within one rectangle. */
juce::RectangleList<int> repaintRegion (const std::vector<juce::Rectangle<int>>& areas,
                                        juce::Point<int> offset,
                                        float scale,
                                        bool asOne)
{
    juce::RectangleList<int> region;
    for (const auto& area : areas)
        region.add ((area + offset)
                        .toFloat()
                        .transformedBy (juce::AffineTransform::scale (scale))
                        .getSmallestIntegerContainer());
    if (asOne && ! region.isEmpty())
        return juce::RectangleList<int> (region.getBounds());
    return region;
}

/** One frame as the window repaints it: its image cleared under the region, then painted within
    it. Apart, so that an instruction counter can be pointed at it. */
__attribute__ ((noinline)) void paintFrame (juce::Image& image,
                                            juce::Component& screen,
                                            const juce::RectangleList<int>& region,
                                            float scale)
{
    for (const auto& r : region)
        image.clear (r);
    juce::Graphics g (image);
    g.reduceClipRegion (region);
    g.addTransform (juce::AffineTransform::scale (scale));
    screen.paintEntireComponent (g, false);
}

void ScreenFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto scale = static_cast<float> (state.range (0)) / 100.0f;
    const auto drawing = static_cast<Drawing> (state.range (1));

    EditorWithSignal editor;
    auto& screen = editor.getEditor().getScreen();
    auto& analyzer = screen.getAnalyzer();
    juce::Image image (juce::Image::ARGB,
                       juce::roundToInt (static_cast<float> (screen.getWidth()) * scale),
                       juce::roundToInt (static_cast<float> (screen.getHeight()) * scale),
                       true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        screen.paintEntireComponent (g, false);
    }

    plovis::SoftwareTarget::setEnabled (drawing == newDrawing);
    double pixels = 0.0, rectangles = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        editor.nextFrame();
        auto region =
            repaintRegion (analyzer.getMovedAreas(), analyzer.getPosition(), scale, drawing == oldDrawing);
        region.add (repaintRegion (screen.getCurveMovedAreas(), {}, scale, drawing == oldDrawing));
        for (const auto& r : region)
            pixels += (double) r.getWidth() * (double) r.getHeight();
        rectangles += (double) region.getNumRectangles();
        state.ResumeTiming();

        paintFrame (image, screen, region, scale);
    }
    plovis::SoftwareTarget::setEnabled (true);

    const auto frames = static_cast<double> (state.iterations());
    state.counters["pixels"] = pixels / frames;
    state.counters["rectangles"] = rectangles / frames;
}
} // namespace

/** PLOVIS_BENCH_FRAMES=N paints the same N frames in every run, for counting instructions. */
void frames (benchmark::internal::Benchmark* b)
{
    if (const auto* n = std::getenv ("PLOVIS_BENCH_FRAMES"))
        b->Iterations (std::atoi (n));
}

BENCHMARK (ScreenFrame)
    ->ArgNames ({ "percent", "new" })
    ->Args ({ 100, oldDrawing })
    ->Args ({ 100, newDrawing })
    ->Args ({ 150, oldDrawing })
    ->Args ({ 150, newDrawing })
    ->Apply (frames)
    ->Unit (benchmark::kMillisecond);
