#pragma once

#include "dsp/engine/StereoSample.h"
#include "dsp/osc/StackLanes.h"
#include "dsp/osc/StackShaping.h"
#include "dsp/osc/StackSlots.h"
#include "dsp/osc/SubOscillator.h"
#include "processor/ParameterSnapshot.h"

#include <array>
#include <cstdint>

namespace rsq::dsp
{
// One oscillator of one voice, rendering one stereo sample per call. A voice holds three.
//
// Two paths share the record:
// - the generic path (every wave but SuperSaw and HyperSaw) renders one, two or three of the eight
//   SubOscillators (numbers 3; 1 and 6; 1, 3 and 6), each a wave sample passed through the shaping
//   mode and the tone stage, then pans, sums and scales them and widens bright waves;
// - the stack path (SuperSaw, wave 6, and HyperSaw, wave 7) renders 1 to 7 saw slots of
//   `stack` with static detune, slow pitch wobble and analog drift, and shapes and tones the two
//   summed channels (applyShaping).
//
// Everything random comes from the seed of the last restart, so a note renders identically from
// the same seed, settings and frequencies. Audio thread only: no allocation, no locks; the only
// thing shared between oscillators is the read-only wave tables.
//
// The voice's calls:
//   prepare    from the voice prepare (prepareToPlay), before any render;
//   restart    at note start for every audible oscillator, seed = note seed + 4099 * oscillator
//              index, with the voice's chord-onset hold length for a stacked wave (else 0);
//   render     once per sample with the per-sample (modulated) settings copy.
struct VoiceOscillator
{
    static constexpr int subOscillatorCount = 8;
    static constexpr int maxRunSamples = 512; // longer runs render sample by sample

    std::array<SubOscillator, subOscillatorCount> subOscillators {};
    StackSlots stack {};
    double sampleRate = 44100.0;
    std::uint32_t seed = 0x12345678u; // seed of the last restart
    // Wave category, wave index, unison voices and shape type of the last restart; -1 at
    // construction so the first render restarts.
    std::int32_t cachedCategory = -1;
    std::int32_t cachedWave = -1;
    std::int32_t cachedUnison = -1;
    std::int32_t cachedShape = -1;

    // The generic path's voice layout (increments, trims, pans) and unison gain from its last
    // render, reused while unison, detune, spread, balance and frequency stay bit for bit the same:
    // a modulated voice renders one sample per call, mostly at unchanged values.
    struct GenericLayout
    {
        bool valid = false;
        std::int32_t unison = 0;
        std::uint32_t frequencyBits = 0, detuneBits = 0, spreadBits = 0, balanceBits = 0;
        float inc[3] {}, trim[3] {}, panLeft[3] {}, panRight[3] {};
        float unisonGain = 1.0f; // countGain (1 + 0.032 log2 n)
    };
    GenericLayout genericLayout {};

    // What the stack path derives from the settings, the sounding voices and the quality (shaping,
    // gains, the reduced and the lone forms' levels), kept while all of them stay bit for bit the
    // same; a restart drops it.
    struct StackSetup
    {
        // The bits of unisonVoices .. level (ten fields in a row), morph, wave, voices, quality and
        // slot count.
        using Key = std::array<std::uint32_t, 15>;
        bool valid = false;
        Key key {};
        StackShaping shaping {};
        float mono = 0.0f;               // share of the mono sum folded back
        float morph = 0.0f;              // clamped to 0..1
        bool hyper = false;              // HyperSaw (else SuperSaw)
        std::int32_t unison = 1;         // unison voices, 1..8
        std::int32_t activeVoices = 1;
        std::int32_t fullGainCount = 0;  // slot count fullGain belongs to, 0 for none yet
        float fullGain = 0.0f;
        // The reduced stack's and the lone centre saw's levels, worked out where they are used.
        bool reducedReady = false;
        float sideAmount = 0.0f, sideWidth = 0.0f, centreTrim = 1.0f, reducedGain = 0.0f;
        bool outerPair = false;
        bool loneReady = false;
        float loneLevel = 0.0f, loneLeft = 0.0f, loneRight = 0.0f;
    };
    StackSetup stackSetup {};

    // The instruction set the stack's slots step on; the widest this processor runs unless a test
    // picks another.
    StackLaneSet stackLaneSet = widestStackLaneSet();

    // Stores the rate (at or below 1000 Hz it becomes 44100) in the oscillator, the stack (with its
    // period and 0.45 * rate frequency ceiling) and every SubOscillator, and builds the three wave
    // tables if nobody has yet: the one place where the tables may be built. Message thread or
    // prepareToPlay only.
    void prepare (double newSampleRate);

    // Re-seeds and sets up phases, slot detunes, gains, pans and drift offsets and clears the
    // channel memories. noteSeed 0 counts as 0x12345678. activeVoices (voices expected to sound, at
    // least 1) and quality (0 Eco, 1 Normal, 2 Rich) choose the stack's slot count; holdSamples > 0
    // makes a stack render its centre slot alone for that many render calls when three or more
    // voices sound (a chord onset).
    void restart (const OscillatorSettings& settings, std::uint32_t noteSeed, int activeVoices, int quality,
                  int holdSamples) noexcept;

    // Writes one stereo sample for `frequencyHz` and advances by one sample. A disabled oscillator
    // or a level at most 0.00001 writes (0, 0) and changes nothing. A change of wave category,
    // wave, unison voices or shape type since the last restart restarts first, with a seed derived
    // from the previous seed and the wave index. activeVoices is the engine's count of sounding
    // voices. The output is finite; generic voices are clamped to +-1.25 before panning and the
    // stack ends in rationalTanh.
    void render (StereoSample& out, const OscillatorSettings& settings, float frequencyHz, int activeVoices,
                 int quality) noexcept;

    // `count` samples at fixed settings and frequency into out[0..count): the same samples as
    // `count` calls of render, with everything that follows from the settings worked out once.
    void renderRun (StereoSample* out, int count, const OscillatorSettings& settings, float frequencyHz,
                    int activeVoices, int quality) noexcept;

    // What one render call hands to the stack's slots.
    struct SlotContext
    {
        float frequencyHz = 440.0f; // the render's frequency
        bool hyper = false;         // HyperSaw (else SuperSaw)
        float morph = 0.0f;         // 0..1
        float drift = 0.0f;         // 0..1
    };

    // One sample of stack slot `slot` (clamped to 0..6), advancing its phase and wobble. A cheap
    // slot skips the PolyBLEP and the back ramp and updates its wobble less often. quality 0..2
    // sets the wobble interval. Within +-1.
    float unisonSlotSample (int slot, int quality, bool cheap, const SlotContext& context) noexcept;

    // n consecutive unisonSlotSample calls for one slot into out[0..n), n at most maxRunSamples.
    void unisonSlotRun (float* out, int n, int slot, int quality, bool cheap, const SlotContext& context) noexcept;

    // One unisonSlotSample call for each of slots[0..count), cheap as cheap[i] says (count at most
    // stackSlotCount, slots distinct), into out[0..count): the same values and state.
    void unisonSlotsSample (float* out, const int* slots, const bool* cheap, int count, int quality,
                            const SlotContext& context) noexcept;

    // One unisonSlotSample call for every slot in `active` (bit s for slot s, slots 0..6), slot s
    // cheap where bit s of `cheap` is set, stepped side by side in lanes: values[s] for every active
    // slot (values holds stackLaneCount entries; the others are left undefined).
    void unisonSlotLanes (float* values, std::uint32_t active, std::uint32_t cheap, int quality,
                          const SlotContext& context) noexcept;

    // stackSetup for these settings, sounding voices and quality (0..2), worked out again only
    // where one of them changed.
    StackSetup& stackSetupFor (const OscillatorSettings& settings, int activeVoices, int quality) noexcept;
    [[gnu::noinline]] StackSetup& newStackSetup (const StackSetup::Key& key, const OscillatorSettings& settings,
                                                 int activeVoices) noexcept;

    // Level of the full stack rendering `count` slots.
    float fullStackGain (int count, const OscillatorSettings& settings, int activeVoices) const noexcept;

    // Shaping and tone of one summed stack channel x, with that channel's memories. Knows Soft
    // Drive, Hard Clip, Mirror Fold and Asymmetric Clip; every other shape type (None included)
    // is a light drive when shape amount 1 exceeds 0.001. Ends in rationalTanh.
    static float applyShaping (float x, const OscillatorSettings& settings, float& toneLow, float& toneHigh,
                               float& driveMemory) noexcept;

    // The parts of unisonSlotSample that advance a slot's wobble and give its increment.
    void advanceSlotWobble (std::size_t slot, int quality, bool cheap, const SlotContext& context) noexcept;
    void refreshSlotWobble (std::size_t slot, int quality, bool cheap, const SlotContext& context) noexcept;
    float slotIncrement (std::size_t slot, const SlotContext& context) const noexcept;

    // The two paths of renderRun, after its silence and restart checks.
    void renderGeneric (StereoSample* out, int count, const OscillatorSettings& settings, float frequencyHz) noexcept;
    void renderStack (StereoSample* out, int count, const OscillatorSettings& settings, float frequencyHz,
                      int activeVoices, int quality) noexcept;
    // renderStack's forms: a run whose slot count holds throughout (at most maxRunSamples), and one
    // sample.
    [[gnu::noinline]] void renderStackRun (StereoSample* out, int count, const OscillatorSettings& settings,
                                           float frequencyHz, int activeVoices, int quality) noexcept;
    void renderStackSample (StereoSample& out, const OscillatorSettings& settings, float frequencyHz, int activeVoices,
                            int quality) noexcept;
};
} // namespace rsq::dsp
