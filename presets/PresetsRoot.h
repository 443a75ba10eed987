#pragma once

#include <juce_core/juce_core.h>

namespace rsq::presets
{
// <application data>/RuvonaSovelQelPelto/Presets, or an empty juce::File when the user has no
// application-data folder. Callers must treat the empty file as "no preset folders", never as a
// relative path: every path below is empty then too, and nothing is created, scanned or written.
juce::File presetsRootFolder();

// Presets/User: one .rsqpreset file per user preset.
juce::File userPresetFolder();
// Presets/Factory/factory-overrides.rsqfactory.
juce::File factoryOverrideFile();
// Presets/Factory/Expansions: expansion bank files.
juce::File expansionFolder();

// The same three below a given presets root (empty when the root is empty).
juce::File userPresetFolderIn (const juce::File& presetsRoot);
juce::File factoryOverrideFileIn (const juce::File& presetsRoot);
juce::File expansionFolderIn (const juce::File& presetsRoot);

// The child of folder with the given name, or an empty file when folder is empty. A plain
// getChildFile on an empty file would give a path at the filesystem root.
juce::File childOf (const juce::File& folder, const juce::String& name);
} // namespace rsq::presets
