#pragma once

#include <cstdint>

namespace plovis::bench
{
/** The input the editor benchmarks play, sample by sample and without allocating, so an audio
    thread can switch between them at a block boundary. */
class BenchSignal
{
public:
    enum class Kind
    {
        silence,
        /** A steady 1 kHz sine at -6 dBFS. */
        sine,
        /** White noise at -16 dBFS RMS with sines at 1 and 3 kHz, each at -12 dBFS: the
            resonances the plug-in reduces, under a moving floor. */
        noiseWithResonances
    };

    explicit BenchSignal (double sampleRate, Kind kind = Kind::silence) noexcept;

    void setKind (Kind newKind) noexcept { kind = newKind; }
    Kind getKind() const noexcept { return kind; }

    /** The next sample, the same on every channel. */
    float next() noexcept;

    /** Fills `numSamples` of each of `numChannels` channels. */
    void fill (float* const* channels, int numChannels, int numSamples) noexcept;

    /** The case's short name, as the benchmarks print it. */
    static const char* nameOf (Kind kind) noexcept;

private:
    float nextNoise() noexcept;

    double sampleRate;
    Kind kind;
    std::int64_t position = 0;
    std::uint32_t noiseState = 0x2545f491u;
};
} // namespace plovis::bench
