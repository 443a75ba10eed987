/*
 * Renders one oscillator of a voice as stereo samples, either through the saw stack (SuperSaw and
 * HyperSaw) or through one to three of the eight SubOscillators. prepare stores the rate
 * everywhere and builds the shared tables. restart derives every phase, detune, gain, pan and
 * noise seed from one note seed, so the same seed gives the same note. renderRun is the single
 * entry for both render forms: it writes silence for a muted oscillator, restarts when wave
 * category, wave, unison or shape type changed, then picks the path. The generic path keeps
 * per-voice increments, trims and pans in genericLayout and recomputes them only when their inputs
 * change bit for bit.
 */
#include "dsp/osc/VoiceOscillator.h"

#include "dsp/engine/CpuQuality.h"
#include "dsp/osc/OscillatorRandom.h"
#include "dsp/osc/RationalTanh.h"
#include "dsp/osc/WaveGenerators.h"
#include "dsp/osc/WaveShaping.h"
#include "dsp/osc/WaveTables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

namespace rsq::dsp
{
namespace
{
float frac (float x) noexcept { return wrapPhase (x); }

// True only for SuperSaw and HyperSaw, the two waves renderRun sends to the stack path.
bool isStackWave (int waveIndex) noexcept
{
    return waveIndex == static_cast<int> (Wave::superSaw) || waveIndex == static_cast<int> (Wave::hyperSaw);
}

// Waves whose generic path gets the extra stereo widening with three or more unison voices.
// clang-format off
//                                               0  1  2  3  4  5  6  7  8  9  10 11 12 13 14 15 16 17
constexpr std::array<bool, waveCount> widenedWaves { 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0 };
// clang-format on

bool isWidenedWave (int waveIndex) noexcept
{
    // Out-of-range indices read as false. In range, the table marks indices 2, 3, 4, 8 to 13 and
    // 16, which are Saw, Square, Pulse, Bright Saw through Metallic, and Fold.
    return waveIndex >= 0 && waveIndex < waveCount && widenedWaves[static_cast<std::size_t> (waveIndex)];
}

// Equal-power gains for pan -1..1.
float panLeftGain (float pan) noexcept { return std::sqrt ((1.0f - pan) * 0.5f); }
// The squares of the two gains sum to 1 for any pan in -1..1. Pan 0 gives 0.7071 to each side, and
// pan 1 gives 0 left and 1 right. Both callers clamp pan first, since a pan outside -1..1 would
// take the root of a negative number.
float panRightGain (float pan) noexcept { return std::sqrt ((1.0f + pan) * 0.5f); }
} // namespace

void VoiceOscillator::prepare (double newSampleRate)
{
    // Rates at or below 1000 Hz fall back to 44100, and so does NaN, because the comparison fails.
    const double rate = newSampleRate > 1000.0 ? newSampleRate : 44100.0;
    sampleRate = rate;
    genericLayout.valid = false; // its increments follow the rate
    stack.sampleRate = rate;
    stack.period = static_cast<float> (1.0 / rate);
    // At 48000 Hz the ceiling is 21600 Hz.
    stack.maxFrequency = static_cast<float> (0.45 * rate);
    // Each SubOscillator keeps its own copy of the rate, and renderGeneric divides by that copy
    // for its increments.
    for (auto& sub : subOscillators)
        sub.sampleRate = rate;

    // The only place the tables get built: here, before the audio thread renders a note.
    (void) rampTable();
    (void) bandLimitedTables();
    (void) auxWaveTable();
    (void) guardedCycles();
}

void VoiceOscillator::restart (const OscillatorSettings& settings, std::uint32_t noteSeed, int activeVoices,
                               int quality, int holdSamples) noexcept
{
    // Clamping here keeps slot counts, detunes and pans in range whatever the settings hold:
    // unison 1..8, balance -1..1, the rest 0..1. Drift is left unclamped and handled by
    // driftScale.
    const int n = std::clamp (settings.unisonVoices, 1, 8);
    const float D = std::clamp (settings.unisonDetune, 0.0f, 1.0f);
    const float S = std::clamp (settings.stereoSpread, 0.0f, 1.0f);
    const float M = std::clamp (settings.morph, 0.0f, 1.0f);
    const float R = std::clamp (settings.randomPhase, 0.0f, 1.0f);
    const float B = std::clamp (settings.balance, -1.0f, 1.0f);
    const float drift = settings.drift;
    const bool hyper = settings.waveIndex == static_cast<int> (Wave::hyperSaw);

    // A zero note seed is replaced by a fixed nonzero value. The derived slot stream gets the same
    // fallback below.
    const std::uint32_t s0 = noteSeed != 0 ? noteSeed : 0x12345678u;
    seed = s0;
    // The stack draws from its own stream, separate from the stream x that seeds the
    // SubOscillators further down.
    stack.slotSeed = s0 ^ 0x6D2B79F5u;
    if (stack.slotSeed == 0)
        stack.slotSeed = 0x12345678u;

    stackSetup.valid = false; // the rendered slot count may change
    // The stack's channel memories start from zero at each restart, so tone and drive state from
    // the previous note never carry over.
    stack.toneLow = {};
    stack.toneHigh = {};
    stack.driveMemory = {};

    stack.renderCount = unisonRenderCount (n, activeVoices, quality);
    // During a chord onset (hold at least 1, three or more sounding voices, at least two slots),
    // the stack starts with a single slot. Otherwise reducedCount equals renderCount.
    stack.reducedCount = (holdSamples >= 1 && activeVoices >= 3 && stack.renderCount >= 2) ? 1 : stack.renderCount;
    // A negative hold becomes 0.
    stack.reducedCountdown = std::max (holdSamples, 0);

    // Every slot array is reset to neutral values first. Slots that the loop below does not place
    // keep phase 0, ratio 1, gain 1 and the equal-power centre pan of 0.7071.
    stack.phase.fill (0.0f);
    stack.detuneRatio.fill (1.0f);
    stack.wobblePhase.fill (0.0f);
    stack.wobbleRate.fill (0.0f);
    stack.wobbleDepth.fill (0.0f);
    stack.wobbleSecondary.fill (1.0f);
    stack.pitchOffsetCents.fill (0.0f);
    stack.position.fill (0.0f);
    stack.phaseOffset.fill (0.0f);
    stack.gain.fill (1.0f);
    stack.panLeft.fill (0.70710677f);
    stack.panRight.fill (0.70710677f);
    stack.wobbleRatio.fill (1.0f);
    stack.wobbleCountdown.fill (0);

    // Detune depth in cents grows with D squared plus a linear part. D = 0 gives 1.2 cents; D = 1
    // gives 57.2 cents for SuperSaw and 67.2 for HyperSaw.
    const float detuneDepthCents = (0.66f * D * D * (1.0f + 0.18f * (1.0f - D)) + 0.34f * D) * (hyper ? 66.0f : 56.0f) + 1.2f;
    // At R = S = D = 1 the sum is 0.27 cycle, which is clamped to 0.24.
    const float randomPhaseRange = std::clamp ((0.075f + 0.12f * S + 0.075f * D) * R, 0.0f, 0.24f);
    const float edgeGainDip = n < 6 ? 0.13f : 0.075f;
    // Drift above 0.0001 gives the full offsets. Below that they fade linearly, so drift 0.00005
    // gives half, and drift 0 or less gives none.
    const float driftScale = drift > 0.0001f ? 1.0f : (drift > 0.0f ? drift / 0.0001f : 0.0f);

    for (int i = 0; i < stack.renderCount; ++i)
    {
        // Positions come from unisonSlotIndex rather than i, so a partial stack fills chosen
        // positions among 0..6. Each placed slot consumes four draws in the same order.
        const auto s = static_cast<std::size_t> (unisonSlotIndex (stack.renderCount, i));
        const float u1 = drawUnipolar (stack.slotSeed);
        const float u2 = drawUnipolar (stack.slotSeed);
        // P maps positions 0..6 onto -1..+1, with position 3 at 0. Q = sin(P pi / 2) pushes inner
        // slots outward: P = 1/3 gives Q = 0.5.
        const float P = static_cast<float> (s) / 6.0f * 2.0f - 1.0f;
        const float absP = std::abs (P);
        const float Q = std::sin (P * std::numbers::pi_v<float> / 2.0f);

        stack.position[s] = P;
        // At S = M = D = 1, an edge slot's fixed phase offset is 0.035 cycle.
        stack.phaseOffset[s] = (0.006f + 0.016f * S + 0.007f * M + 0.006f * D) * P;
        stack.phase[s] = frac (stack.phaseOffset[s] + settings.phase + (u1 - 0.5f) * randomPhaseRange);
        // Cents become a frequency factor here. An edge slot (|P| = 1, Q = ±1) at 57.2 cents gets
        // 2^(±57.2/1200), about 1.034 up or 0.967 down.
        stack.detuneRatio[s] = std::exp2 ((0.78f + 0.22f * absP) * Q * detuneDepthCents / 1200.0f);
        stack.wobblePhase[s] = drawUnipolar (stack.slotSeed);
        stack.wobbleRate[s] = 0.03f + 0.036f * absP + 0.026f * drawUnipolar (stack.slotSeed);
        // Edge slots wobble faster and deeper. wobbleDepth runs from 1 at the centre to 5.4 at the
        // edges, and wobbleSecondary from 1 to 3.8.
        stack.wobbleDepth[s] = 1.0f + 4.4f * absP;
        stack.wobbleSecondary[s] = 1.0f + 2.8f * absP;
        // The drift offset is 7.5 cents times P plus up to ±5.8 random cents, all scaled by
        // driftScale.
        stack.pitchOffsetCents[s] = (7.5f * P + 11.6f * (u2 - 0.5f)) * driftScale;
        // The centre is lifted and the edges dip. With D = 0, the centre gets 1.105 and an edge
        // gets 0.87 below six voices or 0.925 from six up.
        stack.gain[s] = (1.0f - edgeGainDip * absP) * (1.0f + 0.105f * (1.0f - absP) * (1.0f + 0.07f * D))
                        * (1.0f - 0.085f * D * S * absP);
        // Slots spread by Q times S, and morph and detune widen the spread. The whole stack then
        // shifts by 0.66 B; at S = 1 and M = D = B = 0, an edge slot pans to ±0.52.
        const float pan = std::clamp ((0.52f + 0.16f * M + 0.14f * D) * Q * S + 0.66f * B, -1.0f, 1.0f);
        stack.panLeft[s] = panLeftGain (pan);
        stack.panRight[s] = panRightGain (pan);
        stack.wobbleRatio[s] = 1.0f;
        stack.wobbleCountdown[s] = static_cast<std::int32_t> (s % 4); // staggers the slots' wobble updates
    }

    // The second stream x starts from s0 and is stepped once per SubOscillator, in index order.
    std::uint32_t x = s0;
    for (int m = 0; m < subOscillatorCount; ++m)
    {
        auto& sub = subOscillators[static_cast<std::size_t> (m)];
        x = randomStep (x);
        const float u = randomUnipolar (x);
        // With unison, each SubOscillator gets a fixed offset of (m - 3.5) * 0.017 cycle, from
        // -0.0595 at m = 0 to +0.0595 at m = 7. Random phase adds up to ±R/2 cycle.
        const float unisonOffset = n >= 2 ? (static_cast<float> (m) - 3.5f) * 0.017f : 0.0f;
        sub.phase = frac ((u - 0.5f) * R + unisonOffset + settings.phase);
        sub.noiseSmooth = 0.0f;
        sub.glideCounter = 0;
        sub.toneLow = 0.0f;
        sub.toneHigh = 0.0f;
        sub.driveMemory = 0.0f;
        sub.noiseWobble = 0.0f;
        // Each noise stream starts from x plus 977 m, and a zero sum falls back to the fixed seed.
        // r gives glideValue; one step further gives rngState, from which glideTarget is derived.
        const std::uint32_t sum = static_cast<std::uint32_t> (m) * 977u + x;
        const std::uint32_t r = randomStep (sum != 0 ? sum : 0x12345678u);
        sub.rngState = randomStep (r);
        sub.glideValue = randomBipolar (r);
        sub.glideTarget = randomBipolar (sub.rngState);
    }

    // renderRun compares against these four values to decide on a restart.
    cachedCategory = settings.waveCategory;
    cachedWave = settings.waveIndex;
    cachedUnison = settings.unisonVoices;
    cachedShape = settings.shapeType;
}

void VoiceOscillator::render (StereoSample& out, const OscillatorSettings& settings, float frequencyHz,
                              int activeVoices, int quality) noexcept
{
    // A single sample is a run of length 1, so render and renderRun share every path.
    renderRun (&out, 1, settings, frequencyHz, activeVoices, quality);
}

void VoiceOscillator::renderRun (StereoSample* out, int count, const OscillatorSettings& settings, float frequencyHz,
                                 int activeVoices, int quality) noexcept
{
    if (count < 1)
        return;
    // The negated comparison also sends a NaN level to silence.
    if (! settings.enabled || ! (settings.level > 0.00001f))
    {
        std::fill (out, out + count, StereoSample {});
        return;
    }

    // A change in any of these four restarts mid-note with hold 0, so no chord-onset hold applies.
    // All other settings change without a restart.
    if (settings.waveCategory != cachedCategory || settings.waveIndex != cachedWave
        || settings.unisonVoices != cachedUnison || settings.shapeType != cachedShape)
    {
        // The new seed mixes the wave index into the previous seed, so the same switch from the
        // same state gives the same phases.
        const std::uint32_t waveSeed = (static_cast<std::uint32_t> (settings.waveIndex) + 1u) * 0x9E3779B9u;
        restart (settings, waveSeed ^ seed, activeVoices, quality, 0);
    }

    if (isStackWave (settings.waveIndex))
    {
        if (count == 1)
            renderStackSample (*out, settings, frequencyHz, activeVoices, quality);
        else
            renderStack (out, count, settings, frequencyHz, activeVoices, quality);
    }
    else
        renderGeneric (out, count, settings, frequencyHz);
}

void VoiceOscillator::renderGeneric (StereoSample* out, int count, const OscillatorSettings& settings,
                                     float frequencyHz) noexcept
{
    const int n = std::clamp (settings.unisonVoices, 1, 8);
    // Unison above three still renders three voices. The extra n - k only widen panWidth, lower
    // outerTrim and raise unisonGain.
    const int k = std::min (n, 3);
    const float detune = std::clamp (settings.unisonDetune, 0.0f, 1.0f);
    const float spread = std::clamp (settings.stereoSpread, 0.0f, 1.0f);
    const float balance = std::clamp (settings.balance, -1.0f, 1.0f);
    const float morph = std::clamp (settings.morph, 0.0f, 1.0f);
    const float bass = std::clamp (settings.toneBass, -1.0f, 1.0f);
    const float treble = std::clamp (settings.toneTreble, -1.0f, 1.0f);
    // At amount 1, Phase Bend shifts the read phase by up to 0.12 cycle of a sine. Every other
    // shape type leaves it at 0.
    const float bendDepth = settings.shapeType == static_cast<int> (ShapeType::phaseBend)
                                ? 0.12f * std::clamp (settings.shapeAmount1, 0.0f, 1.0f)
                                : 0.0f;

    // clang-format off
    struct VoiceLayout { int sub; float offset; };
    // Row k - 1 lists which SubOscillators sound and their offset f. An f of -1 is pitched down
    // and panned left; +1 is pitched up and panned right.
    static constexpr VoiceLayout layouts[3][3] = {
        { { 3,  0.0f } },                                  // one voice
        { { 1, -1.0f }, { 6, 1.0f } },                     // two voices
        { { 1, -1.0f }, { 3, 0.0f }, { 6, 1.0f } },        // three voices
    };
    // clang-format on

    GenericLayout& layout = genericLayout;
    // Comparing bit patterns means any change, even -0 against +0, recomputes the layout.
    // Unchanged inputs skip exp2, sqrt and log2.
    const auto frequencyBits = std::bit_cast<std::uint32_t> (frequencyHz);
    const auto detuneBits = std::bit_cast<std::uint32_t> (detune);
    const auto spreadBits = std::bit_cast<std::uint32_t> (spread);
    const auto balanceBits = std::bit_cast<std::uint32_t> (balance);
    if (! layout.valid || layout.unison != n || layout.frequencyBits != frequencyBits || layout.detuneBits != detuneBits
        || layout.spreadBits != spreadBits || layout.balanceBits != balanceBits)
    {
        // The outer voices sit +-spreadCents from the centre: 2^(f spreadCents / 1200), f = -1, 0, +1.
        const float spreadCents = 2.0f + 44.0f * detune * detune;
        const float upRatio = k > 1 ? std::exp2 (spreadCents / 1200.0f) : 1.0f; // a lone voice stays centred
        // At detune 1 the outer voices sit 46 cents from the centre: upRatio is about 1.0269, and
        // downRatio is its inverse.
        const float downRatio = 1.0f / upRatio;
        // For example, n = 5 with spread 1 gives 0.54 + 0.016 * 2 = 0.572.
        const float panWidth = spread * (0.54f + 0.016f * static_cast<float> (n - k));
        // Outer voices lose 5.5% with two or three voices, and 2% once unison exceeds three.
        const float outerTrim = k < n ? 0.02f : 0.055f;
        for (int i = 0; i < k; ++i)
        {
            const float f = layouts[k - 1][i].offset;
            const auto rate = static_cast<float> (subOscillators[static_cast<std::size_t> (layouts[k - 1][i].sub)].sampleRate);
            float voiceHz = frequencyHz * (f < 0.0f ? downRatio : (f > 0.0f ? upRatio : 1.0f));
            voiceHz = voiceHz >= 1.0f ? std::min (voiceHz, 0.45f * rate) : 1.0f; // also catches NaN
            const float pan = std::clamp (f * panWidth + 0.75f * balance, -1.0f, 1.0f);
            // The increment is the voice frequency over that SubOscillator's rate, held within
            // 0..0.45 cycle per sample.
            layout.inc[i] = std::clamp (voiceHz / rate, 0.0f, 0.45f);
            layout.trim[i] = 1.0f - std::abs (f) * outerTrim;
            layout.panLeft[i] = panLeftGain (pan);
            layout.panRight[i] = panRightGain (pan);
        }
        // The 1/sqrt(k) term gives 1, 0.707 and 0.577 for one, two and three voices. The log2 term
        // lifts this a little with n: n = 8 gives 0.577 * 1.096, about 0.633.
        const float countGain = n == 1 ? 1.0f : 1.0f / std::sqrt (static_cast<float> (k));
        layout.unisonGain = countGain * (1.0f + 0.032f * std::log2 (static_cast<float> (n)));
        layout.valid = true;
        layout.unison = n;
        layout.frequencyBits = frequencyBits;
        layout.detuneBits = detuneBits;
        layout.spreadBits = spreadBits;
        layout.balanceBits = balanceBits;
    }

    // What each rendered voice keeps for the whole run.
    struct RunVoice
    {
        SubOscillator* sub;
        float inc;
        float trim; // 1 - |f| outerTrim
        float panLeft, panRight;
    };
    // voices points into subOscillators, so phase and noise advance in place and carry over to the
    // next call.
    RunVoice voices[3];
    for (int i = 0; i < k; ++i)
        voices[i] = { &subOscillators[static_cast<std::size_t> (layouts[k - 1][i].sub)], layout.inc[i], layout.trim[i],
                      layout.panLeft[i], layout.panRight[i] };

    const float gain = layout.unisonGain * settings.level;

    // Bright waves with three or more voices get their side signal lifted (more with 4+ voices),
    // then both channels are soft-limited.
    const bool widened = n > 2 && spread > 0.05f && isWidenedWave (settings.waveIndex);
    // For example, n = 3, detune 0 and spread 1 give a = 0.047, so sideLift is 1.055 and midLift
    // 1.0056. a is capped at 0.16.
    const float a = std::clamp ((static_cast<float> (n - 1) * 0.006f + 0.035f + 0.13f * detune) * spread, 0.0f, 0.16f);
    const float sideLift = 1.0f + a * (n >= 4 ? 1.45f : 1.18f);
    const float midLift = 1.0f + 0.12f * a;

    const WaveFunction wave = waveFunction (settings.waveIndex);
    const WaveRunFunction waveRun = waveRunFunction (settings.waveIndex);
    WaveShapingSetup shaping = makeWaveShaping (settings);
    const float phaseSetting = settings.phase;

    // One voice's sample up to the clamp, given its wave sample h at read phase W.
    const auto finishVoiceSample = [&] (const RunVoice& voice, float h, float W) {
        SubOscillator& sub = *voice.sub;
        // Shaping and tone receive the unbent read phase W, not the bent wave phase.
        h = applyWaveShaping (h, shaping, W, voice.inc, sub);
        h = genericToneStage (h, bass, treble, sub.toneLow, sub.toneHigh);
        // A non-finite voice becomes 0, which keeps it from turning the whole sum non-finite.
        // Finite samples are held to ±1.25.
        return std::isfinite (h) ? std::clamp (h, -1.25f, 1.25f) : 0.0f;
    };

    // Gain, then the widening of bright waves' side signal.
    const auto writeStereo = [&] (StereoSample& o, float left, float right) {
        left *= gain;
        right *= gain;
        if (widened)
        {
            // Mid and side are lifted separately and recombined as mid + side and mid - side
            // before saturation.
            const float side = (left - right) * 0.5f * sideLift;
            const float mid = (left + right) * 0.5f * midLift;
            left = rationalTanh (mid + side);
            right = rationalTanh (mid - side);
        }
        o.left = left;
        o.right = right;
    };

    // Waves with a run form render voice by voice over the run (each voice's state is its own),
    // then the voices are summed per sample in their usual order.
    static_assert (maxRunSamples <= waveRunMaxSamples);
    // The run form needs a run function for the wave and a count from 4 to maxRunSamples. Any
    // other count uses the per-sample loop below.
    if (waveRun != nullptr && count >= 4 && count <= maxRunSamples)
    {
        const auto renderByVoice = [&] [[gnu::noinline]] () {
            // voiceOut holds each voice's finished samples until every voice is done, because the
            // sum is taken per sample.
            float voiceOut[3][maxRunSamples];
            float readPhase[maxRunSamples], wavePhase[maxRunSamples], waveOut[maxRunSamples];
            for (int i = 0; i < k; ++i)
            {
                const RunVoice& voice = voices[i];
                SubOscillator& sub = *voice.sub;
                for (int s = 0; s < count; ++s)
                {
                    // The phase setting is added on top of the stored phase at every sample.
                    const float W = advancePhase (sub.phase, phaseSetting);
                    readPhase[s] = W;
                    wavePhase[s] = bendDepth > 0.0f ? frac (W + bendDepth * readAux (AuxWave::sine, W)) : W;
                    sub.phase = advancePhase (sub.phase, voice.inc);
                }
                // waveRun fills waveOut from the bent phases in one pass. Shaping and tone then
                // run per sample.
                waveRun (wavePhase, waveOut, count, voice.inc, morph);
                for (int s = 0; s < count; ++s)
                    voiceOut[i][s] = finishVoiceSample (voice, waveOut[s], readPhase[s]);
            }
            for (int s = 0; s < count; ++s)
            {
                float left = 0.0f, right = 0.0f;
                for (int i = 0; i < k; ++i)
                {
                    // Voices are added in index order, the same order the per-sample loop uses.
                    const float w = voices[i].trim * voiceOut[i][s];
                    left += voices[i].panLeft * w;
                    right += voices[i].panRight * w;
                }
                writeStereo (out[s], left, right);
            }
        };
        renderByVoice();
        return;
    }

    for (int s = 0; s < count; ++s)
    {
        float left = 0.0f, right = 0.0f;
        for (int i = 0; i < k; ++i)
        {
            const RunVoice& voice = voices[i];
            SubOscillator& sub = *voice.sub;
            // The phase setting is added on top of the stored phase at every sample.
            const float W = advancePhase (sub.phase, phaseSetting);
            const float X = bendDepth > 0.0f ? frac (W + bendDepth * readAux (AuxWave::sine, W)) : W;
            // The wave gets its SubOscillator so the noise waves can step its random and glide
            // state.
            const float h = wave (X, voice.inc, morph, sub);
            const float y = finishVoiceSample (voice, h, W);
            sub.phase = advancePhase (sub.phase, voice.inc);
            const float w = voice.trim * y;
            left += voice.panLeft * w;
            right += voice.panRight * w;
        }
        writeStereo (out[s], left, right);
    }
}
} // namespace rsq::dsp
