#pragma once

// What the process's reads of preset and bank files gave, shared by every instance of the plug-in:
// a host project of many instances reads its library once, and each instance's store holds copies
// whose parameter maps share their entries with the read. A file is read again only when its
// identity changed, and then once for all instances; instances may be created on several threads at
// once, never on the audio thread.

#include "platform/FileIdentity.h"
#include "presets/BankRecord.h"
#include "presets/PresetRecord.h"

#include <functional>
#include <optional>

namespace rsq::presets
{
// What read gave for the file's version of that identity, reading it only when no instance has yet.
// With no identity the file is read and nothing is kept.
UserPresetEntry sharedUserPresetRead (const juce::File& file, const std::optional<platform::FileIdentity>& identity,
                                      const std::function<UserPresetEntry (const juce::File&)>& read);
std::optional<BankRecord> sharedBankRead (const juce::File& file, const std::optional<platform::FileIdentity>& identity,
                                          const std::function<std::optional<BankRecord> (const juce::File&)>& read);

// What another instance already read of that version of the file, without reading it; nothing
// when none has. A bank file that is not a readable bank gives a found but empty bank.
std::optional<UserPresetEntry> findSharedUserPresetRead (const juce::File& file, const std::optional<platform::FileIdentity>& identity);
std::optional<std::optional<BankRecord>> findSharedBankRead (const juce::File& file,
                                                             const std::optional<platform::FileIdentity>& identity);

// A bank a store has just written (its file set): later reads of that file, while it keeps this
// identity, take it as read.
void shareWrittenBank (const BankRecord& bank, const platform::FileIdentity& identity);

// Drops what was kept of files directly inside folder whose full path isStillThere denies, so a
// library whose files come and go keeps only what its files now hold.
void forgetSharedReadsOfFilesGone (const juce::File& folder, const std::function<bool (const juce::String& path)>& isStillThere);
} // namespace rsq::presets
