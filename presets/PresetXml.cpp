#include "presets/PresetXml.h"

#include "presets/StorageXml.h"
#include "processor/ParameterSpec.h"

#include <cmath>

namespace rsq::presets
{
namespace
{
const juce::Identifier presetType { "RuvonaSovelQelPreset" };
const juce::Identifier parametersType { "Parameters" };
const juce::Identifier parameterType { "Parameter" };

namespace attr
{
const juce::Identifier bank { "bank" }, category { "category" }, name { "name" }, author { "author" },
    type { "type" }, character { "character" }, bpmSync { "bpm_sync" }, favorite { "favorite" },
    cpuClass { "cpu_class" }, recommendedPolyphony { "recommended_polyphony" },
    description { "description" }, version { "version" }, createdAt { "created_at" },
    modifiedAt { "modified_at" }, id { "id" }, value { "value" };
} // namespace attr

juce::String textOr (const juce::ValueTree& tree, const juce::Identifier& id, const juce::String& fallback)
{
    return tree.getProperty (id, fallback).toString();
}
} // namespace

ParameterMap defaultParameterValues()
{
    static const ParameterMap defaults = [] {
        ParameterMap map;
        for (const auto& spec : params::getParameterSpecs())
            map[spec.id] = spec.defaultValue;
        return map;
    }();
    return defaults;
}

juce::ValueTree presetToValueTree (const PresetRecord& record)
{
    juce::ValueTree tree (presetType);
    tree.setProperty (attr::bank, bankText (record.bank), nullptr);
    tree.setProperty (attr::category, record.category, nullptr);
    tree.setProperty (attr::name, record.name, nullptr);
    tree.setProperty (attr::author, record.author, nullptr);
    tree.setProperty (attr::type, record.type, nullptr);
    tree.setProperty (attr::character, record.character, nullptr);
    tree.setProperty (attr::bpmSync, record.bpm_sync, nullptr);
    tree.setProperty (attr::favorite, record.favorite, nullptr);
    tree.setProperty (attr::cpuClass, cpuClassToText (record.cpu_class), nullptr);
    tree.setProperty (attr::recommendedPolyphony, record.recommended_polyphony, nullptr);
    tree.setProperty (attr::description, record.description, nullptr);
    tree.setProperty (attr::version, record.version, nullptr);
    tree.setProperty (attr::createdAt, record.created_at, nullptr);
    tree.setProperty (attr::modifiedAt, record.modified_at, nullptr);

    juce::ValueTree parameters (parametersType);
    for (const auto& [id, value] : record.parameters)
    {
        juce::ValueTree parameter (parameterType);
        parameter.setProperty (attr::id, id, nullptr);
        parameter.setProperty (attr::value, (double) value, nullptr);
        parameters.appendChild (parameter, nullptr);
    }
    tree.appendChild (parameters, nullptr);
    return tree;
}

PresetRecord presetFromValueTree (const juce::ValueTree& tree)
{
    PresetRecord record;
    if (! tree.hasType (presetType))
        return record;

    record.parameters = defaultParameterValues();
    record.bank = isUserBankName (textOr (tree, attr::bank, "Factory")) ? 1 : 0;
    record.category = textOr (tree, attr::category, "Init");
    record.name = textOr (tree, attr::name, "Untitled");
    record.author = textOr (tree, attr::author, "Unknown");
    record.type = textOr (tree, attr::type, record.category);
    record.character = textOr (tree, attr::character, "neutral");
    record.bpm_sync = (bool) tree.getProperty (attr::bpmSync, false);
    record.favorite = (bool) tree.getProperty (attr::favorite, false);
    record.cpu_class = cpuClassFromText (textOr (tree, attr::cpuClass, "Normal"));
    record.recommended_polyphony = juce::jlimit (1, 16, (int) tree.getProperty (attr::recommendedPolyphony, 8));
    record.description = textOr (tree, attr::description, {});
    record.version = textOr (tree, attr::version, "1.0.0");
    record.created_at = textOr (tree, attr::createdAt, {});
    record.modified_at = textOr (tree, attr::modifiedAt, {});

    // Stored files list their parameters in key order, so the entry after the last one written is
    // the usual place of the next; anything else falls back to a lookup.
    auto& map = record.parameters;
    auto next = map.begin();
    for (const auto& parameter : tree.getChildWithName (parametersType))
    {
        const auto id = parameter.getProperty (attr::id).toString();
        const auto value = (float) (double) parameter.getProperty (attr::value);
        // "nan", "inf" and overflowing texts parse as non-finite numbers: such a value never reaches
        // the map, so a table id keeps what it had and an unknown id is left out.
        if (id.isEmpty() || ! std::isfinite (value))
            continue;
        if (next == map.end() || next->first != id)
            next = map.insert_or_assign (id, value).first;
        else
            next->second = value;
        ++next;
    }
    return record;
}

bool savePresetFile (const PresetRecord& record, const juce::File& file, juce::String& error)
{
    if (file.getFullPathName().isEmpty())
    {
        error = "Could not create preset directory: no application-data folder (HOME or XDG_CONFIG_HOME)";
        return false;
    }

    const auto folder = file.getParentDirectory();
    if (! folder.createDirectory())
    {
        error = "Could not create preset directory: " + folder.getFullPathName();
        return false;
    }

    const auto xml = presetToValueTree (record).createXml();
    if (xml == nullptr)
    {
        error = "Could not create preset XML";
        return false;
    }

    if (! writeStorageXml (*xml, file))
    {
        error = "Could not write preset file: " + file.getFullPathName();
        return false;
    }
    return true;
}

bool loadPresetFile (const juce::File& file, PresetRecord& record, juce::String& error)
{
    const auto xml = readStorageXml (file, presetFileByteLimit, presetFileElementLimit);
    if (xml == nullptr)
    {
        error = "Could not parse preset file: " + file.getFullPathName();
        return false;
    }

    const auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.hasType (presetType))
    {
        error = "Invalid preset root: " + file.getFullPathName();
        return false;
    }

    record = presetFromValueTree (tree);
    return true;
}
} // namespace rsq::presets
