#include "platform/PageMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace rsq::platform
{
namespace
{
std::uintptr_t pageSize() noexcept
{
    static const auto size = static_cast<std::uintptr_t> (sysconf (_SC_PAGESIZE));
    return size;
}
} // namespace

void* reservePages (std::size_t bytes) noexcept
{
    void* block = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    // With transparent huge pages always on, one write would make 2 MB around it resident.
    madvise (block, bytes, MADV_NOHUGEPAGE);
    return block;
}

void releasePages (void* block, std::size_t bytes) noexcept
{
    if (block != nullptr)
        munmap (block, bytes);
}

bool populatePages (void* begin, std::size_t bytes) noexcept
{
#ifdef MADV_POPULATE_WRITE
    const auto mask = pageSize() - 1;
    const auto end = (reinterpret_cast<std::uintptr_t> (begin) + bytes + mask) & ~mask;
    // In steps of 256 KB: the kernel holds the process's memory map for reading while it populates,
    // and a thread that waits to change the map (any mmap or munmap) makes every page fault in the
    // process, the audio thread's among them, wait behind it. One step takes well under a millisecond.
    const auto step = 64 * pageSize();
    for (auto first = reinterpret_cast<std::uintptr_t> (begin) & ~mask; first < end; first += step)
        if (madvise (reinterpret_cast<void*> (first), std::min (step, end - first), MADV_POPULATE_WRITE) != 0)
            return false;
    return true;
#else
    (void) begin;
    (void) bytes;
    return false;
#endif
}

std::size_t residentBytes (const void* begin, std::size_t bytes)
{
    const auto page = pageSize();
    const auto first = (reinterpret_cast<std::uintptr_t> (begin) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t> (begin) + bytes) & ~(page - 1);
    if (end <= first)
        return 0;

    std::vector<unsigned char> pages ((end - first) / page);
    if (mincore (reinterpret_cast<void*> (first), end - first, pages.data()) != 0)
        return 0;
    std::size_t resident = 0;
    for (const auto flags : pages)
        resident += (flags & 1u) != 0 ? page : 0;
    return resident;
}
} // namespace rsq::platform
