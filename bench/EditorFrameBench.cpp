// Cost of one whole frame of the product's editor with signal on its screen: the traces, the
// reduction curve, the peak label and the meters as noise with resonances leaves them, painted
// into an image at 100 % and 150 %. The image's first paint, which fills the cached layers, is
// not counted.
//
//   cmake --build <build dir> --target plovis_ui_bench && taskset -c 2 <build dir>/bench/plovis_ui_bench
//   --benchmark_filter=EditorFrame

#include "BenchSignal.h"
#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/ui/OstrelEditor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double frameSeconds = 1.0 / 60.0;
constexpr double warmUpSeconds = 2.0;

/** The processor with its editor, not on the desktop: a display refresh is what the editor's
    vertical-blank callbacks would run, stamped with a synthetic clock, after the audio that
    arrived during the frame. */
class EditorWithSignal
{
public:
    EditorWithSignal()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        editor.reset (dynamic_cast<ostrel::OstrelEditor*> (processor.createEditor()));
        for (double t = 0.0; t < warmUpSeconds; t += frameSeconds)
            nextFrame();
    }

    ~EditorWithSignal()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        processor.releaseResources();
    }

    void nextFrame()
    {
        for (pending += sampleRate * frameSeconds; pending >= blockSize; pending -= blockSize)
        {
            buffer.clear();
            signal.fill (buffer.getArrayOfWritePointers(), processor.getMainBusNumInputChannels(), blockSize);
            processor.processBlock (buffer, midi);
        }

        clock += frameSeconds;
        editor->getScreen().getAnalyzer().update (clock);
        editor->getScreen().updateCurve (clock);
        editor->getOutputStrip().updateMeters (clock);
    }

    juce::Component& component() { return *editor; }

private:
    ostrel::OstrelProcessor processor;
    std::unique_ptr<ostrel::OstrelEditor> editor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    plovis::bench::BenchSignal signal { sampleRate, plovis::bench::BenchSignal::Kind::noiseWithResonances };
    double pending = 0.0;
    double clock = 100.0;
};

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
    auto& component = editor.component();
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
