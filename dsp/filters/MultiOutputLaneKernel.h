#pragma once

#include "dsp/filters/LaneMath.h"
#include "dsp/filters/MultiOutputLaneBatch.h"

// The lane kernel of the multi-output models, written once for any vector width: input stage, the
// two state-variable stages on x, the model's mix (its row's weights are lane constants, so lanes of
// different models share a batch), then the plain voicing chain of the multi-output family. Each line
// performs, lane by lane, the float operations of the scalar model in the same order (no fused
// multiply-add is enabled for either width), so every lane gives the scalar model's bits. Included by
// one file per instruction set; everything here has internal linkage so no copy is shared between them.
namespace rsq::dsp
{
namespace
{
template <int width>
struct MultiOutputLaneKernel : LaneBatchView<width, MultiOutputLaneBatch>
{
    using Math = LaneMath<width>;
    using View = LaneBatchView<width, MultiOutputLaneBatch>;
    using View::b, View::load, View::store, View::k, View::multiOutputStep, View::offsetClip;
    using typename View::Bands;
    using typename Math::V;
    using typename Math::M;
    using Math::clamp, Math::finite, Math::limitState, Math::pick, Math::rationalClipped, Math::softClip27, Math::splat;

    static_assert (int { MultiOutputConstant::bandGain } == int { SvfSolveConstant::count }
                       && int { MultiOutputConstant::bandClip } == SvfSolveConstant::count + 1,
                   "the band's gain and clip follow the solve's slots");

    // One multi-output stage on its constants from `base` on and its states.
    Bands stage (V input, int base, float (&ic)[2][MultiOutputLaneBatch::width],
                 float (&out)[3][MultiOutputLaneBatch::width]) const noexcept
    {
        V s1 = load (ic[0]), s2 = load (ic[1]);
        const Bands bands = multiOutputStep (input, base, s1, s2);
        store (ic[0], s1);
        store (ic[1], s2);
        store (out[0], bands.low);
        store (out[1], bands.band);
        store (out[2], bands.high);
        return bands;
    }

    void run() const noexcept
    {
        using namespace MultiOutputConstant;
        const V zero = splat (0.0f);

        // Input stage: the gain, the offset saturator, then the clean, drive and loss factors.
        const V y = k (stageGain) * load (b.excited);
        const V saturated = offsetClip (y + k (stageOffset), stagePreGain);
        const V staged = clamp (saturated * k (stageClean) * k (stageDriveLift) / k (stageLoss), -2.2f, 2.2f);
        const V x = clamp (staged, -2.2f, 2.2f);

        // The two stages side by side on x.
        const Bands s1 = stage (x, firstStage, b.ic[0], b.bands[0]);
        const Bands s2 = stage (x, secondStage, b.ic[1], b.bands[1]);

        // The model's mix.
        const V notch2 = s2.low + s2.high;
        const V peak2 = k (peakBand) * s2.band + x;
        const V mix = k (mixLow1) * s1.low + k (mixBand1) * s1.band + k (mixHigh1) * s1.high + k (mixBand2) * s2.band
                      + k (mixHigh2) * s2.high + k (mixInput) * x + k (mixNotch2) * notch2 + k (mixPeak2) * peak2;
        const V a = rationalClipped ((k (mixGain) * mix + k (mixDrive) * x) * k (mixClip));
        const V low = s1.low + 0.3f * s2.low;
        const V band = s1.band + 0.36f * s2.band;
        const V high = s1.high + 0.3f * s2.high;

        // Family blend.
        const V h = offsetClip (k (blendBand) * band - k (blendHigh) * high + k (blendInput) * x, blendPreGain);
        const V j = k (blendMain) * a + k (blendBandWeight) * band + k (blendLowWeight) * low + k (blendShaped) * h
                    + k (blendDriveWeight) * (k (drive) * x);
        V s0 = rationalClipped ((a + k (blendAmount) * (j - a)) * k (blendGain));

        // Level; the family's post stage hands its input through.
        s0 *= k (chainLevel);

        // Treble tilt.
        V tiltState = load (b.tiltState);
        tiltState += 0.06f * (s0 - tiltState);
        s0 = s0 + k (tilt) * (s0 - tiltState);
        store (b.tiltState, pick (finite (tiltState), tiltState, zero));

        // Final stage and guard.
        const V shaped = softClip27 (0.99f * rationalClipped (k (finalGain) * clamp (s0, -2.8f, 2.8f)));
        const M sound = finite (s0);
        store (b.output, pick (sound, clamp (shaped, -1.12f, 1.12f), zero));
        store (b.failed, pick (sound, zero, splat (1.0f)));
    }
};
} // namespace
} // namespace rsq::dsp
