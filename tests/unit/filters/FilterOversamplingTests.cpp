/*
 * Checks filterOversamplingFactor, which picks how many sub-steps a filter runs per sample from m,
 * its resonance argument or 1.35 times its drive argument, and from a quality and a rule code. A
 * table fixes the expected count for each code and quality at fixed probe values of m. Each probe
 * is fed once as resonance and once as drive alone, so both inputs must reach the same count.
 * Further cases pin the edges: thresholds are strict, quality and arguments are clamped. A last
 * test covers the helpers that build each sub-step's input and fold the sub-step outputs back into
 * one sample.
 */
#include "dsp/filters/FilterOversampling.h"

#include <gtest/gtest.h>

#include <iterator>

namespace rsq::dsp
{
namespace
{
// Ascending values of m; column i of every counts row belongs to probes[i], so adding or moving a
// probe means editing every row of ruleCases.
constexpr float probes[] { 0.0f, 0.65f, 0.70f, 0.73f, 0.75f, 0.77f, 0.80f, 0.85f, 0.89f, 0.91f, 0.95f, 0.97f, 0.98f, 0.99f, 1.0f };
constexpr int probeCount = static_cast<int> (std::size (probes));

struct RuleCase
{
    // Passed straight through as the function's rule argument, as a plain int rather than a named
    // OversamplingRule.
    int code;
    int quality;
    int counts[probeCount];
};

// Expected sub-step counts at each probe of m, for every rule code and quality.
// clang-format off
constexpr RuleCase ruleCases[] {
    {  1, 0, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
    {  1, 1, { 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 } },
    {  1, 2, { 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4 } },
    {  2, 0, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
    {  2, 1, { 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 } },
    {  2, 2, { 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3 } },
    {  3, 0, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
    {  3, 1, { 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 } },
    {  3, 2, { 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3 } },
    {  4, 0, { 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2 } },
    {  4, 1, { 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 } },
    {  4, 2, { 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 } },
    {  5, 0, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
    {  5, 1, { 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2 } },
    {  5, 2, { 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2 } },
    {  6, 0, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
    {  6, 1, { 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 } },
    {  6, 2, { 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 } },
    {  7, 0, { 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2 } },
    {  7, 1, { 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 } },
    {  7, 2, { 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 } },
    {  8, 0, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
    {  8, 1, { 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2 } },
    {  8, 2, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2 } },
    {  9, 0, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
    {  9, 1, { 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2 } },
    {  9, 2, { 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 4 } },
    { 10, 0, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2 } },
    { 10, 1, { 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 } },
    { 10, 2, { 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 } },
};
// clang-format on

TEST (FilterOversampling, EveryRuleAndQualityMatchesItsThresholds)
{
    // Each row is checked at each probe, so a table of 30 rows and 15 probes makes 450 pairs of
    // expectations.
    for (const auto& rule : ruleCases)
        for (int i = 0; i < probeCount; ++i)
        {
            // Tags any failure with the code, quality and m, since one loop covers the whole
            // table.
            SCOPED_TRACE (testing::Message() << "code " << rule.code << " quality " << rule.quality << " m " << probes[i]);
            // m from resonance, and the same m from drive alone (m = 1.35 drive)
            EXPECT_EQ (filterOversamplingFactor (probes[i], 0.0f, rule.quality, rule.code), rule.counts[i]);
            // Resonance is 0 here, so m comes from drive alone; dividing by 1.35 undoes the drive
            // weight, e.g. probe 0.97 becomes a drive of about 0.7185.
            EXPECT_EQ (filterOversamplingFactor (0.0f, probes[i] / 1.35f, rule.quality, rule.code), rule.counts[i]);
        }
}

TEST (FilterOversampling, EdgesOfTheRule)
{
    // thresholds are strict: m equal to a threshold does not raise the count
    EXPECT_EQ (filterOversamplingFactor (0.66f, 0.0f, 1, OversamplingRule::mgLadder), 1);
    // 0.975 falls between probes 0.97 and 0.98; it still gives 2, so a threshold at that value is
    // not crossed by equality.
    EXPECT_EQ (filterOversamplingFactor (0.975f, 0.0f, 2, OversamplingRule::mgLadder), 2);
    // drive weighs 1.35: the MG Ladder 6 ladder at full drive runs 4 sub-steps at quality 2
    EXPECT_EQ (filterOversamplingFactor (0.0f, 0.78f, 2, OversamplingRule::mgLadder), 4);
    // 1.16 times 1.35 is 1.566, past the top of the range, so this also shows that a weighted
    // drive above 1 gives the top count.
    EXPECT_EQ (filterOversamplingFactor (0.0f, 1.16f, 2, OversamplingRule::mgLadder24), 3);
    // 0.7 times 1.35 gives m = 0.945, while 0.5 on the next line gives 0.675; the two sit on
    // either side of this rule's quality-1 threshold.
    EXPECT_EQ (filterOversamplingFactor (0.0f, 0.7f, 1, OversamplingRule::proTpt), 2);
    EXPECT_EQ (filterOversamplingFactor (0.0f, 0.5f, 1, OversamplingRule::proTpt), 1);
    // quality below 0 is always one step, above 2 behaves as 2
    EXPECT_EQ (filterOversamplingFactor (1.0f, 1.0f, -1, OversamplingRule::warmSvf), 1);
    // Quality 7 is treated as quality 2 at full resonance.
    EXPECT_EQ (filterOversamplingFactor (1.0f, 0.0f, 7, OversamplingRule::ms20), 4);
    // out-of-range arguments are clamped before the comparison
    EXPECT_EQ (filterOversamplingFactor (5.0f, -3.0f, 2, OversamplingRule::mgLadder24), 3);
    // Both arguments clamp to 0, yet quality 2 still asks for 2 sub-steps here, as the m = 0
    // column shows for some rules.
    EXPECT_EQ (filterOversamplingFactor (-1.0f, -1.0f, 2, OversamplingRule::mgLadder), 2);
}

TEST (FilterOversampling, SubStepsInterpolateAcrossTheSampleAndBlendMeanWithLast)
{
    // The arguments run previous sample, current sample, sub-step index and sub-step count, and
    // the result is the linear point between the two samples: 1 + (3 − 1)·1/2 = 2. The last
    // sub-step lands on the current sample, and with one sub-step the current sample is returned
    // unchanged.
    EXPECT_FLOAT_EQ (oversampledSubStepInput (1.0f, 3.0f, 1, 2), 2.0f);
    EXPECT_FLOAT_EQ (oversampledSubStepInput (1.0f, 3.0f, 2, 2), 3.0f);
    EXPECT_FLOAT_EQ (oversampledSubStepInput (5.0f, 3.0f, 1, 1), 3.0f);
    // 0.28 mean + 0.72 last over sub-step outputs 1, 2, 3, 6
    EXPECT_FLOAT_EQ (oversampledOutput (12.0f, 6.0f, 4, 0.28f), 0.28f * 3.0f + 0.72f * 6.0f);
}
} // namespace
} // namespace rsq::dsp
