#pragma once

// How a rack slot's own parameters are filled from the shared group of its effect type when a
// loaded preset typed the slot but left all 16 at zero: one row per slot parameter, turning the
// group's plain value into the slot's 0..1 scale, and a level hint per type that tells whether the
// group is audible at all.

#include "editor/FxFormatters.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace rsq::editor
{
// Places v on a logarithmic 0..1 scale between lo and hi (lo at least 1 Hz, hi above lo).
float logNormalise (float v, float lo, float hi);

enum class SlotFillRule
{
    plain,      // v
    ratio,      // (v + a) / b
    affine,     // v x a + b
    logScale,   // logNormalise (v, a, b)
    stereoPack, // encodeStereoToggle (v >= 0.5, right >= 0.5)
    choice,     // (nearest integer of v + 1) / b
    fixed       // a
};

struct SlotFillRow
{
    int index; // slot parameter 1..16
    SlotFillRule rule;
    const char* id = nullptr;
    const char* rightId = nullptr;
    float a = 0.0f;
    float b = 1.0f;
};

// The larger of the group's mix parameters, or a constant for types whose group has no mix.
struct SlotLevelHint
{
    const char* id = nullptr;
    const char* otherId = nullptr;
    float constant = 1.0f;
};

// The rows of effect type 1..8, in ascending slot parameter order; empty for any other type.
std::span<const SlotFillRow> slotFillRows (int effectType);
SlotLevelHint slotLevelHint (int effectType);

// A row's value before the 0..1 limit; read (id) gives a parameter's current plain value.
template <typename Read>
float slotFillValue (const SlotFillRow& row, Read&& read)
{
    switch (row.rule)
    {
        case SlotFillRule::plain: return read (row.id);
        case SlotFillRule::ratio: return (read (row.id) + row.a) / row.b;
        case SlotFillRule::affine: return read (row.id) * row.a + row.b;
        case SlotFillRule::logScale: return logNormalise (read (row.id), row.a, row.b);
        case SlotFillRule::stereoPack: return encodeStereoToggle (read (row.id) >= 0.5f, read (row.rightId) >= 0.5f);
        case SlotFillRule::choice: return ((float) std::lround (read (row.id)) + 1.0f) / row.b;
        case SlotFillRule::fixed: return row.a;
    }
    return 0.0f;
}

template <typename Read>
float slotLevelHintValue (const SlotLevelHint& hint, Read&& read)
{
    if (hint.id == nullptr)
        return hint.constant;
    const float level = read (hint.id);
    return hint.otherId == nullptr ? level : std::max (level, read (hint.otherId));
}
} // namespace rsq::editor
