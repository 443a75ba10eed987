#pragma once

#include "dsp/filters/DiodeFamilyLaneStages.h"
#include "dsp/filters/DiodeSvfLaneBatch.h"

// The lane kernel of Diode SVF 24, written once for any vector width: its even input saturator, core
// C, the diode ladder beside it, their mix and the full voicing chain (the family's stages, with the
// kernel and lowpass colours between them). Each line performs, lane by lane, the float operations
// of the scalar model in the same order (no fused multiply-add is enabled for either width), so every
// lane gives the scalar model's bits. Included by one file per instruction set; everything here has
// internal linkage so no copy is shared between them.
namespace rsq::dsp
{
namespace
{
template <int width>
struct DiodeSvfLaneKernel : DiodeFamilyLaneStages<width, DiodeSvfLaneBatch>
{
    using Stages = DiodeFamilyLaneStages<width, DiodeSvfLaneBatch>;
    using Stages::b, Stages::load, Stages::store, Stages::k;
    using typename Stages::V;
    using typename Stages::M;
    using typename Stages::Bands;
    using Stages::any, Stages::asymmetric, Stages::clamp, Stages::diodeKnee, Stages::finite, Stages::pick,
        Stages::rationalClipped, Stages::softClip27, Stages::softLimit3, Stages::splat;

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

        // Input stage: the even saturator, then the clean, drive and loss factors.
        const V input = load (b.input);
        const V exciter = load (b.exciter);
        const V gained = k (stageGain) * load (b.excited);
        const V u = k (stagePreGain) * (gained + k (stageOffset));
        const V w = (u + (u * u - 0.18f) * k (stageEvenDrive) * k (stageBias)) * k (stagePostGain);
        const V x = this->inputStage (rationalClipped (w));
        const M inputOk = finite (x);

        const Bands c = this->core (x, inputOk);
        const V l = ladder (x, inputOk);

        // Mix.
        const V lowpass = rationalClipped ((1.04f * l + 0.12f * c.low) * 0.88f);
        const V bandpass = 1.18f * c.band + k (mixBandFromLadder) * (l - x);
        const V highpass = c.high - k (mixHighFromLow) * c.low;
        V a = rationalClipped ((k (mixLow) * lowpass + k (mixBand) * bandpass - k (mixHigh) * highpass + k (mixInput) * x)
                               * 0.82f)
              + k (mixExciter) * exciter;
        a = k (dryKeep) * a + k (dryAmount) * (k (dryInputWeight) * input + 0.12f * x);

        V s0 = this->blend (a, lowpass, bandpass, highpass, x);

        // Kernel colour and lowpass colour.
        static_assert (lowpassLift - colourInput == ColourConstant::lowpassLift && colourOut - colourInput == ColourConstant::out,
                       "the colour slots lie in ColourConstant's order");
        s0 = this->colour (s0, x, colourInput, b.lowpassState);

        s0 *= k (chainLevel);
        s0 = this->post (s0, bandpass, highpass, x);
        this->finish (this->tilt (s0));
    }
};
} // namespace
} // namespace rsq::dsp
