#pragma once

#include "dsp/mod/ModulationOffsets.h"
#include "dsp/mod/ModulationSources.h"
#include "processor/ParameterSnapshot.h"

namespace rsq::dsp
{
// A route's value shaping: clamped to -1..1 (bipolar) or 0..1 (unipolar, so negative sources add
// nothing), then bent by sign(v) |v|^(2^(-2 curve)) when the curve is not flat.
float shapeModulation (float value, float curve, bool bipolar) noexcept;
// The two halves of a curved shapeModulation: the exponent depends on the curve alone.
float modulationCurveExponent (float curve) noexcept;
float shapeCurvedModulation (float value, float exponent, bool bipolar) noexcept;

// Runs the twelve routes of `snapshot` over `sources` into a fresh record.
ModulationOffsets evaluateModulationMatrix (const ParameterSnapshot& snapshot, const ModulationSources& sources) noexcept;

// Time scaled by 2^(clamp(value, -1, 1) k), kept within 0.5 ms .. 20 s.
float scaleTimeByModifier (float timeSeconds, float value, float k) noexcept;

// The "LFO Rate" targets: a free LFO's rate is scaled by 2^sum (octaves), a synced LFO moves `sum`
// divisions (rounded) toward the longer ones.
void applyRatioOffset (LfoSettings& lfo, float sum) noexcept;

// Cycles per second of a whole step sequence for its rate choice ("1/64" .. "4/1").
float stepRateToCyclesPerSecond (int rate) noexcept;
} // namespace rsq::dsp
