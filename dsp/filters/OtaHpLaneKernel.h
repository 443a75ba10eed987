#pragma once

#include "dsp/filters/OtaLaneStages.h"

// The lane kernel of OTA HP 12, written once for any vector width: its plain input stage, core A a
// touch below the cutoff, the fold of its bands into the highpass against the slow one-pole split,
// the highpass mix, then the OTA family's voicing chain (no kernel or lowpass colour). Included by
// one file per instruction set.
namespace rsq::dsp
{
namespace
{
template <int width>
struct OtaHpLaneKernel : OtaLaneStages<width, OtaHpLaneBatch>
{
    using Stages = OtaLaneStages<width, OtaHpLaneBatch>;
    using Stages::b, Stages::load, Stages::store, Stages::k, Stages::clamp, Stages::finite, Stages::pick,
        Stages::rationalClipped, Stages::splat;
    using typename Stages::V;
    using typename Stages::M;
    using typename Stages::Bands;

    void run() const noexcept
    {
        using namespace OtaHpConstant;
        const V zero = splat (0.0f);

        // Input stage: the plain saturator, then the clean, drive and loss factors.
        const V gained = k (stageGain) * load (b.excited);
        const V staged = clamp (rationalClipped (0.95f * gained * k (stagePreGain)) * k (stageClean) * k (stageDriveLift)
                                    / k (stageLoss),
                                -2.2f, 2.2f);
        const V x = clamp (staged, -2.2f, 2.2f);

        const Bands core = this->coreA (x);

        // The fold into the highpass; a lane whose fold is not finite clears its split and gives
        // zero bands.
        const V a = rationalClipped ((k (foldInput) * x + 0.86f * core.high + k (foldBand) * core.band - k (foldLow) * core.low)
                                     * 0.94f);
        const M folded = finite (a);
        V split = load (b.split);
        split += k (splitStep) * (a - split);
        split = pick (folded & finite (split), split, zero);
        store (b.split, split);
        const V high = rationalClipped (((a - split) * k (splitKeep) + split) * 0.9f);
        const Bands o { pick (folded, core.low, zero), pick (folded, core.band * k (bandGain), zero), pick (folded, high, zero) };

        const V s0 = rationalClipped ((k (mixHigh) * o.high + k (mixBand) * o.band - k (mixLow) * o.low + k (mixInput) * x) * 0.88f);
        this->finish (this->familyBlend (s0, o), o);
    }
};
} // namespace
} // namespace rsq::dsp
