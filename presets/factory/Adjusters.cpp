/*
 * Small read-modify-write helpers over PresetRecord. Each reads one parameter through parameterOr
 * with a fallback, bounds it, and writes it back with setParameter, so the id exists afterwards
 * even if it was absent.
 */
#include "presets/factory/Adjusters.h"

#include <algorithm>

namespace rsq::presets
{
void raiseCutoffTo (PresetRecord& record, float value)
{
    floorParameter (record, "filter_cutoff", value, value);
}

void capParameter (PresetRecord& record, const juce::String& id, float cap, float fallback)
{
    record.setParameter (id, std::min (record.parameterOr (id, fallback), cap));
}

void floorParameter (PresetRecord& record, const juce::String& id, float floor, float fallback)
{
    record.setParameter (id, std::max (record.parameterOr (id, fallback), floor));
}

void clampParameter (PresetRecord& record, const juce::String& id, float low, float high)
{
    clampParameter (record, id, low, high, low);
}

void clampParameter (PresetRecord& record, const juce::String& id, float low, float high, float fallback)
{
    const auto value = record.parameterOr (id, fallback);
    // The low bound is tested first, so if low exceeds high the result is low; e.g. low 0.5, high
    // 0.3, value 0.4 gives 0.5.
    record.setParameter (id, value < low ? low : std::min (value, high));
}
} // namespace rsq::presets
