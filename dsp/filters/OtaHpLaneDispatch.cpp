#include "dsp/filters/OtaHpLaneDispatch.h"

#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/FilterStageWeights.h"
#include "dsp/filters/LaneDispatch.h"
#include "dsp/filters/OtaLaneBatch.h"
#include "dsp/filters/OtaLaneFamily.h"
#include "dsp/filters/SvfCores.h"

#include <algorithm>

namespace rsq::dsp
{
namespace
{
// The constants that follow the cutoff (through the tuning) where the settings hold.
constexpr int otaHpCutoffSlots[] {
    OtaLaneConstant::coreG,      OtaLaneConstant::coreKPlusG, OtaLaneConstant::coreDenominator,
    OtaLaneConstant::chainLevel, OtaHpConstant::splitStep,
};

// The lane constants of one channel for its context and quality: each the same expression, in the
// same order, as the scalar model evaluates in line (the highpass core's inner lane, its fold and
// split, the highpass mix). With `settings` false the settings are those the constants were last
// worked out for, and only the constants that follow the cutoff are worked out again. The sub-step
// count goes into the record.
void workOutOtaHpConstants (OtaHpLaneConstants& cache, VoiceFilter& f, int channel, const ModelSampleContext& context,
                            const FilterSettings& working, bool settings) noexcept
{
    using namespace OtaHpConstant;
    float* k = cache.value;
    const auto ch = static_cast<std::size_t> (channel);
    const FilterVoicingContext& c = context.voicing;
    const KernelTuning& tuning = context.tuning[ch];
    const double fs = f.sampleRate;
    const float w = tuning.resonance;
    const float fc = tuning.cutoffHz;
    const float dr = c.drive;

    // Core A a touch below the cutoff, on the resonance to 0.97 and a drive of its own.
    const float h = std::clamp (w, 0.0f, 0.97f);
    const float l = std::clamp (dr, 0.0f, 1.0f);
    const CoreLane lane { 0.0f, 0.98f * fc, h, 0.6f * l + 0.08f * h };
    if (settings)
        cache.subSteps = filterOversamplingFactor (lane.resonance, lane.drive, working.quality, OversamplingRule::otaSvf);
    putOtaCoreConstants (k, coreACoefficients (lane, fs, cache.subSteps), std::clamp (lane.drive, 0.0f, 1.0f), settings);

    k[splitStep] = std::clamp (0.24f * fc / static_cast<float> (std::max (fs, 1000.0)) + 0.05f, 0.035f, 0.24f);
    k[OtaLaneConstant::chainLevel] = tuning.level;
    if (! settings)
        return;

    const InputStageShape& stage = c.inputStage;
    k[stageGain] = stage.gain;
    k[stagePreGain] = stage.preGain;
    k[stageClean] = stage.clean;
    k[stageDriveLift] = stage.driveLift;
    k[stageLoss] = stage.loss;

    const float highWeight = 0.86f;
    k[foldInput] = (1.0f - highWeight) * (0.04f * l + 0.14f);
    k[foldBand] = 0.38f * h + 0.26f;
    k[foldLow] = 0.034f * h + 0.055f;
    k[splitKeep] = 0.99f - 0.02f * h;
    k[bandGain] = 0.3f * h + 1.0f;

    k[mixHigh] = 0.14f * w + 1.18f;
    k[mixBand] = 0.7f * w + 0.42f;
    k[mixLow] = 0.08f * w + 0.1f;
    k[mixInput] = 0.014f * dr;

    putOtaStageConstants (k, c, working.treble);
}

struct OtaHpLaneTraits : OtaLaneTraitsBase<OtaHpLaneBatch, OtaHpLaneConstants>
{
    static constexpr const auto& cutoffSlots = otaHpCutoffSlots;

    // OTA HP 12 on its own kernel, with the voicing stages the kernel is written for: the family's
    // stages as written, no kernel or lowpass colour.
    static bool takes (const ModelSampleContext& context, int32_t kernel) noexcept
    {
        const FilterVoicingContext& v = context.voicing;
        const FilterStageWeights& w = context.stageWeights;
        return kernel == otaHpLaneKernel && v.kernel == otaHpLaneKernel && v.model == FilterModelCode::otaHp12
               && v.family == FilterFamily::ota && v.inputStage.saturator == InputStageShape::Saturator::plain && ! w.family
               && ! w.colour && ! w.lowpassColour;
    }

    static void workOutConstants (Constants& c, VoiceFilter& f, int channel, const ModelSampleContext& context,
                                  const FilterSettings& working, bool settings) noexcept
    {
        workOutOtaHpConstants (c, f, channel, context, working, settings);
    }

    static void load (Batch& b, int i, const VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        loadCore (b, i, f.highpassState[ch].coreA, f.trebleTiltState[ch]);
        b.split[i] = f.highpassState[ch].split;
    }

    static void store (const Batch& b, int i, VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        storeCore (b, i, f.highpassState[ch].coreA, f.trebleTiltState[ch]);
        f.highpassState[ch].split = b.split[i];
    }

    static void copyState (Batch& b, int to, int from) noexcept
    {
        for (float* field : { b.core[0], b.core[1], b.corePrevious, b.tiltState, b.split })
            field[to] = field[from];
    }

    static void runSse2 (Batch& b, int lanes) noexcept { otaHpLanesSse2 (b, lanes); }
    static void runAvx2 (Batch& b) noexcept { otaHpLanesAvx2 (b); }
};
} // namespace

int processOtaHpLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    return processKernelLanes<OtaHpLaneTraits> (voices, voiceCount, set);
}
} // namespace rsq::dsp
