/*
 * Turns a PresetRecord into a value tree and back, and saves and loads preset files. A save builds
 * the tree, turns it into XML and hands it to the atomic storage writer. A load reads the file
 * under the byte cap and runs the strict XML parser with the preset element rule. Each element's
 * start and end go to a PresetElementReader, and the record is taken from the end event that
 * closes a whole preset. defaultParameterValues takes its values from the parameter spec table.
 */
#include "presets/PresetXml.h"

#include "platform/RegularFileRead.h"
#include "presets/PresetElementReader.h"
#include "presets/StorageXml.h"
#include "processor/ParameterSpec.h"

#include <cmath>

namespace rsq::presets
{
namespace
{
// Root element type; presetFromValueTree treats a tree of any other type as no preset.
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

} // namespace

ParameterMap defaultParameterValues()
{
    // Built on the first call only, with the thread-safe initialisation of a function-local
    // static; every call then returns its own copy.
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
    // The bank is stored as text, so bank 0 becomes "Factory" and any other number becomes "User";
    // cpu_class is likewise stored as its name.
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
        // Values go in as doubles, in the map's iteration order, one Parameter child per entry.
        parameter.setProperty (attr::value, (double) value, nullptr);
        parameters.appendChild (parameter, nullptr);
    }
    tree.appendChild (parameters, nullptr);
    return tree;
}

PresetRecord presetFromValueTree (const juce::ValueTree& tree)
{
    // A tree of another type gives the default-constructed record, named "Init Clean Qel".
    if (! tree.hasType (presetType))
        return {};

    // Each attribute is looked up by name on the tree; a missing one comes back as a void var.
    auto record = presetFromAttributes ([&tree] (const char* attribute) { return tree.getProperty (attribute); });
    if (const auto parameters = tree.getChildWithName (parametersType); parameters.isValid())
    {
        ParameterRowWriter rows (record.parameters);
        for (const auto& parameter : parameters)
            rows.set (parameter.getProperty (attr::id).toString().toRawUTF8(), (double) parameter.getProperty (attr::value));
    }
    return record;
}

bool savePresetFile (const PresetRecord& record, const juce::File& file, juce::String& error)
{
    // An empty file is what the presets root gives without an application-data folder; it is
    // refused here rather than treated as a path.
    if (file.getFullPathName().isEmpty())
    {
        error = "Could not create preset directory: no application-data folder (HOME or XDG_CONFIG_HOME)";
        return false;
    }

    const auto folder = file.getParentDirectory();
    // Missing parent folders are created; a folder that already exists passes.
    if (! folder.createDirectory())
    {
        error = "Could not create preset directory: " + folder.getFullPathName();
        return false;
    }

    // createXml gives null when the tree cannot become an element.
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
    // The reader collects element events, and read is set only when reader.end hands back a
    // finished record.
    PresetElementReader reader;
    std::optional<PresetRecord> read;
    platform::XmlKeptParts parts { [&reader] (const platform::XmlRule* rule, const char*, const char** attributes)
                                   { reader.start (rule, attributes); },
                                   [&reader, &read] (const platform::XmlRule* rule)
                                   {
                                       if (auto closed = reader.end (rule))
                                           read = std::move (closed);
                                   },
                                   {} };

    // Fails on a missing or unreadable file, or one over the 1 MiB cap, and also on XML the rule
    // rejects or XML with too many elements.
    const auto content = platform::readRegularFile (file, presetFileByteLimit);
    if (! content.has_value()
        || ! platform::readStrictXml (content->getData(), content->getSize(), presetFileElementLimit, &presetElementRule, parts))
    {
        error = "Could not parse preset file: " + file.getFullPathName();
        return false;
    }

    // The XML parsed but no element closed into a preset record.
    if (! read.has_value())
    {
        error = "Invalid preset root: " + file.getFullPathName();
        return false;
    }

    // The caller's record is assigned only here, so every failure path leaves it as it was.
    record = std::move (*read);
    return true;
}
} // namespace rsq::presets
