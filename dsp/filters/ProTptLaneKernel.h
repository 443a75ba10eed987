/*
 * ProTptLaneKernel<width> computes one sample of the Pro TPT chain for width lanes of a
 * ProTptLaneBatch, starting at the view's first lane. run goes through the even input saturator,
 * the oversampled trapezoidal state-variable core with soft-limited states, the per-kernel mix for
 * kernels 32 to 36, and the family blend. It then applies kernel 32's colour and lowpass-colour
 * stages, the post stage, the treble tilt and the final shaper, and stores output and states back.
 * Every lane shares batch.kernel and batch.subSteps, so the kernel choice and loop count are
 * scalar, while per-lane failures are handled with masks and pick instead of branches.
 */
#pragma once

#include "dsp/filters/LaneMath.h"
#include "dsp/filters/ProTptLaneBatch.h"

// The lane kernel of the Pro TPT models, written once for any vector width. Each line performs,
// lane by lane, the float operations of the scalar model in the same order (no fused multiply-add
// is enabled for either width), so every lane gives the scalar model's bits. Included by one file
// per instruction set; everything here has internal linkage so no copy is shared between them.
namespace rsq::dsp
{
namespace
{
// Builds on LaneBatchView for b, first, load and store, and on LaneMath for the vector type V, the
// mask type M and the lane-wise helpers.
template <int width>
struct ProTptLaneKernel : LaneBatchView<width, ProTptLaneBatch>
{
    using Math = LaneMath<width>;
    using View = LaneBatchView<width, ProTptLaneBatch>;
    using View::b, View::first, View::load, View::store;
    using typename Math::V;
    using typename Math::M;
    using Math::clamp, Math::finite, Math::pick, Math::rational, Math::rationalClipped, Math::smoothstep, Math::splat,
        Math::tanh;

    // c tanh(v / c), 0 for a non-finite v.
    static V limitState (V v, V ceiling, V inverseCeiling) noexcept
    {
        // A non-finite v is replaced by zero before the tanh, so tanh never sees NaN or infinity,
        // and the result for that lane is zero. A finite v stays within ±ceiling: for ceiling 4
        // and v 4, the result is 4 tanh(1) ≈ 3.05.
        const M ok = finite (v);
        return pick (ok, ceiling * tanh (pick (ok, v, splat (0.0f)) * inverseCeiling), splat (0.0f));
    }

    void run() const noexcept
    {
        const int kernel = b.kernel;
        const V zero = splat (0.0f);

        // Input stage: the even saturator of the input gain, then the clean, drive and loss factors.
        const V input = load (b.input);
        const V y = load (b.constant[ProTptConstant::stageGain]) * load (b.excited);
        const V u = load (b.constant[ProTptConstant::stagePreGain]) * (y + load (b.constant[ProTptConstant::stageOffset]));
        // The u² term gives the saturator its even harmonics; 0.18 offsets it, and the even-drive
        // and bias slots scale it.
        const V w = (u + (u * u - 0.18f) * load (b.constant[ProTptConstant::stageEvenDrive]) * load (b.constant[ProTptConstant::stageBias])) * load (b.constant[ProTptConstant::stagePostGain]);
        const V staged = clamp (rationalClipped (w) * load (b.constant[ProTptConstant::stageClean]) * load (b.constant[ProTptConstant::stageDriveLift]) / load (b.constant[ProTptConstant::stageLoss]), -2.2f, 2.2f);
        const V x = clamp (staged, -2.2f, 2.2f);

        // Core: the oversampled trapezoidal step.
        const V g = load (b.constant[ProTptConstant::g]), kPlusG = load (b.constant[ProTptConstant::kPlusG]), denominator = load (b.constant[ProTptConstant::denominator]);
        const V ceiling = load (b.constant[ProTptConstant::ceiling]), inverseCeiling = load (b.constant[ProTptConstant::inverseCeiling]);
        const V inputGain = load (b.constant[ProTptConstant::inputGain]), stateFeed = load (b.constant[ProTptConstant::stateFeed]), level = load (b.constant[ProTptConstant::level]);
        const V lowFromBand = load (b.constant[ProTptConstant::lowFromBand]), bandGain = load (b.constant[ProTptConstant::bandGain]), bandFromLow = load (b.constant[ProTptConstant::bandFromLow]);
        const V highFromBand = load (b.constant[ProTptConstant::highFromBand]);
        V s1 = load (b.s1), s2 = load (b.s2);
        const V previous = load (b.previousInput);
        // A non-finite previous input is treated as zero, so the interpolation between samples
        // starts from a finite point.
        const V p = pick (finite (previous), previous, zero);
        const M inputOk = finite (x);
        // Comparing two value-initialised masks for inequality yields all-false lanes: no lane has
        // failed yet.
        M coreFailed = M {} != M {};

        const int n = b.subSteps;
        // Multiplying by the reciprocal, rather than dividing on each sub-step, keeps the per-step
        // operations those of the scalar model.
        const float invCount = 1.0f / static_cast<float> (n);
        V sumLow = zero, sumBand = zero, sumHigh = zero, low = zero, band = zero, high = zero;
        for (int i = 1; i <= n; ++i)
        {
            // Linearly interpolates each sub-step's input from the previous sample's input to this
            // one's. With n = 2, the first sub-step sees the midpoint and the second sees about x.
            const V xi = p + (x - p) * (static_cast<float> (i) * invCount);
            const V in = rationalClipped ((inputGain * xi + stateFeed * s1) * 0.98f);
            // This is the zero-delay solve for the high-pass output from the current states, using
            // the precomputed k + g and 1 + g(g + k).
            const V hp = (in - kPlusG * s1 - s2) / denominator;
            const V bp = g * hp + s1;
            const V lp = g * bp + s2;
            // Trapezoidal state updates, with each new state soft-limited to ±ceiling.
            s1 = limitState (2.0f * bp - s1, ceiling, inverseCeiling);
            s2 = limitState (2.0f * lp - s2, ceiling, inverseCeiling);
            // A lane whose bands turn non-finite gets its states and band outputs zeroed for this
            // sub-step, and coreFailed remembers the failure for the previous-input decision
            // below.
            const M ok = finite (lp) & finite (bp) & finite (hp);
            s1 = pick (ok, s1, zero);
            s2 = pick (ok, s2, zero);
            coreFailed |= ! ok;
            low = pick (ok, rationalClipped ((lowFromBand * bp + lp) * 0.98f) * level, zero);
            band = pick (ok, rationalClipped ((bandGain * bp + bandFromLow * lp) * 0.97f) * level, zero);
            high = pick (ok, rationalClipped ((hp - highFromBand * bp) * 0.88f) * level, zero);
            sumLow += low;
            sumBand += band;
            sumHigh += high;
        }
        // Each band is 0.28 of its mean over the sub-steps plus 0.72 of its last value. For
        // example, with n = 2 and lows of 0.4 then 0.6, low = 0.14 * 1.0 + 0.72 * 0.6 = 0.572.
        const float lastWeight = 1.0f - 0.28f;
        const float meanScale = 0.28f * invCount;
        low = meanScale * sumLow + lastWeight * low;
        band = meanScale * sumBand + lastWeight * band;
        high = meanScale * sumHigh + lastWeight * high;
        // The next sample interpolates from x only when both the core and the input stayed finite;
        // otherwise it starts from zero.
        const V previousInput = pick (coreFailed | ! inputOk, zero, x);

        // Mix.
        const V r = load (b.constant[ProTptConstant::resonance]), d = load (b.constant[ProTptConstant::drive]);
        V mixed;
        // Each kernel builds its own mix. 32 is low-led with a little dry signal, 33 is high-led
        // plus band, 34 is band-led, 35 is high plus low minus band, and any other kernel (36) is
        // band-led with a large dry share.
        switch (kernel)
        {
            case 32: mixed = (0.032f * d + 1.0f) * low + (0.18f * r + 0.115f) * band + (0.01f * d + 0.008f) * x; break;
            case 33: mixed = (0.06f * r + 1.02f) * high + (0.18f * r + 0.12f) * band; break;
            case 34: mixed = (0.035f * r + 0.055f) * low + (0.28f * r + 1.04f) * band + 0.03f * x; break;
            case 35: mixed = (0.88f - 0.04f * r) * (high + low) - (0.07f * r + 0.06f) * band + 0.1f * x; break;
            default: mixed = (0.03f * d + 0.06f) * low + (0.44f * r + 0.56f) * band + (0.78f - 0.045f * r) * x; break;
        }
        if (kernel == 32)
        {
            // Kernel 32 crossfades toward the raw input by 0.62 of the dry blend: a dry blend of
            // 0.5 moves 31% of the way.
            const V amount = 0.62f * load (b.constant[ProTptConstant::dryBlend]);
            mixed = (1.0f - amount) * mixed + amount * ((0.02f * d + 0.76f) * input + 0.045f * x);
        }
        const V a = rationalClipped (mixed * (kernel == 33 ? 0.86f : 0.96f));

        // Family blend.
        const V driveInput = d * x;
        const V j = load (b.constant[ProTptConstant::blendBand]) * band + (kernel == 33 ? 0.07f : 0.018f) * high + 0.975f * a + 0.006f * driveInput;
        // Moves a toward j by the blend amount, then applies the blend gain and soft clip.
        V s = rationalClipped ((a + load (b.constant[ProTptConstant::blendAmount]) * (j - a)) * load (b.constant[ProTptConstant::blendGain]));

        // Only kernel 32 has colour stages. Other kernels never store lowpassState, so the lane
        // keeps whatever was loaded into it.
        if (kernel == 32)
        {
            // Kernel colour.
            const V e = load (b.constant[ProTptConstant::colourOpening]);
            const V ff = (load (b.constant[ProTptConstant::colourFeed]) * x * e * 0.48f + s) * load (b.constant[ProTptConstant::colourGain]);
            const V detail = load (b.constant[ProTptConstant::colourDetail]) * (x - s) * e;
            s = rationalClipped (0.97f * (rationalClipped (ff) + detail + load (b.constant[ProTptConstant::colourBody]) * s * e));

            // Lowpass colour.
            V state = load (b.lowpassState);
            state += load (b.constant[ProTptConstant::lowpassStep]) * (s - state);
            // A non-finite lowpass state resets to zero before it is stored and used.
            state = pick (finite (state), state, zero);
            store (b.lowpassState, state);
            s = rationalClipped (0.92f * (s - load (b.constant[ProTptConstant::lowpassDip]) * (s - state) + load (b.constant[ProTptConstant::lowpassLift]) * state));
        }

        s *= load (b.constant[ProTptConstant::chainLevel]);

        // Post stage.
        const V o = 0.97f * (load (b.constant[ProTptConstant::postBand]) * band + (kernel == 33 ? 0.04f : 0.006f) * high + load (b.constant[ProTptConstant::postBody]) * s);
        // Lanes with the post stage on move 20% toward the clipped post output; lanes with it off
        // keep s unchanged.
        s = pick (load (b.constant[ProTptConstant::postOn]) != 0.0f, s + 0.2f * (rationalClipped (o) - s), s);

        // Treble tilt.
        V tiltState = load (b.tiltState);
        // A one-pole follower with coefficient 0.06 tracks s. The tilt then adds the difference
        // between s and the follower, so negative treble subtracts that difference instead.
        tiltState += 0.06f * (s - tiltState);
        s = s + load (b.constant[ProTptConstant::tilt]) * (s - tiltState);
        store (b.tiltState, pick (finite (tiltState), tiltState, zero));

        // Final stage and guard.
        const M sound = finite (s);
        const V f = clamp (s, -2.8f, 2.8f);
        // s is clamped to ±2.8, scaled by the final gain, clamped to ±2.4 before the rational
        // shaper, and then clamped to ±1.12 on output.
        const V shaped = rational (clamp (load (b.constant[ProTptConstant::finalGain]) * f, -2.4f, 2.4f));
        store (b.output, pick (sound, clamp (shaped, -1.12f, 1.12f), zero));

        // A chain that turned non-finite clears the core's state (the guard of the scalar model).
        store (b.s1, pick (sound, s1, zero));
        store (b.s2, pick (sound, s2, zero));
        // The previous input is cleared together with the core states whenever the finished chain
        // is non-finite, so the next sample starts from zero.
        store (b.previousInput, pick (sound, previousInput, zero));
    }
};
} // namespace
} // namespace rsq::dsp
