/*
 * Tests ExpansionBankStore, which lists the bank files in one Expansions folder and imports,
 * renames and removes banks and their presets there. BankFolders builds a Presets/Factory tree in
 * a temporary folder, writes banks through BankRecord::writeToFile and reads back the file names
 * in Deleted. The free helpers turn a store's list or a bank into name arrays for comparison. The
 * tests cover listing order and filters, the file name chosen from a bank's id or name, the copies
 * kept in Deleted, refusals that leave the disk alone, and in-memory listings that match what
 * reading each file gives.
 */
#include "presets/ExpansionBankStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace rsq::presets;
using rsq::test::TempFolder;

namespace
{
// A Factory folder in a temporary folder, with the Expansions folder and Deleted beside it.
struct BankFolders
{
    // temp must stay the first member, because the File members below are initialised from it in
    // declaration order.
    TempFolder temp;
    juce::File factory = temp / "Presets/Factory";
    juce::File expansions = factory.getChildFile ("Expansions");
    juce::File deleted = factory.getChildFile ("Deleted");
    juce::File outside = temp / "elsewhere";

    // Writes a bank with the given id, name and preset names to file and returns file. A failed
    // write is only recorded by EXPECT_TRUE, and the test goes on with the returned file.
    juce::File writeBank (const juce::File& file, const juce::String& id, const juce::String& name,
                          std::initializer_list<const char*> presetNames) const
    {
        BankRecord bank;
        bank.id = id;
        bank.name = name;
        for (auto* presetName : presetNames)
        {
            PresetRecord preset;
            preset.name = presetName;
            preset.category = "User";
            preset.type = "User";
            bank.presets.push_back (preset);
        }
        juce::String error;
        EXPECT_TRUE (bank.writeToFile (file, error)) << error;
        return file;
    }

    // Lists the file names directly inside Deleted, sorted case-sensitively, so that comparisons
    // don't depend on directory order.
    juce::StringArray deletedNames() const
    {
        juce::StringArray names;
        for (const auto& f : deleted.findChildFiles (juce::File::findFiles, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }
};

// Gives the file names in the store's listing order.
juce::StringArray listedFiles (const ExpansionBankStore& store)
{
    juce::StringArray names;
    for (const auto& bank : store.banks)
        names.add (bank.file.getFileName());
    return names;
}

juce::StringArray presetNames (const BankRecord& bank)
{
    juce::StringArray names;
    for (const auto& preset : bank.presets)
        names.add (preset.name);
    return names;
}
} // namespace

TEST (ExpansionBankStore, ScanListsReadableBanksByFileNameIgnoringCase)
{
    BankFolders f;
    ExpansionBankStore store (f.expansions);
    // Constructing the store is enough to create the Expansions folder.
    EXPECT_TRUE (f.expansions.isDirectory());
    EXPECT_TRUE (store.banks.empty());

    f.writeBank (f.expansions.getChildFile ("c.qel"), "c", "C", { "One" });
    f.writeBank (f.expansions.getChildFile ("B.rsqbank"), "b", "B", { "One" });
    f.writeBank (f.expansions.getChildFile ("a.qel"), "a", "A", { "One" });
    // The unparseable file, the bank with no presets and the file without a bank extension must
    // all be left out.
    ASSERT_TRUE (f.expansions.getChildFile ("bad.qel").replaceWithText ("not xml"));
    ASSERT_TRUE (f.expansions.getChildFile ("empty.qel").replaceWithText ("<RuvonaSovelQelExpansion><Presets/></RuvonaSovelQelExpansion>"));
    ASSERT_TRUE (f.expansions.getChildFile ("other.txt").replaceWithText ("x"));
    store.rescan();
    // The sort ignores case, so B.rsqbank falls between a.qel and c.qel; both the .qel and
    // .rsqbank extensions are listed.
    EXPECT_EQ (listedFiles (store), juce::StringArray ({ "a.qel", "B.rsqbank", "c.qel" }));
    EXPECT_EQ (store.bankFile (1), f.expansions.getChildFile ("B.rsqbank"));
    EXPECT_TRUE (store.bankFileExists (1));
    // An index out of range on either side gives an empty File or false instead of failing.
    EXPECT_EQ (store.bankFile (3), juce::File());
    EXPECT_FALSE (store.bankFileExists (-1));
}

TEST (ExpansionBankStore, ImportWritesTheBankUnderItsIdWhereverTheSourceLay)
{
    BankFolders f;
    ExpansionBankStore store (f.expansions);
    // The source's own name and extension play no part in where it lands; the id foo names the
    // imported file.
    const auto source = f.writeBank (f.outside.getChildFile ("whatever.txt"), "foo", "Strings", { "Violin" });

    const auto result = store.importBankFile (source);
    EXPECT_TRUE (result.ok);
    EXPECT_EQ (result.message, "Imported bank: Strings (1 presets)");
    EXPECT_EQ (result.bankName, "Strings");
    EXPECT_EQ (result.bankFile, f.expansions.getChildFile ("foo.qel").getFullPathName());
    EXPECT_EQ (listedFiles (store), juce::StringArray ("foo.qel"));
    // Import copies, so the source stays where it was.
    EXPECT_TRUE (source.existsAsFile());

    const auto blankId = f.writeBank (f.outside.getChildFile ("b.qel"), "", "Deep Pads", { "A", "B" });
    // With a blank id the file name comes from the bank name, lower-cased and with spaces turned
    // to underscores: Deep Pads gives deep_pads.qel.
    EXPECT_EQ (store.importBankFile (blankId).bankFile, f.expansions.getChildFile ("deep_pads.qel").getFullPathName());

    const auto notABank = f.outside.getChildFile ("x.qel");
    ASSERT_TRUE (notABank.replaceWithText ("<Other/>"));
    // The file parses, but its root is another element, so it is refused with the reader's message
    // and no bank file path.
    const auto refused = store.importBankFile (notABank);
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.message, "Invalid expansion bank root: " + notABank.getFullPathName());
    EXPECT_TRUE (refused.bankFile.isEmpty());
}

TEST (ExpansionBankStore, ImportKeepsTheBankItReplacesInDeleted)
{
    BankFolders f;
    ExpansionBankStore store (f.expansions);
    const auto first = f.writeBank (f.outside.getChildFile ("one.qel"), "", "", { "First" });
    // With no id and an empty name, the first import lands in untitled-bank.qel, the same file the
    // second bank's id picks, so the second import displaces it.
    ASSERT_TRUE (first.replaceWithText (first.loadFileAsString().replace (" id=\"\"", ""))); // no id at all
    const auto second = f.writeBank (f.outside.getChildFile ("two.qel"), "untitled-bank", "Other", { "Second" });

    ASSERT_TRUE (store.importBankFile (first).ok);
    ASSERT_TRUE (store.importBankFile (second).ok);
    EXPECT_EQ (listedFiles (store), juce::StringArray ("untitled-bank.qel"));
    EXPECT_EQ (presetNames (store.banks[0]), juce::StringArray ("Second"));
    // The displaced file was kept in Deleted under a name starting untitled-bank_, and it still
    // reads as the first bank.
    const auto kept = f.deletedNames();
    ASSERT_EQ (kept.size(), 1);
    EXPECT_TRUE (kept[0].startsWith ("untitled-bank_"));
    BankRecord displaced;
    juce::String error;
    ASSERT_TRUE (readBankFile (f.deleted.getChildFile (kept[0]), displaced, error));
    EXPECT_EQ (presetNames (displaced), juce::StringArray ("First"));

    // Re-importing the listed file itself rewrites it in place and keeps nothing.
    ASSERT_TRUE (store.importBankFile (store.bankFile (0)).ok);
    EXPECT_EQ (f.deletedNames().size(), 1);
}

TEST (ExpansionBankStore, CraftedIdsStayInsideTheExpansionsFolder)
{
    BankFolders f;
    ExpansionBankStore store (f.expansions);
    // clang-format off
    const struct { const char* id; const char* file; } cases[] = {
        { "../../../escaped", "escaped.qel" },
        { "/tmp/abs",         "tmpabs.qel" },
        { "a/b",              "ab.qel" },
        { "~home",            "home.qel" },
        { ".hidden",          "hidden.qel" },
        { "tab\there",        "tabhere.qel" },
        { "plain.name",       "plain.qel" },
        { " spaced ",         " spaced .qel" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Each case overwrites the same source, so each import sees only that case's id.
        const auto source = f.writeBank (f.outside.getChildFile ("src.qel"), c.id, "Crafted", { "One" });
        const auto result = store.importBankFile (source);
        ASSERT_TRUE (result.ok) << c.id << result.message;
        // None of the expected names holds a separator, so each lands directly in Expansions;
        // spaces survive, as " spaced .qel" shows.
        EXPECT_EQ (result.bankFile, f.expansions.getChildFile (c.file).getFullPathName()) << c.id;
    }
    for (const auto& bank : store.banks)
        EXPECT_EQ (bank.file.getParentDirectory(), f.expansions);
    juce::StringArray ids;
    for (const auto& bank : store.banks)
        ids.add (bank.id);
    EXPECT_TRUE (ids.contains ("../../../escaped")); // the record keeps its id as read
    // None of the places the hostile ids point to has gained a file.
    EXPECT_FALSE ((f.temp / "escaped.qel").exists());
    EXPECT_FALSE (f.factory.getChildFile ("escaped.qel").exists());
    EXPECT_FALSE (juce::File ("/tmp/abs.qel").exists());
}

TEST (ExpansionBankStore, RenameBankMovesItToTheSlugsFile)
{
    BankFolders f;
    f.writeBank (f.expansions.getChildFile ("x.rsqbank"), "x", "Foo", { "One" });
    ExpansionBankStore store (f.expansions);

    // An empty new name keeps the name Foo, but the id and file move to its slug foo, and
    // x.rsqbank goes.
    auto result = store.renameBank (0, "");
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.message, "Renamed bank: Foo");
    EXPECT_EQ (listedFiles (store), juce::StringArray ("foo.qel"));
    EXPECT_EQ (store.banks[0].id, "foo");
    EXPECT_FALSE (f.expansions.getChildFile ("x.rsqbank").exists());

    // Renaming to foo lands on the bank's own file, so only the name changes, and Deleted is never
    // created.
    result = store.renameBank (0, "foo");
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (listedFiles (store), juce::StringArray ("foo.qel"));
    EXPECT_EQ (store.banks[0].name, "foo");
    EXPECT_FALSE (f.deleted.exists());

    // With one bank listed, index 1 is out of range.
    EXPECT_EQ (store.renameBank (1, "x").message, "Expansion bank index out of range");
}

TEST (ExpansionBankStore, RenameBankRefusesAnotherBanksFileAndKnowsTheSameFileByDisk)
{
    BankFolders f;
    f.writeBank (f.expansions.getChildFile ("Foo.qel"), "Foo", "Foo", { "One" });
    f.writeBank (f.expansions.getChildFile ("bar.qel"), "bar", "Bar", { "Two" });
    ExpansionBankStore store (f.expansions);
    // The case-insensitive sort lists bar.qel first, so index 1 is the Foo bank.
    ASSERT_EQ (listedFiles (store), juce::StringArray ({ "bar.qel", "Foo.qel" }));
    const auto before = rsq::test::folderSnapshot (f.factory);

    // Bar maps to bar.qel, which belongs to the other bank, so the rename is refused and the
    // Factory tree is byte-for-byte as before.
    const auto refused = store.renameBank (1, "Bar");
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.message, "Expansion bank already exists: Bar");
    EXPECT_EQ (rsq::test::folderSnapshot (f.factory), before);

    // Foo.qel renamed to "Foo" writes foo.qel, a different file here, and the old one goes.
    ASSERT_TRUE (store.renameBank (1, "Foo").ok);
    EXPECT_EQ (listedFiles (store), juce::StringArray ({ "bar.qel", "foo.qel" }));
}

TEST (ExpansionBankStore, RemoveBankMovesItToDeletedAsQel)
{
    BankFolders f;
    f.writeBank (f.expansions.getChildFile ("x.rsqbank"), "x", "X", { "One" });
    f.writeBank (f.expansions.getChildFile ("y.qel"), "y", "Y", { "One" });
    ExpansionBankStore store (f.expansions);

    // Index 0 is x.rsqbank. Removal moves it into Deleted as x_ followed by a suffix and .qel,
    // whatever its extension was.
    const auto result = store.removeBank (0);
    ASSERT_TRUE (result.ok);
    const auto kept = f.deletedNames();
    ASSERT_EQ (kept.size(), 1);
    EXPECT_TRUE (kept[0].startsWith ("x_") && kept[0].endsWith (".qel")) << kept[0];
    EXPECT_EQ (result.message, "Expansion bank moved to Deleted: " + kept[0]);
    EXPECT_EQ (result.bankFile, f.deleted.getChildFile (kept[0]).getFullPathName());
    EXPECT_EQ (result.bankName, "X");
    EXPECT_EQ (listedFiles (store), juce::StringArray ("y.qel"));

    // After y.qel is deleted behind the store's back, removal fails with the file's path and the
    // stale entry stays listed.
    ASSERT_TRUE (f.expansions.getChildFile ("y.qel").deleteFile());
    const auto gone = store.removeBank (0);
    EXPECT_FALSE (gone.ok);
    EXPECT_EQ (gone.message, "Could not delete expansion bank: " + f.expansions.getChildFile ("y.qel").getFullPathName());
    EXPECT_EQ (store.banks.size(), 1u);
}

TEST (ExpansionBankStore, PresetRenameAndRemoval)
{
    BankFolders f;
    f.writeBank (f.expansions.getChildFile ("b.qel"), "b", "B", { "Alpha", "Beta" });
    ExpansionBankStore store (f.expansions);
    // Kept to show that a rename leaves the creation stamp alone.
    const auto createdAt = store.banks[0].presets[0].created_at;

    // clang-format off
    const struct { int bank; int preset; const char* name; const char* message; } refusals[] = {
        { 1,  0, "x",      "Expansion bank index out of range" },
        { -1, 0, "",       "Expansion bank index out of range" },
        { 0,  0, "  ",     "Expansion preset name is required" },
        { 0,  2, "x",      "Expansion preset index out of range" },
        { 0,  0, " BETA ", "Expansion preset already exists: BETA" },
    };
    // clang-format on
    for (const auto& r : refusals)
        EXPECT_EQ (store.renamePreset (r.bank, r.preset, r.name).message, r.message);

    // The preset's own name in other case is accepted, while " BETA " was refused above as a
    // duplicate of Beta after trimming. The duplicate check therefore ignores case and skips the
    // preset being renamed.
    auto result = store.renamePreset (0, 0, "ALPHA");
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.message, "Renamed expansion preset: ALPHA");
    EXPECT_EQ (presetNames (store.banks[0]), juce::StringArray ({ "ALPHA", "Beta" }));
    // A rename keeps created_at and sets a non-empty modified_at.
    EXPECT_EQ (store.banks[0].presets[0].created_at, createdAt);
    EXPECT_NE (store.banks[0].presets[0].modified_at, "");

    // A keyword in the new name gives the preset a category at the next read.
    ASSERT_TRUE (store.renamePreset (0, 1, "Big Pad").ok);
    EXPECT_EQ (store.banks[0].presets[1].category, "Pad");

    // Index 2 is past the end of the two presets.
    EXPECT_EQ (store.removePreset (0, 2).message, "Expansion preset index out of range");
    result = store.removePreset (0, 0);
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.message, "Deleted expansion preset: ALPHA");
    EXPECT_EQ (presetNames (store.banks[0]), juce::StringArray ("Big Pad"));

    // Only Big Pad is left, so its removal is refused because the bank would be empty, and the
    // file keeps its exact text.
    const auto before = f.expansions.getChildFile ("b.qel").loadFileAsString();
    EXPECT_EQ (store.removePreset (0, 0).message, "Expansion bank has no presets");
    EXPECT_EQ (f.expansions.getChildFile ("b.qel").loadFileAsString(), before);
}

TEST (ExpansionBankStore, EveryRewriteKeepsTheBankAsItWasInDeleted)
{
    BankFolders f;
    const auto file = f.writeBank (f.expansions.getChildFile ("b.qel"), "b", "B", { "Alpha", "Beta" });
    ExpansionBankStore store (f.expansions);
    // Holds each text the file had before a rewrite. Every rename or removal must leave the text
    // it replaced in Deleted as a b_*.qel copy.
    juce::StringArray versions { file.loadFileAsString() };

    ASSERT_TRUE (store.renamePreset (0, 0, "Gamma").ok);
    versions.add (file.loadFileAsString());
    ASSERT_TRUE (store.removePreset (0, 1).ok);

    juce::StringArray kept;
    for (const auto& copy : f.deleted.findChildFiles (juce::File::findFiles, false, "b_*.qel"))
        kept.add (copy.loadFileAsString());
    // Both sides are sorted, so the comparison ignores the order in which findChildFiles returns
    // the copies.
    kept.sort (false);
    versions.sort (false);
    EXPECT_EQ (kept, versions);
}

TEST (ExpansionBankStore, NoApplicationDataFolderTouchesNothing)
{
    BankFolders f;
    // An empty folder stands for having no application-data folder.
    ExpansionBankStore store ({});
    EXPECT_TRUE (store.banks.empty());
    const auto source = f.writeBank (f.outside.getChildFile ("s.qel"), "s", "S", { "One" });
    // The import is refused with a message naming the application-data folder, and the whole
    // temporary tree stays unchanged.
    const auto before = rsq::test::folderSnapshot (f.temp.folder);
    const auto result = store.importBankFile (source);
    EXPECT_FALSE (result.ok);
    EXPECT_TRUE (result.message.contains ("application-data folder")) << result.message;
    EXPECT_EQ (rsq::test::folderSnapshot (f.temp.folder), before);
    // Without a folder there is no default bank file either.
    EXPECT_EQ (store.defaultBankFile (BankRecord {}), juce::File());
}

namespace
{
// What the store lists for a bank against what reading its file gives.
void expectListedAsOnDisk (const ExpansionBankStore& store, int index)
{
    BankRecord onDisk;
    juce::String error;
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
    // after a failed read.
    ASSERT_TRUE (readBankFile (store.bankFile (index), onDisk, error)) << error;
    const auto& listed = store.banks[(size_t) index];
    EXPECT_EQ (listed.file, store.bankFile (index));
    EXPECT_EQ (listed.id, onDisk.id);
    EXPECT_EQ (listed.name, onDisk.name);
    EXPECT_EQ (listed.categories, onDisk.categories);
    EXPECT_TRUE (listed.presets == onDisk.presets);
}
} // namespace

// The store keeps what it wrote instead of reading the file again: that must be what the file reads as,
// bank categories and the bank's name as a preset type included.
TEST (ExpansionBankStore, EveryWriteListsTheBankAsItsFileReads)
{
    BankFolders f;
    // The empty id makes the file name come from Pad. Preset names such as Soft Pad carry
    // keywords, so the read-back record has derived categories to compare.
    const auto source = f.writeBank (f.outside.getChildFile ("pads.qel"), "", "Pad", { "Soft Pad", "Bass Hit", "Plain" });
    ExpansionBankStore store (f.expansions);
    ASSERT_TRUE (store.importBankFile (source).ok);
    // Checked after each kind of write, because each one lists the bank from what it wrote.
    expectListedAsOnDisk (store, 0);
    ASSERT_TRUE (store.renamePreset (0, 2, "Saw Lead").ok);
    expectListedAsOnDisk (store, 0);
    ASSERT_TRUE (store.removePreset (0, 0).ok);
    expectListedAsOnDisk (store, 0);
    ASSERT_TRUE (store.renameBank (0, "Keys").ok);
    expectListedAsOnDisk (store, 0);
}

TEST (ExpansionBankStore, ABankRewrittenBehindTheStoresBackAfterAWriteIsReadAgain)
{
    BankFolders f;
    ExpansionBankStore store (f.expansions);
    ASSERT_TRUE (store.importBankFile (f.writeBank (f.outside.getChildFile ("a.qel"), "a", "A", { "One" })).ok);
    const auto file = store.bankFile (0);

    // Replaced by a rename, as most programs save.
    f.writeBank (file, "a", "A", { "Two" });
    // The rescan must notice the replaced file even though the store wrote the previous version
    // itself.
    store.rescan();
    EXPECT_EQ (presetNames (store.banks[0]), juce::StringArray ("Two"));

    // Rewritten in place, same length.
    ASSERT_TRUE (store.renamePreset (0, 0, "Six").ok);
    // The file is overwritten from the start without truncation. Six and Ten have the same length,
    // so the size stays the same and only the content shows the edit.
    const auto text = file.loadFileAsString();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        out.writeText (text.replace ("name=\"Six\"", "name=\"Ten\""), false, false, nullptr);
    }
    // The rescan must pick up this same-length in-place edit as well.
    store.rescan();
    EXPECT_EQ (presetNames (store.banks[0]), juce::StringArray ("Ten"));
}

// A name typed or pasted with characters a bank file leaves out is listed, checked for duplicates
// and reported as the file holds it, by the store that wrote it and by every store made after it.
TEST (ExpansionBankStore, NamesAreListedAsTheFileHoldsThem)
{
    BankFolders f;
    // The non-ASCII letters are built from UTF-8 bytes, so the test source's own encoding plays no
    // part.
    const auto eAcute = juce::String::fromUTF8 ("\xc3\xa9");
    const auto nihon = juce::String::fromUTF8 ("\xe6\x97\xa5\xe6\x9c\xac");
    ExpansionBankStore store (f.expansions);
    ASSERT_TRUE (store.importBankFile (f.writeBank (f.outside.getChildFile ("b.qel"), "b", "B", { "Alpha", "Beta" })).ok);

    // The \x01 control character is dropped, so the stored and reported name reads Renamed
    // followed by the accented letter.
    auto result = store.renamePreset (0, 0, "Ren\x01" "amed " + eAcute);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.message, "Renamed expansion preset: Renamed " + eAcute);
    EXPECT_EQ (presetNames (store.banks[0]), juce::StringArray (juce::String ("Renamed " + eAcute), juce::String ("Beta")));

    // With the escape character dropped, the name equals preset 0's, so it is a duplicate.
    EXPECT_EQ (store.renamePreset (0, 1, "Renamed\x1b " + eAcute).message, "Expansion preset already exists: Renamed " + eAcute);
    // A name made only of control characters is empty once they are removed.
    EXPECT_EQ (store.renamePreset (0, 1, juce::String ("\x01\x02")).message, "Expansion preset name is required");

    // \x02 and the Unicode noncharacters U+FFFE and U+FFFF are dropped, while the CJK letters
    // stay.
    result = store.renameBank (0, "Bank\x02X " + nihon + juce::String::charToString (0xfffe) + juce::String::charToString (0xffff));
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.message, "Renamed bank: BankX " + nihon);
    EXPECT_EQ (store.banks[0].name, "BankX " + nihon);
    expectListedAsOnDisk (store, 0);

    // A store built afterwards reads the same cleaned name from the file.
    const ExpansionBankStore later (f.expansions);
    ASSERT_EQ (later.banks.size(), 1u);
    EXPECT_EQ (later.banks[0].name, "BankX " + nihon);
    expectListedAsOnDisk (later, 0);
}
