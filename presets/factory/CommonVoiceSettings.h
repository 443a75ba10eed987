#pragma once

#include "presets/PresetRecord.h"

namespace rsq::presets
{
// The pass every recipe preset and the Init preset go through: fixed voice settings, attack floors,
// the record's cpu_class and recommended_polyphony, then loudness, drive and send limits by the
// classes its category and type put it in.
void applyCommonVoiceSettings (PresetRecord& record);
} // namespace rsq::presets
