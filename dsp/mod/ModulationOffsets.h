#pragma once

#include <array>

namespace rsq::dsp
{
// Modulation targets by their index in the target list. The oscillator targets come in three
// blocks of twelve (A from 3, B from 15, C from 27) in the order of OscTargetOffset.
namespace ModTarget
{
enum : int
{
    None = 0,
    PitchCoarse = 1,
    PitchFine = 2,
    OscABlock = 3,
    OscBlockSize = 12,
    FilterCutoff = 39,
    FilterResonance = 40,
    FilterDrive = 41,
    FilterTreble = 42,
    FilterEnvAmount = 43,
    FilterKeyfollow = 44,
    InsertMix = 45,
    InsertParam1 = 46,
    Pan = 50,
    Gain = 51,
    LfoARate = 52,
    LfoALevel = 53,
    LfoBRate = 54,
    LfoBLevel = 55,
    EnvAAttack = 56,
    EnvADecay = 57,
    EnvARelease = 58,
    VoiceDrift = 59,
    StackDetune = 60,
    StereoSpread = 61,
    Fx1Mix = 62,
    ReverbMix = 65,
    DelayFeedback = 66,
    ChorusDepth = 67,
};

// Position of a target within its oscillator's block.
enum OscTargetOffset : int
{
    OscPitch = 0,
    OscFine,
    OscLevel,
    OscMorph,
    OscPhase,
    OscRandom,
    OscUnisonDetune,
    OscSpread,
    OscBass,
    OscTreble,
    OscShapeAmount1,
    OscShapeAmount2,
};
} // namespace ModTarget

// One voice's summed route contributions per target, before they are clamped into a snapshot copy.
// Only floats, so the whole record can be walked as one array.
struct ModulationOffsets
{
    float pitchCents = 0.0f;
    std::array<float, 3> oscPitchCents {};
    std::array<float, 3> oscLevel {};
    std::array<float, 3> oscMorph {};
    std::array<float, 3> oscPhase {};
    std::array<float, 3> oscDetune {};
    std::array<float, 3> oscSpread {};
    std::array<float, 3> oscBass {};
    std::array<float, 3> oscTreble {};
    std::array<float, 3> oscShape1 {};
    std::array<float, 3> oscShape2 {};
    float oscADetune = 0.0f;
    float oscASpread = 0.0f;
    float filterCutoff = 0.0f; // octaves
    float filterResonance = 0.0f;
    float filterDrive = 0.0f;
    float filterTreble = 0.0f;
    float filterEnvAmount = 0.0f;
    float filterKeyfollow = 0.0f;
    float insertMix = 0.0f;
    std::array<float, 4> insertParams {};
    float pan = 0.0f;
    float gain = 0.0f;
    float lfoARate = 0.0f; // octaves when free, division steps when synced
    float lfoALevel = 0.0f;
    float lfoBRate = 0.0f;
    float lfoBLevel = 0.0f;
    float envAAttack = 0.0f; // octaves
    float envADecay = 0.0f;
    float envARelease = 0.0f;
    float voiceDrift = 0.0f;
    float reverbMix = 0.0f;
    float delayFeedback = 0.0f;
    float chorusDepth = 0.0f;
    std::array<float, 3> fxMix {};

    static constexpr float threshold = 0.00001f;

    void addToTarget (int target, float value) noexcept;
    void clear() noexcept { *this = ModulationOffsets {}; }
    bool isZero() const noexcept;
    bool hasFxOffsets() const noexcept;
    void scale (float factor) noexcept;
    void accumulate (const ModulationOffsets& other) noexcept;
};
} // namespace rsq::dsp
