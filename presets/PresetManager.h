#pragma once

#include "presets/PresetRecord.h"
#include "presets/UserPresetStore.h"
#include "presets/factory/FactoryBankStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace rsq::presets
{
// The processor's entry point to the factory and user banks: save, load, rename, remove and look up,
// each answering with the message the editor shows in its status line. Expansion banks have their
// own store. Message thread only; building it computes the factory bank and scans the user folder
// once, and loads nothing into the parameter state.
class PresetManager
{
public:
    explicit PresetManager (juce::AudioProcessorValueTreeState* stateToUse);
    // The user folder and override file under presetsRoot; none with an empty file.
    PresetManager (juce::AudioProcessorValueTreeState* stateToUse, const juce::File& presetsRoot);

    // Captures the current sound as a user preset. Neither preset_index nor preset_bank changes.
    PresetOperationResult savePreset (const UserPresetFields& fields);
    // Applies the preset even when it names unknown ids; those are reported with ok false.
    PresetOperationResult loadPreset (bool userBank, int index);
    PresetOperationResult renamePreset (bool userBank, int index, const juce::String& newName);
    // A user preset moves to the Deleted folder; a factory preset leaves the list until the program
    // ends.
    PresetOperationResult removePreset (bool userBank, int index);

    // A record owned by a store, valid until that store's list next changes; null for an index out
    // of range or a user file that could not be read.
    const PresetRecord* presetAt (bool userBank, int index) const;

    void refreshAll();
    void refreshUserPresets();

    // preset_is_modified = 0.
    void setModifiedFlag();
    void setPresetIndex (int index);
    // Sets the parameter with a change gesture, as a user edit; an unknown id does nothing.
    static void setHiddenParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value);

    juce::AudioProcessorValueTreeState* state = nullptr;
    FactoryBankStore factory;
    UserPresetStore user;
    // 0 = factory bank, 1 = user presets: the bank of the last preset loaded or saved.
    int currentBank = 0;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
} // namespace rsq::presets
