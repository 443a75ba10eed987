/*
 * Builds each row knob's shown value and tooltip from a slot parameter reader. read (n, fallback)
 * takes the slot parameter number, so knob i shows parameter i + 1. The captions serve as the
 * default tooltips. Dual Delay (1), reverb (2) and compressor (7) then replace the texts of some
 * knobs with derived values. delayToggleStates turns parameters 9..11 into the six delay toggle
 * states.
 */
#include "editor/FxRowReadouts.h"

#include "editor/FxFormatters.h"
#include "processor/ChoiceLists.h"

namespace rsq::editor
{
namespace
{
// One unsynced delay time per note division, both indexed by the Time knob's eight steps.
constexpr int delayTimesMs[] = { 20, 40, 80, 120, 180, 260, 380, 560 };

juce::String oneDecimal (float v)
{
    return juce::String (v, 1);
}

// For example, 0.724 gives "72%".
juce::String percent (float p)
{
    return juce::String (juce::roundToInt (100.0f * p)) + "%";
}

// The knob value is rounded to one of eight steps, round (7 p). For example, p = 0.45 gives step
// 3: 120 ms unsynced, or the fourth sync division when synced. The division list is built once and
// reused.
void setDelayTime (FxKnobTexts& knob, const juce::String& side, float p, bool synced)
{
    static const auto divisions = rsq::params::delaySyncChoices();
    const int i = juce::jlimit (0, (int) std::size (delayTimesMs) - 1, juce::roundToInt (7.0f * p));
    if (synced)
    {
        knob.valueText = divisions[i];
        knob.tooltip = "Delay Sync Time " + side + ": " + divisions[i];
        return;
    }
    const juce::String ms (delayTimesMs[i]);
    knob.valueText = ms + "ms";
    knob.tooltip = "Delay Time " + side + ": " + ms + " ms";
}

void setDualDelayReadouts (std::array<FxKnobTexts, 16>& knobs, const SlotParameterReader& read,
                           std::pair<bool, bool> synced)
{
    // The fallbacks 0.45 and 0.55 give steps 3 and 4, which are 120 ms and 180 ms. Knob 7
    // (parameter 8) shows the saturation amount as a percentage.
    setDelayTime (knobs[1], "L", read (2, 0.45f), synced.first);
    setDelayTime (knobs[5], "R", read (6, 0.55f), synced.second);
    knobs[7] = { percent (read (8, 0.0f)), "Delay Saturation Amount" };
}

void setReverbReadouts (std::array<FxKnobTexts, 16>& knobs, const SlotParameterReader& read)
{
    // Predelay covers 0..0.18 s and decay 0.2..10 s. For example, 0.5 reads "90ms" for predelay
    // and "5.10s" for decay.
    const auto predelay = formatTimeSeconds (0.18f * read (2, 0.0f));
    const auto decay = formatTimeSeconds (0.2f + 9.8f * read (3, 0.0f));
    knobs[1] = { predelay, "Reverb PreDelay: " + predelay };
    knobs[2] = { decay, "Reverb Decay: " + decay };
    knobs[4].tooltip = "Reverb Density: early-to-late balance and tail diffusion";
    knobs[5].tooltip = "Reverb Damp: high-frequency decay damping";
    // These use the same ranges as the reverb picture's cut handles. The defaults read about 81 Hz
    // and "10.3k".
    knobs[9] = { formatHertz (mapUnitToLogRange (read (10, 0.22f), 40.0f, 1000.0f)),
                 "Reverb Low Cut: removes low-end mud from the tail" };
    knobs[10] = { formatHertz (mapUnitToLogRange (read (11, 0.68f), 2500.0f, 20000.0f)),
                  "Reverb High Cut: darkens the feedback tail and reduces metallic ringing" };
    knobs[12].tooltip = "Reverb Diffusion: smooths the tank and reduces grainy ringing";
}

void setCompressorReadouts (std::array<FxKnobTexts, 16>& knobs, const SlotParameterReader& read)
{
    // Threshold covers -36..0 dB, ratio 1..20, attack 1..81 ms, release 20..580 ms and makeup gain
    // -6..+12 dB. The defaults read "-20.2dB", "7.5:1" and "3.7dB" for threshold, ratio and gain.
    const auto threshold = oneDecimal (36.0f * read (1, 0.44f) - 36.0f);
    const auto ratio = oneDecimal (1.0f + 19.0f * read (2, 0.34f));
    const auto attack = formatTimeSeconds (0.001f + 0.08f * read (3, 0.18f));
    const auto release = formatTimeSeconds (0.02f + 0.56f * read (4, 0.42f));
    const auto gain = oneDecimal (18.0f * read (5, 0.54f) - 6.0f);
    knobs[0] = { threshold + "dB", "Compressor Threshold: " + threshold + " dB" };
    knobs[1] = { ratio + ":1", "Compressor Ratio: " + ratio + ":1" };
    knobs[2] = { attack, "Compressor Attack: " + attack };
    knobs[3] = { release, "Compressor Release: " + release };
    knobs[4] = { gain + "dB", "Compressor Makeup Gain: " + gain + " dB" };
    knobs[5] = { percent (read (6, 0.72f)), "Compressor Wet Mix" };
}
} // namespace

std::array<bool, 6> delayToggleStates (const SlotParameterReader& read)
{
    // With no stored value, sync falls back to 1.0, so both sides are on. The result's order (left
    // sync, dotted, triplet, then right) matches the row's toggle indices.
    const auto sync = decodeStereoToggle (read (9, 1.0f));
    // A negative value decodes as neither side.
    const auto dotted = decodeStereoToggle (read (10, -1.0f));
    const auto triplet = decodeStereoToggle (read (11, -1.0f));
    return { sync.first, dotted.first, triplet.first, sync.second, dotted.second, triplet.second };
}

// Types other than 1, 2 and 7 keep the captions as their tooltips and get no value text.
std::array<FxKnobTexts, 16> fxRowKnobTexts (int fxType, const std::array<juce::String, 16>& captions,
                                            const SlotParameterReader& read, std::pair<bool, bool> syncedSides)
{
    std::array<FxKnobTexts, 16> knobs;
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i].tooltip = captions[i];

    if (fxType == 1)
        setDualDelayReadouts (knobs, read, syncedSides);
    else if (fxType == 2)
        setReverbReadouts (knobs, read);
    else if (fxType == 7)
        setCompressorReadouts (knobs, read);
    return knobs;
}
} // namespace rsq::editor
