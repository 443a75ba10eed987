#pragma once

#include "dsp/filters/LaneMath.h"
#include "dsp/filters/OtaLaneBatch.h"

// What the OTA models' lane kernels share, written once for any vector width: core A oversampled,
// and the OTA family's blend, post, treble tilt and final stages with the guard. Each line performs,
// lane by lane, the float operations of the scalar model in the same order (no fused multiply-add
// is enabled for either width), so every lane gives the scalar model's bits. Included by one file
// per instruction set; everything here has internal linkage so no copy is shared between them.
namespace rsq::dsp
{
namespace
{
template <int width, typename Batch>
struct OtaLaneStages : LaneBatchView<width, Batch>
{
    using Math = LaneMath<width>;
    using View = LaneBatchView<width, Batch>;
    using View::b, View::load, View::store, View::k, View::solve;
    using typename View::Bands;
    using typename Math::V;
    using typename Math::M;
    using Math::clamp, Math::finite, Math::pick, Math::rationalClipped, Math::softClip27, Math::splat;

    // driveSoftClipEven with its drive's factors ready-made from `preGain` on (pre-gain, clamped
    // drive, even term, post-gain in a row, or the even term from its own slot).
    V evenClip (V v, int preGain, int drive, int bias, int postGain) const noexcept
    {
        const V u = k (preGain) * v;
        return rationalClipped ((u + (u * u - 0.18f) * k (drive) * k (bias)) * k (postGain));
    }

    // One sub-step of core A (stepA); a lane whose solve turned non-finite clears its states, gives
    // zero bands and is left false in `solved`.
    Bands coreStep (V x, V& s1, V& s2, M& solved) const noexcept
    {
        using namespace OtaLaneConstant;
        const V zero = splat (0.0f);
        const V in = evenClip (k (coreStateFeed) * s1 - k (coreSecondFeed) * s2 + k (coreInputGain) * x
                                   + k (coreInputSquare) * x * x,
                               coreInputPreGain, coreInputDrive, coreEvenBias, coreInputPostGain);
        Bands v;
        const M ok = solve (in, coreG, s1, s2, v);
        const V lp = v.low, bp = v.band, hp = v.high;
        solved = ok;
        const V n = k (coreNorm);
        const V low = rationalClipped ((k (lowFromLow) * lp + k (lowFromBand) * bp + k (lowFromHigh) * hp + k (lowFromInput) * x)
                                       * 0.96f)
                      * k (lowGain) * n;
        const V band = evenClip (k (bandFromBand) * bp + k (bandFromLow) * lp, bandPreGain, bandDrive, coreEvenBias, bandPostGain)
                       * k (bandGain) * n;
        const V high = rationalClipped ((hp - k (highFromBand) * bp - k (highFromLow) * lp) * 0.88f) * k (highGain) * n;
        return { pick (ok, low, zero), pick (ok, band, zero), pick (ok, high, zero) };
    }

    // Core A over its sub-steps (runOversampled).
    Bands coreA (V x) const noexcept
    {
        return this->oversampled (x, b.core[0], b.core[1], b.corePrevious, b.subSteps,
                                  [this] (V xi, V& s1, V& s2, M& solved) { return coreStep (xi, s1, s2, solved); });
    }

    // The OTA family blend of the kernel's mix a with its bands.
    V familyBlend (V a, const Bands& o) const noexcept
    {
        using namespace OtaLaneConstant;
        const V mm = evenClip (k (blendBand) * o.band + k (blendHigh) * o.high - k (blendLow) * o.low, blendPreGain, blendDrive,
                               blendBias, blendPostGain);
        const V j = mm * k (blendClipped) + 0.955f * a + 0.02f * o.high - k (blendLowOut) * o.low;
        return rationalClipped ((a + k (blendAmount) * (j - a)) * k (blendGain));
    }

    // The chain from the level on: level, post stage, treble tilt, final stage and the guard, into
    // the batch's output and failed flags.
    void finish (V s, const Bands& o) const noexcept
    {
        using namespace OtaLaneConstant;
        const V zero = splat (0.0f);
        s *= k (chainLevel);

        const V t = evenClip (k (postHigh) * o.high + k (postBand) * o.band, postPreGain, postDrive, postBias, postPostGain);
        const V post = 0.9f * (t * k (postClipped) + s);
        s = pick (k (postOn) != 0.0f, s + k (postAmount) * (rationalClipped (post) - s), s);

        V tiltState = load (b.tiltState);
        tiltState += 0.06f * (s - tiltState);
        s = s + k (tilt) * (s - tiltState);
        store (b.tiltState, pick (finite (tiltState), tiltState, zero));

        const V f = clamp (s, -2.8f, 2.8f);
        const V shaped = softClip27 (1.015f * evenClip (k (finalSquare) * (f * f) + f, finalPreGain, finalDrive, finalBias,
                                                        finalPostGain));
        const M sound = finite (s);
        store (b.output, pick (sound, clamp (shaped, -1.12f, 1.12f), zero));
        store (b.failed, pick (sound, zero, splat (1.0f)));
    }
};
} // namespace
} // namespace rsq::dsp
