#pragma once

#include "presets/PresetRecord.h"

namespace rsq::presets
{
// The own voicing of a few named presets over their family sound; every other name is left as it
// is. Names are compared exactly.
void applyNameTweaks (PresetRecord& record);
} // namespace rsq::presets
