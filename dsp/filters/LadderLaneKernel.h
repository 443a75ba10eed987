/*
 * Steps one batch of ladder lanes through a whole output sample. run() turns the batch's stage
 * count and tier into a template choice. run<n, low> reads each lane's input, exciter and states
 * from the batch and drives the sub-steps of step or stepLow, which rewrite the four stage states
 * in place. It then carries the result through mix, blend, colour, post stage, tilt and final
 * stage. States, output and a per-lane failed flag go back into the same batch for the dispatch to
 * store and act on, while the constants are only read.
 */
#pragma once

#include "dsp/filters/LadderLaneBatch.h"
#include "dsp/filters/LaneMath.h"

// The lane kernel of the MG Ladder models, written once for any vector width: input stage, the
// oversampled cascade, the mix and the ladder's voicing chain. Each line performs, lane by lane, the
// float operations of the scalar model in the same order (no fused multiply-add is enabled for either
// width), so every lane gives the scalar model's bits. Included by one file per instruction set;
// everything here has internal linkage so no copy is shared between them.
namespace rsq::dsp
{
namespace
{
// Sees width lanes of the batch from lane first onward; k (slot) gives a constant's lanes, and
// load and store move a per-lane field of the batch.
template <int width>
struct LadderLaneKernel : LaneBatchView<width, LadderLaneBatch>
{
    using Math = LaneMath<width>;
    using View = LaneBatchView<width, LadderLaneBatch>;
    using View::b, View::first, View::load, View::store, View::k, View::offsetClip;
    using typename Math::V;
    using typename Math::M;
    using Math::abs, Math::any, Math::clamp, Math::diodeKnee, Math::finite, Math::pick, Math::rational,
        Math::rationalClipped, Math::softClip27, Math::softLimit3, Math::splat, Math::tanh;

    // The per-stage clips sit one stage apart within each factor's run of slots.
    static constexpr int stageClipStride = LadderConstant::stageClipOffset0 - LadderConstant::stageClipPreGain0;
    // offsetClip reads a clip's five factors from its pre-gain slot on: one slot apart for the
    // single clips, stageClipStride (four) apart for the per-stage runs, so stage 2's offset sits
    // at stageClipPreGain0 + 2 + 4.
    static_assert (LadderConstant::inputClipRemoval == LadderConstant::inputClipPreGain + 4
                   && LadderConstant::singleClipRemoval == LadderConstant::singleClipPreGain + 4
                   && LadderConstant::blendClipRemoval == LadderConstant::blendClipPreGain + 4
                   && LadderConstant::postClipRemoval == LadderConstant::postClipPreGain + 4
                   && LadderConstant::stageClipRemoval0 == LadderConstant::stageClipPreGain0 + 4 * stageClipStride,
                   "each clip's five factors lie in OffsetClipShape's order");

    // One sub-step at quality 1..2 (ladderStep, MG voicing).
    template <int n>
    V step (V (&y)[4], V input) const noexcept
    {
        using namespace LadderConstant;
        constexpr int last = n - 1;
        // With one stage both indices are 0, so g below is zero and the stage-difference terms
        // drop out.
        constexpr int beforeLast = n >= 2 ? n - 2 : 0;
        const V f = k (LadderConstant::f), av = k (a);
        const V l = y[last];
        const V g = k (feedbackGain) * (l - y[beforeLast]);
        const V h = softLimit3 (g + l);
        // The resonance feedback: the soft-limited last stage, scaled by f and feedback, is taken
        // off the input, and the stage difference g is added back by feedbackMix.
        const V in = input - h * f * k (feedback) + g * k (feedbackMix);
        V j = offsetClip (in, inputClipPreGain);
        const V leakGain = k (leak);
        // Stages update in order, each fed the new output of the one before it in this sub-step;
        // l, read before the loop, is the last stage's value from the previous sub-step, and the
        // leak pulls toward it.
        for (int i = 0; i <= last; ++i)
        {
            const V stageK = y[i];
            const V stageIn = k (stageSelf0 + i) * stageK + j;
            const V s = offsetClip (stageIn, stageClipPreGain0 + i, stageClipStride);
            j = softLimit3 (stageK + av * (s + leakGain * (l - stageK) - stageK));
            y[i] = j;
        }

        const V m = y[last];
        const V d = y[beforeLast] - m;
        const V y0 = y[0];
        // For n = 1 this is y[0] - y[0], so the detail term e is zero.
        const V u = f * ((n == 1 ? y[0] : y[1]) - m);
        const V e = k (detail) * u;
        const V x = n <= 3 ? k (dry) * input * k (opening) : splat (0.0f);
        V q = splat (0.0f);
        V pm = splat (0.0f);
        // A single stage adds its own clipped feedback q and a scaled copy pm of its output.
        if constexpr (n == 1)
        {
            q = offsetClip ((m - input) * f * 0.055f + k (singleFeedback) * g, singleClipPreGain);
            pm = m * f * 0.6f;
        }
        const V spread = d * f * 0.6f;
        const V sum = k (spreadWeight) * d + k (mainWeight) * m + spread + k (firstWeight) * (y0 - m) + e + x + pm + q;
        return softClip27 (sum / k (loss));
    }

    // One sub-step at quality 0 (ladderStepLow, MG voicing).
    template <int n>
    V stepLow (V (&y)[4], V input) const noexcept
    {
        using namespace LadderConstant;
        constexpr int last = n - 1;
        constexpr int beforeLast = n >= 2 ? n - 2 : 0;
        const V f = k (LadderConstant::f), av = k (a);
        const V l = y[last];
        const V h = (l - y[beforeLast]) * k (feedbackGain);
        // The pulled feedback is held to ±3.2 before diodeKnee, as each stage's knee input is
        // below.
        const V pf = clamp (k (pullDrive) * (h + l), -3.2f, 3.2f);
        const V in = (0.22f * f * h + input - diodeKnee (pf) * f * k (feedback)) * k (inputClipGain);
        V j = diodeKnee (in);
        for (int i = 0; i <= last; ++i)
        {
            const V stageK = y[i];
            const V v = clamp ((stageK * 0.045f + j) * k (stageKnee0 + i), -3.2f, 3.2f);
            j = softLimit3 (stageK + av * (diodeKnee (v) - stageK));
            y[i] = j;
        }

        const V m = y[last];
        const V sj = y[beforeLast];
        const V detailTerm = k (detail) * ((n > 1 ? y[1] : y[0]) - m);
        const V dryTerm = n <= 3 ? k (dry) * input * k (opening) : splat (0.0f);
        const V t = (k (mainWeight) * m + (sj - m) * 0.42f * f + detailTerm + dryTerm) * k (outputGain) * k (outputKnee);
        return diodeKnee (t);
    }

    template <int n, bool low>
    void run() const noexcept
    {
        using namespace LadderConstant;
        const V zero = splat (0.0f);

        // Input stage: the resonant saturator, then the clean, drive and loss factors.
        const V input = load (b.input);
        const V exciter = load (b.exciter);
        const V gained = k (stageGain) * load (b.excited);
        const V u = k (stagePreGain) * (gained + k (stageOffset) + k (stageOffset2));
        const V w = (u + 0.012f * u * u + k (stageBias)) * k (stagePostGain);
        const V saturated = rationalClipped (w) * k (stageOutGain);
        const V staged = clamp (saturated * k (stageClean) * k (stageDriveLift) / k (stageLoss), -2.2f, 2.2f);
        const V x = clamp (staged, -2.2f, 2.2f);

        // Cascade: the oversampled sub-steps; a lane whose input is not finite starts over silent.
        V y[4] { load (b.stage[0]), load (b.stage[1]), load (b.stage[2]), load (b.stage[3]) };
        const V previousInput = load (b.previousInput);
        // A non-finite previous input is taken as 0, so the sub-steps ramp up from silence.
        const V previous = pick (finite (previousInput), previousInput, zero);
        const M inputOk = finite (x);
        M stepFailed = M {} != M {};
        const int count = b.subSteps;
        const float invCount = 1.0f / static_cast<float> (count);
        V sum = zero, lastOut = zero;
        for (int i = 1; i <= count; ++i)
        {
            // Linear steps from the last sample's input to this one, ending exactly on x; with two
            // sub-steps the inputs are previous + 0.5 (x - previous), then x.
            const V xi = previous + (x - previous) * (static_cast<float> (i) * invCount);
            lastOut = low ? stepLow<n> (y, xi) : step<n> (y, xi);
            // Only lanes whose stages went non-finite are reset to zero; the others carry on, and
            // a reset sub-step adds zero to the sum.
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
        // Blends the sub-step average with the last output, 0.28 to 0.72; with one sub-step both
        // are lastOut, so the mean is lastOut itself.
        const V mean = 0.28f * sum * invCount + (1.0f - 0.28f) * lastOut;
        const V l = pick (inputOk, softClip27 (mean), zero);
        for (int i = 0; i < 4; ++i)
            store (b.stage[i], pick (inputOk, y[i], zero));
        // Where the input or any sub-step failed, the next sample's ramp starts from 0 rather than
        // from x.
        store (b.previousInput, pick (inputOk & ! stepFailed, x, zero));

        // Mix.
        const V weighted = k (mixWeight) * x;
        const V lowDry = k (mixLowWeight) * x;
        const V mixedIn = k (mixLadderGain) * l + k (mixResonanceGain) * (l - weighted) + k (mixLowDryGain) * lowDry;
        const V mixed = rationalClipped (mixedIn * k (mixClip)) + k (mixExciterGain) * exciter;
        const V reference = weighted;
        // Three responses for the blend, each built from the mixed signal and the cutoff-weighted
        // input.
        const V lowpass = mixed, bandpass = mixed - reference, highpass = reference - 0.4f * mixed;

        // Family blend.
        const V h = offsetClip ((lowpass - mixed) * k (blendLow) + k (blendBand) * bandpass - k (blendHigh) * highpass,
                                blendClipPreGain);
        const V j = h * k (blendShaped) + k (blendLowpass) * lowpass + k (blendMain) * mixed + k (blendBandpass) * bandpass
                    - k (blendHighpass) * highpass;
        V s = rationalClipped ((mixed + k (blendAmount) * (j - mixed)) * k (blendGain));

        // High-cutoff dry blend.
        s = k (dryKeep) * s + k (dryAmount) * (k (dryInputWeight) * input + 0.1f * x);

        // Kernel colour.
        const V e = k (colourOpening);
        const V ff = (k (colourFeed) * reference * e * 0.92f + s) * k (colourGain);
        const V detailTerm = k (colourDetail) * (reference - s) * e;
        s = rationalClipped (0.88f * (rationalClipped (ff) + detailTerm + k (colourBody) * s * e));

        s *= k (chainLevel);

        // Post stage.
        const V t = offsetClip (k (postLowpass) * (lowpass - s) + k (postBand) * bandpass + k (postDrive) * reference,
                                postClipPreGain);
        const V o = 0.82f * (t * k (postShaped) + k (postBody) * s);
        // A pick rather than a branch, since postOn can differ from lane to lane; where it is 0,
        // the post stage's result is computed and dropped.
        s = pick (k (postOn) != 0.0f, s + 0.62f * (rationalClipped (o) - s), s);

        // Treble tilt.
        V tiltState = load (b.tiltState);
        // A one-pole follower with coefficient 0.06; adding tilt times what lies above it lifts
        // the treble for positive tilt and cuts it for negative.
        tiltState += 0.06f * (s - tiltState);
        s = s + k (LadderConstant::tilt) * (s - tiltState);
        // A non-finite tilt state is stored as 0, so the next sample's follower starts from 0.
        store (b.tiltState, pick (finite (tiltState), tiltState, zero));

        // Final stage and guard.
        const V fc = clamp (s, -2.8f, 2.8f);
        const V sq = fc * fc;
        const V shaped = softClip27 (
            k (finalOut) * rationalClipped ((k (finalCubic) * sq * fc + k (finalLinear) * fc) * k (finalGain)));
        // A lane with a non-finite result outputs 0 and raises failed, on which runBatch clears
        // that channel's kernel group state.
        const M sound = finite (s) & finite (shaped);
        store (b.output, pick (sound, clamp (shaped, -1.12f, 1.12f), zero));
        store (b.failed, pick (sound, zero, splat (1.0f)));
    }

    // The key is stages * 2, plus 1 for the quality-0 tier, so 3 stages at quality 0 give 7; any
    // key with no case, 8 among them, runs four stages at the higher tier.
    void run() const noexcept
    {
        switch (b.stages * 2 + (b.low ? 1 : 0))
        {
            case 2:  run<1, false>(); break;
            case 3:  run<1, true>(); break;
            case 4:  run<2, false>(); break;
            case 5:  run<2, true>(); break;
            case 6:  run<3, false>(); break;
            case 7:  run<3, true>(); break;
            case 9:  run<4, true>(); break;
            default: run<4, false>(); break;
        }
    }
};
} // namespace
} // namespace rsq::dsp
