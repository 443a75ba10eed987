#pragma once

#include "presets/PresetRecord.h"

namespace rsq::presets
{
// Brings every recipe preset of a class to one loudness window and tone range: master gain, voice
// gain, limiter threshold, oscillator levels, filter ranges, effect output gains, the equaliser
// slot and the sends. A few named presets get their own windows. Init records are left alone.
void applyCategoryGainStaging (PresetRecord& record);

// An enabled oscillator's level times factor, kept within floor..cap (an absent level counts as
// the floor); a disabled oscillator keeps its level.
void scaleOscillatorLevel (PresetRecord& record, const juce::String& prefix, float factor, float floor, float cap);

// id = clamp(id x factor, low, high), reading fallback when absent.
void scaleAndClampParameter (PresetRecord& record, const juce::String& id, float factor, float low, float high,
                             float fallback);

// Caps the reverb and delay sends that are heard (above 0.01); a lead may keep a little more.
void capSendLevels (PresetRecord& record, bool lead);
} // namespace rsq::presets
