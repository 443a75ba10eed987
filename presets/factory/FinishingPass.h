#pragma once

#include "presets/PresetRecord.h"

namespace rsq::presets
{
// The last word on a factory preset's sound: class gains and levels, send and slot-mix caps, the
// named presets' final voicings and trims, master gain 0.8. The Init preset only gets its phases
// reset. A record is finished once: the pass marks it and leaves a finished record unchanged, so
// refreshing the bank never moves its levels again.
void finalizeFactoryPreset (PresetRecord& record);

// Caps the mix and the send-like parameters of a delay or reverb in slot 1..6 by class.
void trimFxSlotMixes (PresetRecord& record, bool lead, bool atmosphere, bool pad, bool pluck, int slot);

// Equaliser in slot 6 at mix 0.82, oscillator levels scaled by a (B by 0.98 a) into the class
// window, equaliser output raised to b and saturator output to c.
void trimLevelsWithEqualizer (PresetRecord& record, bool pluck, float a, float b, float c);

// Equaliser in slot 6 at mix 0.66 with output a (within -2.5..2.4 dB), band 2 b and band 3 c;
// gain and envelope A level at 1.
void trimEqualizerGains (PresetRecord& record, float a, float b, float c);

// Caps the equaliser, saturator and distortion output gains at a, b, c and every slot's mix by
// its type at d (lower for the equaliser, saturator and distortion).
void trimFxOutputGains (PresetRecord& record, float a, float b, float c, float d);

// fx<slot>_param_01 .. _param_16 = 0.
void clearFxSlotParameters (PresetRecord& record, int slot);
} // namespace rsq::presets
