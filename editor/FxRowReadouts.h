#pragma once

// The texts of an FX editor row's sixteen knobs. Every knob shows its own value and has its
// caption as tooltip, except where the Dual Delay, the Reverb and the Compressor show a value in
// the effect's own unit (ms, s, Hz, dB, a ratio, a percentage or a note division).

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <utility>

namespace rsq::editor
{
// Slot parameter k (1..16) of the row's slot, or the fallback when the slot has no such parameter.
using SlotParameterReader = std::function<float (int parameterNumber, float fallback)>;

struct FxKnobTexts
{
    juce::String valueText; // empty: the knob shows its own value
    juce::String tooltip;

    bool operator== (const FxKnobTexts&) const = default;
};

// The six delay toggles' states in the order L SYNC, L DOT, L TRIP, R SYNC, R DOT, R TRIP, from the
// packed pairs in slot parameters 09 (sync), 10 (dotted) and 11 (triplet). Without a sync
// parameter both sides count as synced; without a dotted or triplet parameter, neither side.
std::array<bool, 6> delayToggleStates (const SlotParameterReader& read);

// syncedSides: the delay's (left, right) tempo-sync flags; read by the Dual Delay only.
std::array<FxKnobTexts, 16> fxRowKnobTexts (int fxType, const std::array<juce::String, 16>& captions,
                                            const SlotParameterReader& read, std::pair<bool, bool> syncedSides);
} // namespace rsq::editor
