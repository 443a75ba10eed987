// How preset and bank files are read into the library: only what each format uses is built, the
// streaming readers give exactly what the element tree gives, and the process's instances share
// every file's read.

#include "platform/StrictXml.h"
#include "presets/BankRecord.h"
#include "presets/ExpansionBankStore.h"
#include "presets/PresetElementReader.h"
#include "presets/PresetXml.h"
#include "presets/StorageXml.h"
#include "presets/UserPresetStore.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace rsq::presets;
using rsq::test::TempFolder;

namespace
{
// Markup no format defines: new names, 32 attributes, text, nested.
const std::string noise = "<noise a0=\"x\" a1=\"\" a2=\"\" a3=\"\" a4=\"\" a5=\"\" a6=\"\" a7=\"\" a8=\"\" a9=\"\" a10=\"\" "
                          "a11=\"\" a12=\"\" a13=\"\" a14=\"\" a15=\"\" a16=\"\" a17=\"\" a18=\"\" a19=\"\" a20=\"\" a21=\"\" "
                          "a22=\"\" a23=\"\" a24=\"\" a25=\"\" a26=\"\" a27=\"\" a28=\"\" a29=\"\" a30=\"\" a31=\"\">"
                          "text<deeper b=\"1\"><Parameter id=\"filter_cutoff\" value=\"1\"/></deeper></noise>";

void write (const juce::File& file, const std::string& text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
}

// The reference: the whole document as elements, then the value-tree conversion.
PresetRecord presetThroughTheTree (const std::string& text)
{
    const auto xml = rsq::platform::parseStrictXml (text.data(), text.size(), presetFileElementLimit);
    return xml != nullptr ? presetFromValueTree (juce::ValueTree::fromXml (*xml)) : PresetRecord {};
}

BankRecord bankThroughTheTree (const std::string& text)
{
    const auto xml = rsq::platform::parseStrictXml (text.data(), text.size(), bankFileElementLimit);
    return xml != nullptr ? bankFromValueTree (juce::ValueTree::fromXml (*xml)) : BankRecord {};
}

PresetRecord namedPreset (const juce::String& name)
{
    PresetRecord record;
    record.name = name;
    record.setParameter ("filter_cutoff", 900.0f);
    return record;
}
} // namespace

// Each odd but readable preset element reads through the streaming reader exactly as through the
// element tree and the value tree.
TEST (PresetLibraryRead, APresetFileReadsAsItsElementTreeReads)
{
    const char* const elements[] = {
        "<RuvonaSovelQelPreset/>",
        "<RuvonaSovelQelPreset name=\"\" type=\"\" recommended_polyphony=\"\" bpm_sync=\"yes\" favorite=\" TRUE \" "
        "cpu_class=\"extreme\" bank=\"User\" category=\"Lead\" description=\"a&#10;b\" created_at=\"x\"/>",
        "<RuvonaSovelQelPreset category=\"Pad\" recommended_polyphony=\"64abc\" bpm_sync=\"2\"><Parameters>"
        "<Parameter id=\"zzz_unknown\" value=\"3\"/><Parameter id=\"filter_cutoff\" value=\"nan\"/>"
        "<Parameter value=\"4\"/><Parameter id=\"\" value=\"4\"/><Other id=\"amp_env_attack\" value=\"0.25\"/>"
        "<Parameter id=\"filter_cutoff\" value=\" 1e3x\"/><Parameter id=\"filter_cutoff\" value=\"1e39\"/>"
        "<Parameter id=\"Zeta\" value=\"-0\"/><Parameter id=\"\xc3\xa9t\xc3\xa9\" value=\"1\"/><Parameter id=\"osc_a_level\"/>"
        "</Parameters><Parameters><Parameter id=\"filter_resonance\" value=\"0.9\"/></Parameters></RuvonaSovelQelPreset>",
    };
    const TempFolder temp;
    for (const auto* element : elements)
    {
        SCOPED_TRACE (element);
        const std::string text = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + element;
        write (temp / "odd.rsqpreset", text);
        PresetRecord read;
        juce::String error;
        ASSERT_TRUE (loadPresetFile (temp / "odd.rsqpreset", read, error)) << error;
        const auto reference = presetThroughTheTree (text);
        EXPECT_EQ (read, reference);
        EXPECT_EQ (read.type, reference.type); // equality leaves out nothing, but say it for the default
    }
}

// Every number text reads to the very double JUCE's reader gives, the texts JUCE writes for floats
// (taken through the faster path) and odd ones alike.
TEST (PresetLibraryRead, NumberTextsReadAsJuceReadsThem)
{
    std::vector<std::string> texts { "0", "-0", "-000", "0.0", "-0.0", "1.0", "-1.5", "8000.0", "1.0e-06", "1e5", "1E+05",
                                     "2.5e-300", "1e-320", "1e309", "-1e400", "1e", "1e+", "1.", ".5", "+1", " 1", "1 ",
                                     "1x", "nan", "-inf", "", "-", "123456789012345678", "1234567890123456789",
                                     "0.000123456789012345678", "0.00012345678901234567", "0.1234567890123456789",
                                     "00000000000000000000001.5", "1.0e-100", "9.999999999999999e22" };
    juce::Random random (55);
    for (int i = 0; i < 20000; ++i)
    {
        const auto bits = (juce::uint32) random.nextInt();
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        if (std::isfinite (value))
            texts.push_back (juce::var ((double) value).toString().toStdString());
    }
    for (const auto& text : texts)
    {
        const auto expected = juce::String (text).getDoubleValue();
        const auto read = readNumberText (text.c_str());
        EXPECT_EQ (std::memcmp (&read, &expected, sizeof (read)), 0) << text << " read " << read << " not " << expected;
    }
}

// Markup a format does not define changes nothing the readers give, wherever it stands; a preset
// list or parameter list after the first is not read, as the value-tree conversion does not.
TEST (PresetLibraryRead, MarkupTheFormatsDoNotDefineChangesNothing)
{
    const TempFolder temp;
    BankRecord bank;
    bank.id = "clean";
    bank.name = "Clean Bank";
    bank.presets = { namedPreset ("One"), namedPreset ("Two") };
    juce::String error;
    ASSERT_TRUE (bank.writeToFile (temp / "clean.qel", error)) << error;
    BankRecord clean;
    ASSERT_TRUE (readBankFile (temp / "clean.qel", clean, error)) << error;

    auto text = (temp / "clean.qel").loadFileAsString().toStdString();
    const auto insertAfter = [&text] (const std::string& marker, const std::string& what)
    {
        const auto at = text.find (marker);
        ASSERT_NE (at, std::string::npos) << marker;
        text.insert (text.find ('>', at) + 1, what);
    };
    insertAfter ("<RuvonaSovelQelExpansion", noise);
    insertAfter ("<Presets", noise);
    insertAfter ("<Parameters", noise);
    insertAfter ("<RuvonaSovelQelPreset", noise);
    text.insert (text.find ("</RuvonaSovelQelPreset>"), "<Parameters><Parameter id=\"filter_cutoff\" value=\"5\"/></Parameters>");
    text.insert (text.rfind ("</RuvonaSovelQelExpansion>"), noise + "<Presets><RuvonaSovelQelPreset/></Presets>");
    text.insert (text.find ("<RuvonaSovelQelExpansion") + 24, " unknown_attribute=\"1\"");
    write (temp / "noisy.qel", text);

    BankRecord noisy;
    ASSERT_TRUE (readBankFile (temp / "noisy.qel", noisy, error)) << error;
    EXPECT_EQ (noisy.presets.size(), 2u);
    const auto reference = bankThroughTheTree (text);
    ASSERT_EQ (reference.presets.size(), noisy.presets.size());
    for (std::size_t i = 0; i < noisy.presets.size(); ++i)
    {
        EXPECT_EQ (noisy.presets[i], reference.presets[i]);
        EXPECT_EQ (noisy.presets[i].parameters, clean.presets[i].parameters);
    }
    EXPECT_EQ (noisy.name, clean.name);
    EXPECT_EQ (noisy.categories, reference.categories);
}

// A state block's own parts restore; anything else in it is neither restored nor saved again.
TEST (PresetLibraryRead, AStateBlockKeepsOnlyWhatTheStateHolds)
{
    RuvonaSovelQelAudioProcessor source ((juce::File()));
    source.parameters.getParameter ("filter_cutoff")->setValueNotifyingHost (0.25f);
    source.setPresetUiState (2, 3, "Pad", "Bank");
    juce::MemoryBlock block;
    source.getStateInformation (block);

    auto text = juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9).toStdString();
    text.insert (text.find ("<PARAM"), noise + "<EXTRA id=\"filter_cutoff\" value=\"1\"/>");
    text.insert (text.find ("<RuvonaSovelQelParameters") + 25, " stray=\"1\"");
    juce::MemoryBlock noisy (block.getData(), 4);
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
    noisy.append (&length, 4);
    noisy.append (text.c_str(), text.size() + 1);

    RuvonaSovelQelAudioProcessor target ((juce::File()));
    target.setStateInformation (noisy.getData(), (int) noisy.getSize());
    EXPECT_EQ (target.parameters.getParameter ("filter_cutoff")->getValue(), source.parameters.getParameter ("filter_cutoff")->getValue());
    EXPECT_NE (target.parameters.getParameter ("filter_cutoff")->getValue(), RuvonaSovelQelAudioProcessor ((juce::File())).parameters.getParameter ("filter_cutoff")->getValue());
    EXPECT_EQ (target.getPresetUiState().category, "Pad");

    juce::MemoryBlock saved;
    target.getStateInformation (saved);
    const auto savedText = saved.toString();
    EXPECT_FALSE (savedText.contains ("noise") || savedText.contains ("EXTRA") || savedText.contains ("stray"));
}

// Stores of one folder share each file's read: their records' parameter maps are the same entries.
// A file that changes is read again, and the stores share the new read.
TEST (PresetLibraryRead, StoresOfOneFolderShareEachFilesRead)
{
    const TempFolder temp;
    juce::String error;
    for (const auto* name : { "Alpha", "Beta" })
        ASSERT_TRUE (savePresetFile (namedPreset (name), temp / ("User/" + juce::String (name) + ".rsqpreset"), error));
    BankRecord bank;
    bank.id = "shared";
    bank.name = "Shared";
    bank.presets = { namedPreset ("One"), namedPreset ("Two") };
    ASSERT_TRUE (bank.writeToFile (temp / "Expansions/shared.qel", error));

    UserPresetStore firstUser (temp / "User"), secondUser (temp / "User");
    ExpansionBankStore firstBanks (temp / "Expansions"), secondBanks (temp / "Expansions");
    ASSERT_EQ (firstUser.entries.size(), 2u);
    ASSERT_EQ (secondUser.entries.size(), 2u);
    ASSERT_EQ (firstBanks.banks.size(), 1u);
    ASSERT_EQ (secondBanks.banks.size(), 1u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE (firstUser.entries[i].record.parameters.sharesEntriesWith (secondUser.entries[i].record.parameters));
        EXPECT_TRUE (firstBanks.banks[0].presets[i].parameters.sharesEntriesWith (secondBanks.banks[0].presets[i].parameters));
    }

    // A file rewritten by hand (a new inode), and a bank changed by one of the stores.
    auto changed = namedPreset ("Alpha");
    changed.setParameter ("filter_cutoff", 1200.0f);
    ASSERT_TRUE (savePresetFile (changed, temp / "User/Alpha.rsqpreset", error));
    const auto renamed = firstBanks.renamePreset (0, 1, "Three");
    ASSERT_TRUE (renamed.ok) << renamed.message;

    for (auto* store : { &firstUser, &secondUser })
        store->refresh();
    secondBanks.rescan();
    EXPECT_EQ (firstUser.entries[0].record.parameterOr ("filter_cutoff", 0.0f), 1200.0f);
    EXPECT_TRUE (firstUser.entries[0].record.parameters.sharesEntriesWith (secondUser.entries[0].record.parameters));
    ASSERT_EQ (secondBanks.banks.size(), 1u);
    EXPECT_EQ (secondBanks.banks[0].presets[1].name, "Three");
    EXPECT_EQ (secondBanks.banks[0].presets, firstBanks.banks[0].presets);
    EXPECT_TRUE (firstBanks.banks[0].presets[0].parameters.sharesEntriesWith (secondBanks.banks[0].presets[0].parameters));
}
