/*
 * Measures the fast tanh and tan approximations against the double-precision library functions by
 * their worst relative error over a dense sweep. It also pins tanh exactly on zero, a tiny input,
 * both infinities and NaN.
 */
#include "dsp/filters/FilterFastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rsq::dsp
{
namespace
{
TEST (FilterFastMath, TanhMatchesTheLibrary)
{
    float worst = 0.0f;
    for (float x = -12.0f; x <= 12.0f; x += 0.0007f)
    {
        const double exact = std::tanh (static_cast<double> (x));
        // Relative error is undefined where tanh is exactly zero, so that point is skipped in the
        // sweep and checked exactly below.
        if (exact != 0.0)
            worst = std::max (worst, static_cast<float> (std::abs (fastTanh (x) / exact - 1.0)));
    }
    EXPECT_LT (worst, 1.0e-6f);
    EXPECT_EQ (fastTanh (0.0f), 0.0f);
    EXPECT_EQ (fastTanh (1.0e-30f), 1.0e-30f);
    EXPECT_EQ (fastTanh (std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ (fastTanh (-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_TRUE (std::isnan (fastTanh (std::numeric_limits<float>::quiet_NaN())));
}

TEST (FilterFastMath, TanMatchesTheLibraryOverThePrewarpRange)
{
    float worst = 0.0f;
    // The sweep starts above zero so the ratio never divides by tan(0).
    for (float x = 1.0e-4f; x <= 1.2f; x += 0.0001f)
        worst = std::max (worst, static_cast<float> (std::abs (fastTan (x) / std::tan (static_cast<double> (x)) - 1.0)));
    EXPECT_LT (worst, 5.0e-7f);
}
} // namespace
} // namespace rsq::dsp
