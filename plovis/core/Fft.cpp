#include "plovis/core/Fft.h"

#include <algorithm>
#include <cstdint>

#if PLOVIS_USE_FFTW
#include <fftw3.h>

#include <mutex>
#else
#include <juce_dsp/juce_dsp.h>
#endif

namespace plovis
{
#if PLOVIS_USE_FFTW
namespace
{
// FFTW's planner keeps global state and is not thread-safe, while several instances may prepare
// at once on different threads, and juce::dsp::FFT plans through the same copy of FFTW. FFTW's
// own hooks serialise every planner call in the process, JUCE's included; they are installed when
// the module loads, before anything can plan. Our own plans are made under one lock as well, so
// the ordering is visible to ThreadSanitizer, which cannot see inside FFTW.
struct PlannerSafety
{
    PlannerSafety() { fftwf_make_planner_thread_safe(); }
};
const PlannerSafety plannerSafety;

std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}

// FFTW_ESTIMATE: planning takes well under a millisecond and picks the same plan on every run,
// so every instance and every session sounds the same bit for bit. FFTW_MEASURE runs a frame's
// transforms about a quarter faster, but times candidate plans for about 0.4 s per instance and
// size inside the host's prepare call, and may choose differently from run to run.
constexpr unsigned planningFlags = FFTW_ESTIMATE;

bool isAligned (const void* pointer)
{
    return (reinterpret_cast<std::uintptr_t> (pointer) % AlignedAllocator<float>::alignment) == 0;
}

struct FftwArray
{
    explicit FftwArray (int size)
        : data (static_cast<fftwf_complex*> (fftwf_malloc (sizeof (fftwf_complex) * (size_t) size)))
    {
        std::fill_n (reinterpret_cast<float*> (data), 2 * size, 0.0f);
    }
    ~FftwArray() { fftwf_free (data); }
    FftwArray (const FftwArray&) = delete;
    FftwArray& operator= (const FftwArray&) = delete;

    fftwf_complex* data;
};
} // namespace

struct Fft::Engine
{
    explicit Engine (int order)
        : input (1 << order)
        , output (1 << order)
    {
        const int size = 1 << order;
        const std::lock_guard<std::mutex> lock (plannerLock());
        forward = fftwf_plan_dft_1d (size, input.data, output.data, FFTW_FORWARD, planningFlags);
        inverse = fftwf_plan_dft_1d (size, input.data, output.data, FFTW_BACKWARD, planningFlags);
    }

    ~Engine()
    {
        const std::lock_guard<std::mutex> lock (plannerLock());
        fftwf_destroy_plan (forward);
        fftwf_destroy_plan (inverse);
    }

    // A plan may run on other arrays only with the alignment it was made for; FFTW's arrays start
    // on at least that boundary, and so do ComplexBuffer's.
    void perform (const std::complex<float>* in, std::complex<float>* out, bool backwards, int size)
    {
        const auto plan = backwards ? inverse : forward;
        auto* source = reinterpret_cast<fftwf_complex*> (const_cast<std::complex<float>*> (in));
        auto* destination = reinterpret_cast<fftwf_complex*> (out);

        // An out-of-place complex plan leaves its input untouched.
        if (isAligned (in) && isAligned (out))
        {
            fftwf_execute_dft (plan, source, destination);
            return;
        }
        const auto* from = reinterpret_cast<const float*> (in);
        std::copy (from, from + 2 * size, reinterpret_cast<float*> (input.data));
        fftwf_execute_dft (plan, input.data, output.data);
        const auto* result = reinterpret_cast<const float*> (output.data);
        std::copy (result, result + 2 * size, reinterpret_cast<float*> (out));
    }

    FftwArray input, output;
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
};
#else
struct Fft::Engine
{
    explicit Engine (int order)
        : fft (order)
    {
    }

    void perform (const std::complex<float>* in, std::complex<float>* out, bool backwards, int)
    {
        fft.perform (in, out, backwards);
    }

    juce::dsp::FFT fft;
};
#endif

Fft::Fft (int order)
    : size (1 << order)
    , engine (std::make_unique<Engine> (order))
{
}

Fft::~Fft() = default;

void Fft::perform (const std::complex<float>* input, std::complex<float>* output, bool inverse) noexcept
{
    engine->perform (input, output, inverse, size);
}
} // namespace plovis
