#pragma once

#include "dsp/filters/FilterModels.h"

#include <algorithm>
#include <array>
#include <cstdint>

// The per-family and per-kernel tables of the voicing stages, shared by the stages as written
// (FilterOutputStages.cpp) and their weights worked out ahead (FilterStageWeights.cpp).
namespace rsq::dsp::output_stage_tables
{
// clang-format off
// Per family code 0..9.
constexpr std::array<float, 10> familyBlendAmount { 0.34f, 0.34f, 0.52f, 0.72f, 0.6f,  0.68f, 0.66f, 0.76f, 0.58f, 0.46f };
constexpr std::array<float, 10> familyPostAmount  { 0.22f, 0.2f,  0.34f, 0.62f, 0.46f, 0.62f, 0.56f, 0.72f, 0.48f, 0.34f };

// Kernel colour, per family: (v, e, uf, t, r).
struct ColourFamilyRow { float v, e, uf, t, r; };
constexpr std::array<ColourFamilyRow, 7> colourFamilyRows {{
    { 0.0f,  1.0f,  0.0f,  0.0f,  0.0f  }, // 0: no colour kernel
    { 0.42f, 0.97f, 0.48f, 0.5f,  0.7f  }, // 1 Pro TPT
    { 0.66f, 0.86f, 0.72f, 0.34f, 0.42f }, // 2 warm
    { 0.78f, 0.88f, 0.92f, 0.4f,  0.58f }, // 3 MG ladder
    { 0.96f, 0.94f, 1.02f, 0.74f, 1.26f }, // 4 OTA
    { 1.18f, 0.86f, 1.22f, 0.32f, 0.44f }, // 5 diode
    { 1.05f, 0.9f,  1.04f, 0.46f, 0.66f }, // 6 Sallen-Key
}};
// Kernel colour, per kernel: (Ak, wk, Ck, Bk).
struct ColourKernelRow { float a, w, c, b; };
constexpr ColourKernelRow colourTpt    { 0.024f, 0.01f,  0.007f, 0.006f }; // kernels 1, 32, 37
constexpr ColourKernelRow colourSallen { 0.03f,  0.01f,  0.007f, 0.006f }; // kernels 4, 5
constexpr ColourKernelRow colourOta    { 0.032f, 0.01f,  0.007f, 0.006f }; // kernel 6
constexpr ColourKernelRow colourLadder { 0.055f, 0.022f, 0.011f, 0.018f }; // kernel 22
// clang-format on

constexpr std::array<ColourKernelRow, 42> indexColourKernels()
{
    std::array<ColourKernelRow, 42> rows {};
    rows[1] = rows[32] = rows[37] = colourTpt;
    rows[4] = rows[5] = colourSallen;
    rows[6] = colourOta;
    rows[22] = colourLadder;
    return rows;
}
constexpr auto colourKernelRows = indexColourKernels();

inline bool hasKernelColour (int32_t kernel) noexcept
{
    return kernel == 1 || kernel == 4 || kernel == 5 || kernel == 6 || kernel == 22 || kernel == 32 || kernel == 37;
}

inline bool hasLowpassColour (int32_t kernel) noexcept
{
    return kernel == 1 || kernel == 4 || kernel == 5 || kernel == 6 || kernel == 32 || kernel == 37;
}

// Lowpass colour, per family: (r, o, mm).
struct LowpassColourRow { float r, o, mm; };
inline LowpassColourRow lowpassColourRow (int32_t family) noexcept
{
    switch (family)
    {
        case FilterFamily::proTpt:    return { 1.08f, 0.42f, 0.82f };
        case FilterFamily::warm:      return { 0.82f, 0.88f, 1.34f };
        case FilterFamily::ota:       return { 1.16f, 0.82f, 0.58f };
        case FilterFamily::sallenKey: return { 1.12f, 1.08f, 0.54f };
        default:                      return { 1.0f, 1.0f, 1.0f };
    }
}

// MG Ladder 6, 12, 18, 24 weigh their blend and post stage by the ladder's length.
inline float ladderWeight (const std::array<float, 4>& perModel, int model) noexcept
{
    return perModel[static_cast<std::size_t> (std::clamp (model, 0, 3))];
}
} // namespace rsq::dsp::output_stage_tables
