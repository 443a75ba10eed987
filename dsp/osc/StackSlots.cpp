/*
 * Maps stack voices to slot indices, chooses how many render calls pass between pitch wobble
 * updates, and picks a stack level by voice count. Each of these uses fixed tables, and
 * out-of-range inputs are clamped into them.
 */
#include "dsp/osc/StackSlots.h"

#include <algorithm>

namespace rsq::dsp
{
int unisonSlotIndex (int count, int i) noexcept
{
    if (count <= 1)
        return stackCentreSlot;
    // clang-format off
    static constexpr int threeSlots[] = { 1, 3, 5 };
    static constexpr int fiveSlots[]  = { 0, 1, 3, 5, 6 };
    static constexpr int sevenSlots[] = { 0, 1, 2, 3, 4, 5, 6 };
    // clang-format on
    if (count <= 3)
        return threeSlots[std::clamp (i, 0, 2)];
    // A count of 4 rounds up to the five-slot set; for example, i 4 gives slot 6.
    if (count <= 5)
        return fiveSlots[std::clamp (i, 0, 4)];
    return sevenSlots[std::clamp (i, 0, 6)];
}

int slotPitchUpdateInterval (int quality, bool cheap) noexcept
{
    struct Intervals
    {
        int full, cheap;
    };
    // clang-format off
    static constexpr Intervals byQuality[] = {
        { 8, 12 }, // Eco
        { 6,  8 }, // Normal
        { 4,  6 }, // Rich
    };
    // clang-format on
    const auto& row = byQuality[std::clamp (quality, 0, 2)];
    // Quality is clamped to 0..2, so for example quality 5 with cheap set gives 6.
    return cheap ? row.cheap : row.full;
}

float stackCountGain (int count) noexcept
{
    switch (count)
    {
        case 1: return 0.76f;
        case 3: return 0.56f;
        case 5: return 0.414f;
        // Counts other than 1, 3 and 5, including 2, 4 and 7, take the seven-slot level.
        default: return 0.34f;
    }
}
} // namespace rsq::dsp
