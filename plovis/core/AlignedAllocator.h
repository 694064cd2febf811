#pragma once

#include <cstddef>
#include <new>

namespace plovis
{
// Allocator for transform and work buffers: every buffer starts on a 64-byte boundary, so FFTW's
// plans made on aligned arrays can run on them directly and the per-bin loops start on whole
// vector registers.
template <typename T>
class AlignedAllocator
{
public:
    using value_type = T;
    static constexpr std::size_t alignment = 64;

    AlignedAllocator() noexcept = default;
    template <typename U>
    AlignedAllocator (const AlignedAllocator<U>&) noexcept
    {
    }

    T* allocate (std::size_t count)
    {
        return static_cast<T*> (::operator new (count * sizeof (T), std::align_val_t { alignment }));
    }

    void deallocate (T* pointer, std::size_t) noexcept
    {
        ::operator delete (pointer, std::align_val_t { alignment });
    }

    template <typename U>
    bool operator== (const AlignedAllocator<U>&) const noexcept
    {
        return true;
    }
};
} // namespace plovis
