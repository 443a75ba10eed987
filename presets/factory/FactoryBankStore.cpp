/*
 * Builds the factory bank from a table of rows. Each row becomes a FactoryPresetRecipe and a base
 * record, which then passes through a fixed sequence of shaping, voice, SuperSaw, name-based, gain
 * and master-gain passes before it is appended after the Init preset. The finished list is sorted
 * by category rank, and that sort also writes each record's preset_index and preset_category, so
 * those two ids change whenever the order does. The bank is computed once per process and each
 * FactoryBankStore copies it. refinalizeAll, ensureInitPresetFirst and finalizePresets all end
 * with that sort, leaving indices consistent whichever of them ran last.
 */
#include "presets/factory/FactoryBankStore.h"

#include "presets/PresetsRoot.h"

#include "presets/factory/Adjusters.h"
#include "presets/factory/CategoryShaping.h"
#include "presets/factory/ChoiceLookup.h"
#include "presets/factory/CommonVoiceSettings.h"
#include "presets/factory/EffectRecipes.h"
#include "presets/factory/FactoryPresetRecipe.h"
#include "presets/factory/FamilyRecipes.h"
#include "presets/factory/FinishingPass.h"
#include "presets/factory/GainStaging.h"
#include "presets/factory/InitPreset.h"
#include "presets/factory/NameTweaks.h"
#include "presets/factory/RecipeHelpers.h"
#include "presets/factory/SuperSawRecipes.h"
#include "presets/factory/VoiceSettingsAndDescription.h"
#include "presets/factory/WaveSelection.h"

#include <algorithm>

namespace rsq::presets
{
namespace
{
// One line of the bank table: the arguments of one recipe preset.
struct Row
{
    // Copied field by field into a FactoryPresetRecipe; family and variant pass on as given, and
    // bpmSync and wet become the recipe's bpm_sync and wet.
    const char* category;
    const char* name;
    const char* type;
    const char* character;
    bool bpmSync;
    int family;
    int variant;
    bool wet;
};

// clang-format off
// Grouped by category in rank order; the row order inside a group gives each preset its index in
// the category.
const Row factoryRows[] = {
    // category            name                        type             character                          sync   fam var wet
    { "Lead",             "Ruvona SuperSaw Lift",    "SuperSaw Lead", "wide / uplifting / club",         true,  6,  0,  true },
    { "Lead",             "Neon SuperSaw Anthem",    "SuperSaw Lead", "bright / anthem / festival",      true,  6,  1,  true },
    { "Lead",             "Azure SuperSaw Crown",    "SuperSaw Lead", "epic / trance / wide",            true,  6,  2,  true },
    { "Lead",             "Prism SuperSaw Rush",     "SuperSaw Lead", "driving / progressive / wide",    true,  6,  3,  true },
    { "Lead",             "Halo SuperSaw Wide",      "SuperSaw Lead", "wide / melodic / clean",          true,  6,  4,  true },
    { "Lead",             "Lunar SuperSaw Stack",    "SuperSaw Lead", "layered / trance / emotional",    true,  6,  5,  true },
    { "Lead",             "Chrome SuperSaw Edge",    "SuperSaw Lead", "modern / saturated / bright",     true,  6,  6,  true },
    { "Lead",             "Aurora SuperSaw Bloom",   "SuperSaw Lead", "open / reverb / euphoric",        true,  6,  7,  true },
    { "Lead",             "Vapor SuperSaw Festival", "SuperSaw Lead", "festival / big / polished",       true,  6,  8,  true },
    { "Lead",             "Skyline SuperSaw Drive",  "SuperSaw Lead", "driven / wide / progressive",     true,  6,  9,  true },
    { "Lead",             "Glassline Trance Lead",   "Lead",          "glassy / delay / trance",         true,  6,  12, true },
    { "Lead",             "Ember Solo Lead",         "Lead",          "warm / restrained / melodic",     false, 6,  14, false },
    { "Lead",             "Ion Pulse Lead",          "Lead",          "pulsing / techno / focused",      true,  6,  10, false },
    { "Lead",             "Velvet Air Lead",         "Lead",          "soft / airy / progressive",       true,  6,  15, true },
    { "Pluck",            "Ruvona Delay Pluck",      "Pluck",         "sync delay / bright / club",      true,  4,  0,  true },
    { "Pluck",            "Prism Dot Pluck",         "Pluck",         "dotted / melodic / wide",         true,  4,  2,  true },
    { "Pluck",            "Night Glass Pluck",       "Pluck",         "glassy / deep / house",           true,  4,  4,  true },
    { "Pluck",            "Halo Snap Pluck",         "Pluck",         "snappy / trance / clear",         true,  4,  6,  true },
    { "Pluck",            "Azure Tape Pluck",        "Pluck",         "warm / tape / melodic",           true,  4,  8,  false },
    { "Pluck",            "Flux Acid Pluck",         "Pluck",         "acid / rhythmic / techno",        true,  4,  10, false },
    { "Pluck",            "Crystal House Pluck",     "Pluck",         "clean / house / reverb",          true,  4,  12, true },
    { "Pluck",            "Vapor Rhythm Pluck",      "Pluck",         "rhythmic / delay / progressive",  true,  4,  14, true },
    { "Pad",              "Prism Hall Pad",          "Pad",           "hall / warm / melodic",           false, 7,  2,  true },
    { "Pad",              "Ocean Bloom Pad",         "Pad",           "wide / emotional / deep",         false, 7,  6,  true },
    { "Pad",              "Lunar Glass Pad",         "Pad",           "glassy / airy / chord bed",       false, 7,  10, true },
    { "Pad",              "Vapor Motion Pad",        "Pad",           "moving / restrained / mix-ready", false, 7,  13, false },
    { "Bass",             "Prism Rolling Bass",      "Bass",          "rolling / progressive / mono",    true,  1,  2,  false },
    { "Bass",             "Ion Club Bass",           "Bass",          "punch / saturated / club",        true,  1,  6,  false },
    { "Bass",             "Horizon Groove Bass",     "Bass",          "warm / house / kick-safe",        true,  1,  10, false },
    { "Reese Bass",       "Ruvona Motion Reese",     "Reese Bass",    "moving / controlled / wide",      true,  2,  2,  false },
    { "Reese Bass",       "Chrome Notch Reese",      "Reese Bass",    "notch / techno / animated",       true,  2,  5,  false },
    { "Reese Bass",       "Velvet Wide Reese",       "Reese Bass",    "warm / wide / mono-safe",         true,  2,  10, false },
    { "808 Bass",         "Lunar Knock 808",         "808 Bass",      "knock / dry / pitch envelope",    false, 3,  1,  false },
    { "808 Bass",         "Ruvona Glide 808",        "808 Bass",      "glide / long / stable",           false, 3,  4,  false },
    { "808 Bass",         "Granite Club 808",        "808 Bass",      "heavy / saturated / mono",        false, 3,  9,  false },
    { "Keys / Chords",    "Azure House Keys",        "Keys",          "house / warm / clear",            false, 11, 1,  false },
    { "Keys / Chords",    "Prism Chord Keys",        "Keys",          "chord / bright / delay",          true,  5,  4,  true },
    { "Keys / Chords",    "Ruvona Dream Keys",       "Keys",          "dreamy / progressive / soft",     false, 11, 6,  true },
    { "Keys / Chords",    "Neon Stab Keys",          "Keys",          "stab / festival / punch",         true,  5,  7,  false },
    { "Arp / Sequence",   "Skyline Motion Arp",      "Arp",           "motion / dotted / progressive",   true,  9,  1,  true },
    { "Arp / Sequence",   "Ruvona Sync Arp",         "Arp",           "sync / clean / trance",           true,  9,  4,  true },
    { "Arp / Sequence",   "Prism Gate Seq",          "Sequence",      "gate / melodic techno / tight",   true,  10, 6,  false },
    { "Arp / Sequence",   "Amber Rail Arp",          "Arp",           "warm / rolling / house",          true,  9,  9,  false },
    { "Arp / Sequence",   "Neon Filter Seq",         "Sequence",      "filter / club / rising",          true,  10, 12, true },
    { "Atmos / FX",       "Aurora Rise Atmos",       "FX",            "riser / reverb / festival",       false, 13, 1,  true },
    { "Atmos / FX",       "Glass Drift Texture",     "Texture",       "texture / airy / deep",           false, 12, 3,  true },
    { "Atmos / FX",       "Ruvona Downwash FX",      "FX",            "downwash / transition / wide",    false, 13, 5,  true },
    { "Stab / Chord Hit", "Chrome Festival Stab",    "Stab",          "bright / punch / festival",       true,  5,  0,  false },
    { "Stab / Chord Hit", "Velvet Chord Hit",        "Stab",          "warm / melodic / house",          true,  5,  6,  true },
    { "Stab / Chord Hit", "Ion Gate Stab",           "Stab",          "gate / techno / rhythmic",        true,  5,  8,  false },
};
// clang-format on

bool isStrongSuperSaw (const juce::String& name)
{
    // Matches the name alone, case-sensitively. Among the table's SuperSaw rows only Neon SuperSaw
    // Anthem, Azure SuperSaw Crown and Vapor SuperSaw Festival contain one of these words, so only
    // they get the strong base.
    return name.contains ("Uplift") || name.contains ("Anthem") || name.contains ("Festival") || name.contains ("Crown");
}

// The adjustments that sit between the wave selection and the second SuperSaw oscillator pass.
void applyNamedAdjustments (PresetRecord& record)
{
    // Branches are picked by exact, case-sensitive name; the three names differ, so at most one
    // branch runs for a record.
    const auto& name = record.name;
    if (name == "Flux Acid Pluck")
    {
        // A mix of 0 for delay, reverb and chorus clears those three slots, while their group ids
        // are still written with the values given here.
        writeDualDelay (record, 0, 0, "1/8", "1/4", false, false);
        writeReverb (record, 0, 0.8f, "Room", 160, 11000);
        writeChorus (record, 0, 0.1f, 4);
        raiseCutoffTo (record, 4600);
    }
    if (name == "Vapor SuperSaw Festival")
    {
        // These writes replace the oscillator, filter and reverb values that earlier passes gave
        // this preset, and writeSuperSawOscillators runs again after them.
        setOscillatorWave (record, "oscA", 6);
        setOscillatorWave (record, "oscB", 7);
        setOscillatorLayer (record, "oscC", 6, 12, 0.1f, 0.62f, 0.42f);
        setFilterModel (record, "MG Low 24");
        record.setParameter ("filter_cutoff", 8400.0f);
        record.setParameter ("filter_treble", 0.08f);
        writeReverb (record, 0.34f, 6.4f, "Hall", 220, 11800);
    }
    else if (name == "Skyline SuperSaw Drive")
    {
        setOscillatorWave (record, "oscA", 7);
        setOscillatorWave (record, "oscB", 6);
        setOscillatorLayer (record, "oscC", 7, 0, 0.12f, 0.24f, 0.3f);
        setFilterModel (record, "Low 18");
        record.setParameter ("filter_cutoff", 7200.0f);
        record.setParameter ("filter_drive", 0.28f);
        writeDistortion (record, 0.11f, 0.32f, "Warm Tape", -0.1f);
        writeReverb (record, 0.18f, 2.6f, "Plate", 180, 9200);
    }
}
// Carried across calls by buildFactoryBank, which resets only inCategory when a new category group
// starts.
struct Counters
{
    int inCategory = 0; // index of the preset inside its category group
    int global = 1;     // 1..50 over all recipe presets
};

void addFactoryPreset (std::vector<PresetRecord>& presets, const Row& row, Counters& counters)
{
    // Post-increments: the first Lead row gets ci 0 and gi 1, and the first Pluck row ci 0 and gi
    // 15, since Lead has 14 rows.
    const auto ci = counters.inCategory++;
    const auto gi = counters.global++;

    FactoryPresetRecipe recipe;
    recipe.category = row.category;
    recipe.name = row.name;
    recipe.type = row.type;
    recipe.character = row.character;
    recipe.bpm_sync = row.bpmSync;
    recipe.description = "Factory preset.";
    recipe.family = row.family;
    recipe.variant = row.variant;
    recipe.wet = row.wet;

    // gi goes to buildBasePreset and ci to the category, voice and SuperSaw passes, so moving a
    // row changes the arguments its preset is built from.
    auto record = buildBasePreset (recipe, gi);
    applyCategoryShaping (record, recipe.category, recipe.family, ci);
    applyVoiceSettingsAndDescription (record, recipe.category, recipe.family, ci);
    // Only the ten Lead rows whose names contain SuperSaw take the SuperSaw passes below.
    const auto superSaw = recipe.name.contains ("SuperSaw");
    if (superSaw)
        applySuperSawBase (record, ci, isStrongSuperSaw (recipe.name));
    applyNameTweaks (record);
    // The order of these passes decides which pass's value survives for any id that more than one
    // of them writes.
    applyCommonVoiceSettings (record);
    selectOscillatorWaves (record);
    if (superSaw)
    {
        // Oscillators are written after wave selection and again after the named adjustments, so
        // every id writeSuperSawOscillators sets ends with its value.
        writeSuperSawOscillators (record, ci);
        raiseCutoffTo (record, 7600);
    }
    applyNamedAdjustments (record);
    if (superSaw)
        writeSuperSawOscillators (record, ci);
    // Every Lead, SuperSaw or not, goes through this call after the named adjustments, including
    // Vapor and Skyline, whose cutoffs were set there.
    if (recipe.category == "Lead")
        raiseCutoffTo (record, 8000);
    // A variant is applied only when superSawPosition gives 0 or more; any negative result skips
    // it.
    if (const auto position = superSawPosition (recipe.name); position >= 0)
        applySuperSawVariant (record, position);
    // Gain staging and master-gain normalisation are the last changes before the record is moved
    // into the list.
    applyCategoryGainStaging (record);
    record.normaliseMasterGain();

    presets.push_back (std::move (record));
}

// The bank is the same every time, so a process computes it once; every store starts from a copy,
// whose parameter maps share their entries with it until edited.
const std::vector<PresetRecord>& builtFactoryBank()
{
    // A function-local static is built once, thread-safely, on first use, so the first store
    // constructed pays for the whole build.
    static const auto bank = buildFactoryBank();
    return bank;
}
} // namespace

std::vector<PresetRecord> buildFactoryBank()
{
    std::vector<PresetRecord> presets;
    // One entry per table row plus one for Init, so the pushes below never reallocate.
    presets.reserve (std::size (factoryRows) + 1);
    // Init goes in first, ahead of every recipe preset, before any sort.
    presets.push_back (makeInitPreset (0));

    Counters counters;
    const char* group = nullptr;
    for (const auto& row : factoryRows)
    {
        // Rows of a category sit together, so a change of category text restarts inCategory at 0,
        // and the first row starts a group because group is null. A category reappearing after
        // another would restart its count too.
        if (group == nullptr || juce::String (group) != row.category)
        {
            group = row.category;
            counters.inCategory = 0;
        }
        addFactoryPreset (presets, row, counters);
    }

    // Sort, then the Init guarantee (which sorts again), then the finishing pass (which also
    // sorts), so preset_index matches each record's final position.
    sortPresetsByCategory (presets);
    ensureInitPresetFirst (presets);
    finalizePresets (presets);
    return presets;
}

// Delegates with the application's override file; both constructors copy the once-built bank.
FactoryBankStore::FactoryBankStore() : FactoryBankStore (factoryOverrideFile()) {}

// presets is a copy of the shared bank, so edits to one store's list touch neither the shared bank
// nor any other store.
FactoryBankStore::FactoryBankStore (juce::File overrideFileToUse)
    : overrideFile (std::move (overrideFileToUse)), presets (builtFactoryBank())
{
}

void FactoryBankStore::refinalizeAll()
{
    // Both calls end with a sort, so indices match positions afterwards.
    ensureInitPresetFirst (presets);
    finalizePresets (presets);
}

int categoryRank (const juce::String& category)
{
    // Case-sensitive lookup; a category missing from the list ranks 12 and sorts after every
    // listed one.
    const auto index = factoryChoiceLists().presetCategories.indexOf (category, false);
    return index < 0 ? 12 : index;
}

bool categoryOrderLess (const PresetRecord& a, const PresetRecord& b)
{
    // Only rank is compared, so records of one category compare equal.
    return categoryRank (a.category) < categoryRank (b.category);
}

void sortPresetsByCategory (std::vector<PresetRecord>& presets)
{
    // stable_sort keeps the existing order within each category, so the table's row order inside a
    // group survives.
    std::stable_sort (presets.begin(), presets.end(), categoryOrderLess);
    const auto& categories = factoryChoiceLists().presetCategories;
    for (size_t i = 0; i < presets.size(); ++i)
    {
        // preset_index is rewritten on every sort, so it always follows the order just produced.
        presets[i].setParameter ("preset_index", (float) i);
        // preset_category comes from choiceIndexWithAliases rather than categoryRank, so the
        // stored value and the sort rank are computed separately.
        presets[i].setParameter ("preset_category", (float) choiceIndexWithAliases (categories, presets[i].category));
    }
}

void ensureInitPresetFirst (std::vector<PresetRecord>& presets)
{
    // A record counts as Init by category Init or by Init anywhere in its name; both tests are
    // case-sensitive.
    const auto hasInit = std::any_of (presets.begin(), presets.end(), [] (const PresetRecord& record)
                                      { return record.category == "Init" || record.name.contains ("Init"); });
    if (! hasInit)
    {
        // A missing Init gets common voice settings, master gain 0.8 and the finishing pass, then
        // goes to the front before the sort.
        auto init = makeInitPreset (0);
        applyCommonVoiceSettings (init);
        init.setParameter ("global_master_gain", 0.8f);
        finalizeFactoryPreset (init);
        presets.insert (presets.begin(), std::move (init));
    }
    sortPresetsByCategory (presets);
}

void finalizePresets (std::vector<PresetRecord>& presets)
{
    // Runs over every record, including any left in place by an edit, and sorts last so indices
    // reflect the finished list.
    for (auto& record : presets)
        finalizeFactoryPreset (record);
    sortPresetsByCategory (presets);
}
} // namespace rsq::presets
