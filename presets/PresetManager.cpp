/*
 * Implements PresetManager by passing each operation to the factory or user store and turning the
 * outcome into a PresetOperationResult through result(). Saving captures the parameter state into
 * a new record; loading applies a store's record to the state and then updates preset_index and
 * preset_is_modified through setHiddenParameter. A store reports failure through an error string
 * that becomes the returned message. Save, load and the hidden-parameter setters dereference state
 * without a check, so they need a non-null state.
 */
#include "presets/PresetManager.h"

#include "presets/PresetApply.h"
#include "presets/PresetsRoot.h"

namespace rsq::presets
{
namespace
{
// Only ok and message are filled; the id lists and changed keep their defaults.
PresetOperationResult result (bool ok, const juce::String& message)
{
    PresetOperationResult r;
    r.ok = ok;
    r.message = message;
    return r;
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState* stateToUse)
    : PresetManager (stateToUse, presetsRootFolder())
{
}

// Both stores are derived from the same root: the factory store from the override file inside it,
// the user store from the user folder inside it.
PresetManager::PresetManager (juce::AudioProcessorValueTreeState* stateToUse, const juce::File& presetsRoot)
    : state (stateToUse), factory (factoryOverrideFileIn (presetsRoot)), user (userPresetFolderIn (presetsRoot))
{
}

PresetOperationResult PresetManager::savePreset (const UserPresetFields& fields)
{
    // A blank or whitespace-only name is rejected before anything is captured, so no file is
    // written.
    if (fields.name.trim().isEmpty())
        return result (false, "Preset name is required; GUI should open a name input dialog");

    // The category is always passed as "User", whatever type the fields give.
    auto record = capturePresetFromState (*state, "User", fields.name, fields.author, fields.type, fields.character,
                                          fields.bpm_sync, fields.favorite, fields.description);
    juce::String error;
    // On failure the store's error text is returned and neither currentBank nor preset_is_modified
    // changes.
    if (! user.savePreset (std::move (record), fields.overwrite, error))
        return result (false, error);

    // Saving marks the user bank current and clears preset_is_modified, but leaves preset_index as
    // it was.
    currentBank = 1;
    setModifiedFlag();
    return result (true, "User preset saved: " + fields.name);
}

PresetOperationResult PresetManager::loadPreset (bool userBank, int index)
{
    const auto* record = presetAt (userBank, index);
    if (record == nullptr)
        return result (false, "Preset index out of range");

    // The store's list may change while the parameters are set (listeners run synchronously), so
    // the name is taken first.
    const auto name = record->name;
    auto applied = applyPresetToState (*record, *state);
    // These sets run after the preset's parameters, so the index and cleared flag are what remain
    // in the state.
    setPresetIndex (index);
    setModifiedFlag();
    currentBank = userBank ? 1 : 0;

    const auto allKnown = applied.unknownIds.isEmpty();
    // A preset naming unknown ids is still applied; only ok and the message differ, and the lists
    // below say which ids were set.
    auto r = result (allKnown, allKnown ? "Preset loaded: " + name : juce::String ("Preset loaded with unknown parameter IDs"));
    r.messages = std::move (applied.messages);
    r.appliedIds = std::move (applied.appliedIds);
    r.unknownIds = std::move (applied.unknownIds);
    r.changed = applied.changed;
    return r;
}

PresetOperationResult PresetManager::renamePreset (bool userBank, int index, const juce::String& newName)
{
    juce::String error;
    // The stores receive the name untrimmed; only the success message trims it.
    const auto ok = userBank ? user.renamePreset (index, newName, error) : factory.renamePreset (index, newName, error);
    if (! ok)
        return result (false, error);
    return result (true, (userBank ? "User preset renamed: " : "Factory preset renamed: ") + newName.trim());
}

PresetOperationResult PresetManager::removePreset (bool userBank, int index)
{
    juce::String error;
    if (userBank)
        return user.removePreset (index, error) ? result (true, "User preset moved to Deleted folder")
                                                : result (false, error);

    return factory.removePreset (index, error) ? result (true, "Factory preset removed from override bank")
                                               : result (false, error);
}

const PresetRecord* PresetManager::presetAt (bool userBank, int index) const
{
    if (! userBank)
        return factory.presetAt (index);
    // A user index reaches an entry that holds the record; a null entry gives null.
    const auto* entry = user.entryAt (index);
    return entry != nullptr ? &entry->record : nullptr;
}

void PresetManager::refreshAll()
{
    factory.refinalizeAll();
    user.refresh();
}

void PresetManager::refreshUserPresets() { user.refresh(); }

// Zero means the state matches the loaded or saved preset.
void PresetManager::setModifiedFlag() { setHiddenParameter (*state, "preset_is_modified", 0.0f); }

void PresetManager::setPresetIndex (int index) { setHiddenParameter (*state, "preset_index", (float) index); }

void PresetManager::setHiddenParameter (juce::AudioProcessorValueTreeState& stateToSet, const juce::String& id, float value)
{
    setParameterById (stateToSet, id, value);
}
} // namespace rsq::presets
