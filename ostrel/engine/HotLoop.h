#pragma once

#include <bit>
#include <cstdint>

// Marks a function whose loops are worth a second, AVX2 build: the processor's own is chosen
// once, when the module loads, and the baseline x86-64 build stays for processors without it.
// Neither build contracts multiplies and adds, so both give the same results. The sanitizer
// builds leave it out: ThreadSanitizer cannot run the selection before its own start-up.
#if PLOVIS_TARGET_CLONES && defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
#define OSTREL_HOT_LOOP __attribute__ ((target_clones ("avx2", "default")))
#else
#define OSTREL_HOT_LOOP
#endif

// For the lambdas inside such functions: inlined, they are compiled for the caller's processor.
#if defined(__GNUC__)
#define OSTREL_INLINE __attribute__ ((always_inline))
#else
#define OSTREL_INLINE
#endif

namespace ostrel
{
// ifTrue or ifFalse through bit masks. A conditional on floats (std::max and std::clamp
// included) must keep its NaN behaviour, which GCC cannot always do without a branch, and a
// branch keeps the per-bin loops from vectorising.
inline float selectIf (bool condition, float ifTrue, float ifFalse)
{
    const std::uint32_t mask = 0u - (std::uint32_t) condition;
    return std::bit_cast<float> ((std::bit_cast<std::uint32_t> (ifTrue) & mask)
                                 | (std::bit_cast<std::uint32_t> (ifFalse) & ~mask));
}

inline float largerOf (float a, float b) { return selectIf (a < b, b, a); }
inline float smallerOf (float a, float b) { return selectIf (b < a, b, a); }
inline float clampToUnit (float t) { return smallerOf (largerOf (t, 0.0f), 1.0f); }
} // namespace ostrel
