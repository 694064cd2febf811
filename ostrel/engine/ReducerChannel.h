#pragma once

#include <vector>

namespace ostrel
{
// Streaming and detector state of one processed channel of the spectral engine.
struct ReducerChannel
{
    std::vector<float> inputRing;         // last N input samples
    std::vector<float> keyRing;           // last N key samples
    std::vector<float> outputRing;        // 2N, overlap-add accumulator
    std::vector<float> spectrum;          // 2N, re/im pairs of bins 0..N/2 of inputRing
    std::vector<float> keySpectrum;       // 2N, the same for keyRing
    std::vector<float> smoothedPower;     // N/2 + 2, power per bin after the 40 ms smoothing
    std::vector<float> targetReduction;   // N/2 + 2, detected reduction in dB per bin
    std::vector<float> smoothedReduction; // N/2 + 2, reduction after link and attack/release

    // Sizes every buffer for an N-point frame, all zero.
    void prepare (int fftSize);

    // Clears what carries over from one frame or sample to the next.
    void reset();
};
} // namespace ostrel
