#pragma once

#include "dsp/filters/FilterOutputStages.h"
#include "dsp/filters/FilterSoftClips.h"

// The factors of the voicing stages that follow from the voicing context alone, worked out once when
// the context changes instead of on every sample of both channels. Each weighted stage gives bit for
// bit what the stage in FilterOutputStages.cpp gives: the same products summed in the same order, only
// some of them ready-made. The family stages are weighted for the diode and MG ladder families (the
// heaviest models in use); the other families run the stages as written.
namespace rsq::dsp
{
struct FilterStageWeights
{
    bool family = false; // the family's blend, post and final stages are weighted

    // Family blend: the clipped sum, then j, then a + m (j - a) clipped at `blendGain`.
    float blendAmount = 0.0f;
    float blendGain = 0.0f;
    float blendInput = 0.0f; // the weight of x - a (MG ladder)
    float blendY = 0.0f, blendX = 0.0f, blendZ = 0.0f, blendB = 0.0f;
    float blendPreGain = 1.0f; // diode: the asymmetric clip's pre-gain
    OffsetClipShape blendClip; // MG ladder
    float mixClipped = 0.0f, mixA = 0.0f, mixX = 0.0f, mixY = 0.0f, mixZ = 0.0f;

    // Post stage; off where the stage hands its input through.
    bool post = false;
    float postAmount = 0.0f;
    float postInput = 0.0f; // the weight of x - a (MG ladder)
    float postY = 0.0f, postZ = 0.0f, postB = 0.0f;
    float postPreGain = 1.0f; // diode
    OffsetClipShape postClip; // MG ladder
    float postClipped = 0.0f, postA = 0.0f, postGain = 0.0f;

    // Final stage.
    float finalSquare = 0.0f, finalLinear = 0.0f, finalPreGain = 1.0f, finalScale = 0.0f, finalGain = 0.0f;

    // Lowpass colour (any kernel that has one).
    bool lowpassColour = false;
    float lowpassSpan = 1.0f;        // max(0.32 fs, 1000)
    float lowpassRate = 1.0f;        // the family's r
    float lowpassDifference = 1.0f;  // the family's mm
    float lowpassState = 0.0f;       // 0.032 o

    // Kernel colour (any kernel that has one).
    bool colour = false;
    float colourSpan = 1.0f;     // max(0.34 fs, 1000)
    float colourEnvelope = 0.0f; // 0.14 r + 0.86
    float colourInput = 0.0f, colourFamilyInput = 0.0f, colourGain = 0.0f, colourDifference = 0.0f,
          colourCurve = 0.0f, colourOut = 0.0f;
};

FilterStageWeights filterStageWeights (const FilterVoicingContext& c) noexcept;

// For weights made by filterStageWeights from a context of the same model and rate: the factors
// that follow from its resonance, drive and treble; then those that follow from its treble alone.
void weighStageControls (FilterStageWeights& w, const FilterVoicingContext& c) noexcept;
void weighStageTreble (FilterStageWeights& w, const FilterVoicingContext& c) noexcept;

// The stages of FilterOutputStages.h with the weights of c. Inline, so that the dispatcher's two
// channels, which run each stage one after the other, overlap their chains of divisions.
inline float weightedFamilyBlend (float a, float b, float x, float y, float z, const FilterStageWeights& w,
                                  const FilterVoicingContext& c, float cutoffHz) noexcept
{
    if (! w.family)
        return filterFamilyBlend (a, b, x, y, z, c, cutoffHz);
    float j = 0.0f;
    if (c.family == FilterFamily::diode)
    {
        const float s = asymmetricSoftClipGained (w.blendY * y + w.blendX * x - w.blendZ * z + w.blendB * b, w.blendPreGain);
        j = s * w.mixClipped + w.mixA * a + w.mixY * y + 0.026f * (c.drive * b);
    }
    else
    {
        const float h = driveSoftClipOffset ((x - a) * w.blendInput + w.blendY * y - w.blendZ * z, w.blendClip);
        j = h * w.mixClipped + w.mixX * x + w.mixA * a + w.mixY * y - w.mixZ * z;
    }
    return softClip27Scaled (a + w.blendAmount * (j - a), w.blendGain);
}

inline float weightedKernelColour (float a, float b, float cutoffHz, const FilterStageWeights& w,
                                   const FilterVoicingContext& c) noexcept
{
    if (! w.colour)
        return filterKernelColour (a, b, cutoffHz, c);
    const float gc = std::clamp (cutoffHz / w.colourSpan, 0.0f, 1.0f);
    const float e = std::clamp (smoothstepUnit (gc) * w.colourEnvelope, 0.0f, 1.0f);
    const float ff = (w.colourInput * b * e * w.colourFamilyInput + a) * w.colourGain;
    const float d = w.colourDifference * (b - a) * e;
    return rationalSoftClipped (w.colourOut * (rationalSoftClipped (ff) + d + w.colourCurve * a * e));
}

inline float weightedLowpassColour (float a, float cutoffHz, float effectiveResonance, const FilterStageWeights& w,
                                    float& state) noexcept
{
    if (! w.lowpassColour)
        return a;
    const float hc = std::clamp (cutoffHz / w.lowpassSpan, 0.0f, 1.0f);
    const float l = std::clamp (effectiveResonance, 0.0f, 1.0f);

    const float coefficient = std::clamp ((0.08f * hc + 0.07f) * w.lowpassRate, 0.045f, 0.22f);
    state += coefficient * (a - state);
    if (isNonFinite (state))
        state = 0.0f;

    const float v = smoothstepUnit (hc);
    return rationalSoftClipped (0.92f * (a - (0.038f * l + 0.05f) * v * w.lowpassDifference * (a - state)
                                         + w.lowpassState * l * v * state));
}

inline float weightedFamilyPostStage (float a, float b, float x, float y, float z, const FilterStageWeights& w,
                                      const FilterVoicingContext& c) noexcept
{
    if (! w.family)
        return filterFamilyPostStage (a, b, x, y, z, c);
    if (! w.post)
        return a;
    float t = 0.0f;
    if (c.family == FilterFamily::diode)
        t = asymmetricSoftClipGained (w.postY * y - w.postZ * z + w.postB * b, w.postPreGain);
    else
        t = driveSoftClipOffset (w.postInput * (x - a) + w.postY * y + w.postB * b, w.postClip);
    const float o = w.postGain * (t * w.postClipped + w.postA * a);
    return a + w.postAmount * (rationalSoftClipped (o) - a);
}

inline float weightedFinalStage (float a, const FilterStageWeights& w, const FilterVoicingContext& c) noexcept
{
    if (! w.family)
        return filterFinalStage (a, c);
    if (isNonFinite (a))
        return 0.0f;
    const float f = std::clamp (a, -2.8f, 2.8f);
    const float l = f * f;
    if (c.family == FilterFamily::diode)
        return softClip27 (w.finalGain * asymmetricSoftClipGained (w.finalSquare * l + f - 0.01f * l * f * c.drive, w.finalPreGain));
    return softClip27 (w.finalGain * rationalSoftClipped ((w.finalSquare * l * f + w.finalLinear * f) * w.finalScale));
}
} // namespace rsq::dsp
