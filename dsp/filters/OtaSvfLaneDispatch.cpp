#include "dsp/filters/OtaSvfLaneDispatch.h"

#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/FilterStageWeights.h"
#include "dsp/filters/LaneDispatch.h"
#include "dsp/filters/LaneColourConstants.h"
#include "dsp/filters/OtaLaneBatch.h"
#include "dsp/filters/OtaLaneFamily.h"
#include "dsp/filters/SvfCores.h"
#include "dsp/filters/LaneInputStageConstants.h"

#include <algorithm>

namespace rsq::dsp
{
namespace
{
// The constants that follow the cutoff (through the tuning) where the settings hold.
constexpr int otaSvfCutoffSlots[] {
    OtaLaneConstant::coreG,     OtaLaneConstant::coreKPlusG,   OtaLaneConstant::coreDenominator,
    OtaLaneConstant::chainLevel, OtaSvfConstant::dryAmount,    OtaSvfConstant::dryKeep,
    OtaSvfConstant::colourOpening, OtaSvfConstant::lowpassStep, OtaSvfConstant::lowpassDip,
    OtaSvfConstant::lowpassLift,
};

// The lane constants of one channel for its context and quality: each the same expression, in the
// same order, as the scalar model evaluates in line. With `settings` false the settings are those
// the constants were last worked out for, and only the constants that follow the cutoff are worked
// out again. The sub-step count goes into the record.
void workOutOtaSvfConstants (OtaSvfLaneConstants& cache, VoiceFilter& f, int channel, const ModelSampleContext& context,
                             const FilterSettings& working, bool settings) noexcept
{
    using namespace OtaSvfConstant;
    float* k = cache.value;
    const auto ch = static_cast<std::size_t> (channel);
    const FilterVoicingContext& c = context.voicing;
    const FilterStageWeights& sw = context.stageWeights;
    const KernelTuning& tuning = context.tuning[ch];
    const double fs = f.sampleRate;
    const float w = tuning.resonance;
    const float fc = tuning.cutoffHz;
    const float dr = c.drive;

    // Core A a tenth above the cutoff.
    if (settings)
        cache.subSteps = filterOversamplingFactor (w, dr, working.quality, OversamplingRule::otaSvf);
    const CoreLane lane { 0.0f, clampFilterCutoff (1.1f * fc, fs), w, dr };
    putOtaCoreConstants (k, coreACoefficients (lane, fs, cache.subSteps), std::clamp (lane.drive, 0.0f, 1.0f), settings);

    const float amount = 1.0f * tuning.dryBlend;
    k[dryAmount] = amount;
    k[dryKeep] = 1.0f - amount;

    putColourCutoffConstants (k + colourInput, sw, fc, w);

    k[OtaLaneConstant::chainLevel] = tuning.level;
    if (! settings)
        return;

    static_assert (stageLoss == stageGain + 8);
    putInputStageConstants (k + stageGain, c.inputStage);

    k[mixLow] = 0.08f * dr + 0.88f;
    k[mixBand] = 1.22f * w + 1.1f;
    k[mixHigh] = 0.16f * w + 0.13f;
    k[mixInput] = 0.018f * dr + 0.012f;
    k[dryInputWeight] = 0.05f * dr + 0.88f;

    putColourSettingsConstants (k + colourInput, sw);

    putOtaStageConstants (k, c, working.treble);
}

struct OtaSvfLaneTraits : OtaLaneTraitsBase<OtaSvfLaneBatch, OtaSvfLaneConstants>
{
    static constexpr const auto& cutoffSlots = otaSvfCutoffSlots;

    // OTA SVF 18 on its own kernel, with the voicing stages the kernel is written for: the family's
    // stages as written, the kernel colour and lowpass colour weighted.
    static bool takes (const ModelSampleContext& context, int32_t kernel) noexcept
    {
        const FilterVoicingContext& v = context.voicing;
        const FilterStageWeights& w = context.stageWeights;
        return kernel == otaSvfLaneKernel && v.kernel == otaSvfLaneKernel && v.family == FilterFamily::ota
               && v.inputStage.saturator == InputStageShape::Saturator::even && ! w.family && w.colour && w.lowpassColour;
    }

    static void workOutConstants (Constants& c, VoiceFilter& f, int channel, const ModelSampleContext& context,
                                  const FilterSettings& working, bool settings) noexcept
    {
        workOutOtaSvfConstants (c, f, channel, context, working, settings);
    }

    static void load (Batch& b, int i, const VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        loadCore (b, i, f.otaState[ch], f.trebleTiltState[ch]);
        b.lowpassState[i] = f.lowpassColourState[ch];
    }

    static void store (const Batch& b, int i, VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        storeCore (b, i, f.otaState[ch], f.trebleTiltState[ch]);
        f.lowpassColourState[ch] = b.lowpassState[i];
    }

    static void copyState (Batch& b, int to, int from) noexcept
    {
        for (float* field : { b.core[0], b.core[1], b.corePrevious, b.tiltState, b.lowpassState })
            field[to] = field[from];
    }

    static void runSse2 (Batch& b, int lanes) noexcept { otaSvfLanesSse2 (b, lanes); }
    static void runAvx2 (Batch& b) noexcept { otaSvfLanesAvx2 (b); }
};
} // namespace

int processOtaSvfLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    return processKernelLanes<OtaSvfLaneTraits> (voices, voiceCount, set);
}
} // namespace rsq::dsp
