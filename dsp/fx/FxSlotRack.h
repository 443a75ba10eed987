#pragma once

// The rack's six slots, owned on the heap. Each slot holds the lines of every effect type (16 MB
// with the reverb), so the rack is far larger than any thread's stack, while the engine that owns it
// (and the processor that owns the engine) may be built on one. Allocated once, at construction.
//
// The lines' samples are never zeroed: a line reads nothing older than its last clear, so its
// memory only has to exist. The block comes zero-filled from the kernel and only the pages the
// construction writes (the records' bookkeeping) are resident at first; a line's pages follow when
// the line is populated or written.

#include "dsp/fx/FxSlot.h"
#include "platform/PageMemory.h"

#include <array>
#include <cstddef>
#include <memory>
#include <new>

namespace rsq::dsp
{
template <size_t slotCount>
struct FxSlotRack
{
    using Slots = std::array<FxSlot, slotCount>;

    struct SlotsRelease
    {
        void operator() (Slots* block) const noexcept
        {
            block->~Slots();
            platform::releasePages (block, sizeof (Slots));
        }
    };

    std::unique_ptr<Slots, SlotsRelease> slots = allocateSlots();

    FxSlot& operator[] (size_t n) noexcept { return (*slots)[n]; }
    const FxSlot& operator[] (size_t n) const noexcept { return (*slots)[n]; }
    static constexpr size_t size() noexcept { return slotCount; }
    FxSlot* begin() noexcept { return slots->data(); }
    FxSlot* end() noexcept { return slots->data() + slotCount; }
    const FxSlot* begin() const noexcept { return slots->data(); }
    const FxSlot* end() const noexcept { return slots->data() + slotCount; }

    // Default-initialised in place: every member with an initial value gets it, the samples stay
    // as the kernel left them.
    static std::unique_ptr<Slots, SlotsRelease> allocateSlots()
    {
        void* block = platform::reservePages (sizeof (Slots));
        if (block == nullptr)
            throw std::bad_alloc();
        return std::unique_ptr<Slots, SlotsRelease> (new (block) Slots);
    }
};
} // namespace rsq::dsp
