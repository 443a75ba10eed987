/*
 * Answers the FX rows' per-type lookups from fixed data: sixteen knob captions per type from a
 * table indexed by type, the processor's algorithm choice lists for types 1, 2, 4 and 5, and the
 * name column of those same types' effect preset tables. Every function returns a fresh value, so
 * callers own what they get back.
 */
#include "editor/FxEditorTables.h"

#include "editor/FxEffectPresetTables.h"
#include "processor/ChoiceLists.h"

namespace rsq::editor
{
namespace
{
// clang-format off
// Slot parameters 01..16 per type; "" = no knob. The delay's 09..11 hold the packed sync, dotted
// and triplet flags of its toggles; the reverb's 12, the saturator's 08 and the distortion's 07
// hold the algorithm that the MODE combo sets.
const char* const knobCaptions[9][16] = {
    /* 0 None       */ { "",        "",       "",       "",        "",        "",       "",      "",            "",      "",         "",         "",      "",        "",       "",       ""     },
    /* 1 Dual Delay */ { "Mix L",   "Time L", "FB L",   "Offset",  "Mix R",   "Time R", "FB R",  "Sat Amt",     "",      "",         "",         "Cross", "Mod",     "Filt L", "Filt R", "Reso" },
    /* 2 Reverb     */ { "Rev Mix", "PreDly", "Decay",  "FB",      "Density", "Damp",   "Size",  "Width",       "Mod",   "Low Cut",  "High Cut", "",      "Diffuse", "",       "",       ""     },
    /* 3 Equalizer  */ { "Low F",   "Low Q",  "Low G",  "Mid F",   "Mid Q",   "Mid G",  "High F", "High Q",     "High G", "",        "",         "",      "",        "",       "",       ""     },
    /* 4 Saturator  */ { "Sat Mix", "Drive",  "Low",    "High",    "Air",     "Output", "Mid",   "",            "Bands", "Qual",     "",         "",      "",        "",       "",       ""     },
    /* 5 Distortion */ { "Dist Mix", "Drive", "Tone",   "Post",    "EqFreq",  "EqAmt",  "",      "Over Sample", "",      "",         "",         "",      "",        "",       "",       ""     },
    /* 6 Qel Chorus */ { "Cho Mix", "Depth",  "FB",     "Rate",    "Voices",  "LoCut",  "HiCut", "",            "",      "",         "",         "",      "",        "",       "",       ""     },
    /* 7 Compressor */ { "Thresh",  "Ratio",  "Attack", "Release", "Gain",    "Mix",    "",      "",            "",      "",         "",         "",      "",        "",       "",       ""     },
    /* 8 Hyper/Dim. */ { "Hyper",   "Rate",   "Detune", "Dimension", "Size",  "Mix",    "LoCut", "HiCut",       "",      "",         "",         "",      "",        "",       "",       ""     },
};
// clang-format on

bool isKnownType (int fxType)
{
    // Row 0 of the captions table is all empty, so skipping type 0 here gives the same empty
    // result.
    return fxType >= 1 && fxType <= 8;
}

// Keeps table order, so item index i names preset i; works for any table whose entries have a name
// field.
template <typename Table>
juce::StringArray namesOf (const Table& presets)
{
    juce::StringArray names;
    for (const auto& preset : presets)
        names.add (preset.name);
    return names;
}
} // namespace

std::array<juce::String, 16> fxParamLabelsForType (int fxType)
{
    std::array<juce::String, 16> captions;
    // A type outside 1..8, such as 9 or -1, leaves all sixteen captions empty instead of indexing
    // past the table.
    if (isKnownType (fxType))
        for (size_t k = 0; k < captions.size(); ++k)
            captions[k] = knobCaptions[fxType][k];
    return captions;
}

juce::StringArray fxModeNamesForType (int fxType)
{
    switch (fxType)
    {
        // Taken from the processor's own choice lists, so item id - 1 equals the choice index that
        // currentFxAlgorithmIndex reads.
        case 1: return rsq::params::delaySaturationChoices();
        case 2: return rsq::params::reverbTypeChoices();
        case 4: return rsq::params::saturatorTypeChoices();
        case 5: return rsq::params::distortionTypeChoices();
        default: return {};
    }
}

juce::StringArray fxPresetNamesForType (int fxType)
{
    switch (fxType)
    {
        // Each table holds fxEffectPresetCount entries, twenty as defined, so every preset combo
        // lists twenty names.
        case 1: return namesOf (delayFxPresets);
        case 2: return namesOf (reverbFxPresets);
        case 4: return namesOf (saturatorFxPresets);
        case 5: return namesOf (distortionFxPresets);
        default: return {};
    }
}
} // namespace rsq::editor
