#pragma once

#include "dsp/filters/DiodeSvfLaneBatch.h"
#include "dsp/filters/LaneMath.h"

// The lane kernel of Diode SVF 24, written once for any vector width: input stage, core C (its two
// oversampled stages, or its single-rate stage and one-poles), the diode ladder beside it, their mix
// and the full voicing chain. Each line performs, lane by lane, the float operations of the scalar
// model in the same order (no fused multiply-add is enabled for either width), so every lane gives
// the scalar model's bits. Included by one file per instruction set; everything here has internal
// linkage so no copy is shared between them.
namespace rsq::dsp
{
namespace
{
template <int width>
struct DiodeSvfLaneKernel : LaneBatchView<width, DiodeSvfLaneBatch>
{
    using Math = LaneMath<width>;
    using View = LaneBatchView<width, DiodeSvfLaneBatch>;
    using View::b, View::first, View::load, View::store, View::k;
    using typename Math::V;
    using typename Math::M;
    using Math::abs, Math::any, Math::clamp, Math::finite, Math::pick, Math::rational, Math::rationalClipped,
        Math::splat, Math::tanh;

    // asymmetricSoftClipGained: the positive half compressed harder than the negative one.
    static V asymmetric (V v, V preGain) noexcept
    {
        const V c = clamp (preGain * v, -2.8f, 2.8f);
        const V a = c / pick (c >= 0.0f, 1.0f + 0.42f * c, 1.0f - 0.18f * c);
        return rationalClipped (0.94f * (a + 0.018f * c * c));
    }

    // diodeSoftClip with its pre-gain ready-made, and the bare knee of the quality-0 ladder.
    static V diodeKnee (V v) noexcept
    {
        const V c = clamp (v, -3.2f, 3.2f);
        return c / (1.0f + 0.26f * abs (c));
    }
    static V diodeClip (V v, V preGain) noexcept { return diodeKnee (preGain * v); }

    // softClip27: R behind the ±2.4 window, 0 for a non-finite value.
    static V softClip27 (V x) noexcept { return pick (finite (x), rational (clamp (x, -2.4f, 2.4f)), splat (0.0f)); }

    // softLimit3: 3 tanh(clamp(0.33 x, -5, 5)), 0 for a non-finite x.
    static V softLimit3 (V x) noexcept
    {
        const M ok = finite (x);
        return pick (ok, 3.0f * tanh (clamp (0.33f * pick (ok, x, splat (0.0f)), -5.0f, 5.0f)), splat (0.0f));
    }

    // limitSvfState: c tanh(v / c), 0 for a non-finite v.
    static V limitState (V v, V ceiling, V inverseCeiling) noexcept
    {
        const M ok = finite (v);
        return pick (ok, ceiling * tanh (pick (ok, v, splat (0.0f)) * inverseCeiling), splat (0.0f));
    }

    struct Bands
    {
        V low, band, high;
    };

    // One stage of core C (stageC) on the stage's constants from `base` on; a solve that turned
    // non-finite clears the stage's states and gives zero bands.
    Bands stage (V input, int base, V& s1, V& s2) const noexcept
    {
        using namespace DiodeSvfConstant;
        const V zero = splat (0.0f);
        const V in = asymmetric (k (base + stateFeed) * s1 + input - k (base + secondFeed) * s2, k (base + inputPreGain));
        const V g = k (base + DiodeSvfConstant::g);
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
        using namespace DiodeSvfConstant;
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
        using namespace DiodeSvfConstant;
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

    // One sub-step of the four-stage diode ladder at quality 1..2 (ladderStep, diode voicing).
    V ladderStep (V (&y)[4], V input) const noexcept
    {
        using namespace DiodeSvfConstant;
        const V f = k (ladderF), a = k (ladderA);
        const V l = y[3];
        const V g = k (ladderFeedbackGain) * (l - y[2]);
        const V h = softLimit3 (g + l);
        const V in = input - h * f * k (ladderFeedback) + g * k (ladderFeedbackMix);
        V j = asymmetric (in, k (ladderInputClipGain));
        const V clipGain = k (ladderStageClipGain), leak = k (ladderLeak);
        for (int i = 0; i < 4; ++i)
        {
            const V stageK = y[i];
            const V s = asymmetric (k (ladderStageSelf0 + i) * stageK + j, clipGain);
            j = softLimit3 (stageK + a * (s + leak * (l - stageK) - stageK));
            y[i] = j;
        }
        const V m = y[3];
        const V d = y[2] - m;
        const V e = k (ladderDetail) * (f * (y[1] - m));
        const V spread = d * f * 0.64f;
        // Four stages have no dry, pole or single-stage terms: a zero is added in their place.
        const V sum = k (ladderMainWeight) * m + k (ladderSpreadWeight) * d + spread + e + 0.0f;
        return softClip27 (sum / k (ladderLoss));
    }

    // One sub-step at quality 0 (ladderStepLow, diode voicing).
    V ladderStepLow (V (&y)[4], V input) const noexcept
    {
        using namespace DiodeSvfConstant;
        const V f = k (ladderF), a = k (ladderA);
        const V l = y[3];
        const V h = (l - y[2]) * k (ladderFeedbackGain);
        const V pf = clamp (k (ladderPullDrive) * (h + l), -3.2f, 3.2f);
        V j = diodeKnee ((0.22f * f * h + input - diodeKnee (pf) * f * k (ladderFeedback)) * k (ladderInputClipGain));
        for (int i = 0; i < 4; ++i)
        {
            const V stageK = y[i];
            const V v = clamp ((stageK * 0.1f + j) * k (ladderStageKnee0 + i), -3.2f, 3.2f);
            j = softLimit3 (stageK + a * (diodeKnee (v) - stageK));
            y[i] = j;
        }
        const V m = y[3];
        const V detail = k (ladderDetail) * (y[1] - m);
        const V t = (k (ladderMainWeight) * m + (y[2] - m) * 0.46f * f + detail + 0.0f) * k (ladderOutputGain)
                    * k (ladderOutputKnee);
        return diodeKnee (t);
    }

    // The ladder's sample: its sub-steps, a lane whose stages turn non-finite starting over silent.
    V ladder (V x, M inputOk) const noexcept
    {
        const V zero = splat (0.0f);
        V y[4] { load (b.ladder[0]), load (b.ladder[1]), load (b.ladder[2]), load (b.ladder[3]) };
        const V stored = load (b.ladderPrevious);
        const V previous = pick (finite (stored), stored, zero);
        M stepFailed = M {} != M {};
        const int count = b.ladderSubSteps;
        const float invCount = 1.0f / static_cast<float> (count);
        V sum = zero, lastOut = zero;
        for (int i = 1; i <= count; ++i)
        {
            const V xi = previous + (x - previous) * (static_cast<float> (i) * invCount);
            lastOut = b.low ? ladderStepLow (y, xi) : ladderStep (y, xi);
            const M failed = ! (finite (y[0]) & finite (y[1]) & finite (y[2]) & finite (y[3]));
            if (any (failed))
            {
                for (V& stage : y)
                    stage = pick (failed, zero, stage);
                lastOut = pick (failed, zero, lastOut);
                stepFailed |= failed;
            }
            sum += lastOut;
        }
        const V mean = 0.28f * sum * invCount + (1.0f - 0.28f) * lastOut;
        for (int i = 0; i < 4; ++i)
            store (b.ladder[i], pick (inputOk, y[i], zero));
        store (b.ladderPrevious, pick (inputOk & ! stepFailed, x, zero));
        return pick (inputOk, softClip27 (mean), zero);
    }

    void run() const noexcept
    {
        using namespace DiodeSvfConstant;
        const V zero = splat (0.0f);

        // Input stage: the even saturator, then the clean, drive and loss factors.
        const V input = load (b.input);
        const V exciter = load (b.exciter);
        const V gained = k (stageGain) * load (b.excited);
        const V u = k (stagePreGain) * (gained + k (stageOffset));
        const V w = (u + (u * u - 0.18f) * k (stageEvenDrive) * k (stageBias)) * k (stagePostGain);
        const V staged = clamp (rationalClipped (w) * k (stageClean) * k (stageDriveLift) / k (stageLoss), -2.2f, 2.2f);
        const V x = clamp (staged, -2.2f, 2.2f);
        const M inputOk = finite (x);

        // Core C; a lane whose input is not finite starts over silent.
        V s[4] { load (b.core[0]), load (b.core[1]), load (b.core[2]), load (b.core[3]) };
        const V storedPrevious = load (b.corePrevious);
        const Bands c = b.low ? singleRateCore (x, s)
                              : oversampledCore (x, pick (finite (storedPrevious), storedPrevious, zero), s);
        for (int i = 0; i < 4; ++i)
            store (b.core[i], pick (inputOk, s[i], zero));
        store (b.corePrevious, pick (inputOk, x, zero));
        const V cLow = pick (inputOk, c.low, zero), cBand = pick (inputOk, c.band, zero),
                cHigh = pick (inputOk, c.high, zero);

        const V l = ladder (x, inputOk);

        // Mix.
        const V lowpass = rationalClipped ((1.04f * l + 0.12f * cLow) * 0.88f);
        const V bandpass = 1.18f * cBand + k (mixBandFromLadder) * (l - x);
        const V highpass = cHigh - k (mixHighFromLow) * cLow;
        V a = rationalClipped ((k (mixLow) * lowpass + k (mixBand) * bandpass - k (mixHigh) * highpass + k (mixInput) * x)
                               * 0.82f)
              + k (mixExciter) * exciter;
        a = k (dryKeep) * a + k (dryAmount) * (k (dryInputWeight) * input + 0.12f * x);

        // Family blend.
        const V clipped = asymmetric (k (blendY) * bandpass + k (blendX) * lowpass - k (blendZ) * highpass + k (blendB) * x,
                                      k (blendPreGain));
        const V j = clipped * k (blendClipped) + k (blendA) * a + k (blendBand) * bandpass + 0.026f * (k (drive) * x);
        V s0 = rationalClipped ((a + k (blendAmount) * (j - a)) * k (blendGain));

        // Kernel colour.
        const V e = k (colourOpening);
        const V ff = (k (colourInput) * x * e * k (colourFamilyInput) + s0) * k (colourGain);
        const V detail = k (colourDifference) * (x - s0) * e;
        s0 = rationalClipped (k (colourOut) * (rationalClipped (ff) + detail + k (colourCurve) * s0 * e));

        // Lowpass colour.
        V lowpassState = load (b.lowpassState);
        lowpassState += k (lowpassStep) * (s0 - lowpassState);
        lowpassState = pick (finite (lowpassState), lowpassState, zero);
        store (b.lowpassState, lowpassState);
        s0 = rationalClipped (0.92f * (s0 - k (lowpassDip) * (s0 - lowpassState) + k (lowpassLift) * lowpassState));

        s0 *= k (chainLevel);

        // Post stage.
        const V t = asymmetric (k (postY) * bandpass - k (postZ) * highpass + k (postB) * x, k (postPreGain));
        const V o = k (postGain) * (t * k (postClipped) + k (postA) * s0);
        s0 = pick (k (postOn) != 0.0f, s0 + k (postAmount) * (rationalClipped (o) - s0), s0);

        // Treble tilt.
        V tiltState = load (b.tiltState);
        tiltState += 0.06f * (s0 - tiltState);
        s0 = s0 + k (DiodeSvfConstant::tilt) * (s0 - tiltState);
        store (b.tiltState, pick (finite (tiltState), tiltState, zero));

        // Final stage and guard.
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
