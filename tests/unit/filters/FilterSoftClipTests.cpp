#include "dsp/filters/FilterSoftClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rsq::dsp
{
namespace
{
// Reference values worked out independently from the clip formulas in double precision.
struct SoftClipCase
{
    float v, d, c;
    float scaled;   // softClip27Scaled(v, d + 0.5)
    float even;     // driveSoftClipEven(v, d, c)
    float offset;   // driveSoftClipOffset(v, d, c)
    float resonant; // softClipResonant(v, d, c)
    float asym;     // asymmetricSoftClip(v, d)
    float diode;    // diodeSoftClip(v, d)
    float clip27;   // softClip27(2 v)
};

// clang-format off
constexpr SoftClipCase softClipCases[] {
    {  0.3f,  0.5f,  0.2f,  0.2922330f,  0.3533464f,  0.4385484f,  0.7308623f,  0.3321916f,  0.3216465f,  0.5428571f },
    { -0.7f,  0.9f,  0.6f, -0.7687549f, -0.8189673f, -0.9297289f, -1.0042678f, -0.7421655f, -0.7386329f, -0.9082437f },
    {  1.8f,  0.1f, -0.4f,  0.8112442f,  0.9390945f,  0.9731451f,  0.9554479f,  0.8085130f,  1.2542523f,  0.9972603f },
    { -3.0f,  1.0f,  1.0f, -0.9992714f, -0.9992714f, -1.0172714f, -1.0092641f, -0.9477021f, -1.7467249f, -0.9972603f },
    // drive above 1 is clamped by the drive clips but not by the resonant or asymmetric ones
    {  0.05f, 1.7f,  0.3f,  0.1096072f,  0.0823929f,  0.1272558f,  0.8491115f,  0.1091677f,  0.0658528f,  0.0997047f },
};
// clang-format on

TEST (FilterSoftClips, MatchReferenceValues)
{
    for (const auto& k : softClipCases)
    {
        SCOPED_TRACE (testing::Message() << "v=" << k.v << " d=" << k.d << " c=" << k.c);
        EXPECT_NEAR (softClip27Scaled (k.v, k.d + 0.5f), k.scaled, 2e-6f);
        EXPECT_NEAR (driveSoftClipEven (k.v, k.d, k.c), k.even, 2e-6f);
        EXPECT_NEAR (driveSoftClipOffset (k.v, k.d, k.c), k.offset, 2e-6f);
        EXPECT_NEAR (softClipResonant (k.v, k.d, k.c), k.resonant, 2e-6f);
        EXPECT_NEAR (asymmetricSoftClip (k.v, k.d), k.asym, 2e-6f);
        EXPECT_NEAR (diodeSoftClip (k.v, k.d), k.diode, 2e-6f);
        EXPECT_NEAR (softClip27 (2.0f * k.v), k.clip27, 2e-6f);
    }
}

TEST (FilterSoftClips, SoftClip27ZeroesNonFiniteAndStaysBelowItsCeiling)
{
    EXPECT_EQ (softClip27 (std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ (softClip27 (std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ (softClip27 (-std::numeric_limits<float>::infinity()), 0.0f);
    const float ceiling = 2.4f * (27.0f + 5.76f) / (27.0f + 9.0f * 5.76f);
    EXPECT_FLOAT_EQ (softClip27 (1.0e6f), ceiling);
    EXPECT_FLOAT_EQ (softClip27 (-1.0e6f), -ceiling);
}

// A NaN must survive the other clips: the dispatcher's guard, not a clip, decides what to clear.
TEST (FilterSoftClips, OtherClipsLetNaNThroughToTheGuard)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (std::isnan (softClip27Scaled (nan, 1.0f)));
    EXPECT_TRUE (std::isnan (driveSoftClipEven (nan, 0.5f, 0.2f)));
    EXPECT_TRUE (std::isnan (driveSoftClipOffset (nan, 0.5f, 0.2f)));
    EXPECT_TRUE (std::isnan (softClipResonant (nan, 0.5f, 0.2f)));
    EXPECT_TRUE (std::isnan (asymmetricSoftClip (nan, 0.5f)));
    EXPECT_TRUE (std::isnan (diodeSoftClip (nan, 0.5f)));
}
} // namespace
} // namespace rsq::dsp
