#pragma once

#include "presets/PresetRecord.h"
#include "presets/factory/FactoryPresetRecipe.h"

namespace rsq::presets
{
// A factory preset's record: metadata from the recipe, every parameter at its default, the sound
// of the recipe's family, then the hidden preset entries. An unknown category numbers 0.
PresetRecord buildBasePreset (const FactoryPresetRecipe& recipe, int presetIndex);

// Writes the complete sound of family 0..13 (shaped by the variant and the wet and sync flags);
// any other family writes nothing.
void applyFamilyRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe);

// One sine through an open filter: the family of the Init preset.
void applyInitFamilyRecipe (PresetRecord& record);

void applyBassRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe);  // family 1
void applyReeseRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe); // family 2
void apply808Recipe (PresetRecord& record, const FactoryPresetRecipe& recipe);   // family 3

void applyPluckRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe);     // family 4
void applyChordStabRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe); // family 5
void applyLeadRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe);      // family 6

// Families 7 (lush false) and 8 (lush true).
void applyPadRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe, bool lush);
// Families 9 (sequence false: arpeggio) and 10 (sequence true).
void applyArpSequenceRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe, bool sequence);
// Families 11 (keys), 12 (texture) and 13 (effect sweep), chosen by recipe.family.
void applyDefaultFamilyRecipe (PresetRecord& record, const FactoryPresetRecipe& recipe);
} // namespace rsq::presets
