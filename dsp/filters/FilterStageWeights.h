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

    // Kernel colour (any kernel that has one).
    bool colour = false;
    float colourSpan = 1.0f;     // max(0.34 fs, 1000)
    float colourEnvelope = 0.0f; // 0.14 r + 0.86
    float colourInput = 0.0f, colourFamilyInput = 0.0f, colourGain = 0.0f, colourDifference = 0.0f,
          colourCurve = 0.0f, colourOut = 0.0f;
};

FilterStageWeights filterStageWeights (const FilterVoicingContext& c) noexcept;

// The stages of FilterOutputStages.h with the weights of c.
float weightedFamilyBlend (float a, float b, float x, float y, float z, const FilterStageWeights& w,
                           const FilterVoicingContext& c, float cutoffHz) noexcept;
float weightedKernelColour (float a, float b, float cutoffHz, const FilterStageWeights& w,
                            const FilterVoicingContext& c) noexcept;
float weightedFamilyPostStage (float a, float b, float x, float y, float z, const FilterStageWeights& w,
                               const FilterVoicingContext& c) noexcept;
float weightedFinalStage (float a, const FilterStageWeights& w, const FilterVoicingContext& c) noexcept;
} // namespace rsq::dsp
