// Rows of the sound sections: global settings, oscillators, filters, insert stage, envelopes,
// LFOs, step sequences and the arpeggiator.

#include "processor/ChoiceLists.h"
#include "processor/ParameterRows.h"

namespace rsq::params
{
namespace
{
using enum ParameterKind;
using enum Numbering;

// Two entries, matching the max of 1 in the filter_routing row.
juce::StringArray filterRoutingChoices() { return choiceList ({ "Serial", "Parallel" }); }
// Two entries, matching the max of 1 in the mix_order row.
juce::StringArray mixOrderChoices() { return choiceList ({ "Filter -> Insert", "Insert -> Filter" }); }

// clang-format off
constexpr ParameterRow globalRows[] = {
    // id                   kind      min max interval skew default list
    { "global_macro_1",     floating, 0,  1,  0.001f,  1,   0 },
    { "global_macro_2",     floating, 0,  1,  0.001f,  1,   0 },
    { "global_macro_3",     floating, 0,  1,  0.001f,  1,   0 },
    { "global_threshold",   floating, 0,  1,  0.001f,  1,   0.5f },
    { "global_master_gain", floating, 0,  1,  0.001f,  1,   0.8f },
    { "cpu_quality",        choice,   0,  2,  1,       1,   2,      cpuQualityChoices }, // "Rich"
};

// Each prefix is joined with every suffix below, giving ids such as oscB_semi or
// oscC_filter_destination.
constexpr const char* oscillatorPrefixes[] = { "oscA", "oscB", "oscC" };

// Twenty rows for each oscillator, 60 specs in all, in the same order as the oscillator pointers.
// _semi is the only integer row: whole semitones from -36 to 36.
constexpr ParameterRow oscillatorRows[] = {
    // suffix                kind      min   max  interval skew default list
    { "_enabled",            boolean,   0,   1,   1,       1,   1 },
    { "_wave_category",      choice,    0,   2,   1,       1,   0,      oscillatorCategoryChoices }, // "Analog Core OSC"
    { "_wave_index",         choice,    0,   17,  1,       1,   2,      waveformChoices },           // "Saw"
    { "_semi",               integer,  -36,  36,  1,       1,   0 },
    { "_cent",               floating, -100, 100, 0.01f,   1,   0 },
    { "_morph",              floating,  0,   1,   0.001f,  1,   0 },
    { "_phase",              floating,  0,   1,   0.001f,  1,   0 },
    { "_random_phase",       floating,  0,   1,   0.001f,  1,   0 },
    { "_drift",              floating,  0,   1,   0.001f,  1,   0 },
    { "_unison_voices",      choice,    0,   7,   1,       1,   0,      unisonVoiceChoices },        // "1 Voice"
    { "_unison_detune",      floating,  0,   1,   0.001f,  1,   0 },
    { "_stereo_spread",      floating,  0,   1,   0.001f,  1,   0 },
    { "_tone_bass",          floating, -1,   1,   0.001f,  1,   0 },
    { "_tone_treble",        floating, -1,   1,   0.001f,  1,   0 },
    { "_shape_type",         choice,    0,   11,  1,       1,   0,      oscillatorShapeChoices },    // "None"
    { "_shape_amount_1",     floating,  0,   1,   0.001f,  1,   0 },
    { "_shape_amount_2",     floating,  0,   1,   0.001f,  1,   0 },
    { "_balance",            floating, -1,   1,   0.001f,  1,   0 },
    { "_level",              floating,  0,   1,   0.001f,  1,   0.7f },
    { "_filter_destination", choice,    0,   2,   1,       1,   0,      filterDestinationChoices },  // "Filter 1"
};

// A single-row table so that routing goes through the same appender with an empty prefix.
constexpr ParameterRow filterRoutingRows[] = {
    // id               kind    min max interval skew default list
    { "filter_routing", choice, 0,  1,  1,       1,   0,      filterRoutingChoices }, // "Serial"
};

// The two filters differ only in whether they start switched on.
struct FilterMember
{
    const char* prefix;
    bool enabledByDefault;
};

// The prefixes give ids such as filter_cutoff and filter2_cutoff, the two ids the layout maps
// logarithmically. Only the first filter starts switched on.
constexpr FilterMember filterMembers[] = { { "filter", true }, { "filter2", false } };

// Each filter's rows after its `_enabled` row. The cutoff's skew of 1 is not what the host sees:
// the layout gives both cutoffs a logarithmic mapping.
constexpr ParameterRow filterRows[] = {
    // suffix        kind      min  max    interval skew default list
    { "_type",       choice,    0,  55,    1,       1,   55,     filterModelChoices }, // "None"
    { "_cutoff",     floating,  20, 20000, 0.01f,   1,   16000 },
    { "_resonance",  floating,  0,  1,     0.001f,  1,   0.1f },
    { "_drive",      floating,  0,  1,     0.001f,  1,   0.05f },
    { "_treble",     floating, -1,  1,     0.001f,  1,   0 },
    { "_env_amount", floating, -1,  1,     0.001f,  1,   0 },
    { "_keyfollow",  floating,  0,  1,     0.001f,  1,   0 },
};

// One fixed table for the mix stage and the insert stage. Only the insert_ rows belong to the
// insert group. insert_param_ uses plain numbering, giving insert_param_1 to insert_param_8.
constexpr ParameterRow insertRows[] = {
    // id               kind      min max interval skew default list               count numbering
    { "mix_order",      choice,    0, 1,  1,       1,   0,      mixOrderChoices },   // "Filter -> Insert"
    { "pan",            floating, -1, 1,  0.001f,  1,   0 },
    { "gain",           floating,  0, 1,  0.001f,  1,   0.8f },
    { "insert_enabled", boolean,   0, 1,  1,       1,   0 },
    { "insert_type",    choice,    0, 16, 1,       1,   0,      insertTypeChoices }, // "None"
    { "insert_mix",     floating,  0, 1,  0.001f,  1,   0 },
    { "insert_param_",  floating,  0, 1,  0.001f,  1,   0,      nullptr,           8,    plain },
};

// Four envelopes, 40 specs in all, with ids such as envC_release.
constexpr const char* envelopePrefixes[] = { "envA", "envB", "envC", "envD" };

// Attack, decay and release start at 0.001, not 0, and release reaches 20 where the others reach
// 10. Every time row has a skew of 0.45, so short settings get more travel.
constexpr ParameterRow envelopeRows[] = {
    // suffix           kind      min      max interval skew   default
    { "_attack",        floating,  0.001f, 10, 0.001f,  0.45f, 0.005f },
    { "_decay",         floating,  0.001f, 10, 0.001f,  0.45f, 0.2f },
    { "_sustain",       floating,  0,      1,  0.001f,  1,     0.8f },
    { "_release",       floating,  0.001f, 20, 0.001f,  0.45f, 0.15f },
    { "_delay",         floating,  0,      5,  0.001f,  0.45f, 0 },
    { "_level",         floating,  0,      1,  0.001f,  1,     1 },
    { "_velocity",      floating,  0,      1,  0.001f,  1,     0.5f },
    { "_attack_slope",  floating, -1,      1,  0.001f,  1,     0 },
    { "_decay_slope",   floating, -1,      1,  0.001f,  1,     0 },
    { "_release_slope", floating, -1,      1,  0.001f,  1,     0 },
};

// Four LFOs, 19 rows each, 76 specs in all.
constexpr const char* lfoPrefixes[] = { "lfoA", "lfoB", "lfoC", "lfoD" };

// _delay and _fade cover 0 to 5 with a skew of 1, unlike the skewed envelope delay. _level
// defaults to 0. _mono_arp is the one row without a pointer in the cache.
constexpr ParameterRow lfoRows[] = {
    // suffix       kind      min     max interval skew   default list
    { "_enabled",   boolean,   0,     1,  1,       1,     0 },
    { "_wave_a",    choice,    0,     21, 1,       1,     0,      lfoShapeChoices }, // "Sine"
    { "_wave_b",    choice,    0,     21, 1,       1,     0,      lfoShapeChoices }, // "Sine"
    { "_xfade",     floating,  0,     1,  0.001f,  1,     0 },
    { "_rate",      floating,  0.05f, 40, 0.001f,  0.45f, 1 },
    { "_sync",      boolean,   0,     1,  1,       1,     1 },
    { "_sync_rate", choice,    0,     8,  1,       1,     3,      lfoSyncChoices },  // "1/4"
    { "_dot",       boolean,   0,     1,  1,       1,     0 },
    { "_trip",      boolean,   0,     1,  1,       1,     0 },
    { "_level",     floating,  0,     1,  0.001f,  1,     0 },
    { "_delay",     floating,  0,     5,  0.001f,  1,     0 },
    { "_fade",      floating,  0,     5,  0.001f,  1,     0 },
    { "_phase_a",   floating,  0,     1,  0.001f,  1,     0 },
    { "_phase_b",   floating,  0,     1,  0.001f,  1,     0 },
    { "_bend_a",    floating, -1,     1,  0.001f,  1,     0 },
    { "_bend_b",    floating, -1,     1,  0.001f,  1,     0 },
    { "_retrigger", boolean,   0,     1,  1,       1,     1 },
    { "_mono_arp",  boolean,   0,     1,  1,       1,     0 },
    { "_bipolar",   boolean,   0,     1,  1,       1,     1 },
};

// Four step sequences, 21 specs each once the sixteen numbered steps are expanded.
constexpr const char* stepSequencePrefixes[] = { "seqA", "seqB", "seqC", "seqD" };

// _steps is an integer from 1 to 16 that defaults to all sixteen. The _step_ run always registers
// sixteen values, _step_01 to _step_16, each from -1 to 1.
constexpr ParameterRow stepSequenceRows[] = {
    // suffix     kind      min max interval skew default list             count numbering
    { "_enabled", boolean,   0, 1,  1,       1,   0 },
    { "_rate",    choice,    0, 8,  1,       1,   2,      noteRateChoices }, // "1/16"
    { "_gate",    floating,  0, 1,  0.001f,  1,   0.5f },
    { "_smooth",  floating,  0, 1,  0.001f,  1,   0 },
    { "_steps",   integer,   1, 16, 1,       1,   16 },
    { "_step_",   floating, -1, 1,  0.001f,  1,   0,      nullptr,         16,   twoDigits },
};

// Five fixed rows. None of them has a pointer in the cache.
constexpr ParameterRow arpeggiatorRows[] = {
    // id            kind      min max interval skew default list
    { "arp_enabled", boolean,  0,  1,  1,       1,   0 },
    { "arp_mode",    choice,   0,  5,  1,       1,   0,      arpModeChoices },  // "Up"
    { "arp_rate",    choice,   0,  8,  1,       1,   2,      noteRateChoices }, // "1/16"
    { "arp_gate",    floating, 0,  1,  0.001f,  1,   0.5f },
    { "arp_octaves", integer,  1,  4,  1,       1,   1 },
};
// clang-format on

void appendFamily (std::vector<ParameterSpec>& specs, std::span<const char* const> prefixes,
                   std::span<const ParameterRow> rows)
{
    // Each prefix receives the whole table before the next one starts, so every oscA id comes
    // before any oscB id.
    for (const auto* prefix : prefixes)
        appendRows (specs, prefix, rows);
}
} // namespace

// The empty prefix leaves the global ids as written.
void appendGlobalSection (std::vector<ParameterSpec>& specs) { appendRows (specs, {}, globalRows); }
void appendOscillatorSection (std::vector<ParameterSpec>& specs) { appendFamily (specs, oscillatorPrefixes, oscillatorRows); }

void appendFilterSection (std::vector<ParameterSpec>& specs)
{
    // Routing is appended before both filters, so filter_routing comes first in the section.
    appendRows (specs, {}, filterRoutingRows);
    for (const auto& member : filterMembers)
    {
        const juce::String prefix (member.prefix);
        // The _enabled spec is added here with the member's own default, which is why the filter
        // table has no _enabled row. Each filter's order is therefore _enabled, then _type through
        // _keyfollow.
        addBoolSpec (specs, prefix + "_enabled", member.enabledByDefault);
        appendRows (specs, prefix, filterRows);
    }
}

void appendInsertSection (std::vector<ParameterSpec>& specs) { appendRows (specs, {}, insertRows); }
void appendEnvelopeSection (std::vector<ParameterSpec>& specs) { appendFamily (specs, envelopePrefixes, envelopeRows); }
void appendLfoSection (std::vector<ParameterSpec>& specs) { appendFamily (specs, lfoPrefixes, lfoRows); }
void appendStepSequenceSection (std::vector<ParameterSpec>& specs) { appendFamily (specs, stepSequencePrefixes, stepSequenceRows); }
// Appended like any fixed section, although nothing in the parameter cache reads these rows.
void appendArpeggiatorSection (std::vector<ParameterSpec>& specs) { appendRows (specs, {}, arpeggiatorRows); }
} // namespace rsq::params
