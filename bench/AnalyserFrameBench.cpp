// Cost of one display frame of a spectrum trace's measuring half with music flowing: a frame's
// samples (at 60 Hz and 48 kHz, more than a hop, so every frame transforms) written into the ring,
// then the frame processed: the windowed 4096 samples transformed, the bins averaged and turned
// into the display points' levels.
//
//   cmake --build <build dir> --target plovis_ui_bench && taskset -c 2 <build dir>/bench/plovis_ui_bench
//   --benchmark_filter=AnalyserFrame

#include "plovis/ui/widgets/SpectrumAnalyzerEngine.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr float frameSeconds = 1.0f / 60.0f;
constexpr int samplesPerFrame = 800;
// The points of the product's analyser at 100 %, one every two pixels.
constexpr int displayPoints = 340;
// Frames of noise taken in turn, so that no two neighbouring frames transform the same samples.
constexpr int distinctFrames = 64;

void AnalyserFrame (benchmark::State& state)
{
    plovis::SpectrumAnalyzerEngine engine;
    engine.setSpan (20.0f, 20000.0f, displayPoints);
    const plovis::SpectrumAnalyzerBallistics ballistics;

    std::mt19937 random (1);
    std::normal_distribution<float> noise (0.0f, 0.1f);
    std::vector<float> samples ((size_t) (samplesPerFrame * distinctFrames));
    for (auto& sample : samples)
        sample = noise (random);

    int frame = 0;
    for (auto _ : state)
    {
        engine.write (samples.data() + frame * samplesPerFrame, samplesPerFrame);
        benchmark::DoNotOptimize (engine.process (frameSeconds, sampleRate, ballistics));
        frame = (frame + 1) % distinctFrames;
    }
}
} // namespace

BENCHMARK (AnalyserFrame);
