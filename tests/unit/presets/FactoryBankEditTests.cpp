/*
 * Tests edits to the computed Factory bank in FactoryBankStore: renaming, removing, reordering and
 * writing the whole list to an override file. A store built from an empty File computes the bank
 * with no override path. OverrideFolder gives such a store an override path in a temporary folder,
 * and computedBank keeps one store alive as the unedited reference. A successful edit renumbers
 * each preset's preset_index to its position and writes the file. A refused edit leaves the list
 * and the file alone, and a failed write is reported while the edit stays in memory.
 */
#include "presets/PresetXml.h"
#include "presets/factory/FactoryBankStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace rsq::presets;
using rsq::test::TempFolder;

namespace
{
// One computed bank shared by the tests, copied into each store so that no test pays for a build.
const std::vector<PresetRecord>& computedBank()
{
    // The function-local static is built once, on the first call, and reused by every later test.
    static const FactoryBankStore bank { juce::File() };
    return bank.presets;
}

struct OverrideFolder
{
    TempFolder temp;
    juce::File file = temp / "Presets/Factory/factory-overrides.rsqfactory";

    // Computes a fresh store and then points its overrides at file, since the empty File given to
    // the constructor leaves it with no override path.
    FactoryBankStore store() const
    {
        FactoryBankStore store { juce::File() };
        store.overrideFile = file;
        return store;
    }
};

int indexOfName (const FactoryBankStore& store, const juce::String& name)
{
    for (size_t i = 0; i < store.presets.size(); ++i)
        if (store.presets[i].name == name)
            return (int) i;
    return -1;
}

// The -1 default makes a missing preset_index fail the comparison at every position.
void expectPositionsMatchIndexes (const std::vector<PresetRecord>& presets)
{
    for (size_t i = 0; i < presets.size(); ++i)
        EXPECT_EQ (presets[i].parameterOr ("preset_index", -1.0f), (float) i) << presets[i].name;
}
} // namespace

TEST (FactoryBankEdits, PresetAtAnswersOnlyInsideTheList)
{
    const auto& bank = computedBank();
    FactoryBankStore store { juce::File() };
    // Both one before the start and one past the end give nullptr.
    EXPECT_EQ (store.presetAt (-1), nullptr);
    EXPECT_EQ (store.presetAt ((int) bank.size()), nullptr);
    ASSERT_NE (store.presetAt (0), nullptr);
    // The computed bank starts with its Init preset.
    EXPECT_EQ (store.presetAt (0)->category, "Init");
    EXPECT_EQ (store.presetAt ((int) bank.size() - 1)->name, bank.back().name);
}

TEST (FactoryBankEdits, FailedRenamesLeaveTheListAndTheFileAlone)
{
    OverrideFolder f;
    auto store = f.store();
    const auto second = store.presets[1].name;
    struct Case
    {
        int index;
        juce::String name;
        juce::String error;
    };
    // A whitespace-only name counts as empty, and a name that matches preset 1 after trimming is a
    // duplicate.
    const Case cases[] = {
        { -1, "Fine", "Factory preset index out of range" },
        { (int) store.presets.size(), "Fine", "Factory preset index out of range" },
        { 3, " \t ", "Factory preset name is required" },
        { 3, "  " + second + " ", "Factory preset already exists: " + second },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_FALSE (store.renamePreset (c.index, c.name, error)) << c.name;
        EXPECT_EQ (error, c.error);
    }
    // No refused case changed the list or created the file.
    EXPECT_EQ (store.presets, computedBank());
    EXPECT_FALSE (f.file.exists());
}

TEST (FactoryBankEdits, RenameTrimsStampsAndWritesTheFile)
{
    OverrideFolder f;
    auto store = f.store();
    const auto category = store.presets[5].category;
    // These edits are made before the rename, and the read-back below has bank 0 and a gain other
    // than the 0.3 set here, so the rename rebuilt the record.
    store.presets[5].setParameter ("global_master_gain", 0.3f);
    store.presets[5].bank = 1;

    juce::String error = "untouched";
    // Only a case-sensitive duplicate counts, and the preset's own name is no duplicate.
    ASSERT_TRUE (store.renamePreset (5, "  " + store.presets[6].name.toLowerCase() + " ", error));
    EXPECT_EQ (error, "untouched");
    const auto newName = computedBank()[6].name.toLowerCase();
    // The preset is looked up by name, not at index 5, because a rename can move it.
    const auto at = indexOfName (store, newName);
    ASSERT_GE (at, 0);
    const auto& renamed = store.presets[(size_t) at];
    EXPECT_EQ (renamed.category, category);
    EXPECT_EQ (renamed.bank, 0);
    EXPECT_EQ (renamed.parameterOr ("global_master_gain", 0.0f), 0.8f);
    // modified_at is stamped with a date-time text containing T.
    EXPECT_TRUE (renamed.modified_at.containsChar ('T')) << renamed.modified_at;
    expectPositionsMatchIndexes (store.presets);
    EXPECT_TRUE (f.file.existsAsFile());

    // Renaming a preset to its current name is allowed.
    ASSERT_TRUE (store.renamePreset (at, newName, error)) << "renaming to its own name";
}

TEST (FactoryBankEdits, RemoveKeepsOnePresetAndAnInitPreset)
{
    OverrideFolder f;
    auto store = f.store();
    const auto size = store.presets.size();
    juce::String error;

    // Removing preset 3 shrinks the list by one and renumbers every position.
    ASSERT_TRUE (store.removePreset (3, error)) << error;
    EXPECT_EQ (store.presets.size(), size - 1);
    EXPECT_EQ (indexOfName (store, computedBank()[3].name), -1);
    expectPositionsMatchIndexes (store.presets);

    // Removing the only Init preset brings a fresh one back at the front.
    ASSERT_EQ (store.presets[0].category, "Init");
    // Marks this Init preset so that a replacement can be told apart from it.
    store.presets[0].setParameter ("filter_cutoff", 123.0f);
    // The size is still size - 1 because the removed Init preset is replaced at the front by a
    // fresh, finished one.
    ASSERT_TRUE (store.removePreset (0, error)) << error;
    EXPECT_EQ (store.presets.size(), size - 1);
    EXPECT_EQ (store.presets[0].category, "Init");
    EXPECT_NE (store.presets[0].parameterOr ("filter_cutoff", 0.0f), 123.0f);
    EXPECT_TRUE (store.presets[0].finished);
    expectPositionsMatchIndexes (store.presets);

    // With one preset left, the index check still comes first, and only a valid index reaches the
    // keep-one refusal.
    store.presets.resize (1);
    error = {};
    EXPECT_FALSE (store.removePreset (-1, error));
    EXPECT_EQ (error, "Factory preset index out of range");
    EXPECT_FALSE (store.removePreset (0, error));
    EXPECT_EQ (error, "Factory Bank must keep at least one preset");
    EXPECT_EQ (store.presets.size(), 1u);
}

TEST (FactoryBankEdits, OverrideFileHoldsTheWholeListAsFactoryPresets)
{
    OverrideFolder f;
    auto store = f.store();
    store.presets[7].bank = 1; // a record edited elsewhere still goes out as a factory preset
    juce::String error;
    ASSERT_TRUE (store.saveOverrides (error)) << error;

    const auto text = f.file.loadFileAsString();
    // The file opens with an XML declaration followed by CRLF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text.substring (0, 60);
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "RuvonaSovelQelFactoryOverrides");
    // The root carries exactly these two attributes, in this order.
    ASSERT_EQ (xml->getNumAttributes(), 2);
    EXPECT_EQ (xml->getAttributeName (0), "formatVersion");
    EXPECT_EQ (xml->getAttributeValue (0), "1");
    EXPECT_EQ (xml->getAttributeName (1), "factoryRevision");
    EXPECT_EQ (xml->getAttributeValue (1), "4");

    ASSERT_EQ (xml->getNumChildElements(), (int) store.presets.size());
    int position = 0;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "RuvonaSovelQelPreset");
        // Every preset is written with bank Factory, whatever its record holds.
        EXPECT_EQ (child->getStringAttribute ("bank"), "Factory");
        auto record = presetFromValueTree (juce::ValueTree::fromXml (*child));
        EXPECT_EQ (record.name, store.presets[(size_t) position].name);
        // Each written preset carries its list position as preset_index.
        EXPECT_EQ (record.parameterOr ("preset_index", -1.0f), (float) position);
        ++position;
    }
    EXPECT_EQ (store.presets[7].bank, 1) << "the list itself is not changed by writing it";
}

TEST (FactoryBankEdits, AFailedWriteIsReportedAndTheEditStays)
{
    OverrideFolder f;
    auto store = f.store();
    // A folder in the override file's place cannot be replaced by a file, even by root.
    ASSERT_TRUE (f.file.getChildFile ("keep").create().wasOk());
    const auto removed = store.presets[4].name;

    juce::String error;
    // The removal fails at the write, yet the preset is already gone from the list, the blocking
    // folder survives and the parent folder holds no stray file.
    EXPECT_FALSE (store.removePreset (4, error));
    EXPECT_EQ (error, "Could not write Factory override file: " + f.file.getFullPathName());
    EXPECT_EQ (indexOfName (store, removed), -1);
    EXPECT_TRUE (f.file.getChildFile ("keep").existsAsFile());
    EXPECT_EQ (f.file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 0)
        << "no temporary file left behind";
}

TEST (FactoryBankEdits, AFailedWriteKeepsThePreviousFileWhole)
{
    // Root can write into a read-only folder, so the failure can't be provoked.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    OverrideFolder f;
    auto store = f.store();
    juce::String error;
    ASSERT_TRUE (store.saveOverrides (error)) << error;
    const auto before = f.file.loadFileAsString();

    const auto folder = f.file.getParentDirectory();
    // A read-only parent makes the write fail, and the earlier file must keep its old text in
    // full.
    ASSERT_TRUE (folder.setReadOnly (true));
    EXPECT_FALSE (store.renamePreset (2, "Brand New", error));
    folder.setReadOnly (false);
    EXPECT_EQ (error, "Could not write Factory override file: " + f.file.getFullPathName());
    // The rename stays in memory even though it wasn't saved.
    EXPECT_GE (indexOfName (store, "Brand New"), 0);
    EXPECT_EQ (f.file.loadFileAsString(), before);
}

TEST (FactoryBankEdits, WithoutAnOverridePathNothingIsWritten)
{
    FactoryBankStore store { juce::File() };
    juce::String error;
    // Without an override path every save fails, yet removal still takes the preset out of the
    // list.
    EXPECT_FALSE (store.saveOverrides (error));
    EXPECT_EQ (error, "Could not write Factory override file: no application-data folder (HOME or XDG_CONFIG_HOME)");
    EXPECT_FALSE (store.removePreset (2, error));
    EXPECT_EQ (store.presets.size(), computedBank().size() - 1);
}

TEST (FactoryBankEdits, RefinalizeAllRestoresInitAndOrder)
{
    FactoryBankStore store { juce::File() };
    // Drops the Init preset and swaps the ends to break the order. refinalizeAll brings back the
    // full size with a new Init first, orders the rest by categoryRank and renumbers them.
    store.presets.erase (store.presets.begin());
    std::swap (store.presets.front(), store.presets.back());
    store.refinalizeAll();
    EXPECT_EQ (store.presets.size(), computedBank().size());
    EXPECT_EQ (store.presets[0].category, "Init");
    for (size_t i = 1; i < store.presets.size(); ++i)
        EXPECT_LE (categoryRank (store.presets[i - 1].category), categoryRank (store.presets[i].category));
    expectPositionsMatchIndexes (store.presets);
}
