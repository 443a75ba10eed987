#pragma once

#include "dsp/filters/LaneMath.h"
#include "dsp/filters/Ms20LaneBatch.h"

// The lane kernel of the four MS20 models, written once for any vector width: input stage, the core
// (a core A stage driving a core B stage, each oversampled, the cross-feedback and the smoothed band
// mixes), the response's mix and the MS20 voicing chain. Each line performs, lane by lane, the float
// operations of the scalar model in the same order (no fused multiply-add is enabled for either
// width), so every lane gives the scalar model's bits. Included by one file per instruction set;
// everything here has internal linkage so no copy is shared between them.
namespace rsq::dsp
{
namespace
{
template <int width>
struct Ms20LaneKernel : LaneBatchView<width, Ms20LaneBatch>
{
    using Math = LaneMath<width>;
    using View = LaneBatchView<width, Ms20LaneBatch>;
    using View::b, View::load, View::store, View::k, View::offsetClip;
    using typename Math::V;
    using typename Math::M;
    using typename View::Bands;
    using Math::any, Math::clamp, Math::finite, Math::limitState, Math::pick, Math::rational, Math::rationalClipped,
        Math::softClip27, Math::splat, Math::tanh;

    // driveSoftClipEven with its factors in the four slots from `base` on.
    V evenClip (V v, int base) const noexcept
    {
        using namespace Ms20Constant;
        const V u = k (base + evenPreGain) * v;
        return rationalClipped ((u + (u * u - 0.18f) * k (base + evenDrive) * k (base + evenWeight)) * k (base + evenPostGain));
    }

    // One sub-step of core A (OTA character).
    Bands stepA (V x, V& s1, V& s2, M& ok) const noexcept
    {
        using namespace Ms20Constant;
        const V zero = splat (0.0f);
        const V in = evenClip (k (aStateFeed) * s1 - k (aSecondFeed) * s2 + k (aInputGain) * x + k (aInputSquare) * x * x,
                               aInputClip);
        Bands v;
        ok = View::solve (in, aSolve, s1, s2, v);
        const V n = k (aNorm);
        const V lp = rationalClipped ((k (aLowLow) * v.low + k (aLowBand) * v.band + k (aLowHigh) * v.high
                                       + k (aInputSquare) * x)
                                      * 0.96f)
                     * k (aLowGain) * n;
        const V bp = evenClip (k (aBandBand) * v.band + k (aBandLow) * v.low, aBandClip) * k (aBandGain) * n;
        const V hp = rationalClipped ((v.high - k (aHighBand) * v.band - k (aHighLow) * v.low) * 0.88f) * k (aHighGain) * n;
        return { pick (ok, lp, zero), pick (ok, bp, zero), pick (ok, hp, zero) };
    }

    // One sub-step of core B (warm character).
    Bands stepB (V x, V& s1, V& s2, M& ok) const noexcept
    {
        using namespace Ms20Constant;
        const V zero = splat (0.0f);
        const V in = rationalClipped ((k (bInputGain) * x + k (bStateFeed) * s1) * 0.92f);
        Bands v;
        ok = View::solve (in, bSolve, s1, s2, v);
        const V n = k (bNorm);
        const V band = rationalClipped ((k (bBandBand) * v.band + k (bBandLow) * v.low) * 0.94f);
        const V lp = rationalClipped (v.low * 0.92f) * n;
        const V bp = band * n;
        const V hp = rationalClipped ((v.high - k (bHighBand) * band) * 0.78f) * n;
        return { pick (ok, lp, zero), pick (ok, bp, zero), pick (ok, hp, zero) };
    }

    // A core over its sub-steps (runOversampled).
    template <bool coreA>
    Bands oversampledCore (V x, float (&state)[3][Ms20LaneBatch::width], int count) const noexcept
    {
        return this->oversampled (x, state[0], state[1], state[2], count, [this] (V xi, V& s1, V& s2, M& solved) {
            return coreA ? stepA (xi, s1, s2, solved) : stepB (xi, s1, s2, solved);
        });
    }

    // The MS20 core: core A on x, core B on the first stage's shaped bands, the cross-feedback and
    // the band mixes smoothed into the outputs. A lane whose outputs turn non-finite clears the
    // whole core and gives zero bands.
    Bands core (V x) const noexcept
    {
        using namespace Ms20Constant;
        const V zero = splat (0.0f);
        const Bands stageA = oversampledCore<true> (x, b.coreA, b.coreASubSteps);
        const V r = stageA.low, t = stageA.band, o = stageA.high;
        const V secondIn = offsetClip (k (secondFromHigh) * o + x - k (secondFromLow) * r + k (secondFromBand) * t, secondClip);
        const Bands second = oversampledCore<false> (secondIn, b.coreB, b.coreBSubSteps);
        const V A = second.low, B = second.band, hb = second.high;
        const V l = k (resonance);

        // The cross-feedback term (ms20FeedbackShape).
        const V v = (hb - r) * k (feedbackWeight);
        const V fa = l * (0.7f * B + 0.44f * t + v);
        const V fb = 0.34f * t + 1.28f * B + v;
        const V fc = o - 0.2f * A + k (feedbackInput) * x;
        const V shaped = offsetClip (k (shapeBand) * fb - k (shapeHigh) * fc + k (shapeInput) * x, shapeClip);
        const V direct = (k (shapeDirect) * x + fa) * 0.78f;
        const V w = rationalClipped ((rationalClipped (direct) + k (shapeWeight) * shaped) * 0.76f);

        const V lowMix = rationalClipped ((0.2f * r + 0.76f * A + k (lowFromBand) * B + k (lowFromShape) * w) * 0.86f);
        const V bandMix = rationalClipped ((0.42f * t + 0.74f * B + 0.045f * A + k (bandFromShape) * w) * 0.78f);
        const V highMix = rationalClipped ((0.68f * o + 0.44f * hb + k (highFromBand) * B + k (highFromShape) * w) * 0.72f);

        const V j = k (smoothing);
        V low = load (b.outs[0]), band = load (b.outs[1]), high = load (b.outs[2]);
        low += j * (lowMix - low);
        band += j * (bandMix - band);
        high += j * (highMix - high);
        const M ok = finite (low) & finite (band) & finite (high);
        if (any (! ok))
            for (int i = 0; i < 3; ++i)
            {
                store (b.coreA[i], pick (ok, load (b.coreA[i]), zero));
                store (b.coreB[i], pick (ok, load (b.coreB[i]), zero));
            }
        low = pick (ok, low, zero);
        band = pick (ok, band, zero);
        high = pick (ok, high, zero);
        store (b.outs[0], low);
        store (b.outs[1], band);
        store (b.outs[2], high);
        return { low, band, high };
    }

    void run() const noexcept
    {
        using namespace Ms20Constant;
        const V zero = splat (0.0f);

        // Input stage: the offset saturator, then the clean, drive and loss factors.
        const V input = load (b.input);
        const V exciter = load (b.exciter);
        const V gained = k (stageGain) * load (b.excited);
        const V staged = clamp (offsetClip (gained + k (stageOffset), stageClip) * k (stageClean) * k (stageDriveLift)
                                    / k (stageLoss),
                                -2.2f, 2.2f);
        const V x = clamp (staged, -2.2f, 2.2f);

        const Bands c = core (x);

        // The response's mix.
        const V u = pick (k (mixHighFirst) != 0.0f, c.high, pick (k (mixBandFirst) != 0.0f, c.band, c.low));
        const M inputSecond = k (mixInputSecond) != 0.0f;
        const V v = pick (inputSecond, x, pick (k (mixBandFirst) != 0.0f, c.low, c.band));
        const V w = pick (inputSecond, c.low, x);
        const V a = k (mixFirst) * u + k (mixSecond) * v + k (mixThird) * w + k (mixExciter) * exciter;

        // Family blend.
        const V clipped = offsetClip ((k (blendBand) * c.band - k (blendHigh) * c.high + k (blendLow) * c.low) * k (blendOpening)
                                          + k (blendDifference) * (x - a),
                                      blendClip);
        const V body = offsetClip (k (blendBodyBand) * c.band - k (blendBodyLow) * c.low + k (blendBodyHigh) * c.high,
                                   blendBodyClip);
        const V j = k (blendClipped) * clipped * k (blendLowPosition) + k (blendMain) * a + k (blendBody) * body * k (blendWindow)
                    + k (blendBandEmphasis) * c.band + k (blendInput) * x;
        V s = rationalClipped ((a + k (blendAmount) * (j - a)) * k (blendGain));

        // High-cutoff dry blend, the clip, the level.
        const V dry = k (dryKeep) * s + k (dryAmount) * (k (dryInputWeight) * input + 0.14f * x);
        s = pick (k (dryOn) != 0.0f, dry, s);
        s = rationalClipped (s * k (chainClip));
        s *= k (chainLevel);

        // Post stage.
        const V t = offsetClip (k (postBand) * c.band - k (postHigh) * c.high + k (postLow) * c.low + k (postInput) * x, postClip);
        const V o = (t * k (postClipped) + s) * k (postGain);
        s = pick (k (postOn) != 0.0f, s + k (postAmount) * (rationalClipped (o) - s), s);

        // Treble tilt.
        V tiltState = load (b.tiltState);
        tiltState += 0.06f * (s - tiltState);
        s = s + k (Ms20Constant::tilt) * (s - tiltState);
        store (b.tiltState, pick (finite (tiltState), tiltState, zero));

        // Final stage and guard.
        const V fc = clamp (s, -2.8f, 2.8f);
        const V sq = fc * fc;
        const V shaped = softClip27 (k (finalGain) * offsetClip (k (finalSquare) * sq + fc, finalClip));
        const M sound = finite (s);
        store (b.output, pick (sound, clamp (shaped, -1.12f, 1.12f), zero));
        store (b.failed, pick (sound, zero, splat (1.0f)));
    }
};
} // namespace
} // namespace rsq::dsp
