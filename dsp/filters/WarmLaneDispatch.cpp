/*
 * Adapts the warm family's core-B models to the shared lane dispatch. For each kernel group it
 * supplies traits that decide which channels qualify, sort them into batch kinds by response and
 * sub-step count, work out each channel's constants, and move state between a voice's blocks and a
 * batch lane. Constants come in two tiers: the cutoff-following ones on every call, and the
 * settings ones only when `settings` is true. That call also fixes the response and sub-step count
 * that the cutoff tier then relies on. Three entry points hand these traits to processKernelLanes,
 * and the traits' run functions forward to the SSE2 or AVX2 lane kernels.
 */
#include "dsp/filters/WarmLaneDispatch.h"

#include "dsp/filters/WarmLaneBatch.h"

#include "dsp/filters/FilterMath.h"
#include "dsp/filters/FilterOutputStageTables.h"
#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/FilterStageWeights.h"
#include "dsp/filters/LaneDispatch.h"
#include "dsp/filters/LaneColourConstants.h"
#include "dsp/filters/SvfCores.h"

#include <algorithm>

namespace rsq::dsp
{
namespace
{
// Bounds the kind numbering: kindFrom rejects any count outside 1..2, and every traits' `kinds` is
// a multiple of it.
constexpr int maxSubSteps = 2; // core B's oversampling factor under its rule

WarmResponse responseOf (int32_t kernel) noexcept
{
    switch (kernel)
    {
        case 1: return WarmResponse::svf6;
        case 7: return WarmResponse::highpass6;
        // The TPT kernels map by offset from 37, so 39 gives index 2 (tptBandpass); anything past
        // 41 clamps to tptPeak and anything below 37 to tptLowpass.
        default: return static_cast<WarmResponse> (std::clamp (kernel - 37, 0, 4));
    }
}

// What core B is handed for one channel: the kernel's cutoff, resonance and drive (warmTptLane,
// warmSvf6Lane, and the highpass core's inner lane).
CoreLane coreLaneOf (int32_t kernel, const KernelTuning& tuning, float drive, double fs) noexcept
{
    const float w = tuning.resonance, fc = tuning.cutoffHz;
    switch (kernel)
    {
        // Warm SVF 6 runs its core slightly above the tuned cutoff, re-clamped to the rate's
        // range.
        case 1: return { 0.0f, clampFilterCutoff (1.02f * fc, fs), w, drive };
        case 7:
        {
            // Warm HP 6 hands the core the tuned cutoff unclamped, with resonance capped at 0.97
            // and a drive built from both: w 0.5 and drive 1 give 0.48 + 0.04 = 0.52.
            const float h = std::clamp (w, 0.0f, 0.97f);
            const float l = std::clamp (drive, 0.0f, 1.0f);
            return { 0.0f, fc, h, 0.48f * l + 0.08f * h };
        }
        // Only kernel 37 (Warm TPT LP) is detuned down by 4%; the other TPT responses use the
        // tuned cutoff as it is.
        default: return { 0.0f, clampFilterCutoff ((kernel == 37 ? 0.96f : 1.0f) * fc, fs), w, drive };
    }
}

// The response's mix weights (w the effective resonance, d the drive), each the expression the
// scalar mix evaluates in line.
void putMix (float (&k)[WarmConstant::count], WarmResponse response, float w, float d) noexcept
{
    using namespace WarmConstant;
    // Each case writes only its own subset of the mix slots; slots a response does not list are
    // left as they were in the cache.
    switch (response)
    {
        case WarmResponse::tptLowpass:
            k[mixA] = 0.06f * d + 1.0f;
            k[mixB] = 0.22f * w + 0.16f;
            k[mixC] = 0.025f * d + 0.03f;
            k[dryInputWeight] = 0.03f * d + 0.82f;
            break;
        case WarmResponse::tptHighpass:
            k[mixA] = 0.04f * w + 0.92f;
            k[mixB] = 0.12f * w + 0.1f;
            break;
        case WarmResponse::tptBandpass:
            k[mixA] = 0.18f * w + 0.94f;
            k[mixB] = 0.02f * d + 0.07f;
            break;
        case WarmResponse::tptNotch:
            k[mixA] = 0.82f - 0.035f * w;
            k[mixB] = 0.045f * w + 0.045f;
            break;
        case WarmResponse::tptPeak:
            k[mixA] = 0.76f - 0.035f * w;
            k[mixB] = 0.3f * w + 0.45f;
            k[mixC] = 0.035f * d + 0.09f;
            break;
        case WarmResponse::svf6:
            k[mixA] = 0.08f * w + 0.88f;
            k[mixB] = 0.48f * w + 0.3f;
            k[dryInputWeight] = 0.05f * d + 0.88f;
            break;
        case WarmResponse::highpass6:
        case WarmResponse::count:
        {
            // The count value shares the highpass case, so an out-of-range response still fills a
            // full set of weights. Here h and l are clamped exactly as coreLaneOf clamps them for
            // this kernel.
            k[mixA] = 0.14f * w + 1.18f;
            k[mixB] = 0.7f * w + 0.42f;
            k[mixC] = 0.08f * w + 0.1f;
            k[mixD] = 0.014f * d;
            const float h = std::clamp (w, 0.0f, 0.97f);
            const float l = std::clamp (d, 0.0f, 1.0f);
            const float foldHigh = 0.76f;
            k[foldInput] = (1.0f - foldHigh) * (0.04f * l + 0.14f);
            k[foldBand] = 0.62f * h + 0.38f;
            k[foldLow] = 0.07f * h + 0.1f;
            k[splitAbove] = 0.99f - 0.02f * h;
            k[splitBand] = 0.3f * h + 1.0f;
            break;
        }
    }
}

// The dispatch of the warm family's kernels: what they share. Each kernel's traits below add the
// kernels it takes and the batches they fill.
struct WarmLaneTraits
{
    using Batch = WarmLaneBatch;
    using Constants = WarmLaneConstants;
    static constexpr float exciterInputWeight = 0.62f;
    // Names the slots recomputed when only the cutoff moves; these are the ones workOutConstants
    // writes before its early return.
    static constexpr const auto& cutoffSlots = warmCutoffSlots;

    // The model on its own kernel with the voicing stages the kernel is written for: the warm
    // saturator, the warm family's stages as written, and the two colour stages on the lowpasses alone.
    static bool takesWarm (const ModelSampleContext& context, int32_t kernel) noexcept
    {
        const FilterVoicingContext& v = context.voicing;
        const FilterStageWeights& w = context.stageWeights;
        // Only the two lowpass kernels (1 and 37) run with the colour and lowpass-colour stages,
        // and every other kernel must have both off. A channel whose weights differ is left to the
        // scalar path.
        const bool lowpass = kernel == 1 || kernel == 37;
        // The context must describe this very kernel in the warm family, with the warm saturator
        // and no family stage weight.
        return kernel == v.kernel && v.family == FilterFamily::warm && v.inputStage.saturator == InputStageShape::Saturator::warm
               && ! w.family && w.colour == lowpass && w.lowpassColour == lowpass;
    }

    // Batches by response (counted from `first`) and sub-step count.
    static int kindFrom (const Constants& c, WarmResponse first) noexcept
    {
        // A sub-step count outside 1..maxSubSteps yields kind -1.
        if (c.subSteps < 1 || c.subSteps > maxSubSteps)
            return -1;
        // Two kinds per response: bandpass (2 from tptLowpass) with two sub-steps gives 2·2 + 1 =
        // 5, inside the 10 kinds of the TPT traits.
        return (static_cast<int> (c.response) - static_cast<int> (first)) * maxSubSteps + c.subSteps - 1;
    }

    // Any channel of a given kind can join any batch of that kind, since the kind already fixes
    // response and sub-steps.
    static bool fits (const Batch&, const Constants&) noexcept { return true; }
    // Copies the two values every lane of the batch must share into the batch itself.
    static void shape (Batch& b, const Constants& c) noexcept
    {
        b.response = c.response;
        b.subSteps = c.subSteps;
    }

    // A channel's constants, each the same expression, in the same order, as the scalar model
    // evaluates in line; with `settings` false, only those that follow the cutoff.
    static void workOutConstants (Constants& cache, VoiceFilter& f, int channel, const ModelSampleContext& context,
                                  const FilterSettings& working, bool settings) noexcept
    {
        using namespace WarmConstant;
        using namespace output_stage_tables;
        float (&k)[count] = cache.value;
        const auto ch = static_cast<std::size_t> (channel);
        const FilterVoicingContext& c = context.voicing;
        const FilterStageWeights& sw = context.stageWeights;
        const KernelTuning& tuning = context.tuning[ch];
        const double fs = f.sampleRate;
        const int32_t kernel = c.kernel;
        const float w = tuning.resonance;
        const float fc = tuning.cutoffHz;
        const float dr = c.drive;

        // Core B.
        const CoreLane lane = coreLaneOf (kernel, tuning, dr, fs);
        // Response and sub-steps change only with the settings. A cutoff-only call reuses the
        // count stored here, so a settings call must have come first.
        if (settings)
        {
            cache.response = responseOf (kernel);
            cache.subSteps = filterOversamplingFactor (lane.resonance, lane.drive, working.quality, OversamplingRule::warmSvf);
        }
        // The core's coefficients depend on the sub-step count, so this must follow the count's
        // update above.
        const ZeroDelaySvfCoefficients core = coreBCoefficients (lane, fs, cache.subSteps);
        k[g] = core.g;
        k[kPlusG] = core.k + core.g;
        k[denominator] = 1.0f + core.g * (core.g + core.k);

        // The lowpasses' high-cutoff dry blend, and Warm HP 6's split.
        const float amount = (kernel == 1 ? 1.0f : 0.74f) * tuning.dryBlend;
        // dryKeep is kept as the complement so the lane blends dry and wet with weights summing to
        // one.
        k[dryAmount] = amount;
        k[dryKeep] = 1.0f - amount;
        // The one-pole step tracks cutoff over rate within 0.035..0.24: fc 1000 Hz at 48 kHz gives
        // 0.005 + 0.05 = 0.055. A rate below 1000 is treated as 1000.
        k[splitStep] = std::clamp (0.24f * fc / static_cast<float> (std::max (fs, 1000.0)) + 0.05f, 0.035f, 0.24f);

        // The blend's weight of the mix follows the cutoff's position.
        const float top = std::min (0.4f * c.sampleRate, 19000.0f);
        // At 48 kHz the top is 19000 and the divisor 16320, so fc 8160 Hz gives position 0.5 and
        // blendA 0.8775.
        const float position = std::clamp (std::clamp (fc, 20.0f, top) / std::max (0.34f * c.sampleRate, 1000.0f), 0.0f, 1.0f);
        k[blendA] = 0.9f - 0.045f * position;

        // Writes the colour stage's cutoff-dependent values from the colourInput slot onward.
        putColourCutoffConstants (k + colourInput, sw, fc, w);

        k[chainLevel] = tuning.level;
        // Cutoff-only updates stop here; everything below depends on the settings alone.
        if (! settings)
            return;

        const InputStageShape& stage = c.inputStage;
        k[stageGain] = stage.gain;
        k[stagePreGain] = stage.preGain;
        k[stageBias] = stage.bias;
        k[stageClean] = stage.clean;
        k[stageDriveLift] = stage.driveLift;
        k[stageLoss] = stage.loss;

        // The per-sample core couplings use the core's own resonance, not the tuning's effective
        // resonance w.
        const float r = core.resonance;
        k[ceiling] = core.ceiling;
        k[inverseCeiling] = core.inverseCeiling;
        k[coreInputGain] = 0.68f * std::clamp (lane.drive, 0.0f, 1.0f) + 1.0f;
        k[stateFeed] = 0.078f * r;
        k[bandGain] = 0.32f * r + 1.0f;
        k[bandFromLow] = 0.08f * r;
        k[highFromBand] = 0.05f * r;
        k[norm] = 1.0f / (0.24f * r * r + 1.0f);

        // Uses the response just stored in the cache, so the weights match the batch kind this
        // channel joins.
        putMix (k, cache.response, w, dr);

        const float q = c.familyResonance;
        k[blendY] = 0.1f * q + 0.055f;
        k[blendX] = 0.02f * dr + 0.06f;
        k[blendB] = 0.016f * dr + 0.018f;
        k[blendZ] = 0.018f * q + 0.014f;
        k[blendAmount] = familyBlendAmount[FilterFamily::warm] * c.voicing.blendAmount;
        k[blendGain] = c.voicing.blendGain;

        putColourSettingsConstants (k + colourInput, sw);

        // The post stage rests where the model's resonance and the drive are both low.
        const FamilyPostShape post = familyPostShape (c.modelResonance, dr);
        const float m = post.m;
        // Stored as 1 or 0 so the lane can scale the post stage instead of branching on it.
        k[postOn] = post.acts ? 1.0f : 0.0f;
        k[postY] = 0.085f * m + 0.035f;
        k[postX] = 0.018f * dr + 0.035f;
        k[postA] = 0.985f - 0.018f * m;
        k[postAmount] = familyPostAmount[FilterFamily::warm];

        // The Warm TPT models tilt their treble less.
        const float treble = cache.response <= WarmResponse::tptPeak ? 0.72f * working.treble : working.treble;
        // Treble is limited to -1..1 before scaling: full treble gives a tilt of 0.4896 on the TPT
        // responses and 0.68 on the others.
        k[tilt] = 0.68f * std::clamp (treble, -1.0f, 1.0f);
        k[finalGain] = 0.025f * dr + 0.7f;
    }

    // A lane's core B state and colour states in, and back out (the core's where its block keeps it).
    static void loadLane (Batch& b, int lane, const SvfCoreState& core, const VoiceFilter& f, std::size_t ch) noexcept
    {
        // Core state and both colour states travel with the lane; the split is handled by the
        // highpass traits alone.
        b.core[0][lane] = core.s1;
        b.core[1][lane] = core.s2;
        b.corePrevious[lane] = core.previousInput;
        b.lowpassState[lane] = f.lowpassColourState[ch];
        b.tiltState[lane] = f.trebleTiltState[ch];
    }
    // Colour states go straight back to the voice, but the core state is returned, so each traits'
    // store decides which block keeps it.
    static SvfCoreState storeLane (const Batch& b, int lane, VoiceFilter& f, std::size_t ch) noexcept
    {
        f.lowpassColourState[ch] = b.lowpassState[lane];
        f.trebleTiltState[ch] = b.tiltState[lane];
        return { b.core[0][lane], b.core[1][lane], b.corePrevious[lane] };
    }

    static void load (Batch& b, int lane, const VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        loadLane (b, lane, f.warmState[ch], f, ch);
    }
    static void store (const Batch& b, int lane, VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        f.warmState[ch] = storeLane (b, lane, f, ch);
    }

    // Makes lane `to` a copy of lane `from` across every state array, split included.
    static void copyState (Batch& b, int to, int from) noexcept
    {
        for (auto& lanes : b.core)
            lanes[to] = lanes[from];
        for (float* field : { b.corePrevious, b.split, b.lowpassState, b.tiltState })
            field[to] = field[from];
    }

    static void runSse2 (Batch& b, int lanes) noexcept { warmLanesSse2 (b, lanes); }
    static void runAvx2 (Batch& b) noexcept { warmLanesAvx2 (b); }
};

// Warm TPT LP through Peak in one dispatch, with five responses times two sub-step counts giving
// 10 kinds.
struct WarmTptLaneTraits : WarmLaneTraits
{
    static constexpr int kinds = 5 * maxSubSteps;
    static bool takes (const ModelSampleContext& context, int32_t kernel) noexcept
    {
        return kernel >= FilterKernel::warmTptLp && kernel <= FilterKernel::warmTptPeak && takesWarm (context, kernel);
    }
    static int kindOf (const Constants& c) noexcept { return kindFrom (c, WarmResponse::tptLowpass); }
};

struct WarmSvfLaneTraits : WarmLaneTraits
{
    static constexpr int kinds = maxSubSteps;
    static bool takes (const ModelSampleContext& context, int32_t kernel) noexcept
    {
        return kernel == FilterKernel::warmSvf6 && takesWarm (context, kernel);
    }
    static int kindOf (const Constants& c) noexcept { return kindFrom (c, WarmResponse::svf6); }
};

// Warm HP 6 keeps core B and its split in the highpass core's block.
struct WarmHpLaneTraits : WarmLaneTraits
{
    static constexpr int kinds = maxSubSteps;
    static bool takes (const ModelSampleContext& context, int32_t kernel) noexcept
    {
        return kernel == FilterKernel::warmHp6 && takesWarm (context, kernel);
    }
    static int kindOf (const Constants& c) noexcept { return kindFrom (c, WarmResponse::highpass6); }

    // Overrides the shared load and store so core B and the split come from, and return to, the
    // highpass core's block instead of warmState.
    static void load (Batch& b, int lane, const VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        loadLane (b, lane, f.highpassState[ch].coreB, f, ch);
        b.split[lane] = f.highpassState[ch].split;
    }
    static void store (const Batch& b, int lane, VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        f.highpassState[ch].coreB = storeLane (b, lane, f, ch);
        f.highpassState[ch].split = b.split[lane];
    }
};
} // namespace

// Each entry point runs the shared lane dispatch for one of the three kernel groups and returns
// its result unchanged.
int processWarmTptLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    return processKernelLanes<WarmTptLaneTraits> (voices, voiceCount, set);
}

int processWarmSvfLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    return processKernelLanes<WarmSvfLaneTraits> (voices, voiceCount, set);
}

int processWarmHpLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    return processKernelLanes<WarmHpLaneTraits> (voices, voiceCount, set);
}
} // namespace rsq::dsp
