#pragma once

// The rack's six slots, owned on the heap. Each slot holds the lines of every effect type (16 MB
// with the reverb), so the rack is far larger than any thread's stack, while the engine that owns it
// (and the processor that owns the engine) may be built on one. Allocated once, at construction.

#include "dsp/fx/FxSlot.h"

#include <array>
#include <cstddef>
#include <memory>

namespace rsq::dsp
{
template <size_t slotCount>
struct FxSlotRack
{
    using Slots = std::array<FxSlot, slotCount>;

    std::unique_ptr<Slots> slots = std::make_unique<Slots>(); // zeroed: every page resident from the start

    FxSlot& operator[] (size_t n) noexcept { return (*slots)[n]; }
    const FxSlot& operator[] (size_t n) const noexcept { return (*slots)[n]; }
    static constexpr size_t size() noexcept { return slotCount; }
    FxSlot* begin() noexcept { return slots->data(); }
    FxSlot* end() noexcept { return slots->data() + slotCount; }
    const FxSlot* begin() const noexcept { return slots->data(); }
    const FxSlot* end() const noexcept { return slots->data() + slotCount; }
};
} // namespace rsq::dsp
