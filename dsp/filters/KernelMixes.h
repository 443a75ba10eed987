#pragma once

#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/FilterStates.h"

#include <array>
#include <cstdint>

// Each full model's core call and the mix of its bands into the one signal that enters the voicing
// chain. The cores themselves live with the state-variable and ladder code; this is what every model
// makes of them.
namespace rsq::dsp
{
struct VoiceFilter;

// What the prologue of the dispatcher hands to a kernel for one channel's sample.
struct KernelInput
{
    int model = 0;         // resolved model code
    int32_t kernel = 0;
    int32_t order = 0;     // descriptor order: the MG ladder's stage count
    int quality = 0;
    double sampleRate = 44100.0;
    float input = 0.0f;    // the raw input sample
    float x = 0.0f;        // the conditioned input
    float resonance = 0.0f;// W, the effective resonance
    float drive = 0.0f;    // working drive, 0..1
    float cutoffHz = 0.0f; // fc, after scaling, curve and ceiling
    float dryBlend = 0.0f; // h, the high-cutoff dry blend
    float exciter = 0.0f;  // e, this channel's self-oscillation exciter
};

struct KernelMix
{
    float y = 0.0f;         // the mixed signal
    float reference = 0.0f; // the input the voicing stages compare against (x, or w x for the ladder)
    FilterBands outs;       // the (lowpass, bandpass, highpass) the voicing stages fold back in
};

// Runs the kernel's core on the channel's blocks and mixes it; kernel 0 or an unknown code passes x.
KernelMix runKernelMix (VoiceFilter& filter, int channel, const KernelInput& in) noexcept;

// Both channels' kernels: what runKernelMix gives for channel 0 and then channel 1. Kernels whose
// cores can run both channels side by side do so.
std::array<KernelMix, 2> runKernelMixStereo (VoiceFilter& filter, const KernelInput& left, const KernelInput& right) noexcept;

// What the MG Ladder models (kernel 22) make of one channel's tuning: the cascade's inputs and the
// factors of the mix of its output, y = sc(ladderGain l + resonanceGain (l - weight x)
// + lowDryGain lowWeight x, clip) + exciterGain e.
struct MgLadderShape
{
    float cutoffHz = 20.0f; // the cascade's cutoff, resonance and drive
    float resonance = 0.0f;
    float drive = 0.0f;
    int stages = 4;
    OversamplingRule rule = OversamplingRule::mgLadder24;
    float ladderGain = 1.0f;    // (cc + 0.22) d + ca
    float resonanceGain = 0.0f; // cc w
    float weight = 1.0f;        // the cutoff weight of x
    float lowWeight = 1.0f;     // the low-cutoff weight of x
    float lowDryGain = 0.0f;    // cb
    float clip = 1.0f;          // k
    float exciterGain = 1.0f;   // 0.18 w + 1.02
};

MgLadderShape mgLadderShape (const KernelInput& in) noexcept;

// y (1 - β h) + β h (a in + c x): the top of the range blends back toward the dry input.
inline float highCutoffDryBlend (float y, float dryBlend, float beta, float inputWeight, float conditionedWeight,
                                 float input, float x) noexcept
{
    const float amount = beta * dryBlend;
    return (1.0f - amount) * y + amount * (inputWeight * input + conditionedWeight * x);
}

// What Diode SVF 24 (kernel 5) hands its two cores for one channel's sample: core C's cutoff (on x,
// with the channel's resonance and drive) and the diode ladder's cutoff, resonance and drive.
struct DiodeSvf24Shape
{
    float coreCutoffHz = 20.0f;
    float ladderCutoffHz = 20.0f;
    float ladderResonance = 0.0f;
    float ladderDrive = 0.0f;
};

DiodeSvf24Shape diodeSvf24Shape (const KernelInput& in) noexcept;

// The row of the multi-output mix table for a model 22..37, and what those models (kernels 14..16)
// hand their two stages for one channel's sample: each stage's cutoff and resonance.
std::size_t multiOutputRow (int model) noexcept;

struct MultiOutputStages
{
    float cutoff1Hz = 20.0f;
    float resonance1 = 0.0f;
    float cutoff2Hz = 20.0f;
    float resonance2 = 0.0f;
};

MultiOutputStages multiOutputStages (const KernelInput& in) noexcept;

// Zeroes the blocks of one channel that a kernel group runs on, after its output turned non-finite.
void clearKernelGroupState (VoiceFilter& filter, int channel, int32_t kernel) noexcept;
} // namespace rsq::dsp
