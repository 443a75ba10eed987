#include "dsp/filters/ModelDispatch.h"

#include "dsp/filters/FilterMath.h"
#include "dsp/filters/FilterOutputStages.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/FilterVoicing.h"
#include "dsp/filters/KernelMixes.h"
#include "dsp/filters/SelfOscillation.h"
#include "dsp/filters/VoiceFilter.h"

#include <array>
#include <bit>
#include <cstdint>

// One channel's sample of a full model: the prologue shared by every kernel (voicing, effective
// resonance, kernel cutoff, exciter, input stage), the kernel's core and mix, then the voicing chain
// of its group, ending in a guard that turns anything non-finite into silence and cleared state.
namespace rsq::dsp
{
namespace
{
// Cutoff prescale per kernel, before the family's cutoff curve.
float kernelCutoffPrescale (int32_t kernel, int model) noexcept
{
    switch (kernel)
    {
        case 22:
        {
            constexpr float ladder[4] { 1.22f, 1.06f, 0.94f, 0.84f }; // MG Ladder 6, 12, 18, 24
            return ladder[std::clamp (model, 0, 3)];
        }
        case 6:         return 0.98f;
        case 4: case 5: return 0.99f;
        default:        return 1.0f;
    }
}

// How much of the exciter enters the input stage.
float exciterInputWeight (int32_t kernel) noexcept
{
    if (isMs20Kernel (kernel))
        return 0.18f;
    if (kernel == 5 || kernel == 9)
        return 0.36f;
    return 0.62f;
}

// The four voicing chains: which optional stages a kernel group runs.
enum class VoicingChain
{
    full,      // A: blend, kernel colour, lowpass colour, level and gain, post, tilt, final
    plain,     // B: blend, level and gain, post, tilt, final
    ladder,    // C: blend, dry blend, kernel colour, level and gain, post, tilt, final
    ms20,      // D: blend, dry blend (kernel 28), clip, level and gain, post, tilt, final
};

VoicingChain voicingChainOf (int32_t kernel) noexcept
{
    if (kernel == 22)
        return VoicingChain::ladder;
    if (isMs20Kernel (kernel))
        return VoicingChain::ms20;
    if (kernel >= 10 && kernel <= 18)
        return VoicingChain::plain;
    return VoicingChain::full;
}

bool isWarmTptKernel (int32_t kernel) noexcept { return kernel >= 37 && kernel <= 41; }
} // namespace

namespace
{
// kernelResonanceTuning with the seed (which both channels share) worked out already.
KernelTuning seededResonanceTuning (const FilterVoicingContext& voicing, float sign, float seed) noexcept
{
    const FilterVoicing& v = voicing.voicing;
    KernelTuning t;
    t.seed = seed;
    const float cap = isMs20Kernel (voicing.kernel) ? 0.97f : 0.96f;
    // W = clamp(resonanceLinearWeight r + resonanceCurveWeight curve + 1.35 sign seed, 0, cap)
    t.resonance = std::clamp (v.resonanceLinearWeight * voicing.resonance + v.resonanceCurveWeight * voicing.resonanceCurveValue
                                  + 1.35f * sign * t.seed,
                              0.0f, cap);
    return t;
}
} // namespace

KernelTuning kernelResonanceTuning (const FilterVoicingContext& voicing, float sign) noexcept
{
    return seededResonanceTuning (
        voicing, sign, selfOscillationSeed (voicing.kernel, voicing.model, voicing.resonance, voicing.drive));
}

KernelTuning kernelTuning (const FilterVoicingContext& voicing, float effectiveCutoffHz, float sign, double fs) noexcept
{
    const FilterVoicing& v = voicing.voicing;
    const int32_t kernel = voicing.kernel;
    KernelTuning t = kernelResonanceTuning (voicing, sign);
    const float scaled = clampFilterCutoff ((1.0f + sign * t.seed) * effectiveCutoffHz
                                                * kernelCutoffPrescale (kernel, voicing.model),
                                            fs);
    t.cutoffHz = kernelCutoffCeiling (filterCutoffCurve (scaled, kernel, v, voicing.resonance, fs), kernel, fs);
    t.dryBlend = std::clamp (v.highCutoffBlend * kernelHighCutoffFactor (t.cutoffHz, fs, kernel), 0.0f, 0.82f);
    t.level = filterKernelLevel (kernel, t.cutoffHz, t.resonance, voicing.drive, fs) * filterOutputGain (voicing);
    return t;
}

namespace
{
// kernelTuning's cutoff part for one channel from the context's shapes: the same steps with what the
// settings decide ready-made.
inline void tuneCutoff (KernelTuning& t, const ModelSampleContext& k, std::size_t channel, float effectiveCutoffHz) noexcept
{
    const float sign = filterChannelSign (static_cast<int> (channel));
    const float scaled = std::clamp ((1.0f + sign * t.seed) * effectiveCutoffHz * k.cutoffPrescale, 20.0f, k.cutoffShape.top);
    t.cutoffHz = kernelCutoffAt (k.cutoffShape, scaled);
    t.dryBlend = std::clamp (k.voicing.voicing.highCutoffBlend * highCutoffFactorAt (k.cutoffShape, t.cutoffHz), 0.0f, 0.82f);
    t.level = kernelLevelAt (k.levelShape[channel], t.cutoffHz) * k.outputGain;
}
} // namespace

namespace
{
// What the model code and rate decide of the context; the parts that the resonance, drive and treble
// decide are left for setUpControls.
void setUpModel (ModelSampleContext& cache, int type, double fs) noexcept
{
    if (! (cache.valid && cache.sampleRate == fs))
        cache.exciterGateStep = exciterGateStep (fs);
    const FilterVoicingContext& voicing = cache.voicing = filterVoicingModel (type, fs);
    cache.info = filterModelInfo (voicing.model);
    cache.stageWeights = filterStageWeights (voicing);
    cache.cutoffPrescale = kernelCutoffPrescale (voicing.kernel, voicing.model);
    cache.cutoffShape = kernelCutoffModel (voicing.kernel, voicing.voicing, fs);
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto ch = static_cast<std::size_t> (channel);
        cache.levelShape[ch] = kernelLevelModel (voicing.kernel, fs);
        cache.exciter[ch] = exciterModel (voicing.kernel, voicing.model, filterChannelSign (channel), fs);
    }
}

bool sameBits (float a, float b) noexcept { return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b); }

// Brings the settings' part of the context to these settings, working out again only what depends
// on an input that moved: a smoothed resonance or drive moves on most samples while the model, rate
// and treble hold, and the treble alone sets only the kernel colour's weights.
void setUpControls (ModelSampleContext& cache, const FilterSettings& working, double fs) noexcept
{
    const bool modelHeld = cache.valid && cache.type == working.type && cache.sampleRate == fs;
    if (! modelHeld)
        setUpModel (cache, working.type, fs);
    const bool resonanceMoved = ! (modelHeld && cache.resonance == working.resonance);
    const bool driveMoved = ! (modelHeld && cache.drive == working.drive);
    cache.valid = true;
    cache.type = working.type;
    cache.resonance = working.resonance;
    cache.drive = working.drive;
    cache.treble = working.treble;
    cache.sampleRate = fs;
    cache.tuningValid = false;

    FilterVoicingContext& voicing = cache.voicing;
    voicing.treble = working.treble;
    if (resonanceMoved)
    {
        setVoicingResonance (voicing, working.resonance);
        setCutoffShapeResonance (cache.cutoffShape, voicing.kernel, voicing.voicing, voicing.resonance);
    }
    if (driveMoved)
        setVoicingDrive (voicing, working.drive);
    if (! (resonanceMoved || driveMoved))
    {
        weighStageTreble (cache.stageWeights, voicing);
        return;
    }

    voicing.inputStage = inputStageShape (working, cache.info, voicing.voicing, voicing.resonanceCurveValue);
    weighStageControls (cache.stageWeights, voicing);
    cache.outputGain = filterOutputGain (voicing);
    cache.resonanceTuning[0] = kernelResonanceTuning (voicing, -1.0f);
    const float seed = cache.resonanceTuning[0].seed;
    cache.resonanceTuning[1] = seed == 0.0f ? cache.resonanceTuning[0] : seededResonanceTuning (voicing, 1.0f, seed);
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto ch = static_cast<std::size_t> (channel);
        const float w = cache.resonanceTuning[ch].resonance;
        // The level shape is the same function of the same numbers when the channels' resonances agree.
        if (ch == 1 && sameBits (w, cache.resonanceTuning[0].resonance))
            cache.levelShape[1] = cache.levelShape[0];
        else
            setKernelLevelControls (cache.levelShape[ch], voicing.kernel, w, voicing.drive);
        setExciterControls (cache.exciter[ch], w, voicing.drive, filterChannelSign (channel));
    }
}
} // namespace

const ModelSampleContext& modelSampleContext (ModelSampleContext& cache, const FilterSettings& working,
                                              float effectiveCutoffHz, double fs) noexcept
{
    if (! (cache.valid && cache.type == working.type && cache.resonance == working.resonance
           && cache.drive == working.drive && cache.treble == working.treble && cache.sampleRate == fs))
        setUpControls (cache, working, fs);
    if (cache.tuningValid && cache.cutoffHz == effectiveCutoffHz)
        return cache;

    cache.tuningValid = true;
    ++cache.revision;
    cache.cutoffHz = effectiveCutoffHz;
    cache.tuning[0] = cache.resonanceTuning[0];
    tuneCutoff (cache.tuning[0], cache, 0, effectiveCutoffHz);
    // Without a seed the two channels' tunings are the same numbers: the ± seed terms add a zero.
    if (cache.tuning[0].seed == 0.0f)
        cache.tuning[1] = cache.tuning[0];
    else
    {
        cache.tuning[1] = cache.resonanceTuning[1];
        tuneCutoff (cache.tuning[1], cache, 1, effectiveCutoffHz);
    }
    return cache;
}

namespace
{
// The prologue of `lanes` channels starting at `firstChannel`: effective resonance, kernel cutoff,
// exciter and input stage, each stage for every channel before the next.
template <std::size_t lanes>
std::array<KernelInput, lanes> channelKernelInputs (VoiceFilter& f, int firstChannel, const std::array<float, lanes>& input,
                                                    const FilterSettings& working, const ModelSampleContext& context,
                                                    int32_t kernel) noexcept
{
    const double fs = f.sampleRate;
    const FilterVoicingContext& voicing = context.voicing;
    const int model = voicing.model;
    const float dr = voicing.drive;

    std::array<KernelInput, lanes> in;
    for (std::size_t c = 0; c < lanes; ++c)
    {
        const int channel = firstChannel + static_cast<int> (c);
        const auto ch = static_cast<std::size_t> (channel);
        const KernelTuning& tuning = context.tuning[ch];
        const float w = tuning.resonance;
        const float fc = tuning.cutoffHz;
        const float exciter = kernel == voicing.kernel
                                  ? selfOscillationExciter (f.exciterPhase[ch], f.exciterLevel[ch], context.exciter[ch], fc,
                                                            context.exciterGateStep)
                                  : selfOscillationExciter (f.exciterPhase[ch], f.exciterLevel[ch], kernel, model, fc, w, dr,
                                                            filterChannelSign (channel), fs, context.exciterGateStep);
        in[c] = { model, kernel, voicing.order, working.quality, fs, input[c], 0.0f, w, dr, fc, tuning.dryBlend, exciter };
    }
    for (std::size_t c = 0; c < lanes; ++c)
        in[c].x = std::clamp (filterInputStage (input[c] + exciterInputWeight (kernel) * in[c].exciter, voicing.inputStage),
                              -2.2f, 2.2f);
    return in;
}

// The voicing chain after the kernels' mixes, ending in the guard, for `lanes` channels starting at
// `firstChannel`. Every stage runs for each channel before the next stage starts: the channels are
// independent, so this gives each what a channel on its own gets, while the CPU overlaps the two
// channels' serial chains of clips.
template <std::size_t lanes>
std::array<float, lanes> finishChannels (VoiceFilter& f, int firstChannel, const std::array<const KernelInput*, lanes>& in,
                                         const std::array<const KernelMix*, lanes>& mix, const FilterSettings& working,
                                         const ModelSampleContext& context) noexcept
{
    const FilterVoicingContext& voicing = context.voicing;
    const FilterStageWeights& weights = context.stageWeights;
    const int32_t kernel = in[0]->kernel;
    const VoicingChain chain = voicingChainOf (kernel);
    const float treble = isWarmTptKernel (kernel) ? 0.72f * working.treble : working.treble;
    const float limit = isWarmTptKernel (kernel) ? 1.1f : 1.12f;

    std::array<float, lanes> s;
    for (std::size_t c = 0; c < lanes; ++c)
    {
        const KernelMix& m = *mix[c];
        s[c] = weightedFamilyBlend (m.y, m.reference, m.outs.lowpass, m.outs.bandpass, m.outs.highpass, weights, voicing,
                                    in[c]->cutoffHz);
    }
    if (chain == VoicingChain::ladder)
        for (std::size_t c = 0; c < lanes; ++c)
            s[c] = highCutoffDryBlend (s[c], in[c]->dryBlend, 1.0f, 0.06f * in[c]->drive + 0.9f, 0.1f, in[c]->input, in[c]->x);
    else if (chain == VoicingChain::ms20 && kernel == 28)
        for (std::size_t c = 0; c < lanes; ++c)
            s[c] = highCutoffDryBlend (s[c], in[c]->dryBlend, 0.56f, 0.05f * in[c]->drive + 0.86f, 0.14f, in[c]->input, in[c]->x);

    if (chain == VoicingChain::full || chain == VoicingChain::ladder)
        for (std::size_t c = 0; c < lanes; ++c)
            s[c] = weightedKernelColour (s[c], mix[c]->reference, in[c]->cutoffHz, weights, voicing);
    if (chain == VoicingChain::full)
        for (std::size_t c = 0; c < lanes; ++c)
            s[c] = weightedLowpassColour (s[c], in[c]->cutoffHz, in[c]->resonance, weights,
                                          f.lowpassColourState[static_cast<std::size_t> (firstChannel) + c]);
    if (chain == VoicingChain::ms20)
        for (std::size_t c = 0; c < lanes; ++c)
            s[c] = softClip27Scaled (s[c], kernel == 28 ? 0.88f : 0.8f);

    // The chain's gain follows from the tuning and drive alone: the tuning holds it for the model's
    // own kernel.
    const bool ownKernel = kernel == voicing.kernel;
    for (std::size_t c = 0; c < lanes; ++c)
    {
        const KernelInput& k = *in[c];
        const KernelMix& m = *mix[c];
        s[c] *= ownKernel ? context.tuning[static_cast<std::size_t> (firstChannel) + c].level
                          : filterKernelLevel (kernel, k.cutoffHz, k.resonance, k.drive, k.sampleRate) * context.outputGain;
        s[c] = weightedFamilyPostStage (s[c], m.reference, m.outs.lowpass, m.outs.bandpass, m.outs.highpass, weights, voicing);
    }
    for (std::size_t c = 0; c < lanes; ++c)
        s[c] = filterTrebleTilt (s[c], treble, f.trebleTiltState[static_cast<std::size_t> (firstChannel) + c]);

    std::array<float, lanes> out;
    for (std::size_t c = 0; c < lanes; ++c)
    {
        // Guard: the final stage would quietly turn a non-finite value into 0 and leave the state that
        // produced it in place, so test before it as well as after.
        const float o = isNonFinite (s[c]) ? s[c] : weightedFinalStage (s[c], weights, voicing);
        if (isNonFinite (o))
        {
            clearKernelGroupState (f, firstChannel + static_cast<int> (c), kernel);
            out[c] = 0.0f;
        }
        else
            out[c] = std::clamp (o, -limit, limit);
    }
    return out;
}
} // namespace

float VoiceFilter::processModelSample (int channel, float input, const FilterSettings& working, float cutoffHz,
                                       int32_t kernel) noexcept
{
    const ModelSampleContext& context = modelSampleContext (modelContext, working, cutoffHz, sampleRate);
    const KernelInput in = channelKernelInputs<1> (*this, channel, { input }, working, context, kernel)[0];
    const KernelMix mix = runKernelMix (*this, channel, in);
    return finishChannels<1> (*this, channel, { &in }, { &mix }, working, context)[0];
}

StereoSample VoiceFilter::processModelStereo (StereoSample input, const FilterSettings& working, float cutoffHz,
                                              int32_t kernel) noexcept
{
    // Each channel's prologue, kernel and voicing chain touch only that channel's blocks, so running
    // both prologues, then both kernels, then both chains gives what two processModelSample calls give.
    const ModelSampleContext& context = modelSampleContext (modelContext, working, cutoffHz, sampleRate);
    const auto in = channelKernelInputs<2> (*this, 0, { input.left, input.right }, working, context, kernel);
    const KernelInput& left = in[0];
    const KernelInput& right = in[1];
    const auto mixes = runKernelMixStereo (*this, left, right);
    const auto out = finishChannels<2> (*this, 0, { &left, &right }, { &mixes[0], &mixes[1] }, working, context);
    return { out[0], out[1] };
}
} // namespace rsq::dsp
