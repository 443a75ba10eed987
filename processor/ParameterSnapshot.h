#pragma once

// The plain per-block copy of every parameter the engine, filters and effects read. Plain C++ on
// purpose: DSP code and its tests include this without pulling in the framework.
//
// Every member initialiser is the field's fallback, the value it takes when the cache holds no
// pointer for its parameter. Some fallbacks differ from the parameter defaults; that is intended.
// Records compare field by field, so a copy can be checked for change.

#include <array>
#include <cmath>

namespace rsq::dsp
{
struct ModulationOffsets;

struct OscillatorSettings
{
    bool enabled = true;
    int waveCategory = 0;        // 0..2
    int waveIndex = 2;           // 0..17
    int semi = 0;                // -36..36
    float cent = 0.0f;           // -100..100
    float morph = 0.0f;          // 0..1
    float phase = 0.0f;          // 0..1
    float randomPhase = 0.0f;    // 0..1
    float drift = 0.0f;          // 0..1
    int unisonVoices = 2;        // 1..8 (choice index + 1)
    float unisonDetune = 0.0f;   // 0..1
    float stereoSpread = 0.0f;   // 0..1
    float toneBass = 0.0f;       // -1..1
    float toneTreble = 0.0f;     // -1..1
    int shapeType = 0;           // 0..16
    float shapeAmount1 = 0.0f;   // 0..1
    float shapeAmount2 = 0.0f;   // 0..1
    float balance = 0.0f;        // -1..1
    float level = 0.0f;          // 0..1
    int filterDestination = 0;   // 0..2

    bool operator== (const OscillatorSettings&) const = default;
};

struct FilterSettings
{
    bool enabled = true;         // forced false when type is 55 ("None")
    int type = 5;                // 0..55
    int quality = 2;             // copy of cpuQuality, 0..2; a voice may lower it for heavy models
    float cutoff = 16000.0f;     // 20..20000 Hz
    float resonance = 0.1f;      // 0..1
    float drive = 0.05f;         // 0..1
    float treble = 0.0f;         // -1..1
    float envAmount = 0.0f;      // -1..1
    float keyfollow = 0.0f;      // 0..1

    // The quality a voice may run this filter at, lowered for heavy models by the number of
    // sounding voices, high sample rates and small host blocks (defined with the voice).
    int effectiveQuality (int voices, double sampleRate, int blockSize, int filterIndex, bool otherHeavy) const noexcept;

    bool operator== (const FilterSettings&) const = default;
};

struct InsertSettings
{
    bool enabled = false;
    int type = 0;                // 0..16
    float mix = 0.0f;            // 0..1
    std::array<float, 8> params {}; // 0..1 each

    bool operator== (const InsertSettings&) const = default;
};

struct DistortionSettings
{
    float mix = 0.0f;            // 0..1
    float drive = 0.0f;          // 0..1
    float postGain = 0.0f;       // -24..24 dB
    float eqFreq = 1000.0f;      // 20..20000 Hz
    float eqBoost = 0.0f;        // -24..24 dB
    int type = 0;                // 0..5
    float tone = 0.0f;           // -1..1
    int oversampling = 0;        // 0..2

    bool operator== (const DistortionSettings&) const = default;
};

struct FxSlotSettings
{
    bool enabled = false;
    int type = 0;                // 0..8
    float mix = 0.0f;            // 0..1
    float toMaster = 1.0f;       // 0..1
    std::array<float, 16> params {}; // 0..1 each

    // A slot parameter steers its field only above 0.0001 after clamping to 0..1 (dsp/fx/FxSlotMappings.cpp).
    static bool isParamActive (float value) noexcept;

    bool operator== (const FxSlotSettings&) const = default;
};

struct DelaySettings
{
    // Left line.
    float mixL = 0.25f;          // 0..1
    bool syncL = true;
    int timeL = 3;               // 0..7
    float feedbackL = 0.25f;     // 0..0.95
    float offsetL = 0.0f;        // -1..1
    int filterTypeL = 5;         // 0..55
    float filterFreqL = 8000.0f; // 20..20000 Hz
    float filterResoL = 0.1f;    // 0..1
    bool dotL = false;
    bool triL = false;

    // Right line.
    float mixR = 0.25f;
    bool syncR = true;
    int timeR = 4;
    float feedbackR = 0.25f;
    float offsetR = 0.0f;
    int filterTypeR = 5;
    float filterFreqR = 8000.0f;
    float filterResoR = 0.1f;
    bool dotR = false;
    bool triR = false;

    // Shared by both lines.
    float saturate = 0.0f;       // 0..1
    int saturationType = 0;      // 0..4
    float modAmount = 0.0f;      // 0..1
    float crossFeedback = 0.0f;  // 0..0.95

    bool operator== (const DelaySettings&) const = default;
};

struct ReverbSettings
{
    int type = 1;                // 0..3
    float mix = 0.2f;            // 0..1
    float predelay = 0.012f;     // 0..0.25 s
    float decay = 3.2f;          // 0.2..10 s
    float feedback = 0.42f;      // 0..1
    float earlyLate = 0.62f;     // 0..1
    float damp = 0.5f;           // 0..1
    float modulate = 0.16f;      // 0..1
    float lowCut = 150.0f;       // 20..1000 Hz
    float highCut = 9500.0f;     // 1000..20000 Hz
    float size = 0.76f;          // 0..1
    float width = 0.88f;         // 0..1
    float diffusion = 0.62f;     // 0..1

    bool operator== (const ReverbSettings&) const = default;
};

struct EqBandSettings
{
    float freq = 1000.0f;        // 20..20000 Hz
    float q = 0.7f;              // 0.1..18
    float gain = 0.0f;           // -24..24 dB
    int type = 0;                // 0..5

    bool operator== (const EqBandSettings&) const = default;
};

struct EqSettings
{
    std::array<EqBandSettings, 3> bands { EqBandSettings { 120.0f, 0.7f, 0.0f, 1 },
                                          EqBandSettings { 1000.0f, 0.7f, 0.0f, 0 },
                                          EqBandSettings { 8000.0f, 0.7f, 0.0f, 2 } };
    float outputGain = 0.0f;     // -24..24 dB

    bool operator== (const EqSettings&) const = default;
};

struct ChorusSettings
{
    float mix = 0.0f;            // 0..1
    float depth = 0.25f;         // 0..1
    float feedback = 0.0f;       // -0.95..0.95
    float predelay = 0.01f;      // 0..0.05 s
    int voices = 4;              // 1..8 (choice index + 1)
    float rate = 0.4f;           // 0.01..10 Hz
    float shift1 = 0.0f;         // -1..1
    float shift2 = 0.0f;         // -1..1
    float offset = 0.0f;         // -1..1
    float lowCut = 120.0f;       // 20..1000 Hz
    float highCut = 14000.0f;    // 1000..20000 Hz

    bool operator== (const ChorusSettings&) const = default;
};

struct SaturatorSettings
{
    float mix = 0.0f;            // 0..1
    int bands = 1;               // 0..2
    int quality = 1;             // 0..2
    int type = 0;                // 0..5
    float lowDrive = 0.0f;       // 0..1
    float midDrive = 0.0f;
    float highDrive = 0.0f;
    float airDrive = 0.0f;
    float globalDrive = 0.0f;
    float outputGain = 0.0f;     // -24..24 dB

    bool operator== (const SaturatorSettings&) const = default;
};

struct EnvelopeSettings
{
    float attack = 0.005f;       // 0.001..10 s
    float decay = 0.2f;          // 0.001..10 s
    float sustain = 0.8f;        // 0..1
    float release = 0.15f;       // 0.001..20 s
    float delay = 0.0f;          // 0..5 s
    float level = 1.0f;          // 0..1
    float velocity = 0.5f;       // 0..1
    float attackSlope = 0.0f;    // -1..1
    float decaySlope = 0.0f;     // -1..1
    float releaseSlope = 0.0f;   // -1..1

    bool operator== (const EnvelopeSettings&) const = default;
};

struct LfoSettings
{
    bool enabled = false;
    int waveA = 0;               // 0..31 (22 shapes in use)
    int waveB = 0;               // 0..31
    float xfade = 0.0f;          // 0..1
    float rate = 1.0f;           // 0.05..40 Hz
    bool sync = true;
    int syncRate = 4;            // 0..16 (9 divisions in use)
    bool dot = false;
    bool trip = false;
    float level = 0.0f;          // 0..1
    float delay = 0.0f;          // 0..5 s
    float fade = 0.0f;           // 0..5 s
    float phaseA = 0.0f;         // 0..1
    float phaseB = 0.0f;         // 0..1
    float bendA = 0.0f;          // -1..1
    float bendB = 0.0f;          // -1..1
    bool retrigger = true;
    bool bipolar = true;

    bool operator== (const LfoSettings&) const = default;
};

struct StepSequenceSettings
{
    bool enabled = false;
    int rate = 2;                // 0..8
    float gate = 0.5f;           // 0..1
    float smooth = 0.0f;         // 0..1
    int steps = 16;              // 1..16
    std::array<float, 16> stepValues {}; // -1..1 each

    bool operator== (const StepSequenceSettings&) const = default;
};

struct ModSlotSettings
{
    bool enabled = false;
    float amount = 0.0f;         // -1..1
    int source = 0;              // 0..28, 0 "None"
    int target = 0;              // 0..67, 0 "None"
    float curve = 0.0f;          // -1..1
    bool bipolar = true;

    // Below this an amount is inaudible, and skipping the route saves the whole modulation stage.
    static constexpr float minimumAmount = 0.00001f;

    // The one definition of a route that does something.
    bool isActive() const noexcept
    {
        return enabled && source != 0 && target != 0 && std::abs (amount) > minimumAmount;
    }

    bool operator== (const ModSlotSettings&) const = default;
};

struct ParameterSnapshot
{
    std::array<OscillatorSettings, 3> oscillators {};
    std::array<FilterSettings, 2> filters {};
    int filterRouting = 0;       // 0 "Serial", 1 "Parallel"
    int mixOrder = 0;            // 0 "Filter -> Insert", 1 "Insert -> Filter"
    InsertSettings insert {};
    DistortionSettings distortion {};
    std::array<FxSlotSettings, 6> fxSlots {};
    DelaySettings delay {};
    ReverbSettings reverb {};
    EqSettings eq {};
    ChorusSettings chorus {};
    SaturatorSettings saturator {};
    std::array<EnvelopeSettings, 4> envelopes {};
    std::array<LfoSettings, 4> lfos {};
    std::array<StepSequenceSettings, 4> stepSequences {};
    std::array<ModSlotSettings, 12> modSlots {};
    std::array<float, 3> macros {};  // 0..1
    int keyRangeLow = 0;         // 0..127
    int keyRangeHigh = 127;      // 0..127
    int keyOffset = 0;           // -24..24
    int pitchbendDown = 2;       // 0..24 semitones
    int pitchbendUp = 2;         // 0..24 semitones
    int voicePolyphony = 16;     // 1..16
    bool voiceMono = false;
    bool voiceLegato = false;
    float voiceLegatoTime = 0.08f; // 0..1

    // Voice and effect modifiers, -1..1 each.
    float mixmodPitch = 0.0f;
    float mixmodVoice = 0.0f;
    float mixmodDelay = 0.0f;
    float mixmodReverb = 0.0f;
    float volmodAttack = 0.0f;
    float volmodDecay = 0.0f;
    float volmodSustain = 0.0f;
    float volmodRelease = 0.0f;
    float filtermodAttack = 0.0f;
    float filtermodDecay = 0.0f;
    float filtermodSustain = 0.0f;
    float filtermodRelease = 0.0f;
    float filtermodCutoff = 0.0f;
    float filtermodResonance = 0.0f;
    float filtermodEnvAmount = 0.0f;

    float pan = 0.0f;            // -1..1
    float gain = 0.8f;           // 0..1
    float masterGain = 0.75f;    // 0..1
    float threshold = 0.5f;      // 0..1
    int cpuQuality = 2;          // 0 "Eco", 1 "Normal", 2 "Rich"

    // Context: never read from parameters. The processor and the engine set these on their own
    // copies; a fresh fill always starts from these defaults.
    int activeVoices = 1;        // sounding voices, at least 1
    int blockSize = 128;         // the engine's prepared block size
    int chordNoteCount = 1;      // note-ons at the current sample position
    int chordVoiceEstimate = 1;  // voices expected once the current chord has started, 1..64
    int protectedNote = -1;      // loudest note of the current chord, -1 for none

    // Summary flags derived by the fill so the engine can skip whole stages.
    bool modulationActive = false;     // some route isActive()
    bool perSampleModulation = false;  // an active route targets an effect (targets 62..67)
    bool stepSequencesActive = false;  // some step sequence is enabled
    bool voiceModifiersActive = false; // mixmodVoice, a volmod or a filtermod is non-zero
    bool fxModifiersActive = false;    // mixmodDelay or mixmodReverb is non-zero

    // Adds one voice's modulation sums to this copy, each clamped to its target's range.
    void applyModulationOffsets (const ModulationOffsets& offsets) noexcept;

    // Applies the fixed voice modifiers (mixmodVoice, volmod, filtermod) to this copy.
    void applyVoiceModifiers() noexcept;

    // Whether a voice must run filter 2 at all (defined with the voice).
    bool needsSecondFilter() const noexcept;

    bool operator== (const ParameterSnapshot&) const = default;

    // Caps unison, drift, oversampling and effect depths for Normal and Eco and copies the quality
    // into both filters; modifies this copy and returns it.
    ParameterSnapshot limitForCpuQuality() noexcept;

    // Shifts the delay and reverb settings by the "mixmod" delay and reverb amounts.
    void applyFxModifiers() noexcept;
};
} // namespace rsq::dsp
