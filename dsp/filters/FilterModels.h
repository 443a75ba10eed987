#pragma once

#include <cstdint>

namespace rsq::dsp
{
// Model codes as the filter model choice list stores them (parameter `filter_type`, `filter2_type`).
namespace FilterModelCode
{
    inline constexpr int mgLadder6 = 0;
    inline constexpr int mgLadder12 = 1;
    inline constexpr int mgLadder18 = 2;
    inline constexpr int mgLadder24 = 3;
    inline constexpr int warmSvf6 = 4;
    inline constexpr int sallenLp12 = 5;
    inline constexpr int otaSvf18 = 6;
    inline constexpr int diodeSvf24 = 7;
    inline constexpr int warmHp6 = 8;
    inline constexpr int otaHp12 = 9;
    inline constexpr int diodeHp18 = 10;
    inline constexpr int diodeHp24 = 11;
    inline constexpr int bandSvf12 = 12;
    inline constexpr int bandSvf24 = 13;
    inline constexpr int peakWarm12 = 14;
    inline constexpr int peakWarm24 = 15;
    inline constexpr int notchSmooth12 = 16;
    inline constexpr int notchSmooth24 = 17;
    inline constexpr int ms20Lowpass = 18;
    inline constexpr int ms20Highpass = 19;
    inline constexpr int ms20Bandpass = 20;
    inline constexpr int ms20Peak = 21;
    inline constexpr int firstMultiOutput = 22; // "LP/HP 12"
    inline constexpr int lastMultiOutput = 37;  // "BP/Peak/Notch 12"
    inline constexpr int proTptLp12 = 38;
    inline constexpr int proTptHp12 = 39;
    inline constexpr int proTptBp12 = 40;
    inline constexpr int proTptNotch12 = 41;
    inline constexpr int proTptPeak12 = 42;
    inline constexpr int warmTptLp12 = 43;
    inline constexpr int warmTptHp12 = 44;
    inline constexpr int warmTptBp12 = 45;
    inline constexpr int warmTptNotch12 = 46;
    inline constexpr int warmTptPeak12 = 47;
    inline constexpr int diodeSvf24Lite = 48;
    inline constexpr int mgLadder24Lite = 49;
    inline constexpr int ms20LowpassLite = 50;
    inline constexpr int ms20HighpassLite = 51;
    inline constexpr int sallenLp12Lite = 52;
    inline constexpr int proTptLp12Lite = 53;
    inline constexpr int warmTptLp12Lite = 54;
    inline constexpr int none = 55;

    inline constexpr int firstLite = diodeSvf24Lite;
    inline constexpr int lastLite = warmTptLp12Lite;
    inline constexpr int count = 56;
} // namespace FilterModelCode

// Processing kernel codes: what the model dispatcher switches on.
namespace FilterKernel
{
    inline constexpr int32_t none = 0;
    inline constexpr int32_t warmSvf6 = 1;
    inline constexpr int32_t sallenLp12 = 4;
    inline constexpr int32_t diodeSvf24 = 5;
    inline constexpr int32_t otaSvf18 = 6;
    inline constexpr int32_t warmHp6 = 7;
    inline constexpr int32_t otaHp12 = 8;
    inline constexpr int32_t diodeHp = 9; // Diode HP 18 and 24
    inline constexpr int32_t bandSvf12 = 10;
    inline constexpr int32_t bandSvf24 = 11;
    inline constexpr int32_t notchSmooth12 = 12;
    inline constexpr int32_t notchSmooth24 = 13;
    inline constexpr int32_t multiOutputBand = 14;  // models 23, 26, 29, 34, 37
    inline constexpr int32_t multiOutputPeak = 15;  // models 24, 27, 31, 32, 35
    inline constexpr int32_t multiOutputNotch = 16; // models 22, 25, 28, 30, 33, 36
    inline constexpr int32_t peakWarm12 = 17;
    inline constexpr int32_t peakWarm24 = 18;
    inline constexpr int32_t mgLadder = 22;
    inline constexpr int32_t ms20Lowpass = 28;
    inline constexpr int32_t ms20Highpass = 29;
    inline constexpr int32_t ms20Bandpass = 30;
    inline constexpr int32_t ms20Peak = 31;
    inline constexpr int32_t proTptLp = 32;
    inline constexpr int32_t proTptHp = 33;
    inline constexpr int32_t proTptBp = 34;
    inline constexpr int32_t proTptNotch = 35;
    inline constexpr int32_t proTptPeak = 36;
    inline constexpr int32_t warmTptLp = 37;
    inline constexpr int32_t warmTptHp = 38;
    inline constexpr int32_t warmTptBp = 39;
    inline constexpr int32_t warmTptNotch = 40;
    inline constexpr int32_t warmTptPeak = 41;
} // namespace FilterKernel

// State family: picks the state blocks a kernel change clears, the voicing row and the oversampling rule.
namespace FilterFamily
{
    inline constexpr int32_t smoothNotch = 0;
    inline constexpr int32_t proTpt = 1;
    inline constexpr int32_t warm = 2;
    inline constexpr int32_t mgLadder = 3;
    inline constexpr int32_t ota = 4;
    inline constexpr int32_t diode = 5;
    inline constexpr int32_t sallenKey = 6;
    inline constexpr int32_t ms20 = 7;
    inline constexpr int32_t bandPeak = 8;
    inline constexpr int32_t multiOutput = 9;
    inline constexpr int32_t count = 10;
} // namespace FilterFamily

namespace FilterResponse
{
    inline constexpr int32_t none = 0;
    inline constexpr int32_t lowpass = 1;
    inline constexpr int32_t highpass = 2;
    inline constexpr int32_t bandpass = 3;
    inline constexpr int32_t notch = 4;
    inline constexpr int32_t peak = 5;
    inline constexpr int32_t multiOutput = 6;
} // namespace FilterResponse

struct FilterModelInfo
{
    int32_t kernel = 0;
    int32_t family = 0;
    int32_t response = 0;
    int32_t order = 0; // poles, 1..4; the MG ladder runs this many stages
    bool flag = true;  // false only for the Pro TPT and Warm TPT models; nothing reads it
};

// Lite codes map onto the full model they imitate; every other code is returned unchanged.
int resolveFilterModel (int modelCode) noexcept;

// Descriptor of a model code 0..55 (Lite codes resolved first; 55 "None" is all zero).
FilterModelInfo filterModelInfo (int modelCode) noexcept;

int32_t filterKernelOf (int modelCode) noexcept;

inline constexpr bool isLiteFilterModel (int modelCode) noexcept
{
    return modelCode >= FilterModelCode::firstLite && modelCode <= FilterModelCode::lastLite;
}
} // namespace rsq::dsp
