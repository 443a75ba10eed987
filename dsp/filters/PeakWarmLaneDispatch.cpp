/*
 * Gives processKernelLanes the Peak Warm traits: which voices it takes, how one channel's
 * constants are worked out, which batch kind the channel belongs to, and how its filter state
 * moves into and out of a batch lane. A channel's kind combines its kernel (17 or 18) with its
 * core's sub-step count (1 or 2), so there are four kinds, and shape sets a batch's mode from that
 * pair. workOutConstants fills the whole slot table when the settings change, and otherwise only
 * the solve gains and chain level listed in peakWarmCutoffSlots. load and store move the same
 * fields in opposite directions, and copyState covers the same fields too.
 */
#include "dsp/filters/PeakWarmLaneDispatch.h"

#include "dsp/filters/LaneDispatch.h"
#include "dsp/filters/PeakWarmLaneBatch.h"
#include "dsp/filters/SvfCores.h"

namespace rsq::dsp
{
namespace
{
// Peak Warm 24 is the next number, 18; isPeakWarmKernel, kindOf and shape all rely on the two
// being adjacent.
constexpr int32_t peakWarm12Kernel = 17; // then Peak Warm 24
// The highest sub-step count any kind covers; kindOf gives -1 for a channel whose core asks for
// more.
constexpr int maxSubSteps = 2;

bool isPeakWarmKernel (int32_t kernel) noexcept { return kernel == peakWarm12Kernel || kernel == peakWarm12Kernel + 1; }

// One of the core's steps: its solve's gains alone where the settings hold.
void putStage (float (&k)[PeakWarmConstant::count], int base, const ZeroDelaySvfCoefficients& c, bool settings) noexcept
{
    putSvfSolveConstants (k + base, c, settings);
    if (! settings)
        return;
    // The feed, band gain and band clip depend on the solve's resonance alone, so they are written
    // only with the settings.
    const float r = c.resonance;
    k[base + PeakWarmConstant::inputFeed] = 0.11f * r;
    k[base + PeakWarmConstant::bandGain] = 0.3f * r + 1.0f;
    k[base + PeakWarmConstant::bandClip] = 0.1f * r + 0.88f;
}

struct PeakWarmLaneTraits
{
    using Batch = PeakWarmLaneBatch;
    using Constants = PeakWarmLaneConstants;
    static constexpr float exciterInputWeight = 0.62f;
    // One kind per kernel and sub-step count: 2 kernels times 2 counts gives kinds 0 to 3.
    static constexpr int kinds = 2 * maxSubSteps;

    // The model on its own kernel, with the plain input saturator and the unweighted band-peak stages
    // the kernel is written for.
    static bool takes (const ModelSampleContext& context, int32_t kernel) noexcept
    {
        const FilterVoicingContext& v = context.voicing;
        return isPeakWarmKernel (kernel) && v.kernel == kernel && v.family == FilterFamily::bandPeak
               && v.inputStage.saturator == InputStageShape::Saturator::plain && ! context.stageWeights.family;
    }

    static int kindOf (const Constants& c) noexcept
    {
        // A channel recorded with another kernel, or with a sub-step count outside 1 to 2, gets -1
        // rather than a kind index.
        if (! isPeakWarmKernel (c.kernel) || c.subSteps < 1 || c.subSteps > maxSubSteps)
            return -1;
        // Example: kernel 18 with 2 sub-steps gives (18 - 17) * 2 + 2 - 1 = 3, and kernel 17 with
        // 1 sub-step gives 0.
        return (c.kernel - peakWarm12Kernel) * maxSubSteps + c.subSteps - 1;
    }
    // The kind already fixes everything a batch's shape holds, so any channel of that kind fits.
    static bool fits (const Batch&, const Constants&) noexcept { return true; }

    static void shape (Batch& b, const Constants& c) noexcept
    {
        // twentyFour makes the kernel's mix add the band term; 18 is the only other kernel a valid
        // kind holds.
        b.twentyFour = c.kernel != peakWarm12Kernel;
        b.subSteps = c.subSteps;
    }

    // Each constant the same expression, in the same order, as peakWarm, its core and the chain
    // evaluate in line.
    static void workOutConstants (Constants& c, VoiceFilter& f, int channel, const ModelSampleContext& context,
                                  const FilterSettings& working, bool settings) noexcept
    {
        using namespace PeakWarmConstant;
        float (&k)[count] = c.value;
        const KernelTuning& tuning = context.tuning[static_cast<std::size_t> (channel)];
        const double fs = f.sampleRate;
        const float w = tuning.resonance;
        const float d = context.voicing.drive;
        const int32_t kernel = context.voicing.kernel;
        const bool twentyFour = kernel != peakWarm12Kernel;

        // Peak Warm 24 tunes its core 4% below the cutoff; e.g. 1000 Hz becomes 960 Hz before
        // clampFilterCutoff bounds it for fs.
        const PeakSvfCoefficients core = peakSvfCoefficients (
            clampFilterCutoff ((twentyFour ? 0.96f : 1.0f) * tuning.cutoffHz, fs), w, d, fs, working.quality);
        putStage (k, firstStage, core.first, settings);
        putStage (k, secondStage, core.second, settings);
        // With settings false, only the two solves' gains and the chain level are rewritten, the
        // same slots peakWarmCutoffSlots lists.
        workOutPlainChainConstants (k + chainBase, context, channel, working, settings);
        if (! settings)
            return;

        // kernel and subSteps are recorded only with the settings, so kindOf sees the values the
        // full table was built for.
        c.kernel = kernel;
        c.subSteps = core.subSteps;
        // t and u hold resonance and drive within 0 to 1 for the band and peak weights, while the
        // mix slots use the raw w and d.
        const float t = std::clamp (w, 0.0f, 1.0f);
        const float u = std::clamp (d, 0.0f, 1.0f);
        k[inputGain] = 0.82f * u + 1.0f;
        k[bandFromBand] = 0.52f * t + 0.98f;
        k[bandFromLow] = 0.14f * t + 0.12f;
        k[bandFromInput] = 0.032f * u + 0.03f;
        k[bandLift] = 0.08f * u + 1.0f;
        k[peakFromInput] = 0.72f - 0.06f * t;
        k[peakFromBand] = 0.48f * t + 0.68f;
        k[peakFromLow] = 0.05f * u + 0.1f;
        k[peakLift] = 0.06f * u + 1.0f;
        k[highFromBand] = 0.014f * t;
        k[mixLow] = twentyFour ? 0.18f * w + 1.06f : 0.24f * w + 1.0f;
        // Written for both kernels, though the kernel reads mixBand only on Peak Warm 24.
        k[mixBand] = 0.24f * w + 0.18f;
        k[mixInput] = 0.022f * d;
    }

    static constexpr const auto& cutoffSlots = peakWarmCutoffSlots;

    // Fills one lane from the channel's twin-step state; store writes the same five values back in
    // TwinSvfState's order, first step S1 and S2, second step S1 and S2, then the previous input.
    static void load (Batch& b, int lane, const VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        const TwinSvfState& core = f.peakState[ch];
        b.core[0][lane] = core.stage1S1;
        b.core[1][lane] = core.stage1S2;
        b.core[2][lane] = core.stage2S1;
        b.core[3][lane] = core.stage2S2;
        b.previous[lane] = core.previousInput;
        b.tiltState[lane] = f.trebleTiltState[ch];
    }

    static void store (const Batch& b, int lane, VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        f.peakState[ch] = { b.core[0][lane], b.core[1][lane], b.core[2][lane], b.core[3][lane], b.previous[lane] };
        f.trebleTiltState[ch] = b.tiltState[lane];
    }

    // Duplicates every field that load fills, so lane `to` carries exactly lane `from`'s state.
    static void copyState (Batch& b, int to, int from) noexcept
    {
        for (auto& lanes : b.core)
            lanes[to] = lanes[from];
        b.previous[to] = b.previous[from];
        b.tiltState[to] = b.tiltState[from];
    }

    static void runSse2 (Batch& b, int lanes) noexcept { peakWarmLanesSse2 (b, lanes); }
    static void runAvx2 (Batch& b) noexcept { peakWarmLanesAvx2 (b); }
};
} // namespace

int processPeakWarmLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    return processKernelLanes<PeakWarmLaneTraits> (voices, voiceCount, set);
}
} // namespace rsq::dsp
