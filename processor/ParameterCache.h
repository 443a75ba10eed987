/*
 * Keeps a pointer to the atomic float that the parameter state holds for each parameter the audio
 * side reads. The cache does not own these values, so the state must outlive it. bind runs once on
 * the message thread and fills each group through the group binders, passing a prefix or a number
 * for each family member. fillSnapshot then runs once per block on the audio thread. The record
 * readers below turn one group into its settings record. If fillSnapshot runs before bind, every
 * pointer is still null and every field reads its fallback.
 */
#pragma once

// Pointers to the live plain values of every parameter the audio side reads, looked up by id once
// so that the per-block snapshot fill does no string work. Plain C++ apart from the forward
// declaration of the parameter state, so DSP tests and benchmarks can fill a snapshot from
// values of their own.
//
// Each pointer group lists one section's pointers in binding order, each pointer named like the
// snapshot field it feeds. A null pointer means "not bound": its field reads the fallback.

#include "processor/ParameterReaders.h"
#include "processor/ParameterSnapshot.h"

#include <array>

namespace juce
{
class AudioProcessorValueTreeState;
class String;
} // namespace juce

namespace rsq::params
{
using ValuePointer = const dsp::RawParameterValue*;

// One oscillator's 20 pointers, one for each row of the oscillator table and in the same order,
// from enabled through filter destination. The cache keeps three of these, one for each of the
// oscA, oscB and oscC prefixes.
struct OscillatorPointers
{
    ValuePointer enabled = nullptr;
    ValuePointer waveCategory = nullptr;
    ValuePointer waveIndex = nullptr;
    ValuePointer semi = nullptr;
    ValuePointer cent = nullptr;
    ValuePointer morph = nullptr;
    ValuePointer phase = nullptr;
    ValuePointer randomPhase = nullptr;
    ValuePointer drift = nullptr;
    ValuePointer unisonVoices = nullptr;
    ValuePointer unisonDetune = nullptr;
    ValuePointer stereoSpread = nullptr;
    ValuePointer toneBass = nullptr;
    ValuePointer toneTreble = nullptr;
    ValuePointer shapeType = nullptr;
    ValuePointer shapeAmount1 = nullptr;
    ValuePointer shapeAmount2 = nullptr;
    ValuePointer balance = nullptr;
    ValuePointer level = nullptr;
    ValuePointer filterDestination = nullptr;
};

// Eight pointers. First comes the _enabled row, which the filter section adds by itself, then the
// seven rows of the filter table. There are two groups, for the filter and filter2 ids.
struct FilterPointers
{
    ValuePointer enabled = nullptr;
    ValuePointer type = nullptr;
    ValuePointer cutoff = nullptr;
    ValuePointer resonance = nullptr;
    ValuePointer drive = nullptr;
    ValuePointer treble = nullptr;
    ValuePointer envAmount = nullptr;
    ValuePointer keyfollow = nullptr;
};

// Only the insert_ rows are here. The mix_order, pan and gain rows from the same table sit at the
// top level of the cache.
struct InsertPointers
{
    ValuePointer enabled = nullptr;
    ValuePointer type = nullptr;
    ValuePointer mix = nullptr;
    // Eight entries, one for each numbered insert_param_ row. An unbound entry reads the fallback,
    // like any other pointer.
    std::array<ValuePointer, 8> params {};
};

// Eight pointers in the order of the dist_ rows, from mix through oversampling.
struct DistortionPointers
{
    ValuePointer mix = nullptr;
    ValuePointer drive = nullptr;
    ValuePointer postGain = nullptr;
    ValuePointer eqFreq = nullptr;
    ValuePointer eqBoost = nullptr;
    ValuePointer type = nullptr;
    ValuePointer tone = nullptr;
    ValuePointer oversampling = nullptr;
};

// Twenty pointers for each effect slot: the four fixed rows, then the sixteen param rows numbered
// with two digits. The rows register six slots, fx1 to fx6.
struct FxSlotPointers
{
    ValuePointer enabled = nullptr;
    ValuePointer type = nullptr;
    ValuePointer mix = nullptr;
    ValuePointer toMaster = nullptr;
    std::array<ValuePointer, 16> params {};
};

// Twenty-four pointers, one for each row of the dual delay table. There are ten for each channel,
// in the same order for left and right, then four shared by both.
struct DelayPointers
{
    ValuePointer mixL = nullptr;
    ValuePointer syncL = nullptr;
    ValuePointer timeL = nullptr;
    ValuePointer feedbackL = nullptr;
    ValuePointer offsetL = nullptr;
    ValuePointer filterTypeL = nullptr;
    ValuePointer filterFreqL = nullptr;
    ValuePointer filterResoL = nullptr;
    ValuePointer dotL = nullptr;
    ValuePointer triL = nullptr;

    ValuePointer mixR = nullptr;
    ValuePointer syncR = nullptr;
    ValuePointer timeR = nullptr;
    ValuePointer feedbackR = nullptr;
    ValuePointer offsetR = nullptr;
    ValuePointer filterTypeR = nullptr;
    ValuePointer filterFreqR = nullptr;
    ValuePointer filterResoR = nullptr;
    ValuePointer dotR = nullptr;
    ValuePointer triR = nullptr;

    // These four carry no _l or _r suffix. Each is one value for both channels.
    ValuePointer saturate = nullptr;
    ValuePointer saturationType = nullptr;
    ValuePointer modAmount = nullptr;
    ValuePointer crossFeedback = nullptr;
};

// Thirteen pointers in the order of the reverb rows, from type through diffusion.
struct ReverbPointers
{
    ValuePointer type = nullptr;
    ValuePointer mix = nullptr;
    ValuePointer predelay = nullptr;
    ValuePointer decay = nullptr;
    ValuePointer feedback = nullptr;
    ValuePointer earlyLate = nullptr;
    ValuePointer damp = nullptr;
    ValuePointer modulate = nullptr;
    ValuePointer lowCut = nullptr;
    ValuePointer highCut = nullptr;
    ValuePointer size = nullptr;
    ValuePointer width = nullptr;
    ValuePointer diffusion = nullptr;
};

// Grouped by field across the three bands (bands 1, 2, 3 in each array), unlike its record.
struct EqPointers
{
    std::array<ValuePointer, 3> freq {};
    std::array<ValuePointer, 3> q {};
    std::array<ValuePointer, 3> gain {};
    std::array<ValuePointer, 3> type {};
    // Not per band. There is a single output gain, matching the one eq_output_gain row after the
    // three bands.
    ValuePointer outputGain = nullptr;
};

// Eleven pointers in the order of the chorus rows, from mix through high cut.
struct ChorusPointers
{
    ValuePointer mix = nullptr;
    ValuePointer depth = nullptr;
    ValuePointer feedback = nullptr;
    ValuePointer predelay = nullptr;
    ValuePointer voices = nullptr;
    ValuePointer rate = nullptr;
    ValuePointer shift1 = nullptr;
    ValuePointer shift2 = nullptr;
    ValuePointer offset = nullptr;
    ValuePointer lowCut = nullptr;
    ValuePointer highCut = nullptr;
};

// Ten pointers: mix, band count, quality and type, then the four per-band drives, the global drive
// and the output gain.
struct SaturatorPointers
{
    ValuePointer mix = nullptr;
    ValuePointer bands = nullptr;
    ValuePointer quality = nullptr;
    ValuePointer type = nullptr;
    ValuePointer lowDrive = nullptr;
    ValuePointer midDrive = nullptr;
    ValuePointer highDrive = nullptr;
    ValuePointer airDrive = nullptr;
    ValuePointer globalDrive = nullptr;
    ValuePointer outputGain = nullptr;
};

// Ten pointers for each envelope, in row order. There are four groups, for the envA to envD
// prefixes.
struct EnvelopePointers
{
    ValuePointer attack = nullptr;
    ValuePointer decay = nullptr;
    ValuePointer sustain = nullptr;
    ValuePointer release = nullptr;
    ValuePointer delay = nullptr;
    ValuePointer level = nullptr;
    ValuePointer velocity = nullptr;
    ValuePointer attackSlope = nullptr;
    ValuePointer decaySlope = nullptr;
    ValuePointer releaseSlope = nullptr;
};

// Eighteen pointers, one for each LFO row except _mono_arp, which has no pointer here. The order
// otherwise follows the rows.
struct LfoPointers
{
    ValuePointer enabled = nullptr;
    ValuePointer waveA = nullptr;
    ValuePointer waveB = nullptr;
    ValuePointer xfade = nullptr;
    ValuePointer rate = nullptr;
    ValuePointer sync = nullptr;
    ValuePointer syncRate = nullptr;
    ValuePointer dot = nullptr;
    ValuePointer trip = nullptr;
    ValuePointer level = nullptr;
    ValuePointer delay = nullptr;
    ValuePointer fade = nullptr;
    ValuePointer phaseA = nullptr;
    ValuePointer phaseB = nullptr;
    ValuePointer bendA = nullptr;
    ValuePointer bendB = nullptr;
    ValuePointer retrigger = nullptr;
    ValuePointer bipolar = nullptr;
};

struct StepSequencePointers
{
    ValuePointer enabled = nullptr;
    ValuePointer rate = nullptr;
    ValuePointer gate = nullptr;
    ValuePointer smooth = nullptr;
    ValuePointer steps = nullptr;
    // Always sixteen entries, one for each _step_ row. This holds whatever the _steps value is,
    // which the rows allow from 1 to 16.
    std::array<ValuePointer, 16> stepValues {};
};

// Six pointers for each modulation route. The cache holds twelve routes.
struct ModSlotPointers
{
    ValuePointer enabled = nullptr;
    ValuePointer amount = nullptr;
    ValuePointer source = nullptr;
    ValuePointer target = nullptr;
    ValuePointer curve = nullptr;
    ValuePointer bipolar = nullptr;
};

// The pointers add up to 588: 60 oscillator, 16 filter, 4 routing and mix, 11 insert, 8
// distortion, 120 effect slot, 24 delay, 13 reverb, 13 equaliser, 11 chorus, 10 saturator, 40
// envelope, 72 LFO, 84 step sequence, 72 modulation, 3 macro and 27 further scalars.
// cachedParameterCount states this sum, so it has to change whenever a field is added or removed.
struct ParameterCache
{
    std::array<OscillatorPointers, 3> oscillators {};
    std::array<FilterPointers, 2> filters {};
    // These four pointers belong to no group. They stand for the filter_routing, mix_order, pan
    // and gain rows.
    ValuePointer filterRouting = nullptr;
    ValuePointer mixOrder = nullptr;
    ValuePointer pan = nullptr;
    ValuePointer gain = nullptr;
    InsertPointers insert {};
    DistortionPointers distortion {};
    std::array<FxSlotPointers, 6> fxSlots {};
    DelayPointers delay {};
    ReverbPointers reverb {};
    EqPointers eq {};
    ChorusPointers chorus {};
    SaturatorPointers saturator {};
    std::array<EnvelopePointers, 4> envelopes {};
    std::array<LfoPointers, 4> lfos {};
    std::array<StepSequencePointers, 4> stepSequences {};
    std::array<ModSlotPointers, 12> modSlots {};
    // One pointer for each of the three global_macro rows.
    std::array<ValuePointer, 3> macros {};
    ValuePointer keyRangeLow = nullptr;
    ValuePointer keyRangeHigh = nullptr;
    ValuePointer keyOffset = nullptr;
    ValuePointer pitchbendDown = nullptr;
    ValuePointer pitchbendUp = nullptr;
    ValuePointer voicePolyphony = nullptr;
    ValuePointer voiceMono = nullptr;
    ValuePointer voiceLegato = nullptr;
    ValuePointer voiceLegatoTime = nullptr;
    ValuePointer mixmodPitch = nullptr;
    ValuePointer mixmodVoice = nullptr;
    ValuePointer mixmodDelay = nullptr;
    ValuePointer mixmodReverb = nullptr;
    ValuePointer volmodAttack = nullptr;
    ValuePointer volmodDecay = nullptr;
    ValuePointer volmodSustain = nullptr;
    ValuePointer volmodRelease = nullptr;
    ValuePointer filtermodAttack = nullptr;
    ValuePointer filtermodDecay = nullptr;
    ValuePointer filtermodSustain = nullptr;
    ValuePointer filtermodRelease = nullptr;
    ValuePointer filtermodCutoff = nullptr;
    ValuePointer filtermodResonance = nullptr;
    ValuePointer filtermodEnvAmount = nullptr;
    ValuePointer masterGain = nullptr;
    ValuePointer threshold = nullptr;
    ValuePointer cpuQuality = nullptr;

    // Looks every id up once; message thread, before any audio runs. An id the state does not
    // know leaves its pointer null.
    void bind (juce::AudioProcessorValueTreeState& state);

    // Audio thread, once per block: a complete snapshot from the live values.
    dsp::ParameterSnapshot fillSnapshot() const noexcept;
};

// Every pointer of the cache; the count excludes the arpeggiator, preset-state and LFO mono-arp
// parameters, which nothing on the audio side reads.
inline constexpr int cachedParameterCount = 588;

// Group binders used by bind.
void bindOscillatorParameters (OscillatorPointers& group, juce::AudioProcessorValueTreeState& state,
                               const juce::String& prefix);
void bindInsertParameters (InsertPointers& group, juce::AudioProcessorValueTreeState& state);
void bindDistortionParameters (DistortionPointers& group, juce::AudioProcessorValueTreeState& state);
// Takes the slot's number where the other families take a prefix. The rows name the slots fx1 to
// fx6.
void bindFxSlotParameters (FxSlotPointers& group, juce::AudioProcessorValueTreeState& state, int slotNumber);
void bindDelayParameters (DelayPointers& group, juce::AudioProcessorValueTreeState& state);
void bindReverbParameters (ReverbPointers& group, juce::AudioProcessorValueTreeState& state);
void bindEqParameters (EqPointers& group, juce::AudioProcessorValueTreeState& state);
void bindChorusParameters (ChorusPointers& group, juce::AudioProcessorValueTreeState& state);
void bindSaturatorParameters (SaturatorPointers& group, juce::AudioProcessorValueTreeState& state);
void bindEnvelopeParameters (EnvelopePointers& group, juce::AudioProcessorValueTreeState& state,
                             const juce::String& prefix);
void bindLfoParameters (LfoPointers& group, juce::AudioProcessorValueTreeState& state, const juce::String& prefix);
void bindStepSequenceParameters (StepSequencePointers& group, juce::AudioProcessorValueTreeState& state,
                                 const juce::String& prefix);
// Takes a route number where the other families take a prefix.
void bindModSlotParameters (ModSlotPointers& group, juce::AudioProcessorValueTreeState& state, int routeNumber);

// Record readers: one section's pointers to its settings record, every field converted and
// clamped, fallbacks where a pointer is null or its value is not finite.
dsp::OscillatorSettings readOscillatorSettings (const OscillatorPointers& group) noexcept;
// Each reader takes only its own group. A test can therefore fill one group with pointers to its
// own atomics and read it without any parameter state.
dsp::FilterSettings readFilterSettings (const FilterPointers& group) noexcept;
dsp::InsertSettings readInsertSettings (const InsertPointers& group) noexcept;
dsp::DistortionSettings readDistortionSettings (const DistortionPointers& group) noexcept;
dsp::FxSlotSettings readFxSlotSettings (const FxSlotPointers& group) noexcept;
dsp::DelaySettings readDelaySettings (const DelayPointers& group) noexcept;
dsp::ReverbSettings readReverbSettings (const ReverbPointers& group) noexcept;
dsp::EqSettings readEqSettings (const EqPointers& group) noexcept;
dsp::ChorusSettings readChorusSettings (const ChorusPointers& group) noexcept;
dsp::SaturatorSettings readSaturatorSettings (const SaturatorPointers& group) noexcept;
dsp::EnvelopeSettings readEnvelopeSettings (const EnvelopePointers& group) noexcept;
dsp::LfoSettings readLfoSettings (const LfoPointers& group) noexcept;
dsp::StepSequenceSettings readStepSequenceSettings (const StepSequencePointers& group) noexcept;
dsp::ModSlotSettings readModSlotSettings (const ModSlotPointers& group) noexcept;
} // namespace rsq::params
