#pragma once

#include "presets/PresetRecord.h"

namespace rsq::presets
{
// One-line edits of a single map entry. Each reads its id with a fallback for when the map lacks
// it and writes the result back, so an absent id is always created.

// filter_cutoff = max(filter_cutoff, value); an absent cutoff counts as value.
void raiseCutoffTo (PresetRecord& record, float value);

// id = min(id, cap).
void capParameter (PresetRecord& record, const juce::String& id, float cap, float fallback = 0.0f);

// id = max(id, floor).
void floorParameter (PresetRecord& record, const juce::String& id, float floor, float fallback);

// id = clamp(id, low, high); an absent id counts as low unless a fallback is given.
void clampParameter (PresetRecord& record, const juce::String& id, float low, float high);
void clampParameter (PresetRecord& record, const juce::String& id, float low, float high, float fallback);
} // namespace rsq::presets
