#include "dsp/osc/OscillatorRandom.h"
#include "dsp/osc/PhaseLanes.h"
#include "dsp/osc/RationalTanh.h"
#include "dsp/osc/ShapingBlocks.h"
#include "dsp/osc/StackShaping.h"
#include "dsp/osc/VoiceOscillator.h"
#include "dsp/osc/WaveGenerators.h"
#include "dsp/osc/WaveShaping.h"
#include "dsp/osc/WaveTables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

// The unison stack behind SuperSaw and HyperSaw: its slot samples, the full and reduced stack
// forms, and the shaping and tone of its two output channels.

namespace rsq::dsp
{
namespace
{
constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

float frac (float x) noexcept { return wrapPhase (x); }

// log2 of the unison counts 1..8 (exactly std::log2's values): read on every render call.
const std::array<float, 9> log2OfCount = [] {
    std::array<float, 9> table {};
    for (int n = 1; n <= 8; ++n)
        table[static_cast<std::size_t> (n)] = std::log2 (static_cast<float> (n));
    return table;
}();

} // namespace

// Works out slot s's wobble ratio afresh and restarts its countdown.
void VoiceOscillator::refreshSlotWobble (std::size_t s, int quality, bool cheap, const SlotContext& context) noexcept
{
    const float M = context.morph;
    const float d = std::clamp (context.drift, 0.0f, 1.0f);
    const int interval = slotPitchUpdateInterval (quality, cheap);
    stack.wobblePhase[s] = frac (stack.wobblePhase[s] + stack.wobbleRate[s] * stack.period * static_cast<float> (interval));
    const float a = std::sin (twoPi * (0.071f * stack.wobbleSecondary[s] + 0.37f * stack.wobblePhase[s]));
    const float b = std::sin (twoPi * stack.wobblePhase[s]);
    const float z = (1.75f - 0.4f * d) * d; // drift factor, 0 at drift 0
    const float P = stack.position[s];
    // Morph pushes the outer slots further out; drift adds the static offset and two slow sines.
    const float cents = (0.35f + 0.65f * std::abs (P)) * P * (context.hyper ? 8.5f : 5.5f) * M
                        + z * stack.pitchOffsetCents[s]
                        + z * (1.8f * stack.wobbleSecondary[s] * a + 3.6f * stack.wobbleDepth[s] * b);
    stack.wobbleRatio[s] = std::exp2 (cents / 1200.0f);
    stack.wobbleCountdown[s] = interval;
}

// Refreshes slot s's wobble ratio when its countdown has run out and counts one render call off.
[[gnu::always_inline]] inline void VoiceOscillator::advanceSlotWobble (std::size_t s, int quality, bool cheap, const SlotContext& context) noexcept
{
    // The wobble's sines and exponential are refreshed only every few calls per slot.
    if (stack.wobbleCountdown[s] <= 0)
        refreshSlotWobble (s, quality, cheap, context);
    --stack.wobbleCountdown[s];
}

// Slot s's phase increment for this call.
[[gnu::always_inline]] inline float VoiceOscillator::slotIncrement (std::size_t s, const SlotContext& context) const noexcept
{
    float f = context.frequencyHz * stack.detuneRatio[s] * stack.wobbleRatio[s];
    f = f >= 1.0f ? std::min (f, stack.maxFrequency) : 1.0f; // also catches NaN
    return std::clamp (f * stack.period, 0.0f, 0.45f);
}

float VoiceOscillator::unisonSlotSample (int slot, int quality, bool cheap, const SlotContext& context) noexcept
{
    const auto s = static_cast<std::size_t> (std::clamp (slot, 0, stackSlotCount - 1));
    const float M = context.morph;
    advanceSlotWobble (s, quality, cheap, context);

    const float inc = slotIncrement (s, context);
    const float t = stack.phase[s];

    float saw = readRamp (t);
    if (! cheap)
        saw = std::clamp (saw - polyBlepResidual (t, inc), -1.16f, 1.16f);

    const float u = (0.4f + 0.75f * M) * stack.phaseOffset[s];
    float companion, back = 0.0f;
    if (context.hyper)
        companion = readRamp (frac (t + 0.009f + 0.008f * M + u)) * (cheap ? 0.72f : 1.0f);
    else
        companion = readRamp (frac (t + 0.006f + 0.45f * u)) * (cheap ? 0.36f : 0.5f);
    if (! cheap)
        back = readRamp (frac (t - 0.004f - 0.25f * u)) * (0.03f + 0.038f * M);

    stack.phase[s] = frac (t + inc);

    const float y = context.hyper ? (0.96f - 0.025f * M) * saw + (0.2f + 0.14f * M) * companion + back
                                  : (1.02f - 0.018f * M) * saw + (0.1f + 0.095f * M) * companion + 0.7f * back;
    return rationalTanh (y);
}

namespace
{
// What a slot's wave arithmetic takes from the render beyond its phase, increment and offset u.
struct SlotWaveSetup
{
    lanes::F4 companionStart, backLevel, sawWeight, companionWeight, hyperShift;
    float companionLevel, cheapCompanionLevel;
    bool hyper;
};

SlotWaveSetup makeSlotWaveSetup (float M, bool hyper) noexcept
{
    using namespace lanes;
    return { set1 (hyper ? 0.009f : 0.006f),
             set1 (0.03f + 0.038f * M),
             set1 (hyper ? 0.96f - 0.025f * M : 1.02f - 0.018f * M),
             set1 (hyper ? 0.2f + 0.14f * M : 0.1f + 0.095f * M),
             set1 (0.008f * M),
             hyper ? 1.0f : 0.5f,
             hyper ? 0.72f : 0.36f,
             hyper };
}

// Which lanes are cheap slots: every one, none, or those set in a mask.
struct SlotCheapness
{
    bool all = false;
    bool none = true;
    lanes::F4 mask = _mm_setzero_ps();
};

SlotCheapness uniformCheapness (bool cheap) noexcept
{
    return { cheap, ! cheap, _mm_castsi128_ps (_mm_set1_epi32 (cheap ? -1 : 0)) };
}

// Four lanes of the wave part of unisonSlotSample, lane by lane the same operations: phase t,
// increment inc and phase offset u = (0.4 + 0.75 M) offset per lane. A cheap lane takes the plain
// saw, no back ramp and the cheap companion level, as a cheap slot does.
lanes::F4 slotWaveLanes (const float* ramp, lanes::F4 t, lanes::F4 inc, lanes::F4 u, const SlotWaveSetup& w,
                         const SlotCheapness& cheap) noexcept
{
    using namespace lanes;
    const F4 one = set1 (1.0f);
    const F4 rawSaw = readGuardedCycle (ramp, t);
    F4 saw = rawSaw;
    F4 back = _mm_setzero_ps();
    if (! cheap.all)
    {
        // polyBlepResidual with a per-lane increment: 0 where inc <= 0.
        const F4 x1 = div (t, inc);
        const F4 rising = sub (sub (mul (set1 (2.0f), x1), mul (x1, x1)), one);
        const F4 x2 = div (sub (t, one), inc);
        const F4 falling = add (add (mul (x2, x2), mul (set1 (2.0f), x2)), one);
        F4 residual = select (_mm_cmpgt_ps (t, sub (one, inc)), falling, _mm_setzero_ps());
        residual = select (_mm_cmplt_ps (t, inc), rising, residual);
        residual = _mm_and_ps (_mm_cmpgt_ps (inc, _mm_setzero_ps()), residual);
        saw = clamp (sub (saw, residual), set1 (-1.16f), set1 (1.16f));
        back = mul (readGuardedCycleOfWrapped (ramp, wrap (sub (sub (t, set1 (0.004f)), mul (set1 (0.25f), u)))), w.backLevel);
        if (! cheap.none)
        {
            saw = select (cheap.mask, rawSaw, saw);
            back = _mm_andnot_ps (cheap.mask, back);
        }
    }
    const F4 companionLevel = select (cheap.mask, set1 (w.cheapCompanionLevel), set1 (w.companionLevel));
    // hyper: t + 0.009 + 0.008 M + u; else t + 0.006 + 0.45 u
    F4 companionPhase = add (t, w.companionStart);
    if (w.hyper)
        companionPhase = add (add (companionPhase, w.hyperShift), u);
    else
        companionPhase = add (companionPhase, mul (set1 (0.45f), u));
    const F4 companion = mul (readGuardedCycleOfWrapped (ramp, wrap (companionPhase)), companionLevel);

    const F4 mix = add (mul (w.sawWeight, saw), mul (w.companionWeight, companion));
    const F4 y = w.hyper ? add (mix, back) : add (mix, mul (set1 (0.7f), back));
    return rationalTanh (y);
}
} // namespace

void VoiceOscillator::unisonSlotRun (float* out, int n, int slot, int quality, bool cheap,
                                     const SlotContext& context) noexcept
{
    const auto s = static_cast<std::size_t> (std::clamp (slot, 0, stackSlotCount - 1));
    const float M = context.morph;

    // The phase walk and the wobble stay sample by sample; the wave arithmetic then runs four
    // samples at a time.
    float phases[maxRunSamples + 3], increments[maxRunSamples + 3];
    for (int j = 0; j < n; ++j)
    {
        advanceSlotWobble (s, quality, cheap, context);
        const float inc = slotIncrement (s, context);
        phases[j] = stack.phase[s];
        increments[j] = inc;
        stack.phase[s] = advancePhase (stack.phase[s], inc);
    }

    using namespace lanes;
    const float* ramp = guardedCycles().ramp.data();
    const F4 u = set1 ((0.4f + 0.75f * M) * stack.phaseOffset[s]);
    const SlotWaveSetup setup = makeSlotWaveSetup (M, context.hyper);
    const SlotCheapness cheapness = uniformCheapness (cheap);

    int j = 0;
    for (; j + 4 <= n; j += 4)
        _mm_storeu_ps (out + j, slotWaveLanes (ramp, _mm_loadu_ps (phases + j), _mm_loadu_ps (increments + j), u, setup, cheapness));

    if (j < n)
    {
        // The last few samples: the lanes past n repeat sample n - 1 and are dropped.
        for (int k = n; k < j + 4; ++k)
        {
            phases[k] = phases[n - 1];
            increments[k] = increments[n - 1];
        }
        alignas (16) float last[4];
        _mm_store_ps (last, slotWaveLanes (ramp, _mm_loadu_ps (phases + j), _mm_loadu_ps (increments + j), u, setup, cheapness));
        std::copy (last, last + (n - j), out + j);
    }
}

void VoiceOscillator::unisonSlotLanes (float* values, std::uint32_t active, std::uint32_t cheap, int quality,
                                       const SlotContext& context) noexcept
{
    // Each slot's wobble as in unisonSlotSample (its sines and exponential stay scalar); the rest
    // of every slot's sample runs in lanes.
    active &= (1u << stackSlotCount) - 1u;
    if (stackLaneSet == StackLaneSet::scalar)
    {
        for (std::uint32_t bits = active; bits != 0; bits &= bits - 1u)
        {
            const int s = std::countr_zero (bits);
            values[s] = unisonSlotSample (s, quality, ((cheap >> s) & 1u) != 0, context);
        }
        return;
    }
    auto* countdown = reinterpret_cast<__m128i*> (stack.wobbleCountdown.data());
    const __m128i one = _mm_set1_epi32 (1);
    const auto dueLanes = [one] (__m128i c) { return _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpgt_epi32 (one, c))); };
    const auto due = static_cast<std::uint32_t> (dueLanes (countdown[0]) | dueLanes (countdown[1]) << 4) & active;
    for (std::uint32_t bits = due; bits != 0; bits &= bits - 1u)
    {
        const auto s = static_cast<std::size_t> (std::countr_zero (bits));
        refreshSlotWobble (s, quality, ((cheap >> s) & 1u) != 0, context);
    }
    // One call off every active slot's countdown: -1 in the active lanes.
    const __m128i activeLanes = _mm_set1_epi32 (static_cast<int> (active));
    const __m128i lowBits = _mm_setr_epi32 (1, 2, 4, 8), highBits = _mm_setr_epi32 (16, 32, 64, 128);
    countdown[0] = _mm_add_epi32 (countdown[0], _mm_cmpeq_epi32 (_mm_and_si128 (activeLanes, lowBits), lowBits));
    countdown[1] = _mm_add_epi32 (countdown[1], _mm_cmpeq_epi32 (_mm_and_si128 (activeLanes, highBits), highBits));
    StackLaneStep step;
    step.phase = stack.phase.data();
    step.detuneRatio = stack.detuneRatio.data();
    step.wobbleRatio = stack.wobbleRatio.data();
    step.phaseOffset = stack.phaseOffset.data();
    step.frequencyHz = context.frequencyHz;
    step.maxFrequency = stack.maxFrequency;
    step.period = stack.period;
    step.morph = context.morph;
    step.hyper = context.hyper;
    step.active = active;
    step.cheap = cheap;
    stepStackLanes (stackLaneSet, step, values);
}

void VoiceOscillator::unisonSlotsSample (float* out, const int* slots, const bool* cheap, int count, int quality,
                                         const SlotContext& context) noexcept
{
    std::uint32_t active = 0, cheapSlots = 0;
    const int n = std::clamp (count, 0, stackSlotCount);
    for (int i = 0; i < n; ++i)
    {
        const auto s = static_cast<std::uint32_t> (std::clamp (slots[i], 0, stackSlotCount - 1));
        active |= 1u << s;
        cheapSlots |= cheap[i] ? 1u << s : 0u;
    }
    alignas (32) float values[stackLaneCount];
    unisonSlotLanes (values, active, cheapSlots, quality, context);
    for (int i = 0; i < n; ++i)
        out[i] = values[std::clamp (slots[i], 0, stackSlotCount - 1)];
}

float VoiceOscillator::fullStackGain (int c, const OscillatorSettings& settings, int activeVoices) const noexcept
{
    const bool hyper = settings.waveIndex == static_cast<int> (Wave::hyperSaw);
    const float D = std::clamp (settings.unisonDetune, 0.0f, 1.0f);
    const float spread = std::clamp (settings.stereoSpread, 0.0f, 1.0f);
    const float countFactor = c < 5 ? 1.0f : (c < 7 ? 1.03f : 1.052f);
    return stackCountGain (c) * (hyper ? 1.03f : 1.1f) * countFactor * (1.0f + (hyper ? 0.06f : 0.045f) * D)
           / std::sqrt (1.0f + 0.044f * static_cast<float> (std::max (activeVoices - 1, 0)))
           / (1.0f + 0.12f * D * spread) * settings.level;
}

namespace
{
// The settings the stack setup follows, from unisonVoices to level: ten 4-byte fields in a row,
// compared and stored as one block of bits.
constexpr std::size_t keyedRunBegin = offsetof (OscillatorSettings, unisonVoices);
constexpr std::size_t keyedRunEnd = offsetof (OscillatorSettings, filterDestination);
constexpr std::size_t keyedRunWords = (keyedRunEnd - keyedRunBegin) / sizeof (std::uint32_t);
static_assert (keyedRunEnd - keyedRunBegin == 10 * sizeof (std::uint32_t) && offsetof (OscillatorSettings, level) == keyedRunEnd - 4,
               "unisonVoices .. level must stay ten fields without gaps");
} // namespace

VoiceOscillator::StackSetup& VoiceOscillator::stackSetupFor (const OscillatorSettings& settings, int activeVoices,
                                                             int q) noexcept
{
    const auto bits = [] (float x) { return std::bit_cast<std::uint32_t> (x); };
    const auto word = [] (std::int32_t x) { return static_cast<std::uint32_t> (x); };
    const auto* keyedRun = reinterpret_cast<const unsigned char*> (&settings) + keyedRunBegin;
    StackSetup& setup = stackSetup;
    // This runs on every render call: one block compare and five words.
    const StackSetup::Key& k = setup.key;
    if (setup.valid && std::memcmp (k.data(), keyedRun, keyedRunEnd - keyedRunBegin) == 0
        && k[keyedRunWords] == bits (settings.morph) && k[keyedRunWords + 1] == word (settings.waveIndex)
        && k[keyedRunWords + 2] == word (activeVoices) && k[keyedRunWords + 3] == word (q)
        && k[keyedRunWords + 4] == word (stack.renderCount))
        return setup;
    StackSetup::Key key;
    std::memcpy (key.data(), keyedRun, keyedRunEnd - keyedRunBegin);
    key[keyedRunWords] = bits (settings.morph);
    key[keyedRunWords + 1] = word (settings.waveIndex);
    key[keyedRunWords + 2] = word (activeVoices);
    key[keyedRunWords + 3] = word (q);
    key[keyedRunWords + 4] = word (stack.renderCount);
    return newStackSetup (key, settings, activeVoices);
}

VoiceOscillator::StackSetup& VoiceOscillator::newStackSetup (const StackSetup::Key& key, const OscillatorSettings& settings,
                                                             int activeVoices) noexcept
{
    StackSetup& setup = stackSetup;
    const float D = std::clamp (settings.unisonDetune, 0.0f, 1.0f);
    const float M = std::clamp (settings.morph, 0.0f, 1.0f);
    const float spread = std::clamp (settings.stereoSpread, 0.0f, 1.0f);

    setup.valid = true;
    setup.key = key;
    setup.shaping = makeStackShaping (settings);
    // A little of the mono sum folded back keeps a wide stack from sounding hollow in mono.
    setup.mono = std::clamp (D * spread * (0.075f + 0.085f * M), 0.0f, 0.22f);
    setup.fullGainCount = 0;
    setup.morph = M;
    setup.hyper = settings.waveIndex == static_cast<int> (Wave::hyperSaw);
    setup.unison = std::clamp (settings.unisonVoices, 1, 8);
    setup.activeVoices = activeVoices;

    setup.reducedReady = false;
    setup.loneReady = false;
    return setup;
}

namespace
{
// Slots of a full stack by rendered count 1..7 (bit s for slot s), as unisonSlotIndex lists them:
// in ascending order, so summing in slot order keeps the render's order.
const std::array<std::uint32_t, stackSlotCount + 1> fullStackSlots = [] {
    std::array<std::uint32_t, stackSlotCount + 1> masks {};
    for (int c = 1; c <= stackSlotCount; ++c)
        for (int i = 0; i < c; ++i)
            masks[static_cast<std::size_t> (c)] |= 1u << unisonSlotIndex (c, i);
    return masks;
}();

constexpr std::uint32_t slotBit (int slot) noexcept { return 1u << slot; }

// The reduced stack's levels (the centre with cheap side slots at the reduced quality w), worked
// out where the setup is used for it.
const VoiceOscillator::StackSetup& reducedStackSetup (VoiceOscillator::StackSetup& setup, const OscillatorSettings& settings,
                                                      int V, int q, int renderCount) noexcept
{
    if (setup.reducedReady)
        return setup;
    const int n = std::clamp (settings.unisonVoices, 1, 8);
    const float D = std::clamp (settings.unisonDetune, 0.0f, 1.0f);
    const float M = std::clamp (settings.morph, 0.0f, 1.0f);
    const float spread = std::clamp (settings.stereoSpread, 0.0f, 1.0f);
    const bool hyper = settings.waveIndex == static_cast<int> (Wave::hyperSaw);
    const float log2n = log2OfCount[static_cast<std::size_t> (n)];
    const int w = (q == 2) ? 1 : q;
    setup.sideAmount = std::clamp (0.18f + 0.08f * log2n + 0.18f * D + 0.1f * M, 0.1f, w == 1 ? 0.58f : 0.46f);
    setup.reducedGain = (1.0f + log2n / 3.0f * (w == 1 ? 0.15f : 0.1f)) * (hyper ? 1.02f : 1.08f) * settings.level
                        / std::sqrt (1.0f + (w == 1 ? 0.038f : 0.032f) * static_cast<float> (std::max (V - 1, 0)))
                        * (w == 1 ? 0.78f : 0.73f);
    setup.sideWidth = std::clamp ((0.76f + 0.34f * D) * spread, 0.0f, 1.25f);
    setup.centreTrim = 1.0f - 0.22f * setup.sideAmount;
    setup.outerPair = w == 1 && n >= 6 && V <= 4 && renderCount >= 5;
    setup.reducedReady = true;
    return setup;
}

// A single centre saw, panned by spread and balance.
const VoiceOscillator::StackSetup& loneCentreSetup (VoiceOscillator::StackSetup& setup, const OscillatorSettings& settings) noexcept
{
    if (setup.loneReady)
        return setup;
    const int n = std::clamp (settings.unisonVoices, 1, 8);
    const float D = std::clamp (settings.unisonDetune, 0.0f, 1.0f);
    const float spread = std::clamp (settings.stereoSpread, 0.0f, 1.0f);
    const bool hyper = settings.waveIndex == static_cast<int> (Wave::hyperSaw);
    const float log2n = log2OfCount[static_cast<std::size_t> (n)];
    const float balance = std::clamp (settings.balance, -1.0f, 1.0f);
    const float p = std::clamp (0.34f * D * spread + 0.62f * balance, -0.72f, 0.72f);
    setup.loneLevel = (hyper ? 1.0f : 1.05f) * settings.level * (1.0f + 0.08f * log2n / 3.0f) * 0.72f;
    setup.loneLeft = std::sqrt ((1.0f - p) * 0.5f);
    setup.loneRight = std::sqrt ((1.0f + p) * 0.5f);
    setup.loneReady = true;
    return setup;
}
} // namespace

namespace
{
// Gain of the full stack rendering c slots, kept in the setup while c holds (a chord-onset hold
// changes it).
float fullGainOf (const VoiceOscillator& osc, VoiceOscillator::StackSetup& setup, int c,
                  const OscillatorSettings& settings) noexcept
{
    if (c != setup.fullGainCount)
    {
        setup.fullGain = osc.fullStackGain (c, settings, setup.activeVoices);
        setup.fullGainCount = c;
    }
    return setup.fullGain;
}
} // namespace

void VoiceOscillator::renderStack (StereoSample* out, int count, const OscillatorSettings& settings,
                                   float frequencyHz, int activeVoices, int quality) noexcept
{
    if (count > 1 && count <= maxRunSamples && (stack.reducedCountdown == 0 || stack.reducedCountdown >= count))
    {
        renderStackRun (out, count, settings, frequencyHz, activeVoices, quality);
        return;
    }
    for (int sample = 0; sample < count; ++sample)
        renderStackSample (out[sample], settings, frequencyHz, activeVoices, quality);
}

// While the rendered slot count holds over the whole run, each slot renders the run in one go (its
// state is its own), and the slots are then summed per sample in their usual order.
void VoiceOscillator::renderStackRun (StereoSample* out, int count, const OscillatorSettings& settings,
                                      float frequencyHz, int activeVoices, int quality) noexcept
{
    const int q = std::clamp (quality, 0, 2);
    StackSetup& setup = stackSetupFor (settings, activeVoices, q);
    const int n = setup.unison;
    const int V = activeVoices;
    const SlotContext context { frequencyHz, setup.hyper, setup.morph, settings.drift };
    const StackShaping& shaping = setup.shaping;
    const float mono = setup.mono;
    const int w = (q == 2) ? 1 : q; // serves as the slots' quality too in the reduced stack
    const auto shapeInto = [&] (StereoSample& o, float left, float right) {
        shapeStackPair (shaping, o, left, right, stack.toneLow, stack.toneHigh, stack.driveMemory);
    };

    int c = stack.renderCount;
    if (stack.reducedCountdown > 0)
    {
        c = stack.reducedCount;
        stack.reducedCountdown -= count;
    }
    c = std::clamp (c, 1, stackSlotCount);
    float slotOut[stackSlotCount][maxRunSamples];

    if (! (n >= 4 && (q <= 1 || c <= 3)))
    {
        std::size_t slots[stackSlotCount];
        for (int i = 0; i < c; ++i)
        {
            const int slot = unisonSlotIndex (c, i);
            slots[i] = static_cast<std::size_t> (slot);
            unisonSlotRun (slotOut[slot], count, slot, q, q <= 1 && slot != stackCentreSlot, context);
        }
        const float G = fullGainOf (*this, setup, c, settings);
        for (int sample = 0; sample < count; ++sample)
        {
            float left = 0.0f, right = 0.0f;
            for (int i = 0; i < c; ++i)
            {
                const std::size_t si = slots[i];
                const float v = slotOut[si][sample] * stack.gain[si];
                left += v * stack.panLeft[si];
                right += v * stack.panRight[si];
            }
            const float m = (left + right) * 0.5f * mono;
            shapeInto (out[sample], (left * (1.0f - mono) + m) * G, (right * (1.0f - mono) + m) * G);
        }
        return;
    }

    const float* centre = slotOut[stackCentreSlot];
    unisonSlotRun (slotOut[stackCentreSlot], count, stackCentreSlot, w, false, context);
    if (c >= 2 && (w == 1 || V <= 2))
    {
        const StackSetup& r = reducedStackSetup (setup, settings, V, q, stack.renderCount);
        const float a = r.sideAmount;
        const float e = r.sideWidth;
        const float centreTrim = r.centreTrim;
        const bool outerPair = r.outerPair;
        unisonSlotRun (slotOut[1], count, 1, w, true, context);
        unisonSlotRun (slotOut[5], count, 5, w, true, context);
        if (outerPair)
        {
            unisonSlotRun (slotOut[0], count, 0, w, true, context);
            unisonSlotRun (slotOut[6], count, 6, w, true, context);
        }
        for (int sample = 0; sample < count; ++sample)
        {
            float left = centre[sample] * stack.panLeft[stackCentreSlot] * centreTrim + a * e * slotOut[1][sample];
            float right = centre[sample] * stack.panRight[stackCentreSlot] * centreTrim + a * e * slotOut[5][sample];
            if (outerPair)
            {
                left += 0.34f * a * slotOut[0][sample];
                right += 0.34f * a * slotOut[6][sample];
            }
            shapeInto (out[sample], left * r.reducedGain, right * r.reducedGain);
        }
        return;
    }

    const StackSetup& lone = loneCentreSetup (setup, settings);
    for (int sample = 0; sample < count; ++sample)
    {
        const float G = lone.loneLevel * centre[sample];
        shapeInto (out[sample], lone.loneLeft * G, lone.loneRight * G);
    }
}

// One sample, as a modulated voice renders: the settings' derived values come from the setup.
// Flattened: the calls it makes on every sample cost more than their work.
[[gnu::flatten]] void VoiceOscillator::renderStackSample (StereoSample& o, const OscillatorSettings& settings, float frequencyHz,
                                         int activeVoices, int quality) noexcept
{
    const int q = std::clamp (quality, 0, 2);
    StackSetup& setup = stackSetupFor (settings, activeVoices, q);
    const int n = setup.unison;
    const int V = activeVoices;
    const SlotContext context { frequencyHz, setup.hyper, setup.morph, settings.drift };
    const int w = (q == 2) ? 1 : q; // serves as the slots' quality too in the reduced stack

    int c = stack.renderCount;
    if (stack.reducedCountdown > 0)
    {
        c = stack.reducedCount;
        --stack.reducedCountdown;
    }
    c = std::clamp (c, 1, stackSlotCount);

    // Eco and Normal with four or more unison voices, and Rich while its count is held low, render
    // a reduced stack: the centre with at most four cheap side slots.
    alignas (32) float values[stackLaneCount];
    const bool reduced = n >= 4 && (q <= 1 || c <= 3);
    if (! reduced)
    {
        // The slots step in lanes; the sum keeps the slot order.
        const std::uint32_t active = fullStackSlots[static_cast<std::size_t> (c)];
        unisonSlotLanes (values, active, q <= 1 ? active & ~slotBit (stackCentreSlot) : 0u, q, context);
        float left = 0.0f, right = 0.0f;
        for (std::uint32_t bits = active; bits != 0; bits &= bits - 1u)
        {
            const auto si = static_cast<std::size_t> (std::countr_zero (bits));
            const float v = values[si] * stack.gain[si];
            left += v * stack.panLeft[si];
            right += v * stack.panRight[si];
        }
        const float G = fullGainOf (*this, setup, c, settings);
        const float mono = setup.mono;
        const float m = (left + right) * 0.5f * mono;
        shapeStackPair (setup.shaping, o, (left * (1.0f - mono) + m) * G, (right * (1.0f - mono) + m) * G, stack.toneLow,
                        stack.toneHigh, stack.driveMemory);
        return;
    }

    if (c >= 2 && (w == 1 || V <= 2))
    {
        const StackSetup& r = reducedStackSetup (setup, settings, V, q, stack.renderCount);
        const float a = r.sideAmount;
        const float e = r.sideWidth;
        const float centreTrim = r.centreTrim;
        // The centre and its cheap side slots 1 and 5, with 0 and 6 as the outer pair.
        const std::uint32_t sides = slotBit (1) | slotBit (5) | (r.outerPair ? slotBit (0) | slotBit (6) : 0u);
        unisonSlotLanes (values, sides | slotBit (stackCentreSlot), sides, w, context);
        const float centre = values[stackCentreSlot];
        float left = centre * stack.panLeft[stackCentreSlot] * centreTrim + a * e * values[1];
        float right = centre * stack.panRight[stackCentreSlot] * centreTrim + a * e * values[5];
        if (r.outerPair)
        {
            left += 0.34f * a * values[0];
            right += 0.34f * a * values[6];
        }
        shapeStackPair (setup.shaping, o, left * r.reducedGain, right * r.reducedGain, stack.toneLow, stack.toneHigh,
                        stack.driveMemory);
        return;
    }

    const StackSetup& lone = loneCentreSetup (setup, settings);
    const float G = lone.loneLevel * unisonSlotSample (stackCentreSlot, w, false, context);
    shapeStackPair (setup.shaping, o, lone.loneLeft * G, lone.loneRight * G, stack.toneLow, stack.toneHigh,
                    stack.driveMemory);
}

float VoiceOscillator::applyShaping (float x, const OscillatorSettings& settings, float& toneLow, float& toneHigh,
                                     float& driveMemory) noexcept
{
    return shapeStackChannel (makeStackShaping (settings), x, toneLow, toneHigh, driveMemory);
}
} // namespace rsq::dsp
