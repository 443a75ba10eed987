#pragma once

#include <algorithm>
#include <cstdint>

// How many sub-steps an oversampled core runs for one sample. The count rises with resonance and
// drive, where the cores' nonlinear feedback aliases most, and with the CPU quality.
namespace rsq::dsp
{
// Which threshold row a core uses; each core passes its own code.
enum class OversamplingRule : std::int32_t
{
    mgLadder = 1,   // MG Ladder 6, 12, 18
    mgLadder24 = 2, // MG Ladder 24
    diodeLadder = 3,// ladder stage of Diode SVF 24
    warmSvf = 4,    // core B: Warm SVF 6, Warm HP 6, Warm TPT
    proTpt = 5,
    sallenKey = 6,
    otaSvf = 7,     // core A: OTA SVF 18, OTA HP 12
    diodeSvf = 8,   // core C
    ms20 = 9,       // cores A and B inside the MS20 core
    peakSvf = 10,   // Peak Warm
};

// Returns 1..4. m = max(clamp(resonance, 0, 1), 1.35 clamp(drive, 0, 1)) is compared strictly
// against the rule's thresholds for the quality; a quality below 0 gives 1, above 2 counts as 2.
int filterOversamplingFactor (float resonance, float drive, int quality, OversamplingRule rule) noexcept;

// The same with the rule's integer code 1..10; an unknown code gives 1.
int filterOversamplingFactor (float resonance, float drive, int quality, int ruleCode) noexcept;

// Input of sub-step i = 1..n: prev + (i / n)(x - prev), a straight line across the sample.
inline float oversampledSubStepInput (float previousInput, float input, int step, int count) noexcept
{
    return previousInput + (input - previousInput) * (static_cast<float> (step) / static_cast<float> (count));
}

// An oversampled core's output: meanWeight × mean of the sub-step outputs + (1 - meanWeight) × the last.
inline float oversampledOutput (float subStepSum, float lastSubStep, int count, float meanWeight) noexcept
{
    return meanWeight * (subStepSum / static_cast<float> (count)) + (1.0f - meanWeight) * lastSubStep;
}
} // namespace rsq::dsp
