/*
 * Converts expansion banks between BankRecord values, JUCE value trees and bank files. Writing
 * builds a value tree and hands its XML to writeStorageXml. Reading a file streams it through
 * readStrictXml under bankRule: header attributes go into the record and each preset element is
 * assembled by a PresetElementReader. Every read path ends in completeReadBank, so the Categories
 * element a file holds is never read back. bankAsWritten predicts what a write followed by a read
 * gives.
 */
#include "presets/BankRecord.h"

#include "platform/RegularFileRead.h"
#include "platform/StrictXml.h"
#include "platform/XmlChars.h"
#include "presets/PresetElementReader.h"
#include "presets/PresetCategories.h"
#include "presets/PresetNames.h"
#include "presets/PresetXml.h"
#include "presets/StorageXml.h"
#include "processor/ChoiceLists.h"

#include <array>
#include <span>

namespace rsq::presets
{
namespace
{
// bankType and presetsType must spell the same tags as bankRule and presetListRule, since the
// writer uses these identifiers and the file reader uses those rules.
const juce::Identifier bankType { "RuvonaSovelQelExpansion" };
const juce::Identifier categoriesType { "Categories" };
const juce::Identifier categoryType { "Category" };
const juce::Identifier presetsType { "Presets" };
const juce::Identifier presetType { "RuvonaSovelQelPreset" };

// The header attributes after format_version, in file order, with their defaults when absent.
struct HeaderField
{
    const char* attribute;
    // The BankRecord member the attribute fills, so one table drives writing, reading and cleaning
    // the header.
    juce::String BankRecord::*field;
};
// clang-format off
constexpr HeaderField headerFields[] = {
    { "id",                    &BankRecord::id },
    { "name",                  &BankRecord::name },
    { "author",                &BankRecord::author },
    { "version",               &BankRecord::version },
    { "description",           &BankRecord::description },
    { "product",               &BankRecord::product },
    { "minimum_synth_version", &BankRecord::minimum_synth_version },
};
// clang-format on

// The texts of a preset element (its other attributes are numbers, flags and the bank).
constexpr juce::String PresetRecord::*presetTexts[] = {
    &PresetRecord::category,    &PresetRecord::name,    &PresetRecord::author,     &PresetRecord::type,
    &PresetRecord::character,   &PresetRecord::description, &PresetRecord::version, &PresetRecord::created_at,
    &PresetRecord::modified_at,
};

// The attribute names the reader keeps, built from headerFields at compile time so the two lists
// cannot drift apart; format_version is not among them and is never read.
constexpr auto headerAttributes = []
{
    std::array<const char*, std::size (headerFields)> names {};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = headerFields[i].attribute;
    return names;
}();

// What the reader keeps of a bank file: the header and the preset elements of the first Presets
// element. The Categories element is recomputed from the presets, so it is never built.
constexpr platform::XmlRule presetListRule[] = { { "Presets", {}, std::span (&presetElementRule, 1), true } };
// readBankFile tells the bank element from preset elements by comparing the rule pointer in its
// start callback against this object's address.
constexpr platform::XmlRule bankRule { "RuvonaSovelQelExpansion", headerAttributes, presetListRule, false };

// Finishes a bank as every reader does: an id from the name when it has none, categories from the
// presets.
void completeReadBank (BankRecord& bank)
{
    // An id made only of white space counts as missing.
    if (bank.id.trim().isEmpty())
        bank.id = bankSlug (bank.name);
    // Recomputed on every read, so whatever categories the source held are ignored.
    bank.categories = bankCategories (bank);
}
} // namespace

// After lowercasing, every character outside a-z, 0-9, hyphen and underscore is dropped, so the
// result can be empty.
juce::String bankSlug (const juce::String& name)
{
    // Bank ids, and the file names made from them, stay as earlier versions made them.
    return asciiPresetStem (name).toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789-_");
}

juce::StringArray bankCategories (const BankRecord& bank)
{
    juce::StringArray found;
    // Each preset's category is guessed with the bank name as a hint; duplicates are dropped.
    for (const auto& preset : bank.presets)
        found.addIfNotAlreadyThere (guessPresetCategory (preset, bank.name));

    juce::StringArray inListOrder;
    // Categories come out in the order of the choice list, and a guessed category not in that list
    // is dropped.
    for (const auto& category : params::presetCategoryChoices())
        if (found.contains (category))
            inListOrder.add (category);
    // A bank with no presets, or with no listed category, still gets the single category User.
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
    // Each Category carries its index as its order, counting from 0.
    for (int i = 0; i < names.size(); ++i)
    {
        juce::ValueTree category (categoryType);
        category.setProperty ("name", names[i], nullptr);
        category.setProperty ("order", i, nullptr);
        categories.appendChild (category, nullptr);
    }
    tree.appendChild (categories, nullptr);

    juce::ValueTree presets (presetsType);
    // Taken by value, so assigning the bank category does not change the record being written.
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
    // An empty bank is refused before the disk is touched, just as readBankFile would refuse it on
    // reading.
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

    // A missing attribute leaves the field's default in place.
    for (const auto& header : headerFields)
        bank.*header.field = tree.getProperty (header.attribute, bank.*header.field).toString();

    // Only the first Presets child is read, and children of other types inside it are skipped, as
    // the file reader's rules do.
    for (const auto& child : tree.getChildWithName (presetsType))
    {
        if (! child.hasType (presetType))
            continue;
        auto preset = presetFromValueTree (child);
        preset.assignBankCategory (bank.name);
        bank.presets.push_back (std::move (preset));
    }
    completeReadBank (bank);
    return bank;
}

BankRecord bankAsWritten (BankRecord bank)
{
    // The same steps the writer and then the reader take: the writer gives each preset its bank
    // category and leaves out of every text the characters XML does not allow; the reader gives each
    // preset its category again, under the name the file holds. Every field else reads back as it
    // was written.
    for (auto& preset : bank.presets)
        preset.assignBankCategory (bank.name);
    for (const auto& header : headerFields)
        bank.*header.field = platform::withOnlyXmlChars (bank.*header.field);
    for (auto& preset : bank.presets)
    {
        for (const auto text : presetTexts)
            preset.*text = platform::withOnlyXmlChars (preset.*text);
        preset.assignBankCategory (bank.name);
    }
    // completeReadBank then fills the id from the cleaned name and recomputes the categories.
    completeReadBank (bank);
    return bank;
}

bool readBankFile (const juce::File& file, BankRecord& bank, juce::String& error)
{
    // Filled in a separate record, so bank is changed only when the whole file is accepted.
    BankRecord read;
    // Stays false when the root is not the bank element, because readStrictXml then hands on
    // nothing and still succeeds.
    bool isBank = false;
    PresetElementReader presets;
    platform::XmlKeptParts parts { [&] (const platform::XmlRule* rule, const char*, const char** attributes)
                                   {
                                       // Every start that is not for bankRule belongs to a preset
                                       // element or its children, which the PresetElementReader
                                       // assembles.
                                       if (rule != &bankRule)
                                       {
                                           presets.start (rule, attributes);
                                           return;
                                       }
                                       isBank = true;
                                       for (const auto& header : headerFields)
                                           if (const auto* value = platform::findAttribute (attributes, header.attribute))
                                               read.*header.field = juce::String::fromUTF8 (value);
                                   },
                                   [&] (const platform::XmlRule* rule)
                                   {
                                       if (auto preset = presets.end (rule))
                                       {
                                           // read.name is already set here, because the root
                                           // element's start comes before any preset's.
                                           preset->assignBankCategory (read.name);
                                           read.presets.push_back (std::move (*preset));
                                       }
                                   },
                                   {} };

    // A file that readRegularFile does not return and a document that readStrictXml refuses both
    // give the same error; parts collected before a refusal go with read.
    const auto content = platform::readRegularFile (file, bankFileByteLimit);
    if (! content.has_value()
        || ! platform::readStrictXml (content->getData(), content->getSize(), bankFileElementLimit, &bankRule, parts))
    {
        error = "Could not parse expansion bank: " + file.getFullPathName();
        return false;
    }

    if (! isBank)
    {
        error = "Invalid expansion bank root: " + file.getFullPathName();
        return false;
    }

    if (read.presets.empty())
    {
        error = "Expansion bank contains no presets: " + file.getFullPathName();
        return false;
    }
    completeReadBank (read);
    bank = std::move (read);
    return true;
}
} // namespace rsq::presets
