#include "presets/ExpansionBankStore.h"

namespace rsq::presets
{
ExpansionBankStore::ExpansionBankStore (juce::File folderToUse) : folder (std::move (folderToUse))
{
    rescan();
}

void ExpansionBankStore::rescan()
{
    // An empty folder means the user has no application-data folder: there is nothing to scan.
    if (folder == juce::File())
        return;

    if (! folder.isDirectory())
        folder.createDirectory();
}
} // namespace rsq::presets
