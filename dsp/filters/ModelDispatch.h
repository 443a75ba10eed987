#pragma once

#include "dsp/filters/FilterOutputStages.h"
#include "dsp/filters/FilterStageWeights.h"
#include "dsp/filters/SelfOscillation.h"

// VoiceFilter::processModelSample lives in ModelDispatch.cpp; this is the pure part of its prologue.
namespace rsq::dsp
{
// How one channel of a full model is tuned for this sample.
struct KernelTuning
{
    float seed = 0.0f;      // self-oscillation seed (0 outside the self-oscillating set)
    float resonance = 0.0f; // W, the effective resonance: 0..0.96, 0..0.97 for the MS20 kernels
    float cutoffHz = 20.0f; // fc: prescaled, detuned by the seed, through the cutoff curve and ceiling
    float dryBlend = 0.0f;  // h, the high-cutoff dry blend, 0..0.82
    float level = 1.0f;     // filterKernelLevel at this tuning times filterOutputGain: the chain's gain
};

// channelSign: -1 left, +1 right. The seed moves the two channels' resonance (± 1.35 seed) and cutoff
// (× (1 ± seed)) apart so a self-oscillating pair rings slightly detuned.
KernelTuning kernelTuning (const FilterVoicingContext& voicing, float effectiveCutoffHz, float channelSign,
                           double sampleRate) noexcept;

// The part of kernelTuning that the voicing alone sets: the seed and the effective resonance.
KernelTuning kernelResonanceTuning (const FilterVoicingContext& voicing, float channelSign) noexcept;

// What both channels of one sample share: worked out on the left channel's call and reused on the
// right's, since they see the same working settings and cutoff. Keyed by everything it derives from,
// so a stale entry is simply recomputed. The voicing depends on the settings alone and the tuning on
// the cutoff as well, so a gliding cutoff recomputes only the tuning. Of the voicing's part, a change
// of resonance or drive alone leaves what the model code and rate decide in place, and a change of
// treble alone works out only the kernel colour's weights again.
struct ModelSampleContext
{
    bool valid = false;
    int type = 0;
    float resonance = 0.0f;
    float drive = 0.0f;
    float treble = 0.0f;
    double sampleRate = 0.0;
    FilterModelInfo info;         // of the resolved model
    FilterVoicingContext voicing;
    // What the voicing alone sets, worked out with it: the stages' weights, the output gain, the
    // cutoff's prescale and shape, and each channel's tuning before its cutoff, level shape and exciter
    // shape (all of the voicing's own kernel).
    FilterStageWeights stageWeights;
    float outputGain = 1.0f;
    float cutoffPrescale = 1.0f;
    KernelCutoffShape cutoffShape;
    KernelTuning resonanceTuning[2];
    KernelLevelShape levelShape[2];
    ExciterShape exciter[2];
    float exciterGateStep = 0.0f; // exciterGateStep(sampleRate)
    bool tuningValid = false;
    float cutoffHz = 0.0f;        // the cutoff the tuning was worked out for
    KernelTuning tuning[2];       // left, right
    unsigned long long revision = 0; // counts the times the tuning was worked out
};

// The context for these inputs, from the cache when it still holds them.
const ModelSampleContext& modelSampleContext (ModelSampleContext& cache, const FilterSettings& working,
                                              float effectiveCutoffHz, double sampleRate) noexcept;
} // namespace rsq::dsp
