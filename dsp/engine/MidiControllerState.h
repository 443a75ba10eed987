#pragma once

namespace rsq::dsp
{
// Controller values received over MIDI, laid out like the modulation sources "Macro 1" .. "MIDI CC 74"
// so that a voice can copy the whole record into its source values and overwrite its own slots.
// The engine never writes the first 19 slots; they stay 0 in its copy.
struct MidiControllerState
{
    static constexpr int voiceSourceCount = 19;
    static constexpr int slotCount = 26;

    float voiceSources[voiceSourceCount] = {};
    float modWheel = 0.0f;   // controller 1, 0..1
    float pitchWheel = 0.0f; // pitch bend, -1..1, 0 = centre
    float aftertouch = 0.0f; // polyphonic or channel pressure, 0..1
    float cc1 = 0.0f;        // controller 1 (same value as modWheel)
    float cc2 = 0.0f;
    float cc11 = 0.0f;
    float cc74 = 0.0f;

    void clear() noexcept { *this = MidiControllerState {}; }
};

static_assert (sizeof (MidiControllerState) == MidiControllerState::slotCount * sizeof (float),
               "the controller record must stay a plain block of 26 floats");
} // namespace rsq::dsp
