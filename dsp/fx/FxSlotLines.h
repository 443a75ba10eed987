#pragma once

// Which of a slot's effect records hold lines (rings of samples, megabytes in all) and where they
// lie: the memory that becomes resident only once a slot runs the type that writes it.

#include "dsp/fx/FxSlot.h"

#include <cstddef>
#include <span>

namespace rsq::dsp
{
enum class FxLineRecord : int
{
    none = -1,
    delay = 0,  // "Dual Delay"
    reverb = 1, // "Reverb", all four characters' lines
    chorus = 2, // "Qel Chorus" and "Hyper/Dimension"
};

inline FxLineRecord lineRecordOf (int type) noexcept
{
    switch (static_cast<FxType> (type))
    {
        case FxType::dualDelay: return FxLineRecord::delay;
        case FxType::reverb: return FxLineRecord::reverb;
        case FxType::chorus:
        case FxType::hyperDimension: return FxLineRecord::chorus;
        case FxType::none:
        case FxType::equalizer:
        case FxType::saturator:
        case FxType::distortion:
        case FxType::compressor: break;
    }
    return FxLineRecord::none;
}

// The whole record, its bookkeeping with its lines; empty for none.
inline std::span<std::byte> lineMemoryOf (FxSlot& slot, FxLineRecord record) noexcept
{
    const auto bytesOf = [] (auto& effect) { return std::as_writable_bytes (std::span (&effect, 1)); };
    switch (record)
    {
        case FxLineRecord::delay: return bytesOf (slot.delay);
        case FxLineRecord::reverb: return bytesOf (slot.reverb);
        case FxLineRecord::chorus: return bytesOf (slot.chorus);
        case FxLineRecord::none: break;
    }
    return {};
}
} // namespace rsq::dsp
