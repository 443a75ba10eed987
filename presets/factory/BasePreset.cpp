/*
 * Builds one factory preset. buildBasePreset fills the record's metadata from the recipe, resets
 * the parameter map to the defaults and hands the record to applyFamilyRecipe, which dispatches on
 * the family number to one family writer. It then stamps the preset_* bookkeeping values. The
 * writers only edit the parameter map, so the order of steps in buildBasePreset decides which
 * values win.
 */
#include "presets/factory/FamilyRecipes.h"

#include "presets/PresetXml.h"
#include "presets/factory/EffectRecipes.h"
#include "presets/factory/FactoryChoiceLists.h"
#include "presets/factory/SectionWriters.h"

namespace rsq::presets
{
PresetRecord buildBasePreset (const FactoryPresetRecipe& recipe, int presetIndex)
{
    PresetRecord record;
    record.bank = 0;
    record.category = recipe.category;
    record.name = recipe.name;
    record.type = recipe.type;
    record.character = recipe.character;
    record.author = "Ruvona Sovel";
    record.bpm_sync = recipe.bpm_sync;
    record.favorite = false;
    record.description = recipe.description;
    record.version = "1.0.0";
    record.created_at = "factory";
    record.modified_at = "factory";
    // This replaces the whole parameter map, so it must come before applyFamilyRecipe; the recipe
    // then edits this default set rather than an empty map.
    record.parameters = defaultParameterValues();

    applyFamilyRecipe (record, recipe);

    // These are written after the recipe so no family writer can change the bank, index or flags,
    // and so every preset built here ends with filter_enabled at 1.
    record.setParameter ("preset_bank", 0.0f);
    setChoiceParameter (record, "preset_category", factoryChoiceLists().presetCategories, recipe.category);
    // The index is stored as a float, e.g. presetIndex 37 becomes 37.0f.
    record.setParameter ("preset_index", (float) presetIndex);
    record.setParameter ("preset_is_modified", 0.0f);
    record.setParameter ("preset_is_favorite", 0.0f);
    record.setParameter ("filter_enabled", 1.0f);
    return record;
}

void applyFamilyRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe)
{
    // Families 7/8 and 9/10 share a writer and differ only by its bool, and 11 to 13 share the
    // default writer. Any other number leaves the defaults untouched.
    switch (recipe.family)
    {
        case 0: applyInitFamilyRecipe (record); break;
        case 1: applyBassRecipe (record, recipe); break;
        case 2: applyReeseRecipe (record, recipe); break;
        case 3: apply808Recipe (record, recipe); break;
        case 4: applyPluckRecipe (record, recipe); break;
        case 5: applyChordStabRecipe (record, recipe); break;
        case 6: applyLeadRecipe (record, recipe); break;
        case 7: applyPadRecipe (record, recipe, false); break;
        case 8: applyPadRecipe (record, recipe, true); break;
        case 9: applyArpSequenceRecipe (record, recipe, false); break;
        case 10: applyArpSequenceRecipe (record, recipe, true); break;
        case 11:
        case 12:
        case 13: applyDefaultFamilyRecipe (record, recipe); break;
        default: break;
    }
}

void applyInitFamilyRecipe (PresetRecord& record)
{
    const auto& filters = factoryChoiceLists().filterModels;
    // clang-format off
    writeOscillator (record, "oscA", true,  0, 0, 0, 0.7f, 1, 0, 0, 0, "None", 0, 0);
    writeOscillator (record, "oscB", false, 0, 0, 0, 0.0f, 1, 0, 0, 0, "None", 0, 0);
    writeOscillator (record, "oscC", false, 0, 0, 0, 0.0f, 1, 0, 0, 0, "None", 0, 0);
    // "Lowpass 12" is among the older names in filterModelAliases, which maps it to "Sallen LP
    // 12".
    setChoiceParameter (record, "filter_type", filters, "Lowpass 12");
    record.setParameter ("filter_cutoff", 18000.0f);
    record.setParameter ("filter_resonance", 0.05f);
    record.setParameter ("filter_drive", 0.03f);
    writeEnvelope (record, "envA", 0.005f, 0.2f, 0.8f, 0.15f, 0, 1, 0.5f);
    writeReverb (record, 0.05f, 1.2f, "Room", 160, 11000);
    writeGlobalSettings (record, 0, 127, 0.75f, 2);
    // clang-format on
}
} // namespace rsq::presets
