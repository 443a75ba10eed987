#pragma once

#include "dsp/filters/LaneMath.h"

// What the lane kernels of the band, peak and notch models share: their input stage (the plain
// saturator) and the plain voicing chain of
// the band-peak and smooth-notch families (blend, level, post, treble tilt, final stage, guard).
// Each line performs, lane by lane, the float operations of the scalar stage in the same order.
// Included by one file per instruction set; everything here has internal linkage.
namespace rsq::dsp
{
struct FilterSettings;
struct ModelSampleContext;
struct OffsetClipShape;
struct ZeroDelaySvfCoefficients;

// The chain's constants, from a kernel's `chainBase` slot on (q the family resonance, m the model
// resonance to 1, u the drive, e the resonance curve to 1).
namespace PlainChainConstant
{
    enum Slot : int
    {
        // Input stage (its plain saturator).
        stageGain,
        stagePreGain,
        stageClean,
        stageDriveLift,
        stageLoss,
        // Family blend.
        blendY,          // the band's weight: in the clipped sum (band-peak), in the cut (smooth notch)
        blendX,          // the lowpass's weight in the clipped sum
        blendClip,       // five in a row: the offset clip's pre-gain, offset, curve, post-gain, removal
        blendClipped = blendClip + 5,
        blendA,          // 0.91 - 0.025 q
        drive,
        blendAmount,     // the family's amount (times the voicing's, band-peak)
        blendGain,
        level,           // the tuning's level
        // Post stage.
        postOn,          // 1 where the post stage acts
        postY,
        postZ,           // 0.025 m
        postClip,        // five in a row
        postClipped = postClip + 5,
        postAmount,
        tilt,            // 0.68 clamp(treble)
        // Final stage.
        finalGain,
        finalClip,       // five in a row
        count = finalClip + 5
    };
} // namespace PlainChainConstant

// One solve's constants from slot `k` on: its gains (which follow the cutoff), and where `settings`
// its ceilings too.
void putSvfSolveConstants (float* k, const ZeroDelaySvfCoefficients& c, bool settings) noexcept;

// A multi-output stage's constants from slot `k` on: its solve's, then its band's gain and clip,
// which follow the settings alone.
void putMultiOutputStageConstants (float* k, const ZeroDelaySvfCoefficients& c, bool settings) noexcept;

// An offset clip's five factors from slot `k` on, in OffsetClipShape's order (the lane view's
// offsetClip reads them so).
void putOffsetClip (float* k, const OffsetClipShape& shape) noexcept;

// The chain's constants of one channel from slot `k` on: all of them when `settings`, else the
// level alone (the one that follows the cutoff). Each is the expression the scalar stage evaluates.
void workOutPlainChainConstants (float* k, const ModelSampleContext& context, int channel, const FilterSettings& working,
                                 bool settings) noexcept;

namespace
{
template <int width, typename Batch>
struct PlainChainLaneStages : LaneBatchView<width, Batch>
{
    using Math = LaneMath<width>;
    using View = LaneBatchView<width, Batch>;
    using View::b, View::load, View::store, View::k, View::offsetClip;
    using typename View::Bands;
    using typename Math::V;
    using typename Math::M;
    using Math::clamp, Math::finite, Math::pick, Math::rational, Math::rationalClipped, Math::softClip27, Math::splat;

    static constexpr int chain = Batch::chainBase;

    // The input stage's plain saturator and its clean, drive and loss factors, then the model's clamp.
    V inputStage (V excited) const noexcept
    {
        using namespace PlainChainConstant;
        const V y = k (chain + stageGain) * excited;
        const V s = rationalClipped (0.95f * y * k (chain + stagePreGain));
        const V staged = clamp (s * k (chain + stageClean) * k (chain + stageDriveLift) / k (chain + stageLoss), -2.2f, 2.2f);
        return clamp (staged, -2.2f, 2.2f);
    }

    // The voicing chain from the kernel's mix a, its reference x and bands, to the guarded output:
    // the band-peak family's stages, or the smooth notch's where `notch`.
    void finish (V a, V x, const Bands& outs, bool notch) const noexcept
    {
        using namespace PlainChainConstant;
        const V zero = splat (0.0f);

        V s;
        if (notch)
            s = a + k (chain + blendAmount) * (rationalClipped ((a - k (chain + blendY) * outs.band) * 0.88f) - a);
        else
        {
            const V h = offsetClip (k (chain + blendY) * outs.band + k (chain + blendX) * outs.low, chain + blendClip);
            const V j = h * k (chain + blendClipped) + k (chain + blendA) * a + 0.018f * (k (chain + drive) * x);
            s = rationalClipped ((a + k (chain + blendAmount) * (j - a)) * k (chain + blendGain));
        }

        s *= k (chain + level);

        V o;
        if (notch)
            o = 0.92f * (s - k (chain + postY) * outs.band);
        else
        {
            const V t = offsetClip (k (chain + postY) * outs.band + 0.03f * outs.low - k (chain + postZ) * outs.high,
                                    chain + postClip);
            o = 0.76f * (t * k (chain + postClipped) + s);
        }
        s = pick (k (chain + postOn) != 0.0f, s + k (chain + postAmount) * (rationalClipped (o) - s), s);

        V tiltState = load (b.tiltState);
        tiltState += 0.06f * (s - tiltState);
        s = s + k (chain + tilt) * (s - tiltState);
        store (b.tiltState, pick (finite (tiltState), tiltState, zero));

        const V f = clamp (s, -2.8f, 2.8f);
        const V shaped = notch ? softClip27 (k (chain + finalGain) * f)
                               : softClip27 (k (chain + finalGain) * offsetClip (f, chain + finalClip));
        const M sound = finite (s);
        store (b.output, pick (sound, clamp (shaped, -1.12f, 1.12f), zero));
        store (b.failed, pick (sound, zero, splat (1.0f)));
    }
};
} // namespace
} // namespace rsq::dsp
