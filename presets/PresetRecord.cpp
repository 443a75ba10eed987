/*
 * Implements PresetRecord's parameter access and equality, and the text forms of the bank number
 * and CPU class. Any unrecognised CPU class, as a number or as a text, reads as "Normal", index 1.
 */
#include "presets/PresetRecord.h"

#include <array>

namespace rsq::presets
{
namespace
{
constexpr auto masterGainId = "global_master_gain";
constexpr float storedMasterGain = 0.8f;

// clang-format off
constexpr std::array<const char*, 4> cpuClassNames { "Lite", "Normal", "Rich", "Extreme" };
// clang-format on
constexpr int normalCpuClass = 1;
} // namespace

// An id missing from the map gives the fallback, so parameterOr ("x", 0.5f) on a map without "x"
// returns 0.5.
float PresetRecord::parameterOr (const juce::String& id, float fallback) const
{
    const auto found = parameters.find (id);
    return found != parameters.end() ? found->second : fallback;
}

void PresetRecord::setParameter (const juce::String& id, float value) { parameters.set (id, value); }

// Records carry the master gain at 0.8 whatever it was when they were captured or read.
void PresetRecord::normaliseMasterGain() { setParameter (masterGainId, storedMasterGain); }

bool operator== (const PresetRecord& a, const PresetRecord& b)
{
    // Every field takes part, the whole parameter map included, so two records differing only in a
    // timestamp compare unequal.
    return a.bank == b.bank && a.category == b.category && a.name == b.name && a.author == b.author
           && a.type == b.type && a.character == b.character && a.bpm_sync == b.bpm_sync
           && a.favorite == b.favorite && a.cpu_class == b.cpu_class
           && a.recommended_polyphony == b.recommended_polyphony && a.description == b.description
           && a.parameters == b.parameters && a.version == b.version && a.created_at == b.created_at
           && a.modified_at == b.modified_at;
}

// Any bank number other than 0 reads as "User".
juce::String bankText (int bank) { return bank == 0 ? "Factory" : "User"; }

bool isUserBankName (const juce::String& text) { return text == "User"; }

juce::String cpuClassToText (int cpuClass)
{
    // Out of range, for example -1 or 7, gives "Normal".
    if (cpuClass < 0 || cpuClass >= (int) cpuClassNames.size())
        return cpuClassNames[normalCpuClass];
    return cpuClassNames[(size_t) cpuClass];
}

int cpuClassFromText (const juce::String& text)
{
    // The match is case-sensitive, so "lite" does not match and gives 1.
    for (size_t i = 0; i < cpuClassNames.size(); ++i)
        if (text == cpuClassNames[i])
            return (int) i;
    return normalCpuClass;
}
} // namespace rsq::presets
