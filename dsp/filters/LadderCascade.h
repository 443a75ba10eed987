#pragma once

#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/FilterStates.h"

#include <array>

// Cascaded saturating one-poles with global feedback: the MG Ladder models (voicing flag 0, 1..4
// stages) and the ladder stage that completes Diode SVF 24 (flag 1, four stages).
namespace rsq::dsp
{
// One output sample. stageCount is clamped to 1..4; quality 0 runs the cheaper ladderStepLow, 1 and 2
// run ladderStep, oversampled as filterOversamplingFactor decides for the rule.
float ladderCascade (LadderState& state, float input, float cutoffHz, float resonance, float drive,
                     double sampleRate, int voicingFlag, int stageCount, int quality, OversamplingRule rule) noexcept;

// Both channels of one ladder at once: the same voicing, stage count, quality and rule, each channel
// with its own state, input, cutoff, resonance and drive. Bit for bit what two ladderCascade calls
// return; the channels' sub-steps run side by side so their long serial chains overlap.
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
