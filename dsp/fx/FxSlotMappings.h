#pragma once

// What an effect slot's 16 generic parameters mean for each effect type, and the safety limits of
// the delay and the reverb. Pure functions: slot parameters and the effect's group record in, the
// effective settings out. A slot parameter is first clamped to 0..1; one that is not finite acts as
// 0.

#include "processor/ParameterSnapshot.h"

#include <array>

namespace rsq::dsp
{
using SlotParameters = std::array<float, 16>;

// Slot parameter n (1 to 16), clamped to 0..1; 0 when not finite.
float slotParameter (const SlotParameters& params, int n) noexcept;

// Any of the 16 has a magnitude above 0.0001 (a non-finite value counts as 0): the slot's own
// parameters then steer its effect instead of the group.
bool slotParametersActive (const SlotParameters& params) noexcept;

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
