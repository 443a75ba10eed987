/*
 * Fills the constant slots the lane kernels read: an offset clip's five factors, a zero-delay SVF
 * solve's gains and ceilings, a multi-output stage's band factors, and the plain voicing chain of
 * the band-peak and smooth-notch families. Each function writes its cutoff-dependent slots first
 * and returns early when settings is false. A cutoff-only refresh therefore leaves every slot
 * derived from the settings as it was.
 */
#include "dsp/filters/PlainChainLaneStages.h"

#include "dsp/filters/FilterOutputStageTables.h"
#include "dsp/filters/ModelDispatch.h"
#include "dsp/filters/ZeroDelaySvf.h"

namespace rsq::dsp
{
void putOffsetClip (float* k, const OffsetClipShape& shape) noexcept
{
    k[0] = shape.preGain;
    k[1] = shape.offset;
    k[2] = shape.curve;
    k[3] = shape.postGain;
    k[4] = shape.removal;
}

void putSvfSolveConstants (float* k, const ZeroDelaySvfCoefficients& c, bool settings) noexcept
{
    using namespace SvfSolveConstant;
    k[g] = c.g;
    k[kPlusG] = c.k + c.g;
    // Precomputes the solve's denominator 1 + g(g + k); e.g. g 0.5 and k 1 give 1.75.
    k[denominator] = 1.0f + c.g * (c.g + c.k);
    if (! settings)
        return;
    k[ceiling] = c.ceiling;
    k[inverseCeiling] = c.inverseCeiling;
}

void putMultiOutputStageConstants (float* k, const ZeroDelaySvfCoefficients& c, bool settings) noexcept
{
    putSvfSolveConstants (k, c, settings);
    if (! settings)
        return;
    const float r = c.resonance;
    // The band's gain and clip follow the resonance: r 1 gives 1.22 and 1.0.
    k[SvfSolveConstant::count] = 0.22f * r + 1.0f;
    k[SvfSolveConstant::count + 1] = 0.1f * r + 0.9f;
}

void workOutPlainChainConstants (float* k, const ModelSampleContext& context, int channel, const FilterSettings& working,
                                 bool settings) noexcept
{
    using namespace PlainChainConstant;
    using namespace output_stage_tables;
    // The level follows the cutoff through the tuning, so every call writes it.
    k[level] = context.tuning[static_cast<std::size_t> (channel)].level;
    if (! settings)
        return;

    const FilterVoicingContext& c = context.voicing;
    const FilterVoicing& v = c.voicing;
    const auto family = static_cast<std::size_t> (c.family);
    const bool notch = c.family == FilterFamily::smoothNotch;
    const float q = c.familyResonance;
    const float u = c.drive;

    const InputStageShape& stage = c.inputStage;
    k[stageGain] = stage.gain;
    k[stagePreGain] = stage.preGain;
    k[stageClean] = stage.clean;
    k[stageDriveLift] = stage.driveLift;
    k[stageLoss] = stage.loss;

    // Family blend (filterFamilyBlend).
    k[drive] = u;
    // The smooth notch writes only blendY and blendAmount here; the band-peak blend slots keep
    // whatever they last held.
    if (notch)
    {
        k[blendY] = 0.24f * q + 0.13f;
        k[blendAmount] = familyBlendAmount[family];
    }
    else
    {
        k[blendY] = 0.82f * q + 0.58f;
        k[blendX] = 0.035f * q + 0.035f;
        putOffsetClip (k + blendClip, offsetClipShape (0.36f * q + 0.52f * u, v.asymmetry));
        k[blendClipped] = 0.21f * q + 0.18f;
        k[blendA] = 0.91f - 0.025f * q;
        k[blendAmount] = familyBlendAmount[family] * v.blendAmount;
        k[blendGain] = v.blendGain;
    }

    // Post stage (filterFamilyPostStage): off for a low resonance with almost no drive.
    const FamilyPostShape post = familyPostShape (c.modelResonance, u);
    const float m = post.m;
    // The stage's on or off is stored as 1 or 0, and the kernel picks per lane on this slot being
    // non-zero.
    k[postOn] = post.acts ? 1.0f : 0.0f;
    if (notch)
        k[postY] = 0.11f * m + 0.05f;
    else
    {
        k[postY] = 1.05f * m + 0.62f;
        k[postZ] = 0.025f * m;
        putOffsetClip (k + postClip, offsetClipShape (0.34f * m + 0.48f * u, 0.16f * m + 0.34f));
        k[postClipped] = 0.185f * m + 0.11f;
    }
    k[postAmount] = familyPostAmount[family];

    // Treble is clamped to -1 to 1, so tilt lies between -0.68 and 0.68.
    k[tilt] = 0.68f * std::clamp (working.treble, -1.0f, 1.0f);

    // Final stage (filterFinalStage).
    const float e = std::clamp (c.resonanceCurveValue, 0.0f, 1.0f);
    if (notch)
        k[finalGain] = 0.96f - 0.02f * e;
    else
    {
        k[finalGain] = 1.0f + 0.018f * e;
        putOffsetClip (k + finalClip, offsetClipShape (0.24f * e + 0.34f * u, 0.14f * e + 0.3f));
    }
}
} // namespace rsq::dsp
