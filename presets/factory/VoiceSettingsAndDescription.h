#pragma once

#include "presets/PresetRecord.h"

namespace rsq::presets
{
// Sound classes of a recipe preset, by family (and for bass also by category).
bool isBassClass (const juce::String& category, int family); // families 1..3, or "Bass" in the category
bool isPluckOrKeysFamily (int family);                        // 4, 5, 11
bool isLeadClass (int family);                                // 6
bool isPadOrAtmosFamily (int family);                         // 7, 8, 12, 13

// Voice mode and polyphony of the preset's class, class-typical delay, reverb and chorus, caps on
// filter, drive and sends, level windows; then the description "Use: ... Range: ... BPM: ... Why: ...".
void applyVoiceSettingsAndDescription (PresetRecord& record, const juce::String& category, int family,
                                       int indexInCategory);

juce::String useText (int family);
juce::String keyRangeText (const juce::String& category, int family);
juce::String bpmRangeText (const juce::String& category, int family);
juce::String whySentence (const juce::String& category, int family, int indexInCategory);
} // namespace rsq::presets
