/*
 * Sizes and clears one channel's buffers; prepare() sets the lengths, and reset() zeroes in place
 * without changing them.
 */
#include "ostrel/engine/ReducerChannel.h"

#include <algorithm>

namespace ostrel
{
namespace
{
void assignZeros (std::vector<float>& buffer, int size) { buffer.assign ((size_t) size, 0.0f); }
void clear (std::vector<float>& buffer) { std::fill (buffer.begin(), buffer.end(), 0.0f); }
} // namespace

void ReducerChannel::prepare (int fftSize)
{
    // N = 2048 gives 1026, one more than bins 0..N/2 need.
    const int binCount = fftSize / 2 + 2;
    assignZeros (inputRing, fftSize);
    assignZeros (keyRing, fftSize);
    assignZeros (outputRing, 2 * fftSize);
    assignZeros (spectrum, 2 * fftSize);
    assignZeros (keySpectrum, 2 * fftSize);
    assignZeros (smoothedPower, binCount);
    assignZeros (targetReduction, binCount);
    assignZeros (smoothedReduction, binCount);
}

// The spectra and targetReduction are left alone, as each frame rewrites them before reading.
void ReducerChannel::reset()
{
    clear (inputRing);
    clear (keyRing);
    clear (outputRing);
    clear (smoothedPower);
    clear (smoothedReduction);
}
} // namespace ostrel
