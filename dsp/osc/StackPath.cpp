#include "dsp/osc/OscillatorRandom.h"
#include "dsp/osc/PhaseLanes.h"
#include "dsp/osc/RationalTanh.h"
#include "dsp/osc/ShapingBlocks.h"
#include "dsp/osc/VoiceOscillator.h"
#include "dsp/osc/WaveGenerators.h"
#include "dsp/osc/WaveShaping.h"
#include "dsp/osc/WaveTables.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// What the stack shaping of one sample derives from the settings alone; worked out once and
// used for both channels.
struct StackShaping
{
    enum class Form
    {
        none,
        drive, // Soft Drive, Asymmetric Clip and the light drive of the unlisted types
        hardClip,
        mirrorFold,
    };
    Form form = Form::none;
    float A1 = 0.0f;
    SoftDriveSetup drive;
    float threshold = 0.0f; // clip level (Hard Clip) or reflection point (Mirror Fold)
    float bass = 0.0f, treble = 0.0f;
    float trebleDamping = 1.0f; // 1 - clamp(0.075 M + 0.105 D + 0.045 S, 0, 0.24)
};

StackShaping makeStackShaping (const OscillatorSettings& settings) noexcept
{
    StackShaping shaping;
    const float A1 = std::clamp (settings.shapeAmount1, 0.0f, 1.0f);
    const float A2 = std::clamp (settings.shapeAmount2, 0.0f, 1.0f);
    shaping.A1 = A1;

    const auto type = static_cast<ShapeType> (settings.shapeType);
    if (type == ShapeType::softDrive)
    {
        shaping.form = StackShaping::Form::drive;
        shaping.drive = makeSoftDrive (A1, 0.24f);
    }
    else if (type == ShapeType::hardClip)
    {
        shaping.form = StackShaping::Form::hardClip;
        shaping.threshold = 0.86f - 0.24f * A1;
    }
    else if (type == ShapeType::mirrorFold)
    {
        shaping.form = StackShaping::Form::mirrorFold;
        shaping.threshold = 0.78f - 0.28f * A1;
    }
    else if (type == ShapeType::asymmetricClip)
    {
        shaping.form = StackShaping::Form::drive;
        shaping.drive = makeSoftDrive (A1, 2.0f * A2 - 1.0f);
    }
    else if (A1 > 0.001f)
    {
        // The stack has no counterpart of the other modes: they act as a light drive.
        shaping.form = StackShaping::Form::drive;
        shaping.drive = makeSoftDrive (0.55f * A1, 0.12f);
    }

    const float M = std::clamp (settings.morph, 0.0f, 1.0f);
    const float D = std::clamp (settings.unisonDetune, 0.0f, 1.0f);
    const float S = std::clamp (settings.stereoSpread, 0.0f, 1.0f);
    shaping.bass = std::clamp (settings.toneBass, -1.0f, 1.0f);
    shaping.treble = std::clamp (settings.toneTreble, -1.0f, 1.0f);
    shaping.trebleDamping = 1.0f - std::clamp (0.075f * M + 0.105f * D + 0.045f * S, 0.0f, 0.24f);
    return shaping;
}

float shapeStackChannel (const StackShaping& shaping, float x, float& toneLow, float& toneHigh, float& driveMemory) noexcept
{
    const float A1 = shaping.A1;
    switch (shaping.form)
    {
        case StackShaping::Form::drive:
            x = softDriveStep (shaping.drive, x, driveMemory);
            break;
        case StackShaping::Form::hardClip:
            x = rationalTanh (std::clamp ((1.0f + 1.7f * A1) * x, -shaping.threshold, shaping.threshold));
            break;
        case StackShaping::Form::mirrorFold:
        {
            // One reflection at +-t.
            const float t = shaping.threshold;
            const float f = x > t ? 2.0f * t - x : (x < -t ? -2.0f * t - x : x);
            x = rationalTanh (rationalTanh ((1.0f + 0.42f * A1) * f) * (0.42f + 0.4f * A1) + (1.0f - 0.35f * A1) * x);
            break;
        }
        case StackShaping::Form::none:
            break;
    }

    // Bass from a slow one-pole; treble cuts or lifts what a fast one-pole misses.
    toneLow = toneLow + 0.0058f * (x - toneLow);
    const float c = x + 1.12f * shaping.bass * toneLow;
    toneHigh = toneHigh + 0.08f * (c - toneHigh);
    const float treble = shaping.treble;
    const float g = treble < 0.0f ? toneHigh + (1.0f + 0.82f * treble) * (c - toneHigh)
                                  : c + (0.82f * treble + 0.1f) * (c - toneHigh) * shaping.trebleDamping;
    return rationalTanh (g);
}
} // namespace

// Refreshes slot s's wobble ratio when its countdown has run out and counts one render call off.
[[gnu::always_inline]] inline void VoiceOscillator::advanceSlotWobble (std::size_t s, int quality, bool cheap, const SlotContext& context) noexcept
{
    const float M = context.morph;
    const float d = std::clamp (context.drift, 0.0f, 1.0f);

    // The wobble's sines and exponential are refreshed only every few calls per slot.
    if (stack.wobbleCountdown[s] <= 0)
    {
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

void VoiceOscillator::unisonSlotsSample (float* out, const int* slots, const bool* cheap, int count, int quality,
                                         const SlotContext& context) noexcept
{
    // Each slot's wobble and phase walk as in unisonSlotSample; the wave arithmetic then runs
    // four slots at a time, each lane with its own slot's phase offset.
    alignas (16) float phases[stackSlotCount + 1], increments[stackSlotCount + 1], offsets[stackSlotCount + 1];
    alignas (16) std::int32_t cheapLanes[stackSlotCount + 1];
    const float M = context.morph;
    const int n = std::clamp (count, 0, stackSlotCount);
    for (int i = 0; i < n; ++i)
    {
        const auto s = static_cast<std::size_t> (std::clamp (slots[i], 0, stackSlotCount - 1));
        cheapLanes[i] = cheap[i] ? -1 : 0;
        advanceSlotWobble (s, quality, cheap[i], context);
        const float inc = slotIncrement (s, context);
        phases[i] = stack.phase[s];
        increments[i] = inc;
        offsets[i] = (0.4f + 0.75f * M) * stack.phaseOffset[s];
        stack.phase[s] = frac (phases[i] + inc);
    }
    // Lanes past the last slot repeat it and are dropped.
    for (int i = n; i < stackSlotCount + 1; ++i)
    {
        phases[i] = n > 0 ? phases[n - 1] : 0.0f;
        increments[i] = n > 0 ? increments[n - 1] : 0.0f;
        offsets[i] = n > 0 ? offsets[n - 1] : 0.0f;
        cheapLanes[i] = n > 0 ? cheapLanes[n - 1] : 0;
    }

    using namespace lanes;
    const float* ramp = guardedCycles().ramp.data();
    const SlotWaveSetup setup = makeSlotWaveSetup (M, context.hyper);
    alignas (16) float values[stackSlotCount + 1];
    for (int i = 0; i < n; i += 4)
    {
        SlotCheapness cheapness;
        cheapness.mask = _mm_load_ps (reinterpret_cast<const float*> (cheapLanes + i));
        const int bits = _mm_movemask_ps (cheapness.mask);
        cheapness.all = bits == 0xf;
        cheapness.none = bits == 0;
        _mm_store_ps (values + i, slotWaveLanes (ramp, _mm_load_ps (phases + i), _mm_load_ps (increments + i),
                                                 _mm_load_ps (offsets + i), setup, cheapness));
    }
    std::copy (values, values + n, out);
}

void VoiceOscillator::renderStack (StereoSample* out, int count, const OscillatorSettings& settings,
                                   float frequencyHz, int activeVoices, int quality) noexcept
{
    const int q = std::clamp (quality, 0, 2);
    const int n = std::clamp (settings.unisonVoices, 1, 8);
    const float D = std::clamp (settings.unisonDetune, 0.0f, 1.0f);
    const float M = std::clamp (settings.morph, 0.0f, 1.0f);
    const float spread = std::clamp (settings.stereoSpread, 0.0f, 1.0f);
    const int V = activeVoices;
    const bool hyper = settings.waveIndex == static_cast<int> (Wave::hyperSaw);
    const float level = settings.level;
    const SlotContext context { frequencyHz, hyper, M, settings.drift };
    const StackShaping shaping = makeStackShaping (settings);

    // Gains of the full stack (by rendered count, which a chord-onset hold may change mid-run).
    int fullGainCount = 0;
    float fullGain = 0.0f;
    // A little of the mono sum folded back keeps a wide stack from sounding hollow in mono.
    const float mono = std::clamp (D * spread * (0.075f + 0.085f * M), 0.0f, 0.22f);

    // The reduced stack's and the lone centre saw's levels, worked out only where they are used.
    const int w = (q == 2) ? 1 : q; // serves as the slots' quality too in the reduced stack
    struct ReducedSetup
    {
        float sideAmount, sideWidth, centreTrim, gain;
        bool outerPair;
    };
    const auto reducedSetup = [&]() -> ReducedSetup {
        const float log2n = log2OfCount[static_cast<std::size_t> (n)];
        const float a = std::clamp (0.18f + 0.08f * log2n + 0.18f * D + 0.1f * M, 0.1f, w == 1 ? 0.58f : 0.46f);
        const float G = (1.0f + log2n / 3.0f * (w == 1 ? 0.15f : 0.1f)) * (hyper ? 1.02f : 1.08f) * level
                        / std::sqrt (1.0f + (w == 1 ? 0.038f : 0.032f) * static_cast<float> (std::max (V - 1, 0)))
                        * (w == 1 ? 0.78f : 0.73f);
        return { a, std::clamp ((0.76f + 0.34f * D) * spread, 0.0f, 1.25f), 1.0f - 0.22f * a, G,
                 w == 1 && n >= 6 && V <= 4 && stack.renderCount >= 5 };
    };
    struct LoneSetup
    {
        float level, left, right;
    };
    const auto loneSetup = [&]() -> LoneSetup {
        const float log2n = log2OfCount[static_cast<std::size_t> (n)];
        const float balance = std::clamp (settings.balance, -1.0f, 1.0f);
        const float p = std::clamp (0.34f * D * spread + 0.62f * balance, -0.72f, 0.72f);
        return { (hyper ? 1.0f : 1.05f) * level * (1.0f + 0.08f * log2n / 3.0f) * 0.72f, std::sqrt ((1.0f - p) * 0.5f),
                 std::sqrt ((1.0f + p) * 0.5f) };
    };

    // While the rendered slot count holds over the whole run, each slot renders the run in one go
    // (its state is its own), and the slots are then summed per sample in their usual order.
    if (count > 1 && count <= maxRunSamples && (stack.reducedCountdown == 0 || stack.reducedCountdown >= count))
    {
        int c = stack.renderCount;
        if (stack.reducedCountdown > 0)
        {
            c = stack.reducedCount;
            stack.reducedCountdown -= count;
        }
        c = std::clamp (c, 1, stackSlotCount);
        float slotOut[stackSlotCount][maxRunSamples];
        const auto shapeInto = [&] (StereoSample& o, float left, float right) {
            o.left = shapeStackChannel (shaping, left, stack.toneLow[0], stack.toneHigh[0], stack.driveMemory[0]);
            o.right = shapeStackChannel (shaping, right, stack.toneLow[1], stack.toneHigh[1], stack.driveMemory[1]);
        };

        if (! (n >= 4 && (q <= 1 || c <= 3)))
        {
            std::size_t slots[stackSlotCount];
            for (int i = 0; i < c; ++i)
            {
                const int slot = unisonSlotIndex (c, i);
                slots[i] = static_cast<std::size_t> (slot);
                unisonSlotRun (slotOut[slot], count, slot, q, q <= 1 && slot != stackCentreSlot, context);
            }
            const float countFactor = c < 5 ? 1.0f : (c < 7 ? 1.03f : 1.052f);
            const float G = stackCountGain (c) * (hyper ? 1.03f : 1.1f) * countFactor * (1.0f + (hyper ? 0.06f : 0.045f) * D)
                            / std::sqrt (1.0f + 0.044f * static_cast<float> (std::max (V - 1, 0)))
                            / (1.0f + 0.12f * D * spread) * level;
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
            const ReducedSetup r = reducedSetup();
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
                shapeInto (out[sample], left * r.gain, right * r.gain);
            }
            return;
        }

        const LoneSetup lone = loneSetup();
        for (int sample = 0; sample < count; ++sample)
        {
            const float G = lone.level * centre[sample];
            shapeInto (out[sample], lone.left * G, lone.right * G);
        }
        return;
    }

    for (int sample = 0; sample < count; ++sample)
    {
        StereoSample& o = out[sample];
        const auto shapeChannels = [&] (float left, float right) {
            o.left = shapeStackChannel (shaping, left, stack.toneLow[0], stack.toneHigh[0], stack.driveMemory[0]);
            o.right = shapeStackChannel (shaping, right, stack.toneLow[1], stack.toneHigh[1], stack.driveMemory[1]);
        };

        int c = stack.renderCount;
        if (stack.reducedCountdown > 0)
        {
            c = stack.reducedCount;
            --stack.reducedCountdown;
        }
        c = std::clamp (c, 1, stackSlotCount);

        // Eco and Normal with four or more unison voices, and Rich while its count is held low,
        // render a reduced stack: the centre with at most four cheap side slots.
        const bool reduced = n >= 4 && (q <= 1 || c <= 3);
        if (! reduced)
        {
            // The slots' waves run in lanes; the sum keeps the slot order.
            int slots[stackSlotCount];
            bool cheap[stackSlotCount];
            float values[stackSlotCount];
            for (int i = 0; i < c; ++i)
            {
                slots[i] = unisonSlotIndex (c, i);
                cheap[i] = q <= 1 && slots[i] != stackCentreSlot;
            }
            unisonSlotsSample (values, slots, cheap, c, q, context);
            float left = 0.0f, right = 0.0f;
            for (int i = 0; i < c; ++i)
            {
                const auto si = static_cast<std::size_t> (slots[i]);
                const float v = values[i] * stack.gain[si];
                left += v * stack.panLeft[si];
                right += v * stack.panRight[si];
            }
            if (c != fullGainCount)
            {
                const float countFactor = c < 5 ? 1.0f : (c < 7 ? 1.03f : 1.052f);
                fullGain = stackCountGain (c) * (hyper ? 1.03f : 1.1f) * countFactor * (1.0f + (hyper ? 0.06f : 0.045f) * D)
                           / std::sqrt (1.0f + 0.044f * static_cast<float> (std::max (V - 1, 0)))
                           / (1.0f + 0.12f * D * spread) * level;
                fullGainCount = c;
            }
            const float G = fullGain;
            const float m = (left + right) * 0.5f * mono;
            shapeChannels ((left * (1.0f - mono) + m) * G, (right * (1.0f - mono) + m) * G);
            continue;
        }

        if (c >= 2 && (w == 1 || V <= 2))
        {
            const ReducedSetup r = reducedSetup();
            const float a = r.sideAmount;
            const float e = r.sideWidth;
            const float centreTrim = r.centreTrim;
            // The centre and its cheap side slots in lanes: centre, 1, 5, then 0 and 6 as a pair.
            constexpr int slots[5] = { stackCentreSlot, 1, 5, 0, 6 };
            constexpr bool cheap[5] = { false, true, true, true, true };
            float v[5];
            unisonSlotsSample (v, slots, cheap, r.outerPair ? 5 : 3, w, context);
            float left = v[0] * stack.panLeft[stackCentreSlot] * centreTrim + a * e * v[1];
            float right = v[0] * stack.panRight[stackCentreSlot] * centreTrim + a * e * v[2];
            if (r.outerPair)
            {
                left += 0.34f * a * v[3];
                right += 0.34f * a * v[4];
            }
            shapeChannels (left * r.gain, right * r.gain);
            continue;
        }

        const float centre = unisonSlotSample (stackCentreSlot, w, false, context);

        // A single centre saw, panned by spread and balance.
        const LoneSetup lone = loneSetup();
        const float G = lone.level * centre;
        shapeChannels (lone.left * G, lone.right * G);
    }
}

float VoiceOscillator::applyShaping (float x, const OscillatorSettings& settings, float& toneLow, float& toneHigh,
                                     float& driveMemory) noexcept
{
    return shapeStackChannel (makeStackShaping (settings), x, toneLow, toneHigh, driveMemory);
}
} // namespace rsq::dsp
