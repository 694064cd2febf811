#pragma once

#include "ostrel/engine/BackgroundEstimator.h"
#include "ostrel/engine/ReducerChannel.h"
#include "ostrel/engine/ReducerParams.h"
#include "plovis/core/Fft.h"

#include <array>
#include <atomic>
#include <complex>
#include <memory>
#include <vector>

namespace ostrel
{
// Gain that makes a forward and inverse transform of `size` points return its input unchanged,
// measured with an impulse, so nothing depends on the FFT library's scaling convention.
float measureRoundTripGain (plovis::Fft& fft, int size);

// Short-time Fourier transform engine that finds resonances and turns them down. Every N/4
// samples it analyses the last N samples of each channel, detects how far each bin stands out
// from its neighbourhood, smooths that reduction over time and applies it to the frame as a
// zero-phase filter by fast convolution, overlap-adding the result. The output is the processed
// input delayed by 3N/2 - 1 samples.
//
// prepare() runs off the audio thread and never together with process(); process(), reset() and
// everything a frame does run on the audio thread and allocate nothing. The atomics are the
// values the editor reads from the message thread.
class SpectralReducer
{
public:
    static constexpr int numDisplayBands = 512;

    SpectralReducer();

    void prepare (double sampleRate);
    void reset();
    void process (float* const* audio,
                  int numChannels,
                  int numSamples,
                  const float* const* keyChannels,
                  int numKeyChannels);

    void analyseChannel (const std::vector<float>& ring, std::vector<float>& spectrumOut);
    void analysePair (const std::vector<float>& ringA,
                      const std::vector<float>& ringB,
                      std::vector<float>& spectrumOutA,
                      std::vector<float>& spectrumOutB);

    void updateBandTables (const ReducerParams& p);
    void detect (ReducerChannel& channel, const float* spectrum, const ReducerParams& p, float powerCoef);

    void processFrame (int numChannels, bool useKey);
    void applyReduction (int numChannels, bool midSide, float mix);
    void toMidSide (float* a, float* b) const;

    ReducerParams params;
    double sampleRate = 0.0;
    int fftOrder = 0;
    std::atomic<int> fftSize { 0 };
    std::atomic<int> halfFftSize { 0 };
    int hopSize = 0;
    int fftMask = 0;
    int maxBin = 0;
    int inPos = 0;
    int outPos = 0;
    int hopCounter = 0;
    int outSize = 0;
    int outMask = 0;
    float kernelNorm = 1.0f;
    float olaScale = 0.5f;

    std::unique_ptr<plovis::Fft> convolutionFft;
    plovis::ComplexBuffer convFrame, convSpectrum, kernelTime, kernelSpectrum;
    std::vector<float> kernelTaper;
    std::array<std::vector<float>, 2> binGains;

    std::unique_ptr<plovis::Fft> analysisFft;
    std::vector<float> window;
    plovis::ComplexBuffer pairBuffer, pairSpectrum;

    std::array<ReducerChannel, 2> channels;

    std::vector<float> binPower, levelDb, clippedDb, backgroundDb, rawReduction, spreadReduction;
    std::vector<float> bandWeight;
    std::vector<double> levelPrefix, clippedPrefix;
    std::vector<int> windowStart, windowEnd;
    float cachedSelectivity = -1.0f;
    float cachedLowHz = -1.0f;
    float cachedHighHz = -1.0f;

    std::array<int, numDisplayBands> displayBandStart {};
    std::array<int, numDisplayBands> displayBandEnd {};
    std::array<float, numDisplayBands> displayBandFrac {};
    std::array<std::atomic<float>, numDisplayBands> displayReductionDb {};
    std::atomic<float> maxDisplayReductionDb { 0.0f };

private:
    BackgroundEstimator backgrounds;
    std::vector<float> channelPeak;    // larger smoothed reduction of the two channels, per bin
    plovis::ComplexBuffer halfBinTurn; // e^(-i pi m / N) for m = 0..N/2: shifts a spectrum by half a bin

    struct FrameCoefficients
    {
        float power, attack, release;
    };

    FrameCoefficients frameCoefficients (const ReducerParams& p) const;
    void streamBlock (float* const* audio,
                      int numChannels,
                      int numSamples,
                      const float* const* keyChannels,
                      int numKeyChannels,
                      bool useKey);
    void writeInputs (float* const* audio,
                      int numChannels,
                      int offset,
                      int count,
                      const float* const* keyChannels,
                      int numKeyChannels);
    void readOutputs (float* const* audio, int numChannels, int offset, int count, int firstPosition);
    void analyseFrame (int numChannels, bool useKey);
    void linkAndSmooth (int numChannels, float link, const FrameCoefficients& coefficients);
    void updateDisplay (int numChannels, float mix);
    void buildDisplayBands();
    void buildWindowBounds (float selectivity);
    void buildBandWeights (float lowHz, float highHz);
    bool isSilentFrame (float norm) const;
    void updateLevels (ReducerChannel& channel, float norm, float powerCoef);
    void accumulate (const std::vector<float>& values, std::vector<double>& prefix) const;
    void reduceExcess (float depth);
    void spreadAndSmooth (ReducerChannel& channel, float sharpness);
    void smoothAcrossBins (const float* source, float* destination) const;
    bool computeGains (int numChannels, float mix);
    void addTransparentFrame (int numChannels);
    bool isMonoFrame (int numChannels, bool midSide) const;
    void fillConvolutionFrame (int numChannels, bool midSide, bool mono);
    void transformFrameFromAnalysis();
    void buildKernels (bool mono);
    void multiplySpectra (bool mono);
    void overlapAdd (int numChannels, bool midSide, bool mono);
};
} // namespace ostrel
