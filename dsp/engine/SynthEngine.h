#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/engine/ChordInfo.h"
#include "dsp/engine/CpuQuality.h"
#include "dsp/engine/MidiControllerState.h"
#include "dsp/engine/OutputStage.h"
#include "dsp/engine/StereoSample.h"
#include "dsp/fx/FxSlot.h"
#include "dsp/fx/FxSlotRack.h"
#include "dsp/voice/SynthVoice.h"
#include "processor/ParameterSnapshot.h"

#include <array>
#include <cstdint>

namespace rsq::dsp
{
// The voice chosen for a note-on; stolen tells that it was still sounding.
struct NoteAllocation
{
    SynthVoice* voice = nullptr;
    bool stolen = false;
};

// Where the block split stands within one block; a chord never spans two blocks.
struct BlockSplitState
{
    int renderedUpTo = 0;         // samples of the block already rendered
    int chordPosition = -1;       // sample position of the chord being handled
    int fastReleasePosition = -1; // position at which the last fast release ran
    int activeAtChordStart = 0;
    int startedAtChord = 0;       // in-range note-ons of this position already handed on, 0..64
    ChordInfo chord;
};

// The sound engine the processor holds by value: 64 voices, the effects rack, the MIDI controller
// values, the held-key tables and the output stage. All of its memory exists from construction on;
// it runs on the audio thread only and never allocates, locks or waits.
struct SynthEngine
{
    static constexpr int voiceCount = 64;
    static constexpr int fxSlotCount = 6;
    static constexpr int keyCount = 128;
    static constexpr int maxPressesPerKey = 32;
    using FxRack = FxSlotRack<fxSlotCount>;

    std::array<SynthVoice, voiceCount> voices {};
    FxRack fxSlots;
    MidiControllerState controllers {};
    double sampleRate = 44100.0;
    int32_t blockSize = 128;
    uint64_t nextVoiceSerial = 1;   // smaller serial = older voice
    uint32_t noteSeed = 0x4d595df4u;
    std::array<int32_t, keyCount> keyHeldCounts {};  // by received key, at most 32
    std::array<uint64_t, keyCount> keyDownStamps {}; // latest press; 0 when not held
    std::array<float, keyCount> keyVelocities {};    // latest press; 0 when not held
    uint64_t keyStampCounter = 1;
    int32_t activeVoiceCount = 0;
    int32_t qualityHoldSamples = 0; // note-on hold on the effects' modulation in Eco and Normal
    bool fxBypass = false;          // the FX-rack kill: voice sum goes straight to the output stage
    OutputStageState outputState {};
    float lowSmoothing = 0.0f;      // 190 Hz band of the output stage
    float highSmoothing = 0.0f;     // 7200 Hz split of the output stage

    // Lifecycle.
    // May throw: the first in a process builds the oscillators' shared tables.
    void prepare (double newSampleRate, int maximumBlockSize);
    void reset() noexcept;
    void allNotesOff() noexcept;

    // The block: cut at every MIDI event, each segment rendered before its event is handled.
    void processBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                       const ParameterSnapshot& snapshot) noexcept;
    void renderSegment (juce::AudioBuffer<float>& buffer, int startSample, int numSamples,
                        const ParameterSnapshot& snapshot) noexcept;
    // The chord steps for a note-on of the given received key at a position: fills the chord fields
    // of its event snapshot and runs the once-per-position fast release of large chords.
    void applyChordSteps (BlockSplitState& split, const juce::MidiBuffer& midi, int position, int key,
                          const ParameterSnapshot& block, ParameterSnapshot& eventSnapshot) noexcept;

    // MIDI.
    void handleMidiEvent (const uint8_t* data, int numBytes, const ParameterSnapshot& snapshot) noexcept;
    ChordInfo collectNoteOnsAtSample (const juce::MidiBuffer& midi, int samplePosition,
                                      const ParameterSnapshot& snapshot) const noexcept;
    SynthVoice* findActiveVoice() noexcept;
    int findLastHeldKey() const noexcept;
    int countActiveVoices() const noexcept;

    // Voice allocation and stealing.
    NoteAllocation allocateVoice (const ParameterSnapshot& snapshot, int note) noexcept;
    int effectivePolyphony (const ParameterSnapshot& snapshot) const noexcept;

    // Output stage on a stereo pair, with the engine's smoothing coefficients.
    StereoSample outputStageStereo (StereoSample x) noexcept;

    // The effects rack, slot 1 to slot 6 in series.
    static StereoSample processFxRack (FxRack& slots, StereoSample input, const ParameterSnapshot& snapshot) noexcept;
    static void prepareFxRack (FxRack& slots, double sampleRate) noexcept;
    static void resetFxRack (FxRack& slots) noexcept;

private:
    void noteOn (int key, float velocity, const ParameterSnapshot& snapshot) noexcept;
    void noteOff (int key, const ParameterSnapshot& snapshot) noexcept;
    void controllerChange (int controller, int value) noexcept;
    void clearKeyTables() noexcept;
    void renderBlockPath (float* left, float* right, int startSample, int numSamples,
                          const ParameterSnapshot& voiceSnapshot, const ParameterSnapshot& fxSnapshot,
                          PolyphonyGains gains, float masterGain, float clipThreshold,
                          const int* activeList, int activeCount) noexcept;
    void renderPerSamplePath (float* left, float* right, int startSample, int numSamples,
                              const ParameterSnapshot& snapshot, const ParameterSnapshot& voiceSnapshot,
                              const ParameterSnapshot& fxSnapshot, PolyphonyGains gains, float masterGain,
                              float clipThreshold, const int* activeList, int activeCount) noexcept;
    void finishSample (StereoSample x, const ParameterSnapshot& fxSnapshot, float outputGain, float clipThreshold,
                       float* left, float* right, int index) noexcept;
};

// Random seed for a mono note start, from the note alone.
uint32_t keySeed (int note) noexcept;

// key + keyOffset, clamped to 0..127.
int transposeKey (int key, const ParameterSnapshot& snapshot) noexcept;

// Envelope A of the voice is in its release.
bool isReleasing (const SynthVoice& voice) noexcept;

// Sounding and not yet released.
bool isHeld (const SynthVoice& voice) noexcept;

// Releasing under load shedding.
bool isFading (const SynthVoice& voice) noexcept;
} // namespace rsq::dsp
