#pragma once

#include "dsp/filters/LaneMath.h"
#include "dsp/filters/WarmLaneBatch.h"

// The lane kernel of the warm family's models on core B, written once for any vector width: the
// warm input stage, core B oversampled, the batch's response (the mix of one of the five Warm TPT
// models, Warm SVF 6, or Warm HP 6's fold and split), and the warm voicing chain. Each line
// performs, lane by lane, the float operations of the scalar model in the same order (no fused
// multiply-add is enabled for either width), so every lane gives the scalar model's bits. Included
// by one file per instruction set; everything here has internal linkage so no copy is shared
// between them.
namespace rsq::dsp
{
namespace
{
template <int width>
struct WarmLaneKernel : LaneBatchView<width, WarmLaneBatch>
{
    using Math = LaneMath<width>;
    using View = LaneBatchView<width, WarmLaneBatch>;
    using View::b, View::first, View::load, View::store, View::k;
    using typename Math::V;
    using typename Math::M;
    using Math::clamp, Math::finite, Math::limitState, Math::pick, Math::rationalClipped, Math::softClip27, Math::splat;

    struct Bands
    {
        V low, band, high;
    };

    // One sub-step of core B; a solve that turned non-finite clears the states, gives zero bands and
    // leaves `solved` false.
    Bands step (V input, V& s1, V& s2, M& solved) const noexcept
    {
        using namespace WarmConstant;
        const V zero = splat (0.0f);
        const V in = rationalClipped ((k (coreInputGain) * input + k (stateFeed) * s1) * 0.92f);
        const V gain = k (g);
        const V hp = (in - k (kPlusG) * s1 - s2) / k (denominator);
        const V bp = gain * hp + s1;
        const V lp = gain * bp + s2;
        const V c = k (ceiling), inverse = k (inverseCeiling);
        const V n1 = limitState (2.0f * bp - s1, c, inverse);
        const V n2 = limitState (2.0f * lp - s2, c, inverse);
        solved = finite (lp) & finite (bp) & finite (hp);
        s1 = pick (solved, n1, zero);
        s2 = pick (solved, n2, zero);
        const V n = k (norm);
        const V band = rationalClipped ((k (bandGain) * bp + k (bandFromLow) * lp) * 0.94f);
        return { pick (solved, rationalClipped (lp * 0.92f) * n, zero), pick (solved, band * n, zero),
                 pick (solved, rationalClipped ((hp - k (highFromBand) * band) * 0.78f) * n, zero) };
    }

    // Core B across the sample's sub-steps (runOversampled).
    Bands core (V x) const noexcept
    {
        return this->oversampled (x, b.core[0], b.core[1], b.corePrevious, b.subSteps,
                                  [this] (V xi, V& s1, V& s2, M& solved) { return step (xi, s1, s2, solved); });
    }

    // Warm HP 6: core B's bands folded into a highpass, then its one-pole split; a fold that turned
    // non-finite clears the split and gives zero bands.
    Bands highpassFold (const Bands& c, V x) const noexcept
    {
        using namespace WarmConstant;
        const V zero = splat (0.0f);
        const V a = rationalClipped ((k (foldInput) * x + 0.76f * c.high + k (foldBand) * c.band - k (foldLow) * c.low) * 0.86f);
        const M ok = finite (a);
        V split = load (b.split);
        split += k (splitStep) * (a - split);
        split = pick (ok & finite (split), split, zero);
        store (b.split, split);
        const V high = rationalClipped (((a - split) * k (splitAbove) + split) * 0.9f);
        return { pick (ok, c.low, zero), pick (ok, c.band * k (splitBand), zero), pick (ok, high, zero) };
    }

    void run() const noexcept
    {
        using namespace WarmConstant;
        const V zero = splat (0.0f);
        const WarmResponse response = b.response;
        const bool tpt = response <= WarmResponse::tptPeak;
        const bool lowpass = response == WarmResponse::tptLowpass || response == WarmResponse::svf6;

        // Input stage: the warm saturator, then the clean, drive and loss factors.
        const V input = load (b.input);
        const V gained = k (stageGain) * load (b.excited);
        const V saturated = rationalClipped ((k (stagePreGain) * gained + k (stageBias)) * 0.8f);
        const V staged = clamp (saturated * k (stageClean) * k (stageDriveLift) / k (stageLoss), -2.2f, 2.2f);
        const V x = clamp (staged, -2.2f, 2.2f);

        Bands o = core (x);

        // The response's mix.
        V a = zero;
        switch (response)
        {
            case WarmResponse::tptLowpass: a = k (mixA) * o.low + k (mixB) * o.band + k (mixC) * x; break;
            case WarmResponse::tptHighpass: a = k (mixA) * o.high + k (mixB) * o.band + 0.045f * x; break;
            case WarmResponse::tptBandpass: a = k (mixA) * o.band + k (mixB) * o.low; break;
            case WarmResponse::tptNotch: a = k (mixA) * (o.high + o.low) - k (mixB) * o.band + 0.12f * x; break;
            case WarmResponse::tptPeak: a = k (mixA) * x + k (mixB) * o.band + k (mixC) * o.low; break;
            case WarmResponse::svf6: a = k (mixA) * o.low + k (mixB) * o.band + 0.09f * x; break;
            case WarmResponse::highpass6:
            case WarmResponse::count:
                o = highpassFold (o, x);
                a = rationalClipped ((k (mixA) * o.high + k (mixB) * o.band - k (mixC) * o.low + k (mixD) * x) * 0.88f);
                break;
        }
        if (lowpass)
            a = k (dryKeep) * a
                + k (dryAmount) * (k (dryInputWeight) * input + (response == WarmResponse::svf6 ? 0.12f : 0.08f) * x);
        if (tpt)
            a = rationalClipped (a * (response == WarmResponse::tptHighpass ? 0.76f : 0.82f));

        // Family blend.
        const V j = rationalClipped ((k (blendY) * o.band + k (blendX) * o.low) * 0.72f) + k (blendA) * a + k (blendB) * x
                    - k (blendZ) * o.high;
        V s = rationalClipped ((a + k (blendAmount) * (j - a)) * k (blendGain));

        // The lowpasses' kernel colour and lowpass colour.
        if (lowpass)
        {
            static_assert (lowpassLift - colourInput == ColourConstant::lowpassLift && colourOut - colourInput == ColourConstant::out,
                           "the colour slots lie in ColourConstant's order");
            s = this->colour (s, x, colourInput, b.lowpassState);
        }

        s *= k (chainLevel);

        // Post stage.
        const V post = 0.72f * (rationalClipped (0.7f * (k (postY) * o.band + k (postX) * o.low)) + k (postA) * s);
        s = pick (k (postOn) != 0.0f, s + k (postAmount) * (rationalClipped (post) - s), s);

        // Treble tilt.
        V tiltState = load (b.tiltState);
        tiltState += 0.06f * (s - tiltState);
        s = s + k (tilt) * (s - tiltState);
        store (b.tiltState, pick (finite (tiltState), tiltState, zero));

        // Final stage and guard.
        const V shaped = softClip27 (0.985f * rationalClipped (k (finalGain) * clamp (s, -2.8f, 2.8f)));
        const float limit = tpt ? 1.1f : 1.12f;
        const M sound = finite (s);
        store (b.output, pick (sound, clamp (shaped, -limit, limit), zero));
        store (b.failed, pick (sound, zero, splat (1.0f)));
    }
};
} // namespace
} // namespace rsq::dsp
