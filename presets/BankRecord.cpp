#include "presets/BankRecord.h"

#include "presets/PresetCategories.h"
#include "presets/PresetNames.h"
#include "presets/PresetXml.h"
#include "presets/StorageXml.h"
#include "processor/ChoiceLists.h"

namespace rsq::presets
{
namespace
{
const juce::Identifier bankType { "RuvonaSovelQelExpansion" };
const juce::Identifier categoriesType { "Categories" };
const juce::Identifier categoryType { "Category" };
const juce::Identifier presetsType { "Presets" };
const juce::Identifier presetType { "RuvonaSovelQelPreset" };

// The header attributes after format_version, in file order, with their defaults when absent.
struct HeaderField
{
    const char* attribute;
    juce::String BankRecord::*field;
};
// clang-format off
const HeaderField headerFields[] = {
    { "id",                    &BankRecord::id },
    { "name",                  &BankRecord::name },
    { "author",                &BankRecord::author },
    { "version",               &BankRecord::version },
    { "description",           &BankRecord::description },
    { "product",               &BankRecord::product },
    { "minimum_synth_version", &BankRecord::minimum_synth_version },
};
// clang-format on
} // namespace

juce::String bankSlug (const juce::String& name)
{
    // Bank ids, and the file names made from them, stay as earlier versions made them.
    return asciiPresetStem (name).toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789-_");
}

juce::StringArray bankCategories (const BankRecord& bank)
{
    juce::StringArray found;
    for (const auto& preset : bank.presets)
        found.addIfNotAlreadyThere (guessPresetCategory (preset, bank.name));

    juce::StringArray inListOrder;
    for (const auto& category : params::presetCategoryChoices())
        if (found.contains (category))
            inListOrder.add (category);
    return inListOrder.isEmpty() ? juce::StringArray ("User") : inListOrder;
}

juce::ValueTree bankToValueTree (const BankRecord& bank)
{
    juce::ValueTree tree (bankType);
    tree.setProperty ("format_version", "1", nullptr);
    for (const auto& header : headerFields)
        tree.setProperty (header.attribute, bank.*header.field, nullptr);

    juce::ValueTree categories (categoriesType);
    const auto names = bankCategories (bank);
    for (int i = 0; i < names.size(); ++i)
    {
        juce::ValueTree category (categoryType);
        category.setProperty ("name", names[i], nullptr);
        category.setProperty ("order", i, nullptr);
        categories.appendChild (category, nullptr);
    }
    tree.appendChild (categories, nullptr);

    juce::ValueTree presets (presetsType);
    for (auto preset : bank.presets)
    {
        preset.assignBankCategory (bank.name);
        presets.appendChild (presetToValueTree (preset), nullptr);
    }
    tree.appendChild (presets, nullptr);
    return tree;
}

bool BankRecord::writeToFile (const juce::File& target, juce::String& error) const
{
    if (presets.empty())
    {
        error = "Expansion bank has no presets";
        return false;
    }

    if (target.getFullPathName().isEmpty())
    {
        error = "Could not create expansion directory: no application-data folder (HOME or XDG_CONFIG_HOME)";
        return false;
    }

    const auto folder = target.getParentDirectory();
    if (! folder.createDirectory())
    {
        error = "Could not create expansion directory: " + folder.getFullPathName();
        return false;
    }

    const auto xml = bankToValueTree (*this).createXml();
    if (xml == nullptr)
    {
        error = "Could not create expansion XML";
        return false;
    }

    if (! writeStorageXml (*xml, target))
    {
        error = "Could not write expansion bank: " + target.getFullPathName();
        return false;
    }
    return true;
}

BankRecord bankFromValueTree (const juce::ValueTree& tree)
{
    BankRecord bank;
    if (! tree.hasType (bankType))
        return bank;

    for (const auto& header : headerFields)
        bank.*header.field = tree.getProperty (header.attribute, bank.*header.field).toString();

    if (bank.id.trim().isEmpty())
        bank.id = bankSlug (bank.name);

    for (const auto& child : tree.getChildWithName (presetsType))
    {
        if (! child.hasType (presetType))
            continue;
        auto preset = presetFromValueTree (child);
        preset.assignBankCategory (bank.name);
        bank.presets.push_back (std::move (preset));
    }
    bank.categories = bankCategories (bank);
    return bank;
}

BankRecord bankAsWritten (BankRecord bank)
{
    // The same steps bankToValueTree and then bankFromValueTree take; every field else reads back as
    // it was written.
    for (auto& preset : bank.presets)
    {
        preset.assignBankCategory (bank.name);
        preset.assignBankCategory (bank.name);
    }
    if (bank.id.trim().isEmpty())
        bank.id = bankSlug (bank.name);
    bank.categories = bankCategories (bank);
    return bank;
}

bool readBankFile (const juce::File& file, BankRecord& bank, juce::String& error)
{
    const auto xml = readStorageXml (file, bankFileByteLimit, bankFileElementLimit);
    if (xml == nullptr)
    {
        error = "Could not parse expansion bank: " + file.getFullPathName();
        return false;
    }

    const auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.hasType (bankType))
    {
        error = "Invalid expansion bank root: " + file.getFullPathName();
        return false;
    }

    auto read = bankFromValueTree (tree);
    if (read.presets.empty())
    {
        error = "Expansion bank contains no presets: " + file.getFullPathName();
        return false;
    }
    bank = std::move (read);
    return true;
}
} // namespace rsq::presets
