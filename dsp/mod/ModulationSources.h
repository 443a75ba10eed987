#pragma once

#include "dsp/engine/MidiControllerState.h"

#include <array>
#include <cstring>

namespace rsq::dsp
{
// Modulation sources by their index in the source list.
namespace ModSource
{
enum : int
{
    None = 0,
    Constant = 1,
    ConstantTenth = 2,
    Macro1 = 3,
    Keytrack = 6,
    Velocity = 7,
    Random = 8,
    VoiceDrift = 9,
    EnvelopeA = 10,
    LfoA = 14,
    SequenceA = 18,
    ModWheel = 22,
    PitchWheel = 23,
    Aftertouch = 24,
    Cc1 = 25,
    Cc2 = 26,
    Cc11 = 27,
    Cc74 = 28,
};
} // namespace ModSource

// The values of sources 3 ("Macro 1") to 28 ("MIDI CC 74") for one voice, in source order. Laid
// out like the engine's controller record so a voice starts from a plain copy of it.
struct ModulationSources
{
    static constexpr int firstSource = ModSource::Macro1;
    static constexpr int lastSource = ModSource::Cc74;
    static constexpr int count = lastSource - firstSource + 1;

    std::array<float, count> values {};

    float& at (int source) noexcept { return values[static_cast<size_t> (source - firstSource)]; }
    float at (int source) const noexcept { return values[static_cast<size_t> (source - firstSource)]; }

    static ModulationSources fromControllers (const MidiControllerState& controllers) noexcept
    {
        ModulationSources sources;
        std::memcpy (sources.values.data(), &controllers, sizeof (sources.values));
        return sources;
    }
};

static_assert (ModulationSources::count == MidiControllerState::slotCount);
static_assert (sizeof (ModulationSources) == sizeof (MidiControllerState));

// The value a route reads from `source`; unknown sources read 0.
float modulationSourceValue (int source, const ModulationSources& sources) noexcept;
} // namespace rsq::dsp
