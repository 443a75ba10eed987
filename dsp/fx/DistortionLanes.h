#pragma once

// The two value types the distortion curves are written for: a plain float, and Float4, four
// floats in one SSE register so that four sub-samples are shaped at once. Both offer the same free
// functions (min, max, clamp, abs, copy of sign, select, finiteness test), so one curve template
// serves both. SSE2 is part of every x86-64 processor.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <limits>

namespace rsq::dsp::lanes
{
struct Float4
{
    __m128 v;

    Float4() noexcept : v (_mm_setzero_ps()) {}
    Float4 (float s) noexcept : v (_mm_set1_ps (s)) {} // constants broadcast implicitly
    explicit Float4 (__m128 x) noexcept : v (x) {}
};

// Result of a comparison: all bits set in the lanes where it holds.
struct Mask4
{
    __m128 v;
};

// clang-format off
inline Float4 operator+ (Float4 a, Float4 b) noexcept { return Float4 (_mm_add_ps (a.v, b.v)); }
inline Float4 operator- (Float4 a, Float4 b) noexcept { return Float4 (_mm_sub_ps (a.v, b.v)); }
inline Float4 operator* (Float4 a, Float4 b) noexcept { return Float4 (_mm_mul_ps (a.v, b.v)); }
inline Float4 operator/ (Float4 a, Float4 b) noexcept { return Float4 (_mm_div_ps (a.v, b.v)); }
inline Float4 operator- (Float4 a) noexcept           { return Float4 (_mm_xor_ps (a.v, _mm_set1_ps (-0.0f))); }
inline Float4& operator+= (Float4& a, Float4 b) noexcept { return a = a + b; }

inline Mask4 operator<  (Float4 a, Float4 b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
inline Mask4 operator<= (Float4 a, Float4 b) noexcept { return { _mm_cmple_ps (a.v, b.v) }; }
inline Mask4 operator>  (Float4 a, Float4 b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
inline Mask4 operator>= (Float4 a, Float4 b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }

// Same semantics as the float versions below for ordered values.
inline Float4 minOf (Float4 a, Float4 b) noexcept { return Float4 (_mm_min_ps (a.v, b.v)); }
inline Float4 maxOf (Float4 a, Float4 b) noexcept { return Float4 (_mm_max_ps (a.v, b.v)); }
inline Float4 absOf (Float4 a) noexcept           { return Float4 (_mm_andnot_ps (_mm_set1_ps (-0.0f), a.v)); }
inline Float4 select (Mask4 m, Float4 a, Float4 b) noexcept
{
    return Float4 (_mm_or_ps (_mm_and_ps (m.v, a.v), _mm_andnot_ps (m.v, b.v)));
}
inline Float4 copySign (Float4 magnitude, Float4 sign) noexcept
{
    const __m128 signBit = _mm_set1_ps (-0.0f);
    return Float4 (_mm_or_ps (_mm_andnot_ps (signBit, magnitude.v), _mm_and_ps (signBit, sign.v)));
}
inline Mask4 isFinite (Float4 a) noexcept { return absOf (a) <= Float4 (std::numeric_limits<float>::max()); }
inline bool any (Mask4 m) noexcept { return _mm_movemask_ps (m.v) != 0; }

// 2^n for whole numbers n within -126..127 held as floats.
inline Float4 powerOfTwo (Float4 n) noexcept
{
    const __m128i exponent = _mm_add_epi32 (_mm_cvttps_epi32 (n.v), _mm_set1_epi32 (127));
    return Float4 (_mm_castsi128_ps (_mm_slli_epi32 (exponent, 23)));
}

inline Float4 load (const float* p, Float4) noexcept { return Float4 (_mm_loadu_ps (p)); }
inline void store (float* p, Float4 a) noexcept      { _mm_storeu_ps (p, a.v); }

inline float minOf (float a, float b) noexcept { return b < a ? b : a; }
inline float maxOf (float a, float b) noexcept { return a < b ? b : a; }
inline float absOf (float a) noexcept { return std::abs (a); }
inline float select (bool m, float a, float b) noexcept { return m ? a : b; }
inline float copySign (float magnitude, float sign) noexcept { return std::copysign (magnitude, sign); }
inline bool isFinite (float a) noexcept { return std::isfinite (a); }
inline bool any (bool m) noexcept { return m; }
inline float powerOfTwo (float n) noexcept
{
    return std::bit_cast<float> (static_cast<std::uint32_t> (static_cast<std::int32_t> (n) + 127) << 23);
}
inline float load (const float* p, float) noexcept { return *p; }
inline void store (float* p, float a) noexcept     { *p = a; }
// clang-format on

template <typename T>
T clampTo (T x, float low, float high) noexcept
{
    return minOf (maxOf (x, T (low)), T (high));
}

template <typename T>
T loadAs (const float* p) noexcept
{
    return load (p, T {});
}

// Runs body.template operator()<T> (i) over 0..count - 1: four at a time as Float4 when count is
// a multiple of 4, one at a time as float otherwise.
template <std::size_t count, typename Body>
void forEachLane (Body&& body) noexcept
{
    if constexpr (count % 4 == 0)
    {
        for (std::size_t i = 0; i < count; i += 4)
            body.template operator()<Float4> (i);
    }
    else
    {
        for (std::size_t i = 0; i < count; ++i)
            body.template operator()<float> (i);
    }
}
} // namespace rsq::dsp::lanes
