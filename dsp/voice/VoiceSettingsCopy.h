#pragma once

#include "processor/ParameterSnapshot.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace rsq::dsp
{
// Copies the parts of a snapshot that a voice renders from: everything except the effect records
// (slots, delay, reverb, equaliser, chorus, saturator) and the step-sequence and route tables,
// which only the engine and the modulation matrix read, from the original snapshot. While
// modulation is active a voice refreshes its settings every sample, and this skips more than
// half of that copy.
inline void copyVoiceSettings (ParameterSnapshot& to, const ParameterSnapshot& from) noexcept
{
    static_assert (std::is_trivially_copyable_v<ParameterSnapshot> && std::is_standard_layout_v<ParameterSnapshot>);

    constexpr size_t effectsBegin = offsetof (ParameterSnapshot, fxSlots);
    constexpr size_t effectsEnd = offsetof (ParameterSnapshot, envelopes);
    constexpr size_t tablesBegin = offsetof (ParameterSnapshot, stepSequences);
    constexpr size_t tablesEnd = offsetof (ParameterSnapshot, macros);
    static_assert (effectsBegin < effectsEnd && effectsEnd < tablesBegin && tablesBegin < tablesEnd,
                   "the skipped records must stay two contiguous runs");

    auto* dst = reinterpret_cast<unsigned char*> (&to);
    const auto* src = reinterpret_cast<const unsigned char*> (&from);
    std::memcpy (dst, src, effectsBegin);
    std::memcpy (dst + effectsEnd, src + effectsEnd, tablesBegin - effectsEnd);
    std::memcpy (dst + tablesEnd, src + tablesEnd, sizeof (ParameterSnapshot) - tablesEnd);
}
} // namespace rsq::dsp
