#pragma once

#include "dsp/filters/BandNotchLaneBatch.h"
#include "dsp/filters/PlainChainLaneStages.h"

// The lane kernel of Band SVF 12, 24 and Notch Smooth 12, 24, written once for any vector width: input
// stage, one state-variable stage on x (or two side by side), the band or notch mix, then the plain
// voicing chain. Each line performs, lane by lane, the float operations of the scalar model in the
// same order (no fused multiply-add is enabled for either width), so every lane gives the scalar
// model's bits. Included by one file per instruction set; everything here has internal linkage.
namespace rsq::dsp
{
namespace
{
template <int width>
struct BandNotchLaneKernel : PlainChainLaneStages<width, BandNotchLaneBatch>
{
    using Stages = PlainChainLaneStages<width, BandNotchLaneBatch>;
    using Stages::b, Stages::load, Stages::store, Stages::k, Stages::pick, Stages::splat, Stages::rationalClipped;
    using typename Stages::V;
    using typename Stages::M;
    using typename Stages::Bands;

    // multiOutputSvfStep on the stage's constants from `base` on and its states (which keep the
    // clipped bands too): a solve that turned non-finite clears them all and gives zero bands.
    Bands stage (V x, int base, float (&state)[5][BandNotchLaneBatch::width]) const noexcept
    {
        using namespace BandNotchConstant;
        const V zero = splat (0.0f);
        V s1 = load (state[0]), s2 = load (state[1]);
        Bands v;
        const M ok = this->solve (x, base, s1, s2, v);
        const Bands out { pick (ok, rationalClipped (v.low * 0.93f), zero),
                          pick (ok, rationalClipped ((k (base + bandGain) * v.band) * k (base + bandClip)), zero),
                          pick (ok, rationalClipped (v.high * 0.76f), zero) };
        store (state[0], s1);
        store (state[1], s2);
        store (state[2], out.low);
        store (state[3], out.band);
        store (state[4], out.high);
        return out;
    }

    void run() const noexcept
    {
        using namespace BandNotchConstant;
        const V zero = splat (0.0f);
        const V x = this->inputStage (load (b.excited));

        // With one stage the second's bands are zeros, and its terms in the mixes add zeros.
        const Bands s1 = stage (x, firstStage, b.svf[0]);
        const Bands s2 = b.twoStages ? stage (x, secondStage, b.svf[1]) : Bands { zero, zero, zero };
        Bands outs = s1;
        if (b.twoStages)
            outs = { s1.low + 0.44f * s2.low, s1.band + (b.band ? 0.58f : 0.34f) * s2.band, s1.high + 0.44f * s2.high };

        V y;
        if (b.band)
            y = rationalClipped ((k (bandFromBand1) * s1.band + k (bandFromBand2) * s2.band + k (bandFromLow) * s1.low
                                  - k (bandFromHigh) * s1.high + k (bandFromInput) * x)
                                 * (b.twoStages ? 0.78f : 0.82f));
        else
        {
            const V notch2 = b.twoStages ? 0.54f * (k (notch2Sides) * (s2.low + s2.high) - k (notch2Band) * s2.band) : zero;
            const float dryWeight = b.twoStages ? 0.012f : 0.018f;
            y = rationalClipped ((k (notchSides) * (s1.low + s1.high) - k (notchBand) * s1.band + notch2
                                  - k (notchDip) * (s1.band - 0.42f * s2.band) + dryWeight * x)
                                 * 0.86f);
        }
        this->finish (y, x, outs, ! b.band);
    }
};
} // namespace
} // namespace rsq::dsp
