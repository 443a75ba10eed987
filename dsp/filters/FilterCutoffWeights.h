#pragma once

#include "dsp/filters/FilterMath.h"

#include <algorithm>
#include <array>
#include <cstddef>

// Weights of the dry input in the MG Ladder models' mix. They fall toward a per-model floor b as the
// cutoff closes below about 1.3 kHz, so a closed ladder does not leak its input, and reach 1 above.
// The longer the ladder, the lower the floor. Inline: the MG Ladder models weigh every sample.
namespace rsq::dsp
{
// smoothstep(clamp((v - lo) / max(hi - lo, 0.0001), 0, 1))
inline float normalizedPosition (float lo, float hi, float v) noexcept
{
    return smoothstepUnit ((v - lo) / std::max (hi - lo, 0.0001f));
}

namespace cutoff_weights
{
    inline constexpr std::array<float, 4> floor { 0.44f, 0.22f, 0.13f, 0.085f };
    inline constexpr std::array<float, 4> lowFloor { 0.24f, 0.1f, 0.06f, 0.035f };

    inline float ladderWeight (const std::array<float, 4>& floors, int model, float lo, float hi, float cutoffHz) noexcept
    {
        if (model < 0 || model > 3)
            return 1.0f;
        const float b = floors[static_cast<std::size_t> (model)];
        return normalizedPosition (lo, hi, cutoffHz) * (1.0f - b) + b;
    }
} // namespace cutoff_weights

// s (1 - b) + b with s = normalizedPosition(120, 1450, cutoff), b = 0.44, 0.22, 0.13, 0.085 for
// MG Ladder 6, 12, 18, 24 (models 0..3); 1 for every other model.
inline float cutoffWeight (int model, float cutoffHz) noexcept
{
    // (f - 120) / 1330
    return cutoff_weights::ladderWeight (cutoff_weights::floor, model, 120.0f, 1450.0f, cutoffHz);
}

// As cutoffWeight over 95..1250 Hz with b = 0.24, 0.1, 0.06, 0.035.
inline float lowCutoffWeight (int model, float cutoffHz) noexcept
{
    // (f - 95) / 1155
    return cutoff_weights::ladderWeight (cutoff_weights::lowFloor, model, 95.0f, 1250.0f, cutoffHz);
}
} // namespace rsq::dsp
