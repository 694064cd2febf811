// Speed of the spectral engine: real-time factor (seconds of audio per CPU second) and CPU time
// per hop, beside the cost of one frame's FFTs alone (the floor the frame cannot go below).
//
//   cmake --build <build dir> --target plovis_bench && <build dir>/bench/plovis_bench

#include "ostrel/engine/SpectralReducer.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double signalSeconds = 4.0;
constexpr double warmUpSeconds = 1.0;

enum class Setup
{
    stereo,
    mono,
    midSideWithKey,
    transparent
};

// Quiet broadband noise with three steady resonances well above it, so the detector finds
// something to reduce in every frame.
std::vector<float> makeSignal (double sampleRate, int numSamples, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> signal ((size_t) numSamples);
    const double twoPi = juce::MathConstants<double>::twoPi;
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        const double tones = 0.2 * std::sin (twoPi * 730.0 * t) + 0.15 * std::sin (twoPi * 2450.0 * t)
                             + 0.1 * std::sin (twoPi * 5300.0 * t);
        signal[(size_t) i] = (float) (0.05 * (2.0 * random.nextDouble() - 1.0) + tones);
    }
    return signal;
}

class EngineRun
{
public:
    EngineRun (double rate, Setup setupToUse)
        : sampleRate (rate)
        , setup (setupToUse)
    {
        const int numSamples = (int) (signalSeconds * sampleRate) / blockSize * blockSize;
        input = { makeSignal (sampleRate, numSamples, 1), makeSignal (sampleRate, numSamples, 2) };
        key = { makeSignal (sampleRate, numSamples, 3), makeSignal (sampleRate, numSamples, 4) };
        work.assign (2, std::vector<float> ((size_t) blockSize));

        engine.prepare (sampleRate);
        engine.params.midSide = setup == Setup::midSideWithKey;
        engine.params.sidechain = setup == Setup::midSideWithKey;
        engine.params.mix = setup == Setup::transparent ? 0.0f : 1.0f;

        for (int done = 0; done < warmUpSeconds * sampleRate; done += blockSize)
            processNextBlock();
    }

    int numChannels() const { return setup == Setup::mono ? 1 : 2; }

    void processNextBlock()
    {
        float* audio[2] = { work[0].data(), work[1].data() };
        const float* keys[2] = { key[0].data() + position, key[1].data() + position };
        for (int c = 0; c < 2; ++c)
            std::copy_n (input[(size_t) c].data() + position, blockSize, work[(size_t) c].data());

        const bool withKey = setup == Setup::midSideWithKey;
        engine.process (audio, numChannels(), blockSize, withKey ? keys : nullptr, withKey ? 2 : 0);
        benchmark::DoNotOptimize (work[0].data());

        position += blockSize;
        if (position + blockSize > (int) input[0].size())
            position = 0;
    }

    bool reducing() const { return engine.maxDisplayReductionDb.load() > 0.0f; }
    int hopSize() const { return engine.hopSize; }

private:
    double sampleRate;
    Setup setup;
    ostrel::SpectralReducer engine;
    std::vector<std::vector<float>> input, key, work;
    int position = 0;
};

// "realtime": seconds of audio per CPU second; "per_hop": CPU time per hop of audio.
void reportSpeed (benchmark::State& state, double sampleRate, int hopSize, double samples)
{
    state.counters["realtime"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
    state.counters["per_hop"] =
        benchmark::Counter (samples / hopSize, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void runEngine (benchmark::State& state, Setup setup)
{
    const auto sampleRate = (double) state.range (0);
    EngineRun run (sampleRate, setup);
    if (setup != Setup::transparent && ! run.reducing())
    {
        state.SkipWithError ("the test signal did not engage the reduction");
        return;
    }

    for (auto _ : state)
        run.processNextBlock();

    reportSpeed (state, sampleRate, run.hopSize(), (double) state.iterations() * blockSize);
}

void BM_EngineStereo (benchmark::State& state) { runEngine (state, Setup::stereo); }
void BM_EngineMono (benchmark::State& state) { runEngine (state, Setup::mono); }
void BM_EngineMidSideKey (benchmark::State& state) { runEngine (state, Setup::midSideWithKey); }
void BM_EngineMixZero (benchmark::State& state) { runEngine (state, Setup::transparent); }

// The transforms one reducing stereo or mono frame runs, and nothing else, through the engine's
// own FFT class: a complex N-point analysis (both channels packed, or one channel with a zero
// imaginary part), an inverse and a forward N-point transform for the kernels, a forward N-point
// transform for the odd bins of the frame's 2N-point spectrum and the 2N-point inverse of the
// result. (Mid / Side frames transform the 2N-point frame in full instead.)
void BM_FftFloor (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const int order = sampleRate <= 50000.0 ? 11 : (sampleRate <= 100000.0 ? 12 : 13);
    const int n = 1 << order;
    plovis::Fft analysis (order), convolution (order + 1);
    plovis::ComplexBuffer small ((size_t) n), smallOut ((size_t) n);
    plovis::ComplexBuffer large ((size_t) (2 * n)), largeOut ((size_t) (2 * n));
    juce::Random random (5);
    for (auto& x : small)
        x = { random.nextFloat(), random.nextFloat() };
    for (auto& x : large)
        x = { random.nextFloat(), random.nextFloat() };

    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        // Always from the same inputs: the unscaled transforms would grow without bound.
        analysis.perform (small.data(), smallOut.data(), false);
        analysis.perform (small.data(), smallOut.data(), true);
        analysis.perform (small.data(), smallOut.data(), false);
        analysis.perform (small.data(), smallOut.data(), false);
        convolution.perform (large.data(), largeOut.data(), true);
        benchmark::DoNotOptimize (smallOut.data());
        benchmark::DoNotOptimize (largeOut.data());
    }

    // One iteration is one frame, that is one hop of audio.
    reportSpeed (state, sampleRate, n / 4, (double) state.iterations() * (n / 4));
}

void rates (benchmark::internal::Benchmark* b)
{
    for (int rate : { 44100, 48000, 96000 })
        b->Arg (rate);
    b->ArgName ("rate");
}
} // namespace

BENCHMARK (BM_EngineStereo)->Apply (rates);
BENCHMARK (BM_FftFloor)->Apply (rates);
BENCHMARK (BM_EngineMono)->Apply (rates);
BENCHMARK (BM_EngineMidSideKey)->Arg (48000)->ArgName ("rate");
BENCHMARK (BM_EngineMixZero)->Arg (48000)->ArgName ("rate");

BENCHMARK_MAIN();
