#pragma once

#include "dsp/filters/FilterModels.h"
#include "dsp/filters/FilterSoftClips.h"
#include "processor/ParameterSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// What gives each family of filter models its own feel before the core runs: how the cutoff and
// resonance knobs map onto the core, and how hard the input is driven.
namespace rsq::dsp
{
struct FilterVoicing
{
    float inputGain = 1.0f;             // gain before the input stage; drive term of the family blend
    float cutoffScale = 1.0f;           // multiplies the mapped cutoff
    float cutoffCurvePower = 1.0f;      // exponent of the cutoff curve (used within 0.62..1.55)
    float resonanceCurveWeight = 1.0f;  // weight of resonanceCurve; > 1 also flips the cutoff's resonance pull
    float resonanceLinearWeight = 0.0f; // weight of the plain resonance value
    float bandEmphasis = 0.0f;          // weight of the core's band outputs in the family blend
    float driveColour = 0.0f;           // added to the drive amounts of input stage and blend
    float asymmetry = 0.0f;             // offset term of the input stage's and blend's saturators
    float highCutoffBlend = 1.0f;       // scales the high-cutoff dry blend
    float mainWeight = 1.0f;            // weight of the core's output in the family blend
    float blendGain = 0.9f;             // output gain of the family blend
    float blendAmount = 1.0f;           // amount of the family blend
};

// The family row of the voicing table for a model 0..47 (Lite codes resolved), with the extra
// shaping of Diode HP 18 and 24 on top. "None" gets the defaults.
FilterVoicing filterVoicing (int model) noexcept;

// The kernel's response of the effective resonance to the resonance knob (0 at 0, its cap at 1).
float resonanceCurve (float resonance, int32_t kernel) noexcept;

// clamp(cutoff, 20, min(0.4 fs, 19000)). Inline: every kernel's lane set-up clamps its cutoffs.
inline float clampFilterCutoff (float cutoffHz, double sampleRate) noexcept
{
    return std::clamp (cutoffHz, 20.0f, std::min (0.4f * static_cast<float> (sampleRate), 19000.0f));
}

// The knob-to-core cutoff map of the model's family: a power curve over the kernels' range, a small
// resonance pull and the family's scale; within 20..min(0.4 fs, 19000).
float filterCutoffCurve (float cutoffHz, int32_t kernel, const FilterSettings& working, double sampleRate) noexcept;

// The same with the model's voicing already looked up (the per-sample path).
float filterCutoffCurve (float cutoffHz, int32_t kernel, const FilterVoicing& voicing, float resonance,
                         double sampleRate) noexcept;

// Keeps the prewarped cores of kernels 1, 4, 5, 6, 32 and 37 below the region where they dull.
float kernelCutoffCeiling (float cutoffHz, int32_t kernel, double sampleRate) noexcept;

// How far the lowpass kernels blend toward the dry input near the top of the range, 0..0.105.
float kernelHighCutoffFactor (float cutoffHz, double sampleRate, int32_t kernel) noexcept;

// What one kernel, voicing, resonance and rate decide of filterCutoffCurve, kernelCutoffCeiling and
// kernelHighCutoffFactor, for a caller whose settings hold while the cutoff moves; the forms below
// give bit for bit what those functions give.
struct KernelCutoffShape
{
    float top = 19000.0f;   // min(0.4 fs, 19000)
    float range = 0.0f;     // top - 20
    float span = 1.0f;      // max(top - 20, 1)
    float power = 1.0f;     // the curve's exponent, 0.62..1.55
    bool pulled = false;    // whether the resonance pulls the cutoff
    float pull = 1.0f;
    float scale = 1.0f;     // the voicing's cutoffScale
    bool capped = false;    // whether the kernel has a ceiling
    float ceiling = 0.0f;
    float highWeight = 0.0f; // kernelHighCutoffFactor's k; 0 for the kernels without a high blend
    float highStart = 0.0f;  // 0.145 fs
    float highSpan = 1.0f;   // max(0.19 fs, 1)
};

KernelCutoffShape kernelCutoffShape (int32_t kernel, const FilterVoicing& voicing, float resonance,
                                     double sampleRate) noexcept;

// Its parts: what the kernel, voicing and rate decide (no resonance pull), then the pull a
// resonance sets on such a shape.
KernelCutoffShape kernelCutoffModel (int32_t kernel, const FilterVoicing& voicing, double sampleRate) noexcept;
void setCutoffShapeResonance (KernelCutoffShape& k, int32_t kernel, const FilterVoicing& voicing, float resonance) noexcept;

// kernelCutoffCeiling (filterCutoffCurve (cutoffHz, ...), ...)
inline float kernelCutoffAt (const KernelCutoffShape& k, float cutoffHz) noexcept
{
    const float a = std::clamp ((std::clamp (cutoffHz, 20.0f, k.top) - 20.0f) / k.span, 0.0f, 1.0f);
    float l = 20.0f + k.range * std::pow (a, k.power);
    if (k.pulled)
        l *= k.pull;
    const float scaled = k.scale * l;
    float c = scaled < 20.0f ? 20.0f : std::min (k.top, scaled);
    c = std::clamp (c, 20.0f, k.top);
    if (k.capped)
        c = std::min (c, k.ceiling);
    return std::max (c, 20.0f);
}

// kernelHighCutoffFactor (cutoffHz, ...)
inline float highCutoffFactorAt (const KernelCutoffShape& k, float cutoffHz) noexcept
{
    if (k.highWeight == 0.0f || cutoffHz <= k.highStart)
        return 0.0f;
    return k.highWeight * smoothstepUnit ((cutoffHz - k.highStart) / k.highSpan);
}

// Input conditioning of the model's family: low-drive lift, resonance-dependent gain and the family's
// saturator; result within -2.2..2.2 for finite input.
float filterInputStage (float input, const FilterSettings& working) noexcept;

// The same with the voicing and the resonance curve already looked up.
float filterInputStage (float input, const FilterSettings& working, const FilterModelInfo& info,
                        const FilterVoicing& voicing, float resonanceCurveValue) noexcept;

// Every factor of the input stage that depends on the settings alone, worked out when they change
// so the per-sample stage is a gain, one saturator and a scale. Each factor is the expression the
// stage would otherwise evaluate in line, so the result is the same to the bit.
struct InputStageShape
{
    enum class Saturator : uint8_t
    {
        resonant, // MG ladder: softClipResonant
        offset,   // MS20 and multi-output: driveSoftClipOffset
        warm,     // warm family: rational clip of a driven, biased input
        even,     // Pro TPT and kernels 4..6: driveSoftClipEven
        plain,    // the others: rational clip of a driven input
    };

    Saturator saturator = Saturator::plain;
    float gain = 1.0f;     // (1 - q u) r inputGain (1 + o e)
    float offset = 0.0f;   // added to the gained input (resonant: w b; offset: 0.024 resonance; even: 0.018 e)
    float offset2 = 0.0f;  // resonant: 0.02 e, added after offset
    float preGain = 1.0f;  // the saturator's drive gain
    float bias = 0.0f;     // resonant: 0.035 c; warm: 0.014 e; even: 0.018 + 0.012 e
    float postGain = 1.0f;
    float outGain = 1.0f;  // resonant: 0.96 + 0.05 b
    float evenDrive = 0.0f;
    OffsetClipShape offsetClip;
    float clean = 1.0f;     // 1 + q t
    float driveLift = 1.0f; // 1 + 0.16 b
    float loss = 1.0f;      // 1 + lossC b + lossB e
};

InputStageShape inputStageShape (const FilterSettings& working, const FilterModelInfo& info, const FilterVoicing& voicing,
                                 float resonanceCurveValue) noexcept;

// The per-sample input stage with its shape ready-made. Inline, so a caller's two channels overlap.
inline float filterInputStage (float input, const InputStageShape& k) noexcept
{
    using Saturator = InputStageShape::Saturator;
    const float y = k.gain * input;

    float s = 0.0f;
    switch (k.saturator)
    {
        case Saturator::resonant:
        {
            const float u = k.preGain * (y + k.offset + k.offset2);
            const float w = (u + 0.012f * u * u + k.bias) * k.postGain;
            s = rationalSoftClipped (w) * k.outGain;
            break;
        }
        case Saturator::offset:
            s = driveSoftClipOffset (y + k.offset, k.offsetClip);
            break;
        case Saturator::warm:
            s = rationalSoftClipped ((k.preGain * y + k.bias) * 0.8f);
            break;
        case Saturator::even:
        {
            const float u = k.preGain * (y + k.offset);
            const float w = (u + (u * u - 0.18f) * k.evenDrive * k.bias) * k.postGain;
            s = rationalSoftClipped (w);
            break;
        }
        case Saturator::plain:
            s = rationalSoftClipped (0.95f * y * k.preGain);
            break;
    }

    return std::clamp (s * k.clean * k.driveLift / k.loss, -2.2f, 2.2f);
}

inline bool isLowpassKernel (int32_t kernel) noexcept
{
    return kernel == 1 || kernel == 4 || kernel == 5 || kernel == 6 || kernel == 22 || kernel == 28 || kernel == 32
           || kernel == 37;
}

inline bool isMs20Kernel (int32_t kernel) noexcept { return kernel >= 28 && kernel <= 31; }
} // namespace rsq::dsp
