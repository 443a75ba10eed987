#pragma once

#include "dsp/filters/DiodeFamilyLaneStages.h"
#include "dsp/filters/DiodeHpLaneBatch.h"

// The lane kernel of Diode HP 18 and 24, written once for any vector width: the plain input
// saturator, core C, the fold of its bands into a highpass split against a slow one-pole, the
// highpass mix and the family's voicing chain (no kernel or lowpass colour). Each line performs, lane
// by lane, the float operations of the scalar model in the same order (no fused multiply-add is
// enabled for either width), so every lane gives the scalar model's bits. Included by one file per
// instruction set; everything here has internal linkage so no copy is shared between them.
namespace rsq::dsp
{
namespace
{
template <int width>
struct DiodeHpLaneKernel : DiodeFamilyLaneStages<width, DiodeHpLaneBatch>
{
    using Stages = DiodeFamilyLaneStages<width, DiodeHpLaneBatch>;
    using Stages::b, Stages::load, Stages::store, Stages::k;
    using typename Stages::V;
    using typename Stages::M;
    using typename Stages::Bands;
    using Stages::asymmetric, Stages::finite, Stages::pick, Stages::rationalClipped, Stages::splat;

    void run() const noexcept
    {
        using namespace DiodeHpConstant;
        const V zero = splat (0.0f);

        // Input stage: the plain saturator, then the clean, drive and loss factors.
        const V exciter = load (b.exciter);
        const V gained = k (stageGain) * load (b.excited);
        const V x = this->inputStage (rationalClipped (0.95f * gained * k (stagePreGain)));
        const M inputOk = finite (x);

        const Bands c = this->core (x, inputOk);

        // The fold into a highpass; a fold that turned non-finite clears the split and gives zero bands.
        const V a = asymmetric (k (foldBand) * c.band + k (foldHigh) * c.high - k (foldLow) * c.low + k (foldInput) * x,
                                k (foldPreGain));
        const M folded = finite (a);
        V split = load (b.split);
        split += k (splitStep) * (a - split);
        split = pick (folded & finite (split), split, zero);
        store (b.split, split);
        const V lowpass = pick (folded, c.low, zero);
        const V bandpass = pick (folded, c.band * k (bandLift), zero);
        const V highpass = pick (folded, rationalClipped (((a - split) * k (splitAbove) + split) * 0.84f), zero);

        // Mix.
        const V y = rationalClipped ((k (mixHigh) * highpass + k (mixBand) * bandpass - k (mixLow) * lowpass + k (mixInput) * x)
                                     * 0.88f)
                    + k (mixExciter) * exciter;

        V s0 = this->blend (y, lowpass, bandpass, highpass, x);
        s0 *= k (chainLevel);
        s0 = this->post (s0, bandpass, highpass, x);
        this->finish (this->tilt (s0));
    }
};
} // namespace
} // namespace rsq::dsp
