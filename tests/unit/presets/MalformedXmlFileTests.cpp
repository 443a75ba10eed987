// Files that once hung JUCE's XML parser or half-loaded through it: each is refused with the
// reader's message, quickly, and leaves the record and the folders as they were.
#include "presets/BankRecord.h"
#include "presets/PresetXml.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

using namespace rsq::presets;

namespace
{
// Time limit handed to each Watchdog below; it bounds how long each guarded load, and the
// processor construction in the second test, may take.
constexpr std::chrono::milliseconds watchdogLimit { 5000 };

// A full preset with every parameter away from its default.
std::string fullPresetText()
{
    // Starts from the table defaults and adds 0.001 to 0.002 to each value, so every parameter is
    // written away from its default and a partial read would show up as differing values.
    PresetRecord record;
    record.name = "Full";
    record.parameters = defaultParameterValues();
    // Fixed seed 49 gives the same offsets on every run, so each spliced file is the same bytes
    // each time.
    juce::Random random (49);
    for (auto& [id, value] : record.parameters)
        value += 0.001f + random.nextFloat() * 0.001f;
    return presetToValueTree (record).createXml()->toString().toStdString();
}

// A bank of three presets, each setting only filter_cutoff to 900, serialised through
// bankToValueTree; the bank cases splice stray closing tags into this text.
std::string threePresetBankText()
{
    BankRecord bank;
    bank.name = "Three";
    for (auto* name : { "One", "Two", "Three" })
    {
        PresetRecord preset;
        preset.name = name;
        preset.setParameter ("filter_cutoff", 900.0f);
        bank.presets.push_back (preset);
    }
    return bankToValueTree (bank).createXml()->toString().toStdString();
}

// Inserts piece just before the first occurrence of anchor; for example, anchor "</Parameters>"
// puts the piece before the first closing Parameters tag. text is taken by value, so the caller's
// string is not changed. The anchor must be present: if find returns npos, std::string::insert
// throws std::out_of_range.
std::string insertedBefore (std::string text, const std::string& anchor, const std::string& piece)
{
    return text.insert (text.find (anchor), piece);
}

// what labels the case in failure messages and in the watchdog; bytes are written to disk
// unchanged.
struct BadFile
{
    const char* what;
    std::string bytes;
};

// Most cases start from a complete, valid preset and break it partway through, so a reader that
// stopped at the first error would already have taken some parameters. The others add a DOCTYPE,
// text after the root, or bytes in a name that the label calls invalid UTF-8.
std::vector<BadFile> badPresetFiles()
{
    return {
        { "instruction and text in the root",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RuvonaSovelQelPreset name=\"x\"><?pi?>text</RuvonaSovelQelPreset>" },
        { "stray closing root tag before filter_cutoff",
          insertedBefore (fullPresetText(), "<Parameter id=\"filter_cutoff\"", "</RuvonaSovelQelPreset>") },
        { "instruction and text among the parameters",
          insertedBefore (fullPresetText(), "<Parameter id=\"gain\"", "<?pi?>x") },
        { "mismatched closing tag", insertedBefore (fullPresetText(), "</Parameters>", "<Parameter></Parameters>") },
        { "DOCTYPE", insertedBefore (fullPresetText(), "<RuvonaSovelQelPreset", "<!DOCTYPE a>") },
        { "text after the root", fullPresetText() + "trailing" },
        { "invalid UTF-8 in a name", insertedBefore (fullPresetText(), "\" author=", "\xc3\x28") },
    };
}

// The Presets element is closed early, before any preset or after the first one, so a lenient
// reader could yield zero or one of the three presets instead of refusing the file.
std::vector<BadFile> badBankFiles()
{
    return {
        { "instruction and text in Presets",
          "<RuvonaSovelQelExpansion name=\"b\"><Presets><?pi?>x</Presets></RuvonaSovelQelExpansion>" },
        { "stray closing Presets tag", insertedBefore (threePresetBankText(), "<RuvonaSovelQelPreset", "</Presets>") },
        { "stray closing Presets tag after the first preset",
          insertedBefore (threePresetBankText(), "</RuvonaSovelQelPreset>", "</RuvonaSovelQelPreset></Presets>") },
    };
}

// Creates the parent folder first and returns false if either step fails, so the ASSERT_TRUE
// callers stop rather than go on to test a file that was never written.
bool write (const juce::File& file, const std::string& bytes)
{
    return file.getParentDirectory().createDirectory() && file.replaceWithData (bytes.data(), bytes.size());
}
} // namespace

// Every bad file is written before any load, so a loader that rewrote, renamed or deleted a file
// would show up in the final snapshot comparison.
TEST (MalformedXmlFiles, PresetsAndBanksAreRefusedAndChangeNothing)
{
    const rsq::test::TempFolder temp;
    rsq::test::Watchdog watchdog (watchdogLimit);

    const auto presets = badPresetFiles();
    for (std::size_t i = 0; i < presets.size(); ++i)
        ASSERT_TRUE (write (temp / ("p" + juce::String ((int) i) + ".rsqpreset"), presets[i].bytes));
    const auto banks = badBankFiles();
    for (std::size_t i = 0; i < banks.size(); ++i)
        ASSERT_TRUE (write (temp / ("b" + juce::String ((int) i) + ".qel"), banks[i].bytes));
    // Taken after all writes and before any load, so the comparison at the end sees only changes
    // made by the loaders.
    const auto before = rsq::test::folderSnapshot (temp.folder);

    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        const auto file = temp / ("p" + juce::String ((int) i) + ".rsqpreset");
        // A record with a known name and no parameters; a refused load must leave both exactly as
        // they are.
        PresetRecord record;
        record.name = "untouched";
        juce::String error;
        // guard passes through the lambda's return value, so the load's bool is checked here while
        // the watchdog bounds how long it runs.
        EXPECT_FALSE (watchdog.guard (presets[i].what, [&] { return loadPresetFile (file, record, error); }))
            << presets[i].what;
        EXPECT_EQ (error, "Could not parse preset file: " + file.getFullPathName()) << presets[i].what;
        EXPECT_EQ (record.name, "untouched");
        EXPECT_TRUE (record.parameters.empty());
    }

    for (std::size_t i = 0; i < banks.size(); ++i)
    {
        const auto file = temp / ("b" + juce::String ((int) i) + ".qel");
        BankRecord bank;
        bank.name = "untouched";
        juce::String error;
        EXPECT_FALSE (watchdog.guard (banks[i].what, [&] { return readBankFile (file, bank, error); })) << banks[i].what;
        EXPECT_EQ (error, "Could not parse expansion bank: " + file.getFullPathName()) << banks[i].what;
        EXPECT_EQ (bank.name, "untouched");
        EXPECT_TRUE (bank.presets.empty());
    }

    // No loader may have written to, renamed or removed any file in the folder.
    EXPECT_EQ (rsq::test::folderSnapshot (temp.folder), before);
}

// HOME and XDG_CONFIG_HOME both point at the temp folder, so the processor's preset scan finds the
// files written here. Bad presets are still listed, marked invalid with the reader's message; bad
// banks are left out of the list altogether.
TEST (MalformedXmlFiles, AProcessorBuiltBesideThemListsThemAsUnreadable)
{
    const rsq::test::TempFolder home;
    const rsq::test::ScopedEnv xdg ("XDG_CONFIG_HOME", home.folder.getFullPathName().toRawUTF8());
    const rsq::test::ScopedEnv homeVariable ("HOME", home.folder.getFullPathName().toRawUTF8());
    // Data paths under the temp home; write creates the missing folders on the way.
    const auto user = home / "RuvonaSovelQelPelto/Presets/User";
    const auto expansions = home / "RuvonaSovelQelPelto/Presets/Factory/Expansions";

    juce::String error;
    PresetRecord good;
    good.name = "Good";
    ASSERT_TRUE (savePresetFile (good, user.getChildFile ("Good.rsqpreset"), error)) << error;
    BankRecord goodBank;
    goodBank.name = "Good Bank";
    goodBank.presets = { good };
    ASSERT_TRUE (goodBank.writeToFile (expansions.getChildFile ("good-bank.qel"), error)) << error;

    const auto presets = badPresetFiles();
    for (std::size_t i = 0; i < presets.size(); ++i)
        ASSERT_TRUE (write (user.getChildFile ("bad" + juce::String ((int) i) + ".rsqpreset"), presets[i].bytes));
    const auto banks = badBankFiles();
    for (std::size_t i = 0; i < banks.size(); ++i)
        ASSERT_TRUE (write (expansions.getChildFile ("bad" + juce::String ((int) i) + ".qel"), banks[i].bytes));
    const auto userBefore = rsq::test::folderSnapshot (user);
    const auto expansionsBefore = rsq::test::folderSnapshot (expansions);

    rsq::test::Watchdog watchdog (watchdogLimit);
    // Construction scans both folders, so it runs under the watchdog like the direct loads above.
    const auto processor = watchdog.guard ("constructing the processor",
                                           [] { return std::make_unique<RuvonaSovelQelAudioProcessor>(); });

    const auto& entries = processor->presetManager.user.entries;
    // One entry for each bad preset plus Good.rsqpreset; with the seven preset cases that makes
    // eight.
    ASSERT_EQ (entries.size(), presets.size() + 1);
    for (const auto& entry : entries)
    {
        if (entry.file.getFileName() == "Good.rsqpreset")
        {
            EXPECT_FALSE (entry.invalid);
            EXPECT_EQ (entry.record.name, "Good");
            continue;
        }
        EXPECT_TRUE (entry.invalid) << entry.file.getFileName();
        EXPECT_EQ (entry.error, "Could not parse preset file: " + entry.file.getFullPathName());
    }

    const auto& listed = processor->expansionBankStore.banks;
    // Unlike the presets, refused banks are not listed, so only the good bank remains.
    ASSERT_EQ (listed.size(), 1u);
    EXPECT_EQ (listed[0].name, "Good Bank");

    // Building the processor must not repair, move or delete any of the files it scanned.
    EXPECT_EQ (rsq::test::folderSnapshot (user), userBefore);
    EXPECT_EQ (rsq::test::folderSnapshot (expansions), expansionsBefore);
}
