#pragma once

#include "dsp/filters/PeakWarmLaneBatch.h"
#include "dsp/filters/PlainChainLaneStages.h"

// The lane kernel of Peak Warm 12, 24, written once for any vector width: input stage, the core's two
// trapezoidal steps side by side folded into a peak, a band and a highpass over its sub-steps, the
// kernel's mix, then the plain voicing chain. Each line performs, lane by lane, the float operations
// of the scalar model in the same order (no fused multiply-add is enabled for either width), so every
// lane gives the scalar model's bits. Included by one file per instruction set; everything here has
// internal linkage.
namespace rsq::dsp
{
namespace
{
template <int width>
struct PeakWarmLaneKernel : PlainChainLaneStages<width, PeakWarmLaneBatch>
{
    using Stages = PlainChainLaneStages<width, PeakWarmLaneBatch>;
    using Stages::b, Stages::load, Stages::store, Stages::k, Stages::clamp, Stages::finite, Stages::pick,
        Stages::rational, Stages::rationalClipped, Stages::splat;
    using typename Stages::V;
    using typename Stages::M;
    using typename Stages::Bands;

    // One trapezoidal step (tptStep) on the step's constants from `base` on; a solve that turned
    // non-finite clears its states and gives zero bands.
    Bands step (V input, int base, V& s1, V& s2) const noexcept
    {
        using namespace PeakWarmConstant;
        const V zero = splat (0.0f);
        const V in = rationalClipped ((k (inputGain) * input + k (base + inputFeed) * s1) * 0.9f);
        Bands v;
        const M ok = this->solve (in, base, s1, s2, v);
        return { pick (ok, rationalClipped (v.low * 0.92f), zero),
                 pick (ok, rationalClipped ((k (base + bandGain) * v.band) * k (base + bandClip)), zero),
                 pick (ok, v.high, zero) };
    }

    // One sub-step of the core: both steps on x, folded into (peak, band, highpass).
    Bands subStep (V x, V (&s)[4]) const noexcept
    {
        using namespace PeakWarmConstant;
        const Bands a = step (x, firstStage, s[0], s[1]);
        const Bands c = step (x, secondStage, s[2], s[3]);
        const V w = clamp ((k (bandFromBand) * a.band + 0.34f * c.band + k (bandFromLow) * a.low + k (bandFromInput) * x)
                               * 0.88f,
                           -2.6f, 2.6f);
        const V m = rationalClipped (rational (w) * k (bandLift) * 0.92f);
        const V d = clamp ((k (peakFromInput) * x + k (peakFromBand) * m + k (peakFromLow) * a.low) * 0.92f, -2.6f, 2.6f);
        const V f = clamp (rational (d) * k (peakLift) * 0.94f, -2.6f, 2.6f);
        const V h = rationalClipped ((0.22f * c.high + 0.52f * a.high + 0.08f * x - k (highFromBand) * m) * 0.8f);
        return { rational (f), m, h };
    }

    void run() const noexcept
    {
        using namespace PeakWarmConstant;
        const V zero = splat (0.0f);
        const V x = this->inputStage (load (b.excited));
        const M inputOk = finite (x);

        // The core over its sub-steps; a lane whose input is not finite starts over silent.
        V s[4] { load (b.core[0]), load (b.core[1]), load (b.core[2]), load (b.core[3]) };
        const V stored = load (b.previous);
        const V previous = pick (finite (stored), stored, zero);
        const int count = b.subSteps;
        const float invCount = 1.0f / static_cast<float> (count);
        Bands sum { zero, zero, zero }, last { zero, zero, zero };
        for (int i = 1; i <= count; ++i)
        {
            last = subStep (previous + (x - previous) * (static_cast<float> (i) * invCount), s);
            sum.low += last.low;
            sum.band += last.band;
            sum.high += last.high;
        }
        const float lastWeight = 1.0f - 0.32f;
        const float meanScale = 0.32f * invCount;
        for (int i = 0; i < 4; ++i)
            store (b.core[i], pick (inputOk, s[i], zero));
        store (b.previous, pick (inputOk, x, zero));
        const Bands o { pick (inputOk, meanScale * sum.low + lastWeight * last.low, zero),
                        pick (inputOk, meanScale * sum.band + lastWeight * last.band, zero),
                        pick (inputOk, meanScale * sum.high + lastWeight * last.high, zero) };

        const V lowAndBand = b.twentyFour ? k (mixLow) * o.low + k (mixBand) * o.band : k (mixLow) * o.low;
        const V y = rationalClipped ((rationalClipped (lowAndBand * 0.9f) + k (mixInput) * x) * 0.9f);
        this->finish (y, x, o, false);
    }
};
} // namespace
} // namespace rsq::dsp
