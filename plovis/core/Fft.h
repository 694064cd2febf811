#pragma once

#include "plovis/core/AlignedAllocator.h"

#include <complex>
#include <memory>
#include <vector>

namespace plovis
{
using ComplexBuffer = std::vector<std::complex<float>, AlignedAllocator<std::complex<float>>>;

// Complex transform of 2^order points, forward and inverse, out of place. With FFTW both
// directions are planned once, at construction, on aligned arrays, and every transform runs the
// plan on the caller's arrays; without FFTW it is juce::dsp::FFT. The inverse's scale differs
// between the two (FFTW leaves it unscaled, JUCE divides by the size): callers measure it.
//
// Construction and destruction allocate and take the process-wide planner lock: never on the
// audio thread. perform() allocates nothing and takes no lock, and several objects may transform
// at once on different threads.
class Fft
{
public:
    explicit Fft (int order);
    ~Fft();

    Fft (const Fft&) = delete;
    Fft& operator= (const Fft&) = delete;

    int getSize() const noexcept { return size; }

    // output = the transform of input; the two must not overlap. Arrays from ComplexBuffer take
    // the direct path; others are copied through the object's own aligned buffers.
    void perform (const std::complex<float>* input, std::complex<float>* output, bool inverse) noexcept;

private:
    struct Engine;
    int size;
    std::unique_ptr<Engine> engine;
};
} // namespace plovis
