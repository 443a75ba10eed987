#pragma once

#include "presets/PresetRecord.h"

#include <juce_data_structures/juce_data_structures.h>

namespace rsq::presets
{
// One entry per row of the parameter table, at the row's default plain value.
ParameterMap defaultParameterValues();

// The element RuvonaSovelQelPreset: fourteen attributes, then Parameters holding one Parameter
// (id, value) per map entry in key order.
juce::ValueTree presetToValueTree (const PresetRecord& record);

// The default record for a tree of another type; otherwise the table's defaults overlaid with the
// tree's attributes and parameters. Unknown ids are kept; a value that is not a finite number counts
// as absent.
PresetRecord presetFromValueTree (const juce::ValueTree& tree);

// Writes one preset file. On failure gives false and sets error; success leaves error untouched.
bool savePresetFile (const PresetRecord& record, const juce::File& file, juce::String& error);

// Reads one preset file. On failure gives false, sets error and leaves the record untouched.
bool loadPresetFile (const juce::File& file, PresetRecord& record, juce::String& error);
} // namespace rsq::presets
