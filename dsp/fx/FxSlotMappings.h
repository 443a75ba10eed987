#pragma once

// What an effect slot's 16 generic parameters mean for each effect type, and the safety limits of
// the delay and the reverb. Pure functions: slot parameters and the effect's group record in, the
// effective settings out. A slot parameter is first clamped to 0..1; one that is not finite acts as
// 0.

#include "processor/ParameterSnapshot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace rsq::dsp
{
using SlotParameters = std::array<float, 16>;

// Slot parameter n (1 to 16), clamped to 0..1; 0 when not finite.
inline float slotParameter (const SlotParameters& params, int n) noexcept
{
    const float p = params[static_cast<size_t> (n - 1)];
    return std::isfinite (p) ? std::clamp (p, 0.0f, 1.0f) : 0.0f;
}

// Any of the 16 has a magnitude above 0.0001 (a non-finite value counts as 0): the slot's own
// parameters then steer its effect instead of the group. Runs on every processed sample: one pass
// without early exit, which the compiler vectorises; NaN and infinities fail the range test.
inline bool slotParametersActive (const SlotParameters& params) noexcept
{
    bool active = false;
    for (float p : params)
    {
        const float magnitude = std::abs (p);
        active |= magnitude > 0.0001f && magnitude <= std::numeric_limits<float>::max();
    }
    return active;
}

// Integer nearest to x, halves away from zero.
int nearestInteger (float x) noexcept;
// Integer nearest to x, halves to the even neighbour.
int nearestEvenInteger (float x) noexcept;

DelaySettings mapDelaySlotParams (const SlotParameters& params, const DelaySettings& group) noexcept;
ReverbSettings mapReverbSlotParams (const SlotParameters& params, const ReverbSettings& group) noexcept;
EqSettings mapEqSlotParams (const SlotParameters& params, const EqSettings& group) noexcept;
SaturatorSettings mapSaturatorSlotParams (const SlotParameters& params, const SaturatorSettings& group) noexcept;
DistortionSettings mapDistortionSlotParams (const SlotParameters& params, const DistortionSettings& group) noexcept;
ChorusSettings mapChorusSlotParams (const SlotParameters& params, const ChorusSettings& group) noexcept;
// Every field comes from the slot parameters; the group is not read.
ChorusSettings mapHyperSlotParams (const SlotParameters& params, const ChorusSettings& group) noexcept;

// Keep the delay and the reverb out of runaway feedback and overload, whatever their source.
DelaySettings clampDelaySettings (DelaySettings settings) noexcept;
ReverbSettings clampReverbSettings (ReverbSettings settings) noexcept;
} // namespace rsq::dsp
