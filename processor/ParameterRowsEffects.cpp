// Rows of the six effect slots and of the effect groups (dual delay, reverb, distortion, chorus,
// equaliser, multiband saturator) whose settings every slot running that effect starts from.

#include "processor/ChoiceLists.h"
#include "processor/ParameterRows.h"

namespace rsq::params
{
namespace
{
using enum ParameterKind;
using enum Numbering;

// Three entries, so the dist_oversampling row's max of 2 matches it. In debug builds, the
// assertion in the row appender fires if a choice row's max is not the list size minus one.
juce::StringArray oversamplingChoices() { return choiceList ({ "Off", "2x", "4x" }); }
// The default index of 1 in mbsat_bands picks the middle of the three entries.
juce::StringArray saturatorBandChoices() { return choiceList ({ "2 Bands", "3 Bands", "4 Bands" }); }
// Not the CPU-quality list: the top step is "High", not "Rich".
juce::StringArray saturatorQualityChoices() { return choiceList ({ "Eco", "Normal", "High" }); }

// Each slot gets the whole slot table under the prefix fx1 to fx6. That is 20 specs per slot, 120
// in all, with ids such as fx3_to_master or fx3_param_07. Only _to_master defaults to 1; every
// other slot value starts at 0.
constexpr int fxSlotCount = 6;

// clang-format off
constexpr ParameterRow fxSlotRows[] = {
    // suffix       kind      min max interval skew default list           count numbering
    { "_enabled",   boolean,  0,  1,  1,       1,   0 },
    { "_type",      choice,   0,  8,  1,       1,   0,      fxTypeChoices }, // "None"
    { "_mix",       floating, 0,  1,  0.001f,  1,   0 },
    { "_to_master", floating, 0,  1,  0.001f,  1,   1 },
    { "_param_",    floating, 0,  1,  0.001f,  1,   0,      nullptr,       16,   twoDigits },
};

// Left and right use the same ten rows and the same ranges. Their defaults differ only in the time
// choice, index 3 on the left and 2 on the right. Both feedbacks, and the cross feedback, stop at
// 0.95. The filter frequencies have a skew of 0.35, so half travel lands near 20 + 19980 *
// 0.5^(1/0.35), which is about 2777 Hz, not about 10000 Hz.
constexpr ParameterRow dualDelayRows[] = {
    // id                      kind      min  max    interval skew   default list
    { "delay_mix_l",           floating,  0,  1,     0.001f,  1,     0.25f },
    { "delay_sync_l",          boolean,   0,  1,     1,       1,     1 },
    { "delay_time_l",          choice,    0,  7,     1,       1,     3,      delaySyncChoices },       // "1/8"
    { "delay_feedback_l",      floating,  0,  0.95f, 0.001f,  1,     0.25f },
    { "delay_offset_l",        floating, -1,  1,     0.001f,  1,     0 },
    { "delay_filter_type_l",   choice,    0,  55,    1,       1,     5,      filterModelChoices },     // "Sallen LP 12"
    { "delay_filter_freq_l",   floating,  20, 20000, 0.01f,   0.35f, 8000 },
    { "delay_filter_reso_l",   floating,  0,  1,     0.001f,  1,     0.1f },
    { "delay_dot_l",           boolean,   0,  1,     1,       1,     0 },
    { "delay_tri_l",           boolean,   0,  1,     1,       1,     0 },
    { "delay_mix_r",           floating,  0,  1,     0.001f,  1,     0.25f },
    { "delay_sync_r",          boolean,   0,  1,     1,       1,     1 },
    { "delay_time_r",          choice,    0,  7,     1,       1,     2,      delaySyncChoices },       // "1/4"
    { "delay_feedback_r",      floating,  0,  0.95f, 0.001f,  1,     0.25f },
    { "delay_offset_r",        floating, -1,  1,     0.001f,  1,     0 },
    { "delay_filter_type_r",   choice,    0,  55,    1,       1,     5,      filterModelChoices },     // "Sallen LP 12"
    { "delay_filter_freq_r",   floating,  20, 20000, 0.01f,   0.35f, 8000 },
    { "delay_filter_reso_r",   floating,  0,  1,     0.001f,  1,     0.1f },
    { "delay_dot_r",           boolean,   0,  1,     1,       1,     0 },
    { "delay_tri_r",           boolean,   0,  1,     1,       1,     0 },
    { "delay_saturate",        floating,  0,  1,     0.001f,  1,     0 },
    { "delay_saturation_type", choice,    0,  4,     1,       1,     0,      delaySaturationChoices }, // "Soft Tape"
    { "delay_mod_amount",      floating,  0,  1,     0.001f,  1,     0 },
    { "delay_cross_feedback",  floating,  0,  0.95f, 0.001f,  1,     0 },
};

// Decay and both cut frequencies have a skew of 0.45, which widens the low end. Predelay steps by
// 0.0001 across its 0 to 0.25 range. The default type index is 1, not the first entry.
constexpr ParameterRow reverbRows[] = {
    // id                  kind      min   max    interval skew   default list
    { "reverb_type",       choice,   0,    3,     1,       1,     1,      reverbTypeChoices }, // "Hall"
    { "reverb_mix",        floating, 0,    1,     0.001f,  1,     0.3f },
    { "reverb_predelay",   floating, 0,    0.25f, 0.0001f, 1,     0.012f },
    { "reverb_decay",      floating, 0.2f, 10,    0.001f,  0.45f, 4 },
    { "reverb_feedback",   floating, 0,    1,     0.001f,  1,     0.36f },
    { "reverb_early_late", floating, 0,    1,     0.001f,  1,     0.68f },
    { "reverb_damp",       floating, 0,    1,     0.001f,  1,     0.38f },
    { "reverb_modulate",   floating, 0,    1,     0.001f,  1,     0.07f },
    { "reverb_low_cut",    floating, 20,   1000,  0.01f,   0.45f, 180 },
    { "reverb_high_cut",   floating, 1000, 20000, 0.01f,   0.45f, 10500 },
    { "reverb_size",       floating, 0,    1,     0.001f,  1,     0.78f },
    { "reverb_width",      floating, 0,    1,     0.001f,  1,     0.9f },
    { "reverb_diffusion",  floating, 0,    1,     0.001f,  1,     0.78f },
};

// Both gains run from -24 to 24 in steps of 0.01. Mix and drive both default to 0, and every
// choice defaults to its first entry.
constexpr ParameterRow distortionRows[] = {
    // id                  kind      min  max    interval skew   default list
    { "dist_mix",          floating,  0,  1,     0.001f,  1,     0 },
    { "dist_drive",        floating,  0,  1,     0.001f,  1,     0 },
    { "dist_post_gain",    floating, -24, 24,    0.01f,   1,     0 },
    { "dist_eq_freq",      floating,  20, 20000, 0.01f,   0.35f, 1000 },
    { "dist_eq_boost",     floating, -24, 24,    0.01f,   1,     0 },
    { "dist_type",         choice,    0,  5,     1,       1,     0,      distortionTypeChoices }, // "Soft Tube"
    { "dist_tone",         floating, -1,  1,     0.001f,  1,     0 },
    { "dist_oversampling", choice,    0,  2,     1,       1,     0,      oversamplingChoices },   // "Off"
};

// Feedback is the only symmetric range here, -0.95 to 0.95. Voices uses the same list as the
// oscillator unison rows, but defaults to index 3 where the oscillators default to 0.
constexpr ParameterRow chorusRows[] = {
    // id                kind      min     max    interval skew   default list
    { "chorus_mix",      floating,  0,     1,     0.001f,  1,     0 },
    { "chorus_depth",    floating,  0,     1,     0.001f,  1,     0.25f },
    { "chorus_feedback", floating, -0.95f, 0.95f, 0.001f,  1,     0 },
    { "chorus_predelay", floating,  0,     0.05f, 0.0001f, 1,     0.01f },
    { "chorus_voices",   choice,    0,     7,     1,       1,     3,      unisonVoiceChoices }, // "4 Voices"
    { "chorus_rate",     floating,  0.01f, 10,    0.001f,  0.45f, 0.4f },
    { "chorus_shift1",   floating, -1,     1,     0.001f,  1,     0 },
    { "chorus_shift2",   floating, -1,     1,     0.001f,  1,     0 },
    { "chorus_offset",   floating, -1,     1,     0.001f,  1,     0 },
    { "chorus_low_cut",  floating,  20,    1000,  0.01f,   0.45f, 120 },
    { "chorus_high_cut", floating,  1000,  20000, 0.01f,   0.45f, 14000 },
};

// The three bands share every range and differ only in default frequency (120, 1000 and 8000) and
// default type index (1, 0 and 2). The rows run band by band, while the equaliser pointers group
// them by field.
constexpr ParameterRow equaliserRows[] = {
    // id               kind      min    max    interval skew   default list
    { "eq_band1_freq",  floating,  20,   20000, 0.01f,   0.35f, 120 },
    { "eq_band1_q",     floating,  0.1f, 18,    0.001f,  1,     0.7f },
    { "eq_band1_gain",  floating, -24,   24,    0.01f,   1,     0 },
    { "eq_band1_type",  choice,    0,    5,     1,       1,     1,      eqBandTypeChoices }, // "Low Shelf"
    { "eq_band2_freq",  floating,  20,   20000, 0.01f,   0.35f, 1000 },
    { "eq_band2_q",     floating,  0.1f, 18,    0.001f,  1,     0.7f },
    { "eq_band2_gain",  floating, -24,   24,    0.01f,   1,     0 },
    { "eq_band2_type",  choice,    0,    5,     1,       1,     0,      eqBandTypeChoices }, // "Bell"
    { "eq_band3_freq",  floating,  20,   20000, 0.01f,   0.35f, 8000 },
    { "eq_band3_q",     floating,  0.1f, 18,    0.001f,  1,     0.7f },
    { "eq_band3_gain",  floating, -24,   24,    0.01f,   1,     0 },
    { "eq_band3_type",  choice,    0,    5,     1,       1,     2,      eqBandTypeChoices }, // "High Shelf"
    { "eq_output_gain", floating, -24,   24,    0.01f,   1,     0 },
};

// Mix and every drive default to 0. Bands and quality both default to index 1 of their three
// entries.
constexpr ParameterRow multibandSaturatorRows[] = {
    // id                   kind      min  max interval skew default list
    { "mbsat_mix",          floating,  0,  1,  0.001f,  1,   0 },
    { "mbsat_bands",        choice,    0,  2,  1,       1,   1,      saturatorBandChoices },    // "3 Bands"
    { "mbsat_quality",      choice,    0,  2,  1,       1,   1,      saturatorQualityChoices }, // "Normal"
    { "mbsat_type",         choice,    0,  5,  1,       1,   0,      saturatorTypeChoices },    // "Warm Tube"
    { "mbsat_low_drive",    floating,  0,  1,  0.001f,  1,   0 },
    { "mbsat_mid_drive",    floating,  0,  1,  0.001f,  1,   0 },
    { "mbsat_high_drive",   floating,  0,  1,  0.001f,  1,   0 },
    { "mbsat_air_drive",    floating,  0,  1,  0.001f,  1,   0 },
    { "mbsat_global_drive", floating,  0,  1,  0.001f,  1,   0 },
    { "mbsat_output_gain",  floating, -24, 24, 0.01f,   1,   0 },
};
// clang-format on
} // namespace

// Slots are numbered from 1, so the first prefix is fx1. Each slot's rows are appended before the
// next slot's.
void appendFxSlotSection (std::vector<ParameterSpec>& specs)
{
    for (int slot = 1; slot <= fxSlotCount; ++slot)
        appendRows (specs, "fx" + juce::String (slot), fxSlotRows);
}

// The empty prefix leaves every id as written. The six tables are appended in the order of these
// calls, and that order is the order of their specs.
void appendEffectGroupSection (std::vector<ParameterSpec>& specs)
{
    appendRows (specs, {}, dualDelayRows);
    appendRows (specs, {}, reverbRows);
    appendRows (specs, {}, distortionRows);
    appendRows (specs, {}, chorusRows);
    appendRows (specs, {}, equaliserRows);
    appendRows (specs, {}, multibandSaturatorRows);
}
} // namespace rsq::params
