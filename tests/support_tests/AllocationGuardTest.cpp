/*
 * Checks that AllocationGuard counts heap calls on its own thread and leaves other threads out.
 * The tests compare counts after disarm, so what GoogleTest allocates to report a failed
 * comparison stays out of them.
 */
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

using plovis::test::AllocationGuard;

namespace
{
// Keeps the optimiser from eliding an allocation whose result is never used.
void* volatile sink = nullptr;
void escape (void* pointer) { sink = pointer; }
} // namespace

TEST (AllocationGuard, CountsEveryKindOfAllocationOnItsThread)
{
    AllocationGuard guard;

    auto owned = std::make_unique<int> (1);
    escape (owned.get());
    void* raw = std::malloc (16);
    escape (raw);
    raw = std::realloc (raw, 32);
    escape (raw);
    std::free (raw);
    void* zeroed = std::calloc (4, 4);
    escape (zeroed);
    std::free (zeroed);
    guard.disarm();

    // make_unique, malloc, realloc and calloc make four. owned is still alive at disarm, so its
    // delete is not among the frees.
    EXPECT_EQ (guard.allocations(), 4u);
    // Sanitizer runtimes report a moving realloc as a free of the old block as well.
    EXPECT_GE (guard.deallocations(), 2u);
    EXPECT_LE (guard.deallocations(), 3u);
}

// FFTW and SIMD code allocate aligned blocks; those must count as well.
TEST (AllocationGuard, CountsAlignedAllocations)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's runtime reports no aligned allocation to its hooks";
#endif
    AllocationGuard guard;

    void* aligned = nullptr;
    EXPECT_EQ (posix_memalign (&aligned, 64, 128), 0);
    escape (aligned);
    std::free (aligned);
    // The size is a multiple of the alignment, as aligned_alloc requires.
    aligned = std::aligned_alloc (64, 128);
    escape (aligned);
    std::free (aligned);
    guard.disarm();

    EXPECT_EQ (guard.allocations(), 2u);
    EXPECT_EQ (guard.deallocations(), 2u);
}

TEST (AllocationGuard, IgnoresOtherThreads)
{
    std::size_t countedOnWorker = 0;
    std::thread worker (
        [&countedOnWorker]
        {
            // Armed and disarmed at once, which must bring this thread's depth back to 0 so that
            // the vector below goes uncounted.
            AllocationGuard outerGuard;
            outerGuard.disarm();
            auto unwatched = std::make_unique<std::vector<int>> (100);
            escape (unwatched.get());
            countedOnWorker = outerGuard.allocations();
        });
    // Built after the thread, because starting a std::thread allocates on this one.
    AllocationGuard guard;
    worker.join();
    guard.disarm();

    EXPECT_EQ (countedOnWorker, 0u);
    EXPECT_EQ (guard.allocations(), 0u);
}

TEST (AllocationGuard, SeesNothingWhenNothingAllocates)
{
    // Allocated before the guard, so the loop alone is watched.
    std::vector<float> buffer (256, 0.0f);
    AllocationGuard guard;
    for (auto& sample : buffer)
        sample += 1.0f;
    guard.disarm();
    EXPECT_EQ (guard.allocations(), 0u);
}
