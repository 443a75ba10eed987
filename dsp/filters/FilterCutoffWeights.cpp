/*
 * Maps a cutoff to a weight for models 0..3: a smoothstep position between two corner frequencies
 * lifts each model's floor toward 1; any other model weighs 1.
 */
#include "dsp/filters/FilterCutoffWeights.h"

#include "dsp/filters/FilterMath.h"

#include <array>

namespace rsq::dsp
{
namespace
{
constexpr std::array<float, 4> cutoffWeightFloor { 0.44f, 0.22f, 0.13f, 0.085f };
constexpr std::array<float, 4> lowCutoffWeightFloor { 0.24f, 0.1f, 0.06f, 0.035f };

float ladderWeight (const std::array<float, 4>& floors, int model, float lo, float hi, float cutoffHz) noexcept
{
    if (model < 0 || model > 3)
        return 1.0f;
    // Example: cutoffWeight, model 1 at 785 Hz: position smoothstep(0.5) = 0.5, so 0.5 × 0.78 +
    // 0.22 = 0.61.
    const float b = floors[static_cast<std::size_t> (model)];
    return normalizedPosition (lo, hi, cutoffHz) * (1.0f - b) + b;
}
} // namespace

float normalizedPosition (float lo, float hi, float v) noexcept
{
    return smoothstepUnit ((v - lo) / std::max (hi - lo, 0.0001f));
}

float cutoffWeight (int model, float cutoffHz) noexcept
{
    // (f - 120) / 1330
    return ladderWeight (cutoffWeightFloor, model, 120.0f, 1450.0f, cutoffHz);
}

float lowCutoffWeight (int model, float cutoffHz) noexcept
{
    // (f - 95) / 1155
    return ladderWeight (lowCutoffWeightFloor, model, 95.0f, 1250.0f, cutoffHz);
}
} // namespace rsq::dsp
