#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <latch>
#include <thread>

// A host may prepare several instances at once on different threads, while another plug-in's
// or the editor's juce::dsp::FFT plans through the same copy of FFTW. Every instance must still
// come out exactly as one prepared alone.

using namespace ostrel;
using namespace ostrel::test;

namespace
{
constexpr int numSamples = 24000;
constexpr double ratesInTurn[] = { 44100.0, 96000.0, 192000.0, 48000.0 };

Channels resonantInput()
{
    Channels input { makeNoise (numSamples, 0.05f, 61), makeNoise (numSamples, 0.05f, 62) };
    for (auto& channel : input)
        addSine (channel, 1200.0, 0.4f, 48000.0);
    return input;
}

// Prepares at every rate in turn, so plans are made and destroyed, and ends at 48 kHz.
Channels prepareAndProcess (const Channels& input)
{
    SpectralReducer engine;
    for (double rate : ratesInTurn)
        engine.prepare (rate);
    engine.params.depth = 0.8f;
    Channels output = input;
    runBlocks (engine, output, 512);
    return output;
}

// A JUCE transform of an impulse is flat: 1 in every bin.
bool juceTransformIsRight (int order)
{
    juce::dsp::FFT fft (order);
    std::vector<std::complex<float>> impulse ((size_t) fft.getSize()), spectrum ((size_t) fft.getSize());
    impulse[0] = 1.0f;
    fft.perform (impulse.data(), spectrum.data(), false);
    for (const auto& bin : spectrum)
        if (std::abs (bin - std::complex<float> (1.0f)) > 1e-6f)
            return false;
    return true;
}
} // namespace

TEST (ConcurrentPrepare, InstancesPreparedTogetherSoundAsOnePreparedAlone)
{
    const Channels input = resonantInput();
    const Channels alone = prepareAndProcess (input);

    constexpr int numInstances = 6;
    std::vector<Channels> outputs (numInstances);
    bool juceTransformsRight = true;
    std::latch start (numInstances + 1);

    std::vector<std::thread> threads;
    for (int i = 0; i < numInstances; ++i)
        threads.emplace_back (
            [&, i]
            {
                start.arrive_and_wait();
                outputs[(size_t) i] = prepareAndProcess (input);
            });
    threads.emplace_back (
        [&]
        {
            start.arrive_and_wait();
            for (int round = 0; round < 20; ++round)
                for (int order : { 10, 11, 12, 13 })
                    juceTransformsRight = juceTransformsRight && juceTransformIsRight (order);
        });
    for (auto& thread : threads)
        thread.join();

    EXPECT_TRUE (juceTransformsRight);
    for (int i = 0; i < numInstances; ++i)
    {
        SCOPED_TRACE (i);
        for (size_t c = 0; c < input.size(); ++c)
            EXPECT_EQ (maxDelayedError (alone[c], outputs[(size_t) i][c], 0), 0.0f);
    }
}
