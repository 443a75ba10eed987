/*
 * Precomputes the voicing stages' factors from a voicing context. filterStageWeights sets the
 * kernel flags and the lowpass colour terms, which depend only on kernel, family and rate, and
 * then calls weighStageControls. That fills the blend, post and final factors for the diode and MG
 * ladder families and, through weighStageTreble, the kernel colour factors. A caller whose model
 * and rate hold can rerun just weighStageControls or weighStageTreble, which rely on the flags
 * left by filterStageWeights.
 */
#include "dsp/filters/FilterStageWeights.h"

#include "dsp/filters/FilterOutputStageTables.h"

namespace rsq::dsp
{
using namespace output_stage_tables;

namespace
{
bool isWeightedFamily (int32_t family) noexcept { return family == FilterFamily::diode || family == FilterFamily::mgLadder; }

void weighBlend (FilterStageWeights& w, const FilterVoicingContext& c) noexcept
{
    const auto& v = c.voicing;
    const float q = c.familyResonance;
    const float u = c.drive;
    w.blendAmount = familyBlendAmount[static_cast<std::size_t> (c.family)] * v.blendAmount;
    // weighBlend, weighPost and weighFinal run only when isWeightedFamily holds, so each non-diode
    // branch is the MG ladder's.
    if (c.family == FilterFamily::diode)
    {
        w.blendY = 1.05f * q + 0.86f;
        w.blendX = 0.06f * q;
        w.blendZ = 0.075f * q + 0.025f;
        w.blendB = 0.07f * u + 0.02f;
        w.blendPreGain = 1.0f + 0.85f * (0.88f * u + 0.58f * q + 0.12f * v.driveColour);
        w.mixClipped = 0.275f * q + 0.31f;
        w.mixA = 0.88f - 0.035f * q;
        w.mixY = (0.55f * q + 0.3f) * v.bandEmphasis;
        w.blendGain = v.blendGain + 0.02f * u;
        return;
    }
    const float k = ladderWeight ({ 0.62f, 0.8f, 0.96f, 1.14f }, c.model);
    w.blendInput = 0.045f * k + 0.1f;
    w.blendY = 0.48f * q + 0.38f;
    w.blendZ = 0.025f * q;
    w.blendClip = offsetClipShape (0.64f * u + 0.34f * q + 0.2f * v.driveColour, v.asymmetry);
    w.mixClipped = 0.115f * q + 0.08f + 0.035f * u;
    w.mixX = 0.03f * k + 0.05f;
    w.mixA = 0.08f * v.mainWeight + 0.92f;
    w.mixY = (0.05f * k + 0.16f) * q + 0.095f;
    w.mixZ = 0.018f * q;
    w.blendGain = v.blendGain;
}

void weighPost (FilterStageWeights& w, const FilterVoicingContext& c) noexcept
{
    const float u = c.drive;
    // With modelResonance 0.03 and drive 0.01, both lie below their rest thresholds, so post is
    // false and the weighted post stage returns its input unchanged.
    const FamilyPostShape post = familyPostShape (c.modelResonance, u);
    const float m = post.m;
    w.post = post.acts;
    w.postAmount = familyPostAmount[static_cast<std::size_t> (c.family)];
    if (c.family == FilterFamily::diode)
    {
        w.postY = 1.18f * m + 0.52f;
        w.postZ = 0.12f * m + 0.04f;
        w.postB = 0.075f * u + 0.018f;
        w.postPreGain = 1.0f + 0.85f * (0.64f * m + 0.78f * u);
        w.postClipped = 0.265f * m + 0.15f;
        w.postA = 1.0f - 0.025f * m;
        w.postGain = 0.03f * u + 0.66f;
        return;
    }
    const float rr = ladderWeight ({ 0.58f, 0.78f, 0.96f, 1.18f }, c.model);
    w.postInput = 0.06f * rr + 0.06f;
    w.postY = 0.55f * m + 0.24f;
    w.postB = 0.04f * u;
    w.postClip = offsetClipShape (0.34f * m + 0.56f * u, 0.18f * rr + 0.42f);
    w.postClipped = (0.07f * rr + 0.1f) * m + 0.08f;
    w.postA = 1.0f - 0.018f * m;
    w.postGain = 0.82f;
}

void weighFinal (FilterStageWeights& w, const FilterVoicingContext& c) noexcept
{
    const float d = c.drive;
    const float e = std::clamp (c.resonanceCurveValue, 0.0f, 1.0f);
    if (c.family == FilterFamily::diode)
    {
        w.finalSquare = 0.05f * e + 0.018f;
        w.finalPreGain = 1.0f + 0.85f * (0.62f * d + 0.54f * e);
        w.finalGain = 0.03f * e + 0.98f;
        return;
    }
    // Filter order scales the final clip: order 2 gives k = 0.5 and finalScale 0.85, while an
    // order of 0 is held at k = 0.25, giving 0.835.
    const float k = std::clamp (static_cast<float> (c.order) / 4.0f, 0.25f, 1.0f);
    w.finalSquare = 0.012f * e + 0.01f;
    w.finalLinear = 0.11f * d + 1.0f;
    w.finalScale = 0.06f * k + 0.82f;
    w.finalGain = 1.0f - 0.018f * e;
}

void weighColour (FilterStageWeights& w, const FilterVoicingContext& c) noexcept
{
    // The family row is clamped to 0..6, but the kernel indexes its table directly. This call is
    // reached only when hasKernelColour accepted the kernel.
    const auto& f = colourFamilyRows[static_cast<std::size_t> (std::clamp (c.family, 0, 6))];
    const auto& k = colourKernelRows[static_cast<std::size_t> (c.kernel)];
    const float u = c.drive;
    const float h = c.resonanceCurveValue;
    // Only a positive treble lifts the colour difference; a treble at or below 0 adds nothing.
    const float trebleLift = std::max (c.treble, 0.0f);
    // At 44100 Hz the span is 14994 Hz, the value the weighted colour stage divides the cutoff by
    // before its smoothstep.
    w.colourSpan = std::max (0.34f * c.sampleRate, 1000.0f);
    w.colourEnvelope = 0.14f * f.r + 0.86f;
    w.colourInput = 0.006f * u + 0.004f;
    w.colourFamilyInput = f.uf;
    w.colourGain = 0.08f * u + 0.84f;
    w.colourDifference = (k.w * u + k.a + k.c * h + k.b * trebleLift) * f.r * f.t;
    w.colourCurve = 0.009f * f.v * h;
    w.colourOut = f.e;
}
} // namespace

FilterStageWeights filterStageWeights (const FilterVoicingContext& c) noexcept
{
    FilterStageWeights w;
    w.family = isWeightedFamily (c.family);
    w.lowpassColour = hasLowpassColour (c.kernel);
    if (w.lowpassColour)
    {
        const auto row = lowpassColourRow (c.family);
        // At 44100 Hz this is 14112 Hz; the 1000 Hz floor keeps the span positive at very low
        // rates.
        w.lowpassSpan = std::max (0.32f * c.sampleRate, 1000.0f);
        w.lowpassRate = row.r;
        w.lowpassDifference = row.mm;
        w.lowpassState = 0.032f * row.o;
    }
    w.colour = hasKernelColour (c.kernel);
    weighStageControls (w, c);
    return w;
}

void weighStageControls (FilterStageWeights& w, const FilterVoicingContext& c) noexcept
{
    // Other families keep the default factors, so the weighted stages see w.family false and call
    // the unweighted functions.
    if (w.family)
    {
        weighBlend (w, c);
        weighPost (w, c);
        weighFinal (w, c);
    }
    weighStageTreble (w, c);
}

void weighStageTreble (FilterStageWeights& w, const FilterVoicingContext& c) noexcept
{
    if (w.colour)
        weighColour (w, c);
}
} // namespace rsq::dsp
