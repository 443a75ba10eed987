/*
 * Supplies the Diode HP traits that processKernelLanes runs channels through. takes admits a
 * sample only on this kernel with the plain saturator and the family's weighted stages.
 * workOutConstants fills a channel's record, fully when `settings` holds and otherwise only the
 * cutoff-following slots. kindOf and shape pick a channel's batch from its tier and sub-step
 * count. load and store move one channel's core, split and tilt states between its VoiceFilter and
 * a lane.
 */
#include "dsp/filters/DiodeHpLaneDispatch.h"

#include "dsp/filters/DiodeFamilyLaneConstants.h"
#include "dsp/filters/DiodeHpLaneBatch.h"
#include "dsp/filters/LaneDispatch.h"

#include <algorithm>
#include <span>

namespace rsq::dsp
{
namespace
{
// Largest accepted sub-step count; a record outside 1 to this gets no batch kind.
constexpr int maxCoreSubSteps = 2;

struct DiodeHpLaneTraits
{
    using Batch = DiodeHpLaneBatch;
    using Constants = DiodeHpLaneConstants;

    static constexpr float exciterInputWeight = 0.36f;
    // One batch for quality 0, one per sub-step count above it.
    static constexpr int kinds = 1 + maxCoreSubSteps;
    static constexpr std::span<const int> cutoffSlots { diodeHpCutoffSlots };

    // The model on its own kernel, with the voicing stages the kernel is written for: the plain input
    // saturator and the family's weighted stages, with no kernel or lowpass colour.
    static bool takes (const ModelSampleContext& context, int32_t kernel) noexcept
    {
        const FilterVoicingContext& v = context.voicing;
        const FilterStageWeights& w = context.stageWeights;
        return kernel == diodeHpLaneKernel && v.kernel == diodeHpLaneKernel && v.family == FilterFamily::diode
               && v.inputStage.saturator == InputStageShape::Saturator::plain && w.family && ! w.colour
               && ! w.lowpassColour;
    }

    // Range check comes first, so a quality-0 record with coreSubSteps 1 gives 0, coreSubSteps 2
    // above quality 0 gives kind 2, and coreSubSteps 3 gives -1.
    static int kindOf (const Constants& c) noexcept
    {
        if (c.coreSubSteps < 1 || c.coreSubSteps > maxCoreSubSteps)
            return -1;
        return c.low ? 0 : c.coreSubSteps;
    }
    // Kind alone separates batches; every lane in one shares tier and sub-step count.
    static bool fits (const Batch&, const Constants&) noexcept { return true; }
    static void shape (Batch& b, const Constants& c) noexcept
    {
        b.low = c.low;
        b.coreSubSteps = c.coreSubSteps;
    }

    // Each constant the same expression, in the same order, as the highpass core, its mix and the
    // voicing chain evaluate in line (see HighpassCore.cpp and KernelMixes.cpp).
    static void workOutConstants (Constants& cache, VoiceFilter& f, int channel, const ModelSampleContext& context,
                                  const FilterSettings& working, bool settings) noexcept
    {
        using namespace DiodeHpConstant;
        float* k = cache.value;
        const KernelTuning& tuning = context.tuning[static_cast<std::size_t> (channel)];
        const double fs = f.sampleRate;
        const float w = tuning.resonance;
        const float fc = tuning.cutoffHz;
        const float dr = context.voicing.drive;
        // h and l are clamped copies for the fold and core; the mix slots below take the raw w and
        // dr, so w = 1.2 gives h = 0.97 but mixHigh = 0.14 * 1.2 + 1.18.
        const float h = std::clamp (w, 0.0f, 0.97f);
        const float l = std::clamp (dr, 0.0f, 1.0f);

        // Core C on the highpass's own lane: a little below the cutoff, its resonance and drive reshaped.
        const CoreLane core { 0.0f, 0.96f * fc, 0.98f * h, 0.68f * l + 0.08f * h };
        // Tier and sub-step count change only on a settings pass; between them the cached pair
        // keeps the channel's batch kind steady.
        if (settings)
        {
            const DiodeCoreShape coreShape = diodeCoreShape (core, working.quality);
            cache.low = coreShape.low;
            cache.coreSubSteps = coreShape.subSteps;
        }
        workOutDiodeCore (k, core, fs, { cache.low, cache.coreSubSteps }, settings);
        // Example: fc = 1000 and fs = 48000 give 0.24 * 1000 / 48000 + 0.05 = 0.055, inside the
        // clamp; the max with 1000 keeps a zero or tiny rate from dividing toward infinity.
        k[splitStep] = std::clamp (0.24f * fc / static_cast<float> (std::max (fs, 1000.0)) + 0.05f, 0.035f, 0.24f);
        workOutDiodeChain (k, context.stageWeights, dr, working.treble, tuning.level, settings);
        // On a cutoff-only pass the settings slots keep the values of the last settings pass.
        if (! settings)
            return;

        workOutDiodeInputStage (k, context.voicing.inputStage);
        k[foldBand] = 0.82f * h + 0.58f;
        k[foldHigh] = 0.16f * h + 1.12f;
        k[foldLow] = 0.16f * h + 0.18f;
        k[foldInput] = 0.032f * l + 0.035f;
        k[foldPreGain] = 1.0f + 0.85f * (0.34f * h + 0.62f * l);
        k[splitAbove] = 0.985f - 0.03f * h;
        k[bandLift] = 0.48f * h + 1.12f;
        k[mixHigh] = 0.14f * w + 1.18f;
        k[mixBand] = 0.7f * w + 0.42f;
        k[mixLow] = 0.08f * w + 0.1f;
        k[mixInput] = 0.014f * dr;
        k[mixExciter] = 0.16f * w + 0.86f;
    }

    static void load (Batch& b, int i, const VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        const HighpassCoreState& state = f.highpassState[ch];
        b.core[0][i] = state.coreC.stage1S1;
        b.core[1][i] = state.coreC.stage1S2;
        b.core[2][i] = state.coreC.stage2S1;
        b.core[3][i] = state.coreC.stage2S2;
        b.corePrevious[i] = state.coreC.previousInput;
        b.split[i] = state.split;
        b.tiltState[i] = f.trebleTiltState[ch];
    }

    static void store (const Batch& b, int i, VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        HighpassCoreState& state = f.highpassState[ch];
        state.coreC = { b.core[0][i], b.core[1][i], b.core[2][i], b.core[3][i], b.corePrevious[i] };
        state.split = b.split[i];
        f.trebleTiltState[ch] = b.tiltState[i];
    }

    // Copies every state array the kernel reads and writes, so lane `to` continues exactly as lane
    // `from`.
    static void copyState (Batch& b, int to, int from) noexcept
    {
        for (auto& lanes : b.core)
            lanes[to] = lanes[from];
        for (float* field : { b.corePrevious, b.split, b.tiltState })
            field[to] = field[from];
    }

    static void runSse2 (Batch& b, int lanes) noexcept { diodeHpLanesSse2 (b, lanes); }
    static void runAvx2 (Batch& b) noexcept { diodeHpLanesAvx2 (b); }
};
} // namespace

int processDiodeHpLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    return processKernelLanes<DiodeHpLaneTraits> (voices, voiceCount, set);
}
} // namespace rsq::dsp
