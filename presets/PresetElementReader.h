#pragma once

#include "platform/StrictXml.h"
#include "presets/PresetRecord.h"

#include <functional>
#include <optional>

namespace rsq::presets
{
// What the readers keep of a RuvonaSovelQelPreset element: its fourteen attributes, its first
// Parameters child, and that child's children of any tag with their id and value. Nothing else of a
// file is built.
extern const platform::XmlRule presetElementRule;

// The record an element's attributes give: each attribute present read as the format reads it, each
// one missing at its default (name "Untitled", author "Unknown", type the category read...), and the
// parameter map at the table's defaults. valueOf gives an attribute's value, or a void var when the
// element lacks it.
PresetRecord presetFromAttributes (const std::function<juce::var (const char* attribute)>& valueOf);

// A number text read exactly as juce::String::getDoubleValue reads it (every parameter value of a
// library goes through here, so the texts JUCE writes take a faster path to the same double).
double readNumberText (const char* utf8);

// Sets the rows of a Parameters element into a map in document order. Stored files list their
// parameters in key order, so the entry after the last one written is the usual place of the next;
// anything else falls back to a lookup. An empty id is skipped, and a value that is not a finite
// number ("nan", "inf", overflowing texts) never reaches the map, so a table id keeps what it had
// and an unknown id is left out.
class ParameterRowWriter
{
public:
    explicit ParameterRowWriter (ParameterMap& mapToWrite) : map (mapToWrite), next (mapToWrite.begin()) {}

    void set (const char* idUtf8, double value);

private:
    ParameterMap& map;
    ParameterMap::iterator next;
};

// Builds records from the parts a strict reading keeps of preset elements (presetElementRule, at the
// root or inside another rule), one at a time.
class PresetElementReader
{
public:
    // Whether the part belonged to a preset element.
    bool start (const platform::XmlRule* rule, const char** attributes);
    // The record once its element closes.
    std::optional<PresetRecord> end (const platform::XmlRule* rule);

private:
    PresetRecord record;
    std::optional<ParameterRowWriter> rows;
};
} // namespace rsq::presets
