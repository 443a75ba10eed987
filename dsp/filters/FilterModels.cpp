#include "dsp/filters/FilterModels.h"

#include <array>
#include <cstddef>

namespace rsq::dsp
{
namespace
{
    // clang-format off
    constexpr std::array<FilterModelInfo, 48> fullModelTable { {
        // kernel family response order flag
        { 22, 3, 1, 1, true  }, //  0 "MG Ladder 6"
        { 22, 3, 1, 2, true  }, //  1 "MG Ladder 12"
        { 22, 3, 1, 3, true  }, //  2 "MG Ladder 18"
        { 22, 3, 1, 4, true  }, //  3 "MG Ladder 24"
        {  1, 2, 1, 1, true  }, //  4 "Warm SVF 6"
        {  4, 6, 1, 2, true  }, //  5 "Sallen LP 12"
        {  6, 4, 1, 3, true  }, //  6 "OTA SVF 18"
        {  5, 5, 1, 4, true  }, //  7 "Diode SVF 24"
        {  7, 2, 2, 1, true  }, //  8 "Warm HP 6"
        {  8, 4, 2, 2, true  }, //  9 "OTA HP 12"
        {  9, 5, 2, 3, true  }, // 10 "Diode HP 18"
        {  9, 5, 2, 4, true  }, // 11 "Diode HP 24"
        { 10, 8, 3, 2, true  }, // 12 "Band SVF 12"
        { 11, 8, 3, 4, true  }, // 13 "Band SVF 24"
        { 17, 8, 5, 2, true  }, // 14 "Peak Warm 12"
        { 18, 8, 5, 4, true  }, // 15 "Peak Warm 24"
        { 12, 0, 4, 2, true  }, // 16 "Notch Smooth 12"
        { 13, 0, 4, 4, true  }, // 17 "Notch Smooth 24"
        { 28, 7, 1, 2, true  }, // 18 "MS20 Lowpass"
        { 29, 7, 2, 2, true  }, // 19 "MS20 Highpass"
        { 30, 7, 3, 2, true  }, // 20 "MS20 Bandpass"
        { 31, 7, 5, 2, true  }, // 21 "MS20 Peak"
        { 16, 9, 6, 2, true  }, // 22 "LP/HP 12"
        { 14, 9, 6, 2, true  }, // 23 "LP/BP 12"
        { 15, 9, 6, 2, true  }, // 24 "LP+Peak 12"
        { 16, 9, 6, 2, true  }, // 25 "LP+Notch 12"
        { 14, 9, 6, 2, true  }, // 26 "HP/BP 12"
        { 15, 9, 6, 2, true  }, // 27 "HP+Peak 12"
        { 16, 9, 6, 2, true  }, // 28 "HP+Notch 12"
        { 14, 9, 6, 2, true  }, // 29 "BP Stack 12"
        { 16, 9, 6, 2, true  }, // 30 "BP/Notch 12"
        { 15, 9, 6, 2, true  }, // 31 "Dual Peak 12"
        { 15, 9, 6, 2, true  }, // 32 "Peak+Notch 12"
        { 16, 9, 6, 2, true  }, // 33 "Dual Notch 12"
        { 14, 9, 6, 2, true  }, // 34 "LP/BP/HP 12"
        { 15, 9, 6, 2, true  }, // 35 "LP/Peak/HP 12"
        { 16, 9, 6, 2, true  }, // 36 "LP/Notch/HP 12"
        { 14, 9, 6, 2, true  }, // 37 "BP/Peak/Notch 12"
        { 32, 1, 1, 2, false }, // 38 "Pro TPT LP 12"
        { 33, 1, 2, 2, false }, // 39 "Pro TPT HP 12"
        { 34, 1, 3, 2, false }, // 40 "Pro TPT BP 12"
        { 35, 1, 4, 2, false }, // 41 "Pro TPT Notch 12"
        { 36, 1, 5, 2, false }, // 42 "Pro TPT Peak 12"
        { 37, 2, 1, 2, false }, // 43 "Warm TPT LP 12"
        { 38, 2, 2, 2, false }, // 44 "Warm TPT HP 12"
        { 39, 2, 3, 2, false }, // 45 "Warm TPT BP 12"
        { 40, 2, 4, 2, false }, // 46 "Warm TPT Notch 12"
        { 41, 2, 5, 2, false }, // 47 "Warm TPT Peak 12"
    } };

    // Lite code (48..54) -> the full model it imitates.
    constexpr std::array<int, 7> liteFullModel {
        FilterModelCode::diodeSvf24,  // 48 "Diode SVF 24 Lite"
        FilterModelCode::mgLadder24,  // 49 "MG Ladder 24 Lite"
        FilterModelCode::ms20Lowpass, // 50 "MS20 Lowpass Lite"
        FilterModelCode::ms20Highpass,// 51 "MS20 Highpass Lite"
        FilterModelCode::sallenLp12,  // 52 "Sallen LP 12 Lite"
        FilterModelCode::proTptLp12,  // 53 "Pro TPT LP 12 Lite"
        FilterModelCode::warmTptLp12, // 54 "Warm TPT LP 12 Lite"
    };
    // clang-format on
} // namespace

int resolveFilterModel (int modelCode) noexcept
{
    if (isLiteFilterModel (modelCode))
        return liteFullModel[static_cast<std::size_t> (modelCode - FilterModelCode::firstLite)];
    return modelCode;
}

FilterModelInfo filterModelInfo (int modelCode) noexcept
{
    const int resolved = resolveFilterModel (modelCode);
    // The snapshot clamps codes to 0..55; anything else is treated as "None" rather than read out of bounds.
    if (resolved < 0 || resolved >= static_cast<int> (fullModelTable.size()))
        return FilterModelInfo { 0, 0, 0, 0, true };
    return fullModelTable[static_cast<std::size_t> (resolved)];
}

int32_t filterKernelOf (int modelCode) noexcept
{
    return filterModelInfo (modelCode).kernel;
}
} // namespace rsq::dsp
