#pragma once

#include "dsp/engine/StereoSample.h"
#include "dsp/filters/FilterLanes.h"
#include "dsp/filters/VoiceFilter.h"
#include "dsp/insert/VoiceInsert.h"
#include "dsp/mod/ModulationMatrix.h"
#include "dsp/mod/ModulationOffsets.h"
#include "dsp/mod/ModulationRoutePlan.h"
#include "dsp/osc/VoiceOscillator.h"
#include "dsp/mod/VoiceModulationSources.h"
#include "dsp/voice/BlockPathScratch.h"
#include "dsp/voice/VoiceMath.h"
#include "dsp/voice/VoiceModulators.h"

#include <cstdint>
#include <memory>

namespace rsq::dsp
{
struct MidiControllerState;
struct ParameterSnapshot;

enum class VoicePhase : int
{
    idle = 0,
    chordHold = 1,   // sounding, started with a chord-onset hold
    playing = 2,
    released = 3,    // a note-off has arrived
    fastFade = 4,    // releasing under load shedding
    crossfading = 6, // started on a sounding voice; its last output is fading out
};

// One of the engine's voices. Plain record: all memory is inside it, nothing is allocated after
// construction, and every operation runs on the audio thread.
struct SynthVoice
{
    static constexpr int oscillatorCount = 3;
    static constexpr int maxBlockSamples = 512;

    VoiceOscillator oscillators[oscillatorCount];
    VoiceFilter filters[2];
    VoiceModulators modulators;
    double insertSampleRate = 44100.0;
    VoiceInsert insert;
    ModulationOffsets modulationOffsets;
    float sequencePhases[4] = {};
    float sequenceValues[4] = {};
    float driftCents[oscillatorCount] = {};
    float driftPhase[oscillatorCount] = {};
    float driftMorph[oscillatorCount] = {};
    float driftTreble[oscillatorCount] = {};
    double sampleRate = 44100.0;
    int note = -1;                 // sounding key after the key offset; -1 when free
    int receivedKey = -1;          // key as received, matched by note-offs
    float glideNote = -1.0f;       // current pitch in note units
    float glideTarget = -1.0f;
    float frequency = 440.0f;      // Hz of the settled note
    float glideStep = 0.0f;        // note units per sample
    int glideSamplesLeft = 0;
    float declickLevel = 0.0f;
    float declickStep = 1.0f;
    float lastOutput[2] = {};
    float stolenOutput[2] = {};
    float stealFade = 0.0f;
    float stealFadeStep = 1.0f;
    float velocity = 0.0f;
    float randomValue = 0.0f;
    float voiceDriftPhase = 0.0f;
    float voiceDriftValue = 0.0f;
    int filterQualityCap[2] = { 2, 2 };
    int chordHoldSamples = 0;
    int chordRelaxSamples = 0;
    bool holdLowersFilter1 = false;
    bool holdLowersFilter2 = false;
    bool holdSkipsFilter2 = false;
    bool holdHalfRate = false;
    bool halfRateToggle = false;
    bool relaxLowersFilter1 = false;
    bool relaxLowersFilter2 = false;
    VoicePhase phase = VoicePhase::idle;
    float oscDriftPhase[oscillatorCount] = {};
    float oscDriftRandom[oscillatorCount] = {};
    float oscPitchRatio[oscillatorCount] = { 1.0f, 1.0f, 1.0f };
    // Last pitch in cents turned into a ratio per oscillator, and that ratio.
    float ratioCents[oscillatorCount] = {};
    float ratioOfCents[oscillatorCount] = { 1.0f, 1.0f, 1.0f };
    bool ratioCentsValid[oscillatorCount] = {};
    int noteStartRelief = 0;
    int sequenceCountdown = 0;
    int sequenceElapsed = 0;
    int voiceDriftCountdown = 0;
    int oscDriftCountdown[oscillatorCount] = {};
    int oscPitchCountdown[oscillatorCount] = {};
    bool active = false;
    std::uint64_t startSerial = 0;

    // What a sample's render takes from the snapshot and controllers beyond the settings the
    // modulation moves: fixed while they are.
    struct SampleSetup
    {
        int baseFilterQuality[2];
        float pitchCents;
    };

    // The settings a modulated sample renders from. Kept in the voice so that each sample refreshes
    // only what the voice reads (copyVoiceSettings) instead of copying a whole snapshot.
    ParameterSnapshot modulatedSnapshot;
    // What a modulated block works out once instead of on every sample: its routes, and its
    // settings with every route offset at zero (applyModulationOffsets of nothing clamps them).
    ModulationRoutePlan modulationPlan;
    ParameterSnapshot unmodulatedSettings;
    SampleSetup modulatedSetup {};

    // The block path's passes hand their results on through this. It holds a block of per-sample
    // records, so it lives on the heap, allocated with the voice: an engine of 64 voices must stay
    // small enough for a plug-in host to make on its stack.
    std::unique_ptr<BlockPathScratch> blockScratchMemory = std::make_unique<BlockPathScratch>();
    BlockPathScratch& blockScratch = *blockScratchMemory;

    // Lifecycle.
    // May throw: the first in a process builds the oscillators' shared tables.
    void prepare (double newSampleRate);
    void reset() noexcept;
    void startNote (int newNote, float newVelocity, const ParameterSnapshot& snapshot, std::uint32_t noteSeed,
                    bool stolen, int newReceivedKey) noexcept;
    void glideToNote (int newNote, float newVelocity, float glideTimeSeconds, int newReceivedKey) noexcept;
    void noteOff() noexcept;
    void fastRelease() noexcept;
    float outputLevel() const noexcept;

    // Rendering. renderBlock writes min(numSamples, 512) frames (0 when out is null or numSamples < 1)
    // and returns that count; an inactive voice writes silence.
    int renderBlock (StereoSample* out, int numSamples, const ParameterSnapshot& snapshot,
                     const MidiControllerState& controllers) noexcept;
    StereoSample tick (const ParameterSnapshot& snapshot, const MidiControllerState& controllers) noexcept;
    StereoSample renderSample (const ParameterSnapshot& snapshot, const MidiControllerState& controllers) noexcept;

    // The block path in phases, for an engine that runs its voices' filters side by side.
    // beginPhasedBlock runs the control and oscillator passes of a whole block of numSamples frames
    // (a modulated block sample by sample, as tickPlanned would, recording what the later passes
    // read) and returns false, changing nothing, when the block cannot go into the phases.
    // filter1Lane then tells whether the first filter may run in the lanes and gives its job; the
    // caller runs it (processFilterLanes) before filter2Lane, which finishes the passes before
    // filter 2 and may give filter 2's job in turn. finishPhasedBlock runs whatever the lanes did
    // not and writes the block as renderBlock would have.
    bool beginPhasedBlock (int numSamples, const ParameterSnapshot& snapshot, const MidiControllerState& controllers) noexcept;
    bool filter1Lane (const ParameterSnapshot& snapshot, FilterLaneVoice& job) noexcept;
    bool filter2Lane (const ParameterSnapshot& snapshot, FilterLaneVoice& job) noexcept;
    int finishPhasedBlock (StereoSample* out, const ParameterSnapshot& snapshot) noexcept;

    // The modulator bank.
    static void startEnvelopes (VoiceModulators& bank, float velocity, const ParameterSnapshot& snapshot,
                                std::uint32_t lfoSeed) noexcept;
    static void releaseEnvelopes (VoiceModulators& bank) noexcept;
    static void tickModulators (VoiceModulators& bank, const ParameterSnapshot& snapshot) noexcept;
    // The LFO half of tickModulators.
    static void tickLfos (VoiceModulators& bank, const ParameterSnapshot& snapshot) noexcept;
    // True while every envelope sustains or is idle: a tick then leaves its value and output as
    // they are.
    static bool envelopesHold (const VoiceModulators& bank) noexcept;
    static void resetModulators (VoiceModulators& bank) noexcept;
    static void prepareModulators (VoiceModulators& bank, double newSampleRate) noexcept;

    // The per-sample control values shared by the per-sample and the block path.
    struct SampleControl
    {
        float baseFrequency;   // Hz after the glide
        float envelopeA;
        float envelopeB;
        float filter2CutoffModulation;
        int filterQuality[2];  // -1..2
        bool holdOn;           // chord-onset stage 1 on this sample
        bool relieved;         // slow values update less often on this sample
    };

    // The three oscillator settings the analog drift moves.
    struct DriftedSettings
    {
        float phase, morph, toneTreble;
    };

    // Values of the amplitude stage that depend on the snapshot only.
    struct OutputGains
    {
        float polyphony;
        float gain;
        float panLeft;
        float panRight;
    };

    // One sample's oscillators, summed per bus.
    struct SampleBuses
    {
        StereoSample filter1 {}, filter2 {}, direct {};
        bool fed[3] = {};
    };

private:
    SampleControl advanceControl (const ParameterSnapshot& snapshot, const int (&baseFilterQuality)[2],
                                  bool releaseTail) noexcept;
    // The per-sample part of an oscillator's settings: writes the drifted phase, morph and treble
    // into local and returns the pitch ratio, advancing the drift and pitch countdowns by a sample.
    float prepareOscillatorSample (int index, const OscillatorSettings& settings, DriftedSettings& local,
                                   int updateInterval, float pitchCents) noexcept;
    void renderOscillatorBlock (int index, const OscillatorSettings& settings, StereoSample* target, int count,
                                const float* baseFrequency, const int* updateInterval, const bool* holdOn,
                                int cpuQuality, float pitchCents, int activeVoices) noexcept;
    StereoSample renderOscillator (int index, const OscillatorSettings& settings, float baseFrequency,
                                   int updateInterval, int quality, float pitchOffsetCents, int activeVoices) noexcept;
    StereoSample runFilter1 (StereoSample in, const FilterSettings& settings, float envelopeB,
                             const ParameterSnapshot& snapshot) noexcept;
    StereoSample finishSample (StereoSample filtered, float envelopeA, const OutputGains& gains) noexcept;
    int renderBlockPath (StereoSample* out, int numSamples, const ParameterSnapshot& snapshot,
                         const MidiControllerState& controllers) noexcept;
    void beginBlockPath (int count, const ParameterSnapshot& snapshot, const MidiControllerState& controllers) noexcept;
    void renderFilter1Pass (const ParameterSnapshot& snapshot) noexcept;
    int finishBlockPath (StereoSample* out, const ParameterSnapshot& snapshot) noexcept;
    void gatherFilter2Input (StereoSample* to, const ParameterSnapshot& snapshot) const noexcept;
    // A lane job for filters[index] over the block's frames, on the filter envelope.
    FilterLaneVoice laneJob (int index, const StereoSample* input, StereoSample* output, const FilterSettings& settings,
                             const FilterSettings* frameSettings, const float* cutoffModulation) noexcept;
    // Under the half-rate hold, whether this sample repeats the last output (and counts down the hold).
    bool repeatsHeldSample() noexcept;
    SampleSetup sampleSetupOf (const ParameterSnapshot& snapshot, const MidiControllerState& controllers) const noexcept;
    StereoSample renderSetUpSample (const ParameterSnapshot& snapshot, const SampleSetup& setup) noexcept;
    // The part of renderSetUpSample before the filters: the control values and the oscillators.
    SampleControl renderSampleSources (const ParameterSnapshot& snapshot, const SampleSetup& setup,
                                       SampleBuses& buses) noexcept;
    // The modulated per-sample path of a block: prepareModulatedBlock once, then tickPlanned per
    // sample, renders what tick renders. settingsCurrent is false before the block's first sample.
    void prepareModulatedBlock (const ParameterSnapshot& snapshot, const MidiControllerState& controllers) noexcept;
    StereoSample tickPlanned (const ParameterSnapshot& snapshot, const MidiControllerState& controllers,
                              bool& settingsCurrent) noexcept;
    // tickPlanned's settings for its sample (after the hold's repeat).
    const ParameterSnapshot& plannedSettings (const ParameterSnapshot& snapshot, const MidiControllerState& controllers,
                                              bool& settingsCurrent) noexcept;
    // The modulated block in phases (beginPhasedBlock's other half).
    void beginModulatedBlock (int count, const ParameterSnapshot& snapshot, const MidiControllerState& controllers) noexcept;
    void runModulatedFilter1 (const ParameterSnapshot& snapshot) noexcept;
    void runModulatedFilter2 (const ParameterSnapshot& snapshot) noexcept;
    bool modulatedFilter1Lane (FilterLaneVoice& job) noexcept;
    bool modulatedFilter2Lane (const ParameterSnapshot& snapshot, FilterLaneVoice& job) noexcept;
    void finishModulatedBlock (StereoSample* out) noexcept;
    // Puts the rendered samples of a block with half-rate repeats at their positions.
    void placeRenderedSamples (StereoSample* out) const noexcept;
};

} // namespace rsq::dsp
