/*
 * Edits the factory bank's preset list in memory and saves the whole list as an override XML file.
 * Renaming and removing each check their input, change presets, then call ensureInitPresetFirst
 * and sortPresetsByCategory before saveOverrides writes the list. saveOverrides writes every
 * preset with bank 0 under a root that carries the format version and the factory revision.
 */
#include "presets/PresetNames.h"
#include "presets/PresetXml.h"
#include "presets/StorageXml.h"
#include "presets/factory/FactoryBankStore.h"

namespace rsq::presets
{
namespace
{
const juce::Identifier overridesRoot { "RuvonaSovelQelFactoryOverrides" };
constexpr int overridesFormatVersion = 1;
constexpr int factoryRevision = 4;

bool indexInRange (const std::vector<PresetRecord>& presets, int index, juce::String& error)
{
    // Sets error only when the index is out of range; the callers return false at once and leave
    // presets unchanged.
    if (index >= 0 && index < (int) presets.size())
        return true;
    error = "Factory preset index out of range";
    return false;
}
} // namespace

const PresetRecord* FactoryBankStore::presetAt (int index) const
{
    // Gives nullptr for an index outside the list instead of setting an error.
    return index >= 0 && index < (int) presets.size() ? &presets[(size_t) index] : nullptr;
}

bool FactoryBankStore::renamePreset (int index, const juce::String& newName, juce::String& error)
{
    if (! indexInRange (presets, index, error))
        return false;

    const auto trimmed = newName.trim();
    if (trimmed.isEmpty())
    {
        error = "Factory preset name is required";
        return false;
    }

    // Case-sensitive on purpose: "Pad" and "pad" are two names here.
    for (size_t i = 0; i < presets.size(); ++i)
    {
        if ((int) i != index && presets[i].name == trimmed)
        {
            error = "Factory preset already exists: " + trimmed;
            return false;
        }
    }

    auto& record = presets[(size_t) index];
    record.name = trimmed;
    // Bank 0 is what saveOverrides writes for every preset, and applyPresetToState turns it into
    // preset_bank 0.
    record.bank = 0;
    record.modified_at = currentTimestamp();
    record.normaliseMasterGain();

    // The list is reordered after the rename, so the renamed preset may no longer sit at index.
    ensureInitPresetFirst (presets);
    sortPresetsByCategory (presets);
    // If the save fails, the in-memory rename is kept and false is returned; the file then differs
    // from presets.
    return saveOverrides (error);
}

bool FactoryBankStore::removePreset (int index, juce::String& error)
{
    if (! indexInRange (presets, index, error))
        return false;

    // Refusing to remove the last preset keeps the list from ever becoming empty.
    if (presets.size() == 1)
    {
        error = "Factory Bank must keep at least one preset";
        return false;
    }

    presets.erase (presets.begin() + index);
    // A removed Init preset comes back fresh at the front.
    ensureInitPresetFirst (presets);
    sortPresetsByCategory (presets);
    return saveOverrides (error);
}

bool FactoryBankStore::saveOverrides (juce::String& error) const
{
    // An empty overrideFile means no application-data folder was found, so nothing can be written.
    if (overrideFile == juce::File())
    {
        error = "Could not write Factory override file: no application-data folder (HOME or XDG_CONFIG_HOME)";
        return false;
    }

    juce::ValueTree tree (overridesRoot);
    tree.setProperty ("formatVersion", overridesFormatVersion, nullptr);
    tree.setProperty ("factoryRevision", factoryRevision, nullptr);
    for (const auto& record : presets)
    {
        // The copy lets bank be forced to 0 in the file without touching the stored records.
        auto copy = record;
        copy.bank = 0;
        tree.appendChild (presetToValueTree (copy), nullptr);
    }

    const auto xml = tree.createXml();
    if (xml == nullptr)
    {
        error = "Could not create Factory override XML";
        return false;
    }

    overrideFile.getParentDirectory().createDirectory();
    // Written beside the file and renamed over it, so a failed write keeps the previous file whole.
    if (! writeStorageXml (*xml, overrideFile))
    {
        error = "Could not write Factory override file: " + overrideFile.getFullPathName();
        return false;
    }
    return true;
}
} // namespace rsq::presets
