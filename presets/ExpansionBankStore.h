#pragma once

#include <juce_core/juce_core.h>

namespace rsq::presets
{
// Stand-in until the preset system lands: keeps the expansion folder and makes sure it exists.
// Bank files are not read yet, so the bank list stays empty.
class ExpansionBankStore
{
public:
    explicit ExpansionBankStore (juce::File folderToUse);

    void rescan();
    const juce::File& getFolder() const noexcept { return folder; }
    int getNumBanks() const noexcept { return 0; }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ExpansionBankStore)
};
} // namespace rsq::presets
