/*
 * Each enumerated setting gets its display texts as a literal brace list, which choiceList copies
 * into a new juce::StringArray in the order written. The position comments mark indices that other
 * code reads as plain numbers. The snapshot reader clamps stored indices to ranges that mostly
 * match these lengths, for example 0..17 for the 18 waveforms. The quality and cost code tests
 * wave, effect and quality indices directly. Inserting or reordering a text therefore shifts what
 * a saved index means.
 */
#include "processor/ChoiceLists.h"

namespace rsq::params
{
juce::StringArray choiceList (std::initializer_list<const char*> texts)
{
    juce::StringArray list;
    // One slot per text, so an empty list reserves nothing and returns an empty array.
    list.ensureStorageAllocated ((int) texts.size());
    for (const auto* text : texts)
    {
        juce::String made (text);
        // The move hands the String's storage to the array, leaving made empty when it goes out of
        // scope at the end of the loop body.
        list.add (std::move (made));
    }
    return list;
}

// clang-format off
juce::StringArray oscillatorCategoryChoices()
{
    // Indices 0..2, read back as an oscillator's waveCategory with the same 0..2 clamp.
    return choiceList ({ "Analog Core OSC", "Modern Club OSC", "Digital / Texture OSC" });
}

// 18 texts, so the last index is 17, the top of the waveIndex clamp. The render-cost estimate
// weighs indices 6 and 7 as the heavier stacked saws (1.15 per unison voice against 0.78).
juce::StringArray waveformChoices()
{
    return choiceList ({
        /*  0 */ "Sine", "Triangle", "Saw", "Square", "Pulse",
        /*  5 */ "Noise", "SuperSaw", "HyperSaw", "Bright Saw", "Soft Wide Saw",
        /* 10 */ "Reece Saw", "Pluck Saw", "Glass", "Metallic", "Formant",
        /* 15 */ "Air", "Fold", "Noise Texture"
    });
}

// The stored index is one below the count. The snapshot reader adds 1 through readCount, so index
// 0 becomes 1 voice and index 3 becomes 4.
juce::StringArray unisonVoiceChoices()
{
    return choiceList ({
        /*  0 */ "1 Voice", "2 Voices", "3 Voices", "4 Voices", "5 Voices",
        /*  5 */ "6 Voices", "7 Voices", "8 Voices"
    });
}

// 56 texts, indices 0..55. "None" at 55 is the index the filter reader treats as switched off. The
// delay filter types are clamped to the same 0..55 range.
juce::StringArray filterModelChoices()
{
    return choiceList ({
        /*  0 */ "MG Ladder 6", "MG Ladder 12", "MG Ladder 18", "MG Ladder 24",
        /*  4 */ "Warm SVF 6", "Sallen LP 12", "OTA SVF 18", "Diode SVF 24",
        /*  8 */ "Warm HP 6", "OTA HP 12", "Diode HP 18", "Diode HP 24",
        /* 12 */ "Band SVF 12", "Band SVF 24", "Peak Warm 12", "Peak Warm 24",
        /* 16 */ "Notch Smooth 12", "Notch Smooth 24", "MS20 Lowpass", "MS20 Highpass",
        /* 20 */ "MS20 Bandpass", "MS20 Peak", "LP/HP 12", "LP/BP 12",
        /* 24 */ "LP+Peak 12", "LP+Notch 12", "HP/BP 12", "HP+Peak 12",
        /* 28 */ "HP+Notch 12", "BP Stack 12", "BP/Notch 12", "Dual Peak 12",
        /* 32 */ "Peak+Notch 12", "Dual Notch 12", "LP/BP/HP 12", "LP/Peak/HP 12",
        /* 36 */ "LP/Notch/HP 12", "BP/Peak/Notch 12", "Pro TPT LP 12", "Pro TPT HP 12",
        /* 40 */ "Pro TPT BP 12", "Pro TPT Notch 12", "Pro TPT Peak 12", "Warm TPT LP 12",
        /* 44 */ "Warm TPT HP 12", "Warm TPT BP 12", "Warm TPT Notch 12", "Warm TPT Peak 12",
        /* 48 */ "Diode SVF 24 Lite", "MG Ladder 24 Lite", "MS20 Lowpass Lite", "MS20 Highpass Lite",
        /* 52 */ "Sallen LP 12 Lite", "Pro TPT LP 12 Lite", "Warm TPT LP 12 Lite", "None"
    });
}

// 17 texts, indices 0..16, the clamp applied to the insert type, with 0 meaning no insert.
juce::StringArray insertTypeChoices()
{
    return choiceList ({
        /*  0 */ "None", "Tube Drive", "Overdrive", "Tone Fuzz", "Bitcrush",
        /*  5 */ "Sample Hold", "Exciter", "Attack Booster", "Ring Mod", "Time Lag",
        /* 10 */ "Lowpass 12", "Highpass 12", "Bandpass 12", "Peak 12", "Notch 12",
        /* 15 */ "Serial LP HP", "Parallel LP HP"
    });
}

juce::StringArray oscillatorShapeChoices()
{
    return choiceList ({
        /*  0 */ "None", "Soft Drive", "Hard Clip", "Pulse Width", "Phase Bend",
        /*  5 */ "Mirror Fold", "Asymmetric Clip", "Ring Mod", "Hard Sync", "Formant Shift",
        /* 10 */ "Organic Drift", "Noise Blend"
    });
}

// The adaptive-quality code tests these by number: 1 Dual Delay and 2 Reverb for cost, 2 Reverb, 5
// Distortion and 6 Qel Chorus for depth cuts. Slot types are clamped to 0..8, the nine texts here.
juce::StringArray fxTypeChoices()
{
    return choiceList ({
        /*  0 */ "None", "Dual Delay", "Reverb", "Equalizer", "Saturator",
        /*  5 */ "Distortion", "Qel Chorus", "Compressor", "Hyper/Dimension"
    });
}

// Index order is quality order. The adaptive path lowers cpuQuality with std::min against a
// ceiling of 0 or 1, which only lowers quality while Eco < Normal < Rich by index. The cost
// estimate adds 6 per step above Eco.
juce::StringArray cpuQualityChoices()
{
    return choiceList ({ "Eco", "Normal", "Rich" });
}

// 29 sources, indices 0..28, the route source clamp.
juce::StringArray modSourceChoices()
{
    return choiceList ({
        /*  0 */ "None", "Constant", "Constant x 0.1", "Macro 1",
        /*  4 */ "Macro 2", "Macro 3", "Keytrack", "Velocity",
        /*  8 */ "Random", "Voice Drift", "Envelope A", "Envelope B",
        /* 12 */ "Envelope C", "Envelope D", "LFO A", "LFO B",
        /* 16 */ "LFO C", "LFO D", "Sequence A", "Sequence B",
        /* 20 */ "Sequence C", "Sequence D", "Mod Wheel", "Pitch Wheel",
        /* 24 */ "Aftertouch", "MIDI CC 1", "MIDI CC 2", "MIDI CC 11",
        /* 28 */ "MIDI CC 74"
    });
}

// 68 targets, indices 0..67. Indices 62..67, "FX1 Mix" to "Chorus Depth", are the run the snapshot
// reader flags as needing per-sample modulation. A target inserted before or inside that run
// changes which routes get the flag.
juce::StringArray modTargetChoices()
{
    return choiceList ({
        /*  0 */ "None", "Pitch Coarse", "Pitch Fine",
        /*  3 */ "Osc A Pitch", "Osc A Fine", "Osc A Level", "Osc A Morph", "Osc A Phase", "Osc A Random",
        /*  9 */ "Osc A Unison Detune", "Osc A Spread", "Osc A Bass", "Osc A Treble", "Osc A Shape Amount 1", "Osc A Shape Amount 2",
        /* 15 */ "Osc B Pitch", "Osc B Fine", "Osc B Level", "Osc B Morph", "Osc B Phase", "Osc B Random",
        /* 21 */ "Osc B Unison Detune", "Osc B Spread", "Osc B Bass", "Osc B Treble", "Osc B Shape Amount 1", "Osc B Shape Amount 2",
        /* 27 */ "Osc C Pitch", "Osc C Fine", "Osc C Level", "Osc C Morph", "Osc C Phase", "Osc C Random",
        /* 33 */ "Osc C Unison Detune", "Osc C Spread", "Osc C Bass", "Osc C Treble", "Osc C Shape Amount 1", "Osc C Shape Amount 2",
        /* 39 */ "Filter Cutoff", "Filter Resonance", "Filter Drive", "Filter Treble", "Filter Env Amount", "Filter Keyfollow",
        /* 45 */ "Insert Mix", "Insert Param 1", "Insert Param 2", "Insert Param 3", "Insert Param 4",
        /* 50 */ "Pan", "Gain",
        /* 52 */ "LFO A Rate", "LFO A Level", "LFO B Rate", "LFO B Level",
        /* 56 */ "Envelope A Attack", "Envelope A Decay", "Envelope A Release",
        /* 59 */ "Voice Drift", "Stack Detune", "Stereo Spread",
        /* 62 */ "FX1 Mix", "FX2 Mix", "FX3 Mix", "Reverb Mix", "Delay Feedback", "Chorus Depth"
    });
}

juce::StringArray presetCategoryChoices()
{
    return choiceList ({
        /*  0 */ "Init", "Lead", "Pluck", "Pad", "Bass",
        /*  5 */ "Reese Bass", "808 Bass", "Keys / Chords", "Arp / Sequence", "Atmos / FX",
        /* 10 */ "Stab / Chord Hit", "User"
    });
}

// "None" sits at index 2, the top of an oscillator's filterDestination clamp.
juce::StringArray filterDestinationChoices()
{
    return choiceList ({ "Filter 1", "Filter 2", "None" });
}

juce::StringArray lfoShapeChoices()
{
    return choiceList ({
        /*  0 */ "Sine", "Ramp", "Triangle", "Saw",
        /*  4 */ "Saw Half", "Square", "Tube Soft", "Tube Strong",
        /*  8 */ "Waist", "Curve Down", "Curve Up", "Chimes",
        /* 12 */ "Planes", "Half Sine", "FM Sine", "Double Fall",
        /* 16 */ "3 Steps", "4 Steps", "8 Steps", "Noise",
        /* 20 */ "Random Glide", "Random Hold"
    });
}

// The three rate lists share texts in different orders. Index 0 means 4/1 here, 1/1 in the delay
// list and 1/64 in the note-rate list, so an index cannot be carried from one list to another.
juce::StringArray lfoSyncChoices()
{
    return choiceList ({ "4/1", "2/1", "1/1", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128" });
}

// 8 texts, indices 0..7, the clamp of the delay's timeL and timeR.
juce::StringArray delaySyncChoices()
{
    return choiceList ({ "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128" });
}

// Indices 0..3, the reverb type clamp.
juce::StringArray reverbTypeChoices()
{
    return choiceList ({ "Room", "Hall", "Plate", "Cave" });
}

juce::StringArray distortionTypeChoices()
{
    return choiceList ({ "Soft Tube", "Hard Diode", "Asymmetric Drive", "Warm Tape", "Clean Clip", "Math Fold" });
}

// Indices 0..4, the delay saturationType clamp.
juce::StringArray delaySaturationChoices()
{
    return choiceList ({ "Soft Tape", "Warm Tube", "Analog BBD", "Tube Density", "Air Satin" });
}

juce::StringArray saturatorTypeChoices()
{
    return choiceList ({ "Warm Tube", "Analog Drive", "Tube Density", "Tube Stack", "Fold Warmth", "Air Satin" });
}

juce::StringArray bankKindChoices()
{
    return choiceList ({ "Factory", "User" });
}

juce::StringArray noteRateChoices()
{
    return choiceList ({ "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1", "2/1", "4/1" });
}

juce::StringArray arpModeChoices()
{
    return choiceList ({ "Up", "Down", "Up Down", "Down Up", "As Played", "Random" });
}

// Indices 0..5, the clamp of each EQ band's type.
juce::StringArray eqBandTypeChoices()
{
    return choiceList ({ "Bell", "Low Shelf", "High Shelf", "Lowpass", "Highpass", "Notch" });
}
// clang-format on
} // namespace rsq::params
