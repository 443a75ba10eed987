#pragma once

#include "presets/PresetRecord.h"

namespace rsq::presets
{
// Writers that fill one group of related ids in one call. They write plain values (a choice as
// the position of its text, a switch as 1 or 0), check no id against the parameter table and
// leave every id they do not name as it is.

// Numbered section ids: slot 3 and "_mix" give "fx3_mix", route 12 and "_amount" "mod12_amount".
juce::String fxSlotId (int slot, const char* suffix);
juce::String modRouteId (int route, const char* suffix);

// map[id] = position of the text in the list (older filter-model names allowed, unknown gives 0).
void setChoiceParameter (PresetRecord& record, const juce::String& id, const juce::StringArray& list,
                         const juce::String& text);

// _wave_category and _wave_index of one oscillator ("oscA".."oscC"); the wave wraps onto the list.
void setOscillatorWave (PresetRecord& record, const juce::String& prefix, int wave);

// The 18 sound ids of one oscillator. Phase, drift, tone and random phase follow from the wave,
// pitch and unison so that every recipe oscillator starts a little differently; a disabled
// oscillator writes those as 0. _balance and _filter_destination stay as they are.
void writeOscillator (PresetRecord& record, const juce::String& prefix, bool enabled, int wave, int semi,
                      float cent, float level, int unisonVoices, float unisonDetune, float stereoSpread,
                      float morph, const juce::String& shapeTypeName, float shapeAmount1, float shapeAmount2);

// Waves, unison counts and random phases of all three oscillators of a SuperSaw preset, varied by
// its position (0 or more) within its category.
void writeSuperSawOscillators (PresetRecord& record, int position);

// Times in seconds; the three slopes are the same for every factory envelope.
void writeEnvelope (PresetRecord& record, const juce::String& prefix, float attack, float decay, float sustain,
                    float release, float delay, float level, float velocity);

// A synced, bipolar LFO ("lfoA".."lfoD"). The stored _sync_rate is the position of the text in the
// note-rate list, which the LFO reads as a position in its own division list: "1/4" plays as
// "1/8", "1/1" as "1/32". The factory sound was voiced with that reading.
void writeLfo (PresetRecord& record, const juce::String& prefix, bool enabled, const juce::String& waveA,
               const juce::String& waveB, const juce::String& noteRateText, float level, float xfade, float rate,
               float fade);

// Route 1..12, always enabled, even with the source "None".
void writeModRoute (PresetRecord& record, int route, const juce::String& source, const juce::String& target,
                    float amount, float curve, bool bipolar);

// On when mix > 0.01 and the type is not "None" in any letter case; the mix is capped at 0.82. The
// type is stored by exact text, so a mis-cased type gives an enabled slot of type 0.
void setFxSlot (PresetRecord& record, int slot, const juce::String& typeName, float mix);
void clearFxSlot (PresetRecord& record, int slot);

// Key range, pitch-bend range in both directions, master gain and the three macros.
void writeGlobalSettings (PresetRecord& record, int keyLow, int keyHigh, float masterGain, int pitchBend);
} // namespace rsq::presets
