/*
 * Fits Band SVF 12, 24 and Notch Smooth 12, 24 into the shared lane processor processKernelLanes
 * through a traits type. The traits say which voices qualify and sort lanes into four kinds, one
 * per kernel 10..13. They work out each channel's constants and move filter states between a voice
 * and a batch lane. They also pick the SSE2 or AVX2 kernel. A batch holds one kind, so the flags
 * shape reads from one lane's constants apply to every lane in it.
 */
#include "dsp/filters/BandNotchLaneDispatch.h"

#include "dsp/filters/BandNotchLaneBatch.h"
#include "dsp/filters/LaneDispatch.h"
#include "dsp/filters/SvfCores.h"

namespace rsq::dsp
{
namespace
{
// Kernel codes 10..13 map to kinds 0..3 through kindOf.
constexpr int32_t firstKernel = 10; // Band SVF 12; then Band SVF 24, Notch Smooth 12, 24

bool isBandNotchKernel (int32_t kernel) noexcept { return kernel >= firstKernel && kernel <= firstKernel + 3; }
// Kernels 10 and 11 use the band mix, and 11 and 13 use two stages.
bool isBandKernel (int32_t kernel) noexcept { return kernel == 10 || kernel == 11; }
bool isTwoStageKernel (int32_t kernel) noexcept { return kernel == 11 || kernel == 13; }

// One state-variable stage: its solve's gains alone where the settings hold.
void putStage (float (&k)[BandNotchConstant::count], int base, const ZeroDelaySvfCoefficients& c, bool settings) noexcept
{
    // The solve's cutoff-following gains are written on every call; the band gains only when the
    // settings are worked out.
    putSvfSolveConstants (k + base, c, settings);
    if (! settings)
        return;
    const float r = c.resonance;
    // With r = 0.5, bandGain is 1.11 and bandClip 0.95.
    k[base + BandNotchConstant::bandGain] = 0.22f * r + 1.0f;
    k[base + BandNotchConstant::bandClip] = 0.1f * r + 0.9f;
}

struct BandNotchLaneTraits
{
    using Batch = BandNotchLaneBatch;
    using Constants = BandNotchLaneConstants;
    static constexpr float exciterInputWeight = 0.62f;
    // One kind for each of the four kernels.
    static constexpr int kinds = 4;

    // The model on its own kernel, with the plain input saturator and the unweighted family stages
    // of its family the kernel is written for.
    static bool takes (const ModelSampleContext& context, int32_t kernel) noexcept
    {
        // A model that fails any of these tests (wrong kernel or family, another saturator, family
        // stage weights) is not taken here.
        const FilterVoicingContext& v = context.voicing;
        return isBandNotchKernel (kernel) && v.kernel == kernel
               && v.family == (isBandKernel (kernel) ? FilterFamily::bandPeak : FilterFamily::smoothNotch)
               && v.inputStage.saturator == InputStageShape::Saturator::plain && ! context.stageWeights.family;
    }

    static int kindOf (const Constants& c) noexcept { return isBandNotchKernel (c.kernel) ? c.kernel - firstKernel : -1; }
    // Any constants fit any batch, because the kind already keeps kernels apart.
    static bool fits (const Batch&, const Constants&) noexcept { return true; }

    static void shape (Batch& b, const Constants& c) noexcept
    {
        b.band = isBandKernel (c.kernel);
        b.twoStages = isTwoStageKernel (c.kernel);
    }

    // Each constant the same expression, in the same order, as bandAndNotch and the chain evaluate
    // in line.
    static void workOutConstants (Constants& c, VoiceFilter& f, int channel, const ModelSampleContext& context,
                                  const FilterSettings& working, bool settings) noexcept
    {
        using namespace BandNotchConstant;
        float (&k)[count] = c.value;
        const KernelTuning& tuning = context.tuning[static_cast<std::size_t> (channel)];
        const double fs = f.sampleRate;
        const float w = tuning.resonance;
        const float fc = tuning.cutoffHz;
        const float d = context.voicing.drive;
        const int32_t kernel = context.voicing.kernel;
        const bool band = isBandKernel (kernel);

        // The band clamp is 0.94 and the notch clamp 0.82. r2 trails r1: r1 = 0.5 gives r2 =
        // 0.478, and a band r1 of 0.94 gives 0.8828, under its 0.9 cap.
        const float r1 = std::clamp (w, 0.0f, band ? 0.94f : 0.82f);
        const float r2 = std::clamp (0.92f * r1 + 0.018f, 0.0f, band ? 0.9f : 0.78f);
        putStage (k, firstStage, multiOutputSvfCoefficients (fc, r1, fs), settings);
        // The second stage sits above the first, 8% for band and 1.5% for notch, so 1000 Hz gives
        // 1080 Hz or 1015 Hz before the cutoff clamp.
        putStage (k, secondStage, multiOutputSvfCoefficients (clampFilterCutoff ((band ? 1.08f : 1.015f) * fc, fs), r2, fs),
                  settings);
        // Done before the settings check, so the chain's cutoff-following level is refreshed on
        // every call.
        workOutPlainChainConstants (k + chainBase, context, channel, working, settings);
        if (! settings)
            return;

        // The kernel is recorded only when the settings are worked out; a cutoff-only pass keeps
        // the last one.
        c.kernel = kernel;
        // With r1 = 0.5: bandFromBand1 1.54, bandFromBand2 0.79, notchSides 0.8175, notchBand 0.9.
        k[bandFromBand1] = 0.92f * r1 + 1.08f;
        k[bandFromBand2] = 0.46f * r1 + 0.56f;
        k[bandFromLow] = 0.02f * d + 0.045f;
        k[bandFromHigh] = 0.025f * r1;
        k[bandFromInput] = 0.036f * d + 0.026f;
        k[notchSides] = 0.86f - 0.085f * r1;
        k[notchBand] = 0.92f * r1 + 0.44f;
        k[notch2Sides] = 0.8f - 0.07f * r1;
        k[notch2Band] = 0.74f * r1 + 0.34f;
        k[notchDip] = 0.185f * r1 + 0.09f;
    }

    static constexpr const auto& cutoffSlots = bandNotchCutoffSlots;

    // The states of the stages the batch runs: a one-stage kernel leaves the second stage's alone.
    static void load (Batch& b, int lane, const VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        // One loop pass for a one-stage kernel, two for a two-stage one.
        for (int s = 0; s < (b.twoStages ? 2 : 1); ++s)
        {
            const SvfState& state = f.svf[ch][static_cast<std::size_t> (s)];
            b.svf[s][0][lane] = state.ic1;
            b.svf[s][1][lane] = state.ic2;
            b.svf[s][2][lane] = state.lowpass;
            b.svf[s][3][lane] = state.bandpass;
            b.svf[s][4][lane] = state.highpass;
        }
        b.tiltState[lane] = f.trebleTiltState[ch];
    }

    static void store (const Batch& b, int lane, VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        for (int s = 0; s < (b.twoStages ? 2 : 1); ++s)
            f.svf[ch][static_cast<std::size_t> (s)] = { b.svf[s][0][lane], b.svf[s][1][lane], b.svf[s][2][lane],
                                                        b.svf[s][3][lane], b.svf[s][4][lane] };
        f.trebleTiltState[ch] = b.tiltState[lane];
    }

    static void copyState (Batch& b, int to, int from) noexcept
    {
        // Unlike load and store, this copies both stages whether or not the batch uses the second.
        for (auto& stage : b.svf)
            for (auto& lanes : stage)
                lanes[to] = lanes[from];
        b.tiltState[to] = b.tiltState[from];
    }

    // SSE2 gets the lane count so it can skip an empty upper half; AVX2 always runs all eight
    // lanes.
    static void runSse2 (Batch& b, int lanes) noexcept { bandNotchLanesSse2 (b, lanes); }
    static void runAvx2 (Batch& b) noexcept { bandNotchLanesAvx2 (b); }
};
} // namespace

int processBandNotchLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    // Grouping, constant caching, state moves and kernel choice all happen in processKernelLanes,
    // driven by the traits above.
    return processKernelLanes<BandNotchLaneTraits> (voices, voiceCount, set);
}
} // namespace rsq::dsp
