#pragma once

#include "presets/PresetRecord.h"

namespace rsq::presets
{
// Each effect of a factory preset lives in a fixed slot: delay 1, reverb 2, distortion 3,
// chorus 4, saturator 5, equaliser 6. A writer places its effect in its slot (an effect mix of
// 0.01 or less clears the slot) and writes the effect's group ids; the slot's own parameters and
// every group id it does not name keep their values. A later call for the same effect overwrites
// an earlier one.

// Equaliser slot with the mix as given; raises the output, mid and high gains to their floors
// and keeps all three within +-6 dB.
void setEqualizerGains (PresetRecord& record, float mix, float outputFloor, float band2Floor, float band3Floor);

// Low shelf, bell and high shelf bands with these gains (dB, unclamped); places no slot.
void writeEqualizer (PresetRecord& record, float lowGain, float midGain, float highGain, float outputGain);

void writeSaturator (PresetRecord& record, float mix, float lowDrive, float midDrive, float highDrive,
                     float airDrive);

// Fewer than six voices gives "4 Voices", six or more "6 Voices".
void writeChorus (PresetRecord& record, float mix, float depth, int voices);

// type is a distortion type text such as "Warm Tape".
void writeDistortion (PresetRecord& record, float mix, float drive, const juce::String& type, float tone);

// decay in seconds; type "Room", "Hall", "Plate" or "Cave"; cuts in Hz.
void writeReverb (PresetRecord& record, float mix, float decay, const juce::String& type, float lowCut,
                  float highCut);

// The stored times are the positions of the note-rate texts ("1/64" .. "4/1"), which the delay
// reads in its own division list ("1/1" .. "1/128"): "1/8" plays as "1/8" but "1/4" as "1/16".
// The factory sound was voiced with that reading.
void writeDualDelay (PresetRecord& record, float mix, float feedback, const juce::String& noteRateLeft,
                     const juce::String& noteRateRight, bool dotted, bool triplet);
} // namespace rsq::presets
