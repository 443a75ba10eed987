/*
 * Exercises UserPresetStore against a real temporary presets folder, where the user folder sits
 * beside a Deleted folder that receives displaced and removed files under stamped names. The store
 * scans its folder into entries sorted by name. savePreset, renamePreset and removePreset each
 * report through a bool and an error string and update entries at once; refresh rereads the folder
 * after outside changes. Many tests compare folder snapshots taken before and after, so a refused
 * or failed operation must leave the disk as it was. A file-size limit and a read-only folder are
 * used to make writes fail.
 */
#include "presets/PresetXml.h"
#include "presets/UserPresetStore.h"
#include "support/ScopedEnv.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace rsq::presets;
using rsq::test::TempFolder;

namespace
{
// A presets root in a temporary folder with its user folder, as the application lays them out.
struct UserFolder
{
    // Members initialise in declaration order, so temp must come first: root, user and deleted are
    // all paths inside it.
    TempFolder temp;
    juce::File root = temp / "Presets";
    juce::File user = root.getChildFile ("User");
    juce::File deleted = root.getChildFile ("Deleted");

    // Writes through savePresetFile rather than the store, so the file appears as if placed there
    // from outside; the caller must refresh or construct a store to see it.
    juce::File write (const juce::String& fileName, const PresetRecord& record) const
    {
        const auto file = user.getChildFile (fileName);
        juce::String error;
        EXPECT_TRUE (savePresetFile (record, file, error)) << error;
        return file;
    }

    juce::StringArray deletedNames() const
    {
        juce::StringArray names;
        for (const auto& f : deleted.findChildFiles (juce::File::findFiles, false))
            names.add (f.getFileName());
        // A case-sensitive sort gives a stable order for comparing the contents of Deleted.
        names.sort (false);
        return names;
    }
};

// Gives each record a category of Lead and a cutoff of 1000, so tests can tell a saved record from
// a default one and see the store rewrite the category.
PresetRecord named (const juce::String& name, const juce::String& category = "Lead")
{
    PresetRecord record;
    record.name = name;
    record.category = category;
    record.setParameter ("filter_cutoff", 1000.0f);
    return record;
}

// Invalid entries appear as "<invalid>", so tests can assert where unreadable files sit among the
// entries.
juce::StringArray entryNames (const UserPresetStore& store)
{
    juce::StringArray names;
    for (const auto& entry : store.entries)
        names.add (entry.invalid ? "<invalid>" : entry.record.name);
    return names;
}

// Returns -1 when no valid entry has the name; the store methods treat that as out of range.
int indexOf (const UserPresetStore& store, const juce::String& name)
{
    for (size_t i = 0; i < store.entries.size(); ++i)
        if (! store.entries[i].invalid && store.entries[i].record.name == name)
            return (int) i;
    return -1;
}
} // namespace

TEST (UserPresetStore, ScanListsOnlyPresetFilesDirectlyInTheFolder)
{
    UserFolder f;
    f.write ("Good.rsqpreset", named ("Good", "Lead"));
    ASSERT_TRUE (f.user.getChildFile ("NotXml.rsqpreset").replaceWithText ("just text"));
    ASSERT_TRUE (f.user.getChildFile ("Wrong.rsqpreset").replaceWithText ("<Other/>"));
    ASSERT_TRUE (f.user.getChildFile ("Other.xml").replaceWithText ("<RuvonaSovelQelPreset name=\"x\"/>"));
    f.write ("Sub/Nested.rsqpreset", named ("Nested"));
    ASSERT_TRUE (f.user.getChildFile ("Folder.rsqpreset").createDirectory());
    {
        juce::String error;
        ASSERT_TRUE (savePresetFile (named ("Gone"), f.deleted.getChildFile ("Gone_20260101T000000000.rsqpreset"), error));
    }

    const UserPresetStore store (f.user);
    // Three entries: Good, NotXml and Wrong. Other.xml has the wrong extension, Nested lies in a
    // subfolder, Folder.rsqpreset is a directory, and Deleted is a sibling folder.
    ASSERT_EQ (store.entries.size(), 3u);
    int invalid = 0;
    for (size_t i = 0; i < store.entries.size(); ++i)
    {
        const auto& entry = store.entries[i];
        if (! entry.invalid)
        {
            EXPECT_EQ (entry.record.name, "Good");
            // A scanned record is placed in the User category and bank 1, whatever the file held.
            EXPECT_EQ (entry.record.category, "User");
            EXPECT_EQ (entry.record.bank, 1);
            EXPECT_EQ (store.entryAt ((int) i), &entry);
            continue;
        }
        ++invalid;
        // entryAt returns null for an invalid entry, while the entry itself still carries its file
        // and error.
        EXPECT_EQ (store.entryAt ((int) i), nullptr);
        EXPECT_EQ (entry.record, PresetRecord {});
        const auto path = entry.file.getFullPathName();
        // Text that is not XML gives the parse message; XML with another root element gives the
        // root message.
        if (entry.file.getFileName() == "NotXml.rsqpreset")
            EXPECT_EQ (entry.error, "Could not parse preset file: " + path);
        else
            EXPECT_EQ (entry.error, "Invalid preset root: " + path);
    }
    EXPECT_EQ (invalid, 2);
    // Both bounds are checked: -1 and the entry count return null.
    EXPECT_EQ (store.entryAt (-1), nullptr);
    EXPECT_EQ (store.entryAt (3), nullptr);
}

TEST (UserPresetStore, EntriesSortByCodePointAndTheFolderIsCreated)
{
    UserFolder f;
    EXPECT_FALSE (f.user.exists());
    // Constructing the store creates its folder when missing.
    UserPresetStore store (f.user);
    EXPECT_TRUE (f.user.isDirectory());
    EXPECT_TRUE (store.entries.empty());

    f.write ("1.rsqpreset", named ("b"));
    f.write ("2.rsqpreset", named ("B"));
    f.write ("3.rsqpreset", named ("a"));
    store.refresh();
    // Names sort by code point, so "B" (0x42) precedes "a" and "b".
    EXPECT_EQ (entryNames (store), juce::StringArray ({ "B", "a", "b" }));
}

TEST (UserPresetStore, SaveNamesFilesByTheSanitisedNameAndKeepsTheGivenName)
{
    UserFolder f;
    UserPresetStore store (f.user);
    juce::String error = "untouched";

    // A name of only spaces is refused before anything touches the disk.
    EXPECT_FALSE (store.savePreset (named ("   "), false, error));
    EXPECT_EQ (error, "Preset name is required before saving");

    auto record = named ("  My Lead  ");
    record.created_at = "2020-01-01T00:00:00.000Z";
    error = "untouched";
    ASSERT_TRUE (store.savePreset (record, false, error));
    EXPECT_EQ (error, "untouched");
    ASSERT_EQ (store.entries.size(), 1u);
    const auto& saved = store.entries[0];
    // The file stem is the trimmed name with the inner space turned into an underscore, while the
    // record keeps the name exactly as given.
    EXPECT_EQ (saved.file, f.user.getChildFile ("My_Lead.rsqpreset"));
    EXPECT_EQ (saved.record.name, "  My Lead  ");
    EXPECT_EQ (saved.record.category, "User");
    // A creation stamp already set is kept, and the modification stamp is filled in on save.
    EXPECT_EQ (saved.record.created_at, "2020-01-01T00:00:00.000Z");
    EXPECT_NE (saved.record.modified_at, "");
    EXPECT_FLOAT_EQ (saved.record.parameterOr ("filter_cutoff", 0.0f), 1000.0f);

    // The same name again: refused without overwrite; with it, the earlier version is kept in "Deleted".
    EXPECT_FALSE (store.savePreset (named ("  My Lead  "), false, error));
    // Without overwrite the error quotes the held preset's name, untrimmed.
    EXPECT_EQ (error, "Preset already exists:   My Lead  ");
    auto changed = named ("  My Lead  ");
    changed.created_at = "2021-02-02T00:00:00.000Z";
    changed.setParameter ("filter_cutoff", 2000.0f);
    // With overwrite the new record replaces the entry, taking its own creation stamp, and the old
    // file goes to Deleted.
    ASSERT_TRUE (store.savePreset (changed, true, error));
    ASSERT_EQ (store.entries.size(), 1u);
    EXPECT_EQ (store.entries[0].record.created_at, "2021-02-02T00:00:00.000Z");
    EXPECT_FLOAT_EQ (store.entries[0].record.parameterOr ("filter_cutoff", 0.0f), 2000.0f);
    const auto kept = f.deletedNames();
    ASSERT_EQ (kept.size(), 1);
    PresetRecord earlier;
    // The displaced file in Deleted still holds the first version's cutoff of 1000.
    ASSERT_TRUE (loadPresetFile (f.deleted.getChildFile (kept[0]), earlier, error));
    EXPECT_FLOAT_EQ (earlier.parameterOr ("filter_cutoff", 0.0f), 1000.0f);

    // A fresh record gets its creation stamp now.
    ASSERT_TRUE (store.savePreset (named ("Fresh"), false, error));
    EXPECT_NE (store.entryAt (indexOf (store, "Fresh"))->record.created_at, "");
}

TEST (UserPresetStore, SavingOverAnotherPresetKeepsItInDeleted)
{
    UserFolder f;
    UserPresetStore store (f.user);
    juce::String error;
    ASSERT_TRUE (store.savePreset (named ("Lead!"), false, error));

    // "Lead!" and "Lead?" map to the same file, Lead.rsqpreset, so the second name collides with
    // the first and the error names the held preset.
    EXPECT_FALSE (store.savePreset (named ("Lead?"), false, error));
    EXPECT_EQ (error, "Preset already exists: Lead!");

    ASSERT_TRUE (store.savePreset (named ("Lead?"), true, error)) << error;
    EXPECT_EQ (entryNames (store), juce::StringArray ("Lead?"));
    const auto kept = f.deletedNames();
    ASSERT_EQ (kept.size(), 1);
    PresetRecord displaced;
    ASSERT_TRUE (loadPresetFile (f.deleted.getChildFile (kept[0]), displaced, error));
    EXPECT_EQ (displaced.name, "Lead!");

    // An unreadable file in the way is kept too.
    ASSERT_TRUE (f.user.getChildFile ("Broken.rsqpreset").replaceWithText ("<<<"));
    // An unreadable file under the target stem also blocks a save without overwrite.
    EXPECT_FALSE (store.savePreset (named ("Broken"), false, error));
    EXPECT_EQ (error, "Preset already exists: Broken");
    ASSERT_TRUE (store.savePreset (named ("Broken"), true, error));
    // One file was displaced by "Lead?", and now the unreadable one, so Deleted holds two.
    EXPECT_EQ (f.deletedNames().size(), 2);
    EXPECT_EQ (entryNames (store), juce::StringArray ({ "Broken", "Lead?" }));
}

TEST (UserPresetStore, AReplacementThatCannotBeWrittenPutsTheReplacedPresetBack)
{
    UserFolder f;
    UserPresetStore store (f.user);
    juce::String error;
    ASSERT_TRUE (store.savePreset (named ("Lead!"), false, error));
    const auto file = f.user.getChildFile ("Lead.rsqpreset");
    const auto before = rsq::test::folderSnapshot (f.user);

    // Moved to "Deleted" first, the replaced file must come back when the new one cannot be written.
    bool saved = true;
    {
        // While this scope lives, files can grow to at most 100 bytes, so writing the new preset
        // fails after the old one has been moved aside.
        const rsq::test::ScopedFileSizeLimit fullDisk (100);
        saved = store.savePreset (named ("Lead?"), true, error);
    }
    EXPECT_FALSE (saved);
    EXPECT_EQ (error, "Could not write preset file: " + file.getFullPathName());
    // The moved file is back in place with the same contents, Deleted is empty and the entry list
    // still shows the old preset.
    EXPECT_EQ (rsq::test::folderSnapshot (f.user), before);
    EXPECT_EQ (f.deletedNames(), juce::StringArray());
    EXPECT_EQ (entryNames (store), juce::StringArray ("Lead!"));
}

TEST (UserPresetStore, RenameWritesTheNewFileThenRemovesTheOld)
{
    UserFolder f;
    UserPresetStore store (f.user);
    juce::String error;
    auto original = named ("Alpha");
    original.created_at = "2020-01-01T00:00:00.000Z";
    ASSERT_TRUE (store.savePreset (original, false, error));
    ASSERT_TRUE (store.savePreset (named ("Beta"), false, error));

    // Names are trimmed before checks: spaces alone are refused, and " Beta " collides with the
    // existing Beta.
    EXPECT_FALSE (store.renamePreset (indexOf (store, "Alpha"), "  ", error));
    EXPECT_EQ (error, "Preset name is required before renaming");
    EXPECT_FALSE (store.renamePreset (indexOf (store, "Alpha"), " Beta ", error));
    EXPECT_EQ (error, "Preset already exists: Beta");

    ASSERT_TRUE (store.renamePreset (indexOf (store, "Alpha"), "  Gamma ", error));
    EXPECT_EQ (entryNames (store), juce::StringArray ({ "Beta", "Gamma" }));
    EXPECT_FALSE (f.user.getChildFile ("Alpha.rsqpreset").exists());
    const auto* gamma = store.entryAt (indexOf (store, "Gamma"));
    ASSERT_NE (gamma, nullptr);
    EXPECT_EQ (gamma->file, f.user.getChildFile ("Gamma.rsqpreset"));
    // Renaming keeps the creation stamp and parameters; only the name and the file change.
    EXPECT_EQ (gamma->record.created_at, "2020-01-01T00:00:00.000Z");
    EXPECT_FLOAT_EQ (gamma->record.parameterOr ("filter_cutoff", 0.0f), 1000.0f);

    // Same name, and a name sharing its file, rewrite the file in place.
    ASSERT_TRUE (store.renamePreset (indexOf (store, "Gamma"), "Gamma", error));
    ASSERT_TRUE (store.renamePreset (indexOf (store, "Gamma"), "Gamma!", error));
    EXPECT_EQ (entryNames (store), juce::StringArray ({ "Beta", "Gamma!" }));
    EXPECT_TRUE (f.user.getChildFile ("Gamma.rsqpreset").existsAsFile());

    // Other letter case is another file here.
    ASSERT_TRUE (store.renamePreset (indexOf (store, "Gamma!"), "gamma", error));
    EXPECT_TRUE (f.user.getChildFile ("gamma.rsqpreset").existsAsFile());
    EXPECT_FALSE (f.user.getChildFile ("Gamma.rsqpreset").existsAsFile());
}

TEST (UserPresetStore, RenameRefusesAnUnreadableEntryAndTouchesNothing)
{
    UserFolder f;
    ASSERT_TRUE (f.user.createDirectory());
    ASSERT_TRUE (f.user.getChildFile ("Broken.rsqpreset").replaceWithText ("<<<not xml"));
    UserPresetStore store (f.user);
    ASSERT_EQ (store.entries.size(), 1u);
    const auto before = rsq::test::folderSnapshot (f.root);

    juce::String error;
    // An unreadable entry cannot be renamed; the error is its parse message and nothing in the
    // presets root changes.
    EXPECT_FALSE (store.renamePreset (0, "Repaired", error));
    EXPECT_EQ (error, "Could not parse preset file: " + f.user.getChildFile ("Broken.rsqpreset").getFullPathName());
    EXPECT_EQ (rsq::test::folderSnapshot (f.root), before);

    // Removing it still keeps it in "Deleted".
    ASSERT_TRUE (store.removePreset (0, error));
    EXPECT_EQ (f.deletedNames().size(), 1);
}

TEST (UserPresetStore, AReadOnlyFolderFailsTheRenameAndKeepsTheOldFile)
{
    // Permission bits do not stop the root user, so the failure could not be produced.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";

    UserFolder f;
    UserPresetStore store (f.user);
    juce::String error;
    ASSERT_TRUE (store.savePreset (named ("Alpha"), false, error));
    const auto before = rsq::test::folderSnapshot (f.user);

    // With the folder read-only, neither the renamed file nor the move into Deleted can happen.
    ASSERT_TRUE (f.user.setReadOnly (true));
    EXPECT_FALSE (store.renamePreset (0, "Beta", error));
    EXPECT_EQ (error, "Could not write preset file: " + f.user.getChildFile ("Beta.rsqpreset").getFullPathName());
    EXPECT_FALSE (store.removePreset (0, error));
    EXPECT_EQ (error, "Could not move preset to Deleted folder: " + f.user.getChildFile ("Alpha.rsqpreset").getFullPathName());
    // Writable again before the snapshot comparison, which must find the folder as it was.
    f.user.setReadOnly (false);
    EXPECT_EQ (rsq::test::folderSnapshot (f.user), before);
    EXPECT_EQ (entryNames (store), juce::StringArray ("Alpha"));
}

TEST (UserPresetStore, RemoveMovesTheFileToDeletedUnderItsStampedName)
{
    UserFolder f;
    UserPresetStore store (f.user);
    juce::String error;
    ASSERT_TRUE (store.savePreset (named ("Bright Lead"), false, error));
    const auto bytes = f.user.getChildFile ("Bright_Lead.rsqpreset").loadFileAsString();
    // Deleted does not exist until something is first moved into it.
    EXPECT_FALSE (f.deleted.exists());

    ASSERT_TRUE (store.removePreset (0, error));
    EXPECT_TRUE (store.entries.empty());
    const auto kept = f.deletedNames();
    ASSERT_EQ (kept.size(), 1);
    // The kept name is the file stem, an underscore and a stamp, and the bytes move unchanged.
    EXPECT_TRUE (kept[0].startsWith ("Bright_Lead_"));
    EXPECT_TRUE (kept[0].endsWith (".rsqpreset"));
    EXPECT_EQ (f.deleted.getChildFile (kept[0]).loadFileAsString(), bytes);
}

TEST (UserPresetStore, IndexesOutOfRangeAndFilesGoneByHand)
{
    UserFolder f;
    UserPresetStore store (f.user);
    juce::String error;
    ASSERT_TRUE (store.savePreset (named ("Only"), false, error));

    // With one entry, -1 and 1 are both outside the valid index range.
    for (int index : { -1, 1 })
    {
        EXPECT_FALSE (store.renamePreset (index, "x", error));
        EXPECT_EQ (error, "User preset index out of range");
        EXPECT_FALSE (store.removePreset (index, error));
        EXPECT_EQ (error, "User preset index out of range");
    }

    const auto file = f.user.getChildFile ("Only.rsqpreset");
    // The file vanishes behind the store's back, leaving a stale entry; removing it reports the
    // missing file.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_FALSE (store.removePreset (0, error));
    EXPECT_EQ (error, "Preset file does not exist: " + file.getFullPathName());
}

TEST (UserPresetStore, NoApplicationDataFolderCreatesAndWritesNothing)
{
    UserFolder f;
    // XDG_CONFIG_HOME unset, HOME empty and the working directory inside the temporary folder. An
    // empty folder argument then leaves the store no application-data folder to resolve.
    const rsq::test::ScopedEnv xdg ("XDG_CONFIG_HOME", nullptr);
    const rsq::test::ScopedEnv home ("HOME", "");
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (f.temp.folder.setAsCurrentWorkingDirectory());

    // An empty File asks the store to find its own folder, which fails here, so it scans nothing.
    UserPresetStore store ({});
    EXPECT_TRUE (store.entries.empty());
    juce::String error;
    EXPECT_FALSE (store.savePreset (named ("Lead"), true, error));
    EXPECT_TRUE (error.startsWith ("Could not create preset directory: ")) << error;
    EXPECT_TRUE (error.contains ("application-data folder")) << error;
    cwd.setAsCurrentWorkingDirectory();

    // The failed save created nothing in the working directory nor at the root-level path checked
    // below.
    EXPECT_EQ (f.temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_FALSE (juce::File ("/RuvonaSovelQelPelto").exists());
}

TEST (UserPresetStore, ARefreshSeesEveryChangeOfAnUnchangedLookingFile)
{
    UserFolder f;
    const auto file = f.write ("Same.rsqpreset", named ("Alpha"));
    UserPresetStore store (f.user);
    ASSERT_EQ (entryNames (store), juce::StringArray ("Alpha"));

    // Rewritten in place to the same size: only the name's last letter differs.
    auto text = file.loadFileAsString();
    // The replacement has the same length, so only the contents, not the size, reveal the change.
    text = text.replace ("name=\"Alpha\"", "name=\"Alphb\"");
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        // Truncating after seeking to zero rewrites the same file in place rather than replacing
        // it.
        out.truncate();
        out.writeText (text, false, false, nullptr);
    }
    store.refresh();
    EXPECT_EQ (entryNames (store), juce::StringArray ("Alphb"));

    // Replaced by another file, and made unreadable.
    f.write ("Same.rsqpreset", named ("Gamma"));
    store.refresh();
    EXPECT_EQ (entryNames (store), juce::StringArray ("Gamma"));
    ASSERT_TRUE (file.replaceWithText ("not xml"));
    store.refresh();
    EXPECT_EQ (entryNames (store), juce::StringArray ("<invalid>"));
}

TEST (UserPresetStore, ARefreshKeepsEachUnchangedEntryWithItsOwnFile)
{
    UserFolder f;
    for (const auto* name : { "Bass", "Keys", "Pad" })
    {
        auto record = named (name);
        // The cutoff is the name length times 100: Bass and Keys get 400 and Pad 300, so a record
        // paired with the wrong file shows up.
        record.setParameter ("filter_cutoff", (float) juce::String (name).length() * 100.0f);
        f.write (juce::String (name) + ".rsqpreset", record);
    }
    UserPresetStore store (f.user);
    ASSERT_EQ (entryNames (store), juce::StringArray ({ "Bass", "Keys", "Pad" }));

    // Behind the store's back: one file added ahead of the others, one removed, one rewritten.
    f.write ("Arp.rsqpreset", named ("Arp"));
    ASSERT_TRUE (f.user.getChildFile ("Keys.rsqpreset").deleteFile());
    auto pad = named ("Pad");
    pad.setParameter ("filter_cutoff", 5000.0f);
    f.write ("Pad.rsqpreset", pad);
    store.refresh();

    ASSERT_EQ (entryNames (store), juce::StringArray ({ "Arp", "Bass", "Pad" }));
    for (const auto& entry : store.entries)
        EXPECT_EQ (entry.file, f.user.getChildFile (entry.record.name + ".rsqpreset"));
    // Index 1 is Bass with 400; index 2 is Pad, now with its rewritten 5000.
    EXPECT_FLOAT_EQ (store.entryAt (1)->record.parameterOr ("filter_cutoff", 0.0f), 400.0f);
    EXPECT_FLOAT_EQ (store.entryAt (2)->record.parameterOr ("filter_cutoff", 0.0f), 5000.0f);

    // The store's own changes show at once, and a later refresh keeps them.
    juce::String error;
    // Removing index 1 (Bass) leaves Arp and Pad; renaming index 1 turns Pad into Zed; saving Bell
    // sorts it between them.
    ASSERT_TRUE (store.removePreset (1, error)) << error;
    ASSERT_TRUE (store.renamePreset (1, "Zed", error)) << error;
    ASSERT_TRUE (store.savePreset (named ("Bell"), false, error)) << error;
    EXPECT_EQ (entryNames (store), juce::StringArray ({ "Arp", "Bell", "Zed" }));
    store.refresh();
    EXPECT_EQ (entryNames (store), juce::StringArray ({ "Arp", "Bell", "Zed" }));
    EXPECT_FLOAT_EQ (store.entryAt (2)->record.parameterOr ("filter_cutoff", 0.0f), 5000.0f);
    EXPECT_EQ (store.entryAt (2)->file, f.user.getChildFile ("Zed.rsqpreset"));
}

namespace
{
// Decodes the literal as UTF-8, so the test does not depend on how juce::String reads a plain char
// pointer.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

juce::StringArray utf8Names (std::initializer_list<const char*> names)
{
    juce::StringArray array;
    for (const auto* name : names)
        array.add (utf8 (name));
    return array;
}

PresetRecord readFile (const juce::File& file)
{
    PresetRecord record;
    juce::String error;
    EXPECT_TRUE (loadPresetFile (file, record, error)) << error;
    return record;
}
} // namespace

TEST (UserPresetStore, NamesOfEveryScriptGetFilesOfTheirOwn)
{
    UserFolder f;
    UserPresetStore store (f.user);
    juce::String error;
    for (const auto* name : { "日本", "東京", "Café", "Cafè" })
        ASSERT_TRUE (store.savePreset (named (utf8 (name)), false, error)) << name << ": " << error;

    // Code-point order puts "Cafè" (U+00E8) before "Café" (U+00E9), and 日 (U+65E5) before 東
    // (U+6771).
    EXPECT_EQ (entryNames (store), utf8Names ({ "Cafè", "Café", "日本", "東京" }));
    for (const auto& entry : store.entries)
        EXPECT_EQ (entry.file, f.user.getChildFile (entry.record.name + ".rsqpreset"));

    // The longest stem, removed into "Deleted" under its stamped name, still fits a file name.
    const auto longName = juce::String::repeatedString (utf8 ("漢"), 120);
    ASSERT_TRUE (store.savePreset (named (longName), false, error)) << error;
    ASSERT_TRUE (store.removePreset (indexOf (store, longName), error)) << error;
    ASSERT_EQ (f.deletedNames().size(), 1);
    // In Deleted the stem is cut to 66 characters, 198 UTF-8 bytes, before the underscore and
    // stamp.
    EXPECT_TRUE (f.deletedNames()[0].startsWith (juce::String::repeatedString (utf8 ("漢"), 66) + "_"));
}

TEST (UserPresetStore, APresetInTheFileEarlierVersionsGaveItsNameIsStillThatPreset)
{
    // clang-format off
    const struct { const char* earlierFile; const char* held; const char* saved; } cases[] = {
        { "Caf.rsqpreset",      "Café",  "Café" },
        { "Caf.rsqpreset",      "Café!", "Café" },  // another name of the same file now
        { "Untitled.rsqpreset", "日本",  "日本" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.held);
        UserFolder f;
        const auto earlier = f.write (c.earlierFile, named (utf8 (c.held)));
        f.write ("Bass.rsqpreset", named ("Bass"));
        UserPresetStore store (f.user);
        const auto before = rsq::test::folderSnapshot (f.root);
        juce::String error;

        // presetsReplacedBy finds the held preset in the other-stem file as the one the saved name
        // would replace.
        ASSERT_EQ (store.presetsReplacedBy (utf8 (c.saved)).size(), 1u);
        EXPECT_FALSE (store.savePreset (named (utf8 (c.saved)), false, error));
        // The error quotes the held name, so the "Café!" case reports "Café!" although "Café" was
        // saved.
        EXPECT_EQ (error, "Preset already exists: " + utf8 (c.held));
        EXPECT_EQ (rsq::test::folderSnapshot (f.root), before);

        // Renaming another preset to it is refused the same way.
        EXPECT_FALSE (store.renamePreset (indexOf (store, "Bass"), utf8 (c.saved), error));
        // For a rename the error quotes the requested name instead.
        EXPECT_EQ (error, "Preset already exists: " + utf8 (c.saved));
        EXPECT_EQ (rsq::test::folderSnapshot (f.root), before);

        auto replacement = named (utf8 (c.saved));
        replacement.setParameter ("filter_cutoff", 2000.0f);
        ASSERT_TRUE (store.savePreset (replacement, true, error)) << error;
        EXPECT_EQ (entryNames (store), utf8Names ({ "Bass", c.saved }));
        // The other-stem file moves to Deleted under its own stem and a stamp, and the new file
        // takes the current stem.
        EXPECT_FALSE (earlier.exists());
        const auto kept = f.deletedNames();
        ASSERT_EQ (kept.size(), 1);
        EXPECT_TRUE (kept[0].startsWith (earlier.getFileNameWithoutExtension() + "_")) << kept[0];
        EXPECT_EQ (readFile (f.deleted.getChildFile (kept[0])).name, utf8 (c.held));
        EXPECT_FLOAT_EQ (readFile (f.user.getChildFile (utf8 (c.saved) + ".rsqpreset")).parameterOr ("filter_cutoff", 0.0f), 2000.0f);

        // Both files holding it (a copy put back by hand): both are replaced, one preset is left.
        f.write (c.earlierFile, named (utf8 (c.held)));
        ASSERT_TRUE (store.savePreset (replacement, true, error)) << error;
        EXPECT_EQ (entryNames (store), utf8Names ({ "Bass", c.saved }));
        EXPECT_EQ (f.deletedNames().size(), 3);
    }
}

TEST (UserPresetStore, AnotherPresetOrAnUnreadableFileUnderTheEarlierNameIsLeftAlone)
{
    // clang-format off
    const struct { const char* earlierFile; const char* content; const char* saved; } cases[] = {
        { "Caf.rsqpreset",      "Caf",      "Café" },
        { "Caf.rsqpreset",      "Cafè",     "Café" },
        { "Untitled.rsqpreset", "Untitled", "日本" },
        { "Caf.rsqpreset",      nullptr,    "Café" },   // unreadable
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.saved);
        UserFolder f;
        ASSERT_TRUE (f.user.createDirectory());
        const auto earlier = f.user.getChildFile (c.earlierFile);
        if (c.content != nullptr)
            f.write (c.earlierFile, named (utf8 (c.content)));
        else
            ASSERT_TRUE (earlier.replaceWithText ("<<<"));
        const auto bytes = earlier.loadFileAsString();
        UserPresetStore store (f.user);
        juce::String error;

        // A file qualifies for replacement only when it is readable and holds the same preset, so
        // none of these do.
        EXPECT_TRUE (store.presetsReplacedBy (utf8 (c.saved)).empty());
        ASSERT_TRUE (store.savePreset (named (utf8 (c.saved)), false, error)) << error;
        EXPECT_TRUE (store.savePreset (named (utf8 (c.saved)), true, error)) << error;
        EXPECT_EQ (earlier.loadFileAsString(), bytes);
        EXPECT_EQ (store.entries.size(), 2u);
        // The earlier file is untouched, so the two entries are it and the new preset.
        EXPECT_EQ (f.deletedNames().size(), 1); // the first save of the name, replaced by the second
    }
}

TEST (UserPresetStore, AFailedReplacementPutsBackEveryFileItMoved)
{
    UserFolder f;
    // Two files, under different stems, hold the same preset, so one overwrite must move both.
    f.write ("Caf.rsqpreset", named (utf8 ("Café")));
    f.write (utf8 ("Café.rsqpreset"), named (utf8 ("Café")));
    UserPresetStore store (f.user);
    const auto before = rsq::test::folderSnapshot (f.user);
    juce::String error;

    bool saved = true;
    {
        // The new file cannot be written, so both files already moved aside must be restored.
        const rsq::test::ScopedFileSizeLimit fullDisk (100);
        saved = store.savePreset (named (utf8 ("Café")), true, error);
    }
    EXPECT_FALSE (saved);
    EXPECT_EQ (rsq::test::folderSnapshot (f.user), before);
    EXPECT_EQ (f.deletedNames(), juce::StringArray());
}

TEST (UserPresetStore, RenamingAPresetOutOfItsEarlierFileMovesItToItsOwn)
{
    UserFolder f;
    const auto earlier = f.write ("Caf.rsqpreset", named (utf8 ("Café")));
    UserPresetStore store (f.user);
    juce::String error;

    // Trimmed, " Café " is the preset's own name, so the rename moves it out of Caf.rsqpreset into
    // Café.rsqpreset and the old file no longer exists.
    ASSERT_TRUE (store.renamePreset (0, utf8 (" Café "), error)) << error;
    EXPECT_EQ (entryNames (store), utf8Names ({ "Café" }));
    EXPECT_EQ (store.entries[0].file, f.user.getChildFile (utf8 ("Café.rsqpreset")));
    EXPECT_FALSE (earlier.exists());
}
