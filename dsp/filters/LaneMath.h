#pragma once

// Float vectors of four or eight lanes and the shapes the filter lane kernels share. Each helper
// performs, lane by lane, the float operations of its scalar twin in the same order, so a lane gives
// the scalar bits as long as no fused multiply-add is enabled. Included by one file per instruction
// set: everything here has internal linkage so no copy built for one set is shared with another.
namespace rsq::dsp
{
// The slots of one trapezoidal solve, from a stage's first slot on (LaneBatchView::solve).
namespace SvfSolveConstant
{
    enum Slot : int
    {
        g,
        kPlusG,      // k + g
        denominator, // 1 + g (g + k)
        ceiling,
        inverseCeiling,
        count
    };
} // namespace SvfSolveConstant

// The kernel colour's and the lowpass colour's slots (see FilterStageWeights), in this order from a
// base on.
namespace ColourConstant
{
    enum Slot : int
    {
        input,
        opening, // e of the kernel colour
        familyInput,
        gain,
        difference,
        curve,
        out,
        lowpassStep,
        lowpassDip,
        lowpassLift,
        count
    };
} // namespace ColourConstant

namespace
{
template <int width>
struct LaneVectors;

template <>
struct LaneVectors<4>
{
    typedef float V __attribute__ ((vector_size (16)));
    typedef int M __attribute__ ((vector_size (16)));
};

template <>
struct LaneVectors<8>
{
    typedef float V __attribute__ ((vector_size (32)));
    typedef int M __attribute__ ((vector_size (32)));
};

template <int width>
struct LaneMath
{
    using V = typename LaneVectors<width>::V;
    using M = typename LaneVectors<width>::M;

    static V splat (float x) noexcept { return V {} + x; }
    static V pick (M mask, V ifTrue, V ifFalse) noexcept { return mask ? ifTrue : ifFalse; }

    // std::clamp (v, lo, hi); a NaN lane stays NaN.
    static V clamp (V v, float lo, float hi) noexcept
    {
        const V low = pick (v < lo, splat (lo), v);
        return pick (hi < low, splat (hi), low);
    }

    // |v|, clearing the sign bit as std::abs does (a negative zero gives a positive one).
    static V abs (V v) noexcept
    {
        M bits;
        __builtin_memcpy (&bits, &v, sizeof bits);
        bits &= 0x7fffffff;
        V out;
        __builtin_memcpy (&out, &bits, sizeof out);
        return out;
    }

    static M finite (V v) noexcept
    {
        M bits;
        __builtin_memcpy (&bits, &v, sizeof bits);
        return (bits & 0x7f800000) != 0x7f800000;
    }

    static bool any (M m) noexcept
    {
        unsigned long long words[sizeof (M) / 8];
        __builtin_memcpy (words, &m, sizeof m);
        unsigned long long all = 0;
        for (unsigned long long w : words)
            all |= w;
        return all != 0;
    }

    // R(x) = x (27 + x²) / (27 + 9 x²), and R behind the ±2.6 window.
    static V rational (V x) noexcept
    {
        const V x2 = x * x;
        return x * (27.0f + x2) / (27.0f + 9.0f * x2);
    }
    static V rationalClipped (V x) noexcept { return rational (clamp (x, -2.6f, 2.6f)); }

    // fastTanh: the Padé form below 2.5, the exponential form (lane by lane, rarely) above.
    static V tanh (V x) noexcept
    {
        const V x2 = x * x;
        const V num = x * (135135.0f + x2 * (17325.0f + x2 * (378.0f + x2)));
        const V den = 135135.0f + x2 * (62370.0f + x2 * (3150.0f + 28.0f * x2));
        V t = num / den;
        const M wide = ! (abs (x) < 2.5f);
        if (! any (wide))
            return t;
        for (int i = 0; i < width; ++i)
            if (wide[i])
            {
                const float e = __builtin_expf (-2.0f * __builtin_fabsf (x[i]));
                t[i] = __builtin_copysignf ((1.0f - e) / (1.0f + e), x[i]);
            }
        return t;
    }

    // softClip27: R behind the ±2.4 window, 0 for a non-finite value.
    static V softClip27 (V x) noexcept { return pick (finite (x), rational (clamp (x, -2.4f, 2.4f)), splat (0.0f)); }

    // limitSvfState: c tanh(v / c), 0 for a non-finite v.
    static V limitState (V v, V ceiling, V inverseCeiling) noexcept
    {
        const M ok = finite (v);
        return pick (ok, ceiling * tanh (pick (ok, v, splat (0.0f)) * inverseCeiling), splat (0.0f));
    }

    // softLimit3: 3 tanh(clamp(0.33 x, -5, 5)), 0 for a non-finite x.
    static V softLimit3 (V x) noexcept
    {
        const M ok = finite (x);
        return pick (ok, 3.0f * tanh (clamp (0.33f * pick (ok, x, splat (0.0f)), -5.0f, 5.0f)), splat (0.0f));
    }

    // The diode knee of the quality-0 ladder: v / (1 + 0.26 |v|) after the ±3.2 window.
    static V diodeKnee (V v) noexcept
    {
        const V c = clamp (v, -3.2f, 3.2f);
        return c / (1.0f + 0.26f * abs (c));
    }

    static V smoothstep (V u) noexcept
    {
        const V t = clamp (u, 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    }
};

// A kernel's view of its batch: the `width` lanes from lane `first` of each of the batch's arrays,
// and of its lane constants.
template <int width, typename Batch>
struct LaneBatchView : LaneMath<width>
{
    using Math = LaneMath<width>;
    using V = typename Math::V;
    using M = typename Math::M;

    Batch& b;
    int first;

    V load (const float* lanes) const noexcept
    {
        V v;
        __builtin_memcpy (&v, lanes + first, sizeof v);
        return v;
    }
    void store (float* lanes, V v) const noexcept { __builtin_memcpy (lanes + first, &v, sizeof v); }
    V k (int slot) const noexcept { return load (b.constant[slot]); }

    // driveSoftClipOffset on the clip's five factors from slot `base` on, `stride` slots apart (a
    // kernel that keeps one clip per stage interleaves them): pre-gain, offset, curve, post-gain,
    // removal (OffsetClipShape's order).
    V offsetClip (V v, int base, int stride = 1) const noexcept
    {
        const V u = k (base) * v;
        return Math::rationalClipped ((u + k (base + stride) + k (base + 2 * stride) * u * u) * k (base + 3 * stride))
               - k (base + 4 * stride);
    }

    struct Bands
    {
        V low, band, high;
    };

    // runOversampled over a core whose states and previous input sit in the lanes given: the sub-step
    // inputs run along a line from the stored previous input (0 where it is not finite) to x, and the
    // mean of the sub-steps' bands blends with the last. `step (xi, s1, s2, solved)` runs one sub-step
    // and marks in `solved` where it stayed finite; the previous input kept is 0 wherever a sub-step
    // failed or x is not finite.
    template <typename Step>
    auto oversampled (V x, float* s1Lanes, float* s2Lanes, float* previousLanes, int count, Step step) const noexcept
    {
        const V zero = Math::splat (0.0f);
        V s1 = load (s1Lanes), s2 = load (s2Lanes);
        const V stored = load (previousLanes);
        const V previous = Math::pick (Math::finite (stored), stored, zero);
        M kept = Math::finite (x);
        using Result = decltype (step (x, s1, s2, kept));
        const float invCount = 1.0f / static_cast<float> (count);
        Result sum { zero, zero, zero }, last { zero, zero, zero };
        for (int i = 1; i <= count; ++i)
        {
            M solved;
            last = step (previous + (x - previous) * (static_cast<float> (i) * invCount), s1, s2, solved);
            kept &= solved;
            sum.low += last.low;
            sum.band += last.band;
            sum.high += last.high;
        }
        store (s1Lanes, s1);
        store (s2Lanes, s2);
        store (previousLanes, Math::pick (kept, x, zero));
        const float lastWeight = 1.0f - 0.32f;
        const float meanScale = 0.32f * invCount;
        return Result { meanScale * sum.low + lastWeight * last.low, meanScale * sum.band + lastWeight * last.band,
                        meanScale * sum.high + lastWeight * last.high };
    }

    // solveZeroDelaySvf on the solve's slots from `base` on (SvfSolveConstant). Returns where it stayed
    // finite; elsewhere both states are cleared (the bands are the caller's to drop).
    M solve (V in, int base, V& s1, V& s2, Bands& v) const noexcept
    {
        using namespace SvfSolveConstant;
        const V zero = Math::splat (0.0f);
        const V gain = k (base + g);
        const V hp = (in - k (base + kPlusG) * s1 - s2) / k (base + denominator);
        const V bp = gain * hp + s1;
        const V lp = gain * bp + s2;
        const V c = k (base + ceiling), inverse = k (base + inverseCeiling);
        const V n1 = Math::limitState (2.0f * bp - s1, c, inverse);
        const V n2 = Math::limitState (2.0f * lp - s2, c, inverse);
        const M ok = Math::finite (lp) & Math::finite (bp) & Math::finite (hp);
        s1 = Math::pick (ok, n1, zero);
        s2 = Math::pick (ok, n2, zero);
        v = { lp, bp, hp };
        return ok;
    }

    // The kernel colour, then the lowpass colour with its state in `lowpassState`, on the slots from
    // `base` on (ColourConstant's order). A lowpass state that turned non-finite restarts from 0.
    V colour (V s, V x, int base, float* lowpassState) const noexcept
    {
        using namespace ColourConstant;
        const V e = k (base + opening);
        const V ff = (k (base + input) * x * e * k (base + familyInput) + s) * k (base + gain);
        const V detail = k (base + difference) * (x - s) * e;
        s = Math::rationalClipped (k (base + out) * (Math::rationalClipped (ff) + detail + k (base + curve) * s * e));

        V state = load (lowpassState);
        state += k (base + lowpassStep) * (s - state);
        state = Math::pick (Math::finite (state), state, Math::splat (0.0f));
        store (lowpassState, state);
        return Math::rationalClipped (0.92f * (s - k (base + lowpassDip) * (s - state) + k (base + lowpassLift) * state));
    }

    // multiOutputSvfStep: the solve from `base` on, then its bands clipped, the band's gain and clip
    // in the two slots after the solve's. Where the solve turned non-finite the bands are zero (and
    // the states cleared).
    Bands multiOutputStep (V in, int base, V& s1, V& s2) const noexcept
    {
        const V zero = Math::splat (0.0f);
        Bands v;
        const M ok = solve (in, base, s1, s2, v);
        const V bandGain = k (base + SvfSolveConstant::count), bandClip = k (base + SvfSolveConstant::count + 1);
        return { Math::pick (ok, Math::rationalClipped (v.low * 0.93f), zero),
                 Math::pick (ok, Math::rationalClipped ((bandGain * v.band) * bandClip), zero),
                 Math::pick (ok, Math::rationalClipped (v.high * 0.76f), zero) };
    }
};
} // namespace
} // namespace rsq::dsp
