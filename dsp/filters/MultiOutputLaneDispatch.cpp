/*
 * Gathers the channels of voices on the sixteen multi-output models into lane batches and runs
 * them through the multi-output lane kernel, using the generic processKernelLanes driven by the
 * traits below. The traits decide which channels may join a batch. They work out each channel's
 * lane constants from its voicing and tuning. They also copy a channel's filter states into a lane
 * and back out of it. Since the models differ only in constants, there is one batch kind and any
 * channel fits any batch.
 */
#include "dsp/filters/MultiOutputLaneDispatch.h"

#include "dsp/filters/FilterOutputStageTables.h"
#include "dsp/filters/KernelMixes.h"
#include "dsp/filters/LaneDispatch.h"
#include "dsp/filters/MultiOutputLaneBatch.h"
#include "dsp/filters/MultiOutputMixTable.h"
#include "dsp/filters/PlainChainLaneStages.h"
#include "dsp/filters/SvfCores.h"

#include <algorithm>

namespace rsq::dsp
{
namespace
{
struct MultiOutputLaneTraits
{
    using Batch = MultiOutputLaneBatch;
    using Constants = MultiOutputLaneConstants;
    static constexpr float exciterInputWeight = 0.62f;
    // The models differ in their lane constants alone: one batch serves them all.
    static constexpr int kinds = 1;

    // The model on its own kernel with the plain voicing chain of the multi-output family.
    static bool takes (const ModelSampleContext& context, int32_t kernel) noexcept
    {
        const FilterVoicingContext& v = context.voicing;
        const FilterStageWeights& w = context.stageWeights;
        return isMultiOutputKernel (kernel) && v.kernel == kernel && v.family == FilterFamily::multiOutput
               && v.inputStage.saturator == InputStageShape::Saturator::offset && ! w.family && ! w.colour
               && ! w.lowpassColour;
    }

    // One kind, with no fit test and no reshaping: lanes of different models share a batch because
    // their differences live in the constants.
    static int kindOf (const Constants&) noexcept { return 0; }
    static bool fits (const Batch&, const Constants&) noexcept { return true; }
    static void shape (Batch&, const Constants&) noexcept {}

    // Each constant the same expression, in the same order, as the scalar model evaluates in line.
    static void workOutConstants (Constants& cache, VoiceFilter& f, int channel, const ModelSampleContext& context,
                                  const FilterSettings& working, bool settings) noexcept
    {
        using namespace MultiOutputConstant;
        float (&k)[MultiOutputConstant::count] = cache.value;
        const FilterVoicingContext& c = context.voicing;
        const KernelTuning& tuning = context.tuning[static_cast<std::size_t> (channel)];
        const double fs = f.sampleRate;
        const float w = tuning.resonance;
        const float dr = c.drive;

        KernelInput in;
        in.model = c.model;
        in.kernel = c.kernel;
        in.sampleRate = fs;
        in.resonance = w;
        in.drive = dr;
        in.cutoffHz = tuning.cutoffHz;
        // The two stages' cutoffs and resonances come from the model, kernel, rate, resonance,
        // drive and cutoff; each stage's coefficients then fill its own block of stageSlots slots.
        const MultiOutputStages stages = multiOutputStages (in);
        putMultiOutputStageConstants (k + firstStage, multiOutputSvfCoefficients (stages.cutoff1Hz, stages.resonance1, fs),
                                      settings);
        putMultiOutputStageConstants (k + secondStage, multiOutputSvfCoefficients (stages.cutoff2Hz, stages.resonance2, fs),
                                      settings);
        k[chainLevel] = tuning.level;
        // With settings false, only the two stage blocks and the level are refreshed; every other
        // slot keeps what an earlier call with settings true wrote.
        if (! settings)
            return;

        const InputStageShape& stage = c.inputStage;
        k[stageGain] = stage.gain;
        k[stageOffset] = stage.offset;
        putOffsetClip (k + stagePreGain, stage.offsetClip);
        k[stageClean] = stage.clean;
        k[stageDriveLift] = stage.driveLift;
        k[stageLoss] = stage.loss;

        using multi_output::weigh;
        // Each row weight is a base plus a per-resonance part, combined with w.
        const multi_output::MixRow& row = multi_output::mixRows[multiOutputRow (c.model)];
        k[mixLow1] = weigh (row.l1, w);
        k[mixBand1] = weigh (row.b1, w);
        k[mixHigh1] = weigh (row.h1, w);
        k[mixBand2] = weigh (row.b2, w);
        k[mixHigh2] = weigh (row.h2, w);
        k[mixInput] = weigh (row.x, w);
        k[mixNotch2] = weigh (row.notch2, w);
        k[mixPeak2] = weigh (row.peak2, w);
        // For w = 0.5, the peak's band weight is 0.48 * 0.5 + 0.3 = 0.54.
        k[peakBand] = 0.48f * w + 0.3f;
        k[mixGain] = row.gain;
        k[mixDrive] = 0.026f * dr;
        k[mixClip] = row.clip;

        // filterFamilyBlend's multi-output branch.
        const FilterVoicing& v = c.voicing;
        const float q = c.familyResonance;
        const float u = c.drive;
        // The family index is clamped to 0..9 before it indexes the table, and the product is
        // clamped to 0..1 below, so an amount of 1.2 is stored as 1.
        const float m = output_stage_tables::familyBlendAmount[static_cast<std::size_t> (std::clamp (c.family, 0, 9))]
                        * v.blendAmount;
        k[blendBand] = 0.48f * q + 0.34f;
        k[blendHigh] = 0.035f * q + 0.02f;
        k[blendInput] = 0.03f * u + 0.018f;
        putOffsetClip (k + blendPreGain, offsetClipShape (0.54f * u + 0.24f * q + 0.16f * v.driveColour, v.asymmetry));
        k[blendMain] = v.mainWeight;
        k[blendBandWeight] = v.bandEmphasis * (0.6f * q + 0.4f);
        k[blendLowWeight] = 0.045f * v.bandEmphasis;
        k[blendShaped] = v.driveColour;
        k[blendDriveWeight] = 0.01f * v.inputGain;
        k[drive] = u;
        k[blendAmount] = std::clamp (m, 0.0f, 1.0f);
        k[blendGain] = v.blendGain + 0.03f * u;

        // Treble is clamped to -1..1, so a treble of 1.5 gives a tilt of 0.68; a drive of 1 gives
        // a final gain of 0.86.
        k[tilt] = 0.68f * std::clamp (working.treble, -1.0f, 1.0f);
        k[finalGain] = 0.02f * c.drive + 0.84f;
    }

    static constexpr const auto& cutoffSlots = multiOutputCutoffSlots;

    // Only the integrators and the tilt state are read here; the stages' bands are outputs that
    // the kernel only writes.
    static void load (Batch& b, int lane, const VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        for (std::size_t s = 0; s < 2; ++s)
        {
            b.ic[s][0][lane] = f.svf[ch][s].ic1;
            b.ic[s][1][lane] = f.svf[ch][s].ic2;
        }
        b.tiltState[lane] = f.trebleTiltState[ch];
    }

    // Writes each stage's integrators and its three bands back as one record, then the tilt state.
    static void store (const Batch& b, int lane, VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        for (std::size_t s = 0; s < 2; ++s)
            f.svf[ch][s] = { b.ic[s][0][lane], b.ic[s][1][lane], b.bands[s][0][lane], b.bands[s][1][lane], b.bands[s][2][lane] };
        f.trebleTiltState[ch] = b.tiltState[lane];
    }

    // Copies only the states the kernel reads, so lane `to` starts from lane `from`'s integrators
    // and tilt.
    static void copyState (Batch& b, int to, int from) noexcept
    {
        for (auto& stage : b.ic)
            for (auto& lanes : stage)
                lanes[to] = lanes[from];
        b.tiltState[to] = b.tiltState[from];
    }

    // The SSE2 kernel is told how many lanes are in use; the AVX2 kernel always runs all eight.
    static void runSse2 (Batch& b, int lanes) noexcept { multiOutputLanesSse2 (b, lanes); }
    static void runAvx2 (Batch& b) noexcept { multiOutputLanesAvx2 (b); }
};
} // namespace

int processMultiOutputLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    return processKernelLanes<MultiOutputLaneTraits> (voices, voiceCount, set);
}
} // namespace rsq::dsp
