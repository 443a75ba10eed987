// Rows of the modulation routes, the preset state mirrored for the editor, and the keyboard,
// voice and voice-modifier settings that close the table.

#include "processor/ChoiceLists.h"
#include "processor/ParameterRows.h"

namespace rsq::params
{
namespace
{
using enum ParameterKind;

constexpr int modulationRouteCount = 12;

// clang-format off
constexpr ParameterRow modulationRouteRows[] = {
    // suffix     kind      min max interval skew default list
    { "_enabled", boolean,   0, 1,  1,       1,   0 },
    { "_amount",  floating, -1, 1,  0.001f,  1,   0 },
    { "_source",  choice,    0, 28, 1,       1,   0,      modSourceChoices }, // "None"
    { "_target",  choice,    0, 67, 1,       1,   0,      modTargetChoices }, // "None"
    { "_curve",   floating, -1, 1,  0.001f,  1,   0 },
    { "_bipolar", boolean,   0, 1,  1,       1,   1 },
};

// Mirrors of the current preset's place and flags; nothing on the audio side reads them.
constexpr ParameterRow presetStateRows[] = {
    // id                   kind     min max   interval skew default list
    { "preset_bank",        choice,  0,  1,    1,       1,   0,      bankKindChoices },       // "Factory"
    { "preset_category",    choice,  0,  11,   1,       1,   0,      presetCategoryChoices }, // "Init"
    { "preset_index",       integer, 0,  2047, 1,       1,   0 },
    { "preset_is_modified", boolean, 0,  1,    1,       1,   0 },
    { "preset_is_favorite", boolean, 0,  1,    1,       1,   0 },
};

// Key values are MIDI note numbers; the polyphony row stops at 16 although the engine has 64
// voices, because the allocation limit is derived from it.
constexpr ParameterRow keyboardVoiceRows[] = {
    // id                     kind      min  max  interval skew default
    { "key_range_low",        integer,   0,  127, 1,       1,   0 },
    { "key_range_high",       integer,   0,  127, 1,       1,   127 },
    { "key_offset",           integer,  -24, 24,  1,       1,   0 },
    { "pitchbend_down",       integer,   0,  24,  1,       1,   2 },
    { "pitchbend_up",         integer,   0,  24,  1,       1,   2 },
    { "voice_polyphony",      integer,   1,  16,  1,       1,   16 },
    { "voice_mono",           boolean,   0,  1,   1,       1,   0 },
    { "voice_legato",         boolean,   0,  1,   1,       1,   0 },
    { "voice_legato_time",    floating,  0,  1,   0.001f,  1,   0.08f },
    { "mixmod_pitch",         floating, -1,  1,   0.001f,  1,   0 },
    { "mixmod_voice",         floating, -1,  1,   0.001f,  1,   0 },
    { "mixmod_delay",         floating, -1,  1,   0.001f,  1,   0 },
    { "mixmod_reverb",        floating, -1,  1,   0.001f,  1,   0 },
    { "volmod_attack",        floating, -1,  1,   0.001f,  1,   0 },
    { "volmod_decay",         floating, -1,  1,   0.001f,  1,   0 },
    { "volmod_sustain",       floating, -1,  1,   0.001f,  1,   0 },
    { "volmod_release",       floating, -1,  1,   0.001f,  1,   0 },
    { "filtermod_attack",     floating, -1,  1,   0.001f,  1,   0 },
    { "filtermod_decay",      floating, -1,  1,   0.001f,  1,   0 },
    { "filtermod_sustain",    floating, -1,  1,   0.001f,  1,   0 },
    { "filtermod_release",    floating, -1,  1,   0.001f,  1,   0 },
    { "filtermod_cutoff",     floating, -1,  1,   0.001f,  1,   0 },
    { "filtermod_resonance",  floating, -1,  1,   0.001f,  1,   0 },
    { "filtermod_env_amount", floating, -1,  1,   0.001f,  1,   0 },
};
// clang-format on
} // namespace

void appendModulationRouteSection (std::vector<ParameterSpec>& specs)
{
    for (int route = 1; route <= modulationRouteCount; ++route)
        appendRows (specs, "mod" + juce::String (route), modulationRouteRows);
}

void appendPresetStateSection (std::vector<ParameterSpec>& specs) { appendRows (specs, {}, presetStateRows); }
void appendKeyboardVoiceSection (std::vector<ParameterSpec>& specs) { appendRows (specs, {}, keyboardVoiceRows); }
} // namespace rsq::params
