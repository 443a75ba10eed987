// The ENVELOPE and LFO panels of the MAIN page. Both show one source at a time through shared
// controls; they are created tagged for Env A and LFO A and re-targeted when a tab is chosen.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "editor/WidgetFactory.h"
#include "gui/CycleDisplays.h"
#include "gui/EnvelopeDisplay.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "processor/ChoiceLists.h"

using rsq::editor::WidgetFactory;
namespace buttonStyles = rsq::editor::buttonStyles;

namespace
{
using Editor = RuvonaSovelQelAudioProcessorEditor;

// One knob of the shared panels. parameterId is fixed at build time to an Env A or LFO A
// parameter.
struct KnobRow
{
    const char* caption;
    const char* parameterId;
    double defaultValue;
    juce::Rectangle<int> bounds;
};

// One toggle of the shared panels, with its label, its parameter, whether it starts lit, and its
// bounds.
struct ToggleRow
{
    const char* text;
    const char* parameterId;
    bool startsOn; // shown on until the attachment applies the value
    juce::Rectangle<int> bounds;
};

// clang-format off
const KnobRow envelopeKnobs[] = {
    { "Attack",  "envA_attack",  0.0, { 1060, 306, 54, 62 } },
    { "Decay",   "envA_decay",   0.0, { 1118, 306, 54, 62 } },
    { "Sustain", "envA_sustain", 0.8, { 1176, 298, 64, 70 } },
    { "Release", "envA_release", 0.0, { 1244, 306, 54, 62 } },
    { "Delay",   "envA_delay",   0.0, { 1302, 306, 54, 62 } },
    { "Level",   "envA_level",   1.0, { 1360, 298, 64, 70 } },
};

// These rows name LFO A parameters. They become the motion toggles in buildEnvelopePanel, in the
// order SYNC, DOT, TRIP, RETRIG, BIP.
const ToggleRow envelopeToggles[] = {
    { "SYNC",   "lfoA_sync",      true,  { 1190, 382, 54, 24 } },
    { "DOT",    "lfoA_dot",       false, { 1252, 382, 48, 24 } },
    { "TRIP",   "lfoA_trip",      false, { 1308, 382, 50, 24 } },
    { "RETRIG", "lfoA_retrigger", true,  { 1364, 382, 56, 24 } },
    { "BIP",    "lfoA_bipolar",   true,  { 1396, 410, 28, 20 } },
};

// Created in this order; BIP sits left of RTRG on screen.
const ToggleRow lfoToggles[] = {
    { "SYNC", "lfoA_sync",      true,  { 1032, 492, 50, 22 } },
    { "DOT",  "lfoA_dot",       false, { 1088, 492, 42, 22 } },
    { "TRIP", "lfoA_trip",      false, { 1136, 492, 42, 22 } },
    { "RTRG", "lfoA_retrigger", true,  { 1232, 492, 48, 22 } },
    { "BIP",  "lfoA_bipolar",   true,  { 1184, 492, 42, 22 } },
};

// These rows have the same captions in the same order as the suffix table in LfoPanelBindings.cpp,
// so re-tagging a knob keeps its caption and position.
const KnobRow lfoKnobRows[] = {
    { "Time",   "lfoA_sync_rate", 0.0, { 1032, 520, 46, 54 } },
    { "Level",  "lfoA_level",     0.0, { 1082, 520, 46, 54 } },
    { "Delay",  "lfoA_delay",     0.0, { 1132, 520, 46, 54 } },
    { "Fade",   "lfoA_fade",      0.0, { 1182, 520, 46, 54 } },
    { "Blend",  "lfoA_xfade",     0.0, { 1232, 520, 46, 54 } },
    { "Bend A", "lfoA_bend_a",    0.0, { 1282, 520, 46, 54 } },
    { "Bend B", "lfoA_bend_b",    0.0, { 1332, 520, 46, 54 } },
    { "Phase",  "lfoA_phase_a",   0.0, { 1382, 520, 46, 54 } },
};
// clang-format on

rsq::gui::QelButton* makeToggle (WidgetFactory& make, const ToggleRow& row)
{
    // Creates an accent toggle tagged with the row's parameter. Rows marked startsOn are lit
    // without notification, so no change is reported.
    auto* toggle = make.makeButton (row.text, row.bounds, row.parameterId, buttonStyles::accentToggle, true);
    if (row.startsOn)
        toggle->setToggleState (true, juce::dontSendNotification);
    return toggle;
}
} // namespace

// Builds four Env tabs with Env A selected, an envelope display and an LFO display, the knobs and
// the motion wave and toggle controls. motionKnobs is filled from envelopeKnobs by index, so it
// can hold at most six knobs.
void RuvonaSovelQelAudioProcessorEditor::buildEnvelopePanel (WidgetFactory& make)
{
    make.makeTileBackground ({}, { 708, 306, 314, 112 }, true);
    make.makeTileBackground ({}, { 1056, 304, 360, 72 }, false);
    for (int i = 0; i < 4; ++i)
    {
        const juce::String text = juce::String ("Env ") + (char) ('A' + i);
        // Tabs are spaced 56 pixels apart, so x is 782, 838, 894 and 950.
        auto* tab = make.makeTabButton (text, { 782 + 56 * i, 280, 52, 22 }, i == 0);
        tab->getProperties().set ("motionView", text);
        tab->getProperties().set ("flatMotionTile", true);
        envelopeTabs.push_back (tab);
    }
    envelopeDisplay = make.makeEnvelopeDisplay ({ 710, 306, 310, 110 });
    // The LFO display has the same bounds as the envelope display and starts hidden, so only the
    // envelope curve shows.
    motionLfoDisplay = make.makeLfoDisplay ({ 710, 306, 310, 110 });
    motionLfoDisplay->setVisible (false);

    for (size_t k = 0; k < motionKnobs.size(); ++k)
    {
        const auto& row = envelopeKnobs[k];
        motionKnobs[k] = make.makeKnob (row.caption, row.bounds, row.parameterId, row.defaultValue);
    }

    motionWaveCombo = make.makeComboBox ({}, { 1060, 374, 120, 38 }, "lfoA_wave_a", rsq::params::lfoShapeChoices());
    motionWaveCombo->addListener (this);
    // Pointers to the members let one loop store each new toggle in its field, in the order of
    // envelopeToggles.
    rsq::gui::QelButton** motionToggles[] = { &motionSyncButton, &motionDotButton, &motionTripButton,
                                              &motionRetriggerButton, &motionBipolarButton };
    for (size_t k = 0; k < std::size (motionToggles); ++k)
        *motionToggles[k] = makeToggle (make, envelopeToggles[k]);
}

void RuvonaSovelQelAudioProcessorEditor::buildLfoPanel (WidgetFactory& make)
{
    make.makeTileBackground ({}, { 708, 492, 314, 110 }, true);
    make.makeTileBackground ({}, { 1028, 456, 394, 154 }, false);
    for (int i = 0; i < 4; ++i)
    {
        // Tabs are spaced 72 pixels apart, so x is 740, 812, 884 and 956. The lfoPreview property
        // holds the index 0..3.
        auto* tab = make.makeTabButton (juce::String ("LFO ") + (char) ('A' + i), { 740 + 72 * i, 456, 66, 24 }, i == 0);
        tab->getProperties().set ("lfoPreview", i);
        tab->getProperties().set ("flatMotionTile", true);
        lfoTabs.push_back (tab);
    }
    lfoDisplay = make.makeLfoDisplay ({ 710, 492, 310, 108 });

    // Makes a plain button with no parameter; its viewID property identifies which step it
    // performs.
    const auto stepButton = [&make] (const char* text, juce::Rectangle<int> bounds, const char* viewId)
    {
        auto* button = make.makeButton (text, bounds, {}, buttonStyles::plain, false);
        button->getProperties().set ("viewID", viewId);
        return button;
    };
    make.makeValueLabel ("A", { 1032, 462, 22, 18 }, {});
    lfoWaveACombo = make.makeComboBox ({}, { 1058, 456, 92, 34 }, "lfoA_wave_a", rsq::params::lfoShapeChoices());
    lfoWaveACombo->addListener (this);
    lfoWaveAPreviousButton = stepButton ("<", { 1156, 462, 24, 24 }, "lfoPreviewWavePrevious");
    lfoWaveANextButton = stepButton (">", { 1182, 462, 24, 24 }, "lfoPreviewWaveNext");
    make.makeValueLabel ("B", { 1216, 462, 22, 18 }, {});
    lfoWaveBCombo = make.makeComboBox ({}, { 1242, 456, 102, 34 }, "lfoA_wave_b", rsq::params::lfoShapeChoices());
    lfoWaveBCombo->addListener (this);
    lfoWaveBPreviousButton = stepButton ("<", { 1350, 462, 24, 24 }, "lfoPreviewWaveBPrevious");
    lfoWaveBNextButton = stepButton (">", { 1376, 462, 24, 24 }, "lfoPreviewWaveBNext");

    // The order must match lfoToggles, so lfoRetriggerButton gets RTRG at x 1232 and
    // lfoBipolarButton gets BIP at x 1184.
    rsq::gui::QelButton** toggles[] = { &lfoSyncButton, &lfoDotButton, &lfoTripButton, &lfoRetriggerButton,
                                        &lfoBipolarButton };
    for (size_t k = 0; k < std::size (toggles); ++k)
        *toggles[k] = makeToggle (make, lfoToggles[k]);

    // The knobs are tagged for LFO A here, and updateLfoBindings later moves them to the selected
    // LFO.
    for (size_t k = 0; k < lfoKnobs.size(); ++k)
    {
        const auto& row = lfoKnobRows[k];
        lfoKnobs[k] = make.makeKnob (row.caption, row.bounds, row.parameterId, row.defaultValue);
    }

    // This combo has no parameter. Its items LFO A..D give ids 1..4, which is what
    // updateLfoBindings sets from the selected LFO.
    lfoQuickSourceCombo = make.makeComboBox ("Source", { 1032, 578, 124, 32 }, {}, { "LFO A", "LFO B", "LFO C", "LFO D" });
    lfoQuickSourceCombo->getProperties().set ("viewID", "lfoPreviewSource");
    // This combo has no parameter. Its items are the modulation target list, so its id minus one
    // is the target index that applyLfoQuickRoute writes.
    lfoQuickTargetCombo = make.makeComboBox ("Target", { 1168, 578, 254, 32 }, {}, rsq::params::modTargetChoices());
    lfoQuickTargetCombo->getProperties().set ("hierarchicalPopupType", "modTarget");
    lfoQuickTargetCombo->getProperties().set ("viewID", "lfoPreviewTarget");
}
