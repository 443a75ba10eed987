/*
 * Formats the header's load readout, the LFO preview caption and the LFO time readout from plain
 * values. Each function keeps no state.
 */
#include "editor/EditorReadouts.h"

#include "processor/ChoiceLists.h"

namespace rsq::editor
{
juce::String cpuReadoutText (float loadPercent, int voices)
{
    return "CPU " + juce::String ((double) loadPercent, 1) + "% / " + juce::String (voices) + " voices";
}

juce::String makeLfoWavePairCaption (const juce::StringArray& names, int waveA, int waveB, float blend)
{
    const auto nameOf = [&names] (int index) { return juce::isPositiveAndBelow (index, names.size()) ? names[index] : juce::String ("LFO"); };
    // A blend of 0.01 or less counts as none; 0.354 shows as "35%".
    if (blend > 0.01f)
        return nameOf (waveA) + " + " + nameOf (waveB) + " " + juce::String (juce::roundToInt (blend * 100.0f)) + "%";
    return nameOf (waveA);
}

TimeReadout lfoTimeReadout (bool synced, float divisionValue, float rateHz)
{
    if (synced)
    {
        // Built once, on the first synced call.
        static const auto divisions = rsq::params::lfoSyncChoices();
        // The division rounds to the nearest choice and clamps into the list, so 2.6 picks choice
        // 3 and -1 picks choice 0.
        const auto name = divisions[juce::jlimit (0, divisions.size() - 1, juce::roundToInt (divisionValue))];
        return { name, "LFO Sync Time: " + name };
    }
    // Two decimals: 1.5 reads "1.50Hz" on the knob.
    const juce::String rate ((double) rateHz, 2);
    return { rate + "Hz", "LFO Rate: " + rate + " Hz" };
}
} // namespace rsq::editor
