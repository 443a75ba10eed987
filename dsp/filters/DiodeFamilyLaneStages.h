#pragma once

#include "dsp/filters/DiodeFamilyLaneSlots.h"
#include "dsp/filters/LaneMath.h"

// The lane stages the diode family's kernels share, written once for any vector width: the shapes of
// the family's clips, the end of the input stage, core C (its two oversampled stages, or its
// single-rate stage and one-poles) and the voicing chain's blend, post, tilt and final stages with
// the guard. Each line performs, lane by lane, the float operations of the scalar model in the same
// order. A kernel derives from these with its batch, which names its arrays as the stages read them
// (input, excited, exciter, constant, core, corePrevious, tiltState, output, failed; low and
// coreSubSteps for its shape) and lays its constants out from DiodeFamilyConstant's slots on.
// Everything here has internal linkage so no copy is shared between instruction sets.
namespace rsq::dsp
{
namespace
{
template <int width, typename Batch>
struct DiodeFamilyLaneStages : LaneBatchView<width, Batch>
{
    using Math = LaneMath<width>;
    using View = LaneBatchView<width, Batch>;
    using View::b, View::load, View::store, View::k;
    using typename Math::V;
    using typename Math::M;
    using Math::abs, Math::clamp, Math::diodeKnee, Math::finite, Math::limitState, Math::pick, Math::rationalClipped,
        Math::softClip27, Math::softLimit3, Math::splat, Math::tanh;

    // asymmetricSoftClipGained: the positive half compressed harder than the negative one.
    static V asymmetric (V v, V preGain) noexcept
    {
        const V c = clamp (preGain * v, -2.8f, 2.8f);
        const V a = c / pick (c >= 0.0f, 1.0f + 0.42f * c, 1.0f - 0.18f * c);
        return rationalClipped (0.94f * (a + 0.018f * c * c));
    }

    // diodeSoftClip with its pre-gain ready-made.
    static V diodeClip (V v, V preGain) noexcept { return diodeKnee (preGain * v); }

    // The input stage after its saturator: the clean, drive and loss factors, and the prologue's clamp.
    V inputStage (V saturated) const noexcept
    {
        using namespace DiodeFamilyConstant;
        const V staged = clamp (saturated * k (stageClean) * k (stageDriveLift) / k (stageLoss), -2.2f, 2.2f);
        return clamp (staged, -2.2f, 2.2f);
    }

    struct Bands
    {
        V low, band, high;
    };

    // One stage of core C (stageC) on the stage's constants from `base` on; a solve that turned
    // non-finite clears the stage's states and gives zero bands.
    Bands stage (V input, int base, V& s1, V& s2) const noexcept
    {
        using namespace DiodeFamilyConstant;
        const V zero = splat (0.0f);
        const V in = asymmetric (k (base + stateFeed) * s1 + input - k (base + secondFeed) * s2, k (base + inputPreGain));
        const V g = k (base + DiodeFamilyConstant::g);
        const V hp = (in - k (base + kPlusG) * s1 - s2) / k (base + denominator);
        const V bp = g * hp + s1;
        const V lp = g * bp + s2;
        const V c = k (base + ceiling), inverse = k (base + inverseCeiling);
        const V n1 = limitState (2.0f * bp - s1, c, inverse);
        const V n2 = limitState (2.0f * lp - s2, c, inverse);
        const M ok = finite (lp) & finite (bp) & finite (hp);
        s1 = pick (ok, n1, zero);
        s2 = pick (ok, n2, zero);
        const V low = rationalClipped ((k (base + lowFromBand) * bp + lp) * 0.8f);
        const V band = asymmetric (k (base + bandGain) * bp + k (base + bandFromLow) * lp, k (base + bandPreGain));
        const V high = rationalClipped ((hp - k (base + highFromBand) * bp) * 0.62f);
        return { pick (ok, low, zero), pick (ok, band, zero), pick (ok, high, zero) };
    }

    // Core C at quality 0: one stage, then two one-poles standing in for the second.
    Bands singleRateCore (V x, V (&s)[4]) const noexcept
    {
        using namespace DiodeFamilyConstant;
        const V zero = splat (0.0f);
        const Bands c = stage (x, firstStage, s[0], s[1]);
        V poleA = softLimit3 (s[2] + k (poleCoefficient) * (k (poleAFeed) * c.band + c.low - s[2]));
        V poleB = softLimit3 (s[3] + k (poleBGain) * (k (poleBFeed) * c.band + poleA - s[3]));
        const M ok = finite (poleA) & finite (poleB);
        s[2] = pick (ok, poleA, zero);
        s[3] = pick (ok, poleB, zero);
        const V band = diodeClip (k (singleBandFromPoles) * (poleA - poleB) + k (singleBandFromCore) * c.band,
                                  k (singleBandClipGain));
        const V high = diodeClip (0.58f * c.high - k (singleHighFromBand) * band + k (singleHighFromInput) * x,
                                  k (singleHighClipGain));
        const V low = diodeClip (0.18f * c.low + 1.1f * poleB + k (singleLowFromBand) * c.band, k (singleLowClipGain));
        return { pick (ok, low, zero), pick (ok, band, zero), pick (ok, high, zero) };
    }

    // Core C oversampled: its two stages in series, sub-step by sub-step.
    Bands oversampledCore (V x, V previous, V (&s)[4]) const noexcept
    {
        using namespace DiodeFamilyConstant;
        const V zero = splat (0.0f);
        const V highFromMix = k (coreHighFromBand);
        const int count = b.coreSubSteps;
        const float invCount = 1.0f / static_cast<float> (count);
        Bands sum { zero, zero, zero }, last { zero, zero, zero };
        for (int i = 1; i <= count; ++i)
        {
            const V xi = previous + (x - previous) * (static_cast<float> (i) * invCount);
            const Bands s1 = stage (xi, firstStage, s[0], s[1]);
            const Bands s2 = stage (s1.low + 0.18f * s1.band, secondStage, s[2], s[3]);
            const V m = rationalClipped ((0.54f * s2.band + 0.52f * s1.band) * 0.76f);
            last.low = rationalClipped ((1.08f * s2.low + 0.1f * s1.low) * 0.88f);
            last.band = m;
            last.high = rationalClipped ((0.34f * s2.high + 0.5f * s1.high - highFromMix * m) * 0.66f);
            sum.low += last.low;
            sum.band += last.band;
            sum.high += last.high;
        }
        const float lastWeight = 1.0f - 0.3f;
        const float meanScale = 0.3f * invCount;
        return { meanScale * sum.low + lastWeight * last.low, meanScale * sum.band + lastWeight * last.band,
                 meanScale * sum.high + lastWeight * last.high };
    }

    // Core C's sample on x from the lane's states; a lane whose input is not finite starts over silent
    // and gives zero bands.
    Bands core (V x, M inputOk) const noexcept
    {
        const V zero = splat (0.0f);
        V s[4] { load (b.core[0]), load (b.core[1]), load (b.core[2]), load (b.core[3]) };
        const V storedPrevious = load (b.corePrevious);
        const Bands c = b.low ? singleRateCore (x, s)
                              : oversampledCore (x, pick (finite (storedPrevious), storedPrevious, zero), s);
        for (int i = 0; i < 4; ++i)
            store (b.core[i], pick (inputOk, s[i], zero));
        store (b.corePrevious, pick (inputOk, x, zero));
        return { pick (inputOk, c.low, zero), pick (inputOk, c.band, zero), pick (inputOk, c.high, zero) };
    }

    // The family blend of a kernel's mix a with its bands and the input x.
    V blend (V a, V lowpass, V bandpass, V highpass, V x) const noexcept
    {
        using namespace DiodeFamilyConstant;
        const V clipped = asymmetric (k (blendY) * bandpass + k (blendX) * lowpass - k (blendZ) * highpass + k (blendB) * x,
                                      k (blendPreGain));
        const V j = clipped * k (blendClipped) + k (blendA) * a + k (blendBand) * bandpass + 0.026f * (k (drive) * x);
        return rationalClipped ((a + k (blendAmount) * (j - a)) * k (blendGain));
    }

    // The post stage, where it acts.
    V post (V s0, V bandpass, V highpass, V x) const noexcept
    {
        using namespace DiodeFamilyConstant;
        const V t = asymmetric (k (postY) * bandpass - k (postZ) * highpass + k (postB) * x, k (postPreGain));
        const V o = k (postGain) * (t * k (postClipped) + k (postA) * s0);
        return pick (k (postOn) != 0.0f, s0 + k (postAmount) * (rationalClipped (o) - s0), s0);
    }

    // The treble tilt against its slow state.
    V tilt (V s0) const noexcept
    {
        V tiltState = load (b.tiltState);
        tiltState += 0.06f * (s0 - tiltState);
        const V out = s0 + k (DiodeFamilyConstant::tilt) * (s0 - tiltState);
        store (b.tiltState, pick (finite (tiltState), tiltState, splat (0.0f)));
        return out;
    }

    // The final stage and the guard: a lane that turned non-finite gives 0 and is marked failed.
    void finish (V s0) const noexcept
    {
        using namespace DiodeFamilyConstant;
        const V zero = splat (0.0f);
        const V fc = clamp (s0, -2.8f, 2.8f);
        const V sq = fc * fc;
        const V shaped = softClip27 (
            k (finalGain) * asymmetric (k (finalSquare) * sq + fc - 0.01f * sq * fc * k (drive), k (finalPreGain)));
        const M sound = finite (s0);
        store (b.output, pick (sound, clamp (shaped, -1.12f, 1.12f), zero));
        store (b.failed, pick (sound, zero, splat (1.0f)));
    }
};
} // namespace
} // namespace rsq::dsp
