#pragma once

#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/FilterStates.h"

#include <array>
#include <bit>
#include <cstdint>

// Cascaded saturating one-poles with global feedback: the MG Ladder models (voicing flag 0, 1..4
// stages) and the ladder stage that completes Diode SVF 24 (flag 1, four stages).
namespace rsq::dsp
{
// Everything of a ladder step that does not depend on the input or the stages: the same for every
// sub-step of a sample, so the cascade works it out once per sample. Each factor is the same
// expression, with the same rounding, as the step would otherwise evaluate in line.
struct LadderCoefficients
{
    float a = 0.0f;              // one-pole coefficient
    float f = 0.0f;              // clamped resonance
    float drv = 0.0f;            // clamped drive
    float feedbackGain = 0.0f;   // quality 1..2: feedbackSlope a + 0.14; quality 0: 0.24 a + 0.1
    float feedback = 0.0f;       // k
    float feedbackMix = 0.0f;    // clamp((0.14 b + 0.34) f, 0, 0.62)
    float inputClipGain = 1.0f;  // diode input clip pre-gain; quality 0: the input knee drive
    OffsetClipShape inputClip;   // MG input clip
    float stageSelf[4] {};       // per stage: weight of the stage's own value in its input
    float stageClipGain = 1.0f;  // diode stage clip pre-gain
    OffsetClipShape stageClip[4];// MG stage clips; quality 0: stageKnee holds the knee drives
    float stageKnee[4] {};
    float leak = 0.0f;           // 0.016 f drv
    float detail = 0.0f;         // weight of the detail term
    float dry = 0.0f;            // (1 - b) × dry weight
    float opening = 1.0f;        // dry opening over the cutoff (MG only)
    float singleFeedback = 0.0f; // 0.2 f + 0.34
    OffsetClipShape singleClip;
    float mainWeight = 0.0f;     // weight of the last stage
    float spreadWeight = 0.0f;   // weight of the stage-to-stage difference
    float firstWeight = 0.0f;    // MG: weight of (first - last)
    float loss = 1.0f;           // divisor of the sum
    float pullDrive = 1.0f;      // quality 0: knee drive of the feedback pick-up
    float outputGain = 1.0f;     // quality 0: output gain
    float outputKnee = 1.0f;     // quality 0: output knee drive
};

// One channel's per-sample set-up (sub-step count, limited cutoff, coefficients) and the exact inputs
// it was worked out from, compared bit for bit. Cutoff, resonance and drive mostly hold for many
// samples; a sample whose inputs match takes the very floats worked out before. The part that
// depends on the cutoff is kept apart, so a gliding cutoff leaves the rest in place.
struct LadderCoefficientCache
{
    bool valid = false;
    std::uint32_t resonance = 0; // bit patterns
    std::uint32_t drive = 0;
    double sampleRate = 0.0;
    int voicingFlag = 0;
    int stageCount = 0;
    int quality = 0;
    OversamplingRule rule {};
    bool cutoffValid = false;
    std::uint32_t cutoffHz = 0;

    int count = 1;       // sub-steps per sample
    float cutoff = 0.0f; // the cutoff limited for the oversampled rate
    LadderCoefficients k;
};

// The two parts of a set-up: what the settings decide (this also forgets the cutoff part), then what
// the cutoff decides on a cache whose settings part is set up.
void setUpLadderSettings (LadderCoefficientCache& cache, float resonance, float drive, double sampleRate, int voicingFlag,
                          int stageCount, int quality, OversamplingRule rule) noexcept;
void setUpLadderCutoff (LadderCoefficientCache& cache, float cutoffHz) noexcept;

// The set-up of one channel for these inputs, from the cache where its keys match. Inline, so the
// common sample (a held set-up, or a moving cutoff alone) costs only the comparisons.
inline const LadderCoefficientCache& ladderSetUp (LadderCoefficientCache& cache, float cutoffHz, float resonance,
                                                  float drive, double sampleRate, int voicingFlag, int stageCount,
                                                  int quality, OversamplingRule rule) noexcept
{
    if (! (cache.valid && cache.resonance == std::bit_cast<std::uint32_t> (resonance)
           && cache.drive == std::bit_cast<std::uint32_t> (drive) && cache.sampleRate == sampleRate
           && cache.voicingFlag == voicingFlag && cache.stageCount == stageCount && cache.quality == quality
           && cache.rule == rule))
        setUpLadderSettings (cache, resonance, drive, sampleRate, voicingFlag, stageCount, quality, rule);
    if (! (cache.cutoffValid && cache.cutoffHz == std::bit_cast<std::uint32_t> (cutoffHz)))
        setUpLadderCutoff (cache, cutoffHz);
    return cache;
}

// One output sample. stageCount is clamped to 1..4; quality 0 runs the cheaper ladderStepLow, 1 and 2
// run ladderStep, oversampled as filterOversamplingFactor decides for the rule. The overload without
// a cache works the set-up out afresh.
float ladderCascade (LadderState& state, LadderCoefficientCache& cache, float input, float cutoffHz, float resonance,
                     float drive, double sampleRate, int voicingFlag, int stageCount, int quality,
                     OversamplingRule rule) noexcept;
float ladderCascade (LadderState& state, float input, float cutoffHz, float resonance, float drive,
                     double sampleRate, int voicingFlag, int stageCount, int quality, OversamplingRule rule) noexcept;

// Both channels of one ladder at once: the same voicing, stage count, quality and rule, each channel
// with its own state, input, cutoff, resonance and drive. Bit for bit what two ladderCascade calls
// return; the channels' sub-steps run side by side so their long serial chains overlap.
std::array<float, 2> ladderCascadeStereo (std::array<LadderState*, 2> states, std::array<LadderCoefficientCache*, 2> caches,
                                          std::array<float, 2> input, std::array<float, 2> cutoffHz,
                                          std::array<float, 2> resonance, std::array<float, 2> drive, double sampleRate,
                                          int voicingFlag, int stageCount, int quality, OversamplingRule rule) noexcept;
std::array<float, 2> ladderCascadeStereo (std::array<LadderState*, 2> states, std::array<float, 2> input,
                                          std::array<float, 2> cutoffHz, std::array<float, 2> resonance,
                                          std::array<float, 2> drive, double sampleRate, int voicingFlag,
                                          int stageCount, int quality, OversamplingRule rule) noexcept;

// One sub-step at quality 1..2. coefficient: the one-pole coefficient for this sub-step's rate;
// cutoffHz: the cutoff already limited for that rate.
float ladderStep (LadderState& state, float input, float coefficient, float cutoffHz, float resonance, float drive,
                  int voicingFlag, int stageCount) noexcept;

// One sub-step at quality 0: diode-knee clips instead of the drive clips.
float ladderStepLow (LadderState& state, float input, float coefficient, float cutoffHz, float resonance,
                     float drive, int voicingFlag, int stageCount) noexcept;

// Zeroes the four stages and the previous input.
void clearKernelState (LadderState& state) noexcept;
} // namespace rsq::dsp
