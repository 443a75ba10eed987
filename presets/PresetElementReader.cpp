#include "presets/PresetElementReader.h"

#include "presets/PresetXml.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace rsq::presets
{
namespace
{
// How each attribute of the element reads into the record, in file order; a missing attribute
// leaves the default of readDefaults.
struct AttributeField
{
    const char* attribute;
    void (*read) (PresetRecord&, const juce::var&);
};

// clang-format off
constexpr AttributeField attributeFields[] = {
    { "bank",                  [] (PresetRecord& r, const juce::var& v) { r.bank = isUserBankName (v.toString()) ? 1 : 0; } },
    { "category",              [] (PresetRecord& r, const juce::var& v) { r.category = v.toString(); } },
    { "name",                  [] (PresetRecord& r, const juce::var& v) { r.name = v.toString(); } },
    { "author",                [] (PresetRecord& r, const juce::var& v) { r.author = v.toString(); } },
    { "type",                  [] (PresetRecord& r, const juce::var& v) { r.type = v.toString(); } },
    { "character",             [] (PresetRecord& r, const juce::var& v) { r.character = v.toString(); } },
    { "bpm_sync",              [] (PresetRecord& r, const juce::var& v) { r.bpm_sync = (bool) v; } },
    { "favorite",              [] (PresetRecord& r, const juce::var& v) { r.favorite = (bool) v; } },
    { "cpu_class",             [] (PresetRecord& r, const juce::var& v) { r.cpu_class = cpuClassFromText (v.toString()); } },
    { "recommended_polyphony", [] (PresetRecord& r, const juce::var& v) { r.recommended_polyphony = juce::jlimit (1, 16, (int) v); } },
    { "description",           [] (PresetRecord& r, const juce::var& v) { r.description = v.toString(); } },
    { "version",               [] (PresetRecord& r, const juce::var& v) { r.version = v.toString(); } },
    { "created_at",            [] (PresetRecord& r, const juce::var& v) { r.created_at = v.toString(); } },
    { "modified_at",           [] (PresetRecord& r, const juce::var& v) { r.modified_at = v.toString(); } },
};
// clang-format on
constexpr int typeField = 4;

constexpr auto attributeNames = []
{
    std::array<const char*, std::size (attributeFields)> names {};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = attributeFields[i].attribute;
    return names;
}();

constexpr const char* rowAttributes[] = { "id", "value" };
constexpr platform::XmlRule rowRule[] = { { nullptr, rowAttributes, {}, false } };
constexpr platform::XmlRule parametersRule[] = { { "Parameters", {}, rowRule, true } };

// What a file's element reads as before its attributes: the record's defaults, except for the texts
// a missing attribute reads as.
PresetRecord readDefaults()
{
    PresetRecord record;
    record.parameters = defaultParameterValues();
    record.name = "Untitled";
    record.author = "Unknown";
    return record;
}

} // namespace

double readNumberText (const char* text)
{
    // JUCE hands the C library at most 18 digits, counting every one after the point;
    // within that the text is passed as it is, so any correctly rounded reading gives the same
    // double. Everything else (blanks, a "+", more digits, far exponents, trailing text) is read
    // by JUCE's own reader.
    const auto* p = text + (*text == '-' ? 1 : 0);
    int digits = 0;
    bool anyDigit = false;
    while (*p == '0')
        ++p, anyDigit = true;
    for (; *p >= '0' && *p <= '9'; ++p)
        ++digits, anyDigit = true;
    if (*p == '.')
    {
        if (! anyDigit || p[1] < '0' || p[1] > '9')
            return juce::CharPointer_UTF8 (text).getDoubleValue();
        for (++p; *p >= '0' && *p <= '9'; ++p)
            ++digits;
    }
    if (*p == 'e' || *p == 'E')
    {
        p += (p[1] == '-' || p[1] == '+') ? 2 : 1;
        int exponentDigits = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            ++exponentDigits;
        if (exponentDigits == 0 || exponentDigits > 2)
            return juce::CharPointer_UTF8 (text).getDoubleValue();
    }

    double value = 0.0;
    // No digit but zeros before the point ("-0") reads as JUCE's reader leaves it: plus zero.
    if (digits > 0 && digits <= 18 && *p == 0)
        if (const auto [end, error] = std::from_chars (text, p, value); error == std::errc() && end == p)
            return value;
    return juce::CharPointer_UTF8 (text).getDoubleValue();
}

constinit const platform::XmlRule presetElementRule { "RuvonaSovelQelPreset", attributeNames, parametersRule, false };

PresetRecord presetFromAttributes (const std::function<juce::var (const char* attribute)>& valueOf)
{
    auto record = readDefaults();
    bool hasType = false;
    for (std::size_t i = 0; i < std::size (attributeFields); ++i)
    {
        const auto value = valueOf (attributeFields[i].attribute);
        if (value.isVoid())
            continue;
        attributeFields[i].read (record, value);
        hasType = hasType || i == typeField;
    }
    if (! hasType)
        record.type = record.category;
    return record;
}

void ParameterRowWriter::set (const char* idUtf8, double value)
{
    const auto narrowed = (float) value;
    if (*idUtf8 == 0 || ! std::isfinite (narrowed))
        return;
    if (next != map.end() && std::strcmp (next->first.toRawUTF8(), idUtf8) == 0)
        next->second = narrowed;
    else
        next = map.insert_or_assign (juce::String::fromUTF8 (idUtf8), narrowed).first;
    ++next;
}

bool PresetElementReader::start (const platform::XmlRule* rule, const char** attributes)
{
    if (rule == &presetElementRule)
    {
        record = presetFromAttributes ([attributes] (const char* name) -> juce::var
                                       {
                                           const auto* value = platform::findAttribute (attributes, name);
                                           return value != nullptr ? juce::var (juce::String::fromUTF8 (value)) : juce::var();
                                       });
        return true;
    }
    if (rule == parametersRule)
    {
        rows.emplace (record.parameters);
        return true;
    }
    if (rule == rowRule && rows.has_value())
    {
        const auto* id = platform::findAttribute (attributes, "id");
        const auto* value = platform::findAttribute (attributes, "value");
        // The text reads as JUCE reads a number from a string; a missing value as 0.
        rows->set (id != nullptr ? id : "", value != nullptr ? readNumberText (value) : 0.0);
        return true;
    }
    return false;
}

std::optional<PresetRecord> PresetElementReader::end (const platform::XmlRule* rule)
{
    if (rule == parametersRule)
        rows.reset();
    if (rule != &presetElementRule)
        return std::nullopt;
    return std::move (record);
}
} // namespace rsq::presets
