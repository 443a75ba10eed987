/*
 * Fills the OTA lane constants shared by both models into a flat float array indexed by
 * OtaLaneConstant slots. putOtaCoreConstants writes core A's solve gains on every call and its
 * shaping factors only when settings change. putOtaStageConstants writes the blend, post, tilt and
 * final factors. Each soft clip's four factors come from putEvenClip.
 */
#include "dsp/filters/OtaLaneFamily.h"

#include "dsp/filters/FilterOutputStageTables.h"
#include "dsp/filters/OtaLaneBatch.h"
#include "dsp/filters/PlainChainLaneStages.h"

#include <algorithm>

namespace rsq::dsp
{
namespace
{
// driveSoftClipEven's factors for a drive amount and even term, from slot `preGain` on.
void putEvenClip (float* k, int preGain, int drive, int bias, int postGain, float amount, float c) noexcept
{
    // Drive amounts saturate at one: an amount of 1.4 gives pre-gain 1.95 and post-gain 0.88, and
    // a negative one gives 1 and 0.78.
    const float d = std::clamp (amount, 0.0f, 1.0f);
    k[preGain] = 1.0f + 0.95f * d;
    k[drive] = d;
    k[bias] = 0.018f + 0.012f * c;
    k[postGain] = 0.78f + 0.1f * d;
}
} // namespace

void putOtaCoreConstants (float* k, const ZeroDelaySvfCoefficients& c, float d, bool settings) noexcept
{
    using namespace OtaLaneConstant;
    // Core A's solve slots lie in the order of one solve's.
    static_assert (coreKPlusG - coreG == SvfSolveConstant::kPlusG && coreDenominator - coreG == SvfSolveConstant::denominator
                   && coreCeiling - coreG == SvfSolveConstant::ceiling
                   && coreInverseCeiling - coreG == SvfSolveConstant::inverseCeiling);
    // The solve slots follow the cutoff, so they are written on every call; the offset pointer
    // relies on the static_assert above.
    putSvfSolveConstants (k + coreG, c, settings);
    // Otherwise the shaping slots keep what an earlier call with settings true wrote.
    if (! settings)
        return;
    const float r = c.resonance;
    k[coreStateFeed] = 0.086f * r;
    k[coreSecondFeed] = 0.01f * r;
    k[coreInputGain] = 0.34f * d + 1.0f;
    k[coreInputSquare] = 0.006f * d;
    // With r = 0.5 and d = 0.5, the amount is 0.2075, giving a pre-gain of about 1.197.
    putEvenClip (k, coreInputPreGain, coreInputDrive, coreEvenBias, coreInputPostGain, 0.075f * r + 0.34f * d, r);
    // With r = 1 and d = 1, this is 1 / 1.113, about 0.898.
    k[coreNorm] = 1.0f / (0.095f * r * r + 1.0f + 0.018f * d);
    k[lowFromLow] = 1.02f - 0.03f * r;
    k[lowFromBand] = 0.046f * r;
    k[lowFromHigh] = 0.006f * d + 0.006f;
    k[lowFromInput] = 0.006f * d;
    k[lowGain] = 0.04f * r + 0.94f;
    k[bandFromBand] = 0.24f * r + 1.02f;
    k[bandFromLow] = 0.016f * r;
    // Shares the coreEvenBias slot with the input clip, rewriting it with the same r.
    putEvenClip (k, bandPreGain, bandDrive, coreEvenBias, bandPostGain, 0.28f * d + 0.105f * r, r);
    k[bandGain] = 0.4f * r + 1.36f;
    k[highFromBand] = 0.012f * r;
    k[highFromLow] = 0.003f * d;
    k[highGain] = 0.115f * r + 1.28f;
}

void putOtaStageConstants (float* k, const FilterVoicingContext& c, float treble) noexcept
{
    using namespace OtaLaneConstant;
    using namespace output_stage_tables;
    // Indexes familyBlendAmount and familyPostAmount, so the family must lie within those tables.
    const auto family = static_cast<std::size_t> (c.family);

    const float q = c.familyResonance;
    const float u = c.drive;
    k[blendBand] = 0.42f * q + 0.34f;
    k[blendHigh] = 0.055f * q + 0.07f;
    k[blendLow] = 0.012f * u;
    putEvenClip (k, blendPreGain, blendDrive, blendBias, blendPostGain, 0.18f * q + 0.4f * u, q);
    k[blendClipped] = 0.09f * q + 0.075f;
    k[blendLowOut] = 0.006f * u;
    k[blendAmount] = familyBlendAmount[family] * c.voicing.blendAmount;
    k[blendGain] = c.voicing.blendGain;

    // The post stage rests where the model resonance and drive are both low.
    const FamilyPostShape post = familyPostShape (c.modelResonance, u);
    const float m = post.m;
    // Stored as 1 or 0 for the kernel's test against zero; the other post slots are filled either
    // way.
    k[postOn] = post.acts ? 1.0f : 0.0f;
    k[postHigh] = 0.14f * m + 0.11f;
    k[postBand] = 0.68f * m + 0.36f;
    putEvenClip (k, postPreGain, postDrive, postBias, postPostGain, 0.2f * m + 0.38f * u, m);
    k[postClipped] = 0.13f * m + 0.055f;
    k[postAmount] = familyPostAmount[family];

    // Clamping the treble keeps the tilt within ±0.68.
    k[tilt] = 0.68f * std::clamp (treble, -1.0f, 1.0f);

    const float e = std::clamp (c.resonanceCurveValue, 0.0f, 1.0f);
    k[finalSquare] = 0.01f * e + 0.004f;
    // With drive 1 and e 1, the amount is 0.39.
    putEvenClip (k, finalPreGain, finalDrive, finalBias, finalPostGain, 0.24f * c.drive + 0.15f * e, e);
}
} // namespace rsq::dsp
