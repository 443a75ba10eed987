#pragma once

// What the editor accepts as an expansion bank file, and the chooser that picks one.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace rsq::editor
{
// ".qel" or ".rsqbank" in any letter case; the path alone, the file system is not asked.
bool hasBankFileExtension (const juce::File& file);
// An existing file, not a folder, with a bank file extension.
bool isBankFile (const juce::File& file);
// "Import Ruvona Sovel Qel Bank", the system's own dialog, starting in the folder.
std::unique_ptr<juce::FileChooser> makeBankImportChooser (const juce::File& startFolder);
} // namespace rsq::editor
