#pragma once

#include <cstddef>

namespace plovis::test
{
// Counts heap allocations made on the arming thread while armed. The test executable's global
// operator new/delete and malloc family go through it, so it also sees allocations made inside
// JUCE and inside a hosted plug-in module.
class AllocationGuard
{
public:
    AllocationGuard();
    ~AllocationGuard();

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

    /** Allocations (new, malloc, calloc, realloc) counted since construction. */
    std::size_t allocations() const;

    /** Frees (delete, free) counted since construction. */
    std::size_t deallocations() const;

    /** Stops counting; the counts stay readable. */
    void disarm();

private:
    std::size_t allocationsAtStart;
    std::size_t deallocationsAtStart;
    std::size_t allocationsAtEnd = 0;
    std::size_t deallocationsAtEnd = 0;
    bool armed = true;
};
} // namespace plovis::test
