// Applying a voice's modulation sums and the fixed voice modifiers to its own snapshot copy.
#include "dsp/mod/ModulationMatrix.h"
#include "dsp/mod/ModulationOffsets.h"
#include "dsp/mod/ModulationRoutePlan.h"
#include "processor/ParameterSnapshot.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
float addClamped (float value, float offset, float low, float high) noexcept
{
    return std::clamp (value + offset, low, high);
}

float scaleByOctaves (float value, float octaves, float low, float high) noexcept
{
    return std::clamp (value * std::exp2 (octaves), low, high);
}

void applyEnvelopeModifiers (EnvelopeSettings& env, float attack, float decay, float sustain, float release) noexcept
{
    env.attack = scaleTimeByModifier (env.attack, attack, 2.5f);
    env.decay = scaleTimeByModifier (env.decay, decay, 2.0f);
    env.sustain = std::clamp (env.sustain + 0.35f * std::clamp (sustain, -1.0f, 1.0f), 0.0f, 1.0f);
    env.release = scaleTimeByModifier (env.release, release, 2.3f);
}
} // namespace

void ParameterSnapshot::applyModulationOffsets (const ModulationOffsets& o) noexcept
{
    for (size_t x = 0; x < oscillators.size(); ++x)
    {
        auto& osc = oscillators[x];
        osc.level = addClamped (osc.level, o.oscLevel[x], 0.0f, 1.0f);
        osc.morph = addClamped (osc.morph, o.oscMorph[x], 0.0f, 1.0f);
        const float shiftedPhase = osc.phase + o.oscPhase[x];
        osc.phase = shiftedPhase - std::floor (shiftedPhase);
        osc.unisonDetune = addClamped (osc.unisonDetune, o.oscDetune[x] + 0.18f * o.voiceDrift, 0.0f, 1.0f);
        osc.stereoSpread = addClamped (osc.stereoSpread, o.oscSpread[x] + 0.24f * std::max (o.voiceDrift, 0.0f), 0.0f, 1.0f);
        osc.toneBass = addClamped (osc.toneBass, o.oscBass[x], -1.0f, 1.0f);
        osc.toneTreble = addClamped (osc.toneTreble, o.oscTreble[x], -1.0f, 1.0f);
        osc.shapeAmount1 = addClamped (osc.shapeAmount1, o.oscShape1[x], 0.0f, 1.0f);
        osc.shapeAmount2 = addClamped (osc.shapeAmount2, o.oscShape2[x], 0.0f, 1.0f);
    }
    auto& oscA = oscillators[0];
    oscA.unisonDetune = addClamped (oscA.unisonDetune, o.oscADetune, 0.0f, 1.0f);
    oscA.stereoSpread = addClamped (oscA.stereoSpread, o.oscASpread, 0.0f, 1.0f);

    auto& filter = filters[0];
    filter.cutoff = scaleByOctaves (filter.cutoff, o.filterCutoff, 20.0f, 20000.0f);
    filter.resonance = addClamped (filter.resonance, o.filterResonance, 0.0f, 1.0f);
    filter.drive = addClamped (filter.drive, o.filterDrive, 0.0f, 1.0f);
    filter.keyfollow = addClamped (filter.keyfollow, o.filterKeyfollow, 0.0f, 1.0f);
    filter.treble = addClamped (filter.treble, o.filterTreble, -1.0f, 1.0f);
    filter.envAmount = addClamped (filter.envAmount, o.filterEnvAmount, -1.0f, 1.0f);

    insert.mix = addClamped (insert.mix, o.insertMix, 0.0f, 1.0f);
    for (size_t i = 0; i < o.insertParams.size(); ++i)
        insert.params[i] = addClamped (insert.params[i], o.insertParams[i], 0.0f, 1.0f);

    pan = addClamped (pan, o.pan + 0.08f * o.voiceDrift, -1.0f, 1.0f);
    gain = addClamped (gain, o.gain, 0.0f, 1.0f);

    applyRatioOffset (lfos[0], o.lfoARate);
    applyRatioOffset (lfos[1], o.lfoBRate);
    lfos[0].level = addClamped (lfos[0].level, o.lfoALevel, 0.0f, 1.0f);
    lfos[1].level = addClamped (lfos[1].level, o.lfoBLevel, 0.0f, 1.0f);

    auto& envA = envelopes[0];
    envA.attack = scaleByOctaves (envA.attack, o.envAAttack, 0.0005f, 10.0f);
    envA.decay = scaleByOctaves (envA.decay, o.envADecay, 0.0005f, 10.0f);
    envA.release = scaleByOctaves (envA.release, o.envARelease, 0.0005f, 20.0f);

    delay.feedbackL = addClamped (delay.feedbackL, o.delayFeedback, 0.0f, 0.95f);
    delay.feedbackR = addClamped (delay.feedbackR, o.delayFeedback, 0.0f, 0.95f);
    reverb.mix = addClamped (reverb.mix, o.reverbMix, 0.0f, 1.0f);
    chorus.depth = addClamped (chorus.depth, o.chorusDepth, 0.0f, 1.0f);
    for (size_t slot = 0; slot < o.fxMix.size(); ++slot)
        fxSlots[slot].mix = addClamped (fxSlots[slot].mix, o.fxMix[slot], 0.0f, 1.0f);
}

// Each setting as in applyModulationOffsets, where some route can move one of its offsets.
void applyTouchedModulationOffsets (ParameterSnapshot& to, const ParameterSnapshot& from, const ModulationOffsets& o,
                                    const ModulationOffsets& touched) noexcept
{
    const auto on = [] (float t) { return t != 0.0f; };
    const bool drift = on (touched.voiceDrift);
    for (size_t x = 0; x < to.oscillators.size(); ++x)
    {
        const auto& src = from.oscillators[x];
        auto& osc = to.oscillators[x];
        if (on (touched.oscLevel[x]))
            osc.level = addClamped (src.level, o.oscLevel[x], 0.0f, 1.0f);
        if (on (touched.oscMorph[x]))
            osc.morph = addClamped (src.morph, o.oscMorph[x], 0.0f, 1.0f);
        if (on (touched.oscPhase[x]))
        {
            const float shiftedPhase = src.phase + o.oscPhase[x];
            osc.phase = shiftedPhase - std::floor (shiftedPhase);
        }
        const bool first = x == 0;
        if (on (touched.oscDetune[x]) || drift || (first && on (touched.oscADetune)))
        {
            osc.unisonDetune = addClamped (src.unisonDetune, o.oscDetune[x] + 0.18f * o.voiceDrift, 0.0f, 1.0f);
            if (first)
                osc.unisonDetune = addClamped (osc.unisonDetune, o.oscADetune, 0.0f, 1.0f);
        }
        if (on (touched.oscSpread[x]) || drift || (first && on (touched.oscASpread)))
        {
            osc.stereoSpread = addClamped (src.stereoSpread, o.oscSpread[x] + 0.24f * std::max (o.voiceDrift, 0.0f), 0.0f, 1.0f);
            if (first)
                osc.stereoSpread = addClamped (osc.stereoSpread, o.oscASpread, 0.0f, 1.0f);
        }
        if (on (touched.oscBass[x]))
            osc.toneBass = addClamped (src.toneBass, o.oscBass[x], -1.0f, 1.0f);
        if (on (touched.oscTreble[x]))
            osc.toneTreble = addClamped (src.toneTreble, o.oscTreble[x], -1.0f, 1.0f);
        if (on (touched.oscShape1[x]))
            osc.shapeAmount1 = addClamped (src.shapeAmount1, o.oscShape1[x], 0.0f, 1.0f);
        if (on (touched.oscShape2[x]))
            osc.shapeAmount2 = addClamped (src.shapeAmount2, o.oscShape2[x], 0.0f, 1.0f);
    }

    const auto& srcFilter = from.filters[0];
    auto& filter = to.filters[0];
    if (on (touched.filterCutoff))
        filter.cutoff = scaleByOctaves (srcFilter.cutoff, o.filterCutoff, 20.0f, 20000.0f);
    if (on (touched.filterResonance))
        filter.resonance = addClamped (srcFilter.resonance, o.filterResonance, 0.0f, 1.0f);
    if (on (touched.filterDrive))
        filter.drive = addClamped (srcFilter.drive, o.filterDrive, 0.0f, 1.0f);
    if (on (touched.filterKeyfollow))
        filter.keyfollow = addClamped (srcFilter.keyfollow, o.filterKeyfollow, 0.0f, 1.0f);
    if (on (touched.filterTreble))
        filter.treble = addClamped (srcFilter.treble, o.filterTreble, -1.0f, 1.0f);
    if (on (touched.filterEnvAmount))
        filter.envAmount = addClamped (srcFilter.envAmount, o.filterEnvAmount, -1.0f, 1.0f);

    if (on (touched.insertMix))
        to.insert.mix = addClamped (from.insert.mix, o.insertMix, 0.0f, 1.0f);
    for (size_t i = 0; i < o.insertParams.size(); ++i)
        if (on (touched.insertParams[i]))
            to.insert.params[i] = addClamped (from.insert.params[i], o.insertParams[i], 0.0f, 1.0f);

    if (on (touched.pan) || drift)
        to.pan = addClamped (from.pan, o.pan + 0.08f * o.voiceDrift, -1.0f, 1.0f);
    if (on (touched.gain))
        to.gain = addClamped (from.gain, o.gain, 0.0f, 1.0f);

    // A zero ratio offset leaves an LFO as it is, so these two start from the unmodulated LFO.
    if (on (touched.lfoARate))
    {
        to.lfos[0].rate = from.lfos[0].rate;
        to.lfos[0].syncRate = from.lfos[0].syncRate;
        applyRatioOffset (to.lfos[0], o.lfoARate);
    }
    if (on (touched.lfoBRate))
    {
        to.lfos[1].rate = from.lfos[1].rate;
        to.lfos[1].syncRate = from.lfos[1].syncRate;
        applyRatioOffset (to.lfos[1], o.lfoBRate);
    }
    if (on (touched.lfoALevel))
        to.lfos[0].level = addClamped (from.lfos[0].level, o.lfoALevel, 0.0f, 1.0f);
    if (on (touched.lfoBLevel))
        to.lfos[1].level = addClamped (from.lfos[1].level, o.lfoBLevel, 0.0f, 1.0f);

    const auto& srcEnvA = from.envelopes[0];
    auto& envA = to.envelopes[0];
    if (on (touched.envAAttack))
        envA.attack = scaleByOctaves (srcEnvA.attack, o.envAAttack, 0.0005f, 10.0f);
    if (on (touched.envADecay))
        envA.decay = scaleByOctaves (srcEnvA.decay, o.envADecay, 0.0005f, 10.0f);
    if (on (touched.envARelease))
        envA.release = scaleByOctaves (srcEnvA.release, o.envARelease, 0.0005f, 20.0f);
}

void ParameterSnapshot::applyVoiceModifiers() noexcept
{
    applyEnvelopeModifiers (envelopes[0], volmodAttack, volmodDecay, volmodSustain, volmodRelease);
    applyEnvelopeModifiers (envelopes[1], filtermodAttack, filtermodDecay, filtermodSustain, filtermodRelease);

    auto& filter = filters[0];
    filter.cutoff = std::clamp (filter.cutoff * std::exp2 (2.0f * std::clamp (filtermodCutoff, -1.0f, 1.0f)), 20.0f, 20000.0f);
    filter.resonance = std::clamp (filter.resonance + 0.35f * std::clamp (filtermodResonance, -1.0f, 1.0f), 0.0f, 1.0f);
    filter.envAmount = std::clamp (filter.envAmount + 0.55f * std::clamp (filtermodEnvAmount, -1.0f, 1.0f), -1.0f, 1.0f);

    const float m = std::clamp (mixmodVoice, -1.0f, 1.0f);
    const float widening = std::max (m, 0.0f);
    for (auto& osc : oscillators)
    {
        osc.unisonDetune = std::clamp (osc.unisonDetune + 0.18f * m, 0.0f, 1.0f);
        osc.stereoSpread = std::clamp (osc.stereoSpread + 0.24f * widening, -1.0f, 1.0f);
        osc.randomPhase = std::clamp (osc.randomPhase + 0.12f * widening, 0.0f, 1.0f);
    }
    pan = std::clamp (pan + 0.08f * m, -1.0f, 1.0f);
}
} // namespace rsq::dsp
