/*
 * Tests the preset manager a real processor owns. It holds a factory bank and a user bank, loads a
 * record by bank and index into the processor's parameters, and saves, renames and removes
 * presets, reporting each outcome as an ok flag plus a message. The fixture points XDG_CONFIG_HOME
 * and HOME at a fresh temporary folder before the processor is built, so every preset folder lands
 * there. Factory edits are written to an override file that a later processor does not read back.
 * A last test unsets both variables to show that, with no application-data folder, the factory
 * bank still loads but nothing is written anywhere.
 */
#include "presets/PresetXml.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace rsq::presets;
using rsq::test::TempFolder;

namespace
{
// A real processor whose preset folders live in a fresh home of its own.
struct PresetManagerTest : ::testing::Test
{
    // Members are built in declaration order, so the folder and both environment variables are in
    // place before the processor below is constructed; the construction test shows the manager's
    // folders resolve under this home.
    TempFolder home;
    const rsq::test::ScopedEnv xdg { "XDG_CONFIG_HOME", home.folder.getFullPathName().toRawUTF8() };
    const rsq::test::ScopedEnv homeVariable { "HOME", home.folder.getFullPathName().toRawUTF8() };
    // Held by pointer so a test can destroy the processor with reset() and then build a second one
    // that reads the same folders.
    std::unique_ptr<RuvonaSovelQelAudioProcessor> processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
    PresetManager& manager = processor->presetManager;

    juce::File presets() const { return home / "RuvonaSovelQelPelto/Presets"; }
    juce::File userFolder() const { return presets().getChildFile ("User"); }
    juce::File overrideFile() const { return presets().getChildFile ("Factory/factory-overrides.rsqfactory"); }

    // Reads the raw, unnormalised value, so a preset_index of 7.0f means index 7 itself.
    float plain (const juce::String& id) const { return processor->parameters.getRawParameterValue (id)->load(); }
    void set (const juce::String& id, float value) { PresetManager::setHiddenParameter (processor->parameters, id, value); }

    // Writes straight to disk behind the manager's back; the manager lists the file only after
    // refreshUserPresets. An ASSERT failure here ends only this helper, not the calling test.
    void writeUserPreset (const juce::String& fileName, const PresetRecord& record) const
    {
        juce::String error;
        ASSERT_TRUE (savePresetFile (record, userFolder().getChildFile (fileName), error)) << error;
    }

    // Counts plain files directly in the User folder; the Deleted folder sits beside User, so
    // removed presets do not count.
    int userFileCount() const { return userFolder().getNumberOfChildFiles (juce::File::findFiles); }
};

UserPresetFields fieldsNamed (const juce::String& name)
{
    UserPresetFields fields;
    fields.name = name;
    return fields;
}

// Checks the exact message as well as the flag, so any change of wording fails these tests.
void expectResult (const PresetOperationResult& result, bool ok, const juce::String& message)
{
    EXPECT_EQ (result.ok, ok) << result.message;
    EXPECT_EQ (result.message, message);
}
} // namespace

// The user bank is empty after construction, so every index, 0 included, gives null. Construction
// alone writes no override file.
TEST_F (PresetManagerTest, ConstructionBuildsBothBanksAndLoadsNothing)
{
    ASSERT_NE (manager.presetAt (false, 0), nullptr);
    EXPECT_EQ (manager.presetAt (false, 0)->category, "Init");
    EXPECT_EQ (manager.presetAt (false, 0)->name, "Init Basic Saw Qel");
    EXPECT_EQ (manager.factory.overrideFile, overrideFile());
    EXPECT_EQ (manager.user.folder, userFolder());
    for (int index : { -1, 0, 1, 50 })
        EXPECT_EQ (manager.presetAt (true, index), nullptr) << index;
    EXPECT_EQ (manager.currentBank, 0);
    EXPECT_FALSE (overrideFile().exists());
    EXPECT_EQ (processor->getPresetUiState().category, "Init");
}

// A whitespace-only name is refused before anything is written. A named save goes to the user bank
// even when fields.bank says "Factory" (saved.bank is 1, category "User"). It switches currentBank
// to 1 and clears the modified flag, but leaves the preset_index and preset_bank parameters at 7
// and 0. The message keeps the name's leading spaces.
TEST_F (PresetManagerTest, SaveNeedsANameAndKeepsTheIndexAndBank)
{
    expectResult (manager.savePreset (fieldsNamed ("   ")), false, "Preset name is required; GUI should open a name input dialog");
    EXPECT_EQ (userFileCount(), 0);

    set ("preset_index", 7.0f);
    set ("preset_bank", 0.0f);
    set ("preset_is_modified", 1.0f);
    set ("filter_cutoff", 2345.0f);
    auto fields = fieldsNamed ("  Night Lead");
    fields.bank = "Factory";
    fields.author = "Me";
    expectResult (manager.savePreset (fields), true, "User preset saved:   Night Lead");
    EXPECT_EQ (manager.currentBank, 1);
    EXPECT_EQ (plain ("preset_is_modified"), 0.0f);
    EXPECT_EQ (plain ("preset_index"), 7.0f);
    EXPECT_EQ (plain ("preset_bank"), 0.0f);

    ASSERT_NE (manager.presetAt (true, 0), nullptr);
    const auto& saved = *manager.presetAt (true, 0);
    EXPECT_EQ (saved.bank, 1);
    EXPECT_EQ (saved.category, "User");
    EXPECT_EQ (saved.author, "Me");
    EXPECT_NEAR (saved.parameterOr ("filter_cutoff", 0.0f), 2345.0f, 0.5f);

    // The user store's own refusal passes through unchanged.
    const auto again = manager.savePreset (fields);
    // Saving the same name again is refused by the user store, and its message is returned
    // unchanged.
    EXPECT_FALSE (again.ok);
    EXPECT_TRUE (again.message.startsWith ("Preset already exists: ")) << again.message;
}

// Loading sets currentBank, the index parameter and, for the user bank, the preset_bank parameter,
// and clears the modified flag. Here factory 0 is loaded from bank 1, then factory 5, then the one
// user preset.
TEST_F (PresetManagerTest, LoadAppliesThePresetAndSetsItsIndex)
{
    manager.currentBank = 1;
    set ("preset_is_modified", 1.0f);
    set ("preset_index", 9.0f);
    const auto init = manager.loadPreset (false, 0);
    expectResult (init, true, "Preset loaded: Init Basic Saw Qel");
    EXPECT_EQ (plain ("preset_index"), 0.0f);
    EXPECT_EQ (plain ("preset_is_modified"), 0.0f);
    EXPECT_EQ (manager.currentBank, 0);
    EXPECT_FALSE (init.appliedIds.isEmpty());

    const auto& lead = *manager.presetAt (false, 5);
    const auto loaded = manager.loadPreset (false, 5);
    expectResult (loaded, true, "Preset loaded: " + lead.name);
    EXPECT_TRUE (loaded.changed);
    EXPECT_EQ (plain ("preset_index"), 5.0f);
    EXPECT_NEAR (plain ("filter_cutoff"), lead.parameterOr ("filter_cutoff", -1.0f), 0.5f);

    auto record = lead;
    record.name = "Mine";
    writeUserPreset ("Mine.rsqpreset", record);
    manager.refreshUserPresets();
    expectResult (manager.loadPreset (true, 0), true, "Preset loaded: Mine");
    EXPECT_EQ (manager.currentBank, 1);
    EXPECT_EQ (plain ("preset_index"), 0.0f);
    EXPECT_EQ (plain ("preset_bank"), 1.0f);
}

// An unreadable file is still listed as an entry, so there is one entry, but it has no record.
// Loading it reports the same out-of-range message as a missing index and leaves the index, the
// modified flag and the bank as they were.
TEST_F (PresetManagerTest, LoadWithoutARecordTouchesNothing)
{
    ASSERT_TRUE (userFolder().getChildFile ("Broken.rsqpreset").replaceWithText ("not a preset"));
    manager.refreshUserPresets();
    ASSERT_EQ (manager.user.entries.size(), 1u);

    set ("preset_index", 3.0f);
    set ("preset_is_modified", 1.0f);
    // User 0 is the broken file, user 1 is past the only entry, -1 is invalid in either bank, and
    // 2047 is past the factory list.
    const std::pair<bool, int> cases[] = { { true, 0 }, { true, 1 }, { true, -1 }, { false, -1 }, { false, 2047 } };
    for (const auto& [userBank, index] : cases)
    {
        const auto result = manager.loadPreset (userBank, index);
        expectResult (result, false, "Preset index out of range");
        EXPECT_TRUE (result.appliedIds.isEmpty());
    }
    EXPECT_EQ (plain ("preset_index"), 3.0f);
    EXPECT_EQ (plain ("preset_is_modified"), 1.0f);
    EXPECT_EQ (manager.currentBank, 0);
}

// Unknown ids make the result not ok, but the known parameters are still applied and the index and
// bank are still set.
TEST_F (PresetManagerTest, LoadWithUnknownIdsAppliesTheRestAndSaysSo)
{
    PresetRecord record;
    record.name = "Odd";
    record.setParameter ("filter_cutoff", 1234.0f);
    record.setParameter ("not_a_parameter", 1.0f);
    writeUserPreset ("Odd.rsqpreset", record);
    manager.refreshUserPresets();

    const auto result = manager.loadPreset (true, 0);
    expectResult (result, false, "Preset loaded with unknown parameter IDs");
    EXPECT_EQ (result.unknownIds, juce::StringArray ("not_a_parameter"));
    EXPECT_TRUE (result.appliedIds.contains ("filter_cutoff"));
    EXPECT_NEAR (plain ("filter_cutoff"), 1234.0f, 0.5f);
    EXPECT_EQ (plain ("preset_index"), 0.0f);
    EXPECT_EQ (manager.currentBank, 1);
}

// Renaming trims the new name. Removing moves the file into the Deleted folder beside User instead
// of erasing it, so User is left empty and Deleted holds one file.
TEST_F (PresetManagerTest, UserRenameAndRemovePassTheStoreMessagesThrough)
{
    PresetRecord record;
    record.name = "Plain";
    writeUserPreset ("Plain.rsqpreset", record);
    manager.refreshUserPresets();

    expectResult (manager.renamePreset (true, 0, "  Spaced Out "), true, "User preset renamed: Spaced Out");
    ASSERT_NE (manager.presetAt (true, 0), nullptr);
    EXPECT_EQ (manager.presetAt (true, 0)->name, "Spaced Out");
    expectResult (manager.renamePreset (true, 4, "X"), false, "User preset index out of range");
    expectResult (manager.renamePreset (true, 0, " "), false, "Preset name is required before renaming");

    expectResult (manager.removePreset (true, 1), false, "User preset index out of range");
    expectResult (manager.removePreset (true, 0), true, "User preset moved to Deleted folder");
    EXPECT_EQ (manager.presetAt (true, 0), nullptr);
    EXPECT_EQ (userFileCount(), 0);
    EXPECT_EQ (presets().getChildFile ("Deleted").getNumberOfChildFiles (juce::File::findFiles), 1);
}

// Factory edits act on the in-memory list. The list is shrunk directly to one entry to reach the
// rule that the bank keeps at least one preset; index -1 is still reported as out of range before
// that rule applies.
TEST_F (PresetManagerTest, FactoryRenameAndRemoveWithEveryMessage)
{
    auto& list = manager.factory.presets;
    const auto size = list.size();
    const auto other = list[2].name;

    expectResult (manager.renamePreset (false, 1, " Fresh Name  "), true, "Factory preset renamed: Fresh Name");
    expectResult (manager.renamePreset (false, 1, other), false, "Factory preset already exists: " + other);
    expectResult (manager.renamePreset (false, -1, "X"), false, "Factory preset index out of range");
    expectResult (manager.renamePreset (false, 1, ""), false, "Factory preset name is required");

    const auto removed = list[3].name;
    expectResult (manager.removePreset (false, 3), true, "Factory preset removed from override bank");
    EXPECT_EQ (list.size(), size - 1);
    for (const auto& record : list)
        EXPECT_NE (record.name, removed);
    EXPECT_TRUE (overrideFile().existsAsFile());

    // An index equal to the size is one past the end.
    expectResult (manager.removePreset (false, (int) list.size()), false, "Factory preset index out of range");
    list.resize (1);
    expectResult (manager.removePreset (false, -1), false, "Factory preset index out of range");
    expectResult (manager.removePreset (false, 0), false, "Factory Bank must keep at least one preset");
    EXPECT_EQ (list.size(), 1u);
}

// The failed write is reported as not ok with the file's path, yet the preset is already gone from
// the in-memory list.
TEST_F (PresetManagerTest, FactoryRemovalThatCannotWriteStillRemoves)
{
    // A folder in the file's place: no write can replace it, even as root.
    ASSERT_TRUE (overrideFile().getChildFile ("in-the-way").create().wasOk());
    const auto size = manager.factory.presets.size();
    const auto removed = manager.factory.presets[10].name;

    expectResult (manager.removePreset (false, 10), false,
                  "Could not write Factory override file: " + overrideFile().getFullPathName());
    EXPECT_EQ (manager.factory.presets.size(), size - 1);
    for (const auto& record : manager.factory.presets)
        EXPECT_NE (record.name, removed);
}

// The override file records the edits (one element fewer than computed, including the renamed
// preset). A fresh processor built after reset still gets the computed bank and leaves the file's
// content and modification time untouched.
TEST_F (PresetManagerTest, FactoryEditsLastOnlyUntilTheProgramEnds)
{
    const auto computed = manager.factory.presets;
    ASSERT_TRUE (manager.renamePreset (false, 4, "Only Here").ok);
    ASSERT_TRUE (manager.removePreset (false, 8).ok);
    const auto written = overrideFile().loadFileAsString();
    const auto writtenAt = overrideFile().getLastModificationTime();

    const auto xml = juce::parseXML (written);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), (int) computed.size() - 1);
    EXPECT_NE (xml->getChildByAttribute ("name", "Only Here"), nullptr);

    processor.reset();
    RuvonaSovelQelAudioProcessor next;
    EXPECT_EQ (next.presetManager.factory.presets, computed);
    EXPECT_EQ (overrideFile().loadFileAsString(), written);
    EXPECT_EQ (overrideFile().getLastModificationTime(), writtenAt);
}

// refreshAll rebuilds the factory bank, so the erased Init preset is first again, and it rescans
// the user folder, picking up a file written after construction.
TEST_F (PresetManagerTest, RefreshAllKeepsTheFactoryBankWholeAndRescansTheUserFolder)
{
    manager.factory.presets.erase (manager.factory.presets.begin());
    PresetRecord record;
    record.name = "Late";
    writeUserPreset ("Late.rsqpreset", record);

    manager.refreshAll();
    EXPECT_EQ (manager.presetAt (false, 0)->category, "Init");
    ASSERT_NE (manager.presetAt (true, 0), nullptr);
    EXPECT_EQ (manager.presetAt (true, 0)->name, "Late");
}

// XDG_CONFIG_HOME is unset, HOME is empty and the working directory is a fresh temporary folder,
// so any stray relative or root-level write would show up in the checks at the end.
TEST (PresetManagerWithoutAppData, FactoryLoadsButNothingIsWritten)
{
    TempFolder cwd;
    const rsq::test::ScopedEnv xdg ("XDG_CONFIG_HOME", nullptr);
    const rsq::test::ScopedEnv home ("HOME", "");
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (cwd.folder.setAsCurrentWorkingDirectory());
    {
        RuvonaSovelQelAudioProcessor processor;
        auto& manager = processor.presetManager;
        EXPECT_EQ (manager.factory.overrideFile, juce::File());
        EXPECT_EQ (manager.user.folder, juce::File());
        expectResult (manager.loadPreset (false, 3), true, "Preset loaded: " + manager.presetAt (false, 3)->name);

        const auto saved = manager.savePreset (fieldsNamed ("Lead"));
        EXPECT_FALSE (saved.ok);
        EXPECT_TRUE (saved.message.contains ("no application-data folder")) << saved.message;
        const auto renamed = manager.renamePreset (false, 2, "New");
        EXPECT_FALSE (renamed.ok);
        EXPECT_TRUE (renamed.message.contains ("no application-data folder")) << renamed.message;
        const auto removed = manager.removePreset (false, 2);
        EXPECT_FALSE (removed.ok);
        EXPECT_TRUE (removed.message.contains ("no application-data folder")) << removed.message;
    }
    // The processor's scope has ended by now, so the checks below also cover anything written
    // during its destruction.
    previous.setAsCurrentWorkingDirectory();
    EXPECT_EQ (cwd.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_FALSE (juce::File ("/RuvonaSovelQelPelto").exists());
}
