/*
 * Turns the snapshot's modulation routes into summed offsets. Each active route reads its source
 * value, shapes it by curve and polarity, scales it by its amount and adds it to its target in a
 * ModulationOffsets record. The other helpers apply such offsets to times, LFO rates and
 * step-sequence rates, each clamping its result to a fixed range.
 */
#include "dsp/mod/ModulationMatrix.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
float modulationSourceValue (int source, const ModulationSources& sources) noexcept
{
    if (source == ModSource::Constant)
        return 1.0f;
    if (source == ModSource::ConstantTenth)
        return 0.1f;
    // Any index outside the two constants and the source range reads as 0.
    if (source >= ModulationSources::firstSource && source <= ModulationSources::lastSource)
        return sources.at (source);
    return 0.0f;
}

float modulationCurveExponent (float curve) noexcept
{
    // Curve -1 gives exponent 4, 0 gives 1, and 1 gives 0.25, so 0.5 with curve 1 becomes 0.5^0.25
    // ≈ 0.84.
    return std::exp2 (-2.0f * std::clamp (curve, -1.0f, 1.0f));
}

float shapeCurvedModulation (float value, float exponent, bool bipolar) noexcept
{
    const float v = bipolar ? std::clamp (value, -1.0f, 1.0f) : std::clamp (value, 0.0f, 1.0f);
    return std::copysign (std::pow (std::abs (v), exponent), v);
}

float shapeModulation (float value, float curve, bool bipolar) noexcept
{
    // A near-flat curve skips pow and yields exactly the clamped value.
    if (std::abs (curve) > 0.00001f)
        return shapeCurvedModulation (value, modulationCurveExponent (curve), bipolar);
    return bipolar ? std::clamp (value, -1.0f, 1.0f) : std::clamp (value, 0.0f, 1.0f);
}

ModulationOffsets evaluateModulationMatrix (const ParameterSnapshot& snapshot, const ModulationSources& sources) noexcept
{
    ModulationOffsets offsets;
    for (const auto& route : snapshot.modSlots)
    {
        if (! route.isActive())
            continue;
        const float v = shapeModulation (modulationSourceValue (route.source, sources), route.curve, route.bipolar);
        offsets.addToTarget (route.target, route.amount * v);
    }
    return offsets;
}

float scaleTimeByModifier (float timeSeconds, float value, float k) noexcept
{
    // Example: value 1 with k 2 multiplies by 4, so 0.1 s becomes 0.4 s.
    return std::clamp (timeSeconds * std::exp2 (std::clamp (value, -1.0f, 1.0f) * k), 0.0005f, 20.0f);
}

void applyRatioOffset (LfoSettings& lfo, float sum) noexcept
{
    if (std::abs (sum) <= ModulationOffsets::threshold)
        return;

    // Example: sum 1.5 rounds to 2 and takes syncRate from 5 to 3; sum -0.5 rounds to -1 and adds
    // 1.
    if (lfo.sync)
    {
        // std::round rounds halves away from zero, as the division steps require.
        lfo.syncRate = std::clamp (lfo.syncRate - static_cast<int> (std::round (sum)), 0, 8);
    }
    else
    {
        // sum 1 doubles a rate of 2 to 4, and sum -1 halves it.
        lfo.rate = std::clamp (lfo.rate * std::exp2 (sum), 0.05f, 40.0f);
    }
}

float stepRateToCyclesPerSecond (int rate) noexcept
{
    // "1/64" .. "4/1"
    constexpr float cyclesPerSecond[] = { 32.0f, 16.0f, 8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f };
    // Out-of-range choices are clamped: -1 reads 32, and 12 reads 0.125.
    return cyclesPerSecond[std::clamp (rate, 0, 8)];
}
} // namespace rsq::dsp
