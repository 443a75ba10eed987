/*
 * Writes preset and bank files into test folders through the program's own save functions, so the
 * tests read what the program itself would write. presetNamed makes the records, writePresets and
 * writeBanks fill a single folder, and writeLibrary lays out a whole home tree. That tree holds 40
 * readable user presets and two unreadable ones, plus four banks with 3, 5, 2 and 4 presets and
 * one bank file cut short.
 */
#include "RefusalLibrary.h"

#include "presets/BankRecord.h"
#include "presets/PresetNames.h"
#include "presets/PresetXml.h"

namespace rsq::test::refusals
{
rsq::presets::PresetRecord presetNamed (const juce::String& name, int variation)
{
    rsq::presets::PresetRecord record;
    // The timestamps are fixed, not taken from the clock, so equal arguments give equal records.
    record.parameters = rsq::presets::defaultParameterValues();
    record.name = name;
    record.created_at = "2026-01-01T00:00:00Z";
    record.modified_at = record.created_at;
    record.description = "Variation " + juce::String (variation);
    return record;
}

bool writePresets (const juce::File& folder, std::initializer_list<const char*> names)
{
    juce::String error;
    if (! folder.createDirectory())
        return false;
    // Variations count from 1 in the order of the names.
    int variation = 0;
    for (const auto* name : names)
        if (! rsq::presets::savePresetFile (presetNamed (name, ++variation), rsq::presets::presetFileForName (folder, name), error))
            return false;
    return true;
}

bool writeBanks (const juce::File& folder, std::initializer_list<const char*> names)
{
    juce::String error;
    if (! folder.createDirectory())
        return false;
    for (const auto* name : names)
    {
        rsq::presets::BankRecord bank;
        bank.name = name;
        // The id derived from the name also names the bank's file.
        bank.id = rsq::presets::bankSlug (bank.name);
        bank.presets = { presetNamed (bank.name + " Pad", 1), presetNamed (bank.name + " Lead", 2) };
        if (! bank.writeToFile (folder.getChildFile (bank.id + ".qel"), error))
            return false;
    }
    return true;
}

juce::File userFolderIn (const juce::File& home) { return home.getChildFile ("RuvonaSovelQelPelto/Presets/User"); }

juce::File expansionFolderIn (const juce::File& home)
{
    return home.getChildFile ("RuvonaSovelQelPelto/Presets/Factory/Expansions");
}

bool writeLibrary (const juce::File& home)
{
    const auto user = userFolderIn (home);
    const auto expansions = expansionFolderIn (home);
    if (! user.createDirectory() || ! expansions.createDirectory())
        return false;

    juce::String error;
    for (int i = 0; i < 40; ++i)
    {
        // Zero-padded to two digits, for example 7 gives "Library 07".
        const auto name = "Library " + juce::String (i).paddedLeft ('0', 2);
        if (! rsq::presets::savePresetFile (presetNamed (name, i), rsq::presets::presetFileForName (user, name), error))
            return false;
    }
    // With these two unreadable files, the user folder holds 42 entries.
    if (! user.getChildFile ("Broken.rsqpreset").replaceWithText ("not a preset")
        || ! user.getChildFile ("Empty.rsqpreset").replaceWithText (""))
        return false;

    const int bankSizes[] = { 3, 5, 2, 4 };
    for (int b = 0; b < (int) std::size (bankSizes); ++b)
    {
        rsq::presets::BankRecord bank;
        bank.name = "Bank " + juce::String (b);
        bank.id = rsq::presets::bankSlug (bank.name);
        for (int p = 0; p < bankSizes[b]; ++p)
            bank.presets.push_back (presetNamed (bank.name + " Pad " + juce::String (p), p));
        if (! bank.writeToFile (expansions.getChildFile (bank.id + ".qel"), error))
            return false;
    }
    // Only the start of a tag, so it is unreadable as a bank. The result of writing it is the
    // function's answer.
    return expansions.getChildFile ("junk.qel").replaceWithText ("<RuvonaSovelQelExpansion");
}
} // namespace rsq::test::refusals
