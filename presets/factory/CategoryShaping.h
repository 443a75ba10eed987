#pragma once

#include "presets/PresetRecord.h"

namespace rsq::presets
{
// The first shaping step after the family recipe: a small set of filter, effect and modulation
// values chosen by the preset's index in its category (mod 10) and its family. The category is
// passed along but chooses nothing.
void applyCategoryShaping (PresetRecord& record, const juce::String& category, int family, int indexInCategory);
} // namespace rsq::presets
