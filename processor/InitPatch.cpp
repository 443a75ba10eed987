#include "processor/RuvonaSovelQelAudioProcessor.h"

#include "processor/ChoiceLists.h"
#include "processor/ParameterSpec.h"
#include "processor/ParameterWrites.h"

#include <map>

namespace
{
using namespace rsq::params;

// One explicit write of the Init sound: a plain value, or a choice text looked up in its list.
struct InitStep
{
    const char* id;
    float value;
    juce::StringArray (*choices)() = nullptr;
    const char* text = nullptr;
};

template <size_t N>
void applyAll (const PlainValueWriter& write, const InitStep (&steps)[N])
{
    for (const auto& step : steps)
        write (step.id, step.choices != nullptr ? (float) choiceIndexOf (step.choices(), step.text) : step.value);
}

void writeZeros (const PlainValueWriter& write, const juce::String& prefix, std::initializer_list<const char*> suffixes)
{
    for (auto* suffix : suffixes)
        write (prefix + suffix, 0.0f);
}

// clang-format off
const InitStep globalAndFilterSteps[] = {
    { "global_macro_1", 0.0f }, { "global_macro_2", 0.0f }, { "global_macro_3", 0.0f },
    { "global_threshold", 0.5f },
    { "global_master_gain", 0.8f },
    { "cpu_quality", 0.0f, cpuQualityChoices, "Rich" },
};

const InitStep filterAndInsertSteps[] = {
    { "filter_enabled", 0.0f },
    { "filter_type", 0.0f, filterModelChoices, "None" },
    { "filter_cutoff", 20000.0f },
    { "filter_resonance", 0.0f }, { "filter_drive", 0.0f }, { "filter_treble", 0.0f },
    { "filter_env_amount", 0.0f }, { "filter_keyfollow", 0.0f },
    { "filter2_enabled", 0.0f },
    { "filter2_type", 0.0f, filterModelChoices, "None" },
    { "insert_enabled", 0.0f },
    { "insert_type", 0.0f, insertTypeChoices, "None" },
    { "insert_mix", 0.0f },
};

const InitStep effectGroupSteps[] = {
    { "delay_mix_l", 0.0f }, { "delay_mix_r", 0.0f }, { "delay_feedback_l", 0.0f }, { "delay_feedback_r", 0.0f },
    { "delay_cross_feedback", 0.0f }, { "delay_saturate", 0.0f }, { "delay_mod_amount", 0.0f },
    { "reverb_mix", 0.0f }, { "reverb_feedback", 0.0f }, { "reverb_modulate", 0.0f },
    { "chorus_mix", 0.0f },
    { "dist_mix", 0.0f }, { "dist_drive", 0.0f },
    { "mbsat_mix", 0.0f }, { "mbsat_global_drive", 0.0f },
    { "eq_band1_gain", 0.0f }, { "eq_band2_gain", 0.0f }, { "eq_band3_gain", 0.0f }, { "eq_output_gain", 0.0f },
};

const InitStep keyboardAndPresetSteps[] = {
    { "key_range_low", 0.0f }, { "key_range_high", 127.0f }, { "key_offset", 0.0f },
    { "voice_polyphony", 16.0f },
    { "voice_mono", 0.0f }, { "voice_legato", 0.0f },
    { "preset_bank", 0.0f },
    { "preset_category", 0.0f, presetCategoryChoices, "Init" },
    { "preset_index", 0.0f }, { "preset_is_modified", 0.0f }, { "preset_is_favorite", 0.0f },
};
// clang-format on

// Every explicit value of the Init sound, in the order the steps list them.
void writeExplicitValues (const PlainValueWriter& write)
{
    applyAll (write, globalAndFilterSteps);
    applyOscillatorInit (write, "oscA", true, 0.72f);
    applyOscillatorInit (write, "oscB", false, 0.0f);
    applyOscillatorInit (write, "oscC", false, 0.0f);
    applyAll (write, filterAndInsertSteps);

    for (int slot = 1; slot <= 6; ++slot)
    {
        const auto prefix = "fx" + juce::String (slot);
        write (prefix + "_enabled", 0.0f);
        write (prefix + "_type", (float) choiceIndexOf (fxTypeChoices(), "None"));
        write (prefix + "_mix", 0.0f);
        for (int p = 1; p <= 16; ++p)
            write (prefix + "_param_" + twoDigitIndex (p), 0.0f);
    }

    applyAll (write, effectGroupSteps);

    for (auto* lfo : { "lfoA", "lfoB", "lfoC", "lfoD" })
        writeZeros (write, lfo, { "_enabled", "_level", "_delay", "_fade", "_bend_a", "_bend_b" });

    for (auto* seq : { "seqA", "seqB", "seqC", "seqD" })
    {
        const juce::String prefix (seq);
        writeZeros (write, prefix, { "_enabled", "_smooth" });
        for (int step = 1; step <= 16; ++step)
            write (prefix + "_step_" + twoDigitIndex (step), 0.0f);
    }

    write ("arp_enabled", 0.0f);

    for (int route = 1; route <= 12; ++route)
    {
        const auto prefix = "mod" + juce::String (route);
        write (prefix + "_enabled", 0.0f);
        write (prefix + "_source", (float) choiceIndexOf (modSourceChoices(), "None"));
        write (prefix + "_target", (float) choiceIndexOf (modTargetChoices(), "None"));
        writeZeros (write, prefix, { "_amount", "_curve" });
    }

    applyAll (write, keyboardAndPresetSteps);
}

// The Init sound is composed first (table defaults, then the explicit values on top) and each
// parameter written once, so a parameter is never bounced through its default on the way to its
// Init value, and re-applying Init to an Init sound sends the host nothing at all.
void applyInitValues (juce::AudioProcessorValueTreeState& state)
{
    std::map<juce::String, float> explicitValues;
    writeExplicitValues ([&explicitValues] (const juce::String& id, float value) { explicitValues[id] = value; });

    for (const auto& spec : getParameterSpecs())
    {
        const auto found = explicitValues.find (spec.id);
        setParameterValue (state, spec.id, found != explicitValues.end() ? found->second : spec.defaultValue);
    }
}
} // namespace

void RuvonaSovelQelAudioProcessor::applyInitPatch (bool clearUndoHistory)
{
    applyInitValues (parameters);
    presetManager.currentBank = 0;
    setPresetUiState (1, 0, "Init", {});

    if (clearUndoHistory)
    {
        // The parameter state copies values into its tree (and so into the undo history) only when
        // it flushes; flush first so that the history really ends up empty.
        parameters.copyState();
        undoManager.clearUndoHistory();
    }
}
