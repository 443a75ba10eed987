/*
 * Gives the reverb's tuning one constexpr column of numbers per character, indexed 0..3, plus base
 * lengths in milliseconds that tuneReverb multiplies by size and character factors and turns into
 * samples. Every lookup by a type setting goes through reverbCharacterIndex, which clamps the
 * setting onto a valid column before the std::array is indexed.
 */
#pragma once

// The voicing of the reverb's four characters, one row per quantity and one column per character,
// and the fixed lengths every character scales.

#include <algorithm>
#include <array>

namespace rsq::dsp
{
// The values double as column indexes into reverbCharacters, and ReverbTank compares the tuned
// index against plate and cave, so the numbering must follow the table's column order.
enum class ReverbCharacter : int
{
    room = 0,
    hall = 1,
    plate = 2,
    cave = 3,
};

// Sizes every PerCharacter row; a row given fewer than this many values still compiles, with the
// missing columns zero-filled.
inline constexpr int reverbCharacterCount = 4;

template <typename T>
using PerCharacter = std::array<T, reverbCharacterCount>;
using Four = std::array<float, 4>;
using Six = std::array<float, 6>;

// reverbCharacters fills this with designated initializers, which must follow the declaration
// order here, so a field moved or added needs the table reordered to match.
struct ReverbCharacterTable
{
    PerCharacter<float> decayFactor;
    PerCharacter<float> sizeFactor;
    PerCharacter<float> oscillatorRateFactor;
    PerCharacter<float> diffusionOffset;
    PerCharacter<float> inputDiffuserGainScale;
    PerCharacter<float> tankAllpassGainScale;
    PerCharacter<float> dampingSpanHz;
    PerCharacter<float> dampingFloorHz;
    PerCharacter<float> feedbackSlope;
    PerCharacter<float> feedbackBase;
    PerCharacter<float> dampSlope;
    PerCharacter<float> loopGainCeiling;
    PerCharacter<Four> tankDelayMultipliers; // stages 1..4
    // tuneReverb reads the same row twice: it scales the input diffuser lengths and also gives the
    // samples-per-ms scale of each tank allpass.
    PerCharacter<Four> allpassMultipliers;   // tank stages 1..4, and input diffusers 1..4
    PerCharacter<Six> earlyTimesMs;          // taps 1..6
    // earlyLevelA and earlyLevelB are multiplied together: Room at size 0 and early/late 0 gives
    // 0.88 * 1.45 * 0.24 ≈ 0.306.
    PerCharacter<float> earlyLevelA;
    PerCharacter<float> earlyLevelB;
    // Multiplied with lateScale into the tank taps' level, so the two rows act as one factor.
    PerCharacter<float> tapScale;
    PerCharacter<float> lateScale;
    PerCharacter<float> highCutScale;
    PerCharacter<float> outputGain;
    PerCharacter<float> widthOffset;
};

// clang-format off
inline constexpr ReverbCharacterTable reverbCharacters {
    //                           Room                                 Hall                                 Plate                                Cave
    .decayFactor            = {   0.54f,                               1.2f,                                0.96f,                               1.7f },
    .sizeFactor             = {   0.34f,                               1.16f,                               0.64f,                               2.05f },
    .oscillatorRateFactor   = {   0.72f,                               0.85f,                               1.0f,                                0.6f },
    .diffusionOffset        = {  -0.18f,                               0.12f,                               0.24f,                               0.1f },
    .inputDiffuserGainScale = {   0.7f,                                1.08f,                               1.3f,                                1.14f },
    .tankAllpassGainScale   = {   0.66f,                               1.12f,                               1.34f,                               1.18f },
    .dampingSpanHz          = { 11800.0f,                            8200.0f,                            11500.0f,                             5200.0f },
    .dampingFloorHz         = {  2600.0f,                            1450.0f,                             2400.0f,                              720.0f },
    .feedbackSlope          = {   0.11f,                               0.15f,                               0.13f,                               0.15f },
    .feedbackBase           = {   0.76f,                               0.84f,                               0.8f,                                0.88f },
    .dampSlope              = {   0.04f,                               0.04f,                               0.04f,                               0.06f },
    .loopGainCeiling        = {   0.9f,                                0.97f,                               0.94f,                               0.97f },
    .tankDelayMultipliers   = {{ { 0.52f, 0.42f, 0.62f, 0.48f },      { 1.0f, 1.08f, 0.94f, 1.16f },       { 0.66f, 0.74f, 0.57f, 0.83f },      { 1.34f, 1.58f, 1.18f, 1.86f } }},
    .allpassMultipliers     = {{ { 0.58f, 0.46f, 0.64f, 0.52f },      { 1.0f, 1.06f, 0.96f, 1.12f },       { 0.7f, 0.82f, 0.62f, 0.78f },       { 1.18f, 1.42f, 1.08f, 1.54f } }},
    .earlyTimesMs           = {{ { 4.7f, 7.9f, 11.3f, 16.1f, 21.7f, 27.1f },
                                 { 9.1f, 15.7f, 22.9f, 31.3f, 41.9f, 55.1f },
                                 { 5.3f, 8.9f, 13.1f, 18.7f, 24.7f, 33.1f },
                                 { 14.7f, 23.9f, 35.3f, 49.7f, 67.1f, 89.3f } }},
    .earlyLevelA            = {   0.88f,                               0.24f,                               0.1f,                                0.08f },
    .earlyLevelB            = {   1.45f,                               0.76f,                               0.3f,                                0.18f },
    .tapScale               = {   0.34f,                               0.6f,                                0.84f,                               0.78f },
    .lateScale              = {   0.7f,                                1.16f,                               1.42f,                               1.58f },
    .highCutScale           = {   1.06f,                               0.88f,                               1.38f,                               0.48f },
    .outputGain             = {   1.05f,                               1.0f,                                1.28f,                               0.66f },
    .widthOffset            = {  -0.2f,                                0.08f,                               0.04f,                               0.18f },
};

// Lengths in ms that the characters scale.
inline constexpr Four reverbInputDiffuserMs { 4.77f, 3.6f, 12.74f, 9.31f };
// The loop gain uses reverbTankLoopSeconds rather than adding these up, so changing any length
// here needs that constant changed to the new sum.
inline constexpr Four reverbTankDelayMs     { 149.6f, 124.98f, 141.7f, 211.7f }; // sum 627.98 ms
// process adds a modulation swing in milliseconds to each of these before scaling them to samples.
inline constexpr Four reverbTankAllpassMs   { 22.58f, 60.48f, 30.51f, 89.24f };
// The pan only attenuates the far side: -0.78 leaves the left at 1 and scales the right by 0.22.
inline constexpr Six  reverbEarlyPans       { -0.78f, 0.64f, -0.36f, 0.28f, -0.12f, 0.52f }; // negative is left
// The plate and cave lengths are scaled only by size, not by any character row.
inline constexpr Four reverbPlateAllpassMs  { 3.7f, 5.9f, 8.3f, 13.7f };
inline constexpr Four reverbPlateLoopMs     { 29.7f, 37.1f, 43.9f, 53.3f };
inline constexpr Four reverbCaveMs          { 317.0f, 463.0f, 641.0f, 881.0f };
// clang-format on

inline constexpr float reverbTankLoopSeconds = 0.62798f; // the tank delay lengths' sum

// Character index from a type setting, clamped to 0..3.
inline int reverbCharacterIndex (int type) noexcept
{
    // For example 7 gives 3 (Cave) and -1 gives 0 (Room).
    return std::clamp (type, 0, reverbCharacterCount - 1);
}

// Accepts any int, since reverbCharacterIndex clamps it first.
inline float reverbDecayFactor (int character) noexcept
{
    return reverbCharacters.decayFactor[static_cast<size_t> (reverbCharacterIndex (character))];
}

inline float reverbSizeFactor (int character) noexcept
{
    return reverbCharacters.sizeFactor[static_cast<size_t> (reverbCharacterIndex (character))];
}
} // namespace rsq::dsp
