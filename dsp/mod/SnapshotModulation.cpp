// Applying a voice's modulation sums and the fixed voice modifiers to its own snapshot copy.
#include "dsp/mod/ModulationMatrix.h"
#include "dsp/mod/ModulationOffsets.h"
#include "dsp/mod/ModulationRoutePlan.h"
#include "processor/ParameterSnapshot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rsq::dsp
{
namespace
{
// Adds, then clamps: a value of 0.8 with an offset of 0.5 and a range of 0..1 gives 1.
float addClamped (float value, float offset, float low, float high) noexcept
{
    return std::clamp (value + offset, low, high);
}

// Scales by 2 to the power of the offset: 1000 Hz with an offset of 1 gives 2000 Hz, and with 5
// gives 32000, clamped to 20000.
float scaleByOctaves (float value, float octaves, float low, float high) noexcept
{
    return std::clamp (value * std::exp2 (octaves), low, high);
}

// The times go through scaleTimeByModifier with their own factors. Sustain moves by at most 0.35,
// since its modifier is clamped to -1..1, so 0.5 with a modifier of 2 gives 0.85.
void applyEnvelopeModifiers (EnvelopeSettings& env, float attack, float decay, float sustain, float release) noexcept
{
    env.attack = scaleTimeByModifier (env.attack, attack, 2.5f);
    env.decay = scaleTimeByModifier (env.decay, decay, 2.0f);
    env.sustain = std::clamp (env.sustain + 0.35f * std::clamp (sustain, -1.0f, 1.0f), 0.0f, 1.0f);
    env.release = scaleTimeByModifier (env.release, release, 2.3f);
}
} // namespace

// Moves every modulated setting of this snapshot in place. For each setting it covers,
// applyTouchedModulationOffsets must reproduce the same formula and order.
void ParameterSnapshot::applyModulationOffsets (const ModulationOffsets& o) noexcept
{
    // The offset arrays are indexed by the same x as the snapshot's oscillators.
    for (size_t x = 0; x < oscillators.size(); ++x)
    {
        auto& osc = oscillators[x];
        osc.level = addClamped (osc.level, o.oscLevel[x], 0.0f, 1.0f);
        osc.morph = addClamped (osc.morph, o.oscMorph[x], 0.0f, 1.0f);
        const float shiftedPhase = osc.phase + o.oscPhase[x];
        // Wraps the phase into 0..1: 0.7 + 0.5 gives 0.2, and 0.2 - 0.5 gives 0.7.
        osc.phase = shiftedPhase - std::floor (shiftedPhase);
        osc.unisonDetune = addClamped (osc.unisonDetune, o.oscDetune[x] + 0.18f * o.voiceDrift, 0.0f, 1.0f);
        // Only a positive drift widens the spread, while detune follows drift in both directions.
        osc.stereoSpread = addClamped (osc.stereoSpread, o.oscSpread[x] + 0.24f * std::max (o.voiceDrift, 0.0f), 0.0f, 1.0f);
        osc.toneBass = addClamped (osc.toneBass, o.oscBass[x], -1.0f, 1.0f);
        osc.toneTreble = addClamped (osc.toneTreble, o.oscTreble[x], -1.0f, 1.0f);
        osc.shapeAmount1 = addClamped (osc.shapeAmount1, o.oscShape1[x], 0.0f, 1.0f);
        osc.shapeAmount2 = addClamped (osc.shapeAmount2, o.oscShape2[x], 0.0f, 1.0f);
    }
    auto& oscA = oscillators[0];
    // Osc A's own offsets come after the per-oscillator pass and clamp again. Detune 0.9 with
    // oscDetune 0.3 becomes 1, and an oscADetune of -0.2 then makes it 0.8, not the 1.0 a single
    // sum would give.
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

    // Both LFO rates go through applyRatioOffset, which the planned path calls as well.
    applyRatioOffset (lfos[0], o.lfoARate);
    applyRatioOffset (lfos[1], o.lfoBRate);
    lfos[0].level = addClamped (lfos[0].level, o.lfoALevel, 0.0f, 1.0f);
    lfos[1].level = addClamped (lfos[1].level, o.lfoBLevel, 0.0f, 1.0f);

    auto& envA = envelopes[0];
    envA.attack = scaleByOctaves (envA.attack, o.envAAttack, 0.0005f, 10.0f);
    envA.decay = scaleByOctaves (envA.decay, o.envADecay, 0.0005f, 10.0f);
    envA.release = scaleByOctaves (envA.release, o.envARelease, 0.0005f, 20.0f);

    // The delay, reverb, chorus and effect slot mixes appear in neither table below, so the
    // planned path never moves them.
    delay.feedbackL = addClamped (delay.feedbackL, o.delayFeedback, 0.0f, 0.95f);
    delay.feedbackR = addClamped (delay.feedbackR, o.delayFeedback, 0.0f, 0.95f);
    reverb.mix = addClamped (reverb.mix, o.reverbMix, 0.0f, 1.0f);
    chorus.depth = addClamped (chorus.depth, o.chorusDepth, 0.0f, 1.0f);
    for (size_t slot = 0; slot < o.fxMix.size(); ++slot)
        fxSlots[slot].mix = addClamped (fxSlots[slot].mix, o.fxMix[slot], 0.0f, 1.0f);
}

namespace
{
using Kind = TouchedSettings::Kind;

// Gives the byte position of a member of oscillator x in ParameterSnapshot, which is kept in the
// 16-bit Step::field.
constexpr std::size_t oscillatorField (std::size_t x, std::size_t member) noexcept
{
    return offsetof (ParameterSnapshot, oscillators) + x * sizeof (OscillatorSettings) + member;
}

// Gives the float index of element `element` of an offset member at byte `member`: a member at
// byte 24 gives 6, and its element 2 gives 8.
constexpr std::size_t offsetFloat (std::size_t member, std::size_t element = 0) noexcept
{
    return member / sizeof (float) + element;
}

// memcpy reads the float at a byte position without forming a typed float pointer into the record.
float loadFloat (const ParameterSnapshot& s, std::size_t field) noexcept
{
    float v;
    std::memcpy (&v, reinterpret_cast<const unsigned char*> (&s) + field, sizeof v);
    return v;
}

void storeFloat (ParameterSnapshot& s, std::size_t field, float v) noexcept
{
    std::memcpy (reinterpret_cast<unsigned char*> (&s) + field, &v, sizeof v);
}

// A setting with its offset and range, as applyModulationOffsets moves it.
struct ModulatedSetting
{
    Kind kind;
    // In filterAndVoiceSettings this is a byte position in ParameterSnapshot; in
    // oscillatorSettings it is a byte offset within OscillatorSettings, which oscillatorField
    // places.
    std::size_t field;
    // In filterAndVoiceSettings this is a float index into ModulationOffsets; in
    // oscillatorSettings it is the byte offset of a per-oscillator array, which offsetFloat turns
    // into an index.
    std::size_t offset;
    // The clamp range: detune, spread and pan use fixed ranges instead, and phase and lfoRate need
    // none.
    float low;
    float high;
};

// clang-format off
constexpr ModulatedSetting filterAndVoiceSettings[] = {
    { Kind::octaves, offsetof (ParameterSnapshot, filters) + offsetof (FilterSettings, cutoff),    offsetFloat (offsetof (ModulationOffsets, filterCutoff)),    20.0f,   20000.0f },
    { Kind::add,     offsetof (ParameterSnapshot, filters) + offsetof (FilterSettings, resonance), offsetFloat (offsetof (ModulationOffsets, filterResonance)), 0.0f,    1.0f },
    { Kind::add,     offsetof (ParameterSnapshot, filters) + offsetof (FilterSettings, drive),     offsetFloat (offsetof (ModulationOffsets, filterDrive)),     0.0f,    1.0f },
    { Kind::add,     offsetof (ParameterSnapshot, filters) + offsetof (FilterSettings, keyfollow), offsetFloat (offsetof (ModulationOffsets, filterKeyfollow)), 0.0f,    1.0f },
    { Kind::add,     offsetof (ParameterSnapshot, filters) + offsetof (FilterSettings, treble),    offsetFloat (offsetof (ModulationOffsets, filterTreble)),    -1.0f,   1.0f },
    { Kind::add,     offsetof (ParameterSnapshot, filters) + offsetof (FilterSettings, envAmount), offsetFloat (offsetof (ModulationOffsets, filterEnvAmount)), -1.0f,   1.0f },
    { Kind::add,     offsetof (ParameterSnapshot, insert) + offsetof (InsertSettings, mix),        offsetFloat (offsetof (ModulationOffsets, insertMix)),       0.0f,    1.0f },
    { Kind::add,     offsetof (ParameterSnapshot, insert) + offsetof (InsertSettings, params),     offsetFloat (offsetof (ModulationOffsets, insertParams), 0), 0.0f,    1.0f },
    { Kind::add,     offsetof (ParameterSnapshot, insert) + offsetof (InsertSettings, params) + 4, offsetFloat (offsetof (ModulationOffsets, insertParams), 1), 0.0f,    1.0f },
    { Kind::add,     offsetof (ParameterSnapshot, insert) + offsetof (InsertSettings, params) + 8, offsetFloat (offsetof (ModulationOffsets, insertParams), 2), 0.0f,    1.0f },
    { Kind::add,     offsetof (ParameterSnapshot, insert) + offsetof (InsertSettings, params) + 12, offsetFloat (offsetof (ModulationOffsets, insertParams), 3), 0.0f,   1.0f },
    { Kind::pan,     offsetof (ParameterSnapshot, pan),                                            offsetFloat (offsetof (ModulationOffsets, pan)),             -1.0f,   1.0f },
    { Kind::add,     offsetof (ParameterSnapshot, gain),                                           offsetFloat (offsetof (ModulationOffsets, gain)),            0.0f,    1.0f },
    { Kind::lfoRate, offsetof (ParameterSnapshot, lfos) + offsetof (LfoSettings, rate),            offsetFloat (offsetof (ModulationOffsets, lfoARate)),        0.0f,    0.0f },
    { Kind::lfoRate, offsetof (ParameterSnapshot, lfos) + sizeof (LfoSettings) + offsetof (LfoSettings, rate), offsetFloat (offsetof (ModulationOffsets, lfoBRate)), 0.0f, 0.0f },
    { Kind::add,     offsetof (ParameterSnapshot, lfos) + offsetof (LfoSettings, level),           offsetFloat (offsetof (ModulationOffsets, lfoALevel)),       0.0f,    1.0f },
    { Kind::add,     offsetof (ParameterSnapshot, lfos) + sizeof (LfoSettings) + offsetof (LfoSettings, level), offsetFloat (offsetof (ModulationOffsets, lfoBLevel)), 0.0f, 1.0f },
    { Kind::octaves, offsetof (ParameterSnapshot, envelopes) + offsetof (EnvelopeSettings, attack),  offsetFloat (offsetof (ModulationOffsets, envAAttack)),  0.0005f, 10.0f },
    { Kind::octaves, offsetof (ParameterSnapshot, envelopes) + offsetof (EnvelopeSettings, decay),   offsetFloat (offsetof (ModulationOffsets, envADecay)),   0.0005f, 10.0f },
    { Kind::octaves, offsetof (ParameterSnapshot, envelopes) + offsetof (EnvelopeSettings, release), offsetFloat (offsetof (ModulationOffsets, envARelease)), 0.0005f, 20.0f },
};

// Per oscillator x: the member in OscillatorSettings, the offset array in ModulationOffsets.
constexpr ModulatedSetting oscillatorSettings[] = {
    { Kind::add,    offsetof (OscillatorSettings, level),        offsetof (ModulationOffsets, oscLevel),   0.0f,  1.0f },
    { Kind::add,    offsetof (OscillatorSettings, morph),        offsetof (ModulationOffsets, oscMorph),   0.0f,  1.0f },
    { Kind::phase,  offsetof (OscillatorSettings, phase),        offsetof (ModulationOffsets, oscPhase),   0.0f,  0.0f },
    { Kind::detune, offsetof (OscillatorSettings, unisonDetune), offsetof (ModulationOffsets, oscDetune),  0.0f,  1.0f },
    { Kind::spread, offsetof (OscillatorSettings, stereoSpread), offsetof (ModulationOffsets, oscSpread),  0.0f,  1.0f },
    { Kind::add,    offsetof (OscillatorSettings, toneBass),     offsetof (ModulationOffsets, oscBass),    -1.0f, 1.0f },
    { Kind::add,    offsetof (OscillatorSettings, toneTreble),   offsetof (ModulationOffsets, oscTreble),  -1.0f, 1.0f },
    { Kind::add,    offsetof (OscillatorSettings, shapeAmount1), offsetof (ModulationOffsets, oscShape1),  0.0f,  1.0f },
    { Kind::add,    offsetof (OscillatorSettings, shapeAmount2), offsetof (ModulationOffsets, oscShape2),  0.0f,  1.0f },
};
// clang-format on

void addStep (TouchedSettings& touched, Kind kind, std::size_t field, std::size_t offset, float low, float high,
              std::size_t index) noexcept
{
    // steps holds 48, and each setting adds one step at most: 27 oscillator steps and 20 others,
    // 47 in all. Resetting the step clears known, so an octaves step computes its first result
    // afresh.
    auto& step = touched.steps[static_cast<std::size_t> (touched.stepCount++)];
    step = {};
    step.kind = kind;
    step.index = static_cast<std::uint8_t> (index);
    step.field = static_cast<std::uint16_t> (field);
    step.offset = static_cast<std::uint16_t> (offset);
    step.low = low;
    step.high = high;
}
} // namespace

// Rebuilds the step list from the marks. Oscillators 0 to 2 come first in oscillatorSettings
// order, then filterAndVoiceSettings in order, each setting added once when some mark reaches it.
void planTouchedSettings (TouchedSettings& touched) noexcept
{
    const auto* marks = reinterpret_cast<const float*> (&touched.marks);
    const auto on = [marks] (std::size_t offset) { return marks[offset] != 0.0f; };
    // The voice drift offset moves every detune and spread, and the pan.
    const bool drift = on (offsetFloat (offsetof (ModulationOffsets, voiceDrift)));
    touched.stepCount = 0;
    for (std::size_t x = 0; x < 3; ++x)
    {
        for (const auto& setting : oscillatorSettings)
        {
            const std::size_t offset = offsetFloat (setting.offset, x);
            bool moves = on (offset);
            // Detune also moves with drift and, on osc A, with oscADetune, since
            // applyTouchedModulationOffsets adds both; the spread test below does the same.
            if (setting.kind == Kind::detune)
                moves = moves || drift || (x == 0 && on (offsetFloat (offsetof (ModulationOffsets, oscADetune))));
            if (setting.kind == Kind::spread)
                moves = moves || drift || (x == 0 && on (offsetFloat (offsetof (ModulationOffsets, oscASpread))));
            if (moves)
                addStep (touched, setting.kind, oscillatorField (x, setting.field), offset, setting.low, setting.high, x);
        }
    }
    for (const auto& setting : filterAndVoiceSettings)
    {
        const bool moves = on (setting.offset) || (setting.kind == Kind::pan && drift);
        // The index is 0 before the second LFO's first byte and 1 from it on; from this table,
        // only lfoRate steps read it.
        const std::size_t lfo = setting.field >= offsetof (ParameterSnapshot, lfos) + sizeof (LfoSettings) ? 1 : 0;
        if (moves)
            addStep (touched, setting.kind, setting.field, setting.offset, setting.low, setting.high, lfo);
    }
}

// Each setting as in applyModulationOffsets, where some route can move one of its offsets.
void applyTouchedModulationOffsets (ParameterSnapshot& to, const ParameterSnapshot& from, const ModulationOffsets& o,
                                    TouchedSettings& touched) noexcept
{
    // Each step recomputes from `from`, so repeated calls on the same `to` never compound.
    // Settings without a step keep whatever `to` already holds.
    const auto* offsets = reinterpret_cast<const float*> (&o);
    for (int s = 0; s < touched.stepCount; ++s)
    {
        auto& step = touched.steps[static_cast<std::size_t> (s)];
        const float setting = loadFloat (from, step.field);
        const float offset = offsets[step.offset];
        float out = 0.0f;
        switch (step.kind)
        {
            case Kind::add:
                out = addClamped (setting, offset, step.low, step.high);
                break;
            case Kind::phase:
            {
                const float shiftedPhase = setting + offset;
                out = shiftedPhase - std::floor (shiftedPhase);
                break;
            }
            case Kind::detune:
                // The order matches the full pass: drift is added with the oscillator's own offset
                // and clamped, then osc A's offset is added and clamped again.
                out = addClamped (setting, offset + 0.18f * o.voiceDrift, 0.0f, 1.0f);
                if (step.index == 0)
                    out = addClamped (out, o.oscADetune, 0.0f, 1.0f);
                break;
            case Kind::spread:
                // Only a positive drift widens, as in the full pass.
                out = addClamped (setting, offset + 0.24f * std::max (o.voiceDrift, 0.0f), 0.0f, 1.0f);
                if (step.index == 0)
                    out = addClamped (out, o.oscASpread, 0.0f, 1.0f);
                break;
            case Kind::pan:
                out = addClamped (setting, offset + 0.08f * o.voiceDrift, -1.0f, 1.0f);
                break;
            case Kind::octaves:
            {
                // Skips exp2 when the setting and the offset match the last call bit for bit. The
                // cache lives in the step, which is why `touched` is not const.
                const auto settingBits = std::bit_cast<std::uint32_t> (setting);
                const auto offsetBits = std::bit_cast<std::uint32_t> (offset);
                if (! step.known || settingBits != step.settingBits || offsetBits != step.offsetBits)
                {
                    step.known = true;
                    step.settingBits = settingBits;
                    step.offsetBits = offsetBits;
                    step.result = scaleByOctaves (setting, offset, step.low, step.high);
                }
                out = step.result;
                break;
            }
            case Kind::lfoRate:
            {
                // A zero ratio offset leaves an LFO as it is, so this starts from the unmodulated LFO.
                auto& lfo = to.lfos[step.index];
                lfo.rate = from.lfos[step.index].rate;
                lfo.syncRate = from.lfos[step.index].syncRate;
                applyRatioOffset (lfo, offset);
                // The LFO was written in place, so the single-float store after the switch is
                // skipped.
                continue;
            }
        }
        // Every other kind writes one float at its byte position.
        storeFloat (to, step.field, out);
    }
}

// Applies the fixed voice modifiers in place; each modifier is clamped to -1..1 before it is
// scaled.
void ParameterSnapshot::applyVoiceModifiers() noexcept
{
    applyEnvelopeModifiers (envelopes[0], volmodAttack, volmodDecay, volmodSustain, volmodRelease);
    applyEnvelopeModifiers (envelopes[1], filtermodAttack, filtermodDecay, filtermodSustain, filtermodRelease);

    auto& filter = filters[0];
    // Moves the cutoff by up to two octaves each way: 1000 Hz with a modifier of 0.5 gives 2000
    // Hz.
    filter.cutoff = std::clamp (filter.cutoff * std::exp2 (2.0f * std::clamp (filtermodCutoff, -1.0f, 1.0f)), 20.0f, 20000.0f);
    filter.resonance = std::clamp (filter.resonance + 0.35f * std::clamp (filtermodResonance, -1.0f, 1.0f), 0.0f, 1.0f);
    filter.envAmount = std::clamp (filter.envAmount + 0.55f * std::clamp (filtermodEnvAmount, -1.0f, 1.0f), -1.0f, 1.0f);

    // The signed modifier moves detune and pan; only its positive part widens spread and random
    // phase.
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
