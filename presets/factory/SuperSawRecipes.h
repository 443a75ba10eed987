#pragma once

#include "presets/PresetRecord.h"

namespace rsq::presets
{
// The common SuperSaw lead over the family recipe, varied by the index in its category i.
// strong (the anthem presets) is louder, brighter and wider; every third preset and those from
// index 14 on are spacious; i mod 5 = 1 gives a dry one unless strong.
void applySuperSawBase (PresetRecord& record, int indexInCategory, bool strong);

// Position 0..9 of the ten named SuperSaw presets; -1 for any other name (exact comparison).
int superSawPosition (const juce::String& name);

// Each SuperSaw preset's own voicing by its position, clamped to 0..9.
void applySuperSawVariant (PresetRecord& record, int position);
} // namespace rsq::presets
