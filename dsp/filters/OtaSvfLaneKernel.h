#pragma once

#include "dsp/filters/OtaLaneStages.h"

// The lane kernel of OTA SVF 18, written once for any vector width: its even input stage, core A a
// tenth above the cutoff, the mix and high-cutoff dry blend, then the OTA family's voicing chain
// with the kernel colour and lowpass colour. Included by one file per instruction set.
namespace rsq::dsp
{
namespace
{
template <int width>
struct OtaSvfLaneKernel : OtaLaneStages<width, OtaSvfLaneBatch>
{
    using Stages = OtaLaneStages<width, OtaSvfLaneBatch>;
    using Stages::b, Stages::load, Stages::store, Stages::k, Stages::clamp, Stages::finite, Stages::pick,
        Stages::rationalClipped, Stages::splat, Stages::evenClip;
    using typename Stages::V;
    using typename Stages::Bands;

    void run() const noexcept
    {
        using namespace OtaSvfConstant;

        // Input stage: the even saturator, then the clean, drive and loss factors.
        const V input = load (b.input);
        const V gained = k (stageGain) * load (b.excited);
        const V staged = clamp (evenClip (gained + k (stageOffset), stagePreGain, stageEvenDrive, stageBias, stagePostGain)
                                    * k (stageClean) * k (stageDriveLift) / k (stageLoss),
                                -2.2f, 2.2f);
        const V x = clamp (staged, -2.2f, 2.2f);

        const Bands o = this->coreA (x);

        // Mix and the high-cutoff dry blend.
        V s0 = rationalClipped ((k (mixLow) * o.low + k (mixBand) * o.band + k (mixHigh) * o.high + k (mixInput) * x) * 0.9f);
        s0 = k (dryKeep) * s0 + k (dryAmount) * (k (dryInputWeight) * input + 0.12f * x);

        s0 = this->familyBlend (s0, o);

        // Kernel colour and lowpass colour.
        static_assert (lowpassLift - colourInput == ColourConstant::lowpassLift && colourOut - colourInput == ColourConstant::out,
                       "the colour slots lie in ColourConstant's order");
        s0 = this->colour (s0, x, colourInput, b.lowpassState);

        this->finish (s0, o);
    }
};
} // namespace
} // namespace rsq::dsp
