#include "dsp/fx/FxSlot.h"

#include "dsp/engine/SynthEngine.h"
#include "dsp/fx/FxSlotMappings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rsq::dsp
{
namespace
{
constexpr float bypassLevel = 0.0001f;
constexpr float nearSilence = 1e-8f;

// Above the bypass level and finite: a mix or to-master that is not a number or infinite acts as 0.
bool audible (float level) noexcept
{
    return level > bypassLevel && level <= std::numeric_limits<float>::max();
}

// The equaliser, saturator and distortion are memoryless enough to skip near-silent samples.
bool skipsNearSilence (int type) noexcept
{
    return type == static_cast<int> (FxType::equalizer) || type == static_cast<int> (FxType::saturator)
           || type == static_cast<int> (FxType::distortion);
}

// The distortion's recursive states: a value that is not finite would stay there. (Its other
// fields are overwritten every sample.) A sum is not finite as soon as any term is not.
bool distortionIsFinite (const Distortion& d) noexcept
{
    const auto recursive = [] (const DistortionChannel& c)
    { return ((c.dcPreviousOutput + c.eqLowpass) + (c.toneLowpass + c.bodyLowpass)) + (c.presenceLowpass + c.follower); };
    return std::isfinite (recursive (d.left) + recursive (d.right));
}
} // namespace

void FxSlot::prepare (double newSampleRate) noexcept
{
    const double rate = newSampleRate > 1000.0 ? newSampleRate : 44100.0; // NaN fails the test too
    sampleRate = rate;
    delay.prepare (rate);
    reverb.prepare (rate);
    equalizer.prepare (rate);
    saturator.prepare (rate);
    distortion.prepare (rate);
    chorus.prepare (rate);
}

void FxSlot::reset() noexcept
{
    delay.reset(); // every line clear costs the same, whatever the line held
    reverb.clear();
    equalizer.reset();
    saturator.reset();
    distortion.reset(); // its DC-blocker coefficients stay
    chorus.reset();
    lastType = 0;
    active = false;
    compressorEnvelopeLeft = compressorEnvelopeRight = 0.0f;
    delayCache.valid = reverbCache.valid = eqCache.valid = saturatorCache.valid = false;
    distortionCache.valid = chorusCache.valid = hyperCache.valid = false;
}

StereoSample FxSlot::processSample (StereoSample input, const FxSlotSettings& slot,
                                    const ParameterSnapshot& snapshot) noexcept
{
    if (! slot.enabled || slot.type == static_cast<int> (FxType::none) || ! audible (slot.mix) || ! audible (slot.toMaster))
    {
        if (active)
            reset();
        return input;
    }

    // A pending type change waits for the first sample that is not near silent.
    if (skipsNearSilence (slot.type) && std::abs (input.left) + std::abs (input.right) < nearSilence)
        return input;

    if (slot.type != lastType)
    {
        reset();
        lastType = slot.type;
    }
    active = true;

    const bool parametersActive = slotParametersActive (slot.params);
    StereoSample wet = input;
    switch (static_cast<FxType> (slot.type))
    {
        case FxType::dualDelay:
            wet = delay.process (input, effectiveDelaySettings (snapshot.delay, slot, parametersActive));
            break;
        case FxType::reverb:
            wet = reverb.process (input, effectiveReverbSettings (snapshot.reverb, slot, parametersActive));
            break;
        case FxType::equalizer:
            wet = equalizer.process (input, effectiveEqSettings (snapshot.eq, slot, parametersActive));
            break;
        case FxType::saturator:
            wet = saturator.process (input, effectiveSaturatorSettings (snapshot.saturator, slot, parametersActive));
            break;
        case FxType::distortion:
            wet = distortion.process (input, effectiveDistortionSettings (snapshot.distortion, slot, parametersActive));
            if (! distortionIsFinite (distortion))
                distortion.reset();
            break;
        case FxType::chorus:
            wet = chorus.process (input, effectiveChorusSettings (snapshot.chorus, slot, parametersActive));
            break;
        case FxType::compressor:
            wet = processCompressor (input, slot);
            break;
        case FxType::hyperDimension:
            wet = chorus.process (input, effectiveHyperSettings (snapshot.chorus, slot, parametersActive));
            break;
        case FxType::none:
            break;
    }

    const float amount = slot.type == static_cast<int> (FxType::equalizer) ? slot.mix * slot.toMaster : slot.toMaster;
    return mixDryWet (input, wet, amount);
}

StereoSample SynthEngine::processFxRack (FxRack& slots, StereoSample input, const ParameterSnapshot& snapshot) noexcept
{
    for (size_t n = 0; n < slots.size(); ++n)
        input = slots[n].processSample (input, snapshot.fxSlots[n], snapshot);
    return input;
}

void SynthEngine::prepareFxRack (FxRack& slots, double sampleRate) noexcept
{
    for (auto& slot : slots)
        slot.prepare (sampleRate);
}

void SynthEngine::resetFxRack (FxRack& slots) noexcept
{
    for (auto& slot : slots)
        slot.reset();
}
} // namespace rsq::dsp
