/*
 * Proposes the Save Preset dialog's starting name and category: the selected preset supplies both
 * when it has them, otherwise a time-stamped snapshot name and the browser's category filter are
 * used.
 */
#include "editor/SavePresetDefaults.h"

#include "presets/PresetRecord.h"
#include "processor/ChoiceLists.h"

namespace rsq::editor
{
juce::String snapshotTimeDigits (juce::Time time) { return time.toISO8601 (true).retainCharacters ("0123456789T"); }

juce::String defaultSavePresetName (const rsq::presets::PresetRecord* selected, juce::Time now)
{
    // A selected preset with an empty name falls through to the snapshot name, the same as no
    // selection.
    if (selected != nullptr && selected->name.isNotEmpty())
        return selected->name;
    return "Snapshot " + snapshotTimeDigits (now);
}

juce::String defaultSavePresetCategory (const rsq::presets::PresetRecord* selected, const juce::String& categoryFilter)
{
    const auto category = selected != nullptr && selected->category.isNotEmpty() ? selected->category : categoryFilter;
    // The match uses case-sensitive contains, so an empty filter or a differently cased name
    // yields "Init".
    return rsq::params::presetCategoryChoices().contains (category) ? category : juce::String ("Init");
}
} // namespace rsq::editor
