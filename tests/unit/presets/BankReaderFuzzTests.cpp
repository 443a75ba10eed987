/*
 * Fuzzes the expansion-bank reader and importer with mutated copies of one valid bank file. The
 * random seed is fixed, so every run sees the same 2000 variants. seedBank serialises a
 * three-preset bank. mutate damages it with one of seven kinds of change (truncation, bit flips, a
 * DOCTYPE, crafted ids, an emptied or repeated preset list, stray markup), and its eighth branch
 * leaves it whole. The test checks that readBankFile either accepts a variant or refuses it with
 * one of three messages and an untouched record, that importBankFile agrees with it and leaves the
 * Factory tree as it was on refusal, and that no entry appears outside the allowed folders.
 */
#include "presets/ExpansionBankStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace rsq::presets;

namespace
{
// Builds the unmutated bank as XML text. Each find in mutate looks for a tag or the id="fuzz"
// attribute in this text, so changing the id or the record format here changes where those finds
// land.
std::string seedBank()
{
    BankRecord bank;
    bank.id = "fuzz";
    bank.name = "Fuzz Bank";
    for (auto* name : { "Warm Pad", "Sub Bass", "Lead" })
    {
        PresetRecord preset;
        preset.name = name;
        preset.setParameter ("filter_cutoff", 1200.0f);
        preset.setParameter ("gain", 0.5f);
        bank.presets.push_back (preset);
    }
    return bankToValueTree (bank).createXml()->toString().toStdString();
}

// Returns a damaged copy of seed. pick(n) yields 0 to n-1, so a pick over the byte count always
// gives a position inside the string.
std::string mutate (const std::string& seed, juce::Random& random)
{
    const auto pick = [&random] (int n) { return random.nextInt (n); };
    auto bytes = seed;
    switch (pick (8))
    {
        case 0:
            // Truncates to a random length below the original, which can be zero.
            bytes.resize ((size_t) pick ((int) bytes.size()));
            break;
        case 1:
            // Flips one random bit in each of 1 to 16 random bytes; a byte hit twice by the same
            // bit flips back.
            for (int i = 0, n = 1 + pick (16); i < n; ++i)
                bytes[(size_t) pick ((int) bytes.size())] ^= (char) (1 << pick (8));
            break;
        case 2:
            // Inserts one of two DOCTYPE declarations just before the root tag, one with an
            // external system identifier and one with an internal entity.
            bytes.insert (bytes.find ("<RuvonaSovelQelExpansion"), pick (2) == 0 ? "<!DOCTYPE a SYSTEM \"/dev/zero\">"
                                                                                 : "<!DOCTYPE a [<!ENTITY e \"x\">]>");
            break;
        case 3: // crafted ids
        {
            const char* ids[] = { "../../../escaped", "/tmp/rsq-fuzz-abs", "a/b", "..", ".", "", "   ", "~x",
                                  "con\x01trol", "x.qel", "../Deleted/y", "Expansions/../../z" };
            // at+4 skips the four characters of id=" so that the four characters fuzz are replaced
            // by one of the twelve ids; the folder checks at the end must still hold.
            const auto at = bytes.find ("id=\"fuzz\"");
            bytes.replace (at + 4, 4, ids[pick (12)]);
            break;
        }
        case 4: // no presets at all
        {
            // 9 is the length of <Presets>, so the erase empties the list between the two tags and
            // leaves a bank the reader must refuse.
            const auto from = bytes.find ("<Presets>");
            const auto to = bytes.find ("</Presets>");
            bytes.erase (from + 9, to - from - 9);
            break;
        }
        case 5: // many presets
        {
            const auto from = bytes.find ("<RuvonaSovelQelPreset");
            // 23 is the length of the closing preset tag, so to points just past the first preset
            // element.
            const auto to = bytes.find ("</RuvonaSovelQelPreset>") + 23;
            const auto one = bytes.substr (from, to - from);
            std::string many;
            // Repeats that preset 0 to 19 times right after itself, so the reader also meets
            // duplicate names.
            for (int i = 0, n = pick (20); i < n; ++i)
                many += one;
            bytes.insert (to, many);
            break;
        }
        case 6: // stray markup
        {
            // Inserts 1 to 6 of these ten fragments at random positions, among them an unclosed
            // comment or CDATA section, a NUL character reference and a byte that is not valid
            // UTF-8.
            const char* pieces[] = { "<", ">", "\"", "&", "<!--", "<![CDATA[", "</", "/>", "&#0;", "\xff" };
            for (int i = 0, n = 1 + pick (6); i < n; ++i)
                bytes.insert ((size_t) pick ((int) bytes.size()), pieces[pick (10)]);
            break;
        }
        default:
            break;
    }
    return bytes;
}

} // namespace

TEST (BankReaderFuzz, HostileBankFilesAreRefusedOrLandInsideTheExpansionsFolder)
{
    const rsq::test::TempFolder temp;
    const auto factory = temp / "Presets/Factory";
    const auto outside = temp / "outside";
    ASSERT_TRUE (outside.createDirectory());
    // The store writes to Factory/Expansions. Factory, Deleted beside it and the source folder are
    // the only other places the final tree walk allows.
    ExpansionBankStore store (factory.getChildFile ("Expansions"));

    const auto seed = seedBank();
    // With seed 4242 each run draws the same variants, so the index i in a failure message points
    // to a reproducible case.
    juce::Random random (4242);
    int imported = 0;
    int valid = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const auto bytes = mutate (seed, random);
        const auto source = outside.getChildFile ("case" + juce::String (i) + ".qel");
        ASSERT_TRUE (source.replaceWithData (bytes.data(), bytes.size()));

        auto bank = BankRecord {};
        // A sentinel name shows whether a refused read wrote anything into the record.
        bank.name = "untouched";
        juce::String error;
        const bool readable = readBankFile (source, bank, error);
        valid += readable ? 1 : 0;
        if (! readable)
        {
            EXPECT_EQ (bank.name, "untouched");
            const auto path = source.getFullPathName();
            // A refusal must carry exactly one of three messages, each ending in the source's full
            // path.
            EXPECT_TRUE (error == "Could not parse expansion bank: " + path || error == "Invalid expansion bank root: " + path
                         || error == "Expansion bank contains no presets: " + path)
                << error;
        }

        // Every fifth variant goes through the import too, with the folders checked on disk.
        if (i % 5 != 0)
            continue;
        // A snapshot is taken only when a refusal is expected, because a successful import changes
        // the tree.
        const auto before = readable ? juce::StringPairArray() : rsq::test::folderIdentities (factory);
        const auto result = store.importBankFile (source);
        // Import must succeed exactly when the plain read did, and on refusal it must give the
        // reader's message and leave the snapshot unchanged.
        EXPECT_EQ (result.ok, readable) << result.message;
        if (! readable)
        {
            EXPECT_EQ (result.message, error);
            EXPECT_EQ (rsq::test::folderIdentities (factory), before) << i;
            continue;
        }
        ++imported;
        // Whatever id the variant carries, the written file lies directly in the store folder.
        EXPECT_EQ (juce::File (result.bankFile).getParentDirectory(), store.folder) << result.bankFile;

        // The same file dropped into the folder is listed exactly when it is a valid bank.
        if (i % 50 == 0)
        {
            // The zz- prefix is meant to sort the copy after every imported bank, so after a
            // rescan it is the last one listed. Only readable variants reach this point.
            const auto dropped = store.folder.getChildFile ("zz-dropped.qel");
            ASSERT_TRUE (source.copyFileTo (dropped));
            store.rescan();
            EXPECT_EQ (store.banks.back().file, dropped);
            dropped.deleteFile();
        }
    }
    // These floors stop the mutations from drifting into refusing almost every variant and leaving
    // the accept path barely exercised.
    EXPECT_GT (valid, 200);
    EXPECT_GT (imported, 50);

    // Invalid files left in the folder are skipped by a rescan.
    for (int i = 0; i < 200; ++i)
    {
        const auto bytes = mutate (seed, random);
        // These 200 variants are written straight into the store folder, skipping import.
        store.folder.getChildFile ("y" + juce::String (i) + ".qel").replaceWithData (bytes.data(), bytes.size());
    }
    // After the rescan only readable banks may be listed, and the reader refuses a bank with an
    // empty preset list.
    store.rescan();
    for (const auto& bank : store.banks)
        EXPECT_FALSE (bank.presets.empty());

    // Walks the whole temporary tree recursively. Any entry outside Factory, Expansions, Deleted
    // or the source folder would mean an id led a write elsewhere.
    for (const auto& entry : temp.folder.findChildFiles (juce::File::findFilesAndDirectories, true))
        EXPECT_TRUE (entry == factory || entry == factory.getParentDirectory() || entry == outside || entry.isAChildOf (outside)
                     || entry.isAChildOf (store.folder) || entry.isAChildOf (factory.getChildFile ("Deleted"))
                     || entry == store.folder || entry == factory.getChildFile ("Deleted"))
            << "[" << entry.getFullPathName().toStdString() << "]";
    // The path-climbing id and the absolute id must not have created files at the places they
    // name.
    EXPECT_FALSE (factory.getChildFile ("escaped.qel").exists());
    EXPECT_FALSE ((temp / "escaped.qel").exists());
    EXPECT_FALSE (juce::File ("/tmp/rsq-fuzz-abs.qel").exists());
}
