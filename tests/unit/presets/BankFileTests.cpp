/*
 * Tests the expansion bank file, which BankRecord::writeToFile writes and readBankFile reads back.
 * The tests cover round trips, header defaults, failure messages that carry the path, slug and
 * category rules, and agreement between bankAsWritten and a reread file. Helper functions build
 * presets with one known parameter, a three-preset sample bank, and raw bank XML. Each test works
 * in its own TempFolder, so written files never collide.
 */
#include "presets/BankRecord.h"
#include "presets/PresetCategories.h"
#include "presets/PresetXml.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace rsq::presets;
using rsq::test::TempFolder;

namespace
{
// Category and type default to "User" so that tests can watch them being replaced. filter_cutoff
// is set to 800 so that a read can be checked for parameter values.
PresetRecord preset (const juce::String& name, const juce::String& category = "User", const juce::String& type = "User")
{
    PresetRecord record;
    record.name = name;
    record.category = category;
    record.type = type;
    record.character = {};
    record.setParameter ("filter_cutoff", 800.0f);
    return record;
}

// The names Warm Pad, Big Lead and Sub Pluck are guessed as Pad, Lead and Bass, which the
// round-trip test checks.
BankRecord sampleBank()
{
    BankRecord bank;
    bank.id = "deep-pads";
    bank.name = "Deep Pads";
    bank.author = "Someone";
    bank.version = "2.0";
    bank.description = "A bank";
    bank.product = "Product";
    bank.minimum_synth_version = "1.2.0";
    bank.presets = { preset ("Warm Pad"), preset ("Big Lead"), preset ("Sub Pluck") };
    return bank;
}

// rootAttributes is pasted in unescaped, and presets goes inside a single Presets element.
juce::String bankDocument (const juce::String& rootAttributes, const juce::String& presets)
{
    return "<?xml version=\"1.0\"?><RuvonaSovelQelExpansion " + rootAttributes + "><Presets>" + presets
           + "</Presets></RuvonaSovelQelExpansion>";
}
} // namespace

TEST (BankFile, WriteThenReadGivesTheSameBank)
{
    const TempFolder temp;
    const auto file = temp / "Expansions/deep-pads.qel";
    const auto bank = sampleBank();
    // Seeded so the test can show that a successful write leaves the error string untouched.
    juce::String error = "untouched";
    ASSERT_TRUE (bank.writeToFile (file, error));
    EXPECT_EQ (error, "untouched");

    BankRecord read;
    ASSERT_TRUE (readBankFile (file, read, error)) << error;
    // Member pointers let one loop compare every header string.
    for (auto field : { &BankRecord::id, &BankRecord::name, &BankRecord::author, &BankRecord::version,
                        &BankRecord::description, &BankRecord::product, &BankRecord::minimum_synth_version })
        EXPECT_EQ (read.*field, bank.*field);
    // A read leaves file empty; setting it is not readBankFile's job.
    EXPECT_EQ (read.file, juce::File());
    ASSERT_EQ (read.presets.size(), 3u);
    EXPECT_EQ (read.presets[0].name, "Warm Pad");
    EXPECT_EQ (read.presets[1].name, "Big Lead");
    EXPECT_EQ (read.presets[2].name, "Sub Pluck");
    // The preset was written with category "User" and reads back as "Bass", because the writer
    // assigns categories from names.
    EXPECT_EQ (read.presets[2].category, "Bass");
    EXPECT_EQ (read.presets[2].type, "Bass");
    EXPECT_FLOAT_EQ (read.presets[2].parameterOr ("filter_cutoff", 0.0f), 800.0f);
    // The order is Lead, Pad, Bass, not the presets' own order of Pad, Lead, Bass.
    EXPECT_EQ (read.categories, juce::StringArray ({ "Lead", "Pad", "Bass" }));
    EXPECT_EQ (read.categories, bankCategories (bank));
    EXPECT_EQ (bank.presets[0].category, "User"); // the writer changed copies only

    const auto text = file.loadFileAsString();
    // The file opens with the XML declaration, then CRLF twice, then the root carrying
    // format_version="1".
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<RuvonaSovelQelExpansion format_version=\"1\""));
    // The number of '\r' characters equals the number of '\n' characters, as CRLF line ends would
    // give.
    EXPECT_EQ (text.removeCharacters ("\r").length(), text.length() - text.retainCharacters ("\n").length());
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    // The first byte is not 0xEF, so no UTF-8 byte-order mark is written.
    EXPECT_NE ((unsigned char) bytes[0], 0xef);
    EXPECT_TRUE (text.contains ("<Category name=\"Lead\" order=\"0\"/>"));
}

TEST (BankFile, HeaderDefaultsIdsAndIgnoredElements)
{
    const TempFolder temp;
    const auto one = "<RuvonaSovelQelPreset name=\"Lead One\"/>";
    // clang-format off
    const struct { const char* attributes; const char* id; const char* name; } cases[] = {
        { "",                                          "untitled-bank",   "Untitled Bank" },
        { "name=\"Deep Pads\" id=\"\"",                "deep_pads",       "Deep Pads" },
        { "name=\"Deep Pads\" id=\"   \"",             "deep_pads",       "Deep Pads" },
        { "name=\"\" id=\"\"",                         "untitled",        "" },
        { "id=\" spaced.id \" format_version=\"7\"",   " spaced.id ",     "Untitled Bank" },
    };
    // clang-format on
    const auto file = temp / "bank.qel";
    for (const auto& c : cases)
    {
        // Each case rewrites the same file. Without a name, the name and id default to "Untitled
        // Bank" and "untitled-bank". A blank or spaces-only id is rebuilt from the name, and an
        // empty name gives "untitled". A non-blank id is kept untrimmed. A format_version of 7 is
        // still read.
        ASSERT_TRUE (file.replaceWithText (bankDocument (c.attributes, one)));
        BankRecord bank;
        juce::String error;
        ASSERT_TRUE (readBankFile (file, bank, error)) << error;
        EXPECT_EQ (bank.id, c.id) << c.attributes;
        EXPECT_EQ (bank.name, c.name) << c.attributes;
        // These defaults apply whenever the header omits these attributes.
        EXPECT_EQ (bank.author, "Ruvona Sovel");
        EXPECT_EQ (bank.product, "Ruvona Sovel Qel");
        EXPECT_EQ (bank.minimum_synth_version, "1.0.0");
    }

    // The written Categories are ignored, other children of Presets skipped, only the first Presets read.
    ASSERT_TRUE (file.replaceWithText ("<RuvonaSovelQelExpansion name=\"B\"><Categories><Category name=\"Pad\" order=\"0\"/>"
                                       "</Categories><Presets><Other name=\"x\"/><RuvonaSovelQelPreset name=\"Lead One\" category=\"User\"/>"
                                       "</Presets><Presets><RuvonaSovelQelPreset name=\"Pad Two\"/></Presets>"
                                       "</RuvonaSovelQelExpansion>"));
    BankRecord bank;
    juce::String error;
    // The single preset read is "Lead One" from the first Presets. Its "User" category is guessed
    // again as "Lead" rather than taken from the ignored Categories block.
    ASSERT_TRUE (readBankFile (file, bank, error));
    ASSERT_EQ (bank.presets.size(), 1u);
    EXPECT_EQ (bank.categories, juce::StringArray ("Lead"));
}

TEST (BankFile, EveryFailureNamesItsPath)
{
    const TempFolder temp;
    const auto single = temp / "single.qel";
    juce::String error;
    // The single-preset file serves twice: as a document with the wrong root, and later as a plain
    // file where a directory is needed.
    ASSERT_TRUE (savePresetFile (PresetRecord {}, single, error));
    const auto empty = temp / "empty.qel";
    ASSERT_TRUE (empty.replaceWithText (bankDocument ("name=\"x\"", "<Other/>")));
    const auto broken = temp / "broken.qel";
    ASSERT_TRUE (broken.replaceWithText ("<RuvonaSovelQelExpansion><Presets><"));
    const auto doctype = temp / "doctype.qel";
    // The DOCTYPE alone makes the parse fail, even though the bank inside it is otherwise well
    // formed.
    ASSERT_TRUE (doctype.replaceWithText ("<!DOCTYPE x SYSTEM \"/dev/zero\">" + bankDocument ("", "<RuvonaSovelQelPreset/>")));

    // clang-format off
    const struct { juce::File file; juce::String message; } reads[] = {
        { temp / "missing.qel", "Could not parse expansion bank: " + (temp / "missing.qel").getFullPathName() },
        { broken,               "Could not parse expansion bank: " + broken.getFullPathName() },
        { doctype,              "Could not parse expansion bank: " + doctype.getFullPathName() },
        { single,               "Invalid expansion bank root: " + single.getFullPathName() },
        { empty,                "Expansion bank contains no presets: " + empty.getFullPathName() },
    };
    // clang-format on
    for (const auto& r : reads)
    {
        // Each read starts from a filled bank so the test can prove that a failed read leaves it
        // unchanged.
        auto bank = sampleBank();
        EXPECT_FALSE (readBankFile (r.file, bank, error));
        EXPECT_EQ (error, r.message);
        EXPECT_EQ (bank.name, "Deep Pads");
    }

    // The snapshots show that a bank with no presets fails before anything, even the "new" folder,
    // is created.
    const auto before = rsq::test::folderSnapshot (temp.folder);
    EXPECT_FALSE (BankRecord {}.writeToFile (temp / "new/none.qel", error));
    EXPECT_EQ (error, "Expansion bank has no presets");
    EXPECT_EQ (rsq::test::folderSnapshot (temp.folder), before);

    // The parent of x.qel is a file, so creating the directory fails and the message names that
    // file.
    EXPECT_FALSE (sampleBank().writeToFile (single.getChildFile ("x.qel"), error));
    EXPECT_EQ (error, "Could not create expansion directory: " + single.getFullPathName());
}

TEST (BankFile, SlugsAndCategoryRules)
{
    // clang-format off
    const struct { const char* name; const char* slug; } slugs[] = {
        { "Untitled Bank", "untitled_bank" }, { "My  Bank!", "my_bank" }, { "", "untitled" },
        { "Deep--Pads 2", "deep--pads_2" }, { "../../../escaped", "escaped" },
        // Ids stay as earlier versions made them, whatever preset file names keep beyond ASCII.
        { "a é b", "a_b" }, { "日本", "untitled" }, { "Café Pads", "caf_pads" }, { "Ελ 7", "_7" },
    };
    // clang-format on
    for (const auto& s : slugs)
        EXPECT_EQ (bankSlug (juce::String::fromUTF8 (s.name)), s.slug) << s.name;

    // A category is generic when it is blank, exactly "User", or the bank's name compared without
    // regard to case; lower-case "user" is not generic.
    EXPECT_TRUE (isGenericCategory ("  ", "Bank"));
    EXPECT_TRUE (isGenericCategory ("User", "Bank"));
    EXPECT_FALSE (isGenericCategory ("user", "Bank"));
    EXPECT_TRUE (isGenericCategory ("my bank", "My Bank"));
    // Known names are trimmed and given their canonical spelling; unknown ones such as "Synth"
    // give an empty string.
    EXPECT_EQ (canonicalCategory (" keys / chords "), "Keys / Chords");
    EXPECT_EQ (canonicalCategory ("Synth"), "");
    EXPECT_TRUE (isKnownCategory ("808 bass"));

    // clang-format off
    const struct { const char* name; const char* category; const char* type; const char* bank; const char* result; const char* resultType; float index; } cases[] = {
        { "Sub Pluck",     "User",    "User",  "Bank",    "Bass",             "Bass",             4 },
        { "Hyper Keys",    "User",    "User",  "Bank",    "Keys / Chords",    "Keys / Chords",    7 },
        { "Init Saw",      "User",    "User",  "Bank",    "Lead",             "Lead",             1 },
        { "Glass Bell",    "User",    "User",  "Bank",    "User",             "User",             11 },
        { "Anything",      "User",    "Lead",  "Bank",    "Lead",             "Lead",             1 },
        { "Sub Bass",      "user",    "User",  "Bank",    "User",             "User",             11 },
        { "Warm Pad",      "My Bank", "",      "my bank", "Pad",              "Pad",              3 },
        { "Saw Pad",       "",        "Synth", "Bank",    "Pad",              "Synth",            3 },
        { "Chord Stab",    "",        "",      "Bank",    "Stab / Chord Hit", "Stab / Chord Hit", 10 },
        { "Initial Rise",  "",        "",      "Bank",    "Atmos / FX",       "Atmos / FX",       9 },
        { "Subtle",        "",        "",      "Bank",    "Bass",             "Bass",             4 },
        { "Reece Growl",   "",        "",      "Bank",    "Reese Bass",       "Reese Bass",       5 },
        { "Big 808",       "",        "",      "Bank",    "808 Bass",         "808 Bass",         6 },
        { "Plain",         " pad ",   "Lead",  "Bank",    "Pad",              "Lead",             3 },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // guessPresetCategory must agree with the category that assignBankCategory stores.
        // assignBankCategory also sets the type and a preset_category index, for example Lead 1,
        // Pad 3 and Bass 4. A non-generic type such as "Synth" or "Lead" is kept even when the
        // category comes from elsewhere. "Subtle" counts as Bass and "Initial Rise" as Atmos / FX.
        auto record = preset (c.name, c.category, c.type);
        EXPECT_EQ (guessPresetCategory (record, c.bank), c.result) << c.name;
        record.assignBankCategory (c.bank);
        EXPECT_EQ (record.category, c.result) << c.name;
        EXPECT_EQ (record.type, c.resultType) << c.name;
        EXPECT_EQ (record.parameterOr ("preset_category", -1.0f), c.index) << c.name;
    }

    // A bank with no presets still lists "User".
    EXPECT_EQ (bankCategories (BankRecord {}), juce::StringArray ("User"));
}

// A store keeps the bank it has just written as bankAsWritten gives it instead of reading the file
// again, so the two must agree, texts with characters the writer leaves out included.
TEST (BankFile, TheBankAsWrittenIsWhatItsFileReads)
{
    // The string mixes C0 controls with U+FFFE and U+FFFF so that the writer's dropping can be
    // compared on both sides.
    const juce::String controls = juce::String::fromUTF8 ("\x01\x1b\x02") + juce::String::charToString (0xfffe)
                                  + juce::String::charToString (0xffff);
    // Inserting after the second character keeps each field's ends intact, so only interior
    // dropping is tested.
    const auto withControls = [&] (const juce::String& text)
    { return text.substring (0, 2) + controls + text.substring (2); };

    auto bank = sampleBank();
    // With an empty id the writer must derive one, and bankAsWritten must derive the same one.
    bank.id = {};
    for (auto field : { &BankRecord::name, &BankRecord::author, &BankRecord::version, &BankRecord::description,
                        &BankRecord::product, &BankRecord::minimum_synth_version })
        bank.*field = withControls (bank.*field);
    // A type that is the bank's name as typed, control characters and all, becomes the category.
    bank.presets.push_back (preset (withControls (juce::String::fromUTF8 ("Nihon \xe6\x97\xa5\xe6\x9c\xac")), "User",
                                    bank.name));
    // The preset added last has a type equal to the bank's name, so it is the one that takes its
    // category from that name.
    for (auto& record : bank.presets)
    {
        // Stored presets hold every parameter; a file read fills in the ones missing.
        auto parameters = defaultParameterValues();
        for (const auto& [id, value] : record.parameters)
            parameters.insert_or_assign (id, value);
        record.parameters = parameters;
        for (auto field : { &PresetRecord::name, &PresetRecord::author, &PresetRecord::character, &PresetRecord::description,
                            &PresetRecord::version, &PresetRecord::created_at, &PresetRecord::modified_at })
            record.*field = withControls (record.*field + "text");
    }

    const TempFolder temp;
    const auto file = temp / "bank.qel";
    juce::String error;
    ASSERT_TRUE (bank.writeToFile (file, error)) << error;
    BankRecord read;
    ASSERT_TRUE (readBankFile (file, read, error)) << error;

    // Both records get the same file, since a read leaves it empty and the comparisons would
    // otherwise differ on it.
    bank.file = file;
    read.file = file;
    const auto asWritten = bankAsWritten (bank);
    // The control characters are gone from the name, matching what a read of the file gives.
    EXPECT_EQ (asWritten.name, "Deep Pads");
    for (auto field : { &BankRecord::id, &BankRecord::name, &BankRecord::author, &BankRecord::version,
                        &BankRecord::description, &BankRecord::product, &BankRecord::minimum_synth_version })
        EXPECT_EQ (asWritten.*field, read.*field);
    EXPECT_EQ (asWritten.categories, read.categories);
    ASSERT_EQ (asWritten.presets.size(), read.presets.size());
    for (std::size_t i = 0; i < read.presets.size(); ++i)
        EXPECT_TRUE (asWritten.presets[i] == read.presets[i]) << read.presets[i].name;
    // The control characters are removed while the non-ASCII name text survives.
    EXPECT_EQ (read.presets.back().name, juce::String::fromUTF8 ("Nihon \xe6\x97\xa5\xe6\x9c\xactext"));
}
