#pragma once

#include "dsp/osc/StackLanes.h"

#include <immintrin.h>

// The stack's slot lanes, written once for any vector width. Each line performs, lane by lane, the
// float operations of the scalar slot sample in the same order (no fused multiply-add is enabled
// for either width), so every lane gives the scalar bits. Included by one file per instruction
// set; everything here has internal linkage so no copy is shared between them.
namespace rsq::dsp
{
namespace
{
template <int width>
struct StackLaneTypes;

template <>
struct StackLaneTypes<4>
{
    typedef float V __attribute__ ((vector_size (16)));
    typedef int M __attribute__ ((vector_size (16)));
    static constexpr M laneBit { 1, 2, 4, 8 };
};

template <>
struct StackLaneTypes<8>
{
    typedef float V __attribute__ ((vector_size (32)));
    typedef int M __attribute__ ((vector_size (32)));
    static constexpr M laneBit { 1, 2, 4, 8, 16, 32, 64, 128 };
};

template <int width>
struct StackLaneKernel
{
    using V = typename StackLaneTypes<width>::V;
    using M = typename StackLaneTypes<width>::M;
    static constexpr int laneBits = (1 << width) - 1;

    static V load (const float* p) noexcept
    {
        V v;
        __builtin_memcpy (&v, p, sizeof v);
        return v;
    }
    static void store (float* p, V v) noexcept { __builtin_memcpy (p, &v, sizeof v); }

    // x - (+0) is x for every x, -0 included.
    static V splat (float x) noexcept { return x - V {}; }
    static V pick (M mask, V ifTrue, V ifFalse) noexcept { return mask ? ifTrue : ifFalse; }
    static V bitsAsFloats (M m) noexcept
    {
        V v;
        __builtin_memcpy (&v, &m, sizeof v);
        return v;
    }
    static M floatsAsBits (V v) noexcept
    {
        M m;
        __builtin_memcpy (&m, &v, sizeof m);
        return m;
    }
    static int maskBits (M m) noexcept
    {
        if constexpr (width == 4)
            return _mm_movemask_ps (_mm_castsi128_ps (reinterpret_cast<__m128i> (m)));
        else
            return _mm256_movemask_ps (_mm256_castsi256_ps (reinterpret_cast<__m256i> (m)));
    }
    // All ones in lane i where bit i of `bits` is set.
    static M lanesOf (int bits) noexcept { return ((M {} + bits) & StackLaneTypes<width>::laneBit) != 0; }
    // Truncation toward zero, as a float-to-int cast.
    static M truncate (V x) noexcept
    {
        if constexpr (width == 4)
            return reinterpret_cast<M> (_mm_cvttps_epi32 (reinterpret_cast<__m128> (x)));
        else
            return reinterpret_cast<M> (_mm256_cvttps_epi32 (reinterpret_cast<__m256> (x)));
    }
    static V toFloat (M i) noexcept { return __builtin_convertvector (i, V); }

    // std::clamp (v, lo, hi): v < lo ? lo : (hi < v ? hi : v); a NaN lane stays NaN.
    static V clamp (V v, float lo, float hi) noexcept
    {
        const V low = pick (v < lo, splat (lo), v);
        return pick (hi < low, splat (hi), low);
    }

    // std::floor, -0, values beyond 2^23, infinities and NaN included.
    static V floor (V x) noexcept
    {
        const M bits = floatsAsBits (x);
        const M small = bitsAsFloats (bits & 0x7fffffff) < 8388608.0f; // false for NaN
        V t = toFloat (truncate (x));
        t = t - pick (t > x, splat (1.0f), V {});
        t = bitsAsFloats (floatsAsBits (t) | (bits & static_cast<int> (0x80000000u)));
        return pick (small, t, x);
    }

    static V wrap (V x) noexcept { return x - floor (x); }

    // The ramp's interpolation at x = unit phase * 2048, as readRamp reads it, without a table.
    // Entry i of the ramp is i / 1024 - 1, exact in float, and entry 2047 is followed by entry 0
    // (-1): the pair's first entry is i * 2^-10 - 1 and its difference is exactly 2^-10, or
    // -2047 / 1024 after entry 2047. These are the table's bits, and the interpolation then runs
    // the table reader's operations on them.
    static V rampAt (V x) noexcept
    {
        const M whole = truncate (x);
        const V f = x - toFloat (whole);
        const M i = whole & 2047;
        const V first = toFloat (i) * (1.0f / 1024.0f) - 1.0f;
        const V difference = pick (i == 2047, splat (-2047.0f / 1024.0f), splat (1.0f / 1024.0f));
        return first + difference * f;
    }

    // readRamp of each lane's phase.
    static V readRamp (V phase) noexcept { return rampAt (wrap (phase) * 2048.0f); }

    // readRamp of a phase that is already a wrap result (0..1 or NaN): its own wrap can only turn 1
    // into 0.
    static V readRampOfWrapped (V wrapped) noexcept
    {
        const V unit = pick (wrapped >= 1.0f, wrapped - 1.0f, wrapped);
        return rampAt (unit * 2048.0f);
    }

    // x (27 + x^2) / (27 + 9 x^2), x limited to -2.4..2.4.
    static V rationalTanh (V x) noexcept
    {
        x = clamp (x, -2.4f, 2.4f);
        const V x2 = x * x;
        return x * (27.0f + x2) / (27.0f + 9.0f * x2);
    }

    // The slot's increment: f = frequency detune wobble, at least 1 Hz (NaN included) and at most
    // the ceiling, times the period, within 0..0.45.
    static V increment (const StackLaneStep& step, int first) noexcept
    {
        V f = splat (step.frequencyHz) * load (step.detuneRatio + first) * load (step.wobbleRatio + first);
        const V ceiling = splat (step.maxFrequency);
        f = pick (f >= 1.0f, pick (ceiling < f, ceiling, f), splat (1.0f));
        return clamp (f * step.period, 0.0f, 0.45f);
    }

    // The slot's wave at phase t: the saw (PolyBLEP-corrected unless cheap), its companion ramp
    // and (unless cheap) the back ramp, mixed and ended in rationalTanh.
    static V wave (const StackLaneStep& step, V t, V inc, V u, M cheap, int cheapBits) noexcept
    {
        const float morph = step.morph;
        // A slot's phase is a wrap result (0..1), which the ramp reader's own wrap can only turn
        // from 1 into 0; a phase from anywhere else takes the full reader.
        const V rawSaw = maskBits ((t >= 0.0f) & (t <= 1.0f)) == (1 << width) - 1 ? readRampOfWrapped (t) : readRamp (t);
        V saw = rawSaw;
        V back = V {};
        if (cheapBits != laneBits)
        {
            // polyBlepResidual with a per-lane increment: 0 away from the step and where inc <= 0.
            const V one = splat (1.0f);
            const M falls = t > one - inc;
            const M rises = t < inc;
            V residual = V {};
            if (maskBits (falls | rises) != 0)
            {
                const V x1 = t / inc;
                const V rising = 2.0f * x1 - x1 * x1 - 1.0f;
                const V x2 = (t - 1.0f) / inc;
                const V falling = x2 * x2 + 2.0f * x2 + 1.0f;
                residual = pick (falls, falling, V {});
                residual = pick (rises, rising, residual);
                residual = pick (inc > 0.0f, residual, V {});
            }
            saw = clamp (saw - residual, -1.16f, 1.16f);
            back = readRampOfWrapped (wrap (t - 0.004f - 0.25f * u)) * (0.03f + 0.038f * morph);
            if (cheapBits != 0)
            {
                saw = pick (cheap, rawSaw, saw);
                back = pick (cheap, V {}, back);
            }
        }

        const bool hyper = step.hyper;
        const V companionLevel = pick (cheap, splat (hyper ? 0.72f : 0.36f), splat (hyper ? 1.0f : 0.5f));
        V companionPhase = t + (hyper ? 0.009f : 0.006f);
        if (hyper)
            companionPhase = companionPhase + 0.008f * morph + u;
        else
            companionPhase = companionPhase + 0.45f * u;
        const V companion = readRampOfWrapped (wrap (companionPhase)) * companionLevel;

        const V mix = (hyper ? 0.96f - 0.025f * morph : 1.02f - 0.018f * morph) * saw
                      + (hyper ? 0.2f + 0.14f * morph : 0.1f + 0.095f * morph) * companion;
        return rationalTanh (hyper ? mix + back : mix + 0.7f * back);
    }

    // wrap (t + inc) for phases t that are wrap results (0..1) and increments 0..0.45, as every
    // slot's are: there the floor is 0 or 1. Any other lane sends all through wrap itself.
    static V advance (V t, V inc) noexcept
    {
        const V x = t + inc;
        const M belowZero = ! (x >= 0.0f); // NaN included
        if (maskBits (belowZero | (x >= 2.0f)) != 0)
            return wrap (x);
        return pick (x >= 1.0f, x - 1.0f, x);
    }

    static void run (const StackLaneStep& step, float* values) noexcept
    {
        const float u0 = 0.4f + 0.75f * step.morph;
        for (int first = 0; first < stackLanes; first += width)
        {
            const int active = static_cast<int> (step.active >> first) & laneBits;
            if (active == 0)
                continue;
            // Lanes outside the active set count as cheap, so a half of cheap slots skips the rest.
            const int cheapBits = (static_cast<int> (step.cheap >> first) | ~active) & laneBits;
            const V inc = increment (step, first);
            const V t = load (step.phase + first);
            const V u = u0 * load (step.phaseOffset + first);
            store (values + first, wave (step, t, inc, u, lanesOf (cheapBits), cheapBits));
            store (step.phase + first, pick (lanesOf (active), advance (t, inc), t));
        }
    }

    static constexpr int stackLanes = 8;
};
} // namespace
} // namespace rsq::dsp
