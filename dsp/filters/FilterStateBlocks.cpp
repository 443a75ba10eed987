#include "dsp/filters/FilterStateBlocks.h"

#include "dsp/filters/FilterModels.h"
#include "dsp/filters/VoiceFilter.h"

#include <array>
#include <cstddef>
#include <cmath>
#include <cstring>

namespace rsq::dsp
{
namespace
{
    using namespace StateBlock;

    // clang-format off
    constexpr std::array<StateBlockMask, FilterFamily::count> familyBlocks {
        svf,                  // 0 smooth notch
        proTpt,               // 1 Pro TPT
        warm,                 // 2 warm
        ladder | diodeLadder, // 3 MG ladder
        ota,                  // 4 OTA
        diode | highpass,     // 5 diode
        sallen,               // 6 Sallen-Key
        ms20,                 // 7 MS20
        peak,                 // 8 band and peak
        svf,                  // 9 multi-output
    };

    struct KernelBlocksRow
    {
        int32_t firstKernel;
        int32_t lastKernel;
        StateBlockMask blocks;
    };

    constexpr std::array<KernelBlocksRow, 11> kernelBlocks { {
        {  1,  1, warm },                 // Warm SVF 6
        {  4,  4, sallen },               // Sallen LP 12
        {  5,  5, diode | diodeLadder },  // Diode SVF 24: core C, then its ladder stage
        {  6,  6, ota },                  // OTA SVF 18
        {  7,  9, highpass },             // the highpass models
        { 10, 16, svf },                  // Band SVF, Notch Smooth, multi-output
        { 17, 18, peak },                 // Peak Warm
        { 22, 22, ladder },               // MG Ladder
        { 28, 31, ms20 },                 // MS20
        { 32, 36, proTpt },               // Pro TPT
        { 37, 41, warm },                 // Warm TPT
    } };
    // clang-format on

    template <typename Block>
    void clearBlock (std::array<Block, filterChannelCount>& perChannel) noexcept
    {
        perChannel = {};
    }

    // Every block is a record of floats only; summing over its bytes as floats keeps this independent
    // of each block's layout.
    template <typename Block>
    float blockMagnitude (const std::array<Block, filterChannelCount>& perChannel) noexcept
    {
        static_assert (sizeof (Block) % sizeof (float) == 0);
        float sum = 0.0f;
        for (const Block& block : perChannel)
        {
            std::array<float, sizeof (Block) / sizeof (float)> values;
            static_assert (sizeof (values) == sizeof (Block));
            std::memcpy (values.data(), &block, sizeof (Block));
            for (float v : values)
                sum += std::abs (v);
        }
        return sum;
    }

    // Filter is VoiceFilter or const VoiceFilter.
    template <typename Filter, typename Visit>
    void forEachBlock (Filter& f, StateBlockMask blocks, Visit&& visit)
    {
        if (blocks & svf) visit (f.svf);
        if (blocks & proTpt) visit (f.proTptState);
        if (blocks & warm) visit (f.warmState);
        if (blocks & ladder) visit (f.ladderState);
        if (blocks & diodeLadder) visit (f.diodeLadderState);
        if (blocks & ota) visit (f.otaState);
        if (blocks & diode) visit (f.diodeState);
        if (blocks & highpass) visit (f.highpassState);
        if (blocks & sallen) visit (f.sallenState);
        if (blocks & ms20) visit (f.ms20State);
        if (blocks & peak) visit (f.peakState);
    }
} // namespace

StateBlockMask familyStateBlocks (int32_t family) noexcept
{
    if (family < 0 || family >= FilterFamily::count)
        return 0;
    return familyBlocks[static_cast<std::size_t> (family)];
}

StateBlockMask kernelStateBlocks (int32_t kernel) noexcept
{
    for (const auto& row : kernelBlocks)
        if (kernel >= row.firstKernel && kernel <= row.lastKernel)
            return row.blocks;
    return 0;
}

void clearStateBlocks (VoiceFilter& filter, StateBlockMask blocks) noexcept
{
    forEachBlock (filter, blocks, [] (auto& perChannel) { clearBlock (perChannel); });
}

float stateBlockMagnitude (const VoiceFilter& filter, StateBlockMask blocks) noexcept
{
    float sum = 0.0f;
    forEachBlock (filter, blocks,
                  [&sum] (const auto& perChannel) { sum += blockMagnitude (perChannel); });
    return sum;
}
} // namespace rsq::dsp
