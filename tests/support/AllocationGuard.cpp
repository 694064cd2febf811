/*
 * Feeds two process-wide counters from heap calls and lets a guard report its share as the
 * difference between two readings. Allocation functions or sanitizer hooks call the note
 * functions, which count while the calling thread's armedDepth is above zero; a guard raises that
 * depth when built and lowers it in disarm. One route is compiled: hooks under the address or
 * thread sanitizer, replaced allocation functions otherwise. Since the depth is per thread, a
 * guard must be disarmed on the thread that built it.
 */
#include "support/AllocationGuard.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Never reset, so guards can nest: one that starts at 7 and ends at 11 reports 4. Atomic because
// armed threads share them.
std::atomic<std::size_t> allocationCount { 0 };
std::atomic<std::size_t> deallocationCount { 0 };

// Only the thread that armed a guard is watched: JUCE's message thread and a hosted module's
// own threads may allocate freely while a test watches the audio calls.
thread_local int armedDepth = 0;

// PLOVIS_ALLOCATION_TRAP=1 stops a debugger at each counted allocation, to show who made it.
const bool trapOnAllocation = std::getenv ("PLOVIS_ALLOCATION_TRAP") != nullptr;

// Runs inside malloc itself, so nothing here may allocate: on an armed thread that would re-enter
// this function.
void noteAllocation() noexcept
{
    if (armedDepth > 0)
    {
        // Relaxed order is enough, as a thread sees its own increments in sequence.
        allocationCount.fetch_add (1, std::memory_order_relaxed);

        if (trapOnAllocation)
            std::raise (SIGTRAP);
    }
}

// Freeing null releases nothing, so it is not counted.
void noteDeallocation (const void* pointer) noexcept
{
    if (pointer != nullptr && armedDepth > 0)
        deallocationCount.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// Sanitizers own malloc and operator new; they report every allocation and free to these hooks.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));

namespace
{
void onSanitizerAllocation (const volatile void*, std::size_t) { noteAllocation(); }
void onSanitizerFree (const volatile void* pointer) { noteDeallocation (const_cast<const void*> (pointer)); }

// The initialiser exists for its side effect: it registers the hooks during static initialisation.
[[maybe_unused]] const int hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks (onSanitizerAllocation, onSanitizerFree);
} // namespace

#else

extern "C"
{
    // The C library's own entry points. The replacements below must forward to these, since
    // calling malloc from malloc would recurse without end.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
// Calls __libc_malloc directly because going through malloc would count one new twice. A zero size
// becomes 1, as operator new must return a non-null pointer and malloc (0) may give null.
void* allocateOrThrow (std::size_t size)
{
    noteAllocation();
    if (auto* pointer = __libc_malloc (size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (auto* pointer = __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

void* allocateOrNull (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

// Serves plain and aligned blocks alike, since __libc_free also accepts what __libc_memalign
// returned.
void release (void* pointer) noexcept
{
    noteDeallocation (pointer);
    __libc_free (pointer);
}
} // namespace

// These replace the C library's and the C++ runtime's allocation functions for the whole
// process, including JUCE and any plug-in module the test loads.
extern "C"
{
    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    // Counts as one allocation and no free, even when the block moves.
    void* realloc (void* pointer, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    // memalign does the counting here, as it does for posix_memalign and valloc; another note
    // would count the call twice.
    void* aligned_alloc (std::size_t alignment, std::size_t size) { return memalign (alignment, size); }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        // A power of two shares no bit with the number below it: 64 & 63 is 0, but 24 & 23 is 16
        // and is refused. A refused call counts nothing and leaves *result alone.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        *result = memalign (alignment, size);
        // A null result for zero bytes is a success, not a lack of memory.
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }

    void* valloc (std::size_t size) { return memalign ((std::size_t) sysconf (_SC_PAGESIZE), size); }

    void free (void* pointer) { release (pointer); }
}

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow (size, alignment);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }

// The size and alignment that some forms receive are not needed, as the C library finds the block
// from its pointer.
void operator delete (void* pointer) noexcept { release (pointer); }
void operator delete[] (void* pointer) noexcept { release (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { release (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { release (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept { release (pointer); }

#endif

namespace plovis::test
{
AllocationGuard::AllocationGuard()
    : allocationsAtStart (allocationCount.load())
    , deallocationsAtStart (deallocationCount.load())
{
    // Raised after both starting counts are read.
    ++armedDepth;
}

AllocationGuard::~AllocationGuard() { disarm(); }

void AllocationGuard::disarm()
{
    // Makes a second call harmless, such as the destructor's after an explicit disarm: the depth
    // would otherwise drop twice and the end counts would be overwritten.
    if (! armed)
        return;

    armed = false;
    --armedDepth;
    allocationsAtEnd = allocationCount.load();
    deallocationsAtEnd = deallocationCount.load();
}

// Live while armed, frozen at the disarm reading afterwards.
std::size_t AllocationGuard::allocations() const
{
    return (armed ? allocationCount.load() : allocationsAtEnd) - allocationsAtStart;
}

std::size_t AllocationGuard::deallocations() const
{
    return (armed ? deallocationCount.load() : deallocationsAtEnd) - deallocationsAtStart;
}
} // namespace plovis::test
