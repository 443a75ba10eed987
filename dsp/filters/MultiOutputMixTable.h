#pragma once

#include <array>

// The sixteen multi-output models (22..37): two state-variable stages side by side on one input, the
// second tuned a2 / a1 higher, mixed per model.
namespace rsq::dsp::multi_output
{
// A mix weight base + perResonance × W.
struct Weight
{
    float base = 0.0f;
    float perResonance = 0.0f;
};

// The weight at effective resonance w.
inline float weigh (const Weight& weight, float w) noexcept { return weight.base + weight.perResonance * w; }

struct MixRow
{
    int model;
    float stage1Ratio; // a1: stage 1 runs at a1 fc
    float stage2Ratio; // a2
    // weights of stage 1's L1, B1, H1, stage 2's B2, H2, the input x, notch2 = L2 + H2, peak2 = (0.48 W + 0.3) B2 + x
    Weight l1, b1, h1, b2, h2, x, notch2, peak2;
    float gain;        // g
    float clip;        // k
};

// clang-format off
inline constexpr std::array<MixRow, 16> mixRows {{
    //     a1     a2     L1            B1                             H1            B2              H2            x             notch2        peak2         g      k
    { 22, 0.92f, 1.74f, { 0.66f, 0 }, {},                            {},           { -0.08f,-0.06f},{ 0.56f, 0 }, {},           {},           {},           0.82f, 0.86f }, // "LP/HP 12"
    { 23, 1.0f,  1.32f, { 0.58f, 0 }, {},                            {},           { 0.72f, 0.08f }, {},          {},           {},           {},           0.82f, 0.86f }, // "LP/BP 12"
    { 24, 1.0f,  1.08f, { 0.7f,  0 }, {},                            {},           { 0, 0.22f },    {},           {},           {},           { 0.32f, 0 }, 0.82f, 0.86f }, // "LP+Peak 12"
    { 25, 1.0f,  1.46f, { 0.62f, 0 }, {},                            {},           { 0, -0.1f },    {},           {},           { 0.48f, 0 }, {},           0.82f, 0.86f }, // "LP+Notch 12"
    { 26, 0.92f, 1.44f, {},           {},                            { 0.68f, 0 }, { 0.64f, 0.12f }, {},          {},           {},           {},           0.82f, 0.86f }, // "HP/BP 12"
    { 27, 0.92f, 1.18f, {},           {},                            { 0.7f,  0 }, { 0, 0.16f },    {},           {},           {},           { 0.34f, 0 }, 0.82f, 0.86f }, // "HP+Peak 12"
    { 28, 0.92f, 1.62f, {},           {},                            { 0.66f, 0 }, {},              {},           {},           { 0.46f, 0 }, {},           0.82f, 0.86f }, // "HP+Notch 12"
    { 29, 0.82f, 1.72f, {},           { 0.64f, 0 },                  {},           { 0.78f, 0.14f }, {},          {},           {},           {},           0.82f, 0.86f }, // "BP Stack 12"
    { 30, 1.0f,  1.52f, {},           { 0.72f, 0 },                  {},           { 0, -0.12f },   {},           {},           { 0.5f,  0 }, {},           0.82f, 0.86f }, // "BP/Notch 12"
    { 31, 0.82f, 1.64f, {},           { 0.42f, 0.46f },              {},           { 0.34f, 0.4f }, {},           { 0.54f, 0 }, {},           {},           0.74f, 0.88f }, // "Dual Peak 12"
    // 0.46 ((0.54 W + 0.34) B1 + x) + 0.54 notch2 + 0.12 W B1
    { 32, 1.0f,  1.36f, {},           { 0.46f * 0.34f, 0.46f * 0.54f + 0.12f }, {}, {},           {},           { 0.46f, 0 }, { 0.54f, 0 }, {},           0.82f, 0.86f }, // "Peak+Notch 12"
    // 0.56 (H1 + L1) + 0.52 notch2 - 0.08 (B1 - B2)
    { 33, 0.82f, 1.86f, { 0.56f, 0 }, { -0.08f, 0 },                 { 0.56f, 0 }, { 0.08f, 0 },    {},           {},           { 0.52f, 0 }, {},           0.74f, 0.86f }, // "Dual Notch 12"
    { 34, 0.78f, 1.88f, { 0.42f, 0 }, { 0.48f, 0 },                  {},           {},              { 0.42f, 0 }, {},           {},           {},           0.82f, 0.86f }, // "LP/BP/HP 12"
    { 35, 0.78f, 1.58f, { 0.4f,  0 }, {},                            {},           { 0, 0.12f },    { 0.36f, 0 }, {},           {},           { 0.42f, 0 }, 0.82f, 0.86f }, // "LP/Peak/HP 12"
    { 36, 0.78f, 1.76f, { 0.42f, 0 }, {},                            {},           {},              { 0.38f, 0 }, {},           { 0.46f, 0 }, {},           0.82f, 0.86f }, // "LP/Notch/HP 12"
    { 37, 1.0f,  1.42f, {},           { 0.48f, 0 },                  {},           {},              {},           {},           { 0.36f, 0 }, { 0.34f, 0 }, 0.74f, 0.88f }, // "BP/Peak/Notch 12"
}};
// clang-format on
} // namespace rsq::dsp::multi_output
