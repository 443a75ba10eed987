#pragma once

#include "dsp/filters/LaneMath.h"
#include "dsp/filters/SallenLaneBatch.h"

// The lane kernel of Sallen LP 12, written once for any vector width: input stage, the oversampled
// Sallen-Key core, its mix and the full voicing chain with the Sallen-Key family's blend, post and
// final stages. Each line performs, lane by lane, the float operations of the scalar model in the
// same order (no fused multiply-add is enabled for either width), so every lane gives the scalar
// model's bits. Included by one file per instruction set; everything here has internal linkage so
// no copy is shared between them.
namespace rsq::dsp
{
namespace
{
template <int width>
struct SallenLaneKernel : LaneBatchView<width, SallenLaneBatch>
{
    using Math = LaneMath<width>;
    using View = LaneBatchView<width, SallenLaneBatch>;
    using View::b, View::load, View::store, View::k, View::offsetClip;
    using typename Math::V;
    using typename Math::M;
    using Math::clamp, Math::finite, Math::pick, Math::rational, Math::rationalClipped, Math::splat, Math::tanh;

    struct Bands
    {
        V low, band, high;
    };

    // One sub-step of the core (sallenStep); a lane whose poles turn non-finite starts over silent
    // and gives zero bands, left false in `solved`.
    Bands step (V input, V& s1, V& s2, M& solved) const noexcept
    {
        using namespace SallenConstant;
        const V zero = splat (0.0f);
        const V r = k (coreR);
        const V v = r * (s1 - s2);
        const V fb = offsetClip (k (feedbackGain) * v, feedbackPreGain);
        const V c = rationalClipped (
            (k (inputGain) * input - (r * s2 * k (secondFeed) - k (differenceFeed) * v) + k (feedbackFeed) * fb) * 0.86f);
        const V top = k (ceiling);
        const V n1 = top * tanh ((s1 + k (poleA) * (k (poleFeed) * v + c - s1)) / top);
        const V n2 = top * tanh ((s2 + k (poleA2) * ((n1 - s2) * r * k (coupling) + n1 - s2)) / top);
        const M ok = finite (n1) & finite (n2);
        s1 = pick (ok, n1, zero);
        s2 = pick (ok, n2, zero);
        solved = ok;
        const V m = k (bandsScale);
        const V low = rationalClipped ((k (lowGain) * n2 + 0.035f * fb) * 0.88f);
        const V band = rationalClipped (((n1 - n2) * k (bandGain) + k (bandFeedback) * fb) * 0.88f);
        const V high = rationalClipped ((c - k (highFromLow) * low - k (highFromBand) * band) * 0.68f);
        return { pick (ok, low * m, zero), pick (ok, band * m, zero), pick (ok, high * m, zero) };
    }

    // The core oversampled (runOversampled). A failed sub-step clears the whole state block, the
    // previous input stored before it too.
    Bands core (V x) const noexcept
    {
        return this->oversampled (x, b.core[0], b.core[1], b.corePrevious, b.subSteps,
                                  [this] (V xi, V& s1, V& s2, M& solved) { return step (xi, s1, s2, solved); });
    }

    void run() const noexcept
    {
        using namespace SallenConstant;
        const V zero = splat (0.0f);

        // Input stage: the even saturator, then the clean, drive and loss factors.
        const V input = load (b.input);
        const V gained = k (stageGain) * load (b.excited);
        const V u = k (stagePreGain) * (gained + k (stageOffset));
        const V w = (u + (u * u - 0.18f) * k (stageEvenDrive) * k (stageBias)) * k (stagePostGain);
        const V staged = clamp (rationalClipped (w) * k (stageClean) * k (stageDriveLift) / k (stageLoss), -2.2f, 2.2f);
        const V x = clamp (staged, -2.2f, 2.2f);

        const Bands o = core (x);

        // Mix, then the high-cutoff dry blend.
        V a = rationalClipped ((k (mixLow) * o.low + k (mixBand) * o.band + k (mixInput) * x) * 0.92f);
        a = k (dryKeep) * a + k (dryAmount) * (k (dryInputWeight) * input + 0.12f * x);

        // Family blend.
        const V driveInput = k (drive) * x;
        const V h = offsetClip (k (blendFromBand) * o.band + k (blendFromHigh) * o.high + 0.045f * driveInput, blendPreGain);
        const V j = h * k (blendClipped) + k (blendA) * a + k (blendHigh) * o.high + 0.018f * driveInput;
        V s0 = rationalClipped ((a + k (blendAmount) * (j - a)) * k (blendGain));

        // Kernel colour and lowpass colour.
        static_assert (lowpassLift - colourInput == ColourConstant::lowpassLift && colourOut - colourInput == ColourConstant::out,
                       "the colour slots lie in ColourConstant's order");
        s0 = this->colour (s0, x, colourInput, b.lowpassState);

        s0 *= k (chainLevel);

        // Post stage.
        const V t = rationalClipped (0.78f * (k (postFromHigh) * o.high + k (postFromBand) * o.band + k (postInput) * x));
        const V post = 0.76f * (t * k (postClipped) + k (postA) * s0);
        s0 = pick (k (postOn) != 0.0f, s0 + k (postAmount) * (rationalClipped (post) - s0), s0);

        // Treble tilt.
        V tiltState = load (b.tiltState);
        tiltState += 0.06f * (s0 - tiltState);
        s0 = s0 + k (tilt) * (s0 - tiltState);
        store (b.tiltState, pick (finite (tiltState), tiltState, zero));

        // Final stage and guard.
        const V fc = clamp (s0, -2.8f, 2.8f);
        const V shaped = rational (clamp (rationalClipped (k (finalGain) * fc * k (finalDrive)), -2.4f, 2.4f));
        const M sound = finite (s0);
        store (b.output, pick (sound, clamp (shaped, -1.12f, 1.12f), zero));
        store (b.failed, pick (sound, zero, splat (1.0f)));
    }
};
} // namespace
} // namespace rsq::dsp
