/*
 * Checks the cutoff-dependent weights of the MG Ladder models against pinned values, and the
 * clamped smoothstep that maps a value into a range. Both weight functions are probed at the same
 * model and cutoff pairs, and codes outside the ladder models, such as 4 and 55, must give a
 * weight of 1.
 */
#include "dsp/filters/FilterCutoffWeights.h"

#include <gtest/gtest.h>

namespace rsq::dsp
{
namespace
{
struct WeightCase
{
    // Codes 0 to 3 are the MG Ladder models in the model table; any other code here expects both
    // weights to be 1.
    int model;
    float cutoffHz;
    float weight;
    float lowWeight;
};

// clang-format off
constexpr WeightCase weightCases[] {
    { 0,   20.0f, 0.44f,      0.24f      },
    { 0,  500.0f, 0.5510204f, 0.4548039f },
    { 1, 1000.0f, 0.7925453f, 0.8917566f },
    { 2,  500.0f, 0.3024781f, 0.3256785f },
    { 3,   20.0f, 0.085f,     0.035f     },
    { 3, 1000.0f, 0.7566397f, 0.8839391f },
    { 3, 3000.0f, 1.0f,       1.0f       },
    { 4,   20.0f, 1.0f,       1.0f       }, // not an MG Ladder model
    { 55, 500.0f, 1.0f,       1.0f       },
};
// clang-format on

TEST (FilterCutoffWeights, LadderWeightsRiseFromTheirFloorsToOne)
{
    for (const auto& k : weightCases)
    {
        // The trace names the failing model and cutoff, since every row of the table shares one
        // pair of assertions.
        SCOPED_TRACE (testing::Message() << "model " << k.model << " at " << k.cutoffHz << " Hz");
        EXPECT_NEAR (cutoffWeight (k.model, k.cutoffHz), k.weight, 1e-6f);
        EXPECT_NEAR (lowCutoffWeight (k.model, k.cutoffHz), k.lowWeight, 1e-6f);
    }
}

TEST (FilterCutoffWeights, NormalizedPositionIsAClampedSmoothstep)
{
    EXPECT_EQ (normalizedPosition (10.0f, 20.0f, 5.0f), 0.0f);
    EXPECT_EQ (normalizedPosition (10.0f, 20.0f, 25.0f), 1.0f);
    EXPECT_FLOAT_EQ (normalizedPosition (10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_FLOAT_EQ (normalizedPosition (0.0f, 4.0f, 1.0f), 0.15625f); // 0.25² (3 - 0.5)
    // a degenerate range does not divide by zero
    EXPECT_EQ (normalizedPosition (1.0f, 1.0f, 2.0f), 1.0f);
}
} // namespace
} // namespace rsq::dsp
