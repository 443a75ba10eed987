#pragma once

#include "dsp/filters/FilterVoicing.h"

#include <array>
#include <cstdint>

// The hand-tuned constants behind filterVoicing and resonanceCurve, kept as rows of data.
namespace rsq::dsp::voicing_table
{
// One row of the voicing table per family code 0..9.
extern const std::array<FilterVoicing, 10> familyVoicing;

// Diode HP 18 and 24 reshape their family's row: factor × multiply + add, field by field.
struct VoicingModifier
{
    int model;
    FilterVoicing multiply;
    FilterVoicing add;
};
extern const std::array<VoicingModifier, 2> modelVoicingModifiers;

// The nonlinear part of a kernel's resonance curve, a function of b = clamp(resonance, 0, 1).
enum class ResonanceShape : std::uint8_t
{
    none,
    smooth,       // m = smoothstep(b)
    quadratic,    // o = (0.28 b + 0.72) b
    softQuadratic,// u = (0.48 b + 0.42) b
    power062,     // f = b^0.62
    power072,     // d = b^0.72
    power078,     // g = b^0.78
    power082,     // e = b^0.82
};

// value = linear b + shapeWeight shape(b) + piecewiseWeight c(b), then min(value, cap), 0 if negative.
struct ResonanceCurveRow
{
    bool defined;
    float linear;
    ResonanceShape shape;
    float shapeWeight;
    float piecewiseWeight;
    float cap;
};

inline constexpr int32_t maxKernelCode = 41;

// Indexed by kernel code 0..41; kernels that no model uses are not defined.
extern const std::array<ResonanceCurveRow, maxKernelCode + 1> resonanceCurveRows;
} // namespace rsq::dsp::voicing_table
