/*
 * Holds the hand-tuned voicing data: one FilterVoicing row per family code 0..9, copied by
 * filterVoicing; multiply-and-add modifiers for model codes 10 and 11, applied on top of their
 * family's row; and the per-kernel resonance curve rows that resonanceCurve reads. The curve rows
 * are written as a short list keyed by kernel code and spread by indexByKernel into a table
 * indexed directly by kernel, so a lookup needs no search.
 */
#include "dsp/filters/FilterVoicingTable.h"

namespace rsq::dsp::voicing_table
{
// clang-format off
const std::array<FilterVoicing, 10> familyVoicing {{
    //   inGain cutScl curvPw resCrv resLin bandEm drvCol asym   hiBlnd mainW  blnGn  blnAmt
    {    0.92f, 1.0f,  1.0f,  0.66f, 0.0f,  0.012f,0.0f,  0.0f,  1.2f,  0.945f,0.98f, 0.18f }, // 0 smooth notch
    {    0.99f, 1.14f, 0.86f, 0.82f, 0.0f,  0.034f,0.012f,0.06f, 0.8f,  0.988f,0.97f, 0.22f }, // 1 Pro TPT
    {    0.94f, 0.88f, 1.32f, 0.78f, 0.0f,  0.04f, 0.018f,0.08f, 0.52f, 0.965f,0.72f, 0.36f }, // 2 warm
    {    1.08f, 0.92f, 1.12f, 1.12f, 0.018f,0.17f, 0.21f, 0.58f, 0.56f, 1.03f, 0.84f, 0.58f }, // 3 MG ladder
    {    1.01f, 1.18f, 0.78f, 1.02f, 0.0f,  0.155f,0.088f,0.2f,  1.04f, 1.018f,0.92f, 0.48f }, // 4 OTA
    {    1.1f,  0.86f, 1.22f, 1.2f,  0.032f,0.3f,  0.42f, 0.82f, 0.36f, 1.055f,0.7f,  0.6f  }, // 5 diode
    {    1.01f, 1.03f, 0.88f, 1.24f, 0.04f, 0.26f, 0.26f, 0.46f, 0.48f, 1.02f, 0.78f, 0.58f }, // 6 Sallen-Key
    {    1.15f, 0.88f, 1.15f, 1.26f, 0.045f,0.36f, 0.62f, 0.94f, 0.22f, 1.06f, 0.66f, 0.7f  }, // 7 MS20
    {    1.02f, 0.98f, 0.96f, 1.14f, 0.028f,0.22f, 0.15f, 0.42f, 0.72f, 1.02f, 0.78f, 0.5f  }, // 8 band and peak
    {    1.0f,  0.96f, 0.94f, 1.06f, 0.018f,0.145f,0.11f, 0.3f,  0.72f, 0.995f,0.82f, 0.36f }, // 9 multi-output
}};

// Columns follow FilterVoicing's field order, since each row is aggregate-initialised; a field
// added to or moved in FilterVoicing shifts every column here and in familyVoicing. A multiply of
// 1 with an add of 0 leaves a field as the family set it.
const std::array<VoicingModifier, 2> modelVoicingModifiers {{
    // Diode HP 18
    { 10, { 1.0f, 1.08f, 0.94f, 0.86f, 1.0f, 0.62f, 0.58f, 1.0f, 1.18f, 0.94f,  1.0f, 1.0f },
          { 0.0f, 0.0f,  0.0f,  0.0f,  0.0f, 0.0f,  0.0f,  0.0f, 0.0f,  0.0f,   0.0f, 0.0f } },
    // Diode HP 24
    { 11, { 1.0f, 0.92f, 1.1f,  1.14f, 1.0f, 1.42f, 1.46f, 1.0f, 0.7f,  1.055f, 1.0f, 1.0f },
          { 0.0f, 0.0f,  0.0f,  0.0f,  0.018f,0.0f, 0.0f,  0.0f, 0.0f,  0.0f,   0.0f, 0.0f } },
}};
// clang-format on

namespace
{
using S = ResonanceShape;

// Pairs a kernel code with its curve row so the list names only the kernels that have a curve.
struct KernelCurve
{
    int32_t kernel;
    ResonanceCurveRow row;
};

// clang-format off
constexpr KernelCurve kernelCurves[] {
    //            linear  shape             weight  piecew  cap
    {  1, { true, 0.04f,  S::smooth,        0.92f,  0.0f,   0.9f  } },
    {  4, { true, 0.04f,  S::quadratic,     0.94f,  0.0f,   0.92f } },
    {  5, { true, 0.03f,  S::power082,      0.98f,  0.0f,   0.93f } },
    {  6, { true, 0.035f, S::quadratic,     1.0f,   0.0f,   0.92f } },
    {  7, { true, 0.05f,  S::smooth,        0.86f,  0.0f,   0.88f } },
    {  8, { true, 0.03f,  S::quadratic,     0.82f,  0.0f,   0.82f } },
    {  9, { true, 0.035f, S::power082,      0.82f,  0.0f,   0.84f } },
    { 10, { true, 0.04f,  S::power078,      0.95f,  0.0f,   0.9f  } },
    { 11, { true, 0.035f, S::power078,      0.92f,  0.0f,   0.89f } },
    { 12, { true, 0.018f, S::softQuadratic, 0.86f,  0.0f,   0.76f } },
    { 13, { true, 0.018f, S::softQuadratic, 0.86f,  0.0f,   0.76f } },
    { 14, { true, 0.034f, S::power078,      0.9f,   0.0f,   0.88f } },
    { 15, { true, 0.035f, S::power078,      0.88f,  0.0f,   0.88f } },
    { 16, { true, 0.02f,  S::softQuadratic, 0.88f,  0.0f,   0.8f  } },
    { 17, { true, 0.03f,  S::power078,      0.9f,   0.0f,   0.88f } },
    { 18, { true, 0.03f,  S::power078,      0.86f,  0.0f,   0.87f } },
    { 22, { true, 0.035f, S::power072,      1.03f,  0.0f,   0.94f } },
    { 28, { true, 0.03f,  S::power062,      0.98f,  0.0f,   0.91f } },
    { 29, { true, 0.022f, S::power062,      0.92f,  0.0f,   0.88f } },
    { 30, { true, 0.018f, S::power062,      0.86f,  0.0f,   0.84f } },
    { 31, { true, 0.014f, S::power062,      0.82f,  0.0f,   0.82f } },
    { 32, { true, 0.018f, S::quadratic,     0.92f,  0.12f,  0.91f } },
    { 33, { true, 0.018f, S::quadratic,     0.92f,  0.12f,  0.91f } },
    { 34, { true, 0.018f, S::quadratic,     0.92f,  0.12f,  0.91f } },
    { 35, { true, 0.018f, S::quadratic,     0.92f,  0.12f,  0.91f } },
    { 36, { true, 0.018f, S::quadratic,     0.92f,  0.12f,  0.91f } },
    { 37, { true, 0.015f, S::smooth,        0.98f,  0.0f,   0.88f } },
    { 38, { true, 0.015f, S::smooth,        0.98f,  0.0f,   0.88f } },
    { 39, { true, 0.015f, S::smooth,        0.98f,  0.0f,   0.88f } },
    { 40, { true, 0.015f, S::smooth,        0.98f,  0.0f,   0.88f } },
    { 41, { true, 0.015f, S::smooth,        0.98f,  0.0f,   0.88f } },
};
// clang-format on

constexpr std::array<ResonanceCurveRow, maxKernelCode + 1> indexByKernel()
{
    // Value-initialised, so every kernel not in the list reads as defined = false with zero
    // weights and shape none, and resonanceCurve returns 0 for it.
    std::array<ResonanceCurveRow, maxKernelCode + 1> rows {};
    // Each kernel code must lie within 0..maxKernelCode; a kernel listed twice keeps its later
    // row.
    for (const auto& k : kernelCurves)
        rows[static_cast<std::size_t> (k.kernel)] = k.row;
    return rows;
}
} // namespace

// Built once from kernelCurves; kernels 0, 2, 3, 19..21 and 23..27 are absent, so their rows are
// undefined.
const std::array<ResonanceCurveRow, maxKernelCode + 1> resonanceCurveRows = indexByKernel();
} // namespace rsq::dsp::voicing_table
