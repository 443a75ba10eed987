#pragma once

// The heaviest sound a user can reasonably build: three 8-voice SuperSaw oscillators, the two most
// expensive filter models in series, an insert type on, all four LFOs and a step sequence running,
// and all twelve modulation routes active. Written through the parameters, as a preset would be, so
// the snapshot, the limits and the voices see it exactly as they would in use.

#include "processor/RuvonaSovelQelAudioProcessor.h"

namespace rsq::bench
{
struct PlainValue
{
    const char* id;
    float value;
};

// clang-format off
inline constexpr PlainValue heavyPatchValues[] = {
    // oscillators: wave 6 "SuperSaw", unison choice 7 "8 Voices"
    { "oscA_enabled", 1 },  { "oscA_wave_index", 6 }, { "oscA_unison_voices", 7 }, { "oscA_unison_detune", 0.40f }, { "oscA_stereo_spread", 0.6f }, { "oscA_level", 0.6f }, { "oscA_drift", 0.3f },
    { "oscB_enabled", 1 },  { "oscB_wave_index", 6 }, { "oscB_unison_voices", 7 }, { "oscB_unison_detune", 0.55f }, { "oscB_stereo_spread", 0.8f }, { "oscB_level", 0.5f }, { "oscB_drift", 0.3f }, { "oscB_semi", 7 },
    { "oscC_enabled", 1 },  { "oscC_wave_index", 6 }, { "oscC_unison_voices", 7 }, { "oscC_unison_detune", 0.30f }, { "oscC_stereo_spread", 0.5f }, { "oscC_level", 0.5f }, { "oscC_drift", 0.3f }, { "oscC_semi", -12 },
    // filters in series: 7 "Diode SVF 24" into 3 "MG Ladder 24"
    { "filter_routing", 0 },
    { "filter_enabled", 1 },  { "filter_type", 7 },  { "filter_cutoff", 1200 },  { "filter_resonance", 0.7f },  { "filter_drive", 0.6f },  { "filter_env_amount", 0.4f },
    { "filter2_enabled", 1 }, { "filter2_type", 3 }, { "filter2_cutoff", 2500 }, { "filter2_resonance", 0.5f }, { "filter2_drive", 0.4f }, { "filter2_env_amount", 0.2f },
    // insert: type 1 "Tube Drive"
    { "insert_enabled", 1 }, { "insert_type", 1 }, { "insert_mix", 0.6f }, { "insert_param_1", 0.7f }, { "insert_param_2", 0.5f },
    // modulators, free-running at unrelated rates
    { "lfoA_enabled", 1 }, { "lfoA_sync", 0 }, { "lfoA_rate", 2.3f },
    { "lfoB_enabled", 1 }, { "lfoB_sync", 0 }, { "lfoB_rate", 0.7f },
    { "lfoC_enabled", 1 }, { "lfoC_sync", 0 }, { "lfoC_rate", 5.0f },
    { "lfoD_enabled", 1 }, { "lfoD_sync", 0 }, { "lfoD_rate", 11.0f },
    { "seqA_enabled", 1 },
    // the twelve routes: source codes and target codes as the choice lists store them
    { "mod1_enabled",  1 }, { "mod1_source",  14 }, { "mod1_target",  39 }, { "mod1_amount",  0.4f  }, // LFO A -> Filter Cutoff
    { "mod2_enabled",  1 }, { "mod2_source",  15 }, { "mod2_target",   6 }, { "mod2_amount",  0.3f  }, // LFO B -> Osc A Morph
    { "mod3_enabled",  1 }, { "mod3_source",  12 }, { "mod3_target",  40 }, { "mod3_amount",  0.2f  }, // Envelope C -> Filter Resonance
    { "mod4_enabled",  1 }, { "mod4_source",  13 }, { "mod4_target",  45 }, { "mod4_amount",  0.3f  }, // Envelope D -> Insert Mix
    { "mod5_enabled",  1 }, { "mod5_source",   7 }, { "mod5_target",  51 }, { "mod5_amount",  0.2f  }, // Velocity -> Gain
    { "mod6_enabled",  1 }, { "mod6_source",   6 }, { "mod6_target",  41 }, { "mod6_amount",  0.2f  }, // Keytrack -> Filter Drive
    { "mod7_enabled",  1 }, { "mod7_source",  22 }, { "mod7_target",  21 }, { "mod7_amount",  0.3f  }, // Mod Wheel -> Osc B Unison Detune
    { "mod8_enabled",  1 }, { "mod8_source",  16 }, { "mod8_target",  50 }, { "mod8_amount",  0.4f  }, // LFO C -> Pan
    { "mod9_enabled",  1 }, { "mod9_source",  17 }, { "mod9_target",  34 }, { "mod9_amount",  0.3f  }, // LFO D -> Osc C Spread
    { "mod10_enabled", 1 }, { "mod10_source", 18 }, { "mod10_target",  2 }, { "mod10_amount", 0.1f  }, // Sequence A -> Pitch Fine
    { "mod11_enabled", 1 }, { "mod11_source",  8 }, { "mod11_target", 24 }, { "mod11_amount", 0.2f  }, // Random -> Osc B Treble
    { "mod12_enabled", 1 }, { "mod12_source",  9 }, { "mod12_target", 61 }, { "mod12_amount", 0.3f  }, // Voice Drift -> Stereo Spread
};
// clang-format on

// Writes plain values through the host-facing parameters; returns how many ids were not found.
template <size_t N>
int applyPlainValues (RuvonaSovelQelAudioProcessor& processor, const PlainValue (&values)[N])
{
    int missing = 0;
    for (const auto& v : values)
    {
        if (auto* parameter = processor.parameters.getParameter (v.id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (v.value));
        else
            ++missing;
    }
    return missing;
}
} // namespace rsq::bench
