/*
 * Picks an oversampling count from a constant table. The rule code selects a row, and the quality
 * selects one of three tiers in that row. A single measure m, built from resonance and drive, is
 * compared against the tier's two thresholds. The integer overload only casts its code and defers
 * to the enum form, so both share the same range checks.
 */
#include "dsp/filters/FilterOversampling.h"

#include <array>

namespace rsq::dsp
{
namespace
{
// One quality's rule: count `high` above `highAbove`, else `low` above `lowAbove`, else `base`.
// Thresholds of 9 never trigger (m is at most 1.35).
struct OversamplingTier
{
    std::int8_t base;
    float lowAbove;
    std::int8_t low;
    float highAbove;
    std::int8_t high;
};

struct OversamplingRow
{
    OversamplingTier quality[3];
};

constexpr float never = 9.0f;

// clang-format off
constexpr std::array<OversamplingRow, 10> oversamplingRows {{
    //        quality 0                      quality 1                      quality 2
    /* 1 */ {{{ 1, never, 1, never, 1 }, { 1, 0.66f, 2, never, 2 }, { 2, never, 2, 0.975f, 4 }}},
    /* 2 */ {{{ 1, never, 1, never, 1 }, { 1, 0.74f, 2, never, 2 }, { 2, never, 2, 0.985f, 3 }}},
    /* 3 */ {{{ 1, never, 1, never, 1 }, { 1, 0.72f, 2, never, 2 }, { 1, 0.88f,  2, 0.965f, 3 }}},
    /* 4 */ {{{ 1, 0.88f, 2, never, 2 }, { 1, 0.74f, 2, never, 2 }, { 1, 0.64f,  2, never,  2 }}},
    /* 5 */ {{{ 1, never, 1, never, 1 }, { 1, 0.78f, 2, never, 2 }, { 1, 0.88f,  2, never,  2 }}},
    /* 6 */ {{{ 1, never, 1, never, 1 }, { 1, 0.74f, 2, never, 2 }, { 1, 0.64f,  2, never,  2 }}},
    /* 7 */ {{{ 1, 0.88f, 2, never, 2 }, { 1, 0.74f, 2, never, 2 }, { 1, 0.64f,  2, never,  2 }}},
    /* 8 */ {{{ 1, never, 1, never, 1 }, { 1, 0.82f, 2, never, 2 }, { 1, 0.93f,  2, never,  2 }}},
    /* 9 */ {{{ 1, never, 1, never, 1 }, { 1, 0.82f, 2, never, 2 }, { 1, 0.72f,  2, 0.985f, 4 }}},
    /*10 */ {{{ 1, 0.9f,  2, never, 2 }, { 1, 0.76f, 2, never, 2 }, { 1, 0.68f,  2, never,  2 }}},
}};
// clang-format on
} // namespace

int filterOversamplingFactor (float resonance, float drive, int quality, OversamplingRule rule) noexcept
{
    const auto code = static_cast<int> (rule);
    if (quality < 0 || code < 1 || code > static_cast<int> (oversamplingRows.size()))
        return 1;

    // Drive is scaled by 1.35, so full drive outranks full resonance. For example, resonance 0.5
    // and drive 0.8 give m = max(0.5, 1.08) = 1.08.
    const float m = std::max (std::clamp (resonance, 0.0f, 1.0f), 1.35f * std::clamp (drive, 0.0f, 1.0f));
    const auto& tier = oversamplingRows[static_cast<std::size_t> (code - 1)].quality[std::min (quality, 2)];
    // The high threshold is tested first, and both tests are strict. Rule 1 at quality 2 with m =
    // 1.08 returns 4, while rule 1 at quality 1 with m exactly 0.66 stays at 1.
    if (m > tier.highAbove)
        return tier.high;
    if (m > tier.lowAbove)
        return tier.low;
    return tier.base;
}

int filterOversamplingFactor (float resonance, float drive, int quality, int ruleCode) noexcept
{
    return filterOversamplingFactor (resonance, drive, quality, static_cast<OversamplingRule> (ruleCode));
}
} // namespace rsq::dsp
