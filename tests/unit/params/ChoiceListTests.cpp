/*
 * Checks the texts that choice parameters offer: each list's exact length, one text at a known
 * position, that texts are distinct and carry no padding, and that every call hands back its own
 * array. The first test is driven by the ListCase table through function pointers, so adding a
 * list means adding one row with its size and one checked index. The last test looks each list up
 * through findParameterSpec and compares it with the choices stored in parameter table rows, so a
 * list and the rows that use it cannot drift apart.
 */
#include "processor/ChoiceLists.h"
#include "processor/ParameterSpec.h"

#include <gtest/gtest.h>

using namespace rsq::params;

namespace
{
// One row per list. The getter is called through a plain function pointer, so each getter must
// take no arguments and return a juce::StringArray by value.
struct ListCase
{
    const char* name;
    juce::StringArray (*list)();
    int size;
    // index must be below size. In most rows it is size - 1, so the text pins the end of the list.
    // The same text may sit at different positions in different lists: "Warm Tube" is at 1 in
    // delaySaturation and at 0 in saturatorType.
    int index;
    const char* text;
};

// clang-format off
const ListCase listCases[] = {
    { "oscillatorCategory", oscillatorCategoryChoices, 3,  2,  "Digital / Texture OSC" },
    { "waveform",           waveformChoices,           18, 17, "Noise Texture" },
    { "unisonVoice",        unisonVoiceChoices,        8,  7,  "8 Voices" },
    { "filterModel",        filterModelChoices,        56, 55, "None" },
    { "insertType",         insertTypeChoices,         17, 16, "Parallel LP HP" },
    { "oscillatorShape",    oscillatorShapeChoices,    12, 11, "Noise Blend" },
    { "fxType",             fxTypeChoices,             9,  8,  "Hyper/Dimension" },
    { "cpuQuality",         cpuQualityChoices,         3,  2,  "Rich" },
    { "modSource",          modSourceChoices,          29, 28, "MIDI CC 74" },
    { "modTarget",          modTargetChoices,          68, 67, "Chorus Depth" },
    { "presetCategory",     presetCategoryChoices,     12, 7,  "Keys / Chords" },
    { "filterDestination",  filterDestinationChoices,  3,  2,  "None" },
    { "lfoShape",           lfoShapeChoices,           22, 21, "Random Hold" },
    { "lfoSync",            lfoSyncChoices,            9,  3,  "1/4" },
    { "delaySync",          delaySyncChoices,          8,  7,  "1/128" },
    { "reverbType",         reverbTypeChoices,         4,  3,  "Cave" },
    { "distortionType",     distortionTypeChoices,     6,  5,  "Math Fold" },
    { "delaySaturation",    delaySaturationChoices,    5,  1,  "Warm Tube" },
    { "saturatorType",      saturatorTypeChoices,      6,  0,  "Warm Tube" },
    { "bankKind",           bankKindChoices,           2,  1,  "User" },
    { "noteRate",           noteRateChoices,           9,  3,  "1/8" },
    { "arpMode",            arpModeChoices,            6,  4,  "As Played" },
    { "eqBandType",         eqBandTypeChoices,         6,  5,  "Notch" },
};
// clang-format on
} // namespace

TEST (ChoiceLists, SizesTextsAndNoDuplicates)
{
    for (const auto& c : listCases)
    {
        // Puts the list's name on every failure reported in this iteration.
        SCOPED_TRACE (c.name);
        const auto texts = c.list();
        // ASSERT_EQ returns from the whole test, not just this row, so a wrong length ends the
        // loop. It has to come before texts[c.index], because juce::StringArray's operator[] gives
        // an empty string for an out-of-range index instead of failing.
        ASSERT_EQ (texts.size(), c.size);
        EXPECT_EQ (texts[c.index], c.text);
        auto unique = texts;
        // With false the comparison is case-sensitive, so "Rich" and "rich" would count as two
        // texts. Equal sizes before and after mean no exact duplicates.
        unique.removeDuplicates (false);
        EXPECT_EQ (unique.size(), texts.size());
        // Every text must be non-empty and free of leading or trailing white space. The quotes in
        // the message make a stray space visible.
        for (const auto& text : texts)
            EXPECT_TRUE (text.isNotEmpty() && text.trim() == text) << '"' << text << '"';
    }
}

// A swap of two neighbours keeps the size and last text that the first test checks, so positions
// in the middle of long lists are pinned here.
TEST (ChoiceLists, TextsWhosePositionIsEasyToGetWrong)
{
    EXPECT_EQ (filterModelChoices()[0], "MG Ladder 6");
    EXPECT_EQ (filterModelChoices()[5], "Sallen LP 12");
    EXPECT_EQ (filterModelChoices()[48], "Diode SVF 24 Lite");
    EXPECT_EQ (lfoSyncChoices()[0], "4/1");
    // lfoSync has no "1/2", while noteRate holds it at 5. The two lists look alike but their
    // indexes differ and must not be mixed up.
    EXPECT_FALSE (lfoSyncChoices().contains ("1/2"));
    EXPECT_EQ (noteRateChoices()[5], "1/2");
    EXPECT_EQ (delaySyncChoices()[3], "1/8");
    EXPECT_EQ (modSourceChoices()[9], "Voice Drift");
    EXPECT_EQ (modTargetChoices()[39], "Filter Cutoff");
    EXPECT_EQ (modTargetChoices()[59], "Voice Drift");
    EXPECT_EQ (presetCategoryChoices()[11], "User");
    EXPECT_EQ (waveformChoices()[2], "Saw");
    EXPECT_EQ (cpuQualityChoices()[0], "Eco");
}

// Targets 3 to 38 form three blocks of 12, one per oscillator A, B and C in that order, with the
// same suffix order in each. For example, "Osc B Morph" sits at 3 + 12 * 1 + 3 = 18. Index 39,
// just after the blocks, is the "Filter Cutoff" checked above.
TEST (ChoiceLists, ModTargetsRunThroughTheThreeOscillatorsAlike)
{
    const auto targets = modTargetChoices();
    const juce::StringArray suffixes { "Pitch",  "Fine", "Level",  "Morph",  "Phase",          "Random",
                                       "Unison Detune",  "Spread", "Bass",   "Treble", "Shape Amount 1",
                                       "Shape Amount 2" };
    const char* oscillators[] = { "A", "B", "C" };
    for (int osc = 0; osc < 3; ++osc)
        for (int i = 0; i < suffixes.size(); ++i)
            EXPECT_EQ (targets[3 + 12 * osc + i], juce::String ("Osc ") + oscillators[osc] + " " + suffixes[i]);
}

// Changing one caller's array must not reach later calls or copies taken earlier. Both a new call
// and the earlier copy still read the first text unchanged.
TEST (ChoiceLists, EveryCallBuildsAFreshArray)
{
    auto first = filterModelChoices();
    const auto second = filterModelChoices();
    EXPECT_EQ (first, second);
    first.set (0, "changed");
    EXPECT_EQ (filterModelChoices()[0], "MG Ladder 6");
    EXPECT_EQ (second[0], "MG Ladder 6");
}

// Each id is looked up in the parameter table and its choices are compared with the list as a
// whole, order included. Several lists are shared by more than one id.
TEST (ChoiceLists, RowsHoldTheirListTextForText)
{
    const std::pair<const char*, juce::StringArray> rows[] = {
        { "oscC_wave_category", oscillatorCategoryChoices() },
        { "oscB_wave_index", waveformChoices() },
        { "oscA_unison_voices", unisonVoiceChoices() },
        { "chorus_voices", unisonVoiceChoices() },
        { "filter_type", filterModelChoices() },
        { "filter2_type", filterModelChoices() },
        { "delay_filter_type_l", filterModelChoices() },
        { "delay_filter_type_r", filterModelChoices() },
        { "insert_type", insertTypeChoices() },
        { "oscB_shape_type", oscillatorShapeChoices() },
        { "fx4_type", fxTypeChoices() },
        { "cpu_quality", cpuQualityChoices() },
        { "mod9_source", modSourceChoices() },
        { "mod11_target", modTargetChoices() },
        { "preset_category", presetCategoryChoices() },
        { "oscA_filter_destination", filterDestinationChoices() },
        { "lfoB_wave_a", lfoShapeChoices() },
        { "lfoD_wave_b", lfoShapeChoices() },
        { "lfoC_sync_rate", lfoSyncChoices() },
        { "delay_time_l", delaySyncChoices() },
        { "delay_time_r", delaySyncChoices() },
        { "reverb_type", reverbTypeChoices() },
        { "dist_type", distortionTypeChoices() },
        { "delay_saturation_type", delaySaturationChoices() },
        { "mbsat_type", saturatorTypeChoices() },
        { "preset_bank", bankKindChoices() },
        { "seqD_rate", noteRateChoices() },
        { "arp_rate", noteRateChoices() },
        { "arp_mode", arpModeChoices() },
        { "eq_band2_type", eqBandTypeChoices() },
        // Lists that belong to one row only.
        { "filter_routing", { "Serial", "Parallel" } },
        { "mix_order", { "Filter -> Insert", "Insert -> Filter" } },
        { "dist_oversampling", { "Off", "2x", "4x" } },
        { "mbsat_bands", { "2 Bands", "3 Bands", "4 Bands" } },
        { "mbsat_quality", { "Eco", "Normal", "High" } },
    };
    for (const auto& [id, texts] : rows)
    {
        const auto* row = findParameterSpec (id);
        // Stops the test at a missing id, before row is dereferenced.
        ASSERT_NE (row, nullptr) << id;
        EXPECT_EQ (row->choices, texts) << id;
    }
}
