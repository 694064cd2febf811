// Cost of one whole frame of the product's editor with signal on its screen: the traces, the
// reduction curve, the peak label and the meters as noise with resonances leaves them, painted
// into an image at 100 % and 150 %. The image's first paint, which fills the cached layers, is
// not counted.
//
//   cmake --build <build dir> --target plovis_ui_bench && taskset -c 2 <build dir>/bench/plovis_ui_bench
//   --benchmark_filter=EditorFrame

#include "EditorWithSignal.h"

#include <benchmark/benchmark.h>

namespace
{
using plovis::bench::EditorWithSignal;

// With PLOVIS_BENCH_DUMP set to a folder, the last frame is saved there, to see what was painted.
void saveIfAsked (const juce::Image& image, std::int64_t percent)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("PLOVIS_BENCH_DUMP", {});
    if (folder.isEmpty() || ! juce::File (folder).createDirectory())
        return;

    const auto file = juce::File (folder).getChildFile ("editor-frame-" + juce::String (percent) + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}

void EditorFrame (benchmark::State& state)
{
    static const juce::ScopedJuceInitialiser_GUI juce;
    const auto scale = static_cast<float> (state.range (0)) / 100.0f;

    EditorWithSignal editor;
    auto& component = editor.getEditor();
    juce::Image image (juce::Image::ARGB,
                       juce::roundToInt (static_cast<float> (component.getWidth()) * scale),
                       juce::roundToInt (static_cast<float> (component.getHeight()) * scale),
                       true);
    const auto paint = [&]
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, true);
    };
    paint();

    for (auto _ : state)
    {
        state.PauseTiming();
        editor.nextFrame();
        state.ResumeTiming();
        paint();
    }

    saveIfAsked (image, state.range (0));
}
} // namespace

BENCHMARK (EditorFrame)->Arg (100)->Arg (150)->Unit (benchmark::kMillisecond);
