#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace rsq::dsp::lanes
{
// Four samples at a time with SSE2, for the wave kernels that render a run of samples. Every
// helper performs, lane by lane, exactly the float operations of its scalar counterpart in the
// same order (SSE2 has no fused multiply-add), so a lane gives the scalar code's bits.
using F4 = __m128;

inline F4 set1 (float x) noexcept { return _mm_set1_ps (x); }
inline F4 add (F4 a, F4 b) noexcept { return _mm_add_ps (a, b); }
inline F4 sub (F4 a, F4 b) noexcept { return _mm_sub_ps (a, b); }
inline F4 mul (F4 a, F4 b) noexcept { return _mm_mul_ps (a, b); }
inline F4 div (F4 a, F4 b) noexcept { return _mm_div_ps (a, b); }
inline F4 select (F4 mask, F4 ifTrue, F4 ifFalse) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, ifTrue), _mm_andnot_ps (mask, ifFalse));
}

// std::clamp (v, lo, hi): v < lo ? lo : (hi < v ? hi : v); a NaN lane stays NaN.
inline F4 clamp (F4 v, F4 lo, F4 hi) noexcept
{
    const F4 low = select (_mm_cmplt_ps (v, lo), lo, v);
    return select (_mm_cmplt_ps (hi, low), hi, low);
}

// std::floor, lane by lane, -0 and values beyond 2^23 (already whole), infinities and NaN included.
inline F4 floor (F4 x) noexcept
{
    const F4 signBit = _mm_castsi128_ps (_mm_set1_epi32 (static_cast<int> (0x80000000u)));
    const F4 magnitude = _mm_andnot_ps (signBit, x);
    const F4 small = _mm_cmplt_ps (magnitude, set1 (8388608.0f)); // false for NaN
    F4 t = _mm_cvtepi32_ps (_mm_cvttps_epi32 (x));
    t = sub (t, _mm_and_ps (_mm_cmpgt_ps (t, x), set1 (1.0f)));
    t = _mm_or_ps (t, _mm_and_ps (x, signBit)); // floor(-0) is -0
    return select (small, t, x);
}

// wrapPhase: x - floor(x).
inline F4 wrap (F4 x) noexcept { return sub (x, floor (x)); }

// Interpolation pairs table[i], table[i + 1] of four indices, one 64-bit load per lane.
inline void loadPairs (const float* table, const std::int32_t (&i)[4], F4& a, F4& b) noexcept
{
    const auto pair = [table] (std::int32_t index) { return reinterpret_cast<const __m64*> (table + index); };
    const F4 first = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pair (i[0])), pair (i[1])); // a0 b0 a1 b1
    const F4 second = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pair (i[2])), pair (i[3])); // a2 b2 a3 b3
    a = _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
    b = _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
}

// Linear interpolation in a 2048-entry cycle followed by a guard entry (a band-limited level or
// a guarded copy of a wrapping cycle) for four phases: readBandLimited, and readWrappedCycle of
// the unguarded cycle, lane by lane.
inline F4 readGuardedCycle (const float* table, F4 phase) noexcept
{
    const F4 x = mul (wrap (phase), set1 (2048.0f));
    const __m128i whole = _mm_cvttps_epi32 (x);
    const F4 f = sub (x, _mm_cvtepi32_ps (whole));
    alignas (16) std::int32_t i[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (i), _mm_and_si128 (whole, _mm_set1_epi32 (2047)));
    F4 a, b;
    loadPairs (table, i, a, b);
    return add (a, mul (sub (b, a), f));
}

// readGuardedCycle of a phase that is already a wrap result (0..1 or NaN): for such a phase the
// reader's own wrap can only turn 1 into 0, so a compare stands in for its floor.
inline F4 readGuardedCycleOfWrapped (const float* table, F4 wrapped) noexcept
{
    const F4 one = set1 (1.0f);
    const F4 unit = select (_mm_cmpge_ps (wrapped, one), sub (wrapped, one), wrapped);
    const F4 x = mul (unit, set1 (2048.0f));
    const __m128i whole = _mm_cvttps_epi32 (x);
    const F4 f = sub (x, _mm_cvtepi32_ps (whole));
    alignas (16) std::int32_t i[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (i), _mm_and_si128 (whole, _mm_set1_epi32 (2047)));
    F4 a, b;
    loadPairs (table, i, a, b);
    return add (a, mul (sub (b, a), f));
}

// sinePartial (p, inc, partial, offset) from a guarded sine cycle with its fade worked out once:
// exactly 0 once faded out.
inline F4 sinePartialLanes (const float* sine, F4 p, float fade, float partial, float offset) noexcept
{
    if (fade <= 0.0f)
        return _mm_setzero_ps();
    return mul (set1 (fade), readGuardedCycleOfWrapped (sine, wrap (add (mul (set1 (partial), p), set1 (offset)))));
}

// rationalTanh: x (27 + x^2) / (27 + 9 x^2), x limited to -2.4..2.4.
inline F4 rationalTanh (F4 x) noexcept
{
    x = clamp (x, set1 (-2.4f), set1 (2.4f));
    const F4 x2 = mul (x, x);
    return div (mul (x, add (set1 (27.0f), x2)), add (set1 (27.0f), mul (set1 (9.0f), x2)));
}
} // namespace rsq::dsp::lanes
