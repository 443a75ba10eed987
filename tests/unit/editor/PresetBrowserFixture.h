/*
 * A gtest fixture that points XDG_CONFIG_HOME and HOME at a temporary folder, writes preset files
 * there and then opens the processor and editor. Members are declared in order: folder, then both
 * environment overrides, then processor, then editor. They are destroyed in reverse, so the editor
 * goes first and the folder last. Tests write their files, call open, then reach the editor
 * through probe and parameters through value.
 */
#pragma once

// The real processor and its editor on preset and bank files in a temporary home: user presets and
// expansion banks are written before the editor opens.

#include "EditorProbe.h"

#include "presets/BankRecord.h"
#include "presets/PresetXml.h"
#include "processor/ChoiceLists.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace rsq::test
{
using rsq::editor::EditorProbe;
using rsq::presets::PresetRecord;

struct PresetSpec
{
    const char* name;
    const char* category;
    bool favorite = false;
    bool bpm = false;
};

struct PresetBrowserTest : ::testing::Test
{
    rsq::test::TempFolder home;
    const rsq::test::ScopedEnv xdg { "XDG_CONFIG_HOME", home.folder.getFullPathName().toRawUTF8() };
    const rsq::test::ScopedEnv homeVariable { "HOME", home.folder.getFullPathName().toRawUTF8() };
    std::unique_ptr<RuvonaSovelQelAudioProcessor> processor;
    std::unique_ptr<RuvonaSovelQelAudioProcessorEditor> editor;

    juce::File presets() const { return home / "RuvonaSovelQelPelto/Presets"; }
    juce::File expansions() const { return presets().getChildFile ("Factory/Expansions"); }

    // Each preset gets its own filter_cutoff, which the tests read back to tell which preset was
    // loaded. The type is set to the category.
    static PresetRecord record (const PresetSpec& spec, float cutoff)
    {
        PresetRecord r;
        r.name = spec.name;
        r.category = spec.category;
        r.type = spec.category;
        r.favorite = spec.favorite;
        r.bpm_sync = spec.bpm;
        r.setParameter ("filter_cutoff", cutoff);
        return r;
    }

    // Writes one preset to Presets/User as name.rsqpreset. A failed write fails the test with the
    // error text.
    void writeUser (const PresetSpec& spec, float cutoff = 1000.0f) const
    {
        juce::String error;
        ASSERT_TRUE (rsq::presets::savePresetFile (record (spec, cutoff),
                                                   presets().getChildFile ("User").getChildFile (juce::String (spec.name) + ".rsqpreset"),
                                                   error))
            << error;
    }

    void writeBank (const juce::String& name, const std::vector<PresetSpec>& specs) const
    {
        rsq::presets::BankRecord bank;
        // The bank ID is the lowercased name.
        bank.id = name.toLowerCase();
        bank.name = name;
        // Cutoffs go up by 100 from 600 in list order, so a bank's third preset gets 800.
        float cutoff = 500.0f;
        for (const auto& spec : specs)
            bank.presets.push_back (record (spec, cutoff += 100.0f));
        juce::String error;
        ASSERT_TRUE (bank.writeToFile (expansions().getChildFile (name + ".qel"), error)) << error;
    }

    void open (const PresetUiState* stored = nullptr)
    {
        // An open editor goes before the processor it shows.
        editor.reset();
        processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
        // A stored selection is handed to the processor before the editor is created, so the
        // editor opens on it.
        if (stored != nullptr)
            processor->setPresetUiState (stored->bankSelectorId, stored->presetIndex, stored->category,
                                         stored->expansionBankName);
        editor.reset (static_cast<RuvonaSovelQelAudioProcessorEditor*> (processor->createEditor()));
        // The start-up window is ended at once, so tests can use the selectors straight away.
        probe().endStartupWindow();
    }

    EditorProbe probe() { return { *editor }; }
    float value (const juce::String& id) const { return processor->parameters.getRawParameterValue (id)->load(); }
    juce::String status() { return probe().statusLabel()->getText(); }
    static void choose (rsq::gui::QelComboBox* combo, int id) { combo->handlePopupResult (id); }
    // Indexes come from the shared category choice list. The category combos use this index plus
    // one as the item ID.
    static int categoryIndex (const juce::String& name) { return rsq::params::presetCategoryChoices().indexOf (name); }

    // Collects the names of rows that show an entry; rows with a negative entryIndex are empty.
    juce::StringArray rowNames()
    {
        juce::StringArray names;
        for (const auto& row : probe().browserRows())
            if (row.entryIndex >= 0)
                names.add (row.nameButton->getButtonText());
        return names;
    }

    // preset_category and both category combos name the same category.
    void expectCategoryEverywhere (const juce::String& category)
    {
        EXPECT_EQ (juce::roundToInt (value ("preset_category")), categoryIndex (category)) << category;
        EXPECT_EQ (probe().categoryCombo()->getText(), category);
        EXPECT_EQ (probe().browserCategoryCombo()->getText(), category);
    }
};
} // namespace rsq::test
